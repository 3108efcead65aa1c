/*
 * Implements the desktop side of the Ui seam on Qt widgets, with a global pointer that starts at a
 * built-in QtUi and can be swapped by InstallUi. Messages and questions are built as a QMessageBox
 * with Chinese button texts, and an empty caption falls back to the program's title. File and
 * folder choices share one dialog setup drawn by Qt, whose proxy model rewrites the type and date
 * columns. ShowModal runs a TForm's set-up before showing it, and Today and Now read the system
 * clock.
 */
#include "ui/Ui.h"

#include "ui/Form.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace tev {

namespace {
QtUi g_qtUi;
// The built-in QtUi answers until InstallUi replaces it, and again whenever null is installed.
Ui* g_ui = &g_qtUi;

QString CaptionOr(const QString& caption) {
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}
} // namespace

Ui& TheUi() {
    return *g_ui;
}

Ui* InstallUi(Ui* ui) {
    Ui* previous = g_ui;
    // Null falls back to the built-in QtUi, so TheUi() never dereferences a null pointer.
    g_ui = ui ? ui : &g_qtUi;
    return previous;
}

namespace {

// The text of a message keeps a margin on its right as on its left.
void Space(QMessageBox& box) {
    box.setStyleSheet(u"QMessageBox QLabel { padding-right: 14px; }"_s);
}

} // namespace

void QtUi::Message(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon) {
    QMessageBox box(parent);
    box.setWindowTitle(CaptionOr(caption));
    box.setText(text);
    Space(box);
    // MsgIcon::Error is the one value whose Qt name differs: it maps to Critical.
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(u"确定"_s);
    box.exec();
}

bool QtUi::Ask(QWidget* parent, const QString& text, const QString& caption, DefaultAnswer byDefault) {
    QMessageBox box(parent);
    box.setWindowTitle(CaptionOr(caption));
    box.setText(text);
    Space(box);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(u"是(&Y)"_s);
    box.button(QMessageBox::No)->setText(u"否(&N)"_s);
    // Escape always answers No, whichever button Enter gives.
    box.setDefaultButton(byDefault == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int QtUi::ShowModal(QDialog* form) {
    // A form that is not a TForm goes straight to exec. A TForm whose set-up reports false returns
    // the result it already holds, without being shown.
    if (auto* f = dynamic_cast<TForm*>(form)) {
        if (!f->RunFormShow()) return f->result();
    }
    return form->exec();
}

namespace {

// The file list's types and dates in Chinese and in the program's date format, whatever the
// system's locale says.
class FileListProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kTypeColumn = 2;
        constexpr int kDateColumn = 3;
        // Only a QFileSystemModel source is rewritten. Any other source, and every other column or
        // role, passes through unchanged.
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kDateColumn)
                return files->lastModified(source).toString(u"yyyy-M-d HH:mm"_s);
            if (index.column() == kTypeColumn) {
                const QFileInfo info = files->fileInfo(source);
                if (info.isDir()) return u"文件夹"_s;
                // The suffix is lower-cased first, so "DATA.BAK" and "data.bak" both read 备份文件. An
                // unknown suffix such as txt becomes "TXT 文件", and a file with no suffix plain 文件.
                const QString suffix = info.suffix().toLower();
                if (suffix == u"mdb"_s) return u"数据库文件"_s;
                if (suffix == u"bak"_s) return u"备份文件"_s;
                return suffix.isEmpty() ? u"文件"_s : suffix.toUpper() + u" 文件"_s;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// A file dialog of Qt's own drawing, sized so that every column of the list shows its whole
// content: name, size, type and date.
void DrawnAndSized(QFileDialog& dialog) {
    // The proxy, the Detail view and the lookup of the treeView child below all rely on Qt's own
    // dialog rather than the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new FileListProxy(&dialog));
    dialog.setFont(SongFont());
    dialog.resize(780, 480);
    // The widths 330, 90, 130 and 130 add up to 680 of the 780-wide dialog. The last section no
    // longer stretches, so the widths stay as set.
    if (auto* list = dialog.findChild<QTreeView*>(u"treeView"_s)) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->resizeSection(0, 330);
        header->resizeSection(1, 90);
        header->resizeSection(2, 130);
        header->resizeSection(3, 130);
    }
}

QString RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
                      const QString& startPath, const QString& filter) {
    QFileDialog dialog(parent, caption, startPath, filter);
    dialog.setAcceptMode(mode);
    // Opening needs an existing file; saving accepts a name not yet on disk.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    DrawnAndSized(dialog);
    // When startPath is not an existing folder, its file name is offered in the name box: a start
    // of dir/data.bak preselects data.bak, while an existing folder leaves the box empty.
    if (mode == QFileDialog::AcceptSave && QFileInfo(startPath).isDir() == false)
        dialog.selectFile(QFileInfo(startPath).fileName());
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    // Cancel and an empty selection both give an empty string, the seam's sign that the user
    // cancelled.
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

QString QtUi::ChooseSaveFile(QWidget* parent, const QString& caption, const QString& startPath,
                             const QString& filter) {
    return RunFileDialog(parent, QFileDialog::AcceptSave, caption, startPath, filter);
}

QString QtUi::ChooseOpenFile(QWidget* parent, const QString& caption, const QString& startPath,
                             const QString& filter) {
    return RunFileDialog(parent, QFileDialog::AcceptOpen, caption, startPath, filter);
}

QString QtUi::ChooseFolder(QWidget* parent, const QString& caption, const QString& startPath) {
    QFileDialog dialog(parent, caption, startPath);
    dialog.setFileMode(QFileDialog::Directory);
    // Only folders are listed; the labels below replace Qt's own with Chinese ones.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    DrawnAndSized(dialog);
    dialog.setLabelText(QFileDialog::Accept, u"选择"_s);
    dialog.setLabelText(QFileDialog::Reject, u"取消"_s);
    dialog.setLabelText(QFileDialog::LookIn, u"位置："_s);
    dialog.setLabelText(QFileDialog::FileName, u"文件夹："_s);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

bool QtUi::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QDate QtUi::Today() {
    return QDate::currentDate();
}

// QtUi does not override Now, so the desktop seam reads the system clock here; another seam may
// override it.
QDateTime Ui::Now() {
    return QDateTime::currentDateTime();
}

} // namespace tev
