#include "report_engine/ReportRenderer.h"

#include "rules/PublicFunction.h"

#include "report_engine/ReportFormat.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr int kMaxPages = 20000;

bool IsBody(BandKind k) {
    return k == BandKind::DataHeader || k == BandKind::MasterData || k == BandKind::DetailData ||
           k == BandKind::DataFooter;
}

using Segments = QList<QPair<int, QString>>;

// A text waiting for the page count, with the numbers written in.
QString Resolve(const Segments& segments, const QString& page, const QString& total) {
    QString text;
    for (const auto& [token, piece] : segments)
        text += token == 0 ? piece : token == 1 ? page : total;
    return text;
}

// While a band is laid out its page numbers are not known yet: a text is measured with
// them as wide as they can get.
const QString kWidestPageNumber = QString(QString::number(kMaxPages).size(), u'0');

bool Near(double a, double b) {
    return qAbs(a - b) < 0.01;
}

// The height a wrapped text needs for its lines: as much room around them as the template
// leaves around one line, and never less than the template's height.
double NeededHeight(const ReportObject& o, qsizetype lines) {
    const double line = ReportLineHeight(o);
    const double edges = o.vAlign == VAlign::Center ? 0.0 : 2 * std::min(o.padding, 0.8);
    const double room = std::max(o.rect.height() - line, edges);
    return std::max(o.rect.height(), line * std::max<qsizetype>(1, lines) + room);
}

double NeededHeight(const RenderedItem& item) {
    return NeededHeight(item.object, item.lines.size());
}

// How a band that stretches grows, given its items laid out at the template's sizes with
// their wrapped lines. Returns the band's height.
//
// - A row is every object of the band with the top and the height of a wrapped text, as
//   the template has them: the cells of a table row, their frames and rules.
// - A row takes the height its tallest wrapped text needs (NeededHeight), and every object
//   in it takes the row's height, so the cells of a table row keep one height and their
//   frames meet. A text keeps its alignment inside its taller box.
// - An object that starts at or below the bottom of a row moves down as far as that row's
//   bottom moved (the farthest, when several rows lie above it); rows stacked one under
//   another move down together this way.
// - The band grows by as much as the bottom of its lowest content moved, and at least to
//   its lowest item. Objects that are in no row and start above every grown row's bottom
//   keep their place and size; nothing shrinks.
double Grow(double bandHeight, QList<RenderedItem>& items) {
    struct Row {
        double top, height, grown, newTop = 0;
        double Bottom() const { return top + height; }
        double NewBottom() const { return newTop + grown; }
    };
    QList<Row> rows;
    for (const RenderedItem& item : items) {
        if (item.Kind() != ObjectKind::Text || !item.object.wordWrap) continue;
        const QRectF& r = item.Rect();
        const double need = NeededHeight(item);
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& w) {
            return Near(w.top, r.top()) && Near(w.height, r.height());
        });
        if (row == rows.end()) {
            rows.append({r.top(), r.height(), need});
        } else {
            row->grown = std::max(row->grown, need);
        }
    }
    if (rows.isEmpty()) return bandHeight;
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.top != b.top ? a.top < b.top : a.height < b.height;
    });
    // How far a point of the template at y moves down. Rows are settled from the top, so the
    // rows above a point are settled when it is asked about.
    const auto shift = [&](double y, int settled) {
        double d = 0;
        for (int i = 0; i < settled; ++i) {
            if (rows[i].Bottom() <= y + 0.01) d = std::max(d, rows[i].NewBottom() - rows[i].Bottom());
        }
        return d;
    };
    for (int i = 0; i < rows.size(); ++i)
        rows[i].newTop = rows[i].top + shift(rows[i].top, i);
    const int all = int(rows.size());

    double height = bandHeight + shift(bandHeight, all);
    for (RenderedItem& item : items) {
        QRectF& r = item.object.rect;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& w) {
            return Near(w.top, r.top()) && Near(w.height, r.height());
        });
        if (row != rows.end()) {
            r = QRectF(r.left(), row->newTop, r.width(), row->grown);
        } else {
            r.translate(0, shift(r.top(), all));
        }
        height = std::max(height, r.bottom());
    }
    return height;
}

} // namespace

int ReportRenderer::Context::RowOf(const ReportDataSet* data) const {
    for (const auto& [set, row] : rows) {
        if (set == data) return row;
    }
    return 0;
}

void ReportRenderer::Context::SetRow(const ReportDataSet* data, int row) {
    for (auto& [set, at] : rows) {
        if (set == data) {
            at = row;
            return;
        }
    }
    rows.append({data, row});
}

ReportRenderer::ReportRenderer(const Report& report) : m_report(report), m_t(report.m_template) {}

const ReportDataSet* ReportRenderer::Lookup(const QString& name) const {
    if (m_report.m_main && !m_report.m_mainName.isEmpty() &&
        name.compare(m_report.m_mainName, Qt::CaseInsensitive) == 0)
        return m_report.m_main;
    return m_report.DataSet(name);
}

const ReportDataSet* ReportRenderer::SectionData(const Section& s) const {
    if (!s.data) return nullptr;
    return s.data->kind == BandKind::MasterData ? m_report.m_main : Lookup(s.data->dataSet);
}

bool ReportRenderer::BindExpression(const QString& objectName, const ReportExpression& e, Bound* out,
                                    QString* error) {
    using Kind = ReportExpression::Kind;
    out->kind = e.kind;
    const ReportDataSet* main = m_report.m_main;

    auto resolveSet = [&](const QString& name, const ReportDataSet** data) {
        if (name.isEmpty()) {
            *data = main;
            return true;
        }
        *data = Lookup(name);
        if (!*data) {
            *error = u"报表对象 %1 引用了不存在的数据集 %2"_s.arg(objectName, name);
            return false;
        }
        return true;
    };
    auto fieldName = [&] { return e.dataSet.isEmpty() ? e.field : e.dataSet + u'.' + e.field; };
    auto noField = [&] {
        *error = u"报表对象 %1 引用了不存在的字段 %2"_s.arg(objectName, fieldName());
        return false;
    };

    switch (e.kind) {
    case Kind::PageNumber:
    case Kind::TotalPages:
    case Kind::Date:
    case Kind::LineNumber:
        return true;
    case Kind::Count:
        return resolveSet(e.dataSet, &out->data);
    case Kind::Sum:
    case Kind::PageSum: {
        if (!resolveSet(e.dataSet, &out->data)) return false;
        if (!out->data || (out->column = out->data->ColumnIndex(e.field)) < 0) return noField();
        if (e.kind == Kind::Sum) {
            AmountTotal sum; // the amounts added exactly, as every total of the program
            for (int r = 0; r < out->data->RowCount(); ++r) {
                double v = 0;
                if (ReportNumber(out->data->Value(r, out->column), &v)) sum.Add(v);
            }
            out->value = sum.Value();
        }
        return true;
    }
    case Kind::Name: {
        if (!resolveSet(e.dataSet, &out->data)) return false;
        if (out->data && (out->column = out->data->ColumnIndex(e.field)) >= 0) return true;
        if (!e.dataSet.isEmpty()) return noField();
        // Not a field of the main data set: a variable, if the caller knows it.
        out->data = nullptr;
        const QString key = e.field.toLower();
        out->value = VariableValue(e.field);
        if (!out->value.isValid()) return noField();
        out->isVariable = true;
        return true;
    }
    }
    return false;
}

QVariant ReportRenderer::VariableValue(const QString& name) {
    const QString key = name.toLower();
    if (!m_variables.contains(key)) m_variables.insert(key, m_report.Variable(name));
    return m_variables.value(key);
}

QImage ReportRenderer::Picture(const ReportObject& o, const QDir& folder) {
    if (!o.pictureData.isEmpty()) return QImage::fromData(o.pictureData);
    const QString file = o.pictureFile.trimmed();
    // "[Name]": the picture a variable holds, as bytes of a picture file or as an image; none
    // when it holds nothing.
    if (file.size() > 2 && file.startsWith(u'[') && file.endsWith(u']')) {
        const QVariant value = VariableValue(file.mid(1, file.size() - 2).trimmed());
        if (value.typeId() == QMetaType::QImage) return value.value<QImage>();
        return QImage::fromData(value.toByteArray());
    }
    return file.isEmpty() ? QImage() : QImage(folder.filePath(file));
}

bool ReportRenderer::Bind(QString* error) {
    const QDir folder(m_report.TemplateFolder());
    for (const ReportBand& band : m_t.bands) {
        if (band.kind == BandKind::DetailData) {
            if (band.dataSet.trimmed().isEmpty()) {
                *error = u"报表区域 %1 没有指定数据集"_s.arg(band.name);
                return false;
            }
            if (!Lookup(band.dataSet)) {
                *error = u"报表区域 %1 引用了不存在的数据集 %2"_s.arg(band.name, band.dataSet);
                return false;
            }
        }
        for (const ReportObject& o : band.objects) {
            if (o.kind == ObjectKind::Picture) {
                m_pictures.insert(&o, Picture(o, folder));
                continue;
            }
            if (o.kind != ObjectKind::Text) continue;
            QList<TextPiece> pieces;
            QString parseError;
            if (!ParseReportText(o.text, &pieces, &parseError)) {
                *error = u"报表对象 %1 的文字有误：%2"_s.arg(o.name, parseError);
                return false;
            }
            QList<BoundPiece> bound;
            for (const TextPiece& p : pieces) {
                BoundPiece b;
                b.isExpression = p.isExpression;
                b.literal = p.literal;
                if (p.isExpression && !BindExpression(o.name, p.expression, &b.bound, error)) return false;
                bound.append(b);
            }
            m_bound.insert(&o, bound);
        }
    }
    return true;
}

QVariant ReportRenderer::Value(const Bound& b, const Context& ctx) const {
    using Kind = ReportExpression::Kind;
    switch (b.kind) {
    case Kind::Name: {
        if (b.isVariable) return b.value;
        if (!b.data) return {};
        const int row = ctx.RowOf(b.data);
        if (row < 0 || row >= b.data->RowCount()) return {};
        return b.data->Value(row, b.column);
    }
    case Kind::Date:
        return m_today;
    case Kind::LineNumber:
        return ctx.line;
    case Kind::Count:
        return b.data ? b.data->RowCount() : 0;
    case Kind::Sum:
        return b.value;
    case Kind::PageSum: {
        AmountTotal sum;
        const auto& printed = m_pageRows.value(ctx.page);
        for (int i = 0; i < ctx.pageRows && i < printed.size(); ++i) {
            const auto& [data, row] = printed[i];
            double v = 0;
            if (data == b.data && ReportNumber(b.data->Value(row, b.column), &v)) sum.Add(v);
        }
        return sum.Value();
    }
    case Kind::PageNumber:
    case Kind::TotalPages:
        break;
    }
    return {};
}

QString ReportRenderer::Evaluate(const ReportObject& o, const Context& ctx,
                                 QList<QPair<int, QString>>* segments) const {
    QString text;
    segments->clear();
    bool deferred = false;
    const auto bound = m_bound.constFind(&o);
    if (bound == m_bound.cend()) return text;
    for (const BoundPiece& p : *bound) {
        if (!p.isExpression) {
            text += p.literal;
            continue;
        }
        if (p.bound.kind == ReportExpression::Kind::PageNumber ||
            p.bound.kind == ReportExpression::Kind::TotalPages) {
            segments->append({0, text});
            segments->append({p.bound.kind == ReportExpression::Kind::PageNumber ? 1 : 2, QString()});
            text.clear();
            deferred = true;
            continue;
        }
        // Counts and line numbers are plain numbers; the object's format is for its values.
        const bool counted = p.bound.kind == ReportExpression::Kind::Count ||
                             p.bound.kind == ReportExpression::Kind::LineNumber;
        text += FormatReportValue(Value(p.bound, ctx), counted ? QString() : o.format);
    }
    if (deferred) {
        segments->append({0, text});
        return QString();
    }
    return text;
}

ReportRenderer::Laid ReportRenderer::Lay(const ReportBand& band, const Context& ctx,
                                         const QList<QStringList>& measured) const {
    Laid laid;
    laid.height = band.height;
    for (const ReportObject& o : band.objects) {
        RenderedItem item;
        item.object = o;
        if (o.kind == ObjectKind::Text) {
            Segments segments;
            item.object.text = Evaluate(o, ctx, &segments);
            if (!segments.isEmpty()) laid.deferred.append({int(laid.items.size()), segments});
            if (o.wordWrap) {
                const QStringList& lines = measured.value(laid.items.size());
                item.lines = lines.isEmpty() ? WrapMeasured(o, item.object.text, segments) : lines;
            }
        } else if (o.kind == ObjectKind::Picture) {
            item.image = m_pictures.value(&o);
            // The picture is drawn from the image; the page need not carry the file's bytes.
            item.object.pictureData.clear();
        }
        laid.items.append(std::move(item));
    }
    // The body's bottom is fixed before the first page is laid out: page footers keep their
    // height.
    if (band.stretch && band.kind != BandKind::PageFooter) laid.height = Grow(band.height, laid.items);
    return laid;
}

QStringList ReportRenderer::WrapMeasured(const ReportObject& o, const QString& text,
                                         const QList<QPair<int, QString>>& segments) const {
    ReportObject measured = o;
    measured.text = segments.isEmpty() ? text : Resolve(segments, kWidestPageNumber, kWidestPageNumber);
    return WrapReportText(measured);
}

ReportRenderer::Measured ReportRenderer::Measure(const ReportBand& band, const Context& ctx) const {
    if (!band.stretch || band.kind == BandKind::PageFooter) return {band.height, {}};
    const bool wraps = std::any_of(band.objects.cbegin(), band.objects.cend(), [](const ReportObject& o) {
        return o.kind == ObjectKind::Text && o.wordWrap;
    });
    if (!wraps) return {band.height, {}};
    // Only the wrapped texts grow a band; the other objects count by their boxes. When every
    // wrapped text fits its box, nothing moves: the band is as tall as the template has it, or
    // as its lowest object reaches (what Grow gives then).
    Measured fitting;
    fitting.lines.reserve(band.objects.size());
    double lowest = band.height;
    bool fits = true;
    for (const ReportObject& o : band.objects) {
        lowest = std::max(lowest, o.rect.bottom());
        QStringList lines;
        if (o.kind == ObjectKind::Text && o.wordWrap) {
            Segments segments;
            const QString text = Evaluate(o, ctx, &segments);
            lines = WrapMeasured(o, text, segments);
            if (NeededHeight(o, lines.size()) > o.rect.height()) {
                fits = false;
                break;
            }
        }
        fitting.lines.append(std::move(lines));
    }
    if (fits) {
        fitting.height = lowest;
        return fitting;
    }
    QList<RenderedItem> items;
    items.reserve(band.objects.size());
    for (const ReportObject& o : band.objects) {
        RenderedItem item;
        item.object.kind = o.kind;
        item.object.rect = o.rect;
        item.object.wordWrap = o.wordWrap;
        if (o.kind == ObjectKind::Text && o.wordWrap) {
            item.object = o;
            Segments segments;
            item.object.text = Evaluate(o, ctx, &segments);
            item.lines = WrapMeasured(o, item.object.text, segments);
        }
        items.append(std::move(item));
    }
    Measured measured;
    measured.height = Grow(band.height, items);
    measured.lines.reserve(items.size());
    for (RenderedItem& item : items)
        measured.lines.append(std::move(item.lines));
    return measured;
}

void ReportRenderer::Record(const ReportBand& band, Measured&& measured) {
    m_plan.last().append({&band, m_ctx, m_y, std::move(measured.lines)});
    m_y += measured.height;
}

void ReportRenderer::StartPage() {
    if (m_plan.size() >= kMaxPages) {
        m_tooManyPages = true;
        return;
    }
    m_plan.append(QList<Placement>());
    const int index = int(m_plan.size()) - 1;
    m_y = m_t.page.marginTop;
    m_ctx.page = index;
    m_ctx.pageRows = 0;
    m_pageRows.append(QList<QPair<const ReportDataSet*, int>>());
    for (const ReportBand& band : m_t.bands) {
        if (band.kind != BandKind::PageHeader) continue;
        if (index == 0 ? !band.onFirstPage : !band.everyPage) continue;
        Record(band, Measure(band, m_ctx));
    }
    for (const ReportBand* header : m_repeatHeaders)
        Record(*header, Measure(*header, m_ctx));
    m_pageHasBody = false;
}

void ReportRenderer::ClosePage() {
    m_footerContexts.append(m_ctx);
}

bool ReportRenderer::EnsureSpace(double height) {
    if (m_tooManyPages) return false;
    if (m_pageHasBody && m_y + height > m_bodyBottom + kEpsilon) {
        ClosePage();
        StartPage();
        return true;
    }
    return false;
}

void ReportRenderer::Place(const ReportBand& band) {
    // A band goes whole onto the page it starts on, as tall as its content made it.
    Measured measured = Measure(band, m_ctx);
    // On a new page its page numbers and page sums are the new page's.
    if (EnsureSpace(measured.height)) measured = Measure(band, m_ctx);
    if (m_tooManyPages) return;
    Record(band, std::move(measured));
    m_pageHasBody = true;
}

void ReportRenderer::RunSection(const Section& s) {
    const ReportDataSet* data = SectionData(s);
    const int rows = data ? data->RowCount() : 0;
    const auto measureHeaders = [&] {
        QList<Measured> measured;
        for (const ReportBand* h : s.headers)
            measured.append(Measure(*h, m_ctx));
        return measured;
    };
    QList<Measured> headers = measureHeaders();
    double height = 0;
    for (const Measured& h : headers)
        height += h.height;
    // Headers never stand alone at the foot of a page: they go with the first row, as tall as
    // that row prints.
    if (rows > 0 && s.data) {
        Context first = m_ctx;
        first.SetRow(data, 0);
        first.line = 1;
        height += Measure(*s.data, first).height;
    }
    if (EnsureSpace(height)) headers = measureHeaders();
    for (int i = 0; i < s.headers.size(); ++i) {
        if (m_tooManyPages) return;
        Record(*s.headers[i], std::move(headers[i]));
        m_pageHasBody = true;
    }
    if (s.data) {
        for (const ReportBand* h : s.headers) {
            if (h->repeatOnNewPage) m_repeatHeaders.append(h);
        }
        for (int r = 0; r < rows && !m_tooManyPages; ++r) {
            m_ctx.SetRow(data, r);
            m_ctx.line = r + 1;
            Place(*s.data);
            m_pageRows[m_ctx.page].append({data, r});
            ++m_ctx.pageRows;
        }
        m_repeatHeaders.clear();
    }
    for (const ReportBand* f : s.footers)
        Place(*f);
}

bool ReportRenderer::Plan(QString* error) {
    m_today = m_report.Today();
    if (!Bind(error)) return false;

    const PageSetup& page = m_t.page;
    const QSizeF size = page.PageSize();
    double footerHeight = 0;
    for (const ReportBand& band : m_t.bands) {
        if (band.kind == BandKind::PageFooter) footerHeight += band.height;
    }
    m_bodyBottom = size.height() - page.marginBottom - footerHeight;

    QList<Section> sections;
    bool open = false; // the last section may still take footers
    for (const ReportBand& band : m_t.bands) {
        if (!IsBody(band.kind)) continue;
        switch (band.kind) {
        case BandKind::DataHeader:
            if (open || sections.isEmpty() || sections.last().data || !sections.last().footers.isEmpty())
                sections.append(Section());
            open = false;
            sections.last().headers.append(&band);
            break;
        case BandKind::MasterData:
        case BandKind::DetailData:
            if (open || sections.isEmpty() || sections.last().data || !sections.last().footers.isEmpty())
                sections.append(Section());
            sections.last().data = &band;
            open = true;
            break;
        default: // DataFooter
            if (sections.isEmpty()) sections.append(Section());
            sections.last().footers.append(&band);
            break;
        }
    }

    StartPage();
    for (const ReportBand& band : m_t.bands) {
        if (band.kind == BandKind::ReportTitle) Place(band);
    }
    for (const Section& s : sections)
        RunSection(s);
    for (const ReportBand& band : m_t.bands) {
        if (band.kind == BandKind::ReportSummary) Place(band);
    }
    if (m_tooManyPages) {
        *error = u"报表超过 %1 页，已停止生成"_s.arg(kMaxPages);
        return false;
    }
    ClosePage();

    // Page footers go on last, when it is known which page is the last.
    const int last = int(m_plan.size()) - 1;
    for (int p = 0; p <= last; ++p) {
        double y = size.height() - page.marginBottom - footerHeight;
        for (const ReportBand& band : m_t.bands) {
            if (band.kind != BandKind::PageFooter) continue;
            const bool show = (p > 0 || band.onFirstPage) && (band.everyPage || p == last);
            if (show) m_plan[p].append({&band, m_footerContexts.value(p), y, {}});
            y += band.height;
        }
    }
    return true;
}

RenderedPage ReportRenderer::Page(int index) const {
    RenderedPage page;
    page.size = m_t.page.PageSize();
    if (index < 0 || index >= m_plan.size()) return page;
    const QString number = QString::number(index + 1);
    const QString total = QString::number(m_plan.size());
    for (const Placement& placed : m_plan[index]) {
        Laid laid = Lay(*placed.band, placed.ctx, placed.lines);
        const int first = int(page.items.size());
        // Grown by the list's own steps: a reserve of exactly one band more would copy the
        // page's items at every band.
        for (RenderedItem& item : laid.items) {
            item.object.rect.translate(m_t.page.marginLeft, placed.y);
            page.items.append(std::move(item));
        }
        for (const auto& [at, segments] : laid.deferred) {
            RenderedItem& item = page.items[first + at];
            item.object.text = Resolve(segments, number, total);
            // Its box was made tall enough for the widest numbers; its lines are the real ones.
            if (item.object.wordWrap) item.lines = WrapReportText(item.object);
        }
    }
    return page;
}

} // namespace tev
