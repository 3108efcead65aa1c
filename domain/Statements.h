#pragma once
// Customer statements (客户对账单): for a customer and a period, its balance at the start, every
// sales and purchase bill and every voucher of the period in date order with the balance after
// each, the balance at the end, and the aging of that balance at the last day (domain/Aging.h).
// The balance is the customers page's "欠款": positive, the customer owes the agency; negative,
// the agency owes the customer. A bill adds its amount (a purchase bill, stored negative, takes
// it off), a voucher takes its amount off (an expense voucher, stored negative, adds it). On a
// day, the bills come before the vouchers, each kind in the order it was entered.

#include "data/Database.h"
#include "domain/Access.h"
#include "domain/Aging.h"
#include "domain/Customers.h"
#include "domain/MonthReports.h"
#include "domain/Outcome.h"
#include "domain/Periods.h"
#include "rules/Aging.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace tev {

struct StatementLine {
    QDate date;
    QString kind;    // "销售开单", "采购开单", "收款", "付款"
    QString serial;  // the document's number
    QString summary; // the business kind or the voucher's item, and its remark
    // What the document adds to the balance or takes off it, in units (AmountUnits), never
    // below 0; one of them is 0.
    qint64 increase = 0, decrease = 0;
    qint64 balance = 0; // after the document
};

struct CustomerStatement {
    CustomerRecord customer; // its name, contact, telephones and address as read
    Period period;
    qint64 opening = 0; // the balance at the end of the day before the first day
    qint64 increases = 0, decreases = 0;
    qint64 closing = 0; // the balance at the end of the last day: opening + increases − decreases
    QList<StatementLine> lines;
    AgingLine aging; // the closing balance aged at the last day
};

// One customer's statement, whoever entered the customer. Failures: "数据库打开失败"; the
// customer gone: Gone "该客户记录已被删除".
Result<CustomerStatement> LoadCustomerStatement(Database& db, qint64 customer, const Period& period,
                                                const AgingLimits& limits);

// The statements of every customer the viewer sees whose balance at the end of the period is not
// 0, one at a time in CustomerIndex order, each handed to each and then let go: the customers are
// read a hundred at a time, so that the memory does not grow with their number. each returns
// false to stop there (no failure). The number handed on goes to *count. "数据库打开失败".
Outcome EachCustomerStatement(Database& db, const Viewer& viewer, const Period& period,
                              const AgingLimits& limits,
                              const std::function<bool(const CustomerStatement&)>& each,
                              const ProgressStep& progress = {}, int* count = nullptr);

// "2024-3-1至2024-3-31".
QString StatementPeriodText(const Period& period);
// The closing balance in a sentence with its amount in words (AmountInWords):
// "截至2024年3月31日，贵方尚欠我方人民币壹仟元整（¥1,000.00）。", "…我方尚欠贵方人民币…",
// "截至2024年3月31日，双方账目已结清。"
QString StatementClosingWords(const CustomerStatement& statement);
// The file a customer's statement is written to: "{name}_对账单_20240301-20240331.pdf". A name that
// is no file name as it is (CustomerFolderName changes it) takes the customer's number too
// ("A_B_12_对账单_…" for "A/B"), so that no two customers of a run write the same file.
QString StatementFileName(const CustomerRecord& customer, const Period& period);

} // namespace tev
