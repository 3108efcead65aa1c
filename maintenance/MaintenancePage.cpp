#include "maintenance/MaintenancePage.h"

#include "data/Backup.h"
#include "domain/AutoBackups.h"
#include "domain/Connection.h"
#include "maintenance/AuditLogForm.h"
#include "maintenance/AutoBackupRun.h"
#include "maintenance/AutoBackupsForm.h"
#include "maintenance/DataCheckForm.h"
#include "maintenance/OnlineForm.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Shell.h"
#include "ui/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

const QString MdbFilter = u"数据库文件 (*.mdb *.MDB);;所有文件 (*)"_s;

// The system's words for the failure, then the reason, so the number is not all a user sees.
QString FailureText(const QString& text, const CopyFailure& failure) {
    return text.arg(failure.code) + u"\n"_s + failure.reason;
}

QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(false);
    return b;
}

} // namespace

QString GetDesktopPath() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A desktop without a desktop folder: the user's home folder, never the working directory.
    if (!desktop.isEmpty() && !QFileInfo(desktop).isDir())
        return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return desktop;
}

QString BackupFileName(const QDate& date) {
    return u"Corvina中介软件"_s + date.toString(u"yyyy-M-d"_s) + u".mdb"_s;
}

MaintenancePage::MaintenancePage(QWidget* sheet, QToolButton* sideBarBackup) : QWidget(sheet) {
    setObjectName(u"MaintenancePage"_s);
    auto* fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);

    GroupBox1 = new QGroupBox(u"帐套数据操作"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    GroupBox1->setGeometry(16, 16, 300, 144);
    SpeedButtonSave = MakeButton(GroupBox1, u"SpeedButtonSave"_s, u"备份数据"_s, QStyle::SP_DialogSaveButton);
    SpeedButtonSave->setGeometry(20, 26, 120, 56);
    SpeedButtonLoad = MakeButton(GroupBox1, u"SpeedButtonLoad"_s, u"恢复数据"_s, QStyle::SP_DialogOpenButton);
    SpeedButtonLoad->setGeometry(160, 26, 120, 56);
    Label1 = new QLabel(u"恢复数据将以备份文件替换当前全部数据，\n恢复完成后请重新启动软件。"_s, GroupBox1);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(20, 94, 260, 36);

    // Several PCs on one server: who works on it now.
    GroupBox2 = new QGroupBox(u"多台电脑"_s, this);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    GroupBox2->setGeometry(16, 172, 300, 92);
    SpeedButtonOnline = MakeButton(GroupBox2, u"SpeedButtonOnline"_s, u"在线电脑"_s, QStyle::SP_ComputerIcon);
    SpeedButtonOnline->setGeometry(20, 26, 120, 56);

    // What changed and who changed it; whether the data is whole.
    GroupBox4 = new QGroupBox(u"数据安全"_s, this);
    GroupBox4->setObjectName(u"GroupBox4"_s);
    GroupBox4->setGeometry(332, 172, 304, 92);
    SpeedButtonAuditLog =
        MakeButton(GroupBox4, u"SpeedButtonAuditLog"_s, u"操作日志"_s, QStyle::SP_FileDialogDetailedView);
    SpeedButtonAuditLog->setGeometry(20, 26, 120, 56);
    SpeedButtonDataCheck =
        MakeButton(GroupBox4, u"SpeedButtonDataCheck"_s, u"数据检查"_s, QStyle::SP_DialogApplyButton);
    SpeedButtonDataCheck->setGeometry(160, 26, 120, 56);
    FormDataCheck = new TFormDataCheck(this);

    // The automatic backups: where they go and how many stay.
    GroupBox3 = new QGroupBox(u"自动备份"_s, this);
    GroupBox3->setObjectName(u"GroupBox3"_s);
    GroupBox3->setGeometry(332, 16, 304, 144);
    auto* folderLabel = new QLabel(u"自动备份文件夹"_s, GroupBox3);
    folderLabel->setGeometry(16, 26, 100, 22);
    EditBackupFolder = new QLineEdit(GroupBox3);
    EditBackupFolder->setObjectName(u"EditBackupFolder"_s);
    EditBackupFolder->setGeometry(116, 26, 172, 22);
    // A long folder is read whole in its tooltip.
    connect(EditBackupFolder, &QLineEdit::textChanged, EditBackupFolder,
            [this](const QString& text) { EditBackupFolder->setToolTip(text); });
    auto* keepLabel = new QLabel(u"保留份数"_s, GroupBox3);
    keepLabel->setGeometry(16, 58, 100, 22);
    EditBackupKeep = new QLineEdit(GroupBox3);
    EditBackupKeep->setObjectName(u"EditBackupKeep"_s);
    EditBackupKeep->setGeometry(116, 58, 60, 22);
    ButtonAutoBackup = new QPushButton(u"保存设置"_s, GroupBox3);
    ButtonAutoBackup->setObjectName(u"ButtonAutoBackup"_s);
    ButtonAutoBackup->setGeometry(116, 96, 90, 28);
    FormAutoBackups = new TFormAutoBackups(this);
    LoadAutoBackupSettings();

    connect(ButtonAutoBackup, &QPushButton::clicked, this, &MaintenancePage::ButtonAutoBackupClick);
    connect(SpeedButtonSave, &QToolButton::clicked, this, &MaintenancePage::ActionSaveExecute);
    connect(SpeedButtonLoad, &QToolButton::clicked, this, &MaintenancePage::ActionLoadExecute);
    connect(SpeedButtonOnline, &QToolButton::clicked, this, &MaintenancePage::ActionOnlineExecute);
    connect(SpeedButtonAuditLog, &QToolButton::clicked, this, [] {
        FormAuditLog->ShowAll();
        TheUi().ShowModal(FormAuditLog);
    });
    connect(SpeedButtonDataCheck, &QToolButton::clicked, this, [this] { FormDataCheck->CheckAndShow(); });
    sideBarBackup->setEnabled(true);
    connect(sideBarBackup, &QToolButton::clicked, this, &MaintenancePage::ActionSaveExecute);
}

void MaintenancePage::ActionSaveExecute() {
    const QString desktop = GetDesktopPath();
    const QString proposed = BackupFileName(TheUi().Today());
    QString file =
        TheUi().ChooseSaveFile(TheShell().Window(), u"备份数据"_s,
                               desktop.isEmpty() ? proposed : desktop + u"/"_s + proposed, MdbFilter);
    if (file.isEmpty()) return;
    // The dialog's default extension: a name typed without one becomes a .mdb file.
    if (QFileInfo(file).suffix().isEmpty()) file += u".mdb"_s;
    CopyFailure failure;
    if (!BackupDatabase(Db(), file, &failure)) {
        TheUi().Message(TheShell().Window(), FailureText(u"数据库备份失败，失败号为：%1"_s, failure));
        return;
    }
    TheUi().Message(TheShell().Window(), u"恭喜您，数据库备份成功"_s);
}

void MaintenancePage::ActionLoadExecute() {
    // The automatic backups are offered first, newest first; then the restore goes on as it
    // always did, its warning first and, for "其他文件…" or when there are none, the file dialog.
    QString file;
    if (const QList<AutoBackupFile> automatic =
            AutoBackupFiles(ReadAutoBackupSettings(IniFileName, DataDir).folder);
        !automatic.isEmpty()) {
        FormAutoBackups->Files = automatic;
        if (TheUi().ShowModal(FormAutoBackups) != QDialog::Accepted) return;
        file = FormAutoBackups->Chosen;
    }
    if (!TheUi().AskYesNo(TheShell().Window(), u"数据库恢复将导致当前数据全部丢失，是否继续？"_s,
                          u"恢复警告"_s))
        return;
    if (file.isEmpty())
        file = TheUi().ChooseOpenFile(TheShell().Window(), u"恢复数据"_s, GetDesktopPath(), MdbFilter);
    if (file.isEmpty()) return;
    // The data as it is now stays recoverable: without a verified backup nothing is replaced.
    if (const AutoBackupOutcome before = RunAutoBackup(u"正在备份当前数据，请稍候……"_s, {file}); !before.ok) {
        TheUi().Message(TheShell().Window(), u"恢复数据前的自动备份失败，数据未恢复：\n"_s + before.reason);
        return;
    }
    CopyFailure failure;
    // A refused or failed restore leaves the database as it was, and the program goes on with it.
    if (!RestoreDatabase(Db(), file, &failure)) {
        TheUi().Message(TheShell().Window(), FailureText(u"数据库恢复失败，失败号为：%1"_s, failure));
        return;
    }
    TheUi().Message(TheShell().Window(), u"恭喜您，数据库恢复成功，请重新启动软件"_s);
    // The connection is closed: no window may go on with data read from the replaced file.
    TheShell().EndProgram();
}

void MaintenancePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    LoadAutoBackupSettings();
}

void MaintenancePage::LoadAutoBackupSettings() {
    const AutoBackupSettings settings = ReadAutoBackupSettings(IniFileName, DataDir);
    EditBackupFolder->setText(QDir::toNativeSeparators(StoredAutoBackupFolder(IniFileName)));
    // An empty box stands for the data folder's own.
    EditBackupFolder->setPlaceholderText(
        QDir::toNativeSeparators(ReadAutoBackupSettings({}, DataDir).folder));
    EditBackupKeep->setText(QString::number(settings.keep));
}

void MaintenancePage::ButtonAutoBackupClick() {
    const QString refusal =
        StoreAutoBackupSettings(IniFileName, EditBackupFolder->text(), EditBackupKeep->text());
    if (!refusal.isEmpty()) {
        TheUi().Message(TheShell().Window(), refusal);
        (refusal.startsWith(u"保留份数"_s) ? EditBackupKeep : EditBackupFolder)->setFocus();
        return;
    }
    TheUi().Message(TheShell().Window(), u"自动备份设置已保存"_s);
    LoadAutoBackupSettings();
}

void MaintenancePage::ActionOnlineExecute() {
    const Result<QList<Session>> pcs = ConnectedPcs(Db());
    if (!pcs) {
        ShowOutcome(TheShell().Window(), pcs);
        return;
    }
    if (pcs.value.isEmpty()) {
        TheUi().Message(TheShell().Window(), u"单机数据文件，只有本机在使用"_s);
        return;
    }
    FormOnline->Sessions = pcs.value;
    TheUi().ShowModal(FormOnline);
}

} // namespace tev
