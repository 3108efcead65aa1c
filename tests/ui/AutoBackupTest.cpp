// The automatic backups as the program makes them: on closing (a failure said once at the next
// start), from the timer while it runs, before an upgrade and before a restore (a failure stops
// either); the restore's list of them; their settings on the maintenance page.

#include "tests/support/AppFixture.h"

#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "data/Migrate.h"
#include "domain/AutoBackups.h"
#include "maintenance/AutoBackupsForm.h"
#include "maintenance/MaintenancePage.h"
#include "rules/IniFile.h"
#include "ui/Globals.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tev;

namespace tevtest {
namespace {

// Backups go to a Backup folder inside the test directory, and the clock is fixed at 18:30 on
// ui.today. That fixed time is why every automatic backup name the tests expect ends in 183000.
// The tests read the folder field rather than the stored settings.
class AutoBackupTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // When the base fixture has skipped the test, folder and clock stay unset and nothing else
        // runs.
        if (IsSkipped()) return;
        folder = QDir(dir.path()).filePath(u"Backup"_s);
        // The program reads this clock, not the system's, both for naming backups and for deciding
        // whether one is due.
        ui.now = QDateTime(ui.today, QTime(18, 30));
    }
    void AddCustomer(const QString& name) {
        Sql(u"INSERT INTO Customer (CustomerName) VALUES (?)"_s, {name});
    }
    QStringList Customers() {
        // This reads through the program's own connection, so it sees whichever database is open
        // at the moment. Rows with an empty name are left out, and the list is ordered by name.
        ResultSet rs;
        EXPECT_TRUE(ShareDM->ADOConnection1.Query(
            u"SELECT CustomerName FROM Customer WHERE CustomerName <> '' ORDER BY 1"_s, {}, &rs));
        QStringList names;
        for (rs.First(); !rs.Eof(); rs.Next())
            names << rs.AsString(u"CustomerName"_s);
        return names;
    }
    // Returns the file names AutoBackupFiles finds, in the order it gives them. The tests expect
    // the newest first.
    QStringList Backups() const {
        QStringList names;
        for (const AutoBackupFile& f : AutoBackupFiles(folder))
            names << QFileInfo(f.path).fileName();
        return names;
    }
    // The backup folder set where no folder can be made (a file is in the way); the reason said.
    QString BlockTheFolder() {
        const QString blocker = QDir(dir.path()).filePath(u"blocked"_s);
        // An ordinary file takes the name the folder would need, so no folder can be created
        // beneath it.
        QFile f(blocker);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QString blocked = blocker + u"/Backup"_s;
        // An empty return means the settings were stored. The keep count stays at 30.
        EXPECT_EQ(StoreAutoBackupSettings(IniFileName, blocked, u"30"_s), QString());
        // This is the reason text the program is expected to give, with the path in native
        // separators. Callers embed it in the whole warning they expect.
        return u"无法建立备份文件夹：%1"_s.arg(QDir::toNativeSeparators(blocked));
    }
    void Start(const QString& expectedMessage = {}) {
        ExpectSignIn(u"管理员"_s, u""_s);
        // A non-empty expectedMessage must appear as a warning during startup. AllUsed then
        // requires every queued expectation to have been met.
        if (!expectedMessage.isEmpty()) ui.ExpectMessage(expectedMessage, ProgramTitle, MsgIcon::Warning);
        ASSERT_TRUE(FormMain->FormShow());
        ASSERT_TRUE(ui.AllUsed());
    }
    // The program ended and started again on the same data and settings.
    void Restart() {
        // Destroying and recreating the forms plays the part of a restart. The database and ini
        // file in dir survive, so anything recorded while closing is found by the next Start.
        DestroyForms();
        CreateForms();
    }
    // findChild gives null when no such page is under TabSheet6. The settings test asserts against
    // that.
    MaintenancePage* Page() { return FormMain->TabSheet6->findChild<MaintenancePage*>(); }

    QString folder;
};

TEST_F(AutoBackupTest, ClosingMakesAVerifiedBackupAndAFailureIsSaidOnceAtTheNextStart) {
    Start();
    FormMain->show();
    FormMain->close();
    EXPECT_EQ(Backups(), QStringList{u"Tevrano-auto-20240315-183000.mdb"_s});

    // The next run closes where no backup can be written: the window closes all the same.
    Restart();
    Start();
    // The folder is blocked only after startup, so the start succeeds and only the closing backup
    // fails.
    const QString reason = BlockTheFolder();
    FormMain->show();
    FormMain->close();
    EXPECT_FALSE(FormMain->isVisible());
    // With nothing queued, AllUsed confirms that closing showed no message. The failure is kept
    // for the next start instead.
    EXPECT_TRUE(ui.AllUsed()) << "nothing is shown while the program closes";

    Restart();
    // The failure recorded at closing is reported at the next start, with its time and its reason.
    Start(u"上次自动备份失败（2024-03-15 18:30）：%1"_s.arg(reason));
    Restart();
    Start(); // said once: not again
}

TEST_F(AutoBackupTest, TheTimerBacksUpOnceADayAndSaysAFailureOnce) {
    Start();
    // The timer handler is called directly; the fixed clock alone decides whether a backup is due.
    FormMain->AutoBackupTimer();
    EXPECT_EQ(Backups(), QStringList{u"Tevrano-auto-20240315-183000.mdb"_s});
    // After 23 hours the last backup is less than a day old, so nothing is written.
    ui.now = ui.now.addSecs(23 * 3600);
    FormMain->AutoBackupTimer();
    EXPECT_EQ(Backups().size(), 1) << "not twice within a day";
    // One more hour makes a full day, so a backup is due again and its name carries the next day.
    ui.now = ui.now.addSecs(3600);
    FormMain->AutoBackupTimer();
    EXPECT_EQ(Backups(),
              (QStringList{u"Tevrano-auto-20240316-183000.mdb"_s, u"Tevrano-auto-20240315-183000.mdb"_s}));

    const QString reason = BlockTheFolder();
    ui.now = ui.now.addDays(1);
    // A day later, with the folder blocked, the failure is shown once as a warning.
    ui.ExpectMessage(u"自动备份失败：%1"_s.arg(reason), ProgramTitle, MsgIcon::Warning);
    FormMain->AutoBackupTimer();
    ui.now = ui.now.addSecs(3600);
    FormMain->AutoBackupTimer(); // tried an hour ago: nothing, and nothing said
}

TEST_F(AutoBackupTest, AnUpgradeIsPrecededByABackupAndStoppedWhenItFails) {
    OpenDatabase();
    // Stamping the schema one version back makes the next start try an upgrade.
    Sql(ShareDM->ADOConnection1.SqlDialect().WriteSchemaVersion(Database::SchemaVersion - 1));
    // The connection is closed so that FormShow opens the database itself, as a real start would.
    ShareDM->ADOConnection1.Close();

    const QString reason = BlockTheFolder();
    ui.ExpectMessage(u"升级数据库前的自动备份失败，数据库未升级：\n"_s + reason, ProgramTitle, MsgIcon::None);
    // With no backup possible the upgrade is refused: FormShow fails and the exit code is set to
    // 1.
    EXPECT_FALSE(FormMain->FormShow());
    EXPECT_EQ(FormMain->ExitCode, 1);
    {
        // A separate connection, dropped at the end of the block, confirms the file still carries
        // the older version.
        Database probe(TestDialect());
        ASSERT_TRUE(probe.Open(DataTarget()));
        EXPECT_EQ(SchemaVersionOf(probe), Database::SchemaVersion - 1) << "not upgraded";
    }

    Restart();
    // An empty folder setting falls back to the default, which is the folder this fixture
    // computes.
    ASSERT_EQ(StoreAutoBackupSettings(IniFileName, {}, u"30"_s), QString());
    Start();
    EXPECT_EQ(SchemaVersionOf(ShareDM->ADOConnection1), Database::SchemaVersion);
    ASSERT_EQ(Backups(), QStringList{u"Tevrano-auto-20240315-183000.mdb"_s});
    if (!OnServer()) {
        // A server's backup is written in the current schema; the file's copy is the file as it was.
        Database copy;
        // The copy is opened for reading only, so checking it leaves it unchanged.
        ASSERT_TRUE(copy.Open(QDir(folder).filePath(Backups().first()), Database::OpenFor::Reading));
        EXPECT_EQ(SchemaVersionOf(copy), Database::SchemaVersion - 1)
            << "the data as it was before the upgrade";
    }
}

// Each restore test starts from an open database holding one customer. Backup calls MakeAutoBackup
// directly with a chosen time, so several backups on one day get distinct names.
class AutoBackupRestoreTest : public AutoBackupTest {
protected:
    void SetUp() override {
        AutoBackupTest::SetUp();
        if (IsSkipped()) return;
        OpenDatabase();
        AddCustomer(u"张三"_s);
    }
    AutoBackupOutcome Backup(const QDateTime& at) {
        AutoBackupRequest request;
        request.folder = folder;
        request.now = at;
        return MakeAutoBackup(ShareDM->ADOConnection1, request);
    }
    void ExpectWarning() {
        // Queues a Yes answer to the restore warning.
        ui.ExpectYesNo(u"数据库恢复将导致当前数据全部丢失，是否继续？"_s, u"恢复警告"_s, true);
    }
};

TEST_F(AutoBackupRestoreTest, TheListShowsTheBackupsNewestFirstAndRestoresTheChosenOne) {
    // Two backups are made an hour apart, each followed by a new customer, so they hold different
    // customer lists.
    ASSERT_TRUE(Backup(QDateTime(ui.today, QTime(10, 0))).ok);
    AddCustomer(u"李四"_s);
    ASSERT_TRUE(Backup(QDateTime(ui.today, QTime(11, 0))).ok);
    AddCustomer(u"王五"_s);

    // The list cancelled: nothing more is asked. "其他文件…": the warning, then the file dialog
    // (cancelled there, nothing happens).
    ui.ExpectModal<TFormAutoBackups>(u"FormAutoBackups"_s,
                                     [](TFormAutoBackups* f) { f->BitBtnCancel->click(); });
    Page()->SpeedButtonLoad->click();
    ui.ExpectModal<TFormAutoBackups>(u"FormAutoBackups"_s,
                                     [](TFormAutoBackups* f) { f->BitBtnOther->click(); });
    ExpectWarning();
    ui.ExpectOpenFile(QString());
    Page()->SpeedButtonLoad->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(Backups().size(), 2) << "nothing restored, nothing backed up";

    ui.ExpectModal<TFormAutoBackups>(u"FormAutoBackups"_s, [](TFormAutoBackups* f) {
        ASSERT_EQ(f->BackupList->count(), 2);
        // Each caption is the backup's time, two spaces, then its size in megabytes to one
        // decimal. Only the hour tells these two apart.
        const QRegularExpression caption(u"^2024-03-15 (\\d\\d):00  \\d+\\.\\d MB$"_s);
        const QRegularExpressionMatch newest = caption.match(f->BackupList->item(0)->text());
        const QRegularExpressionMatch older = caption.match(f->BackupList->item(1)->text());
        ASSERT_TRUE(newest.hasMatch()) << f->BackupList->item(0)->text().toStdString();
        ASSERT_TRUE(older.hasMatch()) << f->BackupList->item(1)->text().toStdString();
        EXPECT_EQ(newest.captured(1), u"11"_s);
        EXPECT_EQ(older.captured(1), u"10"_s);
        // The newest backup is preselected; choosing row 1 restores the older one, made at 10:00.
        EXPECT_EQ(f->BackupList->currentRow(), 0);
        f->BackupList->setCurrentRow(1);
        f->BitBtnOk->click();
    });
    ExpectWarning();
    ui.ExpectMessage(u"恭喜您，数据库恢复成功，请重新启动软件"_s);
    FormMain->show();
    Page()->SpeedButtonLoad->click();

    // After a successful restore the connection is closed. Reopening it shows only the customer
    // that existed at 10:00.
    EXPECT_FALSE(ShareDM->ADOConnection1.IsOpen());
    OpenDatabase();
    EXPECT_EQ(Customers(), QStringList{u"张三"_s});
    // The data as it was before the restore is the newest backup now; the chosen one stays.
    EXPECT_EQ(Backups(),
              (QStringList{u"Tevrano-auto-20240315-183000.mdb"_s, u"Tevrano-auto-20240315-110000.mdb"_s,
                           u"Tevrano-auto-20240315-100000.mdb"_s}));
}

TEST_F(AutoBackupRestoreTest, AFailedBackupBeforeTheRestoreLeavesTheDataAsItWas) {
    const QString chosen = QDir(dir.path()).filePath(u"chosen.mdb"_s);
    ASSERT_TRUE(Backup(QDateTime(ui.today, QTime(10, 0))).ok);
    // The copy lives outside the backup folder, so it can still be chosen after the folder setting
    // moves.
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(Backups().first()), chosen));
    AddCustomer(u"李四"_s);
    const QString reason = BlockTheFolder(); // the list is of the new folder, which has none

    ExpectWarning();
    ui.ExpectOpenFile(chosen);
    // The backup of the current data fails, so the restore stops before touching the database.
    ui.ExpectMessage(u"恢复数据前的自动备份失败，数据未恢复：\n"_s + reason);
    FormMain->show();
    Page()->SpeedButtonLoad->click();

    EXPECT_TRUE(FormMain->isVisible());
    ASSERT_TRUE(ShareDM->ADOConnection1.IsOpen());
    // Both customers remain, so the data added after the backup is untouched.
    EXPECT_EQ(Customers(), (QStringList{u"张三"_s, u"李四"_s}));
}

TEST_F(AutoBackupTest, ThePageRefusesACountThatIsNoCountAndStoresTheSettings) {
    MaintenancePage* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->EditBackupKeep->text(), u"30"_s);
    EXPECT_EQ(page->EditBackupFolder->text(), QString());
    EXPECT_EQ(page->EditBackupFolder->placeholderText(), QDir::toNativeSeparators(folder));

    // Zero, negative, non-numeric and empty counts are each refused with the same message, and
    // none is stored.
    for (const QString& bad : {u"0"_s, u"-1"_s, u"十"_s, u""_s}) {
        page->EditBackupKeep->setText(bad);
        ui.ExpectMessage(u"保留份数必须是1到999之间的整数"_s);
        page->ButtonAutoBackup->click();
    }
    EXPECT_EQ(ReadAutoBackupSettings(IniFileName, DataDir).keep, 30);

    const QString elsewhere = QDir(dir.path()).filePath(u"副本"_s);
    // Whatever separators are typed, the stored folder compares equal to the path in Qt's form.
    page->EditBackupFolder->setText(QDir::toNativeSeparators(elsewhere));
    page->EditBackupKeep->setText(u"5"_s);
    ui.ExpectMessage(u"自动备份设置已保存"_s);
    page->ButtonAutoBackup->click();
    const AutoBackupSettings stored = ReadAutoBackupSettings(IniFileName, DataDir);
    EXPECT_EQ(stored.folder, elsewhere);
    EXPECT_EQ(stored.keep, 5);
}

} // namespace
} // namespace tevtest
