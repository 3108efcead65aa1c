// The stores, backups, restores and the upgrade killed at random moments by another process:
// after every kill the file opens whole and every rule that ties its rows together holds.
// Each test prints its figures: runs, kills that caught a write transaction open (a journal
// left behind), and files found inconsistent.

#include "data/Backup.h"
#include "data/Database.h"
#include "data/Migrate.h"
#include "data/Schema.h"
#include "data/Statement.h"
#include "tests/support/FileHash.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// This is the number of kills each kill test makes, also shown in its printout.
constexpr int kRuns = 50;

// The worker binary takes a mode and a file, plus one optional argument.
QString Worker() {
    return QString::fromUtf8(TEV_BIN_DIR) + u"/tevrano-fault-worker"_s;
}

// Int returns the first column of the first row, or -1 when there are no rows. A missing count
// therefore never equals the 0 that the checks require. A failed query is recorded as a non-fatal
// failure with its SQL and error.
qint64 Int(Database& db, const QString& sql, const QVariantList& args = {}) {
    ResultSet rs;
    EXPECT_TRUE(db.Query(sql, args, &rs)) << sql.toStdString() << ": " << db.LastError().toStdString();
    return rs.IsEmpty() ? -1 : rs.At(0, 0).toLongLong();
}

// Text behaves like Int but gives an empty string when there are no rows.
QString Text(Database& db, const QString& sql, const QVariantList& args = {}) {
    ResultSet rs;
    EXPECT_TRUE(db.Query(sql, args, &rs)) << sql.toStdString() << ": " << db.LastError().toStdString();
    return rs.IsEmpty() ? QString() : rs.At(0, 0).toString();
}

// What every file must satisfy whatever was killed: the engine finds it whole, every voucher's
// account exists, and the totals the engine keeps (each account's months, each bill's received
// amount) are those of the vouchers themselves.
QStringList CommonFaults(Database& db) {
    QStringList faults;
    // integrity_check answers the single row ok when the file is whole. Otherwise Text keeps only
    // the first row, and that row is appended as the fault.
    if (const QString check = Text(db, u"PRAGMA integrity_check"_s); check != u"ok"_s) faults << check;
    // Sums are taken in whole ten-thousandths, so totals compare exactly: 0.25 becomes 2500 and
    // 80.5 becomes 805000. Rounding before the cast keeps floating residue out of the integers.
    const QString units = u"Sum(CAST(round(MoneySum * 10000) AS INTEGER))"_s;
    // The check runs both ways. The first query counts AccountMonth rows whose Units differ from
    // the vouchers of that account and month, where substr turns 2024-03-02 into 2024-03. The
    // second counts account-months with a nonzero voucher sum but no AccountMonth row. A month
    // whose vouchers sum to zero needs no row.
    if (Int(db,
            u"SELECT Count(*) FROM AccountMonth a WHERE Units <> coalesce((SELECT %1 FROM MoneyTable m "
            "WHERE m.MoneyAccount = a.MoneyAccount AND substr(m.MoneyCreateTime, 1, 7) = a.MonthStart), 0)"_s
                .arg(units)) != 0 ||
        Int(db,
            u"SELECT Count(*) FROM (SELECT MoneyAccount, substr(MoneyCreateTime, 1, 7) AS m, %1 AS u FROM "
            "MoneyTable WHERE MoneyCreateTime IS NOT NULL GROUP BY 1, 2 HAVING u <> 0) g WHERE NOT EXISTS "
            "(SELECT 1 FROM AccountMonth a WHERE a.MoneyAccount = g.MoneyAccount AND a.MonthStart = g.m)"_s
                .arg(units)) != 0)
        faults << u"monthly totals differ from the vouchers"_s;
    // The row with index 1 is left out, as in every count of MoneyTable and Bill in these tests.
    if (Int(db, u"SELECT Count(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyAccount NOT IN (SELECT "
                "AccountIndex FROM Account)"_s) != 0)
        faults << u"vouchers of an account that is gone"_s;
    // Each bill's BillGetUnits must equal the units of the vouchers that name it, and 0 when no
    // voucher does.
    if (Int(db, u"SELECT Count(*) FROM Bill WHERE BillGetUnits <> coalesce((SELECT %1 FROM MoneyTable WHERE "
                "MoneyBill = BillIndex), 0)"_s.arg(units)) != 0)
        faults << u"received totals differ from the vouchers"_s;
    return faults;
}

// Each test gets a fresh temporary directory holding a new database with one account and one
// customer. The fixture's connection is used for setup. KillStore closes it while workers run and
// reopens it at the end.
class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + u"/Tevrano.mdb"_s;
        QString error;
        ASSERT_TRUE(CreateEmptyDatabase(path, &error)) << error.toStdString();
        ASSERT_TRUE(db.Open(path)) << db.LastError().toStdString();
        Sql(u"INSERT INTO Account (AccountName, AccountBase, AccountMan) VALUES ('工商银行', 100, '总经理')"_s);
        Sql(u"INSERT INTO Customer (CustomerName) VALUES ('甲方')"_s);
    }

    // An ASSERT inside this helper returns only from the helper, not from the calling test.
    void Sql(const QString& sql, const QVariantList& args = {}) {
        ASSERT_TRUE(db.Query(sql, args)) << sql.toStdString() << ": " << db.LastError().toStdString();
    }

    // Rows of every document table for one customer and one salesman, in one transaction.
    void Documents(int count, const QString& customer, const QString& man) {
        // The lambda's result tells Transaction whether every statement ran without failure.
        ASSERT_TRUE(db.Transaction([&] {
            PreparedStatement bill(db,
                                   u"INSERT INTO Bill (BillKind, BillUser, BillSum, BillCreateTime, BillMan) "
                                   "VALUES ('销售开单', ?, ?, '2024-03-01', ?)"_s);
            // MoneyBill takes the highest BillIndex at the moment of insert, which is the bill
            // inserted just before it in the loop, so bill i gets voucher i. The amount i+0.25
            // goes into both MoneyIn and MoneySum: for i=3 that is 3.25, or 32500 units.
            PreparedStatement voucher(
                db, u"INSERT INTO MoneyTable (MoneyAccount, MoneyUser, MoneyCreateTime, "
                    "MoneyIn, MoneySum, MoneyMan, MoneyBill) VALUES (2, ?, '2024-03-02', ?, ?, "
                    "?, (SELECT Max(BillIndex) FROM Bill))"_s);
            // Each pass also adds a customer named after the loop index, with the same salesman.
            PreparedStatement other(db, u"INSERT INTO Customer (CustomerName, CustomerMan) VALUES (?, ?)"_s);
            for (int i = 0; i < count; ++i) {
                bill.Run({customer, 100 + i, man});
                voucher.Run({customer, i + 0.25, i + 0.25, man});
                other.Run({u"客户%1"_s.arg(i), man});
            }
            return !bill.Failed() && !voucher.Failed() && !other.Failed();
        }));
    }

    // started is set when the worker's first output begins with ready.
    struct Kill {
        bool started = false;
        bool stopped = false; // the worker ended by itself before the kill: its work failed
        bool journal = false; // a write transaction was open when the process died
        QString output;
    };
    // Starts the worker, lets it work for a random while, kills it with SIGKILL.
    Kill RunAndKill(const QString& mode, const QString& file, const QString& arg, int afterMs) {
        Kill kill;
        QProcess p;
        // The channels are kept separate so the readiness line is read from standard output alone.
        // Standard error is read only when the worker stops by itself.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args{mode, file};
        if (!arg.isEmpty()) args << arg;
        p.start(Worker(), args);
        if (!p.waitForStarted(10000)) return kill;
        // This waits in 100 ms slices until the worker prints a full line or exits. The random
        // delay counts from that point, so the kill lands in the work and not in start-up.
        while (!p.canReadLine() && p.state() == QProcess::Running)
            p.waitForReadyRead(100);
        kill.output = QString::fromUtf8(p.readAll());
        kill.started = kill.output.startsWith(u"ready"_s);
        // A worker that ends within the while ended by itself: its work failed.
        if (p.waitForFinished(afterMs)) {
            kill.stopped = true;
            kill.output += QString::fromUtf8(p.readAllStandardError());
        } else {
            p.kill();
            // The process is reaped before the file is looked at, so nothing of it is still
            // running.
            p.waitForFinished(10000);
        }
        // A non-empty rollback journal beside the file means the process died with a write
        // transaction open. An empty or absent journal counts as none.
        kill.journal = QFileInfo(file + u"-journal"_s).size() > 0;
        return kill;
    }

    // 50 runs of a store, each killed after up to maxMs, the file checked after each.
    void KillStore(const QString& mode, int maxMs, const std::function<QStringList(Database&)>& faultsOf) {
        // The fixture's connection is closed so the worker's writes are the only ones during the
        // runs. Each run's check opens its own connection.
        db.Close();
        std::mt19937 random(qHash(mode));
        // Delays run from 0 to maxMs inclusive.
        std::uniform_int_distribution<int> after(0, maxMs);
        int caught = 0, inconsistent = 0;
        for (int run = 0; run < kRuns; ++run) {
            const Kill kill = RunAndKill(mode, path, {}, after(random));
            ASSERT_TRUE(kill.started) << kill.output.toStdString();
            // A worker that ended before the kill failed at its store, which is fatal for the
            // test.
            ASSERT_FALSE(kill.stopped) << kill.output.toStdString();
            caught += kill.journal;
            // A fresh connection opens the file after each kill. The checks then read the file as
            // the engine presents it after the kill.
            Database opened;
            ASSERT_TRUE(opened.Open(path)) << opened.LastError().toStdString();
            QStringList faults = CommonFaults(opened);
            faults << faultsOf(opened);
            if (!faults.isEmpty()) {
                ++inconsistent;
                ADD_FAILURE() << mode.toStdString() << " run " << run << ": "
                              << faults.join(u"; "_s).toStdString();
            }
        }
        // The three figures are printed whether or not the test passed.
        std::printf("%s: runs %d, killed inside a transaction %d, inconsistent %d\n", qUtf8Printable(mode),
                    kRuns, caught, inconsistent);
        // At least one kill out of the runs must have left a journal. Otherwise no run has shown
        // what a kill in the middle of a write leaves.
        EXPECT_GT(caught, 0) << "no kill caught the store part-way";
        // The fixture's connection is reopened so the test body can read the file that all the
        // runs wrote to.
        ASSERT_TRUE(db.Open(path));
    }

    QTemporaryDir dir;
    QString path;
    Database db;
};

TEST_F(KillTest, BillsWithTheirVouchers) {
    KillStore(u"bills"_s, 150, [](Database& f) {
        QStringList faults;
        // A voucher whose bill is gone would be left by a bill removed without its vouchers.
        if (Int(f, u"SELECT Count(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyBill NOT IN (SELECT "
                   u"BillIndex "
                   "FROM Bill)"_s) != 0)
            faults << u"vouchers of a bill that is gone"_s;
        // The log of changes landed with each store, and a bill's row only with its store (its
        // vouchers go with an abandoned bill's own row).
        for (const auto& [kind, table, key] : {std::tuple{u"开单"_s, u"Bill"_s, u"BillIndex"_s},
                                               std::tuple{u"凭证"_s, u"MoneyTable"_s, u"MoneyIndex"_s}})
            if (Int(f,
                    u"SELECT Count(*) FROM %1 WHERE %2 > 1 AND NOT EXISTS (SELECT 1 FROM AuditLog WHERE "
                    "LogKind = ? AND LogAction = '新增' AND LogKey = %2)"_s.arg(table, key),
                    {kind}) != 0)
                faults << u"%1 stored without its log row"_s.arg(table);
        // A bill's store log row whose bill is absent, and which is followed by no delete log row,
        // means the log landed without its bill.
        if (Int(f, u"SELECT Count(*) FROM AuditLog l WHERE LogKind = '开单' AND LogAction = '新增' AND NOT "
                   u"EXISTS "
                   "(SELECT 1 FROM Bill WHERE BillIndex = l.LogKey) AND NOT EXISTS (SELECT 1 FROM AuditLog d "
                   "WHERE "
                   "d.LogKind = '开单' AND d.LogAction = '删除' AND d.LogKey = l.LogKey)"_s) != 0)
            faults << u"a bill's log row of a store that never landed"_s;
        return faults;
    });
    // The same file is used across all runs, so more than 10 bills beyond row 1 shows that stores
    // did commit between the kills.
    EXPECT_GT(Int(db, u"SELECT Count(*) FROM Bill WHERE BillIndex > 1"_s), 10);
}

TEST_F(KillTest, CustomerRenameWithItsDocuments) {
    // The 300 bills and vouchers all carry the customer's name, so a partial rename would leave
    // some under each name.
    Documents(300, u"甲方"_s, u"李娜"_s);
    KillStore(u"rename"_s, 150, [](Database& f) {
        // The check reads whichever of the two names the customer row carries now. Every bill and
        // voucher must then carry that same name.
        const QString name =
            Text(f, u"SELECT CustomerName FROM Customer WHERE CustomerName IN ('甲方', '乙方')"_s);
        QStringList faults;
        if (Int(f, u"SELECT Count(*) FROM Bill WHERE BillIndex > 1 AND BillUser <> ?"_s, {name}) != 0 ||
            Int(f, u"SELECT Count(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyUser <> ?"_s, {name}) != 0)
            faults << u"documents not carrying the customer's name %1"_s.arg(name);
        // All 300 bills must still be there after every run.
        if (Int(f, u"SELECT Count(*) FROM Bill WHERE BillIndex > 1"_s) != 300) faults << u"bills lost"_s;
        return faults;
    });
}

// Vouchers of an account that is gone are what an interrupted delete would leave.
TEST_F(KillTest, AccountDeletedWithItsVouchers) {
    KillStore(u"account"_s, 150, [](Database&) { return QStringList(); });
}

TEST_F(KillTest, SalesmanHandOver) {
    // The first Power row of that role gets the salesman name that Documents writes into each
    // document.
    Sql(u"UPDATE Power SET PowerName = '李娜' WHERE PowerIndex = (SELECT Min(PowerIndex) FROM Power WHERE "
        "PowerRole = '业务员')"_s);
    Documents(200, u"甲方"_s, u"李娜"_s);
    KillStore(u"handover"_s, 150, [](Database& f) {
        const QString name = Text(f, u"SELECT PowerName FROM Power WHERE PowerName IN ('李娜', '王强')"_s);
        QStringList faults;
        // The query counts rows holding either name but not the current one. A nonzero count means
        // the handover moved some rows and not others.
        const QString split = u"SELECT Count(*) FROM %1 WHERE %2 IN ('李娜', '王强') AND %2 <> ?"_s;
        if (Int(f, split.arg(u"Customer"_s, u"CustomerMan"_s), {name}) != 0 ||
            Int(f, split.arg(u"Bill"_s, u"BillMan"_s), {name}) != 0 ||
            Int(f, split.arg(u"MoneyTable"_s, u"MoneyMan"_s), {name}) != 0)
            faults << u"records not handed over with the salesman %1"_s.arg(name);
        // All 200 bills must carry the current name, whichever one it is.
        if (Int(f, u"SELECT Count(*) FROM Bill WHERE BillMan = ?"_s, {name}) != 200)
            faults << u"bills lost"_s;
        return faults;
    });
}

TEST_F(KillTest, MonthlyReportPool) {
    // Enabled PrintReport rows must all share one ReportGrid1. Their lowest ReportGrid2 must equal
    // their count: 12 enabled rows require 12. The period heading in PrintList must match their
    // ReportGrid1.
    KillStore(u"pool"_s, 150, [](Database& f) {
        ResultSet rs;
        EXPECT_TRUE(
            f.Query(u"SELECT Count(*), Count(DISTINCT ReportGrid1), Min(ReportGrid1), Min(ReportGrid2) "
                    "FROM PrintReport WHERE ReportEnable <> 0"_s,
                    {}, &rs));
        QStringList faults;
        const int enabled = rs.At(0, 0).toInt();
        if (enabled == 0) return faults; // killed before the first report landed
        if (rs.At(0, 1).toInt() != 1) faults << u"rows of two reports enabled"_s;
        if (rs.At(0, 3).toInt() != enabled)
            faults << u"%1 rows of a report of %2"_s.arg(enabled).arg(rs.At(0, 3).toInt());
        const QString period = Text(f, u"SELECT ListValue FROM PrintList WHERE ListIndex = 1"_s);
        if (period != rs.At(0, 2).toString()) faults << u"heading of another report"_s;
        return faults;
    });
}

// A writer inserting vouchers, each in a transaction that also counts it, while 25 backups are
// taken: every backup is whole and holds exactly the vouchers its counter says.
TEST_F(KillTest, BackupsUnderLiveWrites) {
    // The worker bumps this counter in the same transaction as each voucher it inserts.
    Sql(u"CREATE TABLE FaultCounter (Written INTEGER NOT NULL)"_s);
    Sql(u"INSERT INTO FaultCounter VALUES (0)"_s);
    // base counts the vouchers already present, so vouchers minus base is what the worker wrote.
    const qint64 base = Int(db, u"SELECT Count(*) FROM MoneyTable"_s);
    QProcess writer;
    writer.start(Worker(), {u"counter"_s, path});
    ASSERT_TRUE(writer.waitForStarted(10000));
    // Backups begin only after the worker has printed its first output.
    ASSERT_TRUE(writer.waitForReadyRead(20000));
    int good = 0, failed = 0;
    qint64 last = 0;
    for (int i = 0; i < 25; ++i) {
        // Each pause lets the writer commit more vouchers between copies.
        QThread::msleep(20);
        const QString copy = dir.path() + u"/backup-%1.mdb"_s.arg(i);
        CopyFailure failure;
        // The copy is taken from the live connection while another process writes. A copy mixing
        // two moments would show a voucher count different from the counter.
        if (!BackupDatabase(db, copy, &failure)) {
            ++failed;
            ADD_FAILURE() << "backup " << i << ": " << failure.reason.toStdString();
            continue;
        }
        Database b;
        ASSERT_TRUE(b.Open(copy)) << b.LastError().toStdString();
        const qint64 vouchers = Int(b, u"SELECT Count(*) FROM MoneyTable"_s) - base;
        const qint64 counted = Int(b, u"SELECT Written FROM FaultCounter"_s);
        EXPECT_EQ(Text(b, u"PRAGMA quick_check"_s), u"ok"_s) << i;
        EXPECT_EQ(vouchers, counted) << i;
        // good counts only copies that pass both checks. quick_check is run a second time for this
        // tally.
        good += Text(b, u"PRAGMA quick_check"_s) == u"ok"_s && vouchers == counted;
        last = counted;
    }
    // The writer must still be running at the end. Otherwise its standard error is shown, since it
    // stopped by itself.
    const bool writing = writer.state() == QProcess::Running;
    writer.kill();
    writer.waitForFinished(10000);
    EXPECT_TRUE(writing) << writer.readAllStandardError().toStdString();
    std::printf(
        "backups under live writes: 25 taken, %d whole and counted right, %d failed, %lld vouchers in "
        "the last\n",
        good, failed, last);
    EXPECT_EQ(good, 25);
    // The last copy must hold vouchers, so the writer really wrote during the backups.
    EXPECT_GT(last, 0);
}

// A backup killed part-way leaves no file under its final name unless it is whole, and the
// live database untouched.
TEST_F(KillTest, KilledBackupLeavesNoHalfCopy) {
    // The 2000 documents make the copy long enough for kills to land during it.
    Documents(2000, u"甲方"_s, u"李娜"_s);
    db.Close();
    // The live file's hash is taken with no connection open. It must be the same after all the
    // runs.
    const QByteArray live = tevtest::FileHash(path);
    const QString copy = dir.path() + u"/copy.mdb"_s;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> after(0, 150);
    int whole = 0, absent = 0, bad = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The copy is removed before each run, so its presence afterwards comes only from this
        // run.
        QFile::remove(copy);
        const Kill kill = RunAndKill(u"backup"_s, path, copy, after(random));
        ASSERT_TRUE(kill.started) << kill.output.toStdString();
        ASSERT_FALSE(kill.stopped) << kill.output.toStdString();
        // A missing copy is allowed. A copy present under the final name must be whole and hold
        // all 2000 bills.
        if (!QFile::exists(copy)) {
            ++absent;
            continue;
        }
        Database b;
        const bool ok = b.Open(copy) && Text(b, u"PRAGMA integrity_check"_s) == u"ok"_s &&
                        Int(b, u"SELECT Count(*) FROM Bill WHERE BillIndex > 1"_s) == 2000;
        ok ? ++whole : ++bad;
    }
    std::printf("killed backups: runs %d, final copy whole %d, absent %d, half-written %d; live file bytes "
                "compared %s\n",
                kRuns, whole, absent, bad, tevtest::FileHash(path) == live ? "identical" : "CHANGED");
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(tevtest::FileHash(path), live);
    ASSERT_TRUE(db.Open(path));
}

// A restore killed part-way leaves the database whole under its name: the old one or the
// restored one, never a mix and never nothing.
TEST_F(KillTest, KilledRestoreLeavesOneWholeDatabase) {
    Documents(2000, u"甲方"_s, u"李娜"_s);
    const QString source = dir.path() + u"/source.mdb"_s;
    // The source is a backup of the live file, with one marker customer added so a restored file
    // can be told from the old one.
    ASSERT_TRUE(BackupDatabase(db, source));
    {
        Database s;
        ASSERT_TRUE(s.Open(source));
        ASSERT_TRUE(s.Query(u"INSERT INTO Customer (CustomerName) VALUES ('恢复来的')"_s, {}));
    }
    db.Close();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> after(0, 200);
    int old = 0, restored = 0, bad = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Kill kill = RunAndKill(u"restore"_s, path, source, after(random));
        ASSERT_TRUE(kill.started) << kill.output.toStdString();
        ASSERT_FALSE(kill.stopped) << kill.output.toStdString();
        Database f;
        // A missing file counts as bad, just like one that will not open.
        const bool opened = QFile::exists(path) && f.Open(path);
        if (!opened || Text(f, u"PRAGMA integrity_check"_s) != u"ok"_s ||
            Int(f, u"SELECT Count(*) FROM Bill WHERE BillIndex > 1"_s) != 2000) {
            ++bad;
            ADD_FAILURE() << "run " << run << ": " << (opened ? "damaged" : "no database");
            continue;
        }
        // The marker customer decides whether this run's file is the restored one or the old one.
        Int(f, u"SELECT Count(*) FROM Customer WHERE CustomerName = '恢复来的'"_s) ? ++restored : ++old;
        f.Close();
        if (run % 2 == 0) { // back to the old one now and then, so later kills can catch a change
            Database s;
            ASSERT_TRUE(s.Open(path));
            ASSERT_TRUE(s.Query(u"DELETE FROM Customer WHERE CustomerName = '恢复来的'"_s, {}));
        }
    }
    std::printf("killed restores: runs %d, old database %d, restored %d, damaged or missing %d\n", kRuns, old,
                restored, bad);
    EXPECT_EQ(bad, 0);
    // At least one restore must have finished before its kill.
    EXPECT_GT(restored, 0);
    ASSERT_TRUE(db.Open(path));
}

// The upgrade of an older file killed part-way: next time the file is the old one or the
// upgraded one, whole, never a mix of the two.
TEST(KillUpgrade, LeavesTheOldFileOrTheUpgradedOne) {
    // This test has no fixture. It makes its own directory and file for each run.
    QTemporaryDir dir;
    const QString path = dir.path() + u"/Tevrano.mdb"_s;
    // The older file with enough documents that the upgrade takes a while to backfill them.
    const QString old = dir.path() + u"/old.mdb"_s;
    // The version 1 file is copied from the source tree and made owner-writable so it can be
    // changed.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TEV_SOURCE_DIR) + u"/tests/data/tevrano-v1.mdb"_s, old));
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);
    {
        Database seed;
        ASSERT_TRUE(seed.Open(old));
        ASSERT_TRUE(seed.Transaction([&] {
            PreparedStatement bill(seed,
                                   u"INSERT INTO Bill (BillKind, BillUser, BillSum, BillCreateTime) VALUES "
                                   "('销售开单', '甲方', ?, ?)"_s);
            PreparedStatement voucher(seed,
                                      u"INSERT INTO MoneyTable (MoneyAccount, MoneyUser, MoneyCreateTime, "
                                      "MoneyIn, MoneySum, MoneyBill) VALUES (2, '甲方', ?, ?, ?, (SELECT "
                                      "Max(BillIndex) FROM Bill))"_s);
            // There are 20000 bills, each with one voucher. Dates cycle over 1500 days from
            // 2020-01-01: i=1501 gives 2020-01-02. Amounts are i+0.5.
            for (int i = 0; i < 20000; ++i) {
                const QString date = QDate(2020, 1, 1).addDays(i % 1500).toString(u"yyyy-MM-dd"_s);
                bill.Run({1000 + i, date});
                voucher.Run({date, i + 0.5, i + 0.5});
            }
            return !bill.Failed() && !voucher.Failed();
        }));
        // The seeded file must still be at version 1.
        ASSERT_EQ(SchemaVersionOf(seed), 1);
    }
    std::mt19937 random(3);
    std::uniform_int_distribution<int> after(0, 400);
    int stayedOld = 0, upgraded = 0, mixed = 0, caught = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Each run starts from a fresh copy of the old file. A journal left from the previous run
        // is removed so it cannot be rolled back onto the new copy.
        QFile::remove(path);
        QFile::remove(path + u"-journal"_s);
        ASSERT_TRUE(QFile::copy(old, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QProcess p;
        p.start(Worker(), {u"upgrade"_s, path});
        ASSERT_TRUE(p.waitForStarted(10000));
        // The kill comes 0 to 400 ms after the worker's first output.
        ASSERT_TRUE(p.waitForReadyRead(20000));
        QThread::msleep(after(random));
        p.kill();
        p.waitForFinished(10000);
        // A non-empty journal means the kill landed inside the upgrade's transaction.
        caught += QFileInfo(path + u"-journal"_s).size() > 0;
        Database f;
        ASSERT_TRUE(f.Open(path)) << f.LastError().toStdString();
        const qint64 version = SchemaVersionOf(f);
        const bool whole = Text(f, u"PRAGMA integrity_check"_s) == u"ok"_s;
        // The count of the two tables that the current schema has is 0 for the old file and 2 for
        // the upgraded one.
        const qint64 monthTable =
            Int(f, u"SELECT Count(*) FROM sqlite_master WHERE name IN ('AccountMonth', 'MoneyByDateSums')"_s);
        // An upgraded file must also pass CommonFaults, so the backfilled monthly and bill totals
        // must match the 20000 vouchers. Anything that is neither wholly old nor wholly upgraded
        // counts as mixed.
        if (whole && version == 1 && monthTable == 0)
            ++stayedOld;
        else if (whole && version == Database::SchemaVersion && monthTable == 2 && CommonFaults(f).isEmpty())
            ++upgraded;
        else {
            ++mixed;
            ADD_FAILURE() << "run " << run << ": version " << version << ", new parts " << monthTable;
        }
    }
    std::printf(
        "killed upgrades: runs %d, killed inside the upgrade's transaction %d, old file %d, upgraded %d, "
        "mixed %d\n",
        kRuns, caught, stayedOld, upgraded, mixed);
    EXPECT_EQ(mixed, 0);
}

} // namespace
