#pragma once
// Printing customer statements (客户对账单) through the report engine, template Statement.frf: the
// agency's details, the customer's, the balance at the start (the first line), every document of
// the period with the balance after it, the totals and the closing balance, in words too, the
// aging of the closing balance and a confirmation slip (回执) for the customer to sign and return.

#include "domain/Statements.h"
#include "report_engine/Report.h"
#include "report_engine/ReportData.h"

#include <QHash>
#include <QString>
#include <QVariant>

class QWidget;

namespace tev {

// A report object with the template loaded, filled from one statement at a time.
class StatementReport {
public:
    StatementReport();
    StatementReport(const StatementReport&) = delete;
    StatementReport& operator=(const StatementReport&) = delete;

    // Loads the template (the user's Frf/Statement.frf); false, said to the user, when it cannot.
    bool Load();
    // What the report prints next: the statement, the bands its aging is counted in.
    void Fill(const CustomerStatement& statement, const AgingLimits& limits);

    Report report;

private:
    ReportTable m_lines;
    QHash<QString, QVariant> m_values; // the variables, by lower-case name
};

// The names of the variables a statement's template prints (for the designer).
QStringList StatementVariableNames();

// One customer's statement of the period, previewed (print and save as PDF from there). A
// statement the database cannot give is said and nothing is shown.
void PreviewCustomerStatement(QWidget* parent, qint64 customer, const Period& period);

// The statements of every customer the viewer sees with a balance at the end of the period, one
// PDF file each into folder ("{customer}_对账单_{first}-{last}.pdf"; a file of an earlier run is
// replaced), with the progress window up. Said at the end: how many were written and where, or
// that none had a balance, or what failed (the files written until then stay).
void WriteCustomerStatements(QWidget* parent, const Viewer& viewer, const Period& period,
                             const AgingLimits& limits, const QString& folder);

// The same statements as one print job on a printer chosen first: each statement starts on a
// page of its own. Said at the end: how many were printed on how many pages, or that none had a
// balance, or what failed (the statements sent to the printer until then stay sent).
void PrintCustomerStatements(QWidget* parent, const Viewer& viewer, const Period& period,
                             const AgingLimits& limits);

} // namespace tev
