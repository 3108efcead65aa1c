// Aged receivables and payables, and customer statements, on a fixture worked out by hand: each
// customer shows one rule (partial payments, a payment linked to a later bill, an overpayment, a
// purchase bill, an opening debt, documents after the date, a rename).

#include "tests/domain/BusinessRows.h"

#include "domain/Aging.h"
#include "domain/Customers.h"
#include "domain/Statements.h"
#include "rules/PublicFunction.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tev;
using tevtest::BusinessRows;

namespace {

const QDate kAt(2024, 3, 31);
const Period kMarch{QDate(2024, 3, 1), kAt};

qint64 U(double yuan) {
    return AmountUnits(yuan);
}

class AgingTest : public BusinessRows {
protected:
    qint64 Bill(const QString& customer, double sum, const QDate& date) {
        AddBill(customer, sum, date);
        return LastKey();
    }
    // A voucher, linked to a bill or not (0).
    void Voucher(const QString& customer, double sum, const QDate& date, qint64 bill = 0) {
        Sql(u"INSERT INTO MoneyTable (MoneyAccount, MoneyBill, MoneyUser, MoneyIn, MoneyOut, MoneySum, "
            "MoneyCreateTime, MoneySerial, MoneyReason) VALUES (2, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {bill, customer, sum >= 0 ? sum : 0.0, sum < 0 ? -sum : 0.0, sum, date.toString(u"yyyy-MM-dd"_s),
             u"P%1"_s.arg(++m_serial), sum >= 0 ? u"收货款"_s : u"付货款"_s});
    }

    // The worked fixture: one customer per rule, the expected figures beside each in the table.
    void MakeFixture() {
        // Partial payments, unlinked: 1,900 paid settles the oldest 500 and 1,400 of February's.
        AddCustomer(u"部分付款"_s);
        Bill(u"部分付款"_s, 1000, QDate(2024, 3, 20));
        Bill(u"部分付款"_s, 2000, QDate(2024, 2, 15));
        Bill(u"部分付款"_s, 500, QDate(2023, 12, 1));
        Voucher(u"部分付款"_s, 700, QDate(2024, 1, 10));
        Voucher(u"部分付款"_s, 1200, QDate(2024, 3, 25));
        // A payment linked to the later bill settles that one: the old bill stays open whole.
        AddCustomer(u"关联后单"_s);
        Bill(u"关联后单"_s, 1000, QDate(2023, 12, 15));
        const qint64 later = Bill(u"关联后单"_s, 800, QDate(2024, 3, 10));
        Voucher(u"关联后单"_s, 800, QDate(2024, 3, 12), later);
        // Paid 800 for a bill of 500: the agency owes 300, with no bill for it.
        AddCustomer(u"多付"_s);
        const qint64 small = Bill(u"多付"_s, 500, QDate(2024, 3, 1));
        Voucher(u"多付"_s, 800, QDate(2024, 3, 5), small);
        // A purchase: the agency owes 2,000 less the 500 paid out.
        AddCustomer(u"供应商"_s);
        Bill(u"供应商"_s, -2000, QDate(2024, 1, 20));
        Voucher(u"供应商"_s, -500, QDate(2024, 2, 1));
        // The opening debt is the oldest debt: 300 paid settles half of it.
        AddCustomer(u"期初"_s, 600);
        Bill(u"期初"_s, 400, QDate(2024, 3, 30));
        Voucher(u"期初"_s, 300, QDate(2024, 3, 31));
        // Documents after the date count for nothing.
        AddCustomer(u"截止后"_s);
        const qint64 march = Bill(u"截止后"_s, 1000, QDate(2024, 3, 1));
        Voucher(u"截止后"_s, 1000, QDate(2024, 4, 2), march);
        Bill(u"截止后"_s, 500, QDate(2024, 4, 5));
        // Renamed after its documents: they follow it.
        m_renamed = AddCustomer(u"旧名"_s);
        const qint64 leap = Bill(u"旧名"_s, 900, QDate(2024, 2, 29));
        Voucher(u"旧名"_s, 100, QDate(2024, 3, 1), leap);
        CustomerInput renamed;
        renamed.name = u"新名"_s;
        ASSERT_TRUE(ChangeCustomer(db, m_renamed, renamed, std::nullopt, u"总经理"_s));
        // Settled: in neither report.
        AddCustomer(u"结清"_s);
        Bill(u"结清"_s, 100, QDate(2024, 3, 2));
        Voucher(u"结清"_s, 100, QDate(2024, 3, 3));
    }

    // The customers page's balance of a customer at the date, in units.
    qint64 PageBalance(const QString& name, double opening, const QDate& at) {
        const Result<QList<CustomerSums>> sums = CustomerPageSums(db, {name}, at);
        EXPECT_TRUE(sums);
        return AmountUnits(sums.value.value(0).Owing(opening));
    }

    qint64 m_renamed = 0;
    int m_serial = 0;
};

struct Expected {
    QString name;
    AgingSide side;
    std::array<double, kAgingBands> bands;
    double unallocated;
    QString oldest; // as the report shows it
};

TEST_F(AgingTest, EveryRuleOfTheFixtureAsWorkedOutByHand) {
    MakeFixture();
    const Expected table[] = {
        {u"部分付款"_s, AgingSide::Receivable, {1000, 600, 0, 0}, 0, u"2024-2-15"_s},
        {u"关联后单"_s, AgingSide::Receivable, {0, 0, 0, 1000}, 0, u"2023-12-15"_s},
        {u"多付"_s, AgingSide::Payable, {0, 0, 0, 0}, 300, QString()},
        {u"供应商"_s, AgingSide::Payable, {0, 0, 1500, 0}, 0, u"2024-1-20"_s},
        {u"期初"_s, AgingSide::Receivable, {400, 0, 0, 300}, 0, u"期初欠款"_s},
        {u"截止后"_s, AgingSide::Receivable, {1000, 0, 0, 0}, 0, u"2024-3-1"_s},
        {u"新名"_s, AgingSide::Receivable, {0, 800, 0, 0}, 0, u"2024-2-29"_s},
    };
    const Result<QList<AgingLine>> lines = AgingFigures(db, Viewer(), kAt, AgingLimits());
    ASSERT_TRUE(lines) << lines.message.toStdString();
    ASSERT_EQ(lines.value.size(), std::size(table)) << "the settled customer is in neither report";
    for (size_t i = 0; i < std::size(table); ++i) {
        const Expected& e = table[i];
        const AgingLine& line = lines.value[qsizetype(i)];
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(line.name, e.name);
        EXPECT_EQ(line.side, e.side);
        qint64 total = U(e.unallocated);
        for (int band = 0; band < kAgingBands; ++band) {
            EXPECT_EQ(line.aged.bands[size_t(band)], U(e.bands[size_t(band)])) << "band " << band;
            total += U(e.bands[size_t(band)]);
        }
        EXPECT_EQ(line.aged.unallocated, U(e.unallocated));
        EXPECT_EQ(line.aged.total, total);
        EXPECT_EQ(AgingOldestText(line), e.oldest);
        // The page's balance, with the sign of the side.
        const double opening = e.name == u"期初"_s ? 600 : 0;
        EXPECT_EQ(line.balance, PageBalance(e.name, opening, kAt));
        EXPECT_EQ(e.side == AgingSide::Payable ? -line.balance : line.balance, line.aged.total);
    }

    // Each report holds its side, by total or by the oldest band.
    const auto names = [](const QList<AgingLine>& shown) {
        QStringList out;
        for (const AgingLine& l : shown)
            out << l.name;
        return out;
    };
    EXPECT_EQ(names(AgingReportLines(lines.value, AgingSide::Receivable, AgingOrder::ByTotal)),
              (QStringList{u"部分付款"_s, u"关联后单"_s, u"截止后"_s, u"新名"_s, u"期初"_s}));
    EXPECT_EQ(names(AgingReportLines(lines.value, AgingSide::Receivable, AgingOrder::ByOldest)),
              (QStringList{u"关联后单"_s, u"期初"_s, u"新名"_s, u"部分付款"_s, u"截止后"_s}));
    EXPECT_EQ(names(AgingReportLines(lines.value, AgingSide::Payable, AgingOrder::ByTotal)),
              (QStringList{u"供应商"_s, u"多付"_s}));
}

TEST_F(AgingTest, OtherBandsAndTheSalesmansOwnCustomers) {
    MakeFixture();
    Sql(u"UPDATE Customer SET CustomerMan = '李明' WHERE CustomerName IN ('部分付款', '供应商')"_s);
    // Weekly bands: 11 days old is in 8-14, 45 days in 15-60.
    const AgingLimits limits{{7, 14, 60}};
    const Result<QList<AgingLine>> lines = AgingFigures(db, Viewer{Role::Salesman, u"李明"_s}, kAt, limits);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines.value.size(), 2);
    EXPECT_EQ(lines.value[0].name, u"部分付款"_s);
    EXPECT_EQ(lines.value[0].aged.bands, (std::array<qint64, kAgingBands>{0, U(1000), U(600), 0}));
    EXPECT_EQ(lines.value[1].name, u"供应商"_s);
    EXPECT_EQ(lines.value[1].aged.bands, (std::array<qint64, kAgingBands>{0, 0, 0, U(1500)}));

    // Earlier, when less was paid: on 2024-3-20 the March payment of 1,200 was not made yet.
    const Result<QList<AgingLine>> before =
        AgingFigures(db, Viewer{Role::Salesman, u"李明"_s}, QDate(2024, 3, 20), AgingLimits());
    ASSERT_TRUE(before);
    // 700 paid settles the oldest 500 and 200 of February's; the bill of the day is 0 days old.
    EXPECT_EQ(before.value[0].aged.bands, (std::array<qint64, kAgingBands>{U(1000), U(1800), 0, 0}));
    EXPECT_EQ(before.value[0].aged.total, U(2800));
    EXPECT_EQ(before.value[0].aged.unallocated, 0);
}

struct StatementCase {
    QString name;
    double opening, increases, decreases, closing;
    QStringList lines; // "date kind serial +increase -decrease =balance"
    QString words;
};

TEST_F(AgingTest, StatementsOfMarchWithRunningBalancesAndTheClosingInWords) {
    MakeFixture();
    const StatementCase table[] = {
        {u"部分付款"_s,
         1800,
         1000,
         1200,
         1600,
         {u"2024-3-20 销售开单 +1000 -0 =2800"_s, u"2024-3-25 收款 P2 +0 -1200 =1600"_s},
         u"截至2024年3月31日，贵方尚欠我方人民币壹仟陆佰元整（¥1,600.00）。"_s},
        // On one day the bill comes before the voucher.
        {u"期初"_s,
         600,
         400,
         300,
         700,
         {u"2024-3-30 销售开单 +400 -0 =1000"_s, u"2024-3-31 收款 P6 +0 -300 =700"_s},
         u"截至2024年3月31日，贵方尚欠我方人民币柒佰元整（¥700.00）。"_s},
        {u"多付"_s,
         0,
         500,
         800,
         -300,
         {u"2024-3-1 销售开单 +500 -0 =500"_s, u"2024-3-5 收款 P4 +0 -800 =-300"_s},
         u"截至2024年3月31日，我方尚欠贵方人民币叁佰元整（¥300.00）。"_s},
        {u"供应商"_s,
         -1500,
         0,
         0,
         -1500,
         {},
         u"截至2024年3月31日，我方尚欠贵方人民币壹仟伍佰元整（¥1,500.00）。"_s},
        // What is dated after the period is left out.
        {u"截止后"_s,
         0,
         1000,
         0,
         1000,
         {u"2024-3-1 销售开单 +1000 -0 =1000"_s},
         u"截至2024年3月31日，贵方尚欠我方人民币壹仟元整（¥1,000.00）。"_s},
        {u"新名"_s,
         900,
         0,
         100,
         800,
         {u"2024-3-1 收款 P8 +0 -100 =800"_s},
         u"截至2024年3月31日，贵方尚欠我方人民币捌佰元整（¥800.00）。"_s},
        {u"结清"_s,
         0,
         100,
         100,
         0,
         {u"2024-3-2 销售开单 +100 -0 =100"_s, u"2024-3-3 收款 P9 +0 -100 =0"_s},
         u"截至2024年3月31日，双方账目已结清。"_s},
    };
    const Result<QList<AgingLine>> aged = AgingFigures(db, Viewer(), kAt, AgingLimits());
    ASSERT_TRUE(aged);
    for (const StatementCase& c : table) {
        SCOPED_TRACE(c.name.toStdString());
        const qint64 index =
            Scalar(u"SELECT CustomerIndex FROM Customer WHERE CustomerName = ?"_s, {c.name}).toLongLong();
        const Result<CustomerStatement> s = LoadCustomerStatement(db, index, kMarch, AgingLimits());
        ASSERT_TRUE(s) << s.message.toStdString();
        EXPECT_EQ(s.value.customer.name, c.name);
        EXPECT_EQ(s.value.opening, U(c.opening));
        EXPECT_EQ(s.value.increases, U(c.increases));
        EXPECT_EQ(s.value.decreases, U(c.decreases));
        EXPECT_EQ(s.value.closing, U(c.closing));
        QStringList lines;
        for (const StatementLine& l : s.value.lines)
            lines << u"%1 %2%3 +%4 -%5 =%6"_s.arg(
                l.date.toString(u"yyyy-M-d"_s), l.kind, l.serial.isEmpty() ? QString() : u" "_s + l.serial,
                FormatAmount(UnitsToAmount(l.increase)), FormatAmount(UnitsToAmount(l.decrease)),
                FormatAmount(UnitsToAmount(l.balance)));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(StatementClosingWords(s.value), c.words);
        // The closing balance is aged as the aging report ages it at the same day.
        for (const AgingLine& line : aged.value)
            if (line.index == index) {
                EXPECT_EQ(s.value.aging.aged.bands, line.aged.bands);
                EXPECT_EQ(s.value.aging.aged.unallocated, line.aged.unallocated);
            }
        EXPECT_EQ(s.value.aging.aged.total, std::abs(s.value.closing));
    }

    EXPECT_EQ(LoadCustomerStatement(db, 999, kMarch, AgingLimits()).kind, Outcome::Missing);
}

TEST_F(AgingTest, EveryCustomerWithABalanceOneStatementAtATime) {
    MakeFixture();
    QStringList names;
    int count = 0;
    std::vector<int> steps;
    const Outcome done = EachCustomerStatement(
        db, Viewer(), kMarch, AgingLimits(),
        [&](const CustomerStatement& s) {
            names << s.customer.name;
            return true;
        },
        [&](int percent) { steps.push_back(percent); }, &count);
    ASSERT_TRUE(done) << done.message.toStdString();
    EXPECT_EQ(names, (QStringList{u"部分付款"_s, u"关联后单"_s, u"多付"_s, u"供应商"_s, u"期初"_s,
                                  u"截止后"_s, u"新名"_s}));
    EXPECT_EQ(count, 7);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 100);

    // Stopped by its caller after the second.
    names.clear();
    EXPECT_TRUE(EachCustomerStatement(db, Viewer(), kMarch, AgingLimits(), [&](const CustomerStatement& s) {
        names << s.customer.name;
        return names.size() < 2;
    }));
    EXPECT_EQ(names.size(), 2);

    // A statement the database refuses is a failure, said in the program's words.
    Sql(u"ALTER TABLE MoneyTable RENAME TO MoneyElsewhere"_s);
    const Outcome failed = EachCustomerStatement(db, Viewer(), kMarch, AgingLimits(),
                                                 [](const CustomerStatement&) { return true; });
    EXPECT_EQ(failed.kind, Outcome::Failed);
    EXPECT_EQ(failed.message, u"数据库打开失败"_s);
    EXPECT_EQ(AgingFigures(db, Viewer(), kAt, AgingLimits()).message, u"数据库打开失败"_s);
}

TEST_F(AgingTest, FileNamesOfTheStatements) {
    CustomerRecord c;
    c.index = 12;
    c.name = u"华联"_s;
    EXPECT_EQ(StatementFileName(c, kMarch), u"华联_对账单_20240301-20240331.pdf"_s);
    // A name that is no file name as it is takes the customer's number: "A_B" stays "A_B".
    c.name = u"A/B"_s;
    EXPECT_EQ(StatementFileName(c, kMarch), u"A_B_12_对账单_20240301-20240331.pdf"_s);
    c.name = u"A_B"_s;
    EXPECT_EQ(StatementFileName(c, kMarch), u"A_B_对账单_20240301-20240331.pdf"_s);
}

} // namespace
