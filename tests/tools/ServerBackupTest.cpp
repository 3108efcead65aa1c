// Backup and restore of a server's database: a file of the embedded engine that opens on a single
// PC, restored onto the server in one transaction, refused while another machine is connected.

#include "data/Backup.h"
#include "data/Database.h"
#include "data/Move.h"
#include "data/Schema.h"
#include "domain/Agency.h"
#include "tests/support/TestEngine.h"
#include "tools/DemoData.h"

#include <QDate>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Turns a QString into a std::string so that it can be streamed into a gtest failure message.
std::string S(const QString& s) {
    return s.toStdString();
}

// Every row of every table of the program, in key order.
QStringList Everything(Database& db) {
    // Rows are compared as text. Each row is written as "table: cell|cell|…" with every value
    // passed through QVariant::toString, so the server and the embedded engine give equal lists
    // for equal data even where their column types differ.
    QStringList out;
    for (const QString& table : ProgramTables()) {
        ResultSet rs;
        // ORDER BY 1 sorts each table by its first column, so the list does not depend on the
        // order in which either engine returns rows. A failed query is only reported, and that
        // table then adds no rows.
        EXPECT_TRUE(db.Query(u"SELECT * FROM %1 ORDER BY 1"_s.arg(table), {}, &rs)) << S(db.LastError());
        for (int r = 0; r < rs.RecordCount(); ++r) {
            QStringList cells;
            for (const QVariant& v : rs.Row(r))
                cells << v.toString();
            out << table + u": "_s + cells.join(u'|');
        }
    }
    return out;
}

class ServerBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEV_SKIP_ON_FILE("the backup of a server's database");
        // When ServerMissing gives a reason, the test is skipped with it before the temporary
        // folder or any database is touched.
        if (const QString missing = tevtest::ServerMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(fresh.Create(QString(), &error)) << S(error);
        ASSERT_TRUE(live.Open(fresh.Target())) << S(live.LastError());
        // Demo data for a fixed date gives the same contents on every run. The single-PC restore
        // below fills its file for a different date so that its rows can be told apart.
        ASSERT_TRUE(FillDemoData(live, QDate(2026, 12, 13), &error)) << S(error);
        // The agency's seal is a picture in its row: a backup and a restore carry it whole.
        AgencyDetails agency = LoadAgency(live).value.details;
        // Gives the seal a 2,008-byte binary value, so the row-by-row comparisons in each test
        // include a non-empty picture column.
        agency.seal = QByteArray(2000, '\x89') + QByteArray("PNG seal");
        ASSERT_TRUE(StoreAgency(live, agency, std::nullopt, u"管理员"_s));
    }
    void TearDown() override { live.Close(); }

    // Holds the backup and the file kept before a restore; QTemporaryDir deletes the folder with
    // its contents when the fixture is destroyed.
    QTemporaryDir dir;
    tevtest::FreshDatabase fresh;
    // The server connection. A Database built without a dialect, as in the tests below, opens a
    // file of the embedded engine.
    Database live{PostgresDialect()};
};

TEST_F(ServerBackupTest, ABackupIsAFileThatOpensOnASinglePCWithEveryRow) {
    const QStringList rows = Everything(live);
    // More than 300 rows makes the equality below compare real data rather than two near-empty
    // lists.
    ASSERT_GT(rows.size(), 300);
    const QString file = dir.filePath(u"备份.mdb"_s);
    CopyFailure failure;
    ASSERT_TRUE(BackupDatabase(live, file, &failure)) << S(failure.reason);
    Database single; // the embedded engine
    ASSERT_TRUE(single.Open(file)) << S(single.LastError());
    EXPECT_EQ(Everything(single), rows);
    QString difference;
    EXPECT_TRUE(KeptTotalsHold(single, &difference)) << S(difference);
    // Only the backup itself may be left in the folder; no working file of the backup may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"备份.mdb"_s}); // no leftovers
}

TEST_F(ServerBackupTest, ARestoreReplacesEveryTableAndKeepsWhatWasThere) {
    const QStringList backedUp = Everything(live);
    const QString file = dir.filePath(u"备份.mdb"_s);
    ASSERT_TRUE(BackupDatabase(live, file));
    // The server is changed after the backup so that the restore's effect shows; changed records
    // what the kept file must then hold.
    ASSERT_TRUE(live.Query(u"DELETE FROM MoneyTable WHERE MoneyIndex > 100"_s, {}));
    ASSERT_TRUE(live.Query(u"UPDATE Customer SET CustomerRemark = 'changed'"_s, {}));
    const QStringList changed = Everything(live);

    CopyFailure failure;
    ASSERT_TRUE(RestoreDatabase(live, file, &failure)) << S(failure.reason);
    EXPECT_FALSE(live.IsOpen()); // the windows start again on the restored data
    // A new connection is needed because the restore closed live.
    Database after(PostgresDialect());
    ASSERT_TRUE(after.Open(fresh.Target())) << S(after.LastError());
    EXPECT_EQ(Everything(after), backedUp);
    QString difference;
    EXPECT_TRUE(KeptTotalsHold(after, &difference)) << S(difference);
    // New records continue after the restored keys.
    const qint64 highest = after.Insert(u"Bill"_s, {{u"BillSerial"_s, u"XS999999"_s}});
    ResultSet rs;
    ASSERT_TRUE(after.Query(u"SELECT Count(*) FROM Bill WHERE BillIndex >= ?"_s, {highest}, &rs));
    EXPECT_EQ(rs.At(0, 0).toInt(), 1);
    // What the server held before the restore is kept in a file beside the backup.
    Database kept;
    // The server's contents from just before the restore are expected in a fixed-name file in the
    // backup's folder.
    ASSERT_TRUE(kept.Open(dir.filePath(u"Tevrano-before-restore.mdb"_s))) << S(kept.LastError());
    EXPECT_EQ(Everything(kept), changed);
}

TEST_F(ServerBackupTest, ARestoreIsRefusedWhileAnotherMachineIsConnectedAndChangesNothing) {
    const QString file = dir.filePath(u"备份.mdb"_s);
    ASSERT_TRUE(BackupDatabase(live, file));
    ASSERT_TRUE(live.Query(u"DELETE FROM Bill WHERE BillIndex > 50"_s, {}));
    const QStringList before = Everything(live);
    // This second open connection plays the other machine. It runs on this host, so the refusal
    // names the local host name.
    Database other(PostgresDialect());
    ASSERT_TRUE(other.Open(fresh.Target())) << S(other.LastError());
    CopyFailure failure;
    EXPECT_FALSE(RestoreDatabase(live, file, &failure));
    EXPECT_EQ(failure.kind, DbError::Busy);
    EXPECT_EQ(failure.reason, u"其他电脑正在使用数据库：%1"_s.arg(QSysInfo::machineHostName()));
    // A refused restore leaves live open, its rows untouched and no kept file written.
    EXPECT_TRUE(live.IsOpen());
    EXPECT_EQ(Everything(live), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"Tevrano-before-restore.mdb"_s)));
}

TEST_F(ServerBackupTest, ASinglePCsBackupRestoresOntoTheServer) {
    const QString file = dir.filePath(u"Tevrano.mdb"_s);
    QString error;
    ASSERT_TRUE(CreateEmptyDatabase(file, &error)) << S(error);
    QStringList single;
    {
        // Declared in its own block so that db is destroyed before the restore reads the same
        // file.
        Database db;
        ASSERT_TRUE(db.Open(file));
        ASSERT_TRUE(FillDemoData(db, QDate(2025, 6, 30), &error)) << S(error);
        single = Everything(db);
    }
    CopyFailure failure;
    // Here the restore source is a file the server never wrote.
    ASSERT_TRUE(RestoreDatabase(live, file, &failure)) << S(failure.reason);
    Database after(PostgresDialect());
    ASSERT_TRUE(after.Open(fresh.Target()));
    EXPECT_EQ(Everything(after), single);
}

} // namespace
