/*
 * Implements the report object: it keeps a template, the data sets and variable callbacks it
 * reads, and the pages a ReportRenderer plans and makes from them. PrepareReport builds a renderer
 * plan and sizes m_pages and m_made to its page count. Page then makes each page once from that
 * plan and drops the plan when no page is left to make. Painting, images, PDF export and printing
 * all go through Page, so they make any page not yet made. PrintJob keeps one painter open across
 * several reports so their pages form one printer job.
 */
#include "report_engine/Report.h"

#include "report_engine/ReportFile.h"
#include "report_engine/ReportRenderer.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// Device resolution of exported PDF files.
constexpr int kPdfResolution = 600;

// Turns the template's page setup into a Qt page layout with zero margins, since the template's
// own margins place everything from the paper's corner; FuzzyMatch lets a size close to a standard
// paper be taken as that paper.
QPageLayout LayoutOf(const PageSetup& page) {
    const QPageSize size(page.PaperSize(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The process-wide shared variables: the names the designer lists and the callback asked when a
// report's own callback leaves a value invalid.
struct Shared {
    QStringList names;
    VariableCallback value;
};

// A function-local static, built on first use, so it exists whichever file calls first.
Shared& SharedVariables() {
    static Shared shared;
    return shared;
}

} // namespace

void SetSharedVariables(const QStringList& names, VariableCallback callback) {
    // Replaces names and callback together; an empty callback turns the shared answers off, since
    // Variable tests it before calling.
    SharedVariables() = {names, std::move(callback)};
}

QStringList SharedVariableNames() {
    return SharedVariables().names;
}

Report::Report() = default;

QStringList Report::VariableNames() const {
    // The report's own names come first; a shared name is added only when no name already listed
    // matches it ignoring case, so "AgencyName" and "agencyname" give one entry.
    QStringList names = m_variableNames;
    for (const QString& name : SharedVariableNames())
        if (!names.contains(name, Qt::CaseInsensitive)) names << name;
    return names;
}

QVariant Report::Variable(const QString& name) const {
    QVariant value;
    // The own callback answers first; the shared one is asked only while the value is still
    // invalid, so a report can override a shared name.
    if (m_variables) m_variables(name, value);
    if (!value.isValid() && SharedVariables().value) SharedVariables().value(name, value);
    return value;
}

bool Report::LoadFromFile(const QString& path) {
    // Reads into a local template, so a failed read leaves m_template and the prepared pages as
    // they were.
    ReportTemplate loaded;
    QString error;
    if (!ReadTemplateFile(path, &loaded, &error)) {
        m_failedFile = path;
        m_error = error;
        return false;
    }
    // A successful load clears the previous failure, so FailedFile and LastError only describe the
    // latest failed load.
    m_failedFile.clear();
    m_error.clear();
    // The absolute path keeps TemplateFolder correct even if the current directory changes later.
    SetTemplate(loaded, QFileInfo(path).absoluteFilePath());
    return true;
}

void Report::SetTemplate(const ReportTemplate& report, const QString& fileName) {
    // Every prepared or half-made page belongs to the old template, so all are discarded and the
    // report becomes unprepared.
    m_plan.reset();
    m_template = report;
    m_fileName = fileName;
    m_pages.clear();
    m_made.clear();
    m_prepared = false;
}

QString Report::TemplateFolder() const {
    // Empty for a programmed template, so relative pictures then have no folder to be resolved
    // against.
    return m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
}

void Report::SetMainDataSet(const ReportDataSet* data, const QString& name) {
    // Pages of an on-demand preparation still read the old data set, so all are made before it is
    // replaced.
    FinishPages();
    m_main = data;
    m_mainName = name;
}

void Report::SetDataSet(const QString& name, const ReportDataSet* data) {
    FinishPages();
    if (data) {
        // Keyed by the lower-cased name for case-blind lookup, with the caller's spelling kept for
        // DataSetNames; a name differing only in case replaces the earlier entry.
        m_dataSets.insert(name.toLower(), {name, data});
    } else {
        m_dataSets.remove(name.toLower());
    }
}

const ReportDataSet* Report::DataSet(const QString& name) const {
    // An unknown name yields a default pair, whose data pointer is null.
    return m_dataSets.value(name.toLower()).second;
}

QStringList Report::DataSetNames() const {
    QStringList names;
    for (const auto& entry : m_dataSets)
        names << entry.first;
    names.sort(Qt::CaseInsensitive);
    return names;
}

QDate Report::Today() const {
    // A default, invalid m_today means no date was set, so each call reads the system date afresh.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

bool Report::PrepareReport(Preparation how) {
    // Everything from an earlier preparation is dropped first, so a failed Plan leaves no pages
    // and IsPrepared false.
    m_plan.reset();
    m_pages.clear();
    m_made.clear();
    m_prepared = false;
    m_error.clear();
    // The renderer works from this report and decides where every band goes, giving the page count
    // without making page contents.
    auto plan = std::make_shared<ReportRenderer>(*this);
    if (!plan->Plan(&m_error)) return false;
    const int count = plan->PageCount();
    m_pages.resize(count);
    // m_made runs parallel to m_pages: one flag per page, all false until Page makes that page.
    m_made.fill(false, count);
    // The plan is kept only after planning succeeded.
    m_plan = std::move(plan);
    m_prepared = true;
    // AllPages makes every page now; OnDemand leaves each to its first Page call.
    if (how == Preparation::AllPages) FinishPages();
    return true;
}

const QList<RenderedPage>& Report::Pages() const {
    FinishPages();
    return m_pages;
}

const RenderedPage& Report::Page(int page) const {
    // A static empty page answers out-of-range indexes, so callers always get a valid reference.
    static const RenderedPage none;
    if (page < 0 || page >= m_pages.size()) return none;
    // m_pages and m_made are mutable so a const caller can make a page on first access; later
    // calls return the cached page.
    if (!m_made[page]) {
        m_pages[page] = m_plan->Page(page);
        m_made[page] = true;
        // Once no flag is false the plan is freed, and PagesToMake reports 0 from then on.
        if (!m_made.contains(false)) m_plan.reset();
    }
    return m_pages[page];
}

void Report::ForgetUnmadePages() {
    // With nothing left to make, whether fully prepared or never prepared, the pages are kept.
    if (PagesToMake() == 0) return;
    m_plan.reset();
    m_pages.clear();
    m_made.clear();
    m_prepared = false;
}

int Report::PagesToMake() const {
    // Without a plan every page is made already, or there are none.
    return m_plan ? int(m_made.count(false)) : 0;
}

int Report::MakeMorePages(int count) const {
    // Walks pages in order, skipping made ones; the m_plan test stops the loop once the last page
    // made frees the plan. With 5 pages, 0 and 2 made, count 2 makes pages 1 and 3 and returns 1.
    for (int page = 0; page < m_pages.size() && count > 0 && m_plan; ++page) {
        if (m_made[page]) continue;
        Page(page);
        --count;
    }
    return PagesToMake();
}

bool Report::EnsurePrepared() {
    // Only an unprepared report is prepared, with all pages; an on-demand preparation already
    // counts as prepared.
    return m_prepared || PrepareReport();
}

void Report::PaintPage(QPainter& painter, int page, double pxPerMm, QPointF origin, bool fillPaper) const {
    if (page < 0 || page >= m_pages.size()) return;
    const RenderedPage& p = Page(page);
    // The paper rectangle is the page size in millimetres scaled to device pixels.
    if (fillPaper) {
        painter.fillRect(QRectF(origin, p.size * pxPerMm), Qt::white);
    }
    PaintReportPage(painter, p, pxPerMm, origin);
}

QImage Report::PageImage(int page, double dpi) const {
    if (page < 0 || page >= m_pages.size()) return {};
    // 25.4 mm per inch: at 300 dpi a millimetre is about 11.81 pixels, so a 210 mm wide page is
    // about 2480 pixels wide.
    const double pxPerMm = dpi / 25.4;
    const QSizeF size = Page(page).size * pxPerMm;
    QImage image(size.toSize(), QImage::Format_RGB32);
    // Dots per metre is pixels per millimetre times 1000, so the image carries its resolution.
    image.setDotsPerMeterX(int(std::lround(pxPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(pxPerMm * 1000)));
    // The image is filled white here, so PaintPage is told not to fill the paper again.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, pxPerMm, {}, false);
    return image;
}

bool Report::ExportPdf(const QString& path) {
    if (!EnsurePrepared()) return false;
    QPdfWriter writer(path);
    writer.setResolution(kPdfResolution);
    writer.setCreator(u"Tevrano"_s);
    writer.setTitle(m_template.title);
    // Paper size and orientation come from the template, with no margins.
    writer.setPageLayout(LayoutOf(m_template.page));
    QPainter painter;
    if (!painter.begin(&writer)) {
        m_error = u"无法写入文件 %1"_s.arg(path);
        return false;
    }
    // At 600 dpi this is about 23.62 device pixels per millimetre.
    const double pxPerMm = kPdfResolution / 25.4;
    for (int i = 0; i < m_pages.size(); ++i) {
        // The writer starts with one page open, so newPage comes before every page but the first.
        if (i > 0) writer.newPage();
        PaintPage(painter, i, pxPerMm, {}, false);
    }
    // end() completes the file, so its failure is reported as a write failure.
    if (!painter.end()) {
        m_error = u"无法写入文件 %1"_s.arg(path);
        return false;
    }
    return true;
}

void Report::ConfigurePrinter(QPrinter* printer) const {
    // A full page puts the painter's origin at the paper corner, not at the printable area.
    printer->setFullPage(true);
    printer->setPageLayout(LayoutOf(m_template.page));
}

bool Report::Print(QPrinter* printer) {
    if (!printer || !EnsurePrepared()) return false;
    // Printer pages are 1-based; without a chosen range the whole report is printed.
    int from = 1, to = int(m_pages.size());
    // A range starting above 0 narrows it: from is at least 1, to at most the page count and never
    // below from. With 10 pages, 3–20 prints 3 to 10; 12–12 gives from 12, to 10, and nothing is
    // printed.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(to, std::max(from, printer->toPage()));
    }
    // Pages are laid out from the paper's corner: the template's margins are the margins.
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer)) {
        m_error = u"打印机出错，无法开始打印"_s;
        return false;
    }
    // Device pixels per millimetre follow from the printer's resolution.
    const double pxPerMm = printer->resolution() / 25.4;
    for (int page = from; page <= to; ++page) {
        // A new page is asked for before every page after the first; when refused, the painter is
        // ended and printing stops.
        if (page > from && !printer->newPage()) {
            m_error = u"打印机出错，无法换页"_s;
            painter.end();
            return false;
        }
        // page - 1 turns the 1-based printer page into the index PaintPage takes.
        PaintPage(painter, page - 1, pxPerMm, {}, false);
    }
    if (!painter.end()) {
        m_error = u"打印机出错，打印未完成"_s;
        return false;
    }
    return true;
}

// The printer is not owned by the job.
PrintJob::PrintJob(QPrinter* printer) : m_printer(printer) {}

PrintJob::~PrintJob() {
    // A job dropped without Finish still ends its painter, so the pages painted so far are handed
    // to the printer.
    if (m_painter && m_painter->isActive()) m_painter->end();
}

bool PrintJob::Add(Report& report) {
    // Once the job failed every later report is refused, so one error stops a loop of Adds.
    if (m_failed) return false;
    if (!report.EnsurePrepared()) {
        m_error = report.LastError();
        m_failed = true;
        return false;
    }
    if (!m_painter) {
        // The paper of the first report is the paper of the whole job.
        report.ConfigurePrinter(m_printer);
        // The painter begins only with the first report, after its paper is set, so later reports
        // print on that paper.
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer)) {
            m_error = u"打印机出错，无法开始打印"_s;
            m_failed = true;
            return false;
        }
    }
    const double pxPerMm = m_printer->resolution() / 25.4;
    for (int page = 0; page < report.PageCount(); ++page) {
        // m_pages counts pages across all reports, so the first page of a later report also starts
        // a new printer page.
        if (m_pages > 0 && !m_printer->newPage()) {
            m_error = u"打印机出错，无法换页"_s;
            m_failed = true;
            return false;
        }
        report.PaintPage(*m_painter, page, pxPerMm, {}, false);
        ++m_pages;
    }
    return true;
}

bool PrintJob::Finish() {
    // Without a painter nothing was begun: the result only reflects whether an Add failed.
    if (!m_painter) return !m_failed;
    // A painter no longer active counts as ended.
    const bool ended = !m_painter->isActive() || m_painter->end();
    m_painter.reset();
    // An earlier error is kept rather than replaced by the end failure.
    if (!ended && !m_failed) {
        m_error = u"打印机出错，打印未完成"_s;
        m_failed = true;
    }
    return !m_failed;
}

} // namespace tev
