/*
 * Shows the prepared pages of a report one at a time and offers zoom, page turning, text search,
 * printing, PDF export and loading another template. PreviewPageView paints the current page on a
 * grey desk at the pixels-per-millimetre that UpdateZoom computes from the zoom mode, the viewport
 * and the page size. The toolbar's zoom, file, find, help and close tools come from the report's
 * Buttons() flags, while page navigation is always present. ShowPage is the single place that
 * clamps the page, sets the find highlight, rescales and refreshes the navigation, so every
 * command ends in it. A zero-interval timer makes any pages not yet made a few at a time, and
 * ShowReport prepares the report on demand, runs the window modally and then drops the pages left
 * unmade.
 */
#include "report_designer/ReportPreview.h"

#include "report_designer/ReportHooks.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

constexpr int kPaperMargin = 16;      // grey space around the paper, pixels
constexpr int kPagesPerTurn = 4;      // pages made in the background at each turn of the event loop
const QColor kDesk(0x80, 0x80, 0x80); // what the paper lies on

// Must stay ascending: ZoomIn and ZoomOut scan it from either end, and the zoom box lists these
// after its two fit entries, so box index i means kZoomSteps[i - 2].
const double kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

// Text items of a page in reading order, as indexes into the page's items.
QList<int> ReadingOrder(const RenderedPage& page) {
    // Only text items take part in a search; pictures and lines are skipped.
    QList<int> order;
    for (int i = 0; i < page.items.size(); ++i) {
        if (page.items[i].Kind() == ObjectKind::Text) order.append(i);
    }
    // Items whose centres lie within 1.5 units of height count as one row and go left to right;
    // otherwise higher comes first. For example, centres at y 10.0 and 11.2 share a row, and x
    // decides. The sort is stable, so equal items keep their page order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QRectF& ra = page.items[a].Rect();
        const QRectF& rb = page.items[b].Rect();
        if (qAbs(ra.center().y() - rb.center().y()) > 1.5) return ra.center().y() < rb.center().y();
        return ra.x() < rb.x();
    });
    return order;
}

} // namespace

// The paper of the current page, drawn at the preview's zoom.
class PreviewPageView : public QWidget {
public:
    explicit PreviewPageView(ReportPreview* preview) : QWidget(preview), m_preview(preview) {
        setObjectName(u"PageView"_s);
        setAutoFillBackground(false);
    }

    // Overwritten by UpdateZoom during the preview's constructor, before the first paint.
    double pxPerMm = 3.78;
    // Relative to the paper's top-left corner, in the same units as the page items; FindNext and
    // ShowPage set it.
    QRectF highlight; // mm, empty for none

    QSizeF PaperPixels() const {
        const Report* r = m_preview->TheReport();
        const int page = m_preview->CurrentPage();
        // A page not made yet (or a report with no pages) still gets paper of the template's size,
        // so the view never collapses.
        const QSizeF mm = page < r->PageCount() ? r->Page(page).size : r->Template().page.PageSize();
        return mm * pxPerMm;
    }

    void UpdateSize() {
        const QSizeF paper = PaperPixels();
        // The desk margin goes on both sides; the fractional pixel of the paper is dropped.
        setFixedSize(int(paper.width()) + 2 * kPaperMargin, int(paper.height()) + 2 * kPaperMargin);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kDesk);
        const QSizeF paper = PaperPixels();
        const QPointF origin(kPaperMargin, kPaperMargin);
        // The shadow is drawn first and offset by 4 px, so the paper covers all of it except the
        // right and bottom edges.
        painter.fillRect(QRectF(origin + QPointF(4, 4), paper), QColor(0x50, 0x50, 0x50));
        painter.fillRect(QRectF(origin, paper), Qt::white);
        const Report* r = m_preview->TheReport();
        if (m_preview->CurrentPage() < r->PageCount()) {
            r->PaintPage(painter, m_preview->CurrentPage(), pxPerMm, origin, false);
        }
        if (!highlight.isEmpty()) {
            const QRectF box(origin + highlight.topLeft() * pxPerMm, highlight.size() * pxPerMm);
            painter.setPen(QPen(QColor(0xd0, 0x60, 0x00), 2));
            painter.setBrush(QColor(0xff, 0xd0, 0x00, 0x60));
            // Grown by one pixel on every side so the frame surrounds the item instead of covering
            // its outer edge.
            painter.drawRect(box.adjusted(-1, -1, 1, 1));
        }
    }

private:
    ReportPreview* m_preview;
};

ReportPreview::ReportPreview(Report* report, QWidget* parent) : QDialog(parent), m_report(report) {
    setObjectName(u"ReportPreview"_s);
    setWindowTitle(report->Template().title.isEmpty() ? u"打印预览"_s
                                                      : u"打印预览 - %1"_s.arg(report->Template().title));
    setModal(true);
    // Resizable and maximisable; it starts within a 1366×768 screen.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(560, 400);
    resize(980, 690);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"ToolBar"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);

    // Each flag adds its tool; navigation is added whatever the flags say.
    const PreviewButtons buttons = report->Buttons();
    if (buttons & PreviewButton::Zoom) {
        m_zoomBox = new QComboBox(this);
        m_zoomBox->setObjectName(u"pbZoom"_s);
        m_zoomBox->setToolTip(u"显示比例"_s);
        m_zoomBox->addItem(u"页宽"_s);
        m_zoomBox->addItem(u"整页"_s);
        // Items 0 and 1 are the two fit modes, so the activated handler below subtracts 2 to reach
        // a step.
        for (double step : kZoomSteps)
            m_zoomBox->addItem(u"%1%"_s.arg(step));
        m_toolBar->addWidget(m_zoomBox);
        connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
            if (index == 0) {
                SetZoom(ZoomMode::FitWidth);
            } else if (index == 1) {
                SetZoom(ZoomMode::WholePage);
            } else {
                SetZoom(ZoomMode::Percent, kZoomSteps[index - 2]);
            }
        });
        connect(AddButton(u"ZoomOut"_s, u"缩小"_s, u"缩小显示"_s), &QToolButton::clicked, this,
                &ReportPreview::ZoomOut);
        connect(AddButton(u"ZoomIn"_s, u"放大"_s, u"放大显示"_s), &QToolButton::clicked, this,
                &ReportPreview::ZoomIn);
        m_toolBar->addSeparator();
    }
    if (buttons & PreviewButton::Load)
        connect(AddButton(u"pbLoad"_s, u"打开"_s, u"打开报表模板"_s), &QToolButton::clicked, this,
                &ReportPreview::LoadClick);
    if (buttons & PreviewButton::Save)
        connect(AddButton(u"pbSave"_s, u"保存"_s, u"保存为 PDF 文件"_s), &QToolButton::clicked, this,
                &ReportPreview::SaveClick);
    if (buttons & PreviewButton::Print)
        connect(AddButton(u"pbPrint"_s, u"打印"_s, u"打印报表"_s), &QToolButton::clicked, this,
                &ReportPreview::PrintClick);
    if (buttons & PreviewButton::Find) {
        // m_findBar is created further down, but this handler only runs on a click after
        // construction has finished.
        connect(AddButton(u"pbFind"_s, u"查找"_s, u"在报表中查找文字"_s), &QToolButton::clicked, this,
                [this] {
                    m_findBar->show();
                    m_findEdit->setFocus();
                    m_findEdit->selectAll();
                });
    }
    if (buttons & PreviewButton::Help)
        connect(AddButton(u"pbHelp"_s, u"帮助"_s, u"预览窗口的用法"_s), &QToolButton::clicked, this,
                &ReportPreview::HelpClick);
    m_toolBar->addSeparator();
    // UpdateNavigation finds these four buttons by their object names, so renaming them stops
    // their enabling and disabling.
    connect(AddButton(u"First"_s, u"首页"_s, u"第一页"_s), &QToolButton::clicked, this,
            [this] { ShowPage(0); });
    connect(AddButton(u"Prior"_s, u"上一页"_s, u"上一页"_s), &QToolButton::clicked, this,
            [this] { ShowPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(u"PageLabel"_s);
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(m_pageLabel);
    connect(AddButton(u"Next"_s, u"下一页"_s, u"下一页"_s), &QToolButton::clicked, this,
            [this] { ShowPage(m_page + 1); });
    connect(AddButton(u"Last"_s, u"末页"_s, u"最后一页"_s), &QToolButton::clicked, this,
            [this] { ShowPage(PageCount() - 1); });
    if (buttons & PreviewButton::Exit) {
        m_toolBar->addSeparator();
        connect(AddButton(u"pbExit"_s, u"关闭"_s, u"关闭预览窗口"_s), &QToolButton::clicked, this,
                &QDialog::accept);
    }

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(u"FindBar"_s);
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(6, 3, 6, 3);
    findLayout->addWidget(new QLabel(u"查找内容："_s, m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(u"FindEdit"_s);
    findLayout->addWidget(m_findEdit, 1);
    auto* findNext = new QToolButton(m_findBar);
    findNext->setObjectName(u"FindNext"_s);
    findNext->setText(u"查找下一个"_s);
    findLayout->addWidget(findNext);
    auto* findClose = new QToolButton(m_findBar);
    findClose->setObjectName(u"FindClose"_s);
    findClose->setText(u"关闭查找"_s);
    findLayout->addWidget(findClose);
    connect(findNext, &QToolButton::clicked, this, [this] { FindNext(m_findEdit->text()); });
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { FindNext(m_findEdit->text()); });
    connect(findClose, &QToolButton::clicked, m_findBar, &QWidget::hide);
    m_findBar->hide();
    layout->addWidget(m_findBar);

    m_area = new QScrollArea(this);
    m_area->setObjectName(u"PageArea"_s);
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette grey = m_area->palette();
    grey.setColor(QPalette::Window, kDesk);
    m_area->setPalette(grey);
    m_area->setBackgroundRole(QPalette::Window);
    m_view = new PreviewPageView(this);
    m_area->setWidget(m_view);
    // The viewport gets resize and wheel events; the area and zoom box below only have their page
    // keys intercepted.
    m_area->viewport()->installEventFilter(this);
    m_area->installEventFilter(this);
    if (m_zoomBox) m_zoomBox->installEventFilter(this);
    layout->addWidget(m_area, 1);
    // The window opens on the page: the arrow keys scroll it, the page keys turn it.
    m_area->setFocus();

    // The viewport may not have its final size yet; in the fit modes the viewport's first resize
    // event recomputes the zoom.
    UpdateZoom();
    UpdateNavigation();

    // The pages of a report prepared on demand not shown yet are made while the window waits
    // for the user, a few at a time.
    m_making = new QTimer(this);
    // With interval 0 the timer fires on each turn of the event loop, so the window stays
    // responsive between batches; it stops once a batch makes no page.
    m_making->setInterval(0);
    connect(m_making, &QTimer::timeout, this, [this] {
        if (m_report->MakeMorePages(kPagesPerTurn) == 0) m_making->stop();
    });
    if (m_report->PagesToMake() > 0) m_making->start();
}

QToolButton* ReportPreview::AddButton(const QString& name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    m_toolBar->addWidget(button);
    return button;
}

void ReportPreview::ShowPage(int page) {
    const int count = PageCount();
    if (count == 0) {
        m_page = 0;
    } else {
        // For example, with 5 pages a request for 7 shows page 4 and a request for -1 shows page
        // 0.
        m_page = std::clamp(page, 0, count - 1);
    }
    // The mark appears only when the match lies on the page now shown; turning away hides it and
    // turning back restores it.
    m_view->highlight = (m_foundPage == m_page && m_foundItem >= 0 && m_page < count)
                            ? m_report->Page(m_page).items.value(m_foundItem).Rect()
                            : QRectF();
    // Pages can differ in size, and this also resizes the view and repaints it.
    UpdateZoom();
    UpdateNavigation();
}

double ReportPreview::ZoomPercent() const {
    // Pixels per millimetre at printed size: at 96 dpi this is 3.78, so a view at 7.56 px/mm
    // reports 200.
    const double fullSize = logicalDpiX() / 25.4;
    return m_view->pxPerMm / fullSize * 100;
}

void ReportPreview::SetZoom(ZoomMode mode, double percent) {
    m_zoomMode = mode;
    // Any requested percent is held to 10–800.
    m_percent = std::clamp(percent, 10.0, 800.0);
    UpdateZoom();
}

void ReportPreview::ZoomIn() {
    const double now = ZoomPercent();
    for (double step : kZoomSteps) {
        // The half-percent tolerance skips a step that would look the same. From a fit zoom of
        // 99.7%, 100 is not above 100.2, so the next step is 125. At 400% or more nothing changes.
        if (step > now + 0.5) {
            SetZoom(ZoomMode::Percent, step);
            return;
        }
    }
}

void ReportPreview::ZoomOut() {
    const double now = ZoomPercent();
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
        // At 25% or less nothing changes.
        if (*it < now - 0.5) {
            SetZoom(ZoomMode::Percent, *it);
            return;
        }
    }
}

void ReportPreview::UpdateZoom() {
    const double fullSize = logicalDpiX() / 25.4;
    const QSizeF mm =
        m_page < PageCount() ? m_report->Page(m_page).size : m_report->Template().page.PageSize();
    // The room left for the paper once the desk margin is taken from both sides.
    const QSize room = m_area->viewport()->size() - QSize(2 * kPaperMargin, 2 * kPaperMargin);
    double pxPerMm = fullSize * m_percent / 100;
    if (m_zoomMode == ZoomMode::FitWidth && mm.width() > 0) {
        // For example, a 210 mm wide page in a viewport 860 px wide has 828 px of room, giving
        // 3.94 px/mm. The scale never drops below 0.5.
        pxPerMm = std::max(0.5, room.width() / mm.width());
    } else if (m_zoomMode == ZoomMode::WholePage && mm.width() > 0 && mm.height() > 0) {
        pxPerMm = std::max(0.5, std::min(room.width() / mm.width(), room.height() / mm.height()));
    }
    m_view->pxPerMm = pxPerMm;
    m_view->UpdateSize();
    if (m_zoomBox) {
        // Keeps the box's change signals quiet while it follows a mode that was set elsewhere.
        const QSignalBlocker block(m_zoomBox);
        if (m_zoomMode == ZoomMode::FitWidth) {
            m_zoomBox->setCurrentIndex(0);
        } else if (m_zoomMode == ZoomMode::WholePage) {
            m_zoomBox->setCurrentIndex(1);
        } else {
            // Matches only when the percent equals a step exactly; any other percent leaves the
            // box showing its previous entry.
            const int index = m_zoomBox->findText(u"%1%"_s.arg(m_percent));
            if (index >= 0) m_zoomBox->setCurrentIndex(index);
        }
    }
}

void ReportPreview::UpdateNavigation() {
    const int count = PageCount();
    // An empty report shows page 0 of 0.
    m_pageLabel->setText(u"第 %1 页 / 共 %2 页"_s.arg(count == 0 ? 0 : m_page + 1).arg(count));
    for (const char16_t* name : {u"First", u"Prior"}) {
        if (auto* b = findChild<QToolButton*>(QString::fromUtf16(name))) b->setEnabled(m_page > 0);
    }
    for (const char16_t* name : {u"Next", u"Last"}) {
        if (auto* b = findChild<QToolButton*>(QString::fromUtf16(name))) b->setEnabled(m_page + 1 < count);
    }
}

bool ReportPreview::FindNext(const QString& text) {
    const QString needle = text.trimmed();
    // A blank search does nothing and does not tell the user.
    if (needle.isEmpty()) return false;
    const QList<RenderedPage>& pages = m_report->Pages();
    // Walk the pages from the item after the last match, round to where it started.
    const int startPage = m_foundPage >= 0 ? m_foundPage : m_page;
    // The loop runs one step more than there are pages, so the start page is visited again at the
    // end from its first item. With 3 pages and the last match on page 1 it visits pages 1, 2, 0,
    // 1. The max and break cover a report with no pages.
    for (int step = 0; step <= pages.size(); ++step) {
        const int p = (startPage + step) % std::max<int>(1, int(pages.size()));
        if (p >= pages.size()) break;
        const QList<int> order = ReadingOrder(pages[p]);
        int from = 0;
        // The search starts after the last match; when that item is not in the list, indexOf gives
        // -1 and the search starts at 0.
        if (step == 0 && m_foundPage == p) from = int(order.indexOf(m_foundItem)) + 1;
        for (int i = from; i < order.size(); ++i) {
            if (pages[p].items[order[i]].Text().contains(needle, Qt::CaseInsensitive)) {
                m_foundPage = p;
                m_foundItem = order[i];
                // The match is stored first, so ShowPage sets the highlight that is read next.
                ShowPage(p);
                const QRectF box = m_view->highlight;
                // The box is converted from page units to view pixels, and at least 60 px of space
                // is kept around it.
                m_area->ensureVisible(int(kPaperMargin + box.center().x() * m_view->pxPerMm),
                                      int(kPaperMargin + box.center().y() * m_view->pxPerMm), 60, 60);
                return true;
            }
        }
    }
    // Clearing the match makes the next search start afresh from the page shown, and ShowPage
    // removes the mark.
    m_foundPage = m_foundItem = -1;
    ShowPage(m_page);
    TheReportHooks().message(this, u"找不到“%1”"_s.arg(needle));
    return false;
}

void ReportPreview::PrintClick() {
    if (PageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    m_report->ConfigurePrinter(&printer);
    printer.setDocName(m_report->Template().title);
    // The print range covers the pages made when printing starts.
    printer.setFromTo(1, PageCount());
    // A false result from the dialog hook means the user cancelled, so nothing is printed.
    if (!TheReportHooks().printDialog(this, &printer)) return;
    if (!m_report->Print(&printer)) TheReportHooks().message(this, m_report->LastError());
}

void ReportPreview::SaveClick() {
    const QString suggested =
        (m_report->Template().title.isEmpty() ? u"报表"_s : m_report->Template().title) + u".pdf"_s;
    QString path =
        TheReportHooks().chooseSaveFile(this, u"保存为 PDF 文件"_s, suggested, u"PDF 文件 (*.pdf)"_s);
    if (path.isEmpty()) return;
    // A name with no suffix gets one, so "月报" becomes "月报.pdf"; a name with any other suffix is
    // kept as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += u".pdf"_s;
    if (m_report->ExportPdf(path)) {
        TheReportHooks().message(this, u"报表已保存为 %1"_s.arg(path));
    } else {
        TheReportHooks().message(this, m_report->LastError());
    }
}

void ReportPreview::LoadClick() {
    const QString start =
        m_report->FileName().isEmpty() ? QString() : QFileInfo(m_report->FileName()).absolutePath();
    const QString path =
        TheReportHooks().chooseOpenFile(this, u"打开报表模板"_s, start, u"报表模板 (*.frf)"_s);
    if (path.isEmpty()) return;
    // Preparation runs only if loading succeeded; Reload follows either way so the window shows
    // the report's current state.
    if (!m_report->LoadFromFile(path) || !m_report->PrepareReport(Preparation::OnDemand)) {
        TheReportHooks().message(this, m_report->LastError());
    }
    Reload();
}

void ReportPreview::HelpClick() {
    TheReportHooks().message(this, u"打印预览\n\n"
                                   u"显示比例：选择“页宽”“整页”或百分比，也可按住 Ctrl 滚动鼠标滚轮缩放。\n"
                                   u"翻页：工具栏的首页、上一页、下一页、末页，或键盘 PageUp、PageDown。\n"
                                   u"打开：换用另一个报表模板重新生成报表。\n"
                                   u"保存：把报表保存为 PDF 文件。\n"
                                   u"打印：选择打印机后打印报表。\n"
                                   u"查找：在报表中查找文字，再按回车查找下一处。\n"
                                   u"关闭：关闭预览窗口。"_s);
}

void ReportPreview::Reload() {
    // Page and item indexes from the old pages would point into the new ones.
    m_foundPage = m_foundItem = -1;
    setWindowTitle(m_report->Template().title.isEmpty() ? u"打印预览"_s
                                                        : u"打印预览 - %1"_s.arg(m_report->Template().title));
    ShowPage(0);
    // Making restarts only when the new preparation left pages to make.
    if (m_report->PagesToMake() > 0) m_making->start();
}

bool ReportPreview::TurnPage(const QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
        ShowPage(m_page + 1);
        return true;
    case Qt::Key_PageUp:
        ShowPage(m_page - 1);
        return true;
    case Qt::Key_Home:
        if (control) ShowPage(0);
        // Home and End without Ctrl are not consumed, so they still reach the widget with focus,
        // such as the find edit.
        return control;
    case Qt::Key_End:
        if (control) ShowPage(PageCount() - 1);
        return control;
    default:
        return false;
    }
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    if (TurnPage(event)) return;
    switch (event->key()) {
    case Qt::Key_F:
        // Ctrl+F opens the find bar only when the report declares the Find tool; otherwise the key
        // goes on to QDialog.
        if ((event->modifiers() & Qt::ControlModifier) && (m_report->Buttons() & PreviewButton::Find)) {
            m_findBar->show();
            m_findEdit->setFocus();
            return;
        }
        break;
    case Qt::Key_F3:
        // F3 searches for whatever is in the edit, even while the bar is hidden; an empty edit is
        // ignored silently.
        FindNext(m_findEdit->text());
        return;
    default:
        break;
    }
    // Other keys, such as Escape, keep the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // The page area and the zoom box would scroll or change the zoom with the keys that turn
    // the pages: they turn the pages wherever the focus is.
    if ((watched == m_area || watched == m_zoomBox) && event->type() == QEvent::KeyPress &&
        TurnPage(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == m_area->viewport()) {
        // A fixed percent does not depend on the viewport, so only the fit modes are recomputed on
        // resize.
        if (event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Percent) {
            UpdateZoom();
        } else if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if ((wheel->modifiers() & Qt::ControlModifier) && (m_report->Buttons() & PreviewButton::Zoom)) {
                // Each wheel event moves one zoom step, whatever the size of its delta.
                wheel->angleDelta().y() > 0 ? ZoomIn() : ZoomOut();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowReport(Report& report, QWidget* parent) {
    const ReportHooks& hooks = TheReportHooks();
    // The date hook is optional; without it the report's date is left alone.
    if (hooks.today) report.SetToday(hooks.today());
    // The preview shows the first page as soon as it is made; the others follow while it is
    // open. Closed, it lets go of the pages not made yet: the data may change before the
    // report is used again, which then prepares it anew.
    if (!report.PrepareReport(Preparation::OnDemand)) {
        ShowReportError(report, parent);
        return false;
    }
    {
        // Scoped so the preview and its making timer are destroyed before the unmade pages are
        // dropped, so no batch can run after that.
        ReportPreview preview(&report, parent);
        hooks.showModal(&preview);
    }
    report.ForgetUnmadePages();
    return true;
}

void ShowReportError(const Report& report, QWidget* parent) {
    TheReportHooks().message(parent, report.LastError());
}

} // namespace tev
