#pragma once
// The report lists' statements: the bill and voucher searches built from the query forms'
// fields, the month lists, the grouping and the orders of the two lists, and the words that
// say what a list shows. A list's request (domain/ListRequest) becomes its statement and its
// words here, anew at every run.

#include "data/RowSource.h"
#include "domain/Access.h"
#include "domain/ListRequest.h"
#include "domain/Outcome.h"

#include <QHash>

#include <functional>

#include <QDate>
#include <QString>
#include <QStringList>

namespace tev {

class Database;
class Dialect;

// An amount bound as typed is acceptable when it is empty or a plain unsigned number (digits
// with at most one point). "1.2.3" passes IsDecimalString but is no number: refused here,
// so it never reaches a statement.
bool QueryAmountValid(const QString& text);

// " And ({column} Between #{first}# And #{last}#)"; the earlier of the two dates always
// comes first, so a range entered back to front still finds what lies between them.
QString QueryDateCondition(const QString& column, QDate from, QDate to);

// The parts both searches share, in the order of the fields: kind, dates, amounts, number,
// customer, remark, salesman. Each part is "名称：值".
struct QueryWords {
    QStringList parts;
    void Option(const QString& caption, const QString& value);   // leaves out "所有" and empty
    void Contains(const QString& caption, const QString& value); // leaves out empty
    // The date range (earlier date first) and the amount range when they are in use.
    void Ranges(bool period, QDate from, QDate to, bool amounts, const QString& lower, const QString& upper);
    QString Joined(const QString& nothingAsked) const;
};

// The select list and join of every bill search, up to "Where".
QString BillQuerySelect(const Dialect& dialect);
// The full search: "{select} Where (BillIndex > 1){bill filter}" and one condition per
// filled field, in the fixed order. Every text is searched literally.
QString BillQueryStatement(const Dialect& dialect, const BillQueryInput& input, const Viewer& viewer);
// The bills created in the month of the working date.
QString BillMonthStatement(const Dialect& dialect, QDate working);
// What a search or the month list shows, in words, for the list's conditions line.
QString BillQueryDescription(const BillQueryInput& input);
QString BillMonthDescription(QDate working);

// The select list and join of every voucher search, up to and including the join condition.
QString MoneyQuerySelect();
// The full search: "{select}{voucher filter}" and one condition per filled field, in the
// fixed order. A voucher's kind is the sign of its sum. Every text is searched literally.
QString MoneyQueryStatement(const MoneyQueryInput& input, const Viewer& viewer);
// The vouchers created in the month of the working date.
QString MoneyMonthStatement(QDate working);
// What a search or the month list shows, in words, for the list's conditions line.
QString MoneyQueryDescription(const MoneyQueryInput& input);
QString MoneyMonthDescription(QDate working);

// The orders of the two lists. The bill list's rows are grouped by bill (BillRowGrouping,
// domain/Bills), one row per bill with what was received on it.
enum class BillListOrder { ByTime, ByCustomer, ByAmount };
QString BillListOrderClause(const Dialect& dialect, BillListOrder order);
enum class MoneyListOrder { ByTime, ByAccount, ByAmount };
QString MoneyListOrderClause(const Dialect& dialect, MoneyListOrder order);

// A report list as it is shown, printed and exported: its rows read where they lie and its
// footers (the count and the column sums) from one aggregate statement. The figures are those
// of the list's full statement (the request's statement, the viewer's filter, grouping, order);
// a bill list is read by bill, with what was received on each bill summed from that bill's
// vouchers, so that a screen of a million bills reads a screen of rows.
struct ListRows {
    std::shared_ptr<RowSource> rows;
    int count = 0;
    QHash<QString, double> sums; // by column
    // The statement of the same rows in no particular order: for a pass that only adds up.
    QString plain;
};
// The two statements a list is read with: the aggregate that counts and sums it (columns
// RowTotal and Sum{column}), and the statement of a block of its rows.
struct ListStatements {
    QString aggregate;
    std::function<QString(int offset, int limit)> page;
    QStringList sumColumns;
    // The same rows in the reverse order (the orders end in the record number, so the reverse
    // is exact): a block near the end is read from the end.
    std::function<QString(int offset, int limit)> reversedPage;
    // The rows without their order.
    QString plain;
    // Every row in the list's order, without a limit: one pass over the whole list (the export).
    QString everyRow;
};
// An " Order By …" clause with every term's direction turned round.
QString ReversedOrder(const QString& orderBy);
// A request's statements as they are at this moment, with the viewer's filter and the order:
// a customer's documents are found under the name he has now (read through db).
ListStatements BillListStatements(Database& db, const ListRequest& request, const Viewer& viewer,
                                  BillListOrder order);
ListStatements MoneyListStatements(Database& db, const ListRequest& request, const Viewer& viewer,
                                   MoneyListOrder order);
// Opens a list from its statements.
Result<ListRows> OpenListRows(Database& db, const ListStatements& statements);

// The bill list of a request (a bill search, the bills of a month, a customer's sales or
// purchases); sums of BillSum, BillGet, BillOwe, and of the sales (Sales) and the purchases
// (Purchases, negative) apart, whose difference BillSum is. A failure carries "数据库打开失败".
Result<ListRows> OpenBillList(Database& db, const ListRequest& request, const Viewer& viewer,
                              BillListOrder order);
// The voucher list of a request (a voucher search, the vouchers of a month, an account's
// vouchers, a customer's income or expense); sums of MoneyIn, MoneyOut, MoneySum.
Result<ListRows> OpenMoneyList(Database& db, const ListRequest& request, const Viewer& viewer,
                               MoneyListOrder order);
// What a request's list shows, in words, for the list's conditions line: the search's fields,
// "本月（…）业务单据", an account's or a customer's name as it is now (the name the request
// was made with when it can no longer be read). Empty for the empty request.
QString ListDescription(Database& db, const ListRequest& request);

} // namespace tev
