// The business analysis: the points of every chart agree with a plain slot table filled row
// by row in the order by customer, date and number (the definition of the figures), whatever
// order the list shows; the edge cases with their literal points; the figures.

#include "data/Dialect.h"
#include "tests/domain/DomainFixture.h"

#include "domain/Analysis.h"
#include "domain/Bills.h"
#include "domain/Reports.h"
#include "rules/PublicFunction.h"

#include <QDate>

#include <algorithm>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// The definition, written out plainly: a table of slots filled row by row, each row's key
// looked up by scanning the slots from the first, then sorted by sum with equal sums in
// place; at most 20 points, up to the first free slot.
struct Slot {
    // An empty label marks a free slot, and Scan and Shown both stop at the first one. So a row
    // with an empty key adds into the free slot without naming it, and the next new key overwrites
    // that sum. This is how an empty salesman or kind drops out of a chart.
    QString label;
    qint64 sum = 0;
};

// Returns the row's contribution to the chosen measure: amounts as whole cents, Bills as 1 per
// row, and Customers as 1 only when the row's customer differs from the previous counted row's.
// lastCustomer is carried between calls of one scan, so the rows must come grouped by customer, as
// ByCustomer orders them.
qint64 RowValue(const ResultSet& rs, int row, Measure measure, QString& lastCustomer) {
    // Amounts in cents, rounded half away from zero.
    const auto whole = [&](const QString& column) {
        // Scaling by 100 and rounding keeps 10.4 at 1040 despite its binary form, and -50.5
        // becomes -5050.
        return qint64(std::round(rs.At(row, rs.Columns().indexOf(column)).toDouble() * 100));
    };
    switch (measure) {
    case Measure::Receivable:
        return whole(u"BillSum"_s);
    case Measure::Received:
        return whole(u"BillGet"_s);
    case Measure::Outstanding:
        return whole(u"BillOwe"_s);
    case Measure::Customers: {
        const QString customer = rs.At(row, rs.Columns().indexOf(u"BillUser"_s)).toString();
        // In EdgeCases, 客户C's rows come as the 2-28 bill with no salesman and then 赵敏's 4-1 bill.
        // The first returns 1 into the discarded empty key, the second returns 0, hence "赵敏=0".
        if (customer == lastCustomer) return 0;
        lastCustomer = customer;
        return 1;
    }
    case Measure::Bills:
        break;
    }
    // Measure::Bills breaks out of the switch to here, so each row counts once.
    return 1;
}

// Slots are searched from the front, so the first matching or first free slot wins. If every slot
// held another label, the value would be dropped.
void Scan(std::vector<Slot>& table, const QString& key, qint64 value) {
    for (Slot& slot : table) {
        if (slot.label == key) {
            slot.sum += value;
            return;
        }
        // Used slots are contiguous from the front, so a free slot means the key has not been seen
        // yet.
        if (slot.label.isEmpty()) {
            slot.label = key;
            slot.sum = value;
            return;
        }
    }
}

std::vector<ChartPoint> Shown(const std::vector<Slot>& table, Measure measure) {
    std::vector<ChartPoint> points;
    for (const Slot& slot : table) {
        // With more than 20 customers, only the first 20 slots after sorting become points, as the
        // first test checks.
        if (slot.label.isEmpty() || points.size() == 20) break;
        points.push_back({slot.label, slot.sum, IsAmountMeasure(measure)});
    }
    return points;
}

// Keeps one slot more than there are rows, capped at 65536, so a free slot always follows the
// distinct keys. Period scans get at least 20 slots. With 5 rows and a 30-day range this gives 20
// slots, which is why EdgeCases sees only 3-1 to 3-20.
int Capacity(const ResultSet& rs, bool dates) {
    const int n = std::min(rs.RecordCount(), 65535) + 1;
    return dates ? std::max(n, 20) : n;
}

std::vector<ChartPoint> SlotScanByColumn(const ResultSet& rs, const QString& column, Measure measure) {
    std::vector<Slot> table(size_t(Capacity(rs, false)));
    QString lastCustomer;
    for (int row = 0; row < rs.RecordCount(); ++row) {
        const qint64 value = RowValue(rs, row, measure, lastCustomer);
        Scan(table, rs.At(row, rs.Columns().indexOf(column)).toString(), value);
    }
    // Sorts only the used slots. Sorting the whole table by descending sum would put empty slots,
    // with sum 0, ahead of negative sums, and Shown would then stop before 赵敏=-20.
    const auto used =
        std::find_if(table.begin(), table.end(), [](const Slot& s) { return s.label.isEmpty(); });
    // The sort is stable, so equal sums keep first-seen order, which is customer order here ("李娜=2
    // 王强=1 赵敏=1").
    std::stable_sort(table.begin(), used, [](const Slot& a, const Slot& b) { return a.sum > b.sum; });
    return Shown(table, measure);
}

// 2024-3-5 labels as "2024-3-5" by day, "2024-3" by month, and "2024" by year, the first four
// characters of the day text.
QString Label(ChartPeriod period, QDate d) {
    if (period == ChartPeriod::Day) return d.toString(u"yyyy-M-d"_s);
    if (period == ChartPeriod::Month) return u"%1-%2"_s.arg(d.year()).arg(d.month());
    return d.toString(u"yyyy-M-d"_s).left(4);
}

// Labels the slots with successive periods from range.from before any row is read. Points
// therefore come in date order, with zero for periods that have no bills, and no sort follows.
std::vector<ChartPoint> SlotScanByPeriod(const ResultSet& rs, const PeriodRange& range, Measure measure) {
    std::vector<Slot> table(size_t(Capacity(rs, true)));
    QDate d = range.from;
    for (Slot& slot : table) {
        slot.label = Label(range.period, d);
        const QDate next = range.period == ChartPeriod::Day     ? d.addDays(1)
                           : range.period == ChartPeriod::Month ? d.addMonths(1)
                                                                : d.addMonths(12);
        // The check stops before stepping, so the last period that starts on or before range.to is
        // labelled. For Month 2-15 to 4-10 the labels are 2024-2 and 2024-3. An April row in range
        // then takes the next free slot as "2024-4".
        if (next > range.to) break;
        d = next;
    }
    QString lastCustomer;
    for (int row = 0; row < rs.RecordCount(); ++row) {
        const QDate date = rs.At(row, rs.Columns().indexOf(u"BillCreateTime"_s)).toDate();
        // For the reversed range 3-10 to 3-2, every date fails this test, so the chart is the
        // single point 2024-3-10=0.
        if (date < range.from || date > range.to) continue;
        Scan(table, Label(range.period, date), RowValue(rs, row, measure, lastCustomer));
    }
    return Shown(table, measure);
}

// Renders points as text, so a failing comparison prints both charts in full.
std::string Dump(const std::vector<ChartPoint>& points) {
    QString s;
    for (const ChartPoint& p : points)
        s += u"%1=%2 "_s.arg(p.label, ChartValueText(p));
    return s.toStdString();
}

class AnalysisTest : public tevtest::DomainFixture {
protected:
    // The sign of the sum picks a sale or a purchase bill, and the date is stored as yyyy-MM-dd.
    void AddBill(const QString& man, const QString& customer, double sum, QDate date,
                 const QString& reason = {}, const QString& state = {}) {
        Sql(u"INSERT INTO Bill (BillKind, BillUser, BillSum, BillCreateTime, BillMan, BillReason, BillState) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {sum >= 0 ? u"销售开单"_s : u"采购开单"_s, customer, sum, date.toString(u"yyyy-MM-dd"_s), man,
             reason, state});
    }
    // Links the voucher to the highest BillIndex, so it must follow the bill it pays. In EdgeCases
    // -15 goes to 客户C's -20 bill, leaving -5, and 50 - 5 gives "客户C=45".
    void AddReceipt(double sum) {
        Sql(u"INSERT INTO MoneyTable (MoneyAccount, MoneyUser, MoneyIn, MoneySum, MoneyCreateTime, "
            u"MoneyBill) "
            "VALUES (2, '', ?, ?, '2024-03-01', (SELECT Max(BillIndex) FROM Bill))"_s,
            {sum, sum});
    }
    QString Kept() const { return BillQueryStatement(db.SqlDialect(), {}, {}); }
    // The list's rows in no order, as the analysis window reads them.
    QString Plain() {
        Result<ListRows> list = OpenBillList(db, {ListRequest::BillSearch{}}, {}, BillListOrder::ByTime);
        EXPECT_TRUE(list);
        return list.value.plain;
    }
    // The list as the page shows it, in one of its orders.
    std::shared_ptr<RowSource> List(BillListOrder order) {
        Result<ListRows> list = OpenBillList(db, {ListRequest::BillSearch{}}, {}, order);
        EXPECT_TRUE(list);
        return list.value.rows;
    }
    // The rows in the order the figures are defined in.
    ResultSet ByCustomer() {
        // The grouped rows sorted by customer, date and index are the order in which RowValue's
        // customer count and the stable tie order are defined.
        ResultSet rs;
        EXPECT_TRUE(
            db.Select(Kept() + BillRowGrouping() + u" Order By BillUser,BillCreateTime,BillIndex"_s, rs));
        return rs;
    }
};

// 25 bills by three salesmen and some by nobody, 22 customers, many equal sums, two bills of
// 10.4 for one customer, purchases, dates before and after March, partly received.
TEST_F(AnalysisTest, EveryChartAgreesWithTheSlotTableInEveryListOrder) {
    const QStringList men{u"李娜"_s, u"王强"_s, u"赵敏"_s, u""_s};
    const QStringList reasons{u"房屋出租"_s, u"房屋出售"_s, u""_s};
    for (int i = 0; i < 25; ++i) {
        // Bills 5 and 6 are 10.4, every i with i % 7 == 3 is a purchase, and the rest cycle
        // through 50.5, 150.5, 250.5 and 350.5 to give equal sums.
        const double sum = i == 5 || i == 6 ? 10.4 : (i % 7 == 3 ? -1.0 : 1.0) * ((i % 4) * 100 + 50.5);
        const QString customer = i == 6 ? u"客户05"_s : u"客户%1"_s.arg(i % 22, 2, 10, QChar(u'0'));
        // Dates run from 2024-2-24 (i = 0) to 2024-4-12 (i = 24), two days apart, so day, month
        // and year ranges all cut some rows off.
        AddBill(men[i % 4], customer, sum, QDate(2024, 3, 1).addDays(i * 2 - 6), reasons[i % 3],
                i % 2 ? u"已完成"_s : u"进行中"_s);
        // Every third bill gets half its sum received, linked to it because the receipt follows at
        // once.
        if (i % 3 == 0) AddReceipt(sum / 2);
    }
    const ResultSet rs = ByCustomer();
    ASSERT_EQ(rs.RecordCount(), 25);
    // The last range runs backwards, from 3-10 to 3-2.
    const std::vector<PeriodRange> ranges{
        {ChartPeriod::Day, QDate(2024, 3, 1), QDate(2024, 3, 30)},
        {ChartPeriod::Month, QDate(2024, 3, 1), QDate(2024, 3, 31)},
        {ChartPeriod::Month, QDate(2024, 2, 15), QDate(2024, 4, 10)},
        {ChartPeriod::Year, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {ChartPeriod::Day, QDate(2024, 3, 10), QDate(2024, 3, 2)},
    };
    // Read straight from the statement, each cell as the engine holds it, the rows in the engine's
    // order; every other range from the days it kept, without a pass.
    Result<BillAnalysis> straight = AnalyseBills(db, Plain(), ranges[1]);
    ASSERT_TRUE(straight);
    for (const PeriodRange& range : ranges)
        for (int m = 0; m < kMeasureCount; ++m) {
            const auto measure = Measure(m);
            EXPECT_EQ(Dump(PeriodPoints(PeriodsOf(straight.value, range), measure)),
                      Dump(SlotScanByPeriod(rs, range, measure)))
                << "read straight, period " << int(range.period) << " from "
                << range.from.toString(Qt::ISODate).toStdString() << " measure " << m;
            for (int g = 0; g < kBillGroupCount; ++g)
                EXPECT_EQ(Dump(straight.value.Points(BillGroup(g), measure)),
                          Dump(SlotScanByColumn(rs, GroupColumn(BillGroup(g)), measure)))
                    << "read straight, group " << g << " measure " << m;
        }
    // The figures must not depend on the order the page shows, so each list order is checked
    // against the one customer-ordered table.
    for (BillListOrder order : {BillListOrder::ByTime, BillListOrder::ByCustomer, BillListOrder::ByAmount}) {
        std::shared_ptr<RowSource> rows = List(order);
        for (const PeriodRange& range : ranges) {
            Result<BillAnalysis> analysis = AnalyseBills(*rows, range);
            ASSERT_TRUE(analysis);
            // The same periods from the days an analysis of another range kept.
            Result<BillAnalysis> other = AnalyseBills(*rows, ranges.front());
            ASSERT_TRUE(other);
            const Grouping periods = PeriodsOf(other.value, range);
            for (int m = 0; m < kMeasureCount; ++m) {
                const auto measure = Measure(m);
                const auto expected = SlotScanByPeriod(rs, range, measure);
                const std::string where = "order " + std::to_string(int(order)) + " period " +
                                          std::to_string(int(range.period)) + " from " +
                                          range.from.toString(Qt::ISODate).toStdString() + " measure " +
                                          std::to_string(m);
                EXPECT_EQ(Dump(analysis.value.PeriodPoints(measure)), Dump(expected)) << where;
                EXPECT_EQ(Dump(PeriodPoints(periods, measure)), Dump(expected)) << where;
                for (int g = 0; g < kBillGroupCount; ++g)
                    EXPECT_EQ(Dump(analysis.value.Points(BillGroup(g), measure)),
                              Dump(SlotScanByColumn(rs, GroupColumn(BillGroup(g)), measure)))
                        << where << " group " << g;
            }
        }
    }
    // The fixture does reach the limits it is meant to show.
    Result<BillAnalysis> analysis = AnalyseBills(*List(BillListOrder::ByTime), ranges[0]);
    EXPECT_EQ(analysis.value.Points(BillGroup::Customer, Measure::Receivable).size(), 20u);
    // Three points for four salesman values, because the empty salesman drops out.
    EXPECT_EQ(analysis.value.Points(BillGroup::Salesman, Measure::Bills).size(), 3u);
}

TEST_F(AnalysisTest, EdgeCases) {
    AddBill(u"李娜"_s, u"客户A"_s, 10.4, QDate(2024, 3, 5), u"房屋出租"_s);
    AddBill(u"李娜"_s, u"客户A"_s, 10.4, QDate(2024, 3, 6), u"房屋出租"_s);
    AddBill(u"王强"_s, u"客户B"_s, 30, QDate(2024, 3, 5), u"房屋出售"_s);
    AddBill(u""_s, u"客户C"_s, 50, QDate(2024, 2, 28), u"房屋出售"_s);
    AddBill(u"赵敏"_s, u"客户C"_s, -20, QDate(2024, 4, 1));
    AddReceipt(-15);
    std::shared_ptr<RowSource> rows = List(BillListOrder::ByAmount);
    const PeriodRange month{ChartPeriod::Month, QDate(2024, 3, 1), QDate(2024, 3, 31)};
    Result<BillAnalysis> a = AnalyseBills(*rows, month);
    ASSERT_TRUE(a);
    using P = std::vector<ChartPoint>;
    const struct {
        const char* what;
        P got;
        const char* expected;
    } cases[] = {
        {"amounts with their cents, no salesman left out, purchases negative",
         a.value.Points(BillGroup::Salesman, Measure::Receivable), "王强=30 李娜=20.8 赵敏=-20 "},
        {"bills counted, equal counts in customer order", a.value.Points(BillGroup::Salesman, Measure::Bills),
         "李娜=2 王强=1 赵敏=1 "},
        {"a customer counts once", a.value.Points(BillGroup::Salesman, Measure::Customers),
         "李娜=1 王强=1 赵敏=0 "},
        {"one per customer", a.value.Points(BillGroup::Customer, Measure::Customers),
         "客户A=1 客户B=1 客户C=1 "},
        {"received and outstanding", a.value.Points(BillGroup::Customer, Measure::Outstanding),
         "客户C=45 客户B=30 客户A=20.8 "},
        {"empty kind left out", a.value.Points(BillGroup::Reason, Measure::Receivable),
         "房屋出售=80 房屋出租=20.8 "},
        {"the default month: one point, outside dates left out", a.value.PeriodPoints(Measure::Receivable),
         "2024-3=50.8 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dump(c.got), std::string(c.expected)) << c.what;

    const Grouping days = PeriodsOf(a.value, {ChartPeriod::Day, QDate(2024, 3, 1), QDate(2024, 3, 30)});
    const P shown = PeriodPoints(days, Measure::Receivable);
    // Twenty day slots, as Capacity allows for five rows.
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front().label, u"2024-3-1"_s);
    EXPECT_EQ(shown.back().label, u"2024-3-20"_s);
    // Point 4 is 3-5, where 10.4 and 30 sum to 40.4.
    EXPECT_EQ(shown[4].Number(), 40.4);
    EXPECT_EQ(shown[5].Number(), 10.4);
    EXPECT_EQ(shown[0].value, 0);
    const Grouping years = PeriodsOf(a.value, {ChartPeriod::Year, QDate(2024, 1, 1), QDate(2024, 12, 31)});
    // All five bills fall in 2024: 10.4 + 10.4 + 30 + 50 - 20 = 80.8.
    EXPECT_EQ(Dump(PeriodPoints(years, Measure::Receivable)), "2024=80.8 ");
}

TEST_F(AnalysisTest, FiguresWithOnlySalesAndWithPurchases) {
    AddBill(u"李娜"_s, u"客户A"_s, 1000, QDate(2024, 3, 5));
    AddReceipt(400);
    AddBill(u"李娜"_s, u"客户B"_s, 500.5, QDate(2024, 3, 6));
    Result<BillAnalysis> sales = AnalyseBills(*List(BillListOrder::ByTime), {});
    ASSERT_TRUE(sales);
    const AnalysisFigures& f = sales.value.figures;
    EXPECT_TRUE(f.any);
    // 1000 + 500.5 billed, 400 received, 1100.5 left.
    EXPECT_EQ(std::vector<double>({f.receivable, f.received, f.outstanding, f.payable, f.paid, f.unpaid}),
              std::vector<double>({1500.5, 400, 1100.5, 0, 0, 0}));
    // With no purchases, each margin equals its sales figure.
    EXPECT_EQ(f.currentMargin, f.received);
    EXPECT_EQ(f.cashGain, f.received);
    EXPECT_EQ(f.budgetMargin, f.receivable);

    AddBill(u"李娜"_s, u"客户C"_s, -300, QDate(2024, 3, 7));
    AddReceipt(-100);
    Result<BillAnalysis> both = AnalyseBills(*List(BillListOrder::ByAmount), {});
    Result<BillAnalysis> straight = AnalyseBills(db, Plain(), {});
    ASSERT_TRUE(straight);
    for (const AnalysisFigures& g : {both.value.figures, straight.value.figures}) {
        EXPECT_EQ(std::vector<double>({g.receivable, g.received, g.outstanding}),
                  std::vector<double>({1500.5, 400, 1100.5}));
        EXPECT_EQ(
            std::vector<double>({g.payable, g.paid, g.unpaid, g.currentMargin, g.budgetMargin, g.cashGain}),
            std::vector<double>({300, 100, 200, 100, 1200.5, 300}));
        EXPECT_EQ(g.purchaseBills, 1);
    }
}

} // namespace

namespace {

// Maps a comparison result to -1, 0 or 1, since compare promises only the sign.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Customers are ordered by their folded names: every pair orders as the comparison without
// regard to case orders it, across cases, special foldings, characters beyond the first plane
// and broken surrogates.
TEST(CaseFoldedTest, FoldedNamesOrderAsTheComparisonWithoutCase) {
    QStringList names{u""_s,   u"a"_s,  u"A"_s,         u"ab"_s,        u"AB"_s,   u"aB"_s,   u"b"_s,  u"Z"_s,
                      u"_"_s,  u"["_s,  u"客户00310"_s, u"客户00001"_s, u"客户"_s, u"客戶"_s, u"ß"_s,  u"ẞ"_s,
                      u"ss"_s, u"SS"_s, u"Σ"_s,         u"σ"_s,         u"ς"_s,    u"İ"_s,    u"i"_s,  u"ı"_s,
                      u"K"_s,  u"k"_s,  u"Å"_s,         u"å"_s,         u"ǅ"_s,    u"ǆ"_s,    u"𐐀"_s,  u"𐐨"_s,
                      u"𐐀a"_s, u"😀"_s,  u"ﬀ"_s,         u"ＡＢ"_s,      u"ａｂ"_s, u"Ꭰ"_s,    u"ꭰ"_s};
    // Broken surrogates and a zero inside a name.
    names << QString(QChar(0xD801)) << QString(QChar(0xDC00)) << u"a"_s + QChar(0)
          << u"a"_s + QChar(0) + u"b"_s;
    // Checks every ordered pair, including each name against itself.
    for (const QString& a : names)
        for (const QString& b : names)
            EXPECT_EQ(Sign(CaseFolded(a).compare(CaseFolded(b))), Sign(a.compare(b, Qt::CaseInsensitive)))
                << a.toStdString() << " / " << b.toStdString();
}

} // namespace
