/*
 * Ages what each customer owes or is owed at a date in two reads: one statement gives every
 * visible customer's opening debt and bill and voucher sums up to the date, and a second streams
 * their sales and purchase bills per customer, newest first, through an AgingSpread that spreads
 * the balance over the bands. AgeBalances depends on both reads following CustomerIndex order: it
 * walks the lines forward and finishes each one when the rows move past it. AgingReportLines then
 * splits the lines by side and orders them. The band limits are kept as text in the settings file.
 */
#include "domain/Aging.h"

#include "data/Dialect.h"
#include "domain/Kinds.h"
#include "rules/IniFile.h"
#include "rules/PublicFunction.h"

#include <QHash>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

const QString kOpenFailed = u"数据库打开失败"_s;
const QString kSection = u"Tevrano"_s;
const QString kLimitsKey = u"账龄区间"_s;
// Up to this many customers each bill's linked payments are looked up by themselves.
constexpr int kFewCustomers = 200;

} // namespace

// An empty step is never called. Any other value is clamped into 0..100, so 130 is told as 100.
void TellProgress(const ProgressStep& progress, int percent) {
    if (progress) progress(std::clamp(percent, 0, 100));
}

QString DebtBillKinds() {
    return u"((BillKind = '%1') Or (BillKind = '%2'))"_s.arg(Text(BillKind::Sales), Text(BillKind::Purchase));
}

// A sum over no rows is null and counts as 0 units.
qint64 UnitsOrNone(const QVariant& value) {
    return value.isNull() ? 0 : value.toLongLong();
}

QString Text(AgingSide side) {
    return side == AgingSide::Receivable ? u"应收账款账龄"_s : u"应付账款账龄"_s;
}

QString AgingRuleWords() {
    // One line on the printouts, in portrait too.
    return u"账龄按开单日期计：收付款先冲其关联开单，余额冲最早的未结开单，期初欠款算最早；截止日后的单据不计；无单可冲的列未分配。"_s;
}

QString AgingSplitWords(AgingSide side) {
    return side == AgingSide::Receivable
               ? u"列出截止日欠款为正（客户欠我方）的客户；欠款为负的客户列在应付账款账龄中。"_s
               : u"列出截止日欠款为负（我方欠客户）的客户，金额为我方所欠，以正数列示；欠款为正的客户列在应收账款账龄中。"_s;
}

// Falls back to the default limits when the key is missing or its text does not parse.
AgingLimits ReadAgingLimits(const QString& iniPath) {
    return ParseAgingLimits(IniReadString(kSection, kLimitsKey, {}, iniPath)).value_or(AgingLimits());
}

// Because of the short-circuit, invalid limits leave the file untouched and the call returns
// false.
bool StoreAgingLimits(const QString& iniPath, const AgingLimits& limits) {
    return ValidAgingLimits(limits) && IniWriteString(kSection, kLimitsKey, AgingLimitsText(limits), iniPath);
}

QString AgingCustomersWhere(const Viewer& viewer) {
    return u" Where (CustomerIndex > 1)"_s + FiltersFor(viewer).customer;
}

QString AgingBalancesStatement(const Dialect& dialect, const QString& customerWhere, QDate at) {
    // The conditions of CustomerPageSums: the balance is the one the customers page shows.
    const QString day = SqlDate(at);
    // Both subqueries count documents dated up to and including the day, so the balance matches
    // the customers page at that date.
    return u"Select CustomerIndex, CustomerName, CustomerOwe, "
           "(Select %1 From Bill Where %3 And (BillUser = CustomerName) And (BillCreateTime <= %4)) As "
           "BillUnits, "
           "(Select %2 From MoneyTable Where (MoneyUser = CustomerName) And (MoneyCreateTime <= %4)) As "
           "PaidUnits "
           "From Customer"_s.arg(dialect.AmountUnitsSum(u"BillSum"_s), dialect.AmountUnitsSum(u"MoneySum"_s),
                                 DebtBillKinds(), day) +
           customerWhere + u" Order By CustomerIndex"_s;
}

QString AgingBillsStatement(const Dialect& dialect, const QString& customerWhere, QDate at,
                            LinkedSums linked) {
    // The customer's own vouchers of the date linked to the bill; a voucher of another customer
    // is no payment of this one.
    const QString day = SqlDate(at);
    const QString sum = dialect.AmountUnitsSum(u"MoneySum"_s);
    // Runs a correlated lookup for each bill, which is cheap only when there are few bills.
    const QString perBill =
        u"(Select %1 From MoneyTable Where (MoneyBill = BillIndex) And (MoneyUser = BillUser) And "
        "(MoneyCreateTime <= %2))"_s.arg(sum, day);
    // Sums each bill's linked vouchers in a single grouped pass. The left join keeps bills that
    // have no voucher; their Linked is null and UnitsOrNone turns it into 0.
    const QString allAtOnce =
        u" Left Join (Select MoneyBill, MoneyUser, %1 As LinkedSum From MoneyTable Where (MoneyBill > 0) And "
        "(MoneyCreateTime <= %2) Group By MoneyBill, MoneyUser) Paid On (Paid.MoneyBill = BillIndex) And "
        "(Paid.MoneyUser = BillUser)"_s.arg(sum, day);
    const bool each = linked == LinkedSums::PerBill;
    // The customers' conditions follow the bills' own.
    const QString where =
        customerWhere.startsWith(u" Where "_s) ? u" And "_s + customerWhere.mid(7) : customerWhere;
    // BillIndex Desc orders bills created at the same time, which keeps the spread the same from
    // run to run.
    return u"Select CustomerIndex, BillCreateTime, %1 As Units, %2 As Linked From Customer Join Bill On "
           u"(BillUser = "
           "CustomerName)%3 Where %4 And (BillCreateTime <= %5)"_s.arg(
               dialect.AmountUnits(u"BillSum"_s), each ? perBill : u"Paid.LinkedSum"_s,
               each ? QString() : allAtOnce, DebtBillKinds(), day) +
           where + u" Order By CustomerIndex, BillCreateTime Desc, BillIndex Desc"_s;
}

Result<QList<AgingLine>> AgeBalances(Database& db, const QList<AgingBalance>& balances,
                                     const QString& customerWhere, QDate at, const AgingLimits& limits,
                                     const ProgressStep& progress) {
    QList<AgingLine> lines;
    lines.reserve(balances.size());
    QHash<qint64, int> lineOf;
    lineOf.reserve(balances.size());
    // The index-to-line map lets bill rows find their line. A balance of exactly 0 gets
    // Receivable, and AgingReportLines drops it.
    for (const AgingBalance& b : balances) {
        AgingLine line;
        line.index = b.index;
        line.name = b.name;
        line.balance = b.balance;
        line.side = b.balance < 0 ? AgingSide::Payable : AgingSide::Receivable;
        lineOf.insert(b.index, int(lines.size()));
        lines.append(line);
    }
    // With no lines, the bills statement is never run.
    if (lines.isEmpty()) return lines;

    // The bills come per customer, newest first, in the order of the lines: each spreads what is
    // still owed until it is covered, and the customer's older rows only pass by. The opening
    // debt is older than every bill: it comes last. A customer without bills has only it.
    const auto sign = [&](int line) { return lines[line].balance < 0 ? qint64(-1) : qint64(1); };
    // Only one spread exists at a time, for the line whose bill rows are being read.
    std::optional<AgingSpread> spread;
    int current = -1; // the line the rows are of
    int next = 0;     // the first line not aged yet
    int told = 0;
    // Finishes each line before end: the current line keeps the bills already added to its spread;
    // any other line starts fresh, since it had no bills. The opening debt goes in last with a
    // null date as the oldest debt, and then the result is stored.
    const auto ageUpTo = [&](int end) {
        for (; next < end; ++next) {
            const qint64 s = sign(next);
            // Multiplying by the sign makes a payable's negative balance positive, so the spread
            // always works on amounts owed in its side's direction.
            if (next != current) spread.emplace(s * lines[next].balance, at, limits);
            spread->Add(QDate(), s * balances[next].opening);
            lines[next].aged = spread->Result();
        }
    };
    // A few customers (a statement's) have their bills' linked payments looked up one by one; many
    // have every linked payment summed at once.
    const LinkedSums linked = lines.size() > kFewCustomers ? LinkedSums::AllAtOnce : LinkedSums::PerBill;
    const bool ok =
        db.SelectEach(AgingBillsStatement(db.SqlDialect(), customerWhere, at, linked), [&](const auto& row) {
            // A customer missing from the balances (dropped for a zero balance) maps to -1. Since
            // -1 is always below next, its rows are skipped, as are the rows of lines already
            // finished.
            const int line = lineOf.value(row[0].toLongLong(), -1);
            if (line < next || lines[line].balance == 0) return true;
            // Lines skipped over between customers are finished first, so they get only their
            // opening debt.
            if (line != current) {
                ageUpTo(line);
                current = line;
                spread.emplace(sign(line) * lines[line].balance, at, limits);
                // Told when the share rises, not at every customer: the repaint costs more than a row.
                if (const int percent = int(qint64(100) * line / lines.size()); percent > told) {
                    told = percent;
                    TellProgress(progress, percent);
                }
            }
            // Once the balance is covered, the customer's older bills cannot hold any of it.
            if (spread->Covered()) return true;
            const qint64 s = sign(line);
            // The date is taken from the first ten characters of the stored time. The sign is
            // applied to both the bill and its linked sum, so a payable's purchase bills count as
            // debts.
            spread->Add(QDate::fromString(row[1].toString().left(10), Qt::ISODate),
                        OpenAfterLinked(s * UnitsOrNone(row[2]), s * UnitsOrNone(row[3])));
            return true;
        });
    if (!ok) return Outcome::Fail(kOpenFailed, db);
    // Finishes the last customer with bills and every line after it.
    ageUpTo(int(lines.size()));
    TellProgress(progress, 100);
    return lines;
}

Result<QList<AgingLine>> AgingFigures(Database& db, const Viewer& viewer, QDate at, const AgingLimits& limits,
                                      const ProgressStep& progress) {
    // Balances count as the first 30%, and the aging maps its 0–100 into 30–100; for example, 50
    // is told as 65.
    TellProgress(progress, 0);
    const QString where = AgingCustomersWhere(viewer);
    ResultSet rs;
    if (!db.Select(AgingBalancesStatement(db.SqlDialect(), where, at), rs))
        return Outcome::Fail(kOpenFailed, db);
    TellProgress(progress, 30);
    QList<AgingBalance> balances;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        AgingBalance b = BalanceOf(rs);
        // Customers with a zero balance are left out before aging and so appear in neither report.
        if (b.balance != 0) balances.append(std::move(b));
    }
    const auto rest = [&](int percent) { TellProgress(progress, 30 + 70 * percent / 100); };
    return AgeBalances(db, balances, where, at, limits, rest);
}

AgingBalance BalanceOf(const ResultSet& rs) {
    AgingBalance b;
    b.index = rs.AsInteger(u"CustomerIndex"_s);
    b.name = rs.AsString(u"CustomerName"_s);
    b.opening = AmountUnits(rs.AsFloat(u"CustomerOwe"_s));
    // For example, an opening debt of 100, bills of 500 and vouchers of 300 give a balance of 300;
    // purchase bills and expense vouchers are stored negative, which is what flips the sign.
    b.balance = b.opening + UnitsOrNone(rs.Value(u"BillUnits"_s)) - UnitsOrNone(rs.Value(u"PaidUnits"_s));
    return b;
}

// Keeps the given side's non-zero lines. ByOldest compares the bands from the oldest down, and the
// first band that differs decides, larger first. Ties then fall back to the total, then the name,
// then the index.
QList<AgingLine> AgingReportLines(const QList<AgingLine>& lines, AgingSide side, AgingOrder order) {
    QList<AgingLine> out;
    for (const AgingLine& line : lines)
        if (line.balance != 0 && line.side == side) out.append(line);
    const auto byName = [](const AgingLine& a, const AgingLine& b) {
        return a.name != b.name ? a.name < b.name : a.index < b.index;
    };
    std::stable_sort(out.begin(), out.end(), [&](const AgingLine& a, const AgingLine& b) {
        if (order == AgingOrder::ByOldest) {
            for (int band = kAgingBands - 1; band >= 0; --band)
                if (a.aged.bands[size_t(band)] != b.aged.bands[size_t(band)])
                    return a.aged.bands[size_t(band)] > b.aged.bands[size_t(band)];
        }
        if (a.aged.total != b.aged.total) return a.aged.total > b.aged.total;
        return byName(a, b);
    });
    return out;
}

QString AgingCoverage(QDate at, const QString& salesman) {
    // An empty salesman means the report covers everyone.
    return u"截止日：%1；业务员：%2"_s.arg(at.toString(u"yyyy-M-d"_s),
                                           salesman.isEmpty() ? u"全部"_s : salesman);
}

QString AgingOldestText(const AgingLine& line) {
    // Checked before the date, because an open opening debt is older than any bill.
    if (line.aged.openingOpen) return u"期初欠款"_s;
    return line.aged.oldest ? line.aged.oldest->toString(u"yyyy-M-d"_s) : QString();
}

} // namespace tev
