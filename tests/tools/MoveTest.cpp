// Moving a whole database of a file into an empty one of the engine under test: every row with
// its key, the kept totals counted again by the target and checked, nothing kept when anything
// is off.

#include "data/Move.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "domain/Agency.h"
#include "tests/support/TestEngine.h"
#include "tools/DemoData.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

std::string S(const QString& s) {
    return s.toStdString();
}

// Every row of a table as text, in key order.
QStringList Rows(Database& db, const QString& statement) {
    ResultSet rs;
    EXPECT_TRUE(db.Query(statement, {}, &rs)) << S(statement) << ": " << S(db.LastError());
    QStringList out;
    for (int r = 0; r < rs.RecordCount(); ++r) {
        QStringList cells;
        for (const QVariant& v : rs.Row(r))
            cells << v.toString();
        out << cells.join(u'|');
    }
    return out;
}

class MoveTest : public ::testing::Test {
protected:
    // Skips with the reason ServerMissing gives when the engine under test is not reachable.
    // Otherwise the source is a file database with the demo contents, and the target an empty
    // database made on that engine.
    void SetUp() override {
        if (const QString missing = tevtest::ServerMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(CreateEmptyDatabase(dir.filePath(u"from.mdb"_s), &error)) << S(error);
        ASSERT_TRUE(from.Open(dir.filePath(u"from.mdb"_s))) << S(from.LastError());
        ASSERT_TRUE(FillDemoData(from, QDate(2026, 12, 13), &error)) << S(error);
        // The agency's seal is a picture in its row: it moves with every byte.
        AgencyDetails agency = LoadAgency(from).value.details;
        // 7 is odd, so i*7 % 256 passes through every byte value, zero included, in each run of
        // 256; the seal ends up 3000 bytes long.
        for (int i = 0; i < 3000; ++i)
            agency.seal.append(char(i * 7 % 256));
        ASSERT_TRUE(StoreAgency(from, agency, std::nullopt, u"管理员"_s));
        ASSERT_TRUE(target.CreateEmpty(dir.filePath(u"to.mdb"_s), &error)) << S(error);
        ASSERT_TRUE(to.CreateNew(target.Target())) << S(to.LastError());
    }
    // Closes to here; from and the temporary directory go with the fixture.
    void TearDown() override { to.Close(); }
    QTemporaryDir dir;
    tevtest::FreshDatabase target;
    Database from;
    Database to{tevtest::TestDialect()};
};

TEST_F(MoveTest, EveryRowArrivesWithItsKeyAndTheKeptTotalsAreCountedAgain) {
    QStringList heard;
    MoveReport report;
    // The callback hears each table as it is moved; its names must be as many as the program's
    // tables.
    ASSERT_TRUE(MoveDatabase(from, to, &report, [&](const TableMoved& t) { heard << t.table; }))
        << S(report.problem);
    EXPECT_TRUE(report.problem.isEmpty());
    ASSERT_EQ(report.tables.size(), ProgramTables().size());
    EXPECT_EQ(heard.size(), ProgramTables().size());
    for (const TableMoved& t : report.tables) {
        const QString all = u"SELECT * FROM %1 ORDER BY 1"_s.arg(t.table);
        const QStringList rows = Rows(from, all);
        EXPECT_EQ(t.read, rows.size()) << S(t.table);
        EXPECT_EQ(t.written, t.read) << S(t.table);
        EXPECT_EQ(Rows(to, all), rows) << S(t.table); // the bills' kept cents included
    }
    const auto vouchers = std::find_if(report.tables.begin(), report.tables.end(),
                                       [](const TableMoved& t) { return t.table == u"MoneyTable"_s; });
    ASSERT_NE(vouchers, report.tables.end());
    EXPECT_GT(vouchers->read, 100); // the demo's vouchers
    // Kept monthly totals of the accounts: the target's rows must equal the source's, and more
    // than five must be nonzero.
    const QString months = u"SELECT * FROM AccountMonth WHERE Units <> 0 ORDER BY 1, 2"_s;
    EXPECT_GT(Rows(to, months).size(), 5);
    EXPECT_EQ(Rows(to, months), Rows(from, months));
    QString difference;
    EXPECT_TRUE(KeptTotalsHold(to, &difference)) << S(difference);

    // A new record continues after the highest key moved.
    const qint64 before = Rows(to, u"SELECT Max(BillIndex) FROM Bill"_s).first().toLongLong();
    // Insert returns the new key, which must be above the highest moved key.
    EXPECT_GT(to.Insert(u"Bill"_s, {{u"BillSerial"_s, u"XS999999"_s}}), before);
}

TEST_F(MoveTest, ATargetThatAlreadyHoldsTablesIsRefusedAndKeepsNothingNew) {
    // The target already holds the schema and shipped rows, so the move must be refused, leaving
    // its Power rows as before and adding no bills.
    ASSERT_TRUE(CreateSchema(to));
    ASSERT_TRUE(FillShippedRows(to));
    const QStringList before = Rows(to, u"SELECT * FROM Power ORDER BY 1"_s);
    MoveReport report;
    EXPECT_FALSE(MoveDatabase(from, to, &report));
    EXPECT_FALSE(report.problem.isEmpty());
    EXPECT_TRUE(report.tables.isEmpty());
    EXPECT_EQ(Rows(to, u"SELECT * FROM Power ORDER BY 1"_s), before);
    EXPECT_EQ(Rows(to, u"SELECT * FROM Bill WHERE BillIndex > 1"_s), QStringList());
}

TEST_F(MoveTest, ASourceWhoseKeptTotalsDifferFromItsVouchersIsNotMoved) {
    const struct {
        QString change;
        QString words;
    } cases[] = {
        {u"UPDATE Bill SET BillGetUnits = BillGetUnits + 1 WHERE BillIndex = (SELECT Max(MoneyBill) FROM "
         "MoneyTable)"_s,
         u"已收款合计与原数据库不符"_s},
        {u"UPDATE AccountMonth SET Units = Units - 1 WHERE MonthStart = (SELECT Max(MonthStart) FROM AccountMonth)"_s,
         u"帐户按月合计与原数据库不符"_s},
    };
    for (const auto& c : cases) {
        // IF EXISTS lets the second pass go on once the trigger is gone. The first change is not
        // undone, so the second case runs on a source that carries both changes.
        ASSERT_TRUE(from.Query(u"DROP TRIGGER IF EXISTS BillGetInsert"_s, {})); // another tool's hand
        ASSERT_TRUE(from.Query(c.change, {})) << S(from.LastError());
        MoveReport report;
        EXPECT_FALSE(MoveDatabase(from, to, &report)) << S(c.change);
        EXPECT_TRUE(report.problem.contains(c.words)) << S(report.problem);
        EXPECT_TRUE(report.tables.isEmpty());
        // Bill still missing on the target shows that the refused move left no tables behind.
        EXPECT_TRUE(MissingTables(to).contains(u"Bill"_s)); // nothing stayed
    }
}

TEST_F(MoveTest, AKeptTotalThatDiffersFromItsVouchersIsFoundAndNamed) {
    MoveReport report;
    ASSERT_TRUE(MoveDatabase(from, to, &report)) << S(report.problem);
    QString difference;
    ASSERT_TRUE(KeptTotalsHold(to, &difference)) << S(difference);
    const struct {
        QString change;
        QString words;
    } cases[] = {
        {u"UPDATE AccountMonth SET Units = Units + 1 WHERE MonthStart = (SELECT Max(MonthStart) FROM AccountMonth)"_s,
         u"帐户按月合计"_s},
        {u"INSERT INTO AccountMonth (MoneyAccount, MonthStart, Units) VALUES (99999, '2026-01', 5)"_s,
         u"帐户按月合计"_s},
        {u"UPDATE Bill SET BillGetUnits = BillGetUnits + 10000 WHERE BillIndex = (SELECT Max(BillIndex) FROM Bill)"_s,
         u"单据已收款合计"_s},
        {u"UPDATE Bill SET BillGetCents = BillGetCents + 1 WHERE BillIndex = (SELECT Max(MoneyBill) FROM "
         "MoneyTable)"_s,
         u"单据已收款合计"_s},
    };
    // Each change is made in a transaction whose function returns false, so Transaction reports
    // false and the change is rolled back. The totals must hold again before the next case runs.
    for (const auto& c : cases) {
        ASSERT_TRUE(to.Transaction([&] {
            EXPECT_TRUE(to.Query(c.change, {})) << S(to.LastError());
            EXPECT_FALSE(KeptTotalsHold(to, &difference)) << S(c.change);
            EXPECT_TRUE(difference.contains(c.words)) << S(difference);
            return false; // undone for the next case
        }) == false);
        EXPECT_TRUE(KeptTotalsHold(to, &difference)) << S(difference);
    }
}

} // namespace
