#pragma once
// Lays a report's bands out on pages. Used by Report::PrepareReport.
//
// Plan() decides which band goes where on which page: it measures every band the data print,
// evaluating only the texts that make a band taller. Page() then lays one page's bands out in
// full. A page made from the plan is the page a preparation of all pages in one go makes; the
// data sets must hold the same rows until every page wanted is made.

#include "report_engine/Report.h"
#include "report_engine/ReportExpression.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QVarLengthArray>

namespace tev {

class ReportRenderer {
public:
    explicit ReportRenderer(const Report& report);
    // Bind and plan; false with the reason in error when the report cannot be prepared.
    bool Plan(QString* error);
    int PageCount() const { return int(m_plan.size()); }
    RenderedPage Page(int page) const;

private:
    // An expression resolved against the data sets and variables.
    struct Bound {
        ReportExpression::Kind kind = ReportExpression::Kind::Name;
        const ReportDataSet* data = nullptr;
        int column = -1;
        bool isVariable = false;
        QVariant value; // variables; whole-set sums
    };
    struct BoundPiece {
        bool isExpression = false;
        QString literal;
        Bound bound;
    };
    // Where the data stand while a band is printed. Small, since every band placed keeps one.
    struct Context {
        // The current row of each data set that has one; 0 for the others.
        QVarLengthArray<QPair<const ReportDataSet*, int>, 4> rows;
        int line = 0;
        int page = 0;     // the page the band goes on
        int pageRows = 0; // how many of that page's rows (m_pageRows) are printed before it
        int RowOf(const ReportDataSet* data) const;
        void SetRow(const ReportDataSet* data, int row);
    };
    // A band with the data it prints, at its height from the page's top edge.
    struct Placement {
        const ReportBand* band;
        Context ctx;
        double y;
        QList<QStringList> lines; // of its wrapped texts as measured, by object; empty: not measured
    };
    // A band's height and the lines of its wrapped texts that made it.
    struct Measured {
        double height = 0;
        QList<QStringList> lines;
    };
    // A band's primitives laid out from the band's top-left corner, ready to be put on a
    // page, with the height the band takes there.
    struct Laid {
        QList<RenderedItem> items;
        QList<QPair<int, QList<QPair<int, QString>>>> deferred; // (item, segments)
        double height = 0;
    };
    // Headers, the data band and footers that print together.
    struct Section {
        QList<const ReportBand*> headers;
        const ReportBand* data = nullptr;
        QList<const ReportBand*> footers;
    };

    bool Bind(QString* error);
    bool BindExpression(const QString& objectName, const ReportExpression& e, Bound* out, QString* error);
    const ReportDataSet* Lookup(const QString& name) const;
    // A variable's answer, asked once per preparation.
    QVariant VariableValue(const QString& name);
    // A picture object's image: embedded, from its file, or from the variable "[Name]".
    QImage Picture(const ReportObject& o, const QDir& folder);
    const ReportDataSet* SectionData(const Section& s) const;

    void StartPage();
    void ClosePage();
    // Starts a new page when the height does not fit below m_y. Returns whether it did.
    bool EnsureSpace(double height);
    void Place(const ReportBand& band);
    // Puts the band on the last page at m_y.
    void Record(const ReportBand& band, Measured&& measured);
    // The band's items from the data at ctx; a wrapped text takes its measured lines when given.
    Laid Lay(const ReportBand& band, const Context& ctx, const QList<QStringList>& measured = {}) const;
    // The height Lay gives the band, from its wrapped texts alone.
    Measured Measure(const ReportBand& band, const Context& ctx) const;
    // A wrapped text's lines, measured with its page numbers as wide as they can get.
    QStringList WrapMeasured(const ReportObject& o, const QString& text,
                             const QList<QPair<int, QString>>& segments) const;
    void RunSection(const Section& s);
    QString Evaluate(const ReportObject& o, const Context& ctx, QList<QPair<int, QString>>* segments) const;
    QVariant Value(const Bound& b, const Context& ctx) const;

    const Report& m_report;   // while planning only
    const ReportTemplate m_t; // its own: the pages made later need not outlive the report's template
    QHash<const ReportObject*, QList<BoundPiece>> m_bound;
    QHash<const ReportObject*, QImage> m_pictures;
    QHash<QString, QVariant> m_variables; // lower-case name → answer; asked once per preparation

    QDate m_today;

    QList<QList<Placement>> m_plan; // per page, in the order the bands go onto it
    QList<Context> m_footerContexts;
    QList<QList<QPair<const ReportDataSet*, int>>> m_pageRows; // per page, the rows printed on it
    QList<const ReportBand*> m_repeatHeaders;
    Context m_ctx;
    double m_y = 0;
    double m_bodyBottom = 0;
    bool m_pageHasBody = false;
    bool m_tooManyPages = false;
};

} // namespace tev
