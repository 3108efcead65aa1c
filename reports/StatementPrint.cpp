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

using namespace Qt::StringLiterals;

namespace tev {

namespace {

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
    return units == 0 ? QVariant() : Amount(units);
}

QString Day(const QDate& date) {
    return date.toString(u"yyyy-M-d"_s);
}

QString AgingTitle(const CustomerStatement& s) {
    if (s.closing > 0) return u"期末欠款账龄（贵方所欠，按开单日期）"_s;
    if (s.closing < 0) return u"期末欠款账龄（我方所欠，按开单日期）"_s;
    return u"期末无欠款"_s;
}

QString Phones(const CustomerRecord& c) {
    QStringList phones;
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
    m_lines = ReportTable(LineColumns());
    m_lines.AddRow({Day(s.period.first), u"期初余额"_s, QVariant(), QVariant(), QVariant(), QVariant(),
                    Amount(s.opening)});
    for (const StatementLine& line : s.lines)
        m_lines.AddRow({Day(line.date), line.kind, line.serial, line.summary, AmountOrEmpty(line.increase),
                        AmountOrEmpty(line.decrease), Amount(line.balance)});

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
    const AgingLimits limits = ReadAgingLimits(IniFileName);
    const Result<CustomerStatement> statement = LoadCustomerStatement(Db(), customer, period, limits);
    if (!statement) {
        ShowOutcome(parent, statement);
        return;
    }
    StatementReport printout;
    if (!printout.Load()) return;
    printout.Fill(statement.value, limits);
    PrepareAndShow(printout.report, parent);
}

void WriteCustomerStatements(QWidget* parent, const Viewer& viewer, const Period& period,
                             const AgingLimits& limits, const QString& folder) {
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        TheUi().Message(parent, u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(folder)));
        return;
    }
    StatementReport printout;
    if (!printout.Load()) return;
    const QDir dir(folder);
    QString failed;
    int written = 0;
    Outcome done;
    {
        ProgressScope progress(FormProgress, u"正在生成各客户的对账单，请稍候……"_s);
        done = EachCustomerStatement(
            Db(), viewer, period, limits,
            [&](const CustomerStatement& s) {
                const QString path = dir.filePath(StatementFileName(s.customer, period));
                printout.Fill(s, limits);
                if (!printout.report.PrepareReport() || !printout.report.ExportPdf(path)) {
                    failed = u"对账单写入失败：%1\n%2"_s.arg(QDir::toNativeSeparators(path),
                                                             printout.report.LastError());
                    return false;
                }
                ++written;
                return true;
            },
            progress.Part(0, 100));
    }
    if (!failed.isEmpty()) {
        TheUi().Message(parent, written > 0
                                    ? failed + u"\n已生成的 %1 份对账单保留在该文件夹中。"_s.arg(written)
                                    : failed);
        return;
    }
    if (!done) {
        ShowOutcome(parent, done);
        return;
    }
    if (written == 0) {
        TheUi().Message(parent, u"所选期间末没有欠款不为零的客户，没有生成对账单"_s);
        return;
    }
    TheUi().Message(parent,
                    u"已生成 %1 份对账单，保存在：%2"_s.arg(written).arg(QDir::toNativeSeparators(folder)));
}

} // namespace tev
