/*
 * Provides the shared machinery of the card pages. It lays out fifteen CardTile panels three to a
 * row and builds a bottom bar with the status line, the page box and the paging and new-record
 * buttons. One event filter serves the page, its page box and every widget of every tile. A mouse
 * move highlights the tile under it, and a move over the bare page clears the highlight. A
 * left-button release opens the tile, and the keys move the highlight and turn pages. Refresh asks
 * the derived kind for a count and one page of rows, fills the tiles in order and hides the rest,
 * then puts the highlight back. Icon pixmaps are cached by file name for the page's lifetime.
 */
#include "cards/CardPage.h"

#include "ui/Form.h"
#include "ui/Globals.h"
#include "ui/Messages.h"

#include <QEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tev {

namespace {
// Tile n sits in column (n-1) mod 3 and row (n-1) div 3.
constexpr int kTileWidth = 209;
constexpr int kTileHeight = 79;
constexpr int kTileLeft = 8;
constexpr int kTileTop = 8;
// Each step is 7 pixels more than the tile's size, which leaves the gap between tiles. Tile 5 is
// in column 1, row 1, so it sits at (8+216, 8+86) = (224, 94).
constexpr int kColumnStep = 216;
constexpr int kRowStep = 86;
// These are the tops of the three caption and value rows inside a tile, 21 pixels apart.
constexpr int kRowTops[3] = {8, 29, 50};

// The controls of a tile remember which tile they belong to.
const char* const kTileProperty = "tevTile";
} // namespace

QString TileIconName(double amount, const QString& colourWord, double threshold1, double threshold2) {
    // Only an exact zero gets Money0.ico, with no colour word. The thresholds compare magnitudes,
    // so 5 and -5 get the same icon.
    if (amount == 0) return u"Money0.ico"_s;
    const double size = std::fabs(amount);
    QString name = colourWord + u'+';
    if (size > threshold1) name += u'+';
    if (size > threshold2) name += u'+';
    return name + u".ico"_s;
}

int CardPageCount(int count) {
    // The count is rounded up: 15 records make 1 page and 16 make 2. Zero records still count as 1
    // page, so the status reads 1/1.
    const int pages = count / kTilesPerPage + (count % kTilesPerPage != 0 ? 1 : 0);
    return pages == 0 ? 1 : pages;
}

QString CardStatusText(int count, int pageNumber, int pages) {
    return u"共 %1 记录，第 %2/%3 页"_s.arg(count).arg(pageNumber + 1).arg(pages);
}

// ---------------------------------------------------------------- CardTile

CardTile::CardTile(QWidget* parent, const CardKind& kind, int n) : QFrame(parent), Number(n) {
    setObjectName(kind.panel + QString::number(n));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    // Tile 1 is placed at (8, 8) and tile 15 at (440, 352).
    setGeometry(kTileLeft + kColumnStep * ((n - 1) % 3), kTileTop + kRowStep * ((n - 1) / 3), kTileWidth,
                kTileHeight);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);

    Image = new QLabel(this);
    Image->setObjectName(kind.image + QString::number(n));
    Image->setGeometry(8, 8, 41, 41);
    Image->setAlignment(Qt::AlignCenter);

    const QFont font = SongFont(9);
    // Without an under name, Under stays null, and SetTextColour checks for that before using it.
    if (!kind.under.isEmpty()) {
        Under = new QLabel(this);
        Under->setObjectName(kind.under + QString::number(n));
        Under->setGeometry(4, 50, 48, 20);
        Under->setAlignment(Qt::AlignCenter);
        Under->setFont(font);
    }
    for (int row = 0; row < 3; ++row) {
        auto* caption = new QLabel(kind.captions[row], this);
        // Caption names add "Caption" and the row counted from 1, e.g. "AccountPanel3Caption2".
        caption->setObjectName(kind.panel + QString::number(n) + u"Caption"_s + QString::number(row + 1));
        caption->setGeometry(52, kRowTops[row], 39, 20);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(font);
        Captions[row] = caption;

        auto* value = new QLabel(this);
        value->setObjectName(kind.values[row] + QString::number(n));
        value->setGeometry(92, kRowTops[row], 114, 20);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setFont(font);
        Values[row] = value;
    }
    SetTextColour(TileBlue);
    // Tiles start hidden, and Refresh shows only the ones it fills.
    hide();
}

void CardTile::SetPicture(const QString& file, const QPixmap& pixmap) {
    m_pictureFile = file;
    Image->setPixmap(pixmap);
}

void CardTile::SetValue(int row, const QString& text) {
    QLabel* label = Values[row];
    // The text is elided to the label's current width.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
    label->setText(shown);
    // An empty tooltip also clears one left by an earlier value that was cut.
    label->setToolTip(shown == text ? QString() : text);
}

void CardTile::SetTextColour(const QColor& colour) {
    m_textColour = colour;
    // Only the value labels and Under are recoloured; the captions keep their colour.
    QList<QLabel*> labels(Values.begin(), Values.end());
    if (Under) labels << Under;
    for (QLabel* label : labels) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
}

bool CardTile::SetBackground(const QColor& colour) {
    // When the colour is unchanged, this returns early so that moving within one tile repaints
    // nothing. The first call always sets, because m_background starts invalid.
    if (m_background == colour) return false;
    m_background = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p); // repaints this panel only
    return true;
}

QColor CardTile::Background() const {
    return m_background.isValid() ? m_background : palette().color(QPalette::Button);
}

// ---------------------------------------------------------------- CardPage

CardPage::CardPage(QWidget* sheet, CardKind kind) : QObject(sheet), Kind(std::move(kind)), Sheet(sheet) {
    // Each tile and every widget it created are tagged with the tile number, so the filter can map
    // any of them back to n.
    for (int n = 1; n <= kTilesPerPage; ++n) {
        auto* tile = new CardTile(sheet, Kind, n);
        m_tiles[n - 1] = tile;
        Watch(tile, n);
        for (QWidget* child : tile->findChildren<QWidget*>())
            Watch(child, n);
    }
    // The bare page clears the highlight as the mouse moves over it; with the focus it takes
    // the keys that move the highlight, open a tile and turn the page.
    sheet->setMouseTracking(true);
    sheet->setFocusPolicy(Qt::StrongFocus);
    sheet->installEventFilter(this);

    EmptyImage = new QLabel(sheet);
    EmptyImage->setObjectName(Kind.emptyImage);
    EmptyImage->setAlignment(Qt::AlignCenter);
    // This picture stays hidden until a refresh counts no records.
    EmptyImage->setPixmap(QPixmap(ProgramDir + u"Res/EmptyList.bmp"_s));
    // Centred over the area of the tiles.
    EmptyImage->setGeometry(kTileLeft, kTileTop, 2 * kColumnStep + kTileWidth, 4 * kRowStep + kTileHeight);
    EmptyImage->hide();

    // The bottom bar, flush with the right edge of the tiles: status and paging on the first
    // row, the new-record button on the second, where a kind adds its own buttons and boxes.
    const int right = kTileLeft + 2 * kColumnStep + kTileWidth;
    // right is 8+432+209 = 649, so Prior starts at 463 and Next at 559, with a 6-pixel gap between
    // them.
    const int priorX = right - 2 * 90 - 6;
    // "第 [ ] 页" just before the paging buttons, the status line before that.
    const int boxLeft = priorX - 78;
    Status = new QLabel(sheet);
    Status->setObjectName(Kind.status);
    // The status line ends 10 pixels before "第": 385 - 10 - 8 gives a width of 367.
    Status->setGeometry(kTileLeft, 441, boxLeft - 10 - kTileLeft, 24);
    Status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* before = new QLabel(u"第"_s, sheet);
    before->setGeometry(boxLeft, 441, 14, 24);
    PageBox = new QLineEdit(sheet);
    // The box's name replaces "Prior" in the kind's prior name, so "BillPrior" becomes
    // "BillPageBox".
    PageBox->setObjectName(QString(Kind.prior).replace(u"Prior"_s, u"PageBox"_s));
    PageBox->setGeometry(boxLeft + 16, 441, 40, 24);
    PageBox->setAlignment(Qt::AlignCenter);
    PageBox->setMaxLength(6);
    // Only 1 to 999999 can be entered, which matches the six-character limit.
    PageBox->setValidator(new QIntValidator(1, 999999, PageBox));
    PageBox->setToolTip(u"输入页码后按回车转到该页（在页面上直接输入数字也可）"_s);
    auto* after = new QLabel(u"页"_s, sheet);
    after->setGeometry(boxLeft + 58, 441, 14, 24);

    Prior = new QPushButton(u"上一页"_s, sheet);
    Prior->setObjectName(Kind.prior);
    Prior->setGeometry(priorX, 440, 90, 26);
    // Both buttons start disabled until a refresh has counted the pages.
    SetAvailable(Prior, false, u"已是第一页"_s);
    Next = new QPushButton(u"下一页"_s, sheet);
    Next->setObjectName(Kind.next);
    Next->setGeometry(right - 90, 440, 90, 26);
    SetAvailable(Next, false, u"已是最后一页"_s);

    NewRecord = new QPushButton(Kind.newCaption, sheet);
    NewRecord->setObjectName(Kind.newButton);
    NewRecord->setGeometry(kTileLeft, 477, 96, 26);

    connect(Prior, &QPushButton::clicked, this, &CardPage::PriorClick);
    connect(Next, &QPushButton::clicked, this, &CardPage::NextClick);
    // Its Enter is taken before the box sees it: the key must not go on to the page as well.
    PageBox->installEventFilter(this);
    // NewRecordClick is virtual, so each click runs the kind's override, and the base does
    // nothing.
    connect(NewRecord, &QPushButton::clicked, this, [this] { NewRecordClick(); });
}

void CardPage::Watch(QWidget* widget, int n) {
    // eventFilter reads this property to know which tile a widget belongs to.
    widget->setProperty(kTileProperty, n);
    // Tracking is needed so that moves arrive without a pressed button.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool CardPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == PageBox) {
        if (type != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // The text is taken and the box cleared, and the focus goes back to the page before the
        // jump, so later keys reach the page again. An empty box only returns the focus.
        const QString typed = PageBox->text();
        PageBox->clear();
        Sheet->setFocus(Qt::OtherFocusReason);
        if (!typed.isEmpty()) GoToPage(typed.toInt());
        return true;
    }
    if (watched == Sheet) {
        if (type == QEvent::MouseMove) ClearHighlight();
        // Only the page's own keys: one a button or box on it did not want is not the page's.
        if (type == QEvent::KeyPress && Sheet->window()->focusWidget() == Sheet)
            return PageKey(*static_cast<QKeyEvent*>(event));
        return false;
    }
    // Any other watched widget is part of a tile; one without the property is ignored.
    const QVariant tile = watched->property(kTileProperty);
    if (!tile.isValid()) return false;
    const int n = tile.toInt();
    if (type == QEvent::Enter || type == QEvent::MouseMove) {
        HighlightTile(n);
        // Labels do not take the move; stop it here so that the page does not clear the highlight.
        return type == QEvent::MouseMove;
    }
    if (type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // The release must land inside the widget that was pressed, so pressing on a tile and
        // dragging off it opens nothing.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
            TileClick(n);
            return true;
        }
    }
    return false;
}

void CardPage::HighlightTile(int n) {
    m_highlighted = n;
    for (CardTile* tile : m_tiles)
        tile->SetBackground(tile->Number == n ? TileHighlightColour : TileNormalColour);
}

void CardPage::ClearHighlight() {
    m_highlighted = 0;
    for (CardTile* tile : m_tiles)
        tile->SetBackground(TileNormalColour);
}

void CardPage::TileClick(int n) {
    // Tile(n) indexes the array directly, so n is bounded here first.
    if (n < 1 || n > kTilesPerPage) return;
    OpenTile(n, Tile(n)->Tag);
}

bool CardPage::PageKey(const QKeyEvent& key) {
    // Keypad keys still count because KeypadModifier is masked out, but any Shift, Ctrl or Alt
    // leaves the key to others.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrow and paging keys are taken even when nothing moves, so they never reach other
        // handlers.
        if (const int n = TileAfterArrow(key.key())) HighlightTile(n);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only a highlighted tile that is still showing opens.
        if (m_highlighted > 0 && !Tile(m_highlighted)->isHidden()) TileClick(m_highlighted);
        return true;
    case Qt::Key_PageUp:
        if (Prior->isEnabled()) PriorClick();
        return true;
    case Qt::Key_PageDown:
        if (Next->isEnabled()) NextClick();
        return true;
    default:
        break;
    }
    // A page number typed on the page goes into its box, where Enter takes it.
    if (key.text().size() == 1 && key.text().front().isDigit()) {
        PageBox->setFocus(Qt::OtherFocusReason);
        PageBox->insert(key.text());
        return true;
    }
    return false;
}

int CardPage::TileAfterArrow(int key) const {
    int shown = 0;
    // Refresh fills tiles in order and hides the rest, so the shown tiles are exactly 1 to shown.
    while (shown < kTilesPerPage && !m_tiles[shown]->isHidden())
        ++shown;
    if (shown == 0) return 0;
    const int n = m_highlighted;
    // With no highlight, or one beyond the shown tiles, the highlight starts at tile 1.
    if (n < 1 || n > shown) return 1;
    // Left and right in reading order; up and down by a row of three.
    const int to = key == Qt::Key_Left    ? n - 1
                   : key == Qt::Key_Right ? n + 1
                   : key == Qt::Key_Up    ? n - 3
                                          : n + 3;
    // With 7 tiles shown and tile 5 highlighted, Down gives 8, which is past 7, so the highlight
    // stays on 5; Left from 1 gives 0 and also stays.
    return to >= 1 && to <= shown ? to : n;
}

void CardPage::GoToPage(int number) {
    // m_pages comes from the last refresh, so 50 with 4 pages becomes PageNumber 3, and 0 becomes
    // PageNumber 0.
    PageNumber = std::clamp(number, 1, m_pages) - 1;
    Refresh();
}

int CardPage::PageBoxLeft() const {
    // The box sits 16 pixels right of boxLeft, so this returns where the "第" label starts.
    return PageBox->x() - 16;
}

void CardPage::PriorClick() {
    --PageNumber;
    Refresh();
}

void CardPage::NextClick() {
    ++PageNumber;
    Refresh();
}

QString CardPage::IconFile(double amount) const {
    return ProgramDir + u"Res/"_s + TileIconName(amount, Kind.colourWord, Kind.threshold1, Kind.threshold2);
}

void CardPage::SetTileIcon(CardTile& tile, double amount) {
    const QString file = IconFile(amount);
    auto it = m_icons.find(file);
    // A file that fails to load is cached as a null pixmap as well, so it is not read again.
    if (it == m_icons.end()) it = m_icons.insert(file, QPixmap(file));
    tile.SetPicture(file, *it);
}

QString CardPage::StatusText(int count, int pageNumber, int pages) {
    return CardStatusText(count, pageNumber, pages);
}

bool CardPage::TakeCount(const Result<int>& counted, int& count) {
    if (!counted) {
        ShowOutcome(nullptr, counted);
        return false;
    }
    count = counted.value;
    return true;
}

// The result is taken by value so that its rows can be moved out instead of copied.
bool CardPage::TakeRows(Result<ResultSet> read, ResultSet& rows) {
    if (!read) {
        ShowOutcome(nullptr, read);
        return false;
    }
    rows = std::move(read.value);
    return true;
}

void CardPage::Refresh() {
    // The buttons are disabled first, so a failing count or read leaves neither button able to
    // move.
    SetAvailable(Prior, false, u"已是第一页"_s);
    SetAvailable(Next, false, u"已是最后一页"_s);

    int count = 0;
    if (!CountRecords(count)) return;
    const int pages = CardPageCount(count);
    // m_pages is stored before the rows are read, so GoToPage clamps to this count even if the
    // read fails.
    m_pages = pages;
    const QString status = StatusText(count, PageNumber, pages);

    // With no records, the tiles are hidden and the picture shown, and the status is written;
    // neither paging button is enabled again.
    if (count == 0) {
        EmptyImage->show();
        for (CardTile* tile : m_tiles)
            tile->hide();
        ClearHighlight();
        Status->setText(status);
        return;
    }

    ResultSet rows;
    // The offset is PageNumber times 15, so page index 2 reads rows 30 to 44.
    if (!OpenPageRows(PageNumber * kTilesPerPage, kTilesPerPage, rows)) return;
    EmptyImage->hide();
    // Next is enabled only when another page follows, so with a single page both buttons stay
    // disabled.
    SetAvailable(Next, PageNumber + 1 < pages, u"已是最后一页"_s);
    SetAvailable(Prior, PageNumber > 0, u"已是第一页"_s);

    // Tiles take rows in order, and once the rows run out every remaining tile is hidden.
    rows.First();
    for (CardTile* tile : m_tiles) {
        if (rows.Eof()) {
            tile->hide();
            continue;
        }
        tile->show();
        // The key goes in with the labels: a tile whose filling failed keeps showing (and
        // opening) the record it showed before.
        if (!FillTile(*tile, rows)) return;
        tile->Tag = rows.AsInteger(Kind.keyColumn);
        rows.Next();
    }
    // The highlight stays on its place, or on the last tile of a shorter page.
    if (m_highlighted > 0) {
        int last = kTilesPerPage;
        // This finds the last shown tile: a highlight on 12 with a last page of 5 tiles moves to
        // tile 5.
        while (last > 0 && Tile(last)->isHidden())
            --last;
        if (last == 0)
            ClearHighlight();
        else
            HighlightTile(std::min(m_highlighted, last));
    }
    // The status is written last, so a failure above leaves the previous status in place.
    Status->setText(status);
}

} // namespace tev
