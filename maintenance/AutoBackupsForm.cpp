/*
 * Lists Files as captions and hands back the choice through Chosen. OK or a double-click copies
 * the current row's path, 其他文件… clears it, and both accept the dialog, so an accepted dialog with
 * an empty Chosen means another file.
 */
#include "maintenance/AutoBackupsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

TFormAutoBackups::TFormAutoBackups(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormAutoBackups"_s);
    setWindowTitle(u"恢复数据"_s);
    setFixedSize(380, 320);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"请选择要恢复的自动备份："_s, this));
    BackupList = new QListWidget(this);
    BackupList->setObjectName(u"BackupList"_s);
    BackupList->setSpacing(3); // rows a finger apart, like the other lists
    layout->addWidget(BackupList);

    auto* buttons = new QHBoxLayout;
    BitBtnOther = new QPushButton(u"其他文件…"_s, this);
    BitBtnOther->setObjectName(u"BitBtnOther"_s);
    buttons->addWidget(BitBtnOther);
    buttons->addStretch();
    BitBtnOk = new QPushButton(u"确定"_s, this);
    BitBtnOk->setObjectName(u"BitBtnOk"_s);
    BitBtnOk->setDefault(true);
    buttons->addWidget(BitBtnOk);
    BitBtnCancel = new QPushButton(u"取消"_s, this);
    BitBtnCancel->setObjectName(u"BitBtnCancel"_s);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);

    connect(BitBtnOk, &QPushButton::clicked, this, &TFormAutoBackups::OkClick);
    connect(BitBtnOther, &QPushButton::clicked, this, &TFormAutoBackups::OtherClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BackupList, &QListWidget::itemDoubleClicked, this, &TFormAutoBackups::OkClick);
}

void TFormAutoBackups::FormShow() {
    // Cleared on each showing, so a choice from an earlier restore never carries over.
    Chosen.clear();
    BackupList->clear();
    for (const AutoBackupFile& file : Files)
        BackupList->addItem(AutoBackupCaption(file));
    // The first row is preselected so that OK at once takes it. With no files, no row is current.
    if (BackupList->count() > 0) BackupList->setCurrentRow(0);
    FocusControl(BackupList);
}

void TFormAutoBackups::OkClick() {
    const int row = BackupList->currentRow();
    // With no current row (-1), OK does nothing and the dialog stays open.
    if (row < 0 || row >= Files.size()) return;
    Chosen = Files[row].path;
    accept();
}

void TFormAutoBackups::OtherClick() {
    Chosen.clear();
    accept();
}

} // namespace tev
