#pragma once
// The maintenance page ("数据维护"): the database backed up to a file the user chooses, or
// restored from one (an automatic backup offered first); the automatic backups' folder and
// how many of them are kept; and the PCs connected to the server's database ("在线电脑"). The
// side bar's backup button runs the same backup for every user.

#include <QDate>
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tev {

class TFormAutoBackups;
class TFormDataCheck;

// The current user's desktop folder; empty when the system has none.
QString GetDesktopPath();
// The file name a backup made on date is proposed under.
QString BackupFileName(const QDate& date);

class MaintenancePage : public QWidget {
    Q_OBJECT
public:
    // Fills the main window's maintenance page and wires the side bar's backup button.
    // sideBarBackup: the main window's side-bar button of the same backup.
    MaintenancePage(QWidget* sheet, QToolButton* sideBarBackup);

    // "备份数据": a copy of the database to a chosen file.
    void ActionSaveExecute();
    // "恢复数据": the database replaced by a chosen backup (the automatic ones offered first),
    // after an automatic backup of the data as it is; the program then ends.
    void ActionLoadExecute();
    // The automatic backups' settings read into their boxes, and stored from them.
    void LoadAutoBackupSettings();
    void ButtonAutoBackupClick();
    // "在线电脑": the list of the PCs connected to the server; on the embedded file a line that
    // says only this PC uses it.
    void ActionOnlineExecute();

    QGroupBox* GroupBox1;
    QToolButton* SpeedButtonSave;
    QToolButton* SpeedButtonLoad;
    QLabel* Label1;
    QGroupBox* GroupBox2;
    QToolButton* SpeedButtonOnline;
    QGroupBox* GroupBox4;
    QToolButton* SpeedButtonAuditLog;  // 操作日志
    QToolButton* SpeedButtonDataCheck; // 数据检查
    QGroupBox* GroupBox3;              // 自动备份
    QLineEdit* EditBackupFolder;
    QLineEdit* EditBackupKeep;
    QPushButton* ButtonAutoBackup;
    TFormAutoBackups* FormAutoBackups;
    TFormDataCheck* FormDataCheck;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tev
