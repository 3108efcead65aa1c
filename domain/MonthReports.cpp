/*
 * Builds the two monthly reports, one line per customer with what is owed and one per account with
 * its balance. One statement with correlated subqueries gives every line's sums; the figures
 * functions turn its rows into lines, the Rows functions format them and add an exact grand total,
 * StoreMonthReport writes them into the PrintReport and PrintList pool in one transaction, and
 * OpenMonthReport opens queries over that pool for printing. The calls run in that order: the
 * print queries only see what the last store wrote. Progress percentages are clamped to 0 to 100
 * and skipped when no callback is given.
 */
#include "domain/MonthReports.h"

#include "data/Query.h"
#include "data/Statement.h"
#include "domain/Amounts.h"
#include "domain/Kinds.h"
#include "domain/Periods.h"
#include "rules/PublicFunction.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

const QString kOpenFailed = u"数据库打开失败"_s;
const QString kGrandTotal = u"总合计"_s;

void Tell(const ProgressStep& progress, int percent) {
    if (progress) progress(std::clamp(percent, 0, 100));
}

// "({column} Between #{first day}# And #{last day}#)".
QString InMonth(const QString& column, const Period& month) {
    return u"(%1 Between %2 And %3)"_s.arg(column, SqlDate(month.first), SqlDate(month.last));
}

double Number(const ResultSet& rs, int row, int column) {
    const QVariant v = rs.At(row, column);
    // A subquery summing no rows gives NULL, read here as 0.
    return v.isNull() ? 0.0 : v.toDouble();
}

ReportRow Row(const QString& name, std::initializer_list<double> amounts) {
    ReportRow row;
    // Cells after the given amounts stay empty strings, never unset.
    row.fill(u""_s);
    row[0] = name;
    int column = 1;
    for (const double amount : amounts)
        row[column++] = FormatAmount(amount);
    return row;
}

// The five amount columns of a line of either monthly report.
using Amounts = std::array<double, 5>;

ReportRow Row(const QString& name, const Amounts& amounts) {
    return Row(name, {amounts[0], amounts[1], amounts[2], amounts[3], amounts[4]});
}

// A row per line, then the grand total of each column, added exactly.
template <typename Line, typename Columns>
void AppendLinesAndTotal(MonthReportRows& report, const QList<Line>& lines, Columns columns) {
    // One extra row is reserved for the grand total.
    report.rows.reserve(lines.size() + 1);
    // Each column is totalled from the amounts themselves, not from their formatted texts, so
    // rounding in the display never reaches the grand total.
    std::array<AmountTotal, 5> totals;
    for (const Line& line : lines) {
        const Amounts amounts = columns(line);
        report.rows.append(Row(line.name, amounts));
        for (size_t i = 0; i < amounts.size(); ++i)
            totals[i].Add(amounts[i]);
    }
    Amounts sums;
    for (size_t i = 0; i < sums.size(); ++i)
        sums[i] = totals[i].Value();
    report.rows.append(Row(kGrandTotal, sums));
}

QString Day(const QDate& date) {
    // Month and day carry no leading zeros.
    return date.toString(u"yyyy-M-d"_s);
}

QString PeriodWords(QDate working) {
    const Period month = MonthOf(working);
    return u"统计期间：%1至%2"_s.arg(Day(month.first), Day(month.last));
}

QString SalesmanWords(const QString& salesman) {
    // An empty salesman means all salesmen.
    return u"业务员：%1"_s.arg(salesman.isEmpty() ? u"全部"_s : salesman);
}

} // namespace

// ---------------------------------------------------------------- the figures

QString CustomerMonthListStatement(const Dialect& dialect, const CustomerListOptions& options) {
    // The same where and order clauses as CustomerMonthStatement, run alone only to learn whether
    // the plain list or the sums failed.
    return u"Select CustomerIndex, CustomerName, CustomerOwe From Customer"_s + CustomerListWhere(options) +
           CustomerOrderClause(dialect, options.sortField, options.sortDirection);
}

QString CustomerMonthStatement(const Dialect& dialect, const CustomerListOptions& options, QDate working) {
    const Period month = MonthOf(working);
    const QString sale = Text(BillKind::Sales);
    const QString purchase = Text(BillKind::Purchase);
    const QString billsMine = u"(BillUser = CustomerName)"_s;
    const QString paidMine = u"(MoneyUser = CustomerName)"_s;
    const QString bills = ExactSum(dialect, u"BillSum"_s);
    const QString paid = ExactSum(dialect, u"MoneySum"_s);
    const QString first = SqlDate(month.first);
    // Customers are matched to bills and vouchers by name. Purchases is the magnitude of the
    // month's purchase bills, Sales the month's sales bills, BillsBefore every bill of either kind
    // before the month's first day, signed as stored. The two halves of the text are filled
    // separately, so each numbers its placeholders from %1.
    return u"Select CustomerIndex, CustomerName, CustomerOwe, "
           "(Select ABS(%6) From Bill Where (BillKind = '%1') And %3 And %4) As Purchases, "
           "(Select %6 From Bill Where (BillKind = '%2') And %3 And %4) As Sales, "
           "(Select %6 From Bill Where ((BillKind = '%2') Or (BillKind = '%1')) And %3 "
           "And (BillCreateTime < %5)) As BillsBefore, "_s.arg(
               purchase, sale, billsMine, InMonth(u"BillCreateTime"_s, month), first, bills) +
           u"(Select %4 From MoneyTable Where %1 And %2) As Payments, "
           "(Select %4 From MoneyTable Where %1 And (MoneyCreateTime < %3)) As PaidBefore "
           "From Customer"_s.arg(paidMine, InMonth(u"MoneyCreateTime"_s, month), first, paid) +
           CustomerListWhere(options) +
           CustomerOrderClause(dialect, options.sortField, options.sortDirection);
}

QString AccountMonthStatement(const Dialect& dialect, const Viewer& viewer, QDate working) {
    const Period month = MonthOf(working);
    const QString mine = u"(MoneyAccount = AccountIndex)"_s;
    const QString inMonth = InMonth(u"MoneyCreateTime"_s, month);
    // A voucher of exactly 0 is neither income nor expense.
    const QString sum = ExactSum(dialect, u"MoneySum"_s);
    // Before sums every voucher of the account before the month; Income sums the month's positive
    // vouchers and Expense the magnitude of its negative ones. Account keys 1 and below are left
    // out.
    return u"Select AccountIndex, AccountName, AccountBase, "
           "(Select %4 From MoneyTable Where %1 And (MoneyCreateTime < %2)) As Before, "
           "(Select %4 From MoneyTable Where %1 And (MoneySum > 0) And %3) As Income, "
           "(Select ABS(%4) From MoneyTable Where %1 And (MoneySum < 0) And %3) As Expense "
           "From Account Where (AccountIndex > 1)"_s.arg(mine, SqlDate(month.first), inMonth, sum) +
           FiltersFor(viewer).account + u" Order By AccountIndex"_s;
}

Result<QList<CustomerMonthLine>> CustomerMonthFigures(Database& db, const CustomerListOptions& options,
                                                      QDate working, const ProgressStep& progress) {
    Tell(progress, 0);
    // One statement gives every customer of the list, in list order, with the sums of the
    // month and before it.
    ResultSet rs;
    if (!db.Select(CustomerMonthStatement(db.SqlDialect(), options, working), rs)) {
        // The user is told which part failed: the list of customers itself, or the sums.
        const Outcome failed = Outcome::Fail(kOpenFailed, db);
        ResultSet list;
        // If even the plain list fails the customers could not be read; otherwise the sums were at
        // fault and the first failure is returned.
        if (!db.Select(CustomerMonthListStatement(db.SqlDialect(), options), list))
            return Outcome::Fail(u"刷新客户时出错"_s, db);
        return failed;
    }
    Tell(progress, 95);
    QList<CustomerMonthLine> lines;
    lines.reserve(rs.RecordCount());
    const int index = rs.ColumnIndex(u"CustomerIndex"_s);
    const int name = rs.ColumnIndex(u"CustomerName"_s);
    const int owe = rs.ColumnIndex(u"CustomerOwe"_s);
    const int purchases = rs.ColumnIndex(u"Purchases"_s);
    const int sales = rs.ColumnIndex(u"Sales"_s);
    const int billsBefore = rs.ColumnIndex(u"BillsBefore"_s);
    const int payments = rs.ColumnIndex(u"Payments"_s);
    const int paidBefore = rs.ColumnIndex(u"PaidBefore"_s);
    for (int r = 0; r < rs.RecordCount(); ++r) {
        CustomerMonthLine line;
        line.index = rs.At(r, index).toLongLong();
        line.name = rs.At(r, name).toString();
        line.purchases = Number(rs, r, purchases);
        line.sales = Number(rs, r, sales);
        line.payments = Number(rs, r, payments);
        // Example: owe 100, bills before 50, paid before 30 give a start of 120; month sales 200,
        // payments 80 and purchases 40 then give an end of 120 + 200 - 80 - 40 = 200.
        line.start = Number(rs, r, owe) + Number(rs, r, billsBefore) - Number(rs, r, paidBefore);
        line.end = line.sales + line.start - line.payments - line.purchases;
        lines.append(line);
    }
    Tell(progress, 100);
    return lines;
}

Result<QList<AccountMonthLine>> AccountMonthFigures(Database& db, const Viewer& viewer, QDate working,
                                                    const ProgressStep& progress) {
    Tell(progress, 0);
    ResultSet rs;
    if (!db.Select(AccountMonthStatement(db.SqlDialect(), viewer, working), rs))
        return Outcome::Fail(kOpenFailed, db);
    Tell(progress, 90);
    QList<AccountMonthLine> lines;
    lines.reserve(rs.RecordCount());
    for (rs.First(); !rs.Eof(); rs.Next()) {
        AccountMonthLine line;
        line.index = rs.AsInteger(u"AccountIndex"_s);
        line.name = rs.AsString(u"AccountName"_s);
        // Example: base 1000 and vouchers before of -200 start at 800; income 300 and expense 100
        // give net 200 and end 1000.
        line.start = rs.AsFloat(u"AccountBase"_s) + rs.AsFloat(u"Before"_s);
        line.income = rs.AsFloat(u"Income"_s);
        line.expense = rs.AsFloat(u"Expense"_s);
        line.net = line.income - line.expense;
        line.end = line.start + line.net;
        lines.append(line);
    }
    Tell(progress, 100);
    return lines;
}

// ---------------------------------------------------------------- the printout

QString MonthHeading(QDate working) {
    // Year and month without leading zeros.
    return u"%1年%2月份"_s.arg(working.year()).arg(working.month());
}

MonthReportRows CustomerMonthRows(const QList<CustomerMonthLine>& lines, QDate working) {
    MonthReportRows report;
    AppendLinesAndTotal(report, lines, [](const CustomerMonthLine& l) {
        // The customer report's column order: purchases, sales, payments, start, end.
        return Amounts{l.purchases, l.sales, l.payments, l.start, l.end};
    });
    report.period = MonthHeading(working);
    report.title = u"各客户应收款"_s;
    return report;
}

MonthReportRows AccountMonthRows(const QList<AccountMonthLine>& lines, QDate working) {
    MonthReportRows report;
    AppendLinesAndTotal(report, lines, [](const AccountMonthLine& l) {
        // The account report's column order: start, income, expense, net, end.
        return Amounts{l.start, l.income, l.expense, l.net, l.end};
    });
    // No title is set, so the store leaves PrintList row 2 untouched.
    report.period = MonthHeading(working);
    return report;
}

QString CustomerMonthCoverage(QDate working, const QString& salesman, const CustomerSearchInput& search) {
    const QString words = CustomerSearchDescription(search);
    // With no search words the line says "无".
    return u"%1；%2；搜索：%3"_s.arg(PeriodWords(working), SalesmanWords(salesman),
                                     words.isEmpty() ? u"无"_s : words);
}

QString AccountMonthCoverage(QDate working, const QString& salesman) {
    return u"%1；%2"_s.arg(PeriodWords(working), SalesmanWords(salesman));
}

Outcome StoreMonthReport(Database& db, const MonthReportRows& report, const ProgressStep& progress) {
    Tell(progress, 0);
    // The lines plus the grand total row.
    const int needed = int(report.rows.size());
    std::optional<Outcome> failure;
    // Records the first failure and returns false so the transaction is not kept.
    const auto failed = [&](Outcome outcome) {
        failure = std::move(outcome);
        return false;
    };
    // Each PC fills and prints its own pool: two printing at once never mix their rows.
    if (!db.KeepPrivate({u"PrintReport"_s, u"PrintList"_s})) return Outcome::Fail(kOpenFailed, db);
    const bool ok = db.Transaction([&] {
        ResultSet count;
        if (!db.Query(u"SELECT COUNT(*) FROM PrintReport"_s, {}, &count))
            return failed(Outcome::Fail(kOpenFailed, db));
        // The pool only grows: rows are reused, never deleted. It keeps a row to spare beyond
        // the lines and the grand total, as many rows as the report takes.
        const int have = int(count.At(0, 0).toLongLong());
        // The recursive query yields 1 up to the shortfall and inserts one disabled row for each.
        // Example: 11 lines and the total need 12, a pool of 5 gets 8 more, giving 13.
        if (have < needed + 1 &&
            !db.Query(u"WITH RECURSIVE Added(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM Added WHERE n < ?) "
                      "INSERT INTO PrintReport (ReportEnable) SELECT 0 FROM Added"_s,
                      {needed + 1 - have}))
            return failed(Outcome::Fail(kOpenFailed, db));
        ResultSet keys;
        // The first needed keys in key order receive the report's rows in turn.
        if (!db.Query(u"SELECT ReportIndex FROM PrintReport ORDER BY ReportIndex"_s +
                          db.SqlDialect().LimitOffset(needed, 0),
                      {}, &keys))
            return failed(Outcome::Fail(kOpenFailed, db));
        // The report's rows are overwritten below; every row after them is disabled, whatever a
        // true value was stored as, and keeps its old texts.
        if (db.Execute(u"Update PrintReport Set ReportEnable = False Where (ReportIndex > %1) And "
                       "(ReportEnable <> False)"_s.arg(keys.At(needed - 1, 0).toLongLong())) < 0)
            return failed(Outcome::Fail(kOpenFailed, db));
        Tell(progress, 5);

        // The rows by key, with their texts: on a server a batch of rows per round trip.
        QStringList grids;
        // ReportGrid1 up to ReportGrid followed by kReportColumns.
        for (int c = 1; c <= kReportColumns; ++c)
            grids << u"ReportGrid%1"_s.arg(c);
        // Each row gets its texts and is enabled; progress runs from 5 to 95 as rows are done.
        const bool written = UpdateTextsByKey(
            db, {u"PrintReport"_s, u"ReportIndex"_s, grids, u"ReportEnable = 1"_s}, needed,
            [&](int row) { return keys.At(row, 0).toLongLong(); },
            [&](int row, int column) -> const QString& { return report.rows[row][column]; },
            [&](int done) { Tell(progress, 5 + 90 * done / needed); });
        if (!written) return failed(Outcome::Fail(kOpenFailed, db));

        // A heading row that is missing is left out: the report prints without it.
        if (db.Update(u"PrintList"_s, {{u"ListValue"_s, report.period}}, u"ListIndex = 1"_s) < 0)
            return failed(Outcome::Fail(kOpenFailed, db));
        if (report.title &&
            db.Update(u"PrintList"_s, {{u"ListValue"_s, *report.title}}, u"ListIndex = 2"_s) < 0)
            return failed(Outcome::Fail(kOpenFailed, db));
        return true;
    });
    // When no step recorded a failure, the transaction itself failed and the generic message is
    // given.
    if (!ok) return failure ? *failure : Outcome::Fail(kOpenFailed, db);
    Tell(progress, 100);
    return Outcome::Ok();
}

Outcome OpenMonthReport(Database& db, Query& rows, Query& period, Query& title) {
    for (Query* q : {&rows, &period, &title})
        q->SetDatabase(&db);
    // The table order of the rows is the order they were written in.
    if (rows.Open(u"Select * From PrintReport Where ReportEnable = True Order By ReportIndex"_s) &&
        period.Open(u"Select * From PrintList Where ListIndex = 1"_s) &&
        title.Open(u"Select * From PrintList Where ListIndex = 2"_s))
        return Outcome::Ok();
    const Outcome failed = Outcome::Fail(kOpenFailed, db);
    // All three are closed after any failure, so none is left open when the outcome is a failure.
    for (Query* q : {&rows, &period, &title})
        q->Close();
    return failed;
}

} // namespace tev
