#pragma once
// Data sets shaped like the program's queries, with realistic Chinese content, and the
// binding of each shipped template to them.

#include "report_engine/Report.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace tev::testing {

QString FrfDir();
QString FrfPath(const QString& name);

// Capital text of the amounts used below, as the program computes it.
inline constexpr char16_t kCapitals1000[] = u"壹仟　零佰　零拾　零元　零角　零分　";
inline constexpr char16_t kCapitals80_5[] = u"捌拾　零元　伍角　零分　";

// The bill list query (BReportADOQuery) with `rows` bills.
std::unique_ptr<ReportTable> BillList(int rows);
// The voucher list query (MReportADOQuery) with `rows` vouchers.
std::unique_ptr<ReportTable> MoneyList(int rows);

// Everything the shipped templates read, kept alive for a test. The agency's details are every
// report's shared variables while it lives (agency: name → value, as the program gives them).
struct ReportFixtures {
    ReportFixtures();
    ~ReportFixtures();
    ReportFixtures(const ReportFixtures&) = delete;
    ReportFixtures& operator=(const ReportFixtures&) = delete;

    QHash<QString, QVariant> agency;

    ReportTable billVouchers; // ADOQueryGrid: vouchers 300 and 200 of a sales bill of 1000
    ReportTable billRow;      // ADOQuery1
    ReportTable bigFont;      // ADOQueryBigFont
    ReportTable voucher;      // ADOQueryTemp of the voucher print: an expense of 80.5
    std::unique_ptr<ReportTable> billList;
    std::unique_ptr<ReportTable> moneyList;
    ReportTable customerMonth; // ADOQueryBig
    ReportTable accountMonth;  // ADOQueryBig
    ReportTable period;        // ADOQueryTemp: PrintList row 1
    ReportTable title;         // ADOQueryTemp2: PrintList row 2
    ReportTable aging;         // Aging: the receivables of three customers
    ReportTable statement;     // Statement: the lines of one customer's statement
    QHash<QString, QVariant> agingVariables, statementVariables;
    int moneyCnAsked = 0;

    // Loads the template and binds the data sets, buttons and variables its caller binds.
    bool Bind(Report& report, const QString& templateName);
};

} // namespace tev::testing
