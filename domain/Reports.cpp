#include "domain/Reports.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "domain/Accounts.h"
#include "domain/Amounts.h"
#include "domain/Bills.h"
#include "domain/Customers.h"
#include "domain/Periods.h"
#include "rules/PublicFunction.h"

#include <QLocale>

#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace tev {

bool QueryAmountValid(const QString& text) {
    return ReadAmountEntry(text).state != AmountEntry::Invalid;
}

namespace {

// The amount bounds of a search over a signed column. The bounds are magnitudes as typed, read
// by the amount rule and written into the statement as the program writes a number, never as
// the typed text; a bound that is no amount asks for nothing. The kinds stored negative
// (purchase bills, expense vouchers) are bounded on their side of zero; a lower bound over all
// kinds asks for nothing.
QString AmountBounds(const QString& column, bool negative, bool positive, const QString& lower,
                     const QString& upper) {
    const auto number = [](const QString& typed) -> std::optional<QString> {
        const AmountEntry entry = ReadAmountEntry(typed);
        if (entry.state != AmountEntry::Amount) return std::nullopt;
        return QString::number(entry.value, 'g', QLocale::FloatingPointShortest);
    };
    QString sql;
    if (const std::optional<QString> low = number(lower)) {
        if (negative)
            sql += u" And (%1 <= -%2)"_s.arg(column, *low);
        else if (positive)
            sql += u" And (%1 >= %2)"_s.arg(column, *low);
    }
    if (const std::optional<QString> high = number(upper))
        sql += negative ? u" And (%1 >= -%2)"_s.arg(column, *high) : u" And (%1 <= %2)"_s.arg(column, *high);
    return sql;
}

} // namespace

QString QueryDateCondition(const QString& column, QDate from, QDate to) {
    if (to < from) std::swap(from, to);
    return u" And (%1 Between %2 And %3)"_s.arg(column, SqlDate(from), SqlDate(to));
}

void QueryWords::Option(const QString& caption, const QString& value) {
    if (value != kAllItems && !value.isEmpty()) parts << u"%1：%2"_s.arg(caption, value);
}

void QueryWords::Contains(const QString& caption, const QString& value) {
    if (!value.isEmpty()) parts << u"%1含“%2”"_s.arg(caption, value);
}

QString QueryWords::Joined(const QString& nothingAsked) const {
    return parts.isEmpty() ? nothingAsked : parts.join(u"；"_s);
}

void QueryWords::Ranges(bool period, QDate from, QDate to, bool amounts, const QString& lower,
                        const QString& upper) {
    if (period) {
        if (to < from) std::swap(from, to);
        parts << u"日期：%1至%2"_s.arg(from.toString(u"yyyy-M-d"_s), to.toString(u"yyyy-M-d"_s));
    }
    if (amounts && (!lower.isEmpty() || !upper.isEmpty()))
        parts << u"金额：%1至%2"_s.arg(lower.isEmpty() ? u"不限"_s : lower,
                                       upper.isEmpty() ? u"不限"_s : upper);
}

QString BillQuerySelect(const Dialect& dialect) {
    return BillRowSelect(dialect);
}

namespace {
// The condition of a list of every bill, without a search's or a viewer's conditions.
const QString kEveryBill = u" Where (BillIndex > 1)"_s;
} // namespace

QString BillQueryStatement(const Dialect& dialect, const BillQueryInput& in, const Viewer& viewer) {
    QString sql = BillQuerySelect(dialect) + kEveryBill + FiltersFor(viewer).bill;
    if (in.period) sql += QueryDateCondition(u"BillCreateTime"_s, in.from, in.to);
    if (in.amounts) {
        // The magnitudes take the sign of the kind: purchase bills are stored negative.
        const std::optional<BillKind> kind = BillKindFromText(in.kind);
        sql += AmountBounds(u"BillSum"_s, kind == BillKind::Purchase, kind == BillKind::Sales, in.lower,
                            in.upper);
    }
    const auto equals = [&sql](const QString& column, const QString& value) {
        // A list with nothing chosen (its options failed to load) asks for nothing either.
        if (value != kAllItems && !value.isEmpty()) sql += u" And (%1 = '%2')"_s.arg(column, SqlText(value));
    };
    const auto contains = [&sql](const QString& column, const QString& value) {
        sql += u" And (InStr(%1,'%2'))"_s.arg(column, SqlText(value));
    };
    equals(u"BillReason"_s, in.reason);
    equals(u"BillState"_s, in.state);
    equals(u"BillKind"_s, in.kind);
    if (in.customer != kAllItems) contains(u"BillUser"_s, in.customer);
    if (!in.remark.isEmpty()) contains(u"BillRemark"_s, in.remark);
    if (!in.serial.isEmpty()) contains(u"BillSerial"_s, in.serial);
    if (!in.salesman.isEmpty()) contains(u"BillMan"_s, in.salesman);
    return sql;
}

QString BillMonthStatement(const Dialect& dialect, QDate working) {
    return BillQuerySelect(dialect) + u" Where (BillCreateTime Between %1 And %2)"_s.arg(
                                          SqlDate(MonthStart(working)), SqlDate(MonthEnd(working)));
}

QString BillQueryDescription(const BillQueryInput& in) {
    QueryWords words;
    words.Option(u"单据类型"_s, in.kind);
    words.Ranges(in.period, in.from, in.to, in.amounts, in.lower, in.upper);
    words.Option(u"业务种类"_s, in.reason);
    words.Option(u"业务进度"_s, in.state);
    if (in.customer != kAllItems) words.Contains(u"客户名称"_s, in.customer);
    words.Contains(u"备注"_s, in.remark);
    words.Contains(u"单据编号"_s, in.serial);
    words.Contains(u"业务员"_s, in.salesman);
    return words.Joined(u"全部业务单据"_s);
}

QString BillMonthDescription(QDate working) {
    return MonthWords(working) + u"业务单据"_s;
}

QString MoneyQuerySelect() {
    return u"Select MoneyIndex,MoneyCreateTime,MoneySerial,AccountName,MoneyUser,MoneyIn,MoneyOut,MoneySum,"
           "MoneyMan,MoneyReason,MoneyType,MoneyToken,MoneyRemark From Account,MoneyTable "
           "Where (AccountIndex = MoneyAccount)"_s;
}

QString MoneyQueryStatement(const MoneyQueryInput& in, const Viewer& viewer) {
    QString sql = MoneyQuerySelect() + FiltersFor(viewer).voucher;
    if (in.period) sql += QueryDateCondition(u"MoneyCreateTime"_s, in.from, in.to);
    const std::optional<VoucherKind> kind = VoucherKindFromText(in.kind);
    const bool expense = kind == VoucherKind::Expense;
    if (in.amounts) {
        // The magnitudes take the sign of the kind: expense vouchers are stored negative.
        sql += AmountBounds(u"MoneySum"_s, expense, kind == VoucherKind::Income, in.lower, in.upper);
    }
    const auto equals = [&sql](const QString& column, const QString& value) {
        // A list with nothing chosen (its options failed to load) asks for nothing either.
        if (value != kAllItems && !value.isEmpty()) sql += u" And (%1 = '%2')"_s.arg(column, SqlText(value));
    };
    const auto contains = [&sql](const QString& column, const QString& value) {
        sql += u" And (InStr(%1,'%2'))"_s.arg(column, SqlText(value));
    };
    equals(u"AccountName"_s, in.account);
    equals(u"MoneyReason"_s, in.reason);
    equals(u"MoneyType"_s, in.type);
    equals(u"MoneyToken"_s, in.token);
    if (kind == VoucherKind::Income) sql += u" And (MoneySum >= 0)"_s;
    if (expense) sql += u" And (MoneySum < 0)"_s;
    if (in.customer != kAllItems) contains(u"MoneyUser"_s, in.customer);
    if (!in.remark.isEmpty()) contains(u"MoneyRemark"_s, in.remark);
    if (!in.serial.isEmpty()) contains(u"MoneySerial"_s, in.serial);
    if (!in.salesman.isEmpty()) contains(u"MoneyMan"_s, in.salesman);
    return sql;
}

QString MoneyMonthStatement(QDate working) {
    return MoneyQuerySelect() + u" And (MoneyCreateTime Between %1 And %2)"_s.arg(
                                    SqlDate(MonthStart(working)), SqlDate(MonthEnd(working)));
}

QString MoneyQueryDescription(const MoneyQueryInput& in) {
    QueryWords words;
    words.Option(u"单据类型"_s, in.kind);
    words.Ranges(in.period, in.from, in.to, in.amounts, in.lower, in.upper);
    words.Option(u"帐户"_s, in.account);
    words.Option(u"项目"_s, in.reason);
    words.Option(u"款项类别"_s, in.type);
    words.Option(u"款项凭证"_s, in.token);
    if (in.customer != kAllItems) words.Contains(u"客户名称"_s, in.customer);
    words.Contains(u"备注"_s, in.remark);
    words.Contains(u"单据编号"_s, in.serial);
    words.Contains(u"业务员"_s, in.salesman);
    return words.Joined(u"全部财务单据"_s);
}

QString MoneyMonthDescription(QDate working) {
    return MonthWords(working) + u"财务单据"_s;
}

QString BillListOrderClause(const Dialect& dialect, BillListOrder order) {
    switch (order) {
    case BillListOrder::ByCustomer:
        // Names in the order a Chinese reader expects, as on the customers page.
        return u" Order By %1,BillCreateTime,BillIndex"_s.arg(dialect.PinyinOrder(u"BillUser"_s));
    case BillListOrder::ByAmount:
        return u" Order By BillSum Desc,BillCreateTime,BillIndex"_s;
    case BillListOrder::ByTime:
        break;
    }
    return u" Order By BillCreateTime,BillIndex"_s;
}

QString MoneyListOrderClause(const Dialect& dialect, MoneyListOrder order) {
    switch (order) {
    case MoneyListOrder::ByAccount:
        return u" Order By %1,MoneyCreateTime,MoneyIndex"_s.arg(dialect.PinyinOrder(u"AccountName"_s));
    case MoneyListOrder::ByAmount:
        return u" Order By MoneySum Desc,MoneyCreateTime,MoneyIndex"_s;
    case MoneyListOrder::ByTime:
        break;
    }
    return u" Order By MoneyCreateTime,MoneyIndex"_s;
}

namespace {

constexpr int kListBlock = 256;

// A sum a list's footer shows that is no column of its own: its name and what it adds.
struct FooterSum {
    QString name, amount;
};

// The bill list's sums besides its columns': the sales and the purchases apart (a sales bill is
// stored positive, a purchase negative), since the amount column's sum is their difference.
const QList<FooterSum>& BillKindSums() {
    static const QList<FooterSum> sums = {{u"Sales"_s, u"Case When BillSum > 0 Then BillSum End"_s},
                                          {u"Purchases"_s, u"Case When BillSum < 0 Then BillSum End"_s}};
    return sums;
}

QString SumList(const Dialect& dialect, const QStringList& columns, const QList<FooterSum>& more = {}) {
    QStringList parts{u"Count(*) As RowTotal"_s};
    for (const QString& c : columns)
        parts << u"%1 As Sum%2"_s.arg(ExactSum(dialect, c), c);
    for (const FooterSum& sum : more)
        parts << u"Coalesce(%1, 0) As Sum%2"_s.arg(ExactSum(dialect, sum.amount), sum.name);
    return parts.join(u","_s);
}

QStringList SumNames(const QStringList& columns, const QList<FooterSum>& more) {
    QStringList names = columns;
    for (const FooterSum& sum : more)
        names << sum.name;
    return names;
}

// Any list statement: its rows counted and summed over the statement itself, read a block at
// a time. Right for every statement; a grouped one is read whole for each block.
// The dialect outlives every list: it is the connection's, and the connection outlives its lists.
ListStatements AnyList(const Dialect& dialect, const QString& statement, const QString& order,
                       const QStringList& sums, const QList<FooterSum>& more = {}) {
    const QString reversed = ReversedOrder(order);
    const Dialect* const d = &dialect;
    return {u"Select %1 From (%2) As Listed"_s.arg(SumList(dialect, sums, more), statement),
            [d, statement, order](int offset, int limit) {
                return statement + order + d->LimitOffset(limit, offset);
            },
            SumNames(sums, more),
            [d, statement, reversed](int offset, int limit) {
                return statement + reversed + d->LimitOffset(limit, offset);
            },
            statement,
            statement + order};
}

template <typename... Cases> struct Overloaded : Cases... { using Cases::operator()...; };

// The statement a request stands for at this moment: a complete select up to its Where
// conditions, without the viewer's filter, grouping or order. Empty for the empty request.
QString RequestStatement(Database& db, const ListRequest& request) {
    const Dialect& dialect = db.SqlDialect();
    return std::visit(
        Overloaded{
            [](std::monostate) { return QString(); },
            [&](const ListRequest::BillSearch& r) { return BillQueryStatement(dialect, r.input, r.viewer); },
            [&](const ListRequest::BillMonth& r) { return BillMonthStatement(dialect, r.working); },
            [](const ListRequest::MoneySearch& r) { return MoneyQueryStatement(r.input, r.viewer); },
            [](const ListRequest::MoneyMonth& r) { return MoneyMonthStatement(r.working); },
            [](const ListRequest::AccountVoucherList& r) { return AccountStatement(r.account, r.period); },
            [&](const ListRequest::CustomerMonthDocs& r) { return CustomerMonthStatement(db, r); },
        },
        request.what);
}

} // namespace

QString ReversedOrder(const QString& orderBy) {
    static const QString kOrderBy = u" Order By "_s;
    if (!orderBy.startsWith(kOrderBy, Qt::CaseInsensitive)) return orderBy;
    QStringList terms = orderBy.mid(kOrderBy.size()).split(u',');
    for (QString& term : terms) {
        term = term.trimmed();
        if (term.endsWith(u" Desc"_s, Qt::CaseInsensitive))
            term.chop(5);
        else if (term.endsWith(u" Asc"_s, Qt::CaseInsensitive))
            term = term.chopped(4) + u" Desc"_s;
        else
            term += u" Desc"_s;
    }
    return kOrderBy + terms.join(u","_s);
}

Result<ListRows> OpenListRows(Database& db, const ListStatements& statements) {
    ResultSet rs;
    if (!db.Select(statements.aggregate, rs) || rs.IsEmpty()) return Outcome::Fail(u"数据库打开失败"_s, db);
    ListRows list;
    list.count = int(rs.AsInteger(u"RowTotal"_s));
    for (const QString& column : statements.sumColumns)
        list.sums.insert(column, rs.AsFloat(u"Sum"_s + column));
    const std::shared_ptr<PagedRows> paged = PagedRows::Open(db, list.count, statements.page, kListBlock);
    if (!paged) return Outcome::Fail(u"数据库打开失败"_s, db);
    if (statements.reversedPage) paged->SetReversedPage(statements.reversedPage);
    if (!statements.everyRow.isEmpty()) paged->SetEveryRow(statements.everyRow);
    list.rows = paged;
    list.plain = statements.plain;
    return list;
}

ListStatements BillListStatements(Database& db, const ListRequest& request, const Viewer& viewer,
                                  BillListOrder order) {
    const Dialect& dialect = db.SqlDialect();
    const QString kept = RequestStatement(db, request);
    const QStringList sums{u"BillSum"_s, u"BillGet"_s, u"BillOwe"_s};
    const QString orderBy = BillListOrderClause(dialect, order);
    const QString select = BillRowSelect(dialect);
    // Every bill request's statement starts with the bill rows' select; any other (a voucher
    // request handed to the bill list) is read as it stands, grouped, as the engine takes it.
    if (!kept.startsWith(select))
        return AnyList(dialect, kept + FiltersFor(viewer).bill + BillRowGrouping(), orderBy, sums,
                       BillKindSums());
    // The searches' conditions are on the bill's own columns: the bills are chosen, counted
    // and ordered without the join. Each bill's received amount is the rounded sum of its own
    // vouchers (none: 0), the figure the grouped statement gives, read from the total the
    // engine keeps on the bill's row.
    const QString where = kept.mid(select.size()) + FiltersFor(viewer).bill;
    const QString received = u"BillGetCents / 100.0"_s;
    const QString rows =
        u"Select BillIndex,BillCreateTime,BillSerial,BillKind,BillUser,BillSum,%1 As BillGet,"
        "BillSum-%1 As BillOwe,BillMan,BillReason,BillState,BillRemark From Bill"_s.arg(received) +
        where;
    const QString reversed = ReversedOrder(orderBy);
    // The footers add whole cents, one column each, rather than a figure worked out per row.
    QString footers =
        u"Select Count(*) As RowTotal,%1 As SumBillSum,Sum(BillGetCents) / 100.0 "
        "As SumBillGet,%1 - Sum(BillGetCents) / 100.0 As SumBillOwe"_s.arg(ExactSum(dialect, u"BillSum"_s));
    for (const FooterSum& sum : BillKindSums())
        footers += u",Coalesce(%1, 0) As Sum%2"_s.arg(ExactSum(dialect, sum.amount), sum.name);
    footers += u" From Bill"_s + where;
    // A list of every bill reads the totals the engine keeps: the same figures, from one row.
    if (where == kEveryBill) {
        footers = u"Select Bills As RowTotal,SumUnits / 10000.0 As SumBillSum,GetCents / 100.0 As SumBillGet,"
                  "SumUnits / 10000.0 - GetCents / 100.0 As SumBillOwe,SalesUnits / 10000.0 As SumSales,"
                  "PurchaseUnits / 10000.0 As SumPurchases From BillTotals Where TotalsIndex = 1"_s;
    }
    return {footers,
            [d = &dialect, rows, orderBy](int offset, int limit) {
                return rows + orderBy + d->LimitOffset(limit, offset);
            },
            SumNames(sums, BillKindSums()),
            [d = &dialect, rows, reversed](int offset, int limit) {
                return rows + reversed + d->LimitOffset(limit, offset);
            },
            rows,
            rows + orderBy};
}

ListStatements MoneyListStatements(Database& db, const ListRequest& request, const Viewer& viewer,
                                   MoneyListOrder order) {
    // No grouping: the statement itself is counted, summed and read a block at a time.
    const Dialect& dialect = db.SqlDialect();
    return AnyList(dialect, RequestStatement(db, request) + FiltersFor(viewer).voucher,
                   MoneyListOrderClause(dialect, order), {u"MoneyIn"_s, u"MoneyOut"_s, u"MoneySum"_s});
}

Result<ListRows> OpenBillList(Database& db, const ListRequest& request, const Viewer& viewer,
                              BillListOrder order) {
    return OpenListRows(db, BillListStatements(db, request, viewer, order));
}

Result<ListRows> OpenMoneyList(Database& db, const ListRequest& request, const Viewer& viewer,
                               MoneyListOrder order) {
    return OpenListRows(db, MoneyListStatements(db, request, viewer, order));
}

QString ListDescription(Database& db, const ListRequest& request) {
    return std::visit(
        Overloaded{
            [](std::monostate) { return QString(); },
            [](const ListRequest::BillSearch& r) { return BillQueryDescription(r.input); },
            [](const ListRequest::BillMonth& r) { return BillMonthDescription(r.working); },
            [](const ListRequest::MoneySearch& r) { return MoneyQueryDescription(r.input); },
            [](const ListRequest::MoneyMonth& r) { return MoneyMonthDescription(r.working); },
            [&](const ListRequest::AccountVoucherList& r) { return AccountVouchersDescription(db, r); },
            [&](const ListRequest::CustomerMonthDocs& r) { return CustomerMonthDescription(db, r); },
        },
        request.what);
}

} // namespace tev
