#pragma once
// The report object: a template loaded from a file, the data sets and variables it is
// filled from, and the pages it prepares. Painting, PDF export and printing work on the
// prepared pages; the preview window lives in the report designer library.
//
//   Report report;
//   report.SetMainDataSet(&grid, u"ADOQueryGrid"_s);     // one detail line per row
//   report.SetDataSet(u"ADOQuery1"_s, &bill);             // [ADOQuery1.BillSum]
//   report.SetVariableCallback([&](const QString& name, QVariant& value) { ... });
//   report.LoadFromFile(dir + u"/Frf/Bill.frf"_s);        // false: file missing, old template kept
//   if (report.PrepareReport()) ShowReport(report);       // else report.LastError()

#include "report_engine/ReportData.h"
#include "report_engine/ReportPages.h"
#include "report_engine/ReportTemplate.h"

#include <QDate>
#include <QFlags>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace tev {

// The buttons a report object asks its preview window to offer.
enum class PreviewButton {
    Zoom = 0x01,
    Load = 0x02,
    Save = 0x04,
    Print = 0x08,
    Find = 0x10,
    Help = 0x20,
    Exit = 0x40,
};
Q_DECLARE_FLAGS(PreviewButtons, PreviewButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PreviewButtons)

// Asked once per variable name while a report is prepared. `value` arrives invalid; the
// callback sets it for the names it knows and leaves it untouched for the others.
using VariableCallback = std::function<void(const QString& name, QVariant& value)>;

// Variables every report answers besides its own: what the program prints on every page it
// makes (the agency's details), installed once. A name the report's own callback leaves
// unanswered is asked of callback; names are what the designer lists.
void SetSharedVariables(const QStringList& names, VariableCallback callback);
QStringList SharedVariableNames();

class ReportRenderer;

// How PrepareReport makes the pages: all of them at once, or (for a preview) only the plan of
// the pages, each page then made when it is first asked for.
enum class Preparation { AllPages, OnDemand };

class Report {
public:
    Report();

    // Loads a template file. Returns false when the file is missing or cannot be read as a
    // template; the template held before stays, LastError() says why and FailedFile() names
    // the path. Loading clears the prepared pages.
    bool LoadFromFile(const QString& path);
    // The file the current template came from; empty for an empty or a programmed template.
    QString FileName() const { return m_fileName; }
    QString FailedFile() const { return m_failedFile; }
    const ReportTemplate& Template() const { return m_template; }
    // Pictures named by relative paths are looked up beside fileName.
    void SetTemplate(const ReportTemplate& report, const QString& fileName = {});

    // Data sets are not owned and must outlive the report's use of them. The main data set
    // drives the MasterData band; its name, if given, also addresses it as [Name.Field].
    void SetMainDataSet(const ReportDataSet* data, const QString& name = {});
    const ReportDataSet* MainDataSet() const { return m_main; }
    QString MainDataSetName() const { return m_mainName; }
    // Names are matched without regard to case; nullptr removes the data set.
    void SetDataSet(const QString& name, const ReportDataSet* data);
    const ReportDataSet* DataSet(const QString& name) const;
    QStringList DataSetNames() const;

    void SetVariableCallback(VariableCallback callback) { m_variables = std::move(callback); }
    // The names the report's own callback answers, for the designer's list of what a template
    // may print.
    void SetVariableNames(const QStringList& names) { m_variableNames = names; }
    // Those names and the shared ones.
    QStringList VariableNames() const;
    // A variable as a template sees it: the report's own answer, else the shared one (invalid
    // when neither knows the name).
    QVariant Variable(const QString& name) const;
    // The date [DATE] prints. Until a caller sets it, the system's date is used.
    void SetToday(const QDate& today) { m_today = today; }
    QDate Today() const;

    void SetPreviewButtons(PreviewButtons buttons) { m_buttons = buttons; }
    PreviewButtons Buttons() const { return m_buttons; }

    // Builds the pages from the template, the data sets and the variables. On failure the
    // pages are cleared and LastError() holds the reason; nothing is thrown.
    //
    // OnDemand decides where every band goes (so the page count is known) but makes a page's
    // contents only when the page is first asked for (Page, Pages, painting, printing); they
    // are the pages AllPages makes. The data sets must keep their rows until every page is
    // made: FinishPages() makes the rest, and changing a data set or the template does so
    // first.
    bool PrepareReport(Preparation how = Preparation::AllPages);
    QString LastError() const { return m_error; }
    bool IsPrepared() const { return m_prepared; }

    // Every page, made first where not made yet.
    const QList<RenderedPage>& Pages() const;
    // One page, made when first asked for; an empty page out of range.
    const RenderedPage& Page(int page) const;
    int PageCount() const { return int(m_pages.size()); }
    // Pages of an on-demand preparation not made yet.
    int PagesToMake() const;
    // Makes up to count pages not made yet, in page order; returns how many are left.
    int MakeMorePages(int count) const;
    void FinishPages() const { MakeMorePages(PageCount()); }
    // Lets go of the pages not made yet and of the plan: when any were left, the report is
    // unprepared again (no pages) and its next use prepares it anew. A preview does this when
    // it closes, rather than make pages nobody looks at from data that may change meanwhile.
    void ForgetUnmadePages();
    // The prepared pages as text, for tests and diagnostics (see PagesTextDump).
    QString TextDump() const { return PagesTextDump(Pages()); }

    // Paints a prepared page at pxPerMm device pixels per millimetre, its top-left corner at
    // origin (device pixels). Paints the paper white when fillPaper is set.
    void PaintPage(QPainter& painter, int page, double pxPerMm, QPointF origin = {},
                   bool fillPaper = true) const;
    QImage PageImage(int page, double dpi) const;

    // Write the prepared pages (preparing first if needed) as a PDF with its fonts embedded,
    // or to a printer. On failure LastError() says why.
    bool ExportPdf(const QString& path);
    // Sets the printer's paper and orientation from the template.
    void ConfigurePrinter(QPrinter* printer) const;
    // Prints the pages in the printer's page range (all when none is chosen).
    bool Print(QPrinter* printer);

private:
    friend class ReportRenderer;
    friend class PrintJob;
    bool EnsurePrepared();
    QString TemplateFolder() const;

    ReportTemplate m_template;
    QString m_fileName;
    QString m_failedFile;

    const ReportDataSet* m_main = nullptr;
    QString m_mainName;
    QHash<QString, QPair<QString, const ReportDataSet*>> m_dataSets; // lower-case name → (name, data)
    VariableCallback m_variables;
    QStringList m_variableNames;
    QDate m_today;
    PreviewButtons m_buttons =
        PreviewButton::Zoom | PreviewButton::Print | PreviewButton::Find | PreviewButton::Exit;

    // A page of an on-demand preparation is made from the plan the first time it is asked for;
    // the plan is let go once every page is made.
    mutable QList<RenderedPage> m_pages;
    mutable QList<bool> m_made;
    mutable std::shared_ptr<ReportRenderer> m_plan;
    bool m_prepared = false;
    QString m_error;
};

// Several reports printed as one job on one printer: each report's pages follow the last
// report's, so a run of statements leaves the printer as one document. Pages are painted as
// each report is added; a report may be prepared again with other data after it was added.
//
//   PrintJob job(&printer);
//   for (...) { fill(report); if (!job.Add(report)) break; }
//   job.Finish();                                         // false: job.LastError()
class PrintJob {
public:
    explicit PrintJob(QPrinter* printer);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Prepares the report (when it is not) and prints its pages after those printed before.
    bool Add(Report& report);
    // Ends the job; false when the printer said it could not finish.
    bool Finish();
    int PagesPrinted() const { return m_pages; }
    QString LastError() const { return m_error; }

private:
    QPrinter* m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
    bool m_failed = false;
    QString m_error;
};

} // namespace tev
