/*
 * Fills the statement report template from a CustomerStatement and drives its three outputs: a
 * preview of one customer, one PDF per customer into a folder, or one print job for all customers.
 * StatementReport owns a line table, bound as the main data set "Statement", and a map of variable
 * values that the engine's callback reads by lower-cased name. Load must succeed before Fill, and
 * each Fill replaces both the lines and the values. The batch outputs share EachStatementPrintout,
 * which passes each customer's statement through Fill to a callback that prepares and outputs it,
 * and SayStatementRun, which reports how the run ended.
 */
#include "reports/StatementPrint.h"

#include "reports/ProgressForm.h"
#include "rules/PublicFunction.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/ReportSupport.h"
#include "ui/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <functional>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// The column names of the line table, in the order every AddRow passes its values. Being a static,
// the constructor and Fill build tables with identical columns.
const QStringList& LineColumns() {
    static const QStringList columns = {u"LineDate"_s,    u"LineKind"_s,     u"LineSerial"_s,
                                        u"LineSummary"_s, u"LineIncrease"_s, u"LineDecrease"_s,
                                        u"LineBalance"_s};
    return columns;
}

QVariant Amount(qint64 units) {
    return UnitsToAmount(units);
}

// An amount of a line: empty where the document has none.
QVariant AmountOrEmpty(qint64 units) {
    // Zero becomes a null QVariant so the cell prints blank; a line that only increases shows
    // nothing under decrease. Balances go through Amount instead, so a zero balance still prints.
    return units == 0 ? QVariant() : Amount(units);
}

QString Day(const QDate& date) {
    return date.toString(u"yyyy-M-d"_s);
}

QString AgingTitle(const CustomerStatement& s) {
    // The sign of closing picks the title: positive means the customer owes, negative means the
    // agency owes, and zero means no debt.
    if (s.closing > 0) return u"期末欠款账龄（贵方所欠，按开单日期）"_s;
    if (s.closing < 0) return u"期末欠款账龄（我方所欠，按开单日期）"_s;
    return u"期末无欠款"_s;
}

QString Phones(const CustomerRecord& c) {
    QStringList phones;
    // Blank or whitespace-only numbers are dropped and the rest are trimmed and joined by a
    // full-width space. When both are blank the result is an empty string.
    for (const QString& p : {c.phone, c.handPhone})
        if (!p.trimmed().isEmpty()) phones << p.trimmed();
    return phones.join(u"　"_s);
}

} // namespace

QStringList StatementVariableNames() {
    return {
        u"StatementCustomer"_s,   u"StatementContact"_s, u"StatementPhone"_s,      u"StatementAddress"_s,
        u"StatementPeriod"_s,     u"StatementOpening"_s, u"StatementIncreases"_s,  u"StatementDecreases"_s,
        u"StatementClosing"_s,    u"StatementWords"_s,   u"StatementAgingTitle"_s, u"AgingCaption1"_s,
        u"AgingCaption2"_s,       u"AgingCaption3"_s,    u"AgingCaption4"_s,       u"StatementBand1"_s,
        u"StatementBand2"_s,      u"StatementBand3"_s,   u"StatementBand4"_s,      u"StatementUnallocated"_s,
        u"StatementAgingTotal"_s, u"AgingRule"_s};
}

StatementReport::StatementReport() : m_lines(LineColumns()) {
    report.SetMainDataSet(&m_lines, u"Statement"_s);
    // The engine asks for each variable by name. The name is lower-cased for the lookup, so the
    // template's letter case does not matter. An unknown name leaves value untouched.
    report.SetVariableCallback([this](const QString& name, QVariant& value) {
        const auto found = m_values.constFind(name.toLower());
        if (found != m_values.constEnd()) value = *found;
    });
    report.SetVariableNames(StatementVariableNames());
    report.SetPreviewButtons(PreviewButton::Zoom | PreviewButton::Save | PreviewButton::Print |
                             PreviewButton::Find | PreviewButton::Exit);
}

bool StatementReport::Load() {
    return LoadReportTemplate(report, u"Statement.frf"_s);
}

void StatementReport::Fill(const CustomerStatement& s, const AgingLimits& limits) {
    // The constructor gave the engine the address of m_lines, so the table is reassigned in place.
    // This also clears the previous customer's lines when one printout serves a whole batch.
    m_lines = ReportTable(LineColumns());
    // The opening balance is the first row. It is dated on the period's first day and fills only
    // the balance column.
    m_lines.AddRow({Day(s.period.first), u"期初余额"_s, QVariant(), QVariant(), QVariant(), QVariant(),
                    Amount(s.opening)});
    for (const StatementLine& line : s.lines)
        m_lines.AddRow({Day(line.date), line.kind, line.serial, line.summary, AmountOrEmpty(line.increase),
                        AmountOrEmpty(line.decrease), Amount(line.balance)});

    // Cleared so that no value from a previous customer survives. The set lambda lower-cases keys
    // to match the callback's lookup.
    m_values.clear();
    const auto set = [this](const QString& name, const QVariant& value) {
        m_values.insert(name.toLower(), value);
    };
    set(u"StatementCustomer"_s, s.customer.name);
    set(u"StatementContact"_s, s.customer.contact);
    set(u"StatementPhone"_s, Phones(s.customer));
    set(u"StatementAddress"_s, s.customer.address);
    set(u"StatementPeriod"_s, StatementPeriodText(s.period));
    set(u"StatementOpening"_s, Amount(s.opening));
    set(u"StatementIncreases"_s, Amount(s.increases));
    set(u"StatementDecreases"_s, Amount(s.decreases));
    set(u"StatementClosing"_s, Amount(s.closing));
    set(u"StatementWords"_s, StatementClosingWords(s));
    set(u"StatementAgingTitle"_s, AgingTitle(s));
    // Variables are numbered from 1, so band 0 fills AgingCaption1 and StatementBand1.
    for (int band = 0; band < kAgingBands; ++band) {
        set(u"AgingCaption%1"_s.arg(band + 1), AgingBandCaption(limits, band));
        set(u"StatementBand%1"_s.arg(band + 1), Amount(s.aging.aged.bands[size_t(band)]));
    }
    set(u"StatementUnallocated"_s, Amount(s.aging.aged.unallocated));
    set(u"StatementAgingTotal"_s, Amount(s.aging.aged.total));
    set(u"AgingRule"_s, AgingRuleWords());
    report.SetToday(TheUi().Today());
}

void PreviewCustomerStatement(QWidget* parent, qint64 customer, const Period& period) {
    // Reads the band limits once, so the statement's amounts and its band captions use the same
    // limits.
    const AgingLimits limits = ReadAgingLimits(IniFileName);
    const Result<CustomerStatement> statement = LoadCustomerStatement(Db(), customer, period, limits);
    // A statement the database cannot give is shown as an outcome and nothing opens. A template
    // that fails to load has already been reported by Load.
    if (!statement) {
        ShowOutcome(parent, statement);
        return;
    }
    StatementReport printout;
    if (!printout.Load()) return;
    printout.Fill(statement.value, limits);
    PrepareAndShow(printout.report, parent);
}

namespace {

// What a run over every customer's statement came to.
struct StatementRun {
    int done = 0;   // statements written or printed
    QString failed; // what failed, said to the user
    Outcome outcome;
};

// Fills the printout with each statement of the customers the viewer sees with a balance at
// the end of the period and hands it to put (which says what failed, or nothing), with the
// progress window up. The first failure ends the run.
StatementRun EachStatementPrintout(StatementReport& printout, const Viewer& viewer, const Period& period,
                                   const AgingLimits& limits,
                                   const std::function<QString(const CustomerStatement&)>& put) {
    StatementRun run;
    // The progress window stays up for the lifetime of progress, which ends when the run returns.
    ProgressScope progress(FormProgress, u"正在生成各客户的对账单，请稍候……"_s);
    run.outcome = EachCustomerStatement(
        Db(), viewer, period, limits,
        [&](const CustomerStatement& s) {
            printout.Fill(s, limits);
            run.failed = put(s);
            // Returning false stops the walk at the first failure. done counts only the statements
            // put successfully.
            if (!run.failed.isEmpty()) return false;
            ++run.done;
            return true;
        },
        progress.Part(0, 100));
    return run;
}

// Says how a run ended: its failure (and what was done before it), the database's refusal,
// that no customer had a balance, or what was done.
void SayStatementRun(QWidget* parent, const StatementRun& run, const QString& keptWords,
                     const QString& noneWords, const QString& doneWords) {
    // A failure reported by put takes precedence over the database outcome. keptWords is added
    // only when something was already done: a failure on the fourth customer reports the error
    // followed by the count 3.
    if (!run.failed.isEmpty()) {
        TheUi().Message(parent, run.done > 0 ? run.failed + u"\n"_s + keptWords.arg(run.done) : run.failed);
        return;
    }
    if (!run.outcome) {
        ShowOutcome(parent, run.outcome);
        return;
    }
    // With no failure, a done of zero means no customer had a balance at the end of the period.
    TheUi().Message(parent, run.done == 0 ? noneWords : doneWords);
}

} // namespace

void WriteCustomerStatements(QWidget* parent, const Viewer& viewer, const Period& period,
                             const AgingLimits& limits, const QString& folder) {
    // The folder is created with its parents when missing. If either check fails, the function
    // stops before the template is loaded.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        TheUi().Message(parent, u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(folder)));
        return;
    }
    StatementReport printout;
    if (!printout.Load()) return;
    const QDir dir(folder);
    const StatementRun run =
        EachStatementPrintout(printout, viewer, period, limits, [&](const CustomerStatement& s) {
            const QString path = dir.filePath(StatementFileName(s.customer, period));
            // An empty string tells EachStatementPrintout the statement was written. Otherwise the
            // message names the path and the engine's last error.
            if (printout.report.PrepareReport() && printout.report.ExportPdf(path)) return QString();
            return u"对账单写入失败：%1\n%2"_s.arg(QDir::toNativeSeparators(path),
                                                   printout.report.LastError());
        });
    SayStatementRun(parent, run, u"已生成的 %1 份对账单保留在该文件夹中。"_s,
                    u"所选期间末没有欠款不为零的客户，没有生成对账单"_s,
                    u"已生成 %1 份对账单，保存在：%2"_s.arg(run.done).arg(QDir::toNativeSeparators(folder)));
}

void PrintCustomerStatements(QWidget* parent, const Viewer& viewer, const Period& period,
                             const AgingLimits& limits) {
    StatementReport printout;
    if (!printout.Load()) return;
    // The printer takes the report's settings before the dialog opens, so the dialog starts from
    // them.
    QPrinter printer(QPrinter::HighResolution);
    printout.report.ConfigurePrinter(&printer);
    printer.setDocName(u"客户对账单 %1"_s.arg(StatementPeriodText(period)));
    // A cancelled printer dialog ends the call without a message.
    if (!ChoosePrinter(parent, &printer)) return;
    PrintJob job(&printer);
    StatementRun run =
        EachStatementPrintout(printout, viewer, period, limits, [&](const CustomerStatement& s) {
            if (printout.report.PrepareReport() && job.Add(printout.report)) return QString();
            // The job's error is preferred; the report's error is used when the job reports none.
            const QString why = job.LastError().isEmpty() ? printout.report.LastError() : job.LastError();
            return u"“%1”的对账单打印失败：%2"_s.arg(s.customer.name, why);
        });
    // Finish runs after a failed statement too, and its own error is reported only when no
    // statement failed first.
    if (!job.Finish() && run.failed.isEmpty()) run.failed = u"对账单打印失败：%1"_s.arg(job.LastError());
    SayStatementRun(parent, run, u"此前的 %1 份对账单已送往打印机。"_s,
                    u"所选期间末没有欠款不为零的客户，没有打印对账单"_s,
                    u"已打印 %1 份对账单，共 %2 页"_s.arg(run.done).arg(job.PagesPrinted()));
}

} // namespace tev
