// The demo and bulk contents: what the program reads from them must hold together.

#include "tools/DemoData.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "rules/Passwords.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Converts to std::string so gtest failure messages and EXPECT_EQ comparisons print the text
// itself.
std::string S(const QString& s) {
    return s.toStdString();
}

// A query that fails adds a non-fatal failure naming the SQL and the database's last error. It
// then hands back whatever result set it has, so the test goes on and its later checks also
// report.
tev::ResultSet Rows(tev::Database& db, const QString& sql, const QVariantList& args = {}) {
    tev::ResultSet rs;
    EXPECT_TRUE(db.Query(sql, args, &rs)) << S(sql) << ": " << S(db.LastError());
    return rs;
}

// First column of the first row.
QVariant Scalar(tev::Database& db, const QString& sql, const QVariantList& args = {}) {
    const tev::ResultSet rs = Rows(db, sql, args);
    // An empty result gives a null QVariant, which Count turns into 0, so a MIN or a count over no
    // rows reads as zero.
    return rs.IsEmpty() ? QVariant() : rs.At(0, 0);
}

qint64 Count(tev::Database& db, const QString& sql, const QVariantList& args = {}) {
    return Scalar(db, sql, args).toLongLong();
}

// Every row of the business tables as text, in key order.
QStringList Dump(tev::Database& db) {
    QStringList out;
    // ORDER BY 1 sorts each table on its first column, so two dumps of equal contents list their
    // rows in the same order and compare equal as lists. Only these six tables are compared;
    // Parameter and the others are left out.
    for (const QString& table :
         {u"Customer"_s, u"Account"_s, u"Bill"_s, u"MoneyTable"_s, u"Power"_s, u"Setting"_s}) {
        const tev::ResultSet rs = Rows(db, u"SELECT * FROM %1 ORDER BY 1"_s.arg(table));
        for (int r = 0; r < rs.RecordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rs.Columns().size(); ++c)
                // A password's hash has a fresh salt each time: whether it is set is what counts.
                cells << (rs.Columns().at(c) == u"PowerKey"_s
                              ? (rs.At(r, c).toString().isEmpty() ? u""_s : u"set"_s)
                              : rs.At(r, c).toString());
            // Prefixing the table name keeps rows of different tables apart even when their cells
            // happen to match.
            out << table + u": "_s + cells.join(u'|');
        }
    }
    return out;
}

// Icon level of a tile amount: 0 for Money0, else the number of "+".
int Level(double amount, double threshold1, double threshold2) {
    if (amount == 0) return 0;
    // Each threshold the absolute amount exceeds adds one. With 3000 and 10000, -12000 gives 1+1+1
    // = 3, 5000 gives 2, and exactly 3000 gives 1 because the test is strict. The sign never
    // changes the level.
    return 1 + (std::abs(amount) > threshold1) + (std::abs(amount) > threshold2);
}

// Owns a temporary directory holding a freshly created empty program database. The directory and
// file go away with the object, so each test works on its own file.
class DatabaseFile {
public:
    DatabaseFile() {
        path = dir.filePath(u"Tevrano.mdb"_s);
        QString error;
        // A failure here is only recorded; construction goes on, and the later Open of the path is
        // what fails.
        EXPECT_TRUE(tev::CreateEmptyDatabase(path, &error)) << S(error);
    }
    QTemporaryDir dir;
    QString path;
};

// A demo database made for the working date of the parameter, then opened afresh the
// way the program opens it.
class DemoDatabase : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The parameter must be yyyy-MM-dd; any other text gives an invalid date and stops the
        // test.
        today = QDate::fromString(QString::fromLatin1(GetParam()), u"yyyy-MM-dd"_s);
        ASSERT_TRUE(today.isValid());
        {
            // The writer lives only in this block, so it is destroyed before db opens the same
            // file. The checks then read what was stored, not what the writer's connection holds.
            tev::Database writer;
            ASSERT_TRUE(writer.Open(file.path)) << S(writer.LastError());
            QString error;
            ASSERT_TRUE(tev::FillDemoData(writer, today, &error)) << S(error);
        }
        ASSERT_TRUE(db.Open(file.path)) << S(db.LastError());
    }

    // Dates are stored as yyyy-MM-dd text, so this form lets the queries compare them with = and
    // BETWEEN.
    QString Iso(const QDate& d) const { return d.toString(u"yyyy-MM-dd"_s); }

    // Members are destroyed in reverse order, so db goes before file and its temporary directory.
    DatabaseFile file;
    tev::Database db;
    QDate today;
};

TEST_P(DemoDatabase, SalesmenFillFreeSlotsWithTheirPasswordsRangesAndPictures) {
    // Power rows are shipped, never added: the salesmen take the first free slots.
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Power"_s), 5 + tev::ShippedSalesmanSlots);
    // Only filled slots carry a name; empty shipped salesman slots are left out, so the three rows
    // are the demo's salesmen.
    const tev::ResultSet rs =
        Rows(db, u"SELECT * FROM Power WHERE PowerRole = '业务员' AND PowerName <> '' ORDER BY PowerIndex"_s);
    ASSERT_EQ(rs.RecordCount(), 3);
    const struct {
        QString name, range, picture;
    } expected[] = {{u"张伟"_s, u"业务管理；财务管理；"_s, u"Faces/1.bmp"_s},
                    {u"李娜"_s, u"业务管理；"_s, u"Faces/9.bmp"_s},
                    {u"王强"_s, u"财务管理；"_s, u"Faces/13.bmp"_s}};
    // MIN also covers the empty slots. Together with the check below, the three salesmen must sit
    // in the first three salesman slots in a row, e.g. 6, 7 and 8 when the first slot is 6.
    const qint64 firstSlot = Count(db, u"SELECT MIN(PowerIndex) FROM Power WHERE PowerRole = '业务员'"_s);
    for (int i = 0; i < 3; ++i) {
        const QVector<QVariant>& row = rs.Row(i);
        // Looks columns up by name, so the test does not depend on the table's column order.
        const auto col = [&](const char16_t* name) { return row[rs.ColumnIndex(QString::fromUtf16(name))]; };
        EXPECT_EQ(col(u"PowerIndex").toLongLong(), firstSlot + i);
        EXPECT_EQ(S(col(u"PowerName").toString()), S(expected[i].name));
        // Kept as its hash, which the demo password matches.
        EXPECT_TRUE(tev::IsPasswordHash(col(u"PowerKey").toString()));
        // Each salesman signs in with the same demo password.
        EXPECT_TRUE(tev::PasswordMatches(col(u"PowerKey").toString(), u"1234"_s));
        EXPECT_EQ(S(col(u"PowerRange").toString()), S(expected[i].range));
        EXPECT_EQ(S(col(u"PowerPicture").toString()), S(expected[i].picture));
    }
    // Role rows and the modification password keep their shipped (empty) passwords.
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Power WHERE PowerRole <> '业务员' AND PowerKey <> ''"_s), 0);
}

TEST_P(DemoDatabase, CustomersHaveUniqueNamesAndKnownOwners) {
    // Rows with index 1 or less are left out of every customer count here.
    const qint64 customers = Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1"_s);
    EXPECT_GE(customers, 35);
    EXPECT_LE(customers, 50);
    // lower() makes the uniqueness check ignore case, so "Abc" and "abc" would count once and fail
    // it.
    EXPECT_EQ(
        Count(db, u"SELECT COUNT(DISTINCT lower(CustomerName)) FROM Customer WHERE CustomerIndex > 1"_s),
        customers);
    EXPECT_EQ(
        Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1 AND trim(CustomerName) = ''"_s), 0);
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerOwe < 0"_s), 0);
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerOwe > 0"_s), 0);
    // A name with a quote is part of the demo, so statements that splice names meet one.
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerName LIKE '%''%'"_s), 1);
    // Contact data is filled for most, not all.
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerHandPhone <> ''"_s), customers / 2);
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerAddress <> ''"_s), customers / 2);
    // At least one customer keeps an empty address, so the empty case is shown as well.
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1 AND CustomerAddress = ''"_s),
              0);

    // Every owner of a record is a user who can sign in.
    for (
        const QString& sql :
        {u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1 AND CustomerMan NOT IN (SELECT PowerName FROM Power)"_s,
         u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1 AND BillMan NOT IN (SELECT PowerName FROM Power)"_s,
         u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyMan NOT IN (SELECT PowerName FROM Power)"_s,
         u"SELECT COUNT(*) FROM Account WHERE AccountIndex > 1 AND AccountMan NOT IN (SELECT PowerName FROM Power)"_s})
        EXPECT_EQ(Count(db, sql), 0) << S(sql);
    // Each salesman has records of his own to see, and one account is a salesman's.
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerMan = '张伟'"_s), 0);
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillMan = '李娜'"_s), 0);
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyMan = '王强'"_s), 0);
    // Exactly one account belongs to this salesman; the owner in the next check holds at least
    // four.
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Account WHERE AccountMan = '王强'"_s), 1);
    EXPECT_GE(Count(db, u"SELECT COUNT(*) FROM Account WHERE AccountMan = '财务主管'"_s), 4);
}

// Sales bills are stored positive and purchase bills negative. Each fault query counts rows that
// break a rule, so each must give zero.
TEST_P(DemoDatabase, AmountsCarryTheSignOfTheirKind) {
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillKind = '销售开单'"_s), 40);
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillKind = '采购开单'"_s), 10);
    const QString faults[] = {
        u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1 AND BillKind NOT IN ('销售开单', '采购开单')"_s,
        u"SELECT COUNT(*) FROM Bill WHERE BillKind = '销售开单' AND BillSum <= 0"_s,
        u"SELECT COUNT(*) FROM Bill WHERE BillKind = '采购开单' AND BillSum >= 0"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneySum <> MoneyIn - MoneyOut"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND (MoneyIn < 0 OR MoneyOut < 0)"_s,
        // A voucher is either income or expense, never both and never of nothing.
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND (MoneyIn > 0) = (MoneyOut > 0)"_s,
        u"SELECT COUNT(*) FROM Account WHERE AccountBase < 0"_s,
    };
    for (const QString& sql : faults)
        EXPECT_EQ(Count(db, sql), 0) << S(sql);
    // Both income (positive) and expense (negative) vouchers must exist.
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM MoneyTable WHERE MoneySum > 0"_s), 0);
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM MoneyTable WHERE MoneySum < 0"_s), 0);
}

TEST_P(DemoDatabase, VouchersSettleExistingBillsOfTheSameCustomerAndKind) {
    // Each query counts vouchers or bills that break a link. A voucher carries its bill's customer
    // and its bill's sign, and is not dated before the bill. All vouchers of a bill together stay
    // within the bill's amount to 0.001. Option texts must come from the Parameter list of the
    // given type.
    const QString faults[] = {
        // MoneyBill is 0 or a stored bill.
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyBill <> 0 AND MoneyBill NOT IN "
        "(SELECT BillIndex FROM Bill WHERE BillIndex > 1)"_s,
        u"SELECT COUNT(*) FROM MoneyTable m JOIN Bill b ON b.BillIndex = m.MoneyBill WHERE m.MoneyUser <> b.BillUser"_s,
        u"SELECT COUNT(*) FROM MoneyTable m JOIN Bill b ON b.BillIndex = m.MoneyBill WHERE "
        "(b.BillSum > 0) <> (m.MoneySum > 0)"_s,
        u"SELECT COUNT(*) FROM MoneyTable m JOIN Bill b ON b.BillIndex = m.MoneyBill WHERE "
        "m.MoneyCreateTime < b.BillCreateTime"_s,
        // Nothing is paid beyond its bill.
        u"SELECT COUNT(*) FROM (SELECT b.BillSum AS s, SUM(m.MoneySum) AS p FROM Bill b JOIN MoneyTable m "
        "ON m.MoneyBill = b.BillIndex GROUP BY b.BillIndex) WHERE abs(p) > abs(s) + 0.001"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyAccount NOT IN "
        "(SELECT AccountIndex FROM Account WHERE AccountIndex > 1)"_s,
        u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1 AND BillUser NOT IN (SELECT CustomerName FROM Customer)"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyUser NOT IN "
        "(SELECT CustomerName FROM Customer)"_s,
        // Option texts come from their lists.
        u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1 AND BillReason NOT IN "
        "(SELECT ParameterValue FROM Parameter WHERE ParameterType = 1)"_s,
        u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1 AND BillState NOT IN "
        "(SELECT ParameterValue FROM Parameter WHERE ParameterType = 4)"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyReason NOT IN "
        "(SELECT ParameterValue FROM Parameter WHERE ParameterType = 1)"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyType NOT IN "
        "(SELECT ParameterValue FROM Parameter WHERE ParameterType = 2)"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyToken NOT IN "
        "(SELECT ParameterValue FROM Parameter WHERE ParameterType = 3)"_s,
        // A bill is finished exactly when it is fully paid.
        u"SELECT COUNT(*) FROM Bill b WHERE BillIndex > 1 AND (BillState = '已完成') <> "
        "(abs(BillSum - (SELECT COALESCE(SUM(MoneySum), 0) FROM MoneyTable WHERE MoneyBill = b.BillIndex)) < 0.001)"_s,
    };
    for (const QString& sql : faults)
        EXPECT_EQ(Count(db, sql), 0) << S(sql);

    // Some vouchers stand alone; bills are settled fully, partly or not at all.
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyBill = 0"_s), 3);
    // %1 takes a condition on s, the bill's amount, and p, what its vouchers paid (0 when it has
    // none, through COALESCE). The 0.001 tolerance absorbs rounding in the sums. E.g. s = 500 with
    // p = 200 counts as partly settled.
    const QString settled =
        u"SELECT COUNT(*) FROM (SELECT b.BillSum AS s, (SELECT COALESCE(SUM(MoneySum), 0) FROM "
        "MoneyTable WHERE MoneyBill = b.BillIndex) AS p FROM Bill b WHERE BillIndex > 1) WHERE %1"_s;
    EXPECT_GT(Count(db, settled.arg(u"abs(s - p) < 0.001"_s)), 10);
    EXPECT_GT(Count(db, settled.arg(u"p <> 0 AND abs(s - p) >= 0.001"_s)), 5);
    EXPECT_GT(Count(db, settled.arg(u"p = 0"_s)), 3);
}

TEST_P(DemoDatabase, DocumentsSpanFourMonthsUpToTodayWithSomeOnTodayAndInItsMonth) {
    // Anchored pattern: the dates must be exactly yyyy-MM-dd text, which the BETWEEN string
    // comparisons below rely on.
    const QRegularExpression iso(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    // addMonths keeps the day where it can: 2024-06-12 gives 2024-02-12, 2024-02-29 gives
    // 2023-10-29, and 2025-12-31 gives 2025-08-31.
    const QDate earliest = today.addMonths(-4);
    const struct {
        QString sql;
    } dates[] = {{u"SELECT BillCreateTime, BillRecordTime FROM Bill WHERE BillIndex > 1"_s},
                 {u"SELECT MoneyCreateTime, MoneyRecordTime FROM MoneyTable WHERE MoneyIndex > 1"_s}};
    for (const auto& d : dates) {
        const tev::ResultSet rs = Rows(db, d.sql);
        ASSERT_GT(rs.RecordCount(), 0);
        for (int r = 0; r < rs.RecordCount(); ++r) {
            const QString created = rs.At(r, 0).toString(), recorded = rs.At(r, 1).toString();
            ASSERT_TRUE(iso.match(created).hasMatch()) << S(created);
            ASSERT_TRUE(iso.match(recorded).hasMatch()) << S(recorded);
            const QDate c = QDate::fromString(created, Qt::ISODate),
                        rec = QDate::fromString(recorded, Qt::ISODate);
            EXPECT_TRUE(c >= earliest && c <= today) << S(created);
            // A record may be entered later than it was created, but never after today.
            EXPECT_TRUE(rec >= c && rec <= today) << S(recorded) << " for " << S(created);
        }
    }
    // First day of the working month. It bounds the month count below and is where the four-month
    // check ends; that check starts three months earlier. For 2024-02-29 it checks November 2023
    // through February 2024, each month to its last day, e.g. 2024-02-01 to 2024-02-29.
    const QDate first(today.year(), today.month(), 1);
    const qint64 billsToday =
        Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillCreateTime = ?"_s, {Iso(today)});
    const qint64 vouchersToday =
        Count(db, u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyCreateTime = ?"_s, {Iso(today)});
    EXPECT_GE(billsToday, 3);
    EXPECT_GE(vouchersToday, 4);
    // At least one purchase bill is dated today, not only sales.
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillKind = '采购开单' AND BillCreateTime = ?"_s,
                    {Iso(today)}),
              0);
    const qint64 billsInMonth = Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillCreateTime BETWEEN ? AND ?"_s,
                                      {Iso(first), Iso(today)});
    // On the first of a month, the month so far is only today, so nothing extra is asked. On later
    // days at least two bills must fall earlier in the month, e.g. 2024-06-12 with 3 bills today
    // needs 5 in June.
    EXPECT_GE(billsInMonth, billsToday + (first < today ? 2 : 0));
    // Every month of the period has business.
    for (QDate m = first.addMonths(-3); m <= first; m = m.addMonths(1))
        EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillCreateTime BETWEEN ? AND ?"_s,
                        {Iso(m), Iso(m.addMonths(1).addDays(-1))}),
                  0)
            << S(Iso(m));
}

TEST_P(DemoDatabase, NumbersContinueTheSettingRowsWithoutGaps) {
    // row is the SettingIndex whose value holds the last number given for that kind; prefix starts
    // each serial.
    const struct {
        int row;
        QString prefix, sql;
    } kinds[] = {
        {1, u"XS"_s, u"SELECT BillSerial FROM Bill WHERE BillKind = '销售开单' ORDER BY BillIndex"_s},
        {2, u"CG"_s, u"SELECT BillSerial FROM Bill WHERE BillKind = '采购开单' ORDER BY BillIndex"_s},
        {3, u"SR"_s,
         u"SELECT MoneySerial FROM MoneyTable WHERE MoneyIndex > 1 AND MoneySum >= 0 ORDER BY MoneyIndex"_s},
        {4, u"ZC"_s,
         u"SELECT MoneySerial FROM MoneyTable WHERE MoneyIndex > 1 AND MoneySum < 0 ORDER BY MoneyIndex"_s},
    };
    // For each kind, the rows read in key order must be numbered prefix plus 100001, 100002 and so
    // on; the third sales bill, for instance, is XS100003. The Setting row must hold the last of
    // them.
    for (const auto& k : kinds) {
        const tev::ResultSet rs = Rows(db, k.sql);
        ASSERT_GT(rs.RecordCount(), 0);
        // Stored in date order and numbered in that order, from the shipped 100000 on.
        for (int r = 0; r < rs.RecordCount(); ++r)
            EXPECT_EQ(S(rs.At(r, 0).toString()), S(k.prefix + QString::number(100001 + r)));
        EXPECT_EQ(
            S(Scalar(db, u"SELECT SettingValue FROM Setting WHERE SettingIndex = ?"_s, {k.row}).toString()),
            S(rs.At(rs.RecordCount() - 1, 0).toString()));
    }
    // The self-join counts pairs in which a later-stored bill has an earlier creation date. Zero
    // means key order follows date order, so numbering in key order is also numbering by date.
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM (SELECT BillCreateTime AS d, BillIndex AS i FROM Bill WHERE "
                        "BillIndex > 1) a JOIN (SELECT BillCreateTime AS d, BillIndex AS i FROM Bill WHERE "
                        "BillIndex > 1) b ON a.i < b.i AND a.d > b.d"_s),
              0);
}

TEST_P(DemoDatabase, TilesShowEveryIconLevelAndBothColours) {
    // Customer tiles: the icon goes by the net of bills, the debt adds the opening balance
    // and takes off what was paid (all up to the working date, which is today).
    const tev::ResultSet customers = Rows(
        db, u"SELECT (SELECT COALESCE(SUM(BillSum), 0) FROM Bill WHERE BillUser = c.CustomerName) AS bills, "
            "c.CustomerOwe + (SELECT COALESCE(SUM(BillSum), 0) FROM Bill WHERE BillUser = c.CustomerName) - "
            "(SELECT COALESCE(SUM(MoneySum), 0) FROM MoneyTable WHERE MoneyUser = c.CustomerName) AS owe "
            "FROM Customer c WHERE CustomerIndex > 1"_s);
    // Each flag records whether any customer reaches that case.
    QSet<int> customerLevels;
    bool red = false, owesOver30000 = false, owesOver100000 = false, isOwed = false;
    for (int r = 0; r < customers.RecordCount(); ++r) {
        // bills is the amount the icon goes by; owe is the debt shown on the tile.
        const double bills = customers.At(r, 0).toDouble(), owe = customers.At(r, 1).toDouble();
        customerLevels << Level(bills, 30000, 100000);
        red = red || bills < 0;
        // The band (30000, 100000] is checked apart from the higher one, so both debt sizes must
        // appear; 45000, for instance, sets only this flag.
        owesOver30000 = owesOver30000 || (owe > 30000 && owe <= 100000);
        owesOver100000 = owesOver100000 || owe > 100000;
        // A negative debt means the customer paid more than the opening balance and bills
        // together.
        isOwed = isOwed || owe < 0;
    }
    // Level 0 needs a customer whose bills net to exactly 0, which COALESCE gives for a customer
    // with no bills.
    EXPECT_EQ(customerLevels, QSet<int>({0, 1, 2, 3}));
    EXPECT_TRUE(red);
    EXPECT_TRUE(owesOver30000);
    EXPECT_TRUE(owesOver100000);
    EXPECT_TRUE(isOwed);

    // Single bills and vouchers use the lower thresholds. An account tile uses its base plus all
    // its vouchers: base 20000 plus 15000 in vouchers is 35000, which is level 2.
    const struct {
        QString sql;
        double t1, t2;
    } kinds[] = {
        {u"SELECT BillSum FROM Bill WHERE BillIndex > 1"_s, 3000, 10000},
        {u"SELECT MoneySum FROM MoneyTable WHERE MoneyIndex > 1"_s, 3000, 10000},
        {u"SELECT a.AccountBase + (SELECT COALESCE(SUM(MoneySum), 0) FROM MoneyTable WHERE MoneyAccount = "
         "a.AccountIndex) FROM Account a WHERE AccountIndex > 1"_s,
         30000, 100000},
    };
    for (const auto& k : kinds) {
        const tev::ResultSet rs = Rows(db, k.sql);
        QSet<int> levels;
        for (int r = 0; r < rs.RecordCount(); ++r)
            levels << Level(rs.At(r, 0).toDouble(), k.t1, k.t2);
        // Only levels 1 to 3 are required here; level 0 is not.
        for (int level = 1; level <= 3; ++level)
            EXPECT_TRUE(levels.contains(level)) << S(k.sql) << " " << level;
    }
}

// Mid-month, first of a month, leap day and year end: each shifts the month ranges and the
// four-month start differently.
INSTANTIATE_TEST_SUITE_P(WorkingDates, DemoDatabase,
                         ::testing::Values("2024-06-12", "2025-03-01", "2024-02-29", "2025-12-31"));

// Two separate files filled for the same date must dump equal, with password hashes reduced by
// Dump to set or not. Requiring more than 200 rows keeps the comparison from passing on near-empty
// contents.
TEST(DemoData, SameDateGivesTheSameContents) {
    const QDate today(2024, 10, 8);
    QStringList dumps[2];
    for (QStringList& dump : dumps) {
        DatabaseFile file;
        tev::Database db;
        ASSERT_TRUE(db.Open(file.path));
        QString error;
        ASSERT_TRUE(tev::FillDemoData(db, today, &error)) << S(error);
        dump = Dump(db);
    }
    EXPECT_GT(dumps[0].size(), 200);
    EXPECT_EQ(dumps[0], dumps[1]);
}

// Once filled, the database holds records, so both fillers must refuse with a message and leave
// every dumped row as it was.
TEST(DemoData, RefusesADatabaseThatHoldsRecordsAndChangesNothing) {
    DatabaseFile file;
    tev::Database db;
    ASSERT_TRUE(db.Open(file.path));
    QString error;
    ASSERT_TRUE(tev::FillDemoData(db, QDate(2024, 5, 20), &error)) << S(error);
    const QStringList before = Dump(db);

    error.clear();
    EXPECT_FALSE(tev::FillDemoData(db, QDate(2024, 5, 20), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(tev::FillBulkData(db, 10, 10, 10, QDate(2024, 5, 20), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Dump(db), before);
}

TEST(DemoData, AFailureHalfwayLeavesTheDatabaseAsItWas) {
    // Bills cannot be stored here, so the filler fails after salesmen, accounts and
    // customers were written: none of them may stay.
    for (const bool bulk : {false, true}) {
        DatabaseFile file;
        tev::Database db;
        ASSERT_TRUE(db.Open(file.path));
        // RAISE(ABORT) makes every insert into Bill fail with the text no bills, and the filler's
        // error must carry that text.
        ASSERT_TRUE(db.Query(
            u"CREATE TRIGGER NoBills BEFORE INSERT ON Bill BEGIN SELECT RAISE(ABORT, 'no bills'); END"_s, {}))
            << S(db.LastError());
        // Taken after the trigger exists, so it holds only the shipped rows of the empty database.
        const QStringList before = Dump(db);
        QString error;
        const bool ok = bulk ? tev::FillBulkData(db, 5, 5, 5, QDate(2024, 5, 20), &error)
                             : tev::FillDemoData(db, QDate(2024, 5, 20), &error);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(u"no bills"_s)) << S(error);
        // Equal dumps mean the rows written before the bills failed were taken back too.
        EXPECT_EQ(Dump(db), before);
    }
}

TEST(BulkData, WritesExactlyTheAskedRowsWithUniqueNamesAndValidLinks) {
    DatabaseFile file;
    tev::Database db;
    ASSERT_TRUE(db.Open(file.path));
    const QDate today(2024, 9, 30);
    QString error;
    // 300 customers, 1500 bills and 2000 vouchers; the counts below must match these exactly.
    ASSERT_TRUE(tev::FillBulkData(db, 300, 1500, 2000, today, &error)) << S(error);

    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1"_s), 300);
    EXPECT_EQ(Count(db, u"SELECT COUNT(DISTINCT CustomerName) FROM Customer WHERE CustomerIndex > 1"_s), 300);
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1"_s), 1500);
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1"_s), 2000);
    const QString faults[] = {
        u"SELECT COUNT(*) FROM Bill WHERE BillKind = '销售开单' AND BillSum <= 0"_s,
        u"SELECT COUNT(*) FROM Bill WHERE BillKind = '采购开单' AND BillSum >= 0"_s,
        u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1 AND BillKind NOT IN ('销售开单', '采购开单')"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneySum <> MoneyIn - MoneyOut"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyBill <> 0 AND MoneyBill NOT IN "
        "(SELECT BillIndex FROM Bill WHERE BillIndex > 1)"_s,
        u"SELECT COUNT(*) FROM MoneyTable m JOIN Bill b ON b.BillIndex = m.MoneyBill WHERE "
        "m.MoneyUser <> b.BillUser OR (b.BillSum > 0) <> (m.MoneySum > 0)"_s,
        u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyAccount NOT IN "
        "(SELECT AccountIndex FROM Account WHERE AccountIndex > 1)"_s,
        u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1 AND (BillCreateTime > ? OR BillCreateTime < ?)"_s,
    };
    for (const QString& sql : faults) {
        // Only the date query has placeholders, bound to the working date and the date one year
        // before, so every bill must fall within that year.
        const QVariantList args =
            sql.contains(u'?') ? QVariantList{u"2024-09-30"_s, u"2023-09-30"_s} : QVariantList{};
        EXPECT_EQ(Count(db, sql, args), 0) << S(sql);
    }
    EXPECT_GT(Count(db, u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyBill = 0"_s), 0);
    EXPECT_EQ(Count(db, u"SELECT COUNT(DISTINCT BillSerial) FROM Bill WHERE BillIndex > 1"_s), 1500);
    const qint64 sales = Count(db, u"SELECT COUNT(*) FROM Bill WHERE BillKind = '销售开单'"_s);
    // The sales serial setting must be the last number given: 100000 plus the count of sales
    // bills, so 900 sales would give XS100900.
    EXPECT_EQ(S(Scalar(db, u"SELECT SettingValue FROM Setting WHERE SettingIndex = 1"_s).toString()),
              S(u"XS%1"_s.arg(100000 + sales)));
    // Closed and opened again, so the file must pass the program's own open.
    db.Close();
    // The result is a database of this program.
    EXPECT_TRUE(db.Open(file.path)) << S(db.LastError());
}

TEST(BulkData, RefusesCountsThatMakeNoSense) {
    DatabaseFile file;
    tev::Database db;
    ASSERT_TRUE(db.Open(file.path));
    QString error;
    // Zero customers is refused before anything is written: neither customers nor salesmen appear.
    EXPECT_FALSE(tev::FillBulkData(db, 0, 10, 10, QDate(2024, 9, 30), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1"_s), 0);
    EXPECT_EQ(Count(db, u"SELECT COUNT(*) FROM Power WHERE PowerRole = '业务员' AND PowerName <> ''"_s), 0);
}

} // namespace
