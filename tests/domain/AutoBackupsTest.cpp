// Automatic backups: names of the program's own, a written copy checked before it counts, the
// oldest pruned (and only files of the program's pattern), the settings and the note of a failure.

#include "domain/AutoBackups.h"
#include "rules/IniFile.h"
#include "tests/domain/BusinessRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using tevtest::OnServer;

// Every time falls in December 2026, so a day and hour read straight into the stamp of a name:
// At(13, 15, 45) gives the stamp 20261213-154500.
QDateTime At(int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

// AutoBackupTime reads a name back into the time AutoBackupName made it from, and for any name
// that strays from the whole pattern gives a value that tests false: a suffix after the extension,
// a prefix, letters in the stamp, a thirteenth month, a stamp without seconds, a trailing newline.
TEST(AutoBackupNames, OnlyTheWholePatternIsTheProgramsOwn) {
    EXPECT_EQ(tev::AutoBackupName(At(13, 15, 45)), u"Tevrano-auto-20261213-154500.mdb"_s);
    EXPECT_EQ(tev::AutoBackupTime(u"Tevrano-auto-20261213-154500.mdb"_s), At(13, 15, 45));
    for (const QString& foreign :
         {u"Tevrano-auto-20261213-154500.mdb.bak"_s, u"my-Tevrano-auto-20261213-154500.mdb"_s,
          u"Tevrano-auto-x.mdb"_s, u"Tevrano-auto-20261313-154500.mdb"_s, u"Tevrano-auto-20261213-1545.mdb"_s,
          u"Tevrano-auto-20261213-154500.MDB.tmp"_s, u"Tevrano-auto-20261213-154500.mdb\n"_s})
        EXPECT_FALSE(tev::AutoBackupTime(foreign)) << foreign.toStdString();
}

TEST(AutoBackupNames, CaptionShowsDateTimeAndSize) {
    // 12.3 * 1024 * 1024 bytes is shown as 12.3 MB, and the 12 seconds of the time are left out of
    // the caption.
    EXPECT_EQ(tev::AutoBackupCaption({u"x"_s, At(13, 15, 45, 12), qint64(12.3 * 1024 * 1024)}),
              u"2026-12-13 15:45  12.3 MB"_s);
}

TEST(AutoBackupSettingsTest, RefusesAnythingButACountFromOneAndKeepsTheFolder) {
    QTemporaryDir dir;
    // The ini sits in a fresh temporary folder, so its absence at the check of each refusal proves
    // that a refused store wrote nothing.
    const QString ini = dir.filePath(u"Tevrano.ini"_s);
    const QString data = dir.path() + u"/"_s;
    // Nothing set: the data folder's Backup subfolder and 30.
    tev::AutoBackupSettings s = tev::ReadAutoBackupSettings(ini, data);
    EXPECT_EQ(s.folder, QDir(data).filePath(u"Backup"_s));
    EXPECT_EQ(s.keep, 30);

    // Zero, a negative, letters, nothing, a fraction and 1000 (above the 999 limit) each get the
    // same message back, and the ini file is still never created.
    for (const QString& bad : {u"0"_s, u"-3"_s, u"abc"_s, u""_s, u"2.5"_s, u"1000"_s}) {
        EXPECT_EQ(tev::StoreAutoBackupSettings(ini, u"/srv/copies"_s, bad),
                  u"保留份数必须是1到999之间的整数"_s)
            << bad.toStdString();
        EXPECT_FALSE(QFile::exists(ini)) << "nothing written for " << bad.toStdString();
    }
    // A relative folder is refused with some message even though its count of 5 is good.
    EXPECT_FALSE(tev::StoreAutoBackupSettings(ini, u"copies"_s, u"5"_s).isEmpty()) << "a relative folder";

    // An empty return means stored; the spaces around the count are dropped, so it reads back as
    // 5.
    EXPECT_EQ(tev::StoreAutoBackupSettings(ini, u"/srv/copies"_s, u" 5 "_s), QString());
    s = tev::ReadAutoBackupSettings(ini, data);
    EXPECT_EQ(s.folder, u"/srv/copies"_s);
    EXPECT_EQ(s.keep, 5);
    // An empty folder goes back to the default.
    EXPECT_EQ(tev::StoreAutoBackupSettings(ini, u""_s, u"7"_s), QString());
    EXPECT_EQ(tev::ReadAutoBackupSettings(ini, data).folder, QDir(data).filePath(u"Backup"_s));
    // A hand-edited count that is no count reads as the default.
    ASSERT_TRUE(tev::IniWriteString(u"AutoBackup"_s, u"保留份数"_s, u"-1"_s, ini));
    EXPECT_EQ(tev::ReadAutoBackupSettings(ini, data).keep, 30);
}

TEST(AutoBackupSettingsTest, AFailureNoteIsTakenOnce) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"Tevrano.ini"_s);
    EXPECT_EQ(tev::TakeAutoBackupFailure(ini), QString());
    // The newline in the detail comes back as a separator inside one line, and the first Take
    // clears the note, so the second Take returns empty.
    ASSERT_TRUE(tev::NoteAutoBackupFailure(ini, At(13, 15, 45), u"磁盘空间不足\n详情"_s));
    EXPECT_EQ(tev::TakeAutoBackupFailure(ini), u"上次自动备份失败（2026-12-13 15:45）：磁盘空间不足；详情"_s);
    EXPECT_EQ(tev::TakeAutoBackupFailure(ini), QString());
}

// Due is judged from the later of the last attempt and the newest backup file in the folder,
// against a day of 24 hours: from the 12th at 13:00 to the 13th at 12:00 is 23 hours, so not due;
// from the 12th at 12:00 it is exactly 24, so due.
TEST(AutoBackupDueTest, AtMostOnceADay) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    EXPECT_TRUE(tev::AutoBackupDue(folder, At(13, 12), {}));
    EXPECT_FALSE(tev::AutoBackupDue(folder, At(13, 12), At(12, 13))) << "tried 23 hours ago";
    EXPECT_TRUE(tev::AutoBackupDue(folder, At(13, 12), At(12, 12)));
    // An empty file is enough, since its time is read only from its name: written on the 12th at
    // 20:00, it is 16 hours old on the 13th at 12:00 and 24 hours old at 20:00.
    QFile f(QDir(folder).filePath(tev::AutoBackupName(At(12, 20))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(tev::AutoBackupDue(folder, At(13, 12), {})) << "the newest backup is 16 hours old";
    EXPECT_TRUE(tev::AutoBackupDue(folder, At(13, 20), {}));
}

// Runs MakeAutoBackup against the business database with one bill and two vouchers, so the kept
// totals the backup check compares are not zero.
class AutoBackupsTest : public tevtest::BusinessRows {
protected:
    void SetUp() override {
        BusinessRows::SetUp();
        ASSERT_TRUE(backups.isValid());
        // The Backup folder is not made here, so MakeAutoBackup has to create it;
        // AFolderThatCannotBeMadeIsAFailure blocks that path with a file.
        folder = backups.filePath(u"Backup"_s);
        AddCustomer(u"张三"_s);
        const qint64 account = AddAccount(u"现金"_s);
        AddBill(u"张三"_s, 500, QDate(2026, 11, 2));
        AddVoucher(u"张三"_s, 200, QDate(2026, 11, 3), account);
        AddVoucher(u"张三"_s, -50, QDate(2026, 12, 1), account);
        // Ties both vouchers to the newest bill, so its received total is 150 rather than 0, which
        // the comparison of the copy with the live data needs.
        Sql(u"UPDATE MoneyTable SET MoneyBill = (SELECT Max(BillIndex) FROM Bill)"_s);
    }
    // written is called with the path of the freshly written copy before that copy is checked,
    // which lets a test spoil it in between.
    tev::AutoBackupOutcome Make(const QDateTime& now, int keep,
                                std::function<void(const QString&)> written = {}) {
        tev::AutoBackupRequest request;
        request.folder = folder;
        request.keep = keep;
        request.now = now;
        request.written = std::move(written);
        return MakeAutoBackup(db, request);
    }
    // The program's names carry a yyyymmdd-hhmmss stamp, so ordering by name also orders its own
    // backups by time.
    QStringList Names() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // The ASSERT only leaves Touch itself, so a file that cannot be opened is reported but the
    // calling test goes on.
    void Touch(const QString& name) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not ours");
    }

    QTemporaryDir backups;
    QString folder;
};

// With three kept and one backup a day from the 10th to the 13th, only the fourth run prunes, and
// it removes the 10th; the three foreign names match no whole pattern and stay.
TEST_F(AutoBackupsTest, WrittenVerifiedAndPrunedToTheKeptNumberSparingForeignFiles) {
    const QStringList foreign = {u"Tevrano-auto-20261201-000000.mdb.bak"_s,
                                 u"my-Tevrano-auto-20261201-000000.mdb"_s, u"Tevrano-auto-x.mdb"_s};
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : foreign)
        Touch(name);

    for (int day = 10; day <= 13; ++day) {
        const tev::AutoBackupOutcome out = Make(At(day, 15, 45), 3);
        ASSERT_TRUE(out.ok) << out.reason.toStdString();
        EXPECT_EQ(out.path, QDir(folder).absoluteFilePath(tev::AutoBackupName(At(day, 15, 45))));
        EXPECT_EQ(out.pruned.size(), day == 13 ? 1 : 0);
    }
    QStringList expected = foreign;
    expected << u"Tevrano-auto-20261211-154500.mdb"_s << u"Tevrano-auto-20261212-154500.mdb"_s
             << u"Tevrano-auto-20261213-154500.mdb"_s;
    expected.sort();
    EXPECT_EQ(Names(), expected);

    // The newest holds the data and its kept totals.
    const QList<tev::AutoBackupFile> files = tev::AutoBackupFiles(folder);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files.first().when, At(13, 15, 45));
    EXPECT_GT(files.first().size, 0);
    tev::Database copy;
    ASSERT_TRUE(copy.Open(files.first().path));
    tev::ResultSet rs;
    // Reads the newest bill's kept received total in the copy and in the live data; the check
    // against zero stops two empty totals from passing as equal.
    const QString received =
        u"SELECT BillGetUnits FROM Bill WHERE BillIndex = (SELECT Max(BillIndex) FROM Bill)"_s;
    ASSERT_TRUE(copy.Query(received, {}, &rs));
    EXPECT_EQ(rs.At(0, 0).toLongLong(), Scalar(received).toLongLong());
    EXPECT_NE(rs.At(0, 0).toLongLong(), 0);

    // Pruned down to one: only the program's own files go.
    ASSERT_TRUE(Make(At(14, 9), 1).ok);
    expected = foreign;
    expected << u"Tevrano-auto-20261214-090000.mdb"_s;
    expected.sort();
    EXPECT_EQ(Names(), expected);
}

TEST_F(AutoBackupsTest, ADamagedCopyIsDeletedReportedAndNothingPruned) {
    // fileOnly marks a damage that is found only when the copy is a file database; an empty reason
    // accepts any message that starts with the general failed-check prefix.
    struct Damage {
        const char* what;
        bool fileOnly;
        std::function<void(const QString&)> apply;
        QString reason;
    };
    const QList<Damage> damages = {
        {"bytes overwritten",
         false,
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qint64 size = f.size();
             // The file must reach past its first two 4096-byte pages, so that overwriting from
             // byte 8192 to the end leaves the start intact and spoils only data.
             ASSERT_GT(size, 3 * 4096);
             f.seek(2 * 4096);
             f.write(QByteArray(int(size - 2 * 4096), '\xab'));
         },
         {}},
        {"kept totals changed", false,
         [](const QString& path) {
             tev::Database copy;
             ASSERT_TRUE(copy.Open(path));
             ASSERT_TRUE(copy.Query(u"UPDATE AccountMonth SET Units = Units + 100"_s, {}));
         },
         u"备份文件检查未通过：帐户按月合计与凭证不符"_s},
        {"a bill's received total changed", false,
         [](const QString& path) {
             tev::Database copy;
             ASSERT_TRUE(copy.Open(path));
             ASSERT_TRUE(copy.Query(u"UPDATE Bill SET BillGetUnits = BillGetUnits + 1"_s, {}));
         },
         u"备份文件检查未通过：单据已收款合计与凭证不符"_s},
        // On a server the rows are not counted against the live database (see MakeAutoBackup).
        {"a customer missing", true,
         [](const QString& path) {
             tev::Database copy;
             ASSERT_TRUE(copy.Open(path));
             ASSERT_TRUE(copy.Query(u"DELETE FROM Customer WHERE CustomerName = '张三'"_s, {}));
         },
         u"备份文件检查未通过：记录数与当前数据不符"_s},
    };
    // Two good backups are made first, so each failed run must leave exactly these two and take
    // its own damaged copy away.
    ASSERT_TRUE(Make(At(10, 8), 2).ok);
    ASSERT_TRUE(Make(At(11, 8), 2).ok);
    const QStringList before = Names();
    ASSERT_EQ(before.size(), 2);
    int hour = 9;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        if (damage.fileOnly && OnServer()) continue;
        // hour++ gives each damaged attempt its own time and so its own file name.
        const tev::AutoBackupOutcome out = Make(At(12, hour++), 2, damage.apply);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.path.isEmpty());
        EXPECT_TRUE(out.pruned.isEmpty());
        EXPECT_TRUE(
            out.reason.startsWith(damage.reason.isEmpty() ? u"备份文件检查未通过："_s : damage.reason))
            << out.reason.toStdString();
        EXPECT_EQ(Names(), before) << "the damaged copy is gone, the verified ones stay";
    }
}

TEST_F(AutoBackupsTest, AFolderThatCannotBeMadeIsAFailure) {
    ASSERT_TRUE(QDir().mkpath(backups.path()));
    // A plain file at the Backup path means the folder cannot be made.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    const tev::AutoBackupOutcome out = Make(At(12, 8), 3);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.reason.startsWith(u"无法建立备份文件夹："_s)) << out.reason.toStdString();
}

// With two kept, the third run would prune the backup of the 10th; naming it in spared leaves
// three files, the 10th among them.
TEST_F(AutoBackupsTest, ASparedBackupIsNotPruned) {
    ASSERT_TRUE(Make(At(10, 8), 2).ok);
    ASSERT_TRUE(Make(At(11, 8), 2).ok);
    tev::AutoBackupRequest request;
    request.folder = folder;
    request.keep = 2;
    request.now = At(12, 8);
    request.spared = {QDir(folder).filePath(tev::AutoBackupName(At(10, 8)))};
    const tev::AutoBackupOutcome out = MakeAutoBackup(db, request);
    ASSERT_TRUE(out.ok) << out.reason.toStdString();
    EXPECT_EQ(Names().size(), 3);
    EXPECT_TRUE(Names().contains(tev::AutoBackupName(At(10, 8))));
}

} // namespace
