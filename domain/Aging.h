#pragma once
// Aged receivables and payables at a date: every customer the viewer sees whose balance at the
// date is not 0, with what it owes (or is owed) spread over the bands of days by the dates of
// the bills it comes from (rules/Aging.h: payments settle their linked bill first, then the
// oldest debts; the opening debt is the oldest; documents after the date do not count).
//
// Which report a customer is in follows the sign of its balance, the customers page's "欠款"
// at the same date (opening debt + sales and purchase bills − vouchers, purchase bills and
// expense vouchers stored negative): above 0 the customer owes the agency and is a receivable
// (应收账款账龄); below 0 the agency owes the customer and it is a payable (应付账款账龄); at 0
// it is in neither. So every customer with a balance is in exactly one of the two. A payable's
// amounts are what the agency owes, written as positive amounts: its bands and unallocated
// amount add up to the page's balance with its sign turned. For a receivable the debts are
// its sales bills (and a positive opening debt); for a payable its purchase bills (and a
// negative opening debt); a bill of the other kind counts as a payment. Money received or paid
// beyond every debt (an overpayment, an advance) is the unallocated amount (未分配).
//
// The figures of all customers come from two statements, whatever their number: the balances,
// and the bills of the date read once, newest first per customer, through which the amounts
// are spread.

#include "data/Database.h"
#include "domain/Access.h"
#include "domain/MonthReports.h"
#include "domain/Outcome.h"
#include "rules/Aging.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace tev {

enum class AgingSide { Receivable, Payable };
// "应收账款账龄", "应付账款账龄".
QString Text(AgingSide side);

// One customer's line.
struct AgingLine {
    qint64 index = 0;
    QString name;
    qint64 balance = 0; // the customers page's balance at the date, in units (AmountUnits)
    AgingSide side = AgingSide::Receivable;
    AgedAmount aged; // in the side's direction: aged.total is |balance|
};

// The rule and the split in the words the report prints, one line each.
QString AgingRuleWords();
QString AgingSplitWords(AgingSide side);

// The limits of the bands, kept in the settings file; the default ones when none or no valid
// ones are kept.
AgingLimits ReadAgingLimits(const QString& iniPath);
// False when the file could not be written.
bool StoreAgingLimits(const QString& iniPath, const AgingLimits& limits);

// The statements of the figures below.
// Per customer of the viewer (CustomerIndex order): CustomerIndex, CustomerName, CustomerOwe,
// BillUnits (the net of its sales and purchase bills up to the date) and PaidUnits (of its
// vouchers up to the date), in units, with the conditions of the customers page's sums.
QString AgingBalancesStatement(const Dialect& dialect, const QString& customerWhere, QDate at);
// The sales and purchase bills up to the date of those customers, per customer newest first:
// CustomerIndex, BillCreateTime, Units (the bill's amount) and Linked (the customer's vouchers up
// to the date linked to it), in units. The linked sums are read in one of two ways with the same
// result: for a few customers each bill's own (from the index of linked vouchers), for many every
// linked voucher once, summed per bill and joined (a sum per bill would look up each voucher).
enum class LinkedSums { PerBill, AllAtOnce };
QString AgingBillsStatement(const Dialect& dialect, const QString& customerWhere, QDate at,
                            LinkedSums linked);
// " Where (CustomerIndex > 1)" and the viewer's filter: every customer the viewer sees.
QString AgingCustomersWhere(const Viewer& viewer);

// Lines whose index and name are set, in CustomerIndex order, given their balances (the
// opening debt and the sums AgingBalancesStatement reads) and aged at the date from the bills
// of customerWhere. A failure carries "数据库打开失败".
struct AgingBalance {
    qint64 index = 0;
    QString name;
    qint64 opening = 0; // CustomerOwe
    qint64 balance = 0;
};
// What the aging and the statements read alike: the condition that picks the bills that are
// debts or payments (sales and purchases; every other kind is neither), a stored sum of units
// (none: 0), and a step of the progress told when there is one to tell.
QString DebtBillKinds();
qint64 UnitsOrNone(const QVariant& value);
void TellProgress(const ProgressStep& progress, int percent);

// A row of AgingBalancesStatement (or of a statement with its columns) as a balance.
AgingBalance BalanceOf(const ResultSet& rs);
Result<QList<AgingLine>> AgeBalances(Database& db, const QList<AgingBalance>& balances,
                                     const QString& customerWhere, QDate at, const AgingLimits& limits,
                                     const ProgressStep& progress = {});

// Every customer the viewer sees with a balance at the date, in CustomerIndex order, both
// sides. Failures: "数据库打开失败".
Result<QList<AgingLine>> AgingFigures(Database& db, const Viewer& viewer, QDate at, const AgingLimits& limits,
                                      const ProgressStep& progress = {});

// The order of a report: by the total, largest first, or by the oldest band (the amount of the
// oldest band, then of the next younger, …), largest first; ties by name.
enum class AgingOrder { ByTotal, ByOldest };
// The lines of one side in the order asked.
QList<AgingLine> AgingReportLines(const QList<AgingLine>& lines, AgingSide side, AgingOrder order);

// "截止日：2024-3-15；业务员：全部": what a report covers, for the line under its title.
QString AgingCoverage(QDate at, const QString& salesman);
// The oldest open debt as a report shows it: "期初欠款" when the opening debt is open (it is the
// oldest), else the date of the oldest open bill ("2024-1-5"), empty when no debt is open (an
// unallocated amount alone).
QString AgingOldestText(const AgingLine& line);

} // namespace tev
