// The database layer: the system's own statements run as written, the quoting helper,
// reads, parameterised writes, transactions, opening only databases of this program, and
// index plans for the per-tile sums.

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "data/RawCell.h"
#include "data/Schema.h"
#include "data/Statement.h"
#include "rules/PublicFunction.h"

#include <QFile>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tev::Database;
using tev::ResultSet;

namespace {

// Fixture for the database tests: each test gets a fresh database file in its own temporary
// folder, created empty and opened as `db` before the test body runs. Rows beyond the shipped ones
// appear only in tests that call Fixture(), and `serial` numbers the bills and vouchers added
// through the helpers.
class DatabaseTest : public ::testing::Test {
protected:
    // The file is created before it is opened, because Open refuses a missing file and never
    // creates one (OpensOnlyDatabasesOfThisProgram checks this). Each ASSERT stops the test with
    // the error text if a step fails.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + u"/Tevrano.mdb"_s;
        QString error;
        ASSERT_TRUE(tev::CreateEmptyDatabase(path, &error)) << error.toStdString();
        ASSERT_TRUE(db.Open(path)) << db.LastError().toStdString();
    }

    // Adds a bill whose creation and record time are both `date`. The serial is "XS" plus the
    // shared counter, so the first bill of a fixture is XS1 and the second XS2, which is the order
    // RowsHandedOnOneAtATimeInTheStatementsOrder expects. Returns the key Insert gives.
    qint64 AddBill(const QString& kind, const QString& user, double sum, const QString& date,
                   const QString& man = u"张伟"_s) {
        return db.Insert(u"Bill"_s, {{u"BillKind"_s, kind},
                                     {u"BillSerial"_s, u"XS%1"_s.arg(++serial)},
                                     {u"BillUser"_s, user},
                                     {u"BillSum"_s, sum},
                                     {u"BillCreateTime"_s, date},
                                     {u"BillRecordTime"_s, date},
                                     {u"BillMan"_s, man}});
    }
    // Splits the signed sum into MoneyIn and MoneyOut and keeps it whole in MoneySum. For example,
    // -800 gives MoneyIn 0, MoneyOut 800 and MoneySum -800. The serial uses the same counter as
    // AddBill with an "SR" prefix, so bill and voucher numbers interleave.
    qint64 AddVoucher(qint64 account, qint64 bill, const QString& user, double sum, const QString& date) {
        return db.Insert(u"MoneyTable"_s, {{u"MoneyAccount"_s, account},
                                           {u"MoneyBill"_s, bill},
                                           {u"MoneyUser"_s, user},
                                           {u"MoneyIn"_s, sum > 0 ? sum : 0.0},
                                           {u"MoneyOut"_s, sum < 0 ? -sum : 0.0},
                                           {u"MoneySum"_s, sum},
                                           {u"MoneyCreateTime"_s, date},
                                           {u"MoneySerial"_s, u"SR%1"_s.arg(++serial)}});
    }

    // A small business: two customers (one with a quote in the name), one account,
    // a sales bill paid partly, a purchase bill, a bill with no vouchers.
    void Fixture() {
        // The owed amount of 100 is what FieldsReadByNameWithMissingValuesEmpty reads back.
        db.Insert(u"Customer"_s, {{u"CustomerName"_s, u"张三"_s},
                                  {u"CustomerPhone"_s, u"13812345678"_s},
                                  {u"CustomerMan"_s, u"张伟"_s},
                                  {u"CustomerOwe"_s, 100.0}});
        // A name with a single quote, so every statement that names it must go through the quote
        // doubling.
        db.Insert(u"Customer"_s, {{u"CustomerName"_s, u"O'Brien"_s}, {u"CustomerMan"_s, u"李娜"_s}});
        // The account key is kept for the per-account sums, which filter on it.
        account = db.Insert(
            u"Account"_s,
            {{u"AccountName"_s, u"现金"_s}, {u"AccountBase"_s, 1000.0}, {u"AccountMan"_s, u"财务主管"_s}});
        // The sale of 1000 is paid by the two vouchers below, 300 and 200.004. Their rounded sum
        // is 500.00, so the bill report gives BillGet 500 and BillOwe 1000 - 500 = 500.
        sale = AddBill(u"销售开单"_s, u"张三"_s, 1000, u"2024-03-05"_s);
        // The purchase of -800 is settled by one -800 voucher, so its BillOwe is 0.
        purchase = AddBill(u"采购开单"_s, u"O'Brien"_s, -800, u"2024-03-20"_s, u"李娜"_s);
        // A bill that no voucher points to: the left join gives a null voucher sum for it, and the
        // report turns that null into 0.
        empty = AddBill(u"销售开单"_s, u"张三"_s, 50, u"2024-04-01"_s);
        AddVoucher(account, sale, u"张三"_s, 300, u"2024-03-06"_s);
        AddVoucher(account, sale, u"张三"_s, 200.004, u"2024-03-07"_s);
        AddVoucher(account, purchase, u"O'Brien"_s, -800, u"2024-03-21"_s);
        // Bill 0 ties this voucher to no bill, yet it still counts in the account sum: 300 +
        // 200.004 - 800 - 50 = -349.996, which rounds to -350.
        AddVoucher(account, 0, u"张三"_s, -50, u"2024-03-31"_s);
    }

    QTemporaryDir dir;
    QString path;
    Database db;
    // Keys set by Fixture(); they stay 0 in tests that do not call it.
    qint64 account = 0, sale = 0, purchase = 0, empty = 0;
    int serial = 0;
};

// TranslateStatement turns #y-m-d# literals into zero-padded quoted dates and True/False into 1/0.
// It leaves quoted text untouched, doubled quotes included, and leaves words that merely contain
// True, such as TrueName.
TEST(Dialect, RewritesDateLiteralsAndBooleansOutsideText) {
    const struct {
        QString jet;
        QString engine;
    } cases[] = {
        {u"Where D <= #2024-3-5#"_s, u"Where D <= '2024-03-05'"_s},
        {u"Between #2024-2-1# And #2024-2-29#"_s, u"Between '2024-02-01' And '2024-02-29'"_s},
        {u"Set ReportEnable = False Where X = True"_s, u"Set ReportEnable = 0 Where X = 1"_s},
        {u"Where Name = 'True #1# it''s'"_s, u"Where Name = 'True #1# it''s'"_s},
        {u"Where TrueName = 'a'"_s, u"Where TrueName = 'a'"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tev::TranslateStatement(c.jet), c.engine) << c.jet.toStdString();
}

// SqlText doubles each single quote. SqlDate writes the unpadded #y-m-d# form, which
// TranslateStatement then pads.
TEST(Dialect, QuotingHelperDoublesQuotes) {
    EXPECT_EQ(tev::SqlText(u"O'Brien"_s), u"O''Brien"_s);
    EXPECT_EQ(tev::SqlText(u"老王's '"_s), u"老王''s ''"_s);
    EXPECT_EQ(tev::SqlDate(QDate(2024, 3, 5)), u"#2024-3-5#"_s);
}

// The system's statements, as written, against the fixture; the first value of each
// column named in `check` is compared.
TEST_F(DatabaseTest, SystemStatementsRunAsWritten) {
    Fixture();
    // The left join keeps bills without vouchers. IIF(... Is Null, 0, ...) turns their null sum
    // into 0 for both BillGet and BillOwe. %1 is the bill key.
    const QString billReport =
        u"Select BillIndex,BillCreateTime,BillSerial,BillKind,BillUser,BillSum,IIF(Round(Sum(MoneySum),2) Is "
        "Null,0,Round(Sum(MoneySum),2)) As BillGet,BillSum-IIF(Round(Sum(MoneySum),2) Is "
        "Null,0,Round(Sum(MoneySum),2)) As BillOwe,BillMan,BillReason,BillState,BillRemark From (Bill Left "
        "Join "
        "MoneyTable On Bill.BillIndex = MoneyTable.MoneyBill) Where (BillIndex = %1) Group By "
        "BillIndex,BillCreateTime,BillSerial,BillKind,BillUser,BillSum,BillMan,BillReason,BillState,BillRemark"_s;
    // Each case gives the expected row count and the first-row value of one column. A null
    // expected value means the column must read as null.
    const struct {
        QString sql;
        int rows;
        QString column;
        QVariant first;
    } cases[] = {
        {billReport.arg(sale), 1, u"BillGet"_s, 500.0},
        {billReport.arg(sale), 1, u"BillOwe"_s, 500.0},
        {billReport.arg(empty), 1, u"BillGet"_s, 0},
        {billReport.arg(purchase), 1, u"BillOwe"_s, 0.0},
        {u"Select * From Bill Where (BillIndex > 1) And (InStr(BillUser,'张'))"_s, 2, u"BillUser"_s,
         u"张三"_s},
        {u"Select * From Bill Where (BillIndex > 1) And (InStr(BillUser,'O''Brien'))"_s, 1, u"BillSum"_s,
         -800.0},
        {u"Select * From Account,MoneyTable Where (AccountIndex = MoneyAccount) And (MoneyBill = %1)"_s.arg(
             sale),
         2, u"AccountName"_s, u"现金"_s},
        {u"Select Distinct Customer.* From (Customer Left Join Bill on Customer.CustomerName = "
         u"Bill.BillUser) "
         "Where (CustomerIndex > 1) Order By CustomerIndex Desc"_s,
         2, u"CustomerName"_s, u"O'Brien"_s},
        {u"Select Sum(BillSum) As TotalMoney From Bill Where (BillKind = '销售开单' Or BillKind = "
         u"'采购开单') And "
         "(BillUser = '张三') And (BillCreateTime <= #2024-3-31#)"_s,
         1, u"TotalMoney"_s, 1000.0},
        {u"Select Sum(MoneySum) As TotalMoney From MoneyTable Where (MoneyUser = '张三') And "
         u"(MoneyCreateTime <= "
         "#2024-3-6#)"_s,
         1, u"TotalMoney"_s, 300.0},
        {u"Select ROUND(Sum(MoneySum),2) As TotalMoney From MoneyTable Where (MoneyAccount = %1) And "
         "(MoneyCreateTime Between #2024-3-1# And #2024-3-31#)"_s.arg(account),
         1, u"TotalMoney"_s, -350.0},
        {u"Select Sum(BillSum) As TotalMoney From Bill Where (BillUser = '无此人')"_s,
         1,
         u"TotalMoney"_s,
         {}},
        {u"Select * From Bill Where (BillIndex > 1) And (BillCreateTime Between #2024-3-1# And #2024-3-31#) "
         u"Order By "
         "BillUser Asc, BillIndex Desc"_s,
         2, u"BillUser"_s, u"O'Brien"_s},
        {u"Select * From PrintReport Where ReportEnable = True"_s, 0, u"ReportGrid1"_s, {}},
        {u"Select * From Power Where (PowerName <> '') And (PowerName <> '修改')"_s, 4, u"PowerName"_s,
         u"管理员"_s},
    };
    // The expected value's type picks the comparison: null, text compared as a string, or anything
    // else compared as a double.
    for (const auto& c : cases) {
        ResultSet rs;
        ASSERT_TRUE(db.Select(c.sql, rs)) << c.sql.toStdString() << "\n" << db.LastError().toStdString();
        EXPECT_EQ(rs.RecordCount(), c.rows) << c.sql.toStdString();
        // A case expecting no rows checks only the count; its column and value are placeholders.
        if (c.rows == 0) continue;
        rs.First();
        if (c.first.isNull())
            EXPECT_TRUE(rs.Value(c.column).isNull()) << c.sql.toStdString();
        else if (c.first.typeId() == QMetaType::QString)
            EXPECT_EQ(rs.AsString(c.column), c.first.toString()) << c.sql.toStdString();
        else
            EXPECT_DOUBLE_EQ(rs.AsFloat(c.column), c.first.toDouble()) << c.sql.toStdString();
    }
}

// InStr matching ignores case, so "acme" finds the upper-case name. Each needle goes through
// SqlText before it is placed in the statement.
TEST_F(DatabaseTest, InStrFindsTextWithoutRegardToCase) {
    db.Insert(u"Customer"_s, {{u"CustomerName"_s, u"ACME 张记"_s}});
    const struct {
        QString needle;
        int rows;
    } cases[] = {{u"acme"_s, 1}, {u"Acme 张"_s, 1}, {u"张记"_s, 1}, {u"李"_s, 0}};
    for (const auto& c : cases) {
        ResultSet rs;
        ASSERT_TRUE(db.Select(
            u"Select * From Customer Where (CustomerIndex > 1) And (InStr(CustomerName,'%1'))"_s.arg(
                tev::SqlText(c.needle)),
            rs));
        EXPECT_EQ(rs.RecordCount(), c.rows) << c.needle.toStdString();
    }
}

// Round takes ties away from zero in both directions: 2.5 gives 3, 3.5 gives 4, and -0.125 gives
// -0.13. The expected values follow the decimal digits as written.
TEST_F(DatabaseTest, RoundAndTheUnitsFollowTheProgramsOneRule) {
    const struct {
        QString expr;
        double value;
    } cases[] = {{u"Round(2.5)"_s, 3},
                 {u"Round(3.5)"_s, 4},
                 {u"Round(0.125,2)"_s, 0.13},
                 {u"Round(0.375,2)"_s, 0.38},
                 {u"Round(-0.125,2)"_s, -0.13},
                 {u"Round(1234.5678,2)"_s, 1234.57},
                 {u"Round(41062.395,2)"_s, 41062.4},
                 {u"Round(38668.245,2)"_s, 38668.25}};
    for (const auto& c : cases) {
        ResultSet rs;
        ASSERT_TRUE(db.Select(u"Select "_s + c.expr + u" As R"_s, rs)) << db.LastError().toStdString();
        EXPECT_DOUBLE_EQ(rs.AsFloat(u"R"_s), c.value) << c.expr.toStdString();
    }
    // A null argument gives a null result rather than 0.
    ResultSet rs;
    ASSERT_TRUE(db.Select(u"Select Round(Null,2) As R"_s, rs));
    EXPECT_TRUE(rs.Value(u"R"_s).isNull());

    // The engine counts an amount's units and rounds them to cents exactly as the program does,
    // in plain arithmetic: four decimals, more than four (another program's), ties, negatives.
    const double amounts[] = {0,          0.005,        0.015,         0.0049,      0.0051,     41062.395,
                              38668.245,  -0.005,       -0.015,        0.00005,     -0.00005,   0.00015,
                              1.23456789, -98765.43215, 1e10 + 0.0001, 123456789.5, -0.0000499, 5.00005};
    // Beyond the 64-bit range the count is held at its ends.
    const double extremes[] = {1e300, -1e300, 9.3e14, -9.3e14};
    // The extremes are added only to the per-amount checks. They stay out of the sum below, where
    // they would push the total past the 64-bit range.
    QList<double> each(std::begin(amounts), std::end(amounts));
    each.append(QList<double>(std::begin(extremes), std::end(extremes)));
    for (double a : each) {
        const tev::Dialect& d = db.SqlDialect();
        // Printing with 'g' and 17 digits lets the engine read back the same double the program
        // rounds.
        const QString units = d.AmountUnits(QString::number(a, 'g', 17));
        // U is the engine's unit count for the amount and C its cents. The loop compares both with
        // the program's own AmountUnits and RoundUnits.
        ASSERT_TRUE(db.Query(u"Select %1 As U, %2 As C"_s.arg(units, d.UnitsToCents(units)), {}, &rs));
        EXPECT_EQ(rs.At(0, 0).toLongLong(), tev::AmountUnits(a)) << a;
        // The cents are compared only below 1e14. The extremes check just that the unit count is
        // held at its ends.
        if (std::abs(a) < 1e14) {
            // C is a count of cents while RoundUnits returns units, so C is multiplied by 100 to
            // compare on the same scale.
            EXPECT_EQ(rs.At(0, 1).toLongLong() * 100, tev::RoundUnits(tev::AmountUnits(a), 2)) << a;
        }
    }
    // The sum the program's statements use adds the same counts; over no rows it is null.
    QStringList values;
    qint64 expected = 0;
    for (double a : amounts) {
        values << u"Select %1 As V"_s.arg(QString::number(a, 'g', 17));
        expected += tev::AmountUnits(a);
    }
    const QString sum = db.SqlDialect().AmountUnitsSum(u"V"_s);
    ASSERT_TRUE(db.Query(u"Select %1 From (%2)"_s.arg(sum, values.join(u" Union All "_s)), {}, &rs));
    EXPECT_EQ(rs.At(0, 0).toLongLong(), expected);
    // The Where removes the only row, so the sum runs over no rows and must be null, not 0.
    ASSERT_TRUE(db.Query(u"Select %1 From (Select 1.5 As V) Where V < 0"_s.arg(sum), {}, &rs));
    EXPECT_TRUE(rs.At(0, 0).isNull());
}

// The computed column comes before `*`, and both stay readable by name. The two negative vouchers
// are -800 and -50; ordered by key, -800 comes first.
TEST_F(DatabaseTest, AbsoluteAmountWithAllColumns) {
    Fixture();
    ResultSet rs;
    ASSERT_TRUE(db.Select(
        u"Select ABS(MoneySum) As MSum,* From MoneyTable Where MoneySum < 0 Order By MoneyIndex"_s, rs));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_DOUBLE_EQ(rs.AsFloat(u"MSum"_s), 800.0);
    EXPECT_DOUBLE_EQ(rs.AsFloat(u"MoneySum"_s), -800.0);
    EXPECT_EQ(rs.AsString(u"MoneyUser"_s), u"O'Brien"_s);
}

TEST_F(DatabaseTest, BulkUpdateOfScratchRows) {
    for (int i = 0; i < 3; ++i)
        db.Insert(u"PrintReport"_s, {{u"ReportEnable"_s, 1}});
    // Execute returns the number of rows changed, here 3. False reaches the engine as 0, so the
    // check for True then finds none.
    EXPECT_EQ(db.Execute(u"Update PrintReport Set ReportEnable = False"_s), 3);
    ResultSet rs;
    ASSERT_TRUE(db.Select(u"Select * From PrintReport Where ReportEnable = True"_s, rs));
    EXPECT_EQ(rs.RecordCount(), 0);
}

// Rows set by key in one call, more than a batch of them on a server: each row takes its own
// texts (a null text as empty text), the rows not named keep theirs, and a refusal says so.
TEST_F(DatabaseTest, TextsSetByKeyLandRowForRow) {
    // 450 rows all start with ReportEnable 0 and the text 旧, so untouched rows can be told apart
    // afterwards.
    QList<qint64> keys;
    for (int i = 0; i < 450; ++i)
        keys << db.Insert(u"PrintReport"_s, {{u"ReportEnable"_s, 0}, {u"ReportGrid1"_s, u"旧"_s}});
    ASSERT_GT(keys.last(), 0) << db.LastError().toStdString();
    // Every other row, the last first.
    QList<qint64> chosen;
    // Counts down from index 449 in steps of 2, giving 225 keys in descending order.
    for (int i = int(keys.size()) - 1; i >= 0; i -= 2)
        chosen << keys[i];
    QList<QStringList> texts;
    for (int row = 0; row < chosen.size(); ++row)
        texts << QStringList{u"第%1行 '甲' 列"_s.arg(row), row % 7 == 0 ? QString() : u"乙%1"_s.arg(row)};
    const auto text = [&](int row, int column) -> const QString& { return texts[row][column]; };
    QList<int> told;
    // Table, key column and the columns to set. The check below shows that each named row also
    // ends with ReportEnable true, while unnamed rows keep 0.
    const tev::KeyedTexts target{
        u"PrintReport"_s, u"ReportIndex"_s, {u"ReportGrid1"_s, u"ReportGrid2"_s}, u"ReportEnable = 1"_s};
    // Callbacks give the key of each row, its text per column and the progress. The progress
    // values must never go down and must end at the row count.
    ASSERT_TRUE(tev::UpdateTextsByKey(
        db, target, int(chosen.size()), [&](int row) { return chosen[row]; }, text,
        [&](int done) { told << done; }))
        << db.LastError().toStdString();
    EXPECT_EQ(told.last(), chosen.size());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));

    ResultSet rs;
    ASSERT_TRUE(
        db.Select(u"Select ReportIndex, ReportEnable, ReportGrid1, ReportGrid2 From PrintReport"_s, rs));
    ASSERT_EQ(rs.RecordCount(), keys.size());
    for (int r = 0; r < rs.RecordCount(); ++r) {
        const qint64 key = rs.At(r, 0).toLongLong();
        // indexOf maps a stored key back to its place in `chosen`; -1 marks a row that was not
        // named.
        const int row = int(chosen.indexOf(key));
        SCOPED_TRACE(key);
        if (row < 0) {
            EXPECT_FALSE(rs.At(r, 1).toBool());
            EXPECT_EQ(rs.At(r, 2).toString(), u"旧"_s);
            continue;
        }
        EXPECT_TRUE(rs.At(r, 1).toBool());
        EXPECT_EQ(rs.At(r, 2).toString(), text(row, 0));
        // A row given a null text holds empty text, not null.
        EXPECT_FALSE(rs.At(r, 3).isNull());
        EXPECT_EQ(rs.At(r, 3).toString(), text(row, 1));
    }

    // An unknown column makes the whole call fail and leaves an error text. The progress callback
    // is left out here.
    const tev::KeyedTexts wrong{u"PrintReport"_s, u"ReportIndex"_s, {u"NoSuchColumn"_s}, {}};
    EXPECT_FALSE(tev::UpdateTextsByKey(
        db, wrong, 1, [&](int) { return keys[0]; }, text));
    EXPECT_FALSE(db.LastError().isEmpty());
}

TEST_F(DatabaseTest, QuotedNameCanNeverChangeOtherRows) {
    Fixture();
    // A name written to break out of its quotes is only ever a name.
    const QString hostile = u"x' Or '1'='1"_s;
    EXPECT_EQ(
        db.Execute(u"Update Bill Set BillRemark = 'hit' Where BillUser = '%1'"_s.arg(tev::SqlText(hostile))),
        0);
    ResultSet rs;
    ASSERT_TRUE(db.Select(u"Select * From Bill Where BillRemark = 'hit'"_s, rs));
    EXPECT_EQ(rs.RecordCount(), 0);
    ASSERT_TRUE(
        db.Select(u"Select * From Customer Where CustomerName = '%1'"_s.arg(tev::SqlText(u"O'Brien"_s)), rs));
    EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(DatabaseTest, FieldsReadByNameWithMissingValuesEmpty) {
    Fixture();
    ResultSet rs;
    ASSERT_TRUE(db.Select(u"Select * From Customer Where CustomerIndex > 1 Order By CustomerIndex"_s, rs));
    ASSERT_EQ(rs.RecordCount(), 2);
    // Names match without regard to case. A missing column reads as empty text, 0 or false, and so
    // does any column once Eof is reached.
    EXPECT_EQ(rs.AsString(u"customername"_s), u"张三"_s); // names are case-insensitive
    EXPECT_DOUBLE_EQ(rs.AsFloat(u"CustomerOwe"_s), 100.0);
    EXPECT_EQ(rs.AsString(u"NoSuchColumn"_s), QString());
    EXPECT_EQ(rs.AsInteger(u"NoSuchColumn"_s), 0);
    EXPECT_FALSE(rs.AsBoolean(u"NoSuchColumn"_s));
    rs.Next();
    EXPECT_EQ(rs.AsString(u"CustomerName"_s), u"O'Brien"_s);
    rs.Next();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.AsString(u"CustomerName"_s), QString());
    ASSERT_TRUE(db.Select(u"Select * From Bill Where BillIndex = %1"_s.arg(sale), rs));
    // AsDate reads the stored date text back as a QDate.
    EXPECT_EQ(rs.AsDate(u"BillCreateTime"_s), QDate(2024, 3, 5));
}

TEST_F(DatabaseTest, TransactionLandsWholeOrNotAtAll) {
    Fixture();
    // A rename carried into bills and vouchers that fails part-way changes nothing.
    const bool ok = db.Transaction([&] {
        if (db.Update(u"Bill"_s, {{u"BillUser"_s, u"张三丰"_s}}, u"BillUser = ?"_s, {u"张三"_s}) < 0)
            return false;
        if (db.Update(u"MoneyTable"_s, {{u"MoneyUser"_s, u"张三丰"_s}}, u"MoneyUser = ?"_s, {u"张三"_s}) < 0)
            return false;
        // The new name exists already: the unique index refuses it.
        return db.Update(u"Customer"_s, {{u"CustomerName"_s, u"o'brien"_s}}, u"CustomerName = ?"_s,
                         {u"张三"_s}) >= 0;
    });
    EXPECT_FALSE(ok);
    ResultSet rs;
    ASSERT_TRUE(db.Select(u"Select * From Bill Where BillUser = '张三丰'"_s, rs));
    EXPECT_EQ(rs.RecordCount(), 0);
    ASSERT_TRUE(db.Select(u"Select * From MoneyTable Where MoneyUser = '张三'"_s, rs));
    // The three vouchers of the renamed customer (300, 200.004, -50) still carry the old name.
    EXPECT_EQ(rs.RecordCount(), 3);

    // Each statement is counted, the transaction's start and end too (round trips on a server).
    const qint64 sent = Database::StatementsSent();
    EXPECT_TRUE(db.Transaction([&] {
        return db.Update(u"Bill"_s, {{u"BillUser"_s, u"张三丰"_s}}, u"BillUser = ?"_s, {u"张三"_s}) == 2;
    }));
    EXPECT_EQ(Database::StatementsSent() - sent, 3);
    ASSERT_TRUE(db.Select(u"Select * From Bill Where BillUser = '张三丰'"_s, rs));
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(Database::StatementsSent() - sent, 4);
}

TEST_F(DatabaseTest, RowsHandedOnOneAtATimeInTheStatementsOrder) {
    Fixture();
    // The program's dialect as Select reads it: the date literal, the columns by place.
    const QString sql =
        u"Select BillSerial, BillSum From Bill Where BillCreateTime <= #2024-3-31# And BillIndex > 1 "
        "Order By BillCreateTime Desc"_s;
    QStringList seen;
    // Each row reaches the callback as values by column place. The date literal is rewritten, and
    // descending order puts the purchase (XS2) first.
    ASSERT_TRUE(db.SelectEach(sql, [&](const QVector<QVariant>& row) {
        seen << u"%1 %2"_s.arg(row[0].toString()).arg(row[1].toDouble());
        return true;
    }));
    EXPECT_EQ(seen, (QStringList{u"XS2 -800"_s, u"XS1 1000"_s}));

    // Stopped by the caller after the first row: no failure.
    int rows = 0;
    // The callback returns false after the first row, which stops the reading without counting as
    // a failure.
    EXPECT_TRUE(db.SelectEach(sql, [&](const QVector<QVariant>&) { return ++rows < 1; }));
    EXPECT_EQ(rows, 1);

    // A statement the engine refuses hands on nothing and says why.
    rows = 0;
    // The failing statement hands no row to the callback, and LastError names the missing table.
    EXPECT_FALSE(
        db.SelectEach(u"Select * From NoSuchTable"_s, [&](const QVector<QVariant>&) { return ++rows > 0; }));
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(db.LastError().contains(u"NoSuchTable"_s)) << db.LastError().toStdString();
}

// The rows a read gives are the driver's own, value for value and type for type: whole numbers,
// fractions, texts with quotes and Chinese, empty values, bytes, expressions and names with a
// table in front; a statement of two is refused as the driver refuses it.
TEST_F(DatabaseTest, ReadsGiveTheDriversOwnValues) {
    Fixture();
    // The last statement matches no rows, so only its column names are compared.
    const QStringList statements = {
        u"SELECT * FROM Customer ORDER BY CustomerIndex"_s,
        u"SELECT * FROM Bill ORDER BY BillIndex"_s,
        u"SELECT Bill.BillIndex, \"Bill\".BillSum, BillSum / 3, Count(*) AS N, Sum(BillSum), NULL AS Empty, "
        "'它''s' AS Quoted, 1 = 1 AS Truth, X'00FF10' AS Bytes FROM Bill GROUP BY BillIndex ORDER BY BillIndex"_s,
        u"SELECT MoneySum, MoneyCreateTime FROM MoneyTable WHERE MoneyIndex < 0"_s,
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        // A forward-only QSqlQuery on the same connection is the reference: column names, meta
        // types, nullness and values must all be equal.
        QSqlQuery driver(db.Connection());
        driver.setForwardOnly(true);
        ASSERT_TRUE(driver.exec(sql)) << driver.lastError().text().toStdString();
        ResultSet rs;
        ASSERT_TRUE(db.Query(sql, {}, &rs)) << db.LastError().toStdString();
        QStringList names;
        for (int i = 0; i < driver.record().count(); ++i)
            names << driver.record().fieldName(i);
        EXPECT_EQ(rs.Columns(), names);
        int row = 0;
        while (driver.next()) {
            ASSERT_LT(row, rs.RecordCount());
            for (int c = 0; c < names.size(); ++c) {
                const QVariant want = driver.value(c), got = rs.At(row, c);
                EXPECT_EQ(got.metaType(), want.metaType()) << names[c].toStdString();
                EXPECT_EQ(got.isNull(), want.isNull()) << names[c].toStdString();
                EXPECT_EQ(got, want) << names[c].toStdString() << " row " << row;
            }
            ++row;
        }
        EXPECT_EQ(rs.RecordCount(), row);
        // The same rows as the engine holds them: each cell makes the driver's value again.
        int raw = 0;
        // SelectEachRaw hands one pointer to a row's cells per call, and ToVariant on each cell
        // must rebuild the driver's value. The raw < RecordCount guard keeps a surplus row from
        // indexing past `rs`.
        ASSERT_TRUE(db.SelectEachRaw(sql, [&](const tev::RawCell* cells) {
            for (int c = 0; c < names.size() && raw < rs.RecordCount(); ++c) {
                const QVariant want = rs.At(raw, c), got = cells[c].ToVariant();
                EXPECT_EQ(got.metaType(), want.metaType()) << names[c].toStdString() << " raw";
                EXPECT_EQ(got, want) << names[c].toStdString() << " raw row " << raw;
            }
            ++raw;
            return true;
        })) << db.LastError().toStdString();
        EXPECT_EQ(raw, rs.RecordCount());
    }
    ResultSet rs;
    // Two statements in one string are refused.
    EXPECT_FALSE(db.Query(u"SELECT 1; SELECT 2"_s, {}, &rs));
}

TEST_F(DatabaseTest, EmptyTextBoxesAreStoredAsEmptyText) {
    // Null QString values on insert and on update are both stored as '', which the Select matches
    // with = ''.
    const qint64 key =
        db.Insert(u"Customer"_s, {{u"CustomerName"_s, u"甲"_s}, {u"CustomerContact"_s, QString()}});
    ASSERT_GT(key, 1) << db.LastError().toStdString();
    EXPECT_EQ(db.Update(u"Customer"_s, {{u"CustomerRemark"_s, QString()}}, u"CustomerIndex = ?"_s, {key}), 1)
        << db.LastError().toStdString();
    ResultSet rs;
    ASSERT_TRUE(db.Select(
        u"Select * From Customer Where CustomerIndex > 1 And CustomerContact = '' And CustomerRemark = ''"_s,
        rs));
    EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(DatabaseTest, FailingStatementReportsTheEngineText) {
    ResultSet rs;
    EXPECT_FALSE(db.Select(u"Select * From NoSuchTable"_s, rs));
    EXPECT_TRUE(db.LastError().contains(u"NoSuchTable"_s)) << db.LastError().toStdString();
    // Execute reports failure as -1. A tev::Query whose Open fails stays inactive.
    EXPECT_EQ(db.Execute(u"Update NoSuchTable Set A = 1"_s), -1);
    tev::Query q(u"ADOQueryTemp"_s, &db);
    EXPECT_FALSE(q.Open(u"Select * From NoSuchTable"_s));
    EXPECT_FALSE(q.Active());
}

// The counts show what an empty database ships with: the placeholder rows at index 1, the salesman
// slots, the settings and the print rows.
TEST_F(DatabaseTest, EmptyDatabaseHoldsOnlyTheShippedRows) {
    const struct {
        QString sql;
        int rows;
    } cases[] = {
        {u"Select * From Customer Where (CustomerIndex > 1)"_s, 0},
        {u"Select * From Bill Where (BillIndex > 1)"_s, 0},
        {u"Select * From MoneyTable Where (MoneyIndex > 1)"_s, 0},
        {u"Select * From Account Where (AccountIndex > 1)"_s, 0},
        {u"Select * From Customer Where CustomerIndex = 1"_s, 1},
        {u"Select * From Power Where PowerName = '修改'"_s, 1},
        {u"Select * From Power Where PowerRole = '业务员' And PowerName = ''"_s, tev::ShippedSalesmanSlots},
        {u"Select * From Setting"_s, 4},
        {u"Select * From PrintList"_s, 2},
        {u"Select * From PrintBigFont"_s, 1},
    };
    for (const auto& c : cases) {
        ResultSet rs;
        ASSERT_TRUE(db.Select(c.sql, rs)) << c.sql.toStdString();
        EXPECT_EQ(rs.RecordCount(), c.rows) << c.sql.toStdString();
    }
    EXPECT_GE(tev::ShippedSalesmanSlots, 20);
}

TEST_F(DatabaseTest, DurableSettingsAndStamp) {
    ResultSet rs;
    ASSERT_TRUE(db.Query(u"PRAGMA synchronous"_s, {}, &rs));
    // synchronous 2 is FULL. The journal is in delete mode, the wait for a lock is at least 1000
    // ms, and the application id carries the program's stamp.
    EXPECT_EQ(rs.At(0, 0).toInt(), 2); // FULL
    ASSERT_TRUE(db.Query(u"PRAGMA journal_mode"_s, {}, &rs));
    EXPECT_EQ(rs.At(0, 0).toString(), u"delete"_s);
    ASSERT_TRUE(db.Query(u"PRAGMA busy_timeout"_s, {}, &rs));
    EXPECT_GE(rs.At(0, 0).toInt(), 1000);
    ASSERT_TRUE(db.Query(u"PRAGMA application_id"_s, {}, &rs));
    EXPECT_EQ(rs.At(0, 0).toInt(), Database::ApplicationId);
}

TEST_F(DatabaseTest, OpensOnlyDatabasesOfThisProgram) {
    db.Close();
    Database other;
    // Missing file: never created by opening.
    EXPECT_FALSE(other.Open(dir.path() + u"/none.mdb"_s));
    EXPECT_FALSE(QFile::exists(dir.path() + u"/none.mdb"_s));
    // Not a database at all.
    const QString junk = dir.path() + u"/junk.mdb"_s;
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(other.Open(junk));
    EXPECT_FALSE(other.LastError().isEmpty());
    // A database of some other program.
    const QString foreign = dir.path() + u"/foreign.mdb"_s;
    {
        Database f;
        // The copy is taken after this connection is closed. Setting application_id to 0 then
        // marks the copy as another program's.
        ASSERT_TRUE(f.Open(path));
        f.Close();
        QFile::copy(path, foreign);
        Database g;
        ASSERT_TRUE(g.Open(foreign));
        ASSERT_TRUE(g.Query(u"PRAGMA application_id = 0"_s, {}));
    }
    EXPECT_FALSE(other.Open(foreign));
    EXPECT_TRUE(other.LastError().contains(u"不是本程序的数据库"_s)) << other.LastError().toStdString();
    // One of ours with a table gone.
    const QString broken = dir.path() + u"/broken.mdb"_s;
    QFile::copy(path, broken);
    {
        Database g;
        ASSERT_TRUE(g.Open(broken));
        // Dropping a table from a copy of our own file makes Open refuse it with the table's name
        // in the message.
        ASSERT_TRUE(g.Query(u"DROP TABLE Setting"_s, {}));
    }
    EXPECT_FALSE(other.Open(broken));
    EXPECT_TRUE(other.LastError().contains(u"Setting"_s)) << other.LastError().toStdString();
    // The same object that failed three times still opens a good file.
    EXPECT_TRUE(other.Open(path));
}

// Every per-tile sum is answered from a covering index, never by scanning a table.
TEST_F(DatabaseTest, TileSumsUseCoveringIndexes) {
    Fixture();
    const QString sums[] = {
        u"Select Sum(BillSum) As TotalMoney From Bill Where (BillKind = '销售开单' Or BillKind = '采购开单') "
        u"And "
        "(BillUser = '张三') And (BillCreateTime <= #2024-3-31#)"_s,
        u"Select Sum(MoneySum) As TotalMoney From MoneyTable Where (MoneyUser = '张三') And (MoneyCreateTime "
        u"<= "
        "#2024-3-31#)"_s,
        u"Select ROUND(SUM(MoneySum),2) As BillPay From MoneyTable Where MoneyBill = 2"_s,
        u"Select ROUND(Sum(MoneySum),2) As TotalMoney From MoneyTable Where (MoneyAccount = 2) And "
        u"(MoneyCreateTime "
        "<= #2024-3-31#)"_s,
        u"Select ROUND(Sum(MoneySum),2) As TotalMoney From MoneyTable Where (MoneyAccount = 2) And "
        u"(MoneyCreateTime "
        "Between #2024-3-1# And #2024-3-31#)"_s,
    };
    for (const QString& sql : sums) {
        ResultSet plan;
        // Translation runs first because the engine does not read #date# literals. The literal
        // keys 2 only shape the statement; the plan must name a covering index and contain no SCAN
        // step.
        ASSERT_TRUE(db.Query(u"EXPLAIN QUERY PLAN "_s + tev::TranslateStatement(sql), {}, &plan));
        QStringList details;
        for (plan.First(); !plan.Eof(); plan.Next())
            details << plan.AsString(u"detail"_s);
        const QString text = details.join(u" | "_s);
        EXPECT_TRUE(text.contains(u"COVERING INDEX"_s)) << sql.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(u"SCAN"_s)) << sql.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace

namespace {

TEST_F(DatabaseTest, ALongStatementCallsBackAndAStatementStartedMeanwhileIsRefused) {
    int ticks = 0;
    bool nestedRan = true;
    tev::DbError nestedKind = tev::DbError::None;
    // Called while a long statement runs. A statement started inside it must be refused as Busy
    // rather than run inside the running one.
    const std::function<void()> tick = [&] {
        ++ticks;
        // What a repaint might start while the statement runs: refused, never run inside it.
        nestedRan = db.Query(u"SELECT 1"_s, {});
        nestedKind = db.LastErrorKind();
    };
    // The dialect keeps only a pointer to `tick`, so `tick` must outlive the watch. Passing
    // nullptr removes the watch.
    db.SqlDialect().WatchLongStatements(db, &tick);
    ResultSet rs;
    ASSERT_TRUE(db.Query(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                         "SELECT Sum(i) FROM n"_s,
                         {}, &rs))
        << db.LastError().toStdString();
    db.SqlDialect().WatchLongStatements(db, nullptr);
    // The recursive query adds 1 through 300000: 300000 × 300001 / 2 = 45000150000.
    EXPECT_EQ(rs.At(0, 0).toLongLong(), 300000LL * 300001 / 2);
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(nestedRan);
    EXPECT_EQ(nestedKind, tev::DbError::Busy);
    // Unwatched and after it, statements run as ever.
    ticks = 0;
    // With the watch removed, the same long statement runs with no ticks.
    EXPECT_TRUE(db.Query(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                         "SELECT Sum(i) FROM n"_s,
                         {}));
    EXPECT_EQ(ticks, 0);
}

} // namespace
