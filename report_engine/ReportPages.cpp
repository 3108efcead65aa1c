/*
 * Paints laid-out report items onto a QPainter and turns rendered pages into plain text. Each
 * item's millimetre box is scaled by a pixels-per-millimetre factor and shifted by an origin. Text
 * is filled, optionally shrunk or wrapped, then framed; lines, rectangles and pictures are drawn
 * directly. Wrapping and line height share a per-thread cache of fonts and metrics keyed by face,
 * size, style and scale. The text helpers order a page's text items top to bottom and left to
 * right for listing or dumping.
 */
#include "report_engine/ReportPages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// How far, in device pixels, a measured line must stay inside its box to be kept whole
// without being laid out.
constexpr double kWrapMargin = 1.0;

// Scales every coordinate by s and adds the origin: a 10,20,30x5 mm box at s = 4 with origin 100,0
// becomes 140,80,120x20 px.
QRectF ToDevice(const QRectF& mm, double s, QPointF origin) {
    return QRectF(origin.x() + mm.x() * s, origin.y() + mm.y() * s, mm.width() * s, mm.height() * s);
}

QPen LinePen(const ReportObject& o, double s) {
    QPen pen(o.lineColor);
    // Never thinner than one device pixel, so hairlines stay visible on screen.
    pen.setWidthF(std::max(o.lineWidth * s, 1.0));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Combines the object's horizontal and vertical alignment into one Qt flag set for drawText.
int AlignFlags(const ReportObject& o) {
    int flags = 0;
    switch (o.hAlign) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (o.vAlign) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    return flags;
}

// Space kept between text set against the top or bottom edge and that edge, mm.
double VerticalPadding(const ReportObject& o) {
    // Centred text gets no vertical padding; otherwise the padding is capped at 0.8 mm, so a
    // padding of 2 gives 0.8 and 0.5 stays 0.5.
    return o.vAlign == VAlign::Center ? 0.0 : std::min(o.padding, 0.8);
}

// Wrapped lines, one under the other at the line height of the prepared layout, the block
// placed in the box as the object's vertical alignment says.
void PaintLines(QPainter& painter, const ReportObject& o, const QStringList& lines, const QRectF& textBox,
                double s) {
    // ReportLineHeight gives millimetres; multiplying by s turns it into device pixels.
    const double lineHeight = ReportLineHeight(o) * s;
    const double block = lineHeight * lines.size();
    double top = textBox.top();
    if (o.vAlign == VAlign::Center) {
        // Example: a box from 0 to 100 with 3 lines of 20 px makes a 60 px block, which starts at
        // 20 when centred and at 40 when bottom-aligned.
        top = textBox.center().y() - block / 2;
    } else if (o.vAlign == VAlign::Bottom) {
        top = textBox.bottom() - block;
    }
    // Each line gets its own rect exactly one line high, so only the horizontal alignment is kept
    // and the line is centred vertically in its slot.
    const int flags = (AlignFlags(o) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRectF(textBox.left(), top + i * lineHeight, textBox.width(), lineHeight), flags,
                         lines[i]);
    }
}

void PaintText(QPainter& painter, const RenderedItem& item, const QRectF& box, double s) {
    const ReportObject& o = item.object;
    if (o.fill.isValid()) painter.fillRect(box, o.fill);
    if (!o.text.isEmpty()) {
        QFont font = ReportFont(o, s);
        const double pad = o.padding * s;
        // Text set against the top or bottom edge keeps a little of the padding there too,
        // so it does not touch a frame line.
        const double vpad = VerticalPadding(o) * s;
        const QRectF textBox = box.adjusted(pad, vpad, -pad, -vpad);
        // Shrinking applies only to unwrapped text, whose widest explicit line is measured against
        // the box.
        if (o.shrinkToFit && !o.wordWrap && textBox.width() > 0) {
            const QFontMetricsF metrics(font, painter.device());
            double widest = 0;
            for (const QString& line : o.text.split(u'\n'))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            if (widest > textBox.width()) {
                const int pixels = font.pixelSize();
                // The pixel size is scaled by box width over widest line and floored, but never
                // goes below a third of the original size or 1. For 30 px: widest 150 in a 100 px
                // box gives 20; widest 1000 gives 3, raised to 10.
                const int smaller = int(std::floor(pixels * textBox.width() / widest));
                font.setPixelSize(std::max({1, smaller, pixels / 3}));
            }
        }
        painter.setFont(font);
        painter.setPen(o.color);
        if (o.wordWrap) {
            // Uses the lines carried by the item; when there are none, the text is wrapped again
            // here.
            PaintLines(painter, o, item.lines.isEmpty() ? WrapReportText(o) : item.lines, textBox, s);
        } else {
            painter.drawText(textBox, AlignFlags(o), o.text);
        }
    }
    // Frame edges are drawn after the text, so they lie on top of the fill and the text.
    if (o.frame != FrameNone) {
        painter.setPen(LinePen(o, s));
        if (o.frame & FrameLeft) painter.drawLine(box.topLeft(), box.bottomLeft());
        if (o.frame & FrameTop) painter.drawLine(box.topLeft(), box.topRight());
        if (o.frame & FrameRight) painter.drawLine(box.topRight(), box.bottomRight());
        if (o.frame & FrameBottom) painter.drawLine(box.bottomLeft(), box.bottomRight());
    }
}

void PaintPicture(QPainter& painter, const RenderedItem& item, const QRectF& box) {
    // A null image or an empty box draws nothing.
    if (item.image.isNull() || box.isEmpty()) return;
    QRectF target = box;
    if (item.object.keepAspect) {
        // Fits the image inside the box and centres it: a 200x100 image in a 50x50 box is drawn
        // 50x25, 12.5 px below the box top.
        const QSizeF fitted = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), fitted);
        target.moveCenter(box.center());
    }
    painter.drawImage(target, item.image);
}

// A report font with its metrics, made once per face, size and style: a font made anew asks
// the font database again for every text it measures.
struct MeasuringFont {
    QFont font;
    QFontMetricsF metrics;
};

// The cache is per thread and is cleared whole once it holds more than 64 entries, so a returned
// reference is only good until a later call on the same thread refills it.
const MeasuringFont& MeasuringFontOf(const ReportObject& o, double pxPerMm) {
    using Key = std::tuple<QString, double, bool, bool, double>;
    thread_local std::map<Key, MeasuringFont> fonts;
    const Key key{o.fontFamily, o.fontSize, o.bold, o.italic, pxPerMm};
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        if (fonts.size() > 64) fonts.clear();
        const QFont font = ReportFont(o, pxPerMm);
        it = fonts.emplace(key, MeasuringFont{font, QFontMetricsF(font)}).first;
    }
    return it->second;
}

} // namespace

QFont ReportFont(const ReportObject& o, double pxPerMm) {
    QFont font(o.fontFamily);
    // Converts points to millimetres (25.4/72), then to pixels, rounds, and keeps at least 1: 9 pt
    // at 4 px/mm is 12.7, so 13 px.
    font.setPixelSize(std::max(1, int(std::lround(o.fontSize * 25.4 / 72.0 * pxPerMm))));
    font.setBold(o.bold);
    font.setItalic(o.italic);
    return font;
}

QStringList WrapReportText(const ReportObject& o, double pxPerMm) {
    const MeasuringFont& measuring = MeasuringFontOf(o, pxPerMm);
    const QFont& font = measuring.font;
    // The room is the object's width less padding on both sides, in pixels, and never negative.
    const double width = std::max(0.0, (o.rect.width() - 2 * o.padding) * pxPerMm);
    // A single line that fits with room to spare stays whole: it is measured, not laid out.
    // Close to the edge it is laid out, so a rounding of the two ways never decides a break.
    if (!o.text.contains(u'\n') && measuring.metrics.horizontalAdvance(o.text) < width - kWrapMargin) {
        // Trailing spaces are dropped, the same as in the laid-out path below, so both paths give
        // the same line text.
        qsizetype size = o.text.size();
        while (size > 0 && o.text[size - 1].isSpace())
            --size;
        return {o.text.left(size)};
    }
    QTextOption option;
    // Breaks at word boundaries, or inside a word that is too long for a line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : o.text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        int lineCount = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // The line's text is cut from the paragraph by the start and length the layout chose.
            QString text = paragraph.mid(line.textStart(), line.textLength());
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            lines << text;
            ++lineCount;
        }
        layout.endLayout();
        // An empty paragraph still gives one empty line, so blank lines keep their height.
        if (lineCount == 0) lines << QString();
    }
    return lines;
}

double ReportLineHeight(const ReportObject& o, double pxPerMm) {
    // Chinese characters fill their em square, and the Song face's own line spacing hardly
    // exceeds it: lines set closer than 1.25 em run into each other.
    const MeasuringFont& measuring = MeasuringFontOf(o, pxPerMm);
    // Example: a 16 px font with 18 px line spacing gives max(18, 20) = 20 px, which is 5 mm at 4
    // px/mm; the result is in millimetres.
    return std::max(measuring.metrics.lineSpacing(), 1.25 * measuring.font.pixelSize()) / pxPerMm;
}

void PaintReportItem(QPainter& painter, const RenderedItem& item, double s, QPointF origin) {
    const ReportObject& o = item.object;
    const QRectF box = ToDevice(o.rect, s, origin);
    // Saving and restoring keeps one item's pen, brush, font and hints from reaching the next
    // item.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (o.kind) {
    case ObjectKind::Text:
        PaintText(painter, item, box, s);
        break;
    case ObjectKind::Line:
        painter.setPen(LinePen(o, s));
        // A line object runs from the top-left to the bottom-right of its box, so a box of zero
        // height gives a horizontal rule.
        painter.drawLine(box.topLeft(), box.bottomRight());
        break;
    case ObjectKind::Rect:
        painter.setPen(LinePen(o, s));
        // A rectangle is filled only when its fill colour is valid; otherwise it is outline only.
        painter.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(box);
        break;
    case ObjectKind::Picture:
        PaintPicture(painter, item, box);
        break;
    }
    painter.restore();
}

void PaintReportPage(QPainter& painter, const RenderedPage& page, double pxPerMm, QPointF origin) {
    // Items are painted in list order, so later items cover earlier ones.
    for (const RenderedItem& item : page.items)
        PaintReportItem(painter, item, pxPerMm, origin);
}

QStringList PageTextLines(const RenderedPage& page) {
    QList<const RenderedItem*> texts;
    for (const RenderedItem& item : page.items) {
        // Texts that are empty or only whitespace are left out of the listing.
        if (item.Kind() == ObjectKind::Text && !item.Text().trimmed().isEmpty()) texts.append(&item);
    }
    // The stable sort keeps page order among boxes with equal centres.
    std::stable_sort(texts.begin(), texts.end(), [](const RenderedItem* a, const RenderedItem* b) {
        return a->Rect().center().y() < b->Rect().center().y();
    });
    // Boxes whose centres lie within 1.5 mm of the first box of a line share the line.
    QList<QList<const RenderedItem*>> lines;
    double lineCentre = 0;
    for (const RenderedItem* item : texts) {
        const double centre = item->Rect().center().y();
        // Each box is compared with the first box of the current line, not the last one. With
        // centres 10, 11 and 12, the first two share a line and 12 starts a new one, because 12 −
        // 10 = 2 > 1.5.
        if (lines.isEmpty() || centre - lineCentre > 1.5) {
            lines.append(QList<const RenderedItem*>());
            lineCentre = centre;
        }
        lines.last().append(item);
    }
    QStringList out;
    for (QList<const RenderedItem*>& line : lines) {
        // Within a line, cells are ordered by left edge and joined with " | ".
        std::stable_sort(line.begin(), line.end(), [](const RenderedItem* a, const RenderedItem* b) {
            return a->Rect().x() < b->Rect().x();
        });
        QStringList cells;
        for (const RenderedItem* item : line) {
            QString text = item->Text();
            text.replace(u'\n', u' ');
            cells << text;
        }
        out << cells.join(u" | "_s);
    }
    return out;
}

QStringList PageTextItems(const RenderedPage& page) {
    QList<const RenderedItem*> texts;
    for (const RenderedItem& item : page.items) {
        // Unlike PageTextLines, whitespace-only texts are kept here.
        if (item.Kind() == ObjectKind::Text && !item.Text().isEmpty()) texts.append(&item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const RenderedItem* a, const RenderedItem* b) {
        // Items whose centres are more than 1.5 mm apart are ordered by centre; closer ones are
        // ordered by left edge.
        if (qAbs(a->Rect().center().y() - b->Rect().center().y()) > 1.5)
            return a->Rect().center().y() < b->Rect().center().y();
        return a->Rect().x() < b->Rect().x();
    });
    QStringList out;
    for (const RenderedItem* item : texts) {
        const QRectF& r = item->Rect();
        const QString align = item->object.hAlign == HAlign::Left     ? u"left"_s
                              : item->object.hAlign == HAlign::Center ? u"center"_s
                                                                      : u"right"_s;
        QString text = item->Text();
        text.replace(u'\n', u' ');
        // Each entry reads x, y, widthxheight in mm to one decimal, then the alignment and the
        // text, e.g. "12.0 30.5 40.0x6.0 left Total".
        out << u"%1 %2 %3x%4 %5 %6"_s.arg(r.x(), 0, 'f', 1)
                   .arg(r.y(), 0, 'f', 1)
                   .arg(r.width(), 0, 'f', 1)
                   .arg(r.height(), 0, 'f', 1)
                   .arg(align, text);
    }
    return out;
}

QString PagesTextDump(const QList<RenderedPage>& pages) {
    QString dump;
    for (int i = 0; i < pages.size(); ++i) {
        // Each page starts with a heading that numbers it from 1 and gives the page count.
        dump += u"== page %1 of %2 ==\n"_s.arg(i + 1).arg(pages.size());
        for (const QString& line : PageTextLines(pages[i]))
            dump += line + u'\n';
    }
    return dump;
}

} // namespace tev
