/*
 * GridModel maps every GridColumn's field to a column of a RowSource and formats each cell's value
 * for display. TDataGrid puts a QTableView over that model and paints a GridFooter below it that
 * follows the column widths and the horizontal scrolling. When a list name is given, column widths
 * are kept in the settings file. Dragging starts a short timer before they are written, and
 * m_settingWidths stops the grid's own width changes from counting as the user's. An event filter
 * on the view handles copy, Home, End and Enter. One on its viewport shows tooltips with the full
 * text of elided cells.
 */
#include "ui/DataGrid.h"

#include "rules/IniFile.h"
#include "rules/PublicFunction.h"
#include "ui/Globals.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// An invalid or null value shows as empty text. A Date column parses only the first ten characters
// as an ISO date, so a date-time text also works, and month and day lose their leading zeros. Text
// that is not a date comes back unchanged.
QString FormatValue(const QVariant& value, GridFormat format) {
    if (!value.isValid() || value.isNull()) return {};
    switch (format) {
    case GridFormat::Amount:
        return FormatAmount(value.toDouble());
    case GridFormat::Date: {
        const QString text = value.toString();
        QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (!date.isValid()) return text;
        return date.toString(u"yyyy-M-d"_s);
    }
    case GridFormat::Text:
        break;
    }
    return value.toString();
}

} // namespace

// The column count changes, so the whole model is reset. The field mapping is rebuilt inside the
// reset so views never read a stale mapping.
void GridModel::SetColumns(const QVector<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    MapColumns();
    endResetModel();
}

void GridModel::SetSource(std::shared_ptr<RowSource> source) {
    beginResetModel();
    m_source = std::move(source);
    MapColumns();
    endResetModel();
}

// Each field is resolved to a source column once here, so painting does not look up names cell by
// cell. The result is -1 when there is no source or the source lacks the field. It must be rebuilt
// whenever the columns or the source change.
void GridModel::MapColumns() {
    m_sourceColumn.clear();
    for (const GridColumn& c : m_columns)
        m_sourceColumn << (m_source ? m_source->ColumnIndex(c.field) : -1);
}

void GridModel::Clear() {
    SetSource(nullptr);
}

// A row or column out of range, or a column with no source field, yields empty text rather than an
// error.
QString GridModel::CellText(int row, int column) const {
    if (!m_source || row < 0 || row >= m_source->RowCount() || column < 0 || column >= m_columns.size())
        return {};
    const int source = m_sourceColumn.value(column, -1);
    if (source < 0) return {};
    return FormatValue(m_source->Value(row, source), m_columns[column].format);
}

// The lookup goes by field name in the source, so it also reaches result columns the grid does not
// show.
QVariant GridModel::Value(int row, const QString& field) const {
    if (!m_source || row < 0 || row >= m_source->RowCount()) return {};
    return m_source->Value(row, field);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent gets no rows, which keeps the model a flat table.
    return parent.isValid() || !m_source ? 0 : m_source->RowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[index.column()].alignment | Qt::AlignVCenter);
    // Only negativeRed columns answer this role. The raw value decides, not the formatted text,
    // and a null value is drawn black.
    if (role == Qt::ForegroundRole && m_columns[index.column()].negativeRed) {
        const QVariant v = Value(index.row(), m_columns[index.column()].field);
        return QColor(!v.isNull() && v.toDouble() < 0 ? Qt::red : Qt::black);
    }
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal titles have header data.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
    if (role == Qt::DisplayRole) return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

// Tells the grid of every cell it paints, with the text shown in it.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TDataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // The callback runs after the normal painting and receives the formatted display text.
        if (m_grid->CellDrawn) m_grid->CellDrawn(index.column(), index.data(Qt::DisplayRole).toString());
    }

private:
    TDataGrid* m_grid;
};

// The footer row: one cell under every column, following the columns' widths and the
// table's horizontal scrolling.
class GridFooter : public QWidget {
public:
    // A column resize or a horizontal scroll repaints the footer so its cells stay under their
    // columns.
    GridFooter(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view) {
        setFixedHeight(22);
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }

    QVector<QString> texts;
    QVector<QColor> colours;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect all = rect();
        p.fillRect(all, QColor(0xf0, 0xf4, 0xfa));
        p.setPen(QColor(0xb8, 0xc4, 0xd4));
        p.drawRect(all.adjusted(0, 0, -1, -1));
        const QHeaderView* header = m_view->horizontalHeader();
        // The footer sits under the table in the same zero-margin layout, so adding the viewport's
        // offset inside the table lines the footer cells up with the columns. The clip keeps cells
        // scrolled out of the viewport from being drawn beyond it.
        const int left = m_view->viewport()->geometry().x();
        const int right = m_view->viewport()->geometry().right();
        p.setClipRect(QRect(left, 0, right - left + 1, height()));
        for (int i = 0; i < header->count(); ++i) {
            // sectionViewportPosition is negative for a column scrolled off to the left, so part
            // of its cell falls outside the clip.
            const int x = left + header->sectionViewportPosition(i);
            const int w = header->sectionSize(i);
            const QRect cell(x, 0, w, height());
            p.setPen(QColor(0xb8, 0xc4, 0xd4));
            p.drawLine(cell.topRight(), cell.bottomRight());
            if (i < texts.size() && !texts[i].isEmpty()) {
                // A column with no colour entry gets blue.
                p.setPen(i < colours.size() ? colours[i] : QColor(Qt::blue));
                p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter, texts[i]);
            }
        }
    }

private:
    QTableView* m_view;
};

// Key presses are filtered on the view itself and tooltip events on its viewport, which is where
// the view receives them.
TDataGrid::TDataGrid(QWidget* parent) : QWidget(parent) {
    m_model = new GridModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(u"View"_s);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CellDelegate(this));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected for copying; the current row is the one a click opens.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // The grid is read-only, and a double click opens the row instead of editing a cell.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setVisible(false);
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->horizontalHeader()->setHighlightSections(false);
    // Every column keeps its width; the table scrolls sideways to the ones beyond the window.
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_footer = new GridFooter(m_view, this);
    m_footer->setObjectName(u"Footer"_s);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(m_view, 1);
    col->addWidget(m_footer);

    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit DoubleClicked(index.row());
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // A cleared current index is reported as row -1.
                emit CurrentRowChanged(current.isValid() ? current.row() : -1);
            });
    connect(m_view, &QWidget::customContextMenuRequested, this, &TDataGrid::ShowContextMenu);
    // Every section resize goes to ColumnResized, which decides whether it is the user's change to
    // keep.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, &TDataGrid::ColumnResized);
}

TDataGrid::~TDataGrid() {
    // Saves any width change whose timer has not yet fired.
    SaveColumnWidths();
}

QString TDataGrid::ColumnWidthsKey(const QString& listName) {
    return u"列宽_"_s + listName;
}

// The timer is created only on the first call. A later call with another name switches the list
// and applies that list's kept widths.
void TDataGrid::KeepColumnWidths(const QString& listName) {
    m_widthsList = listName;
    if (!m_widthsTimer) {
        m_widthsTimer = new QTimer(this);
        m_widthsTimer->setSingleShot(true);
        // A drag resizes the column many times a second: written once it has stopped.
        m_widthsTimer->setInterval(500);
        connect(m_widthsTimer, &QTimer::timeout, this, &TDataGrid::SaveColumnWidths);
    }
    RestoreColumnWidths();
}

void TDataGrid::ColumnResized() {
    // The timer exists whenever m_widthsList is non-empty, because only KeepColumnWidths sets the
    // name and it creates the timer first.
    if (m_settingWidths || m_widthsList.isEmpty()) return;
    m_widthsChanged = true;
    // Restarting the single-shot timer on each resize means the write happens 500 ms after the
    // last resize of a drag.
    m_widthsTimer->start();
}

void TDataGrid::RestoreColumnWidths() {
    if (m_widthsList.isEmpty()) return;
    const QString kept = IniReadString(ini::Section, ColumnWidthsKey(m_widthsList), {}, IniFileName);
    // setColumnWidth fires sectionResized, and the flag makes ColumnResized ignore those signals
    // so restored widths are not marked as changes.
    m_settingWidths = true;
    for (const QString& item : kept.split(u',', Qt::SkipEmptyParts)) {
        const QString field = item.section(u':', 0, 0).trimmed();
        bool whole = false;
        // The kept text looks like "name:200,amount:120". Everything after the first colon is the
        // width, and a non-numeric width fails the toInt check.
        const int width = item.section(u':', 1).trimmed().toInt(&whole);
        const int column = ColumnIndex(field);
        // A column the list no longer has, or a width nobody could have dragged, is passed over.
        if (column < 0 || !whole || width < 8 || width > 4000) continue;
        m_view->setColumnWidth(column, width);
    }
    m_settingWidths = false;
}

void TDataGrid::SaveColumnWidths() {
    // Stopping the timer keeps a pending timeout from writing again after this direct save.
    if (m_widthsTimer) m_widthsTimer->stop();
    if (!m_widthsChanged || m_widthsList.isEmpty()) return;
    m_widthsChanged = false;
    // The widths of columns this list does not show now stay as they were kept.
    QStringList items;
    QStringList shown;
    const auto& columns = m_model->Columns();
    for (int c = 0; c < columns.size(); ++c) {
        // Each shown column is written with its current width, dragged or not.
        items << u"%1:%2"_s.arg(columns[c].field).arg(m_view->columnWidth(c));
        shown << columns[c].field;
    }
    const QString key = ColumnWidthsKey(m_widthsList);
    // Kept entries for fields not shown now are appended unchanged, with the field matched
    // case-insensitively as ColumnIndex does. For example, kept "a:90,z:50" with columns a and b
    // becomes "a:…,b:…,z:50".
    for (const QString& item :
         IniReadString(ini::Section, key, {}, IniFileName).split(u',', Qt::SkipEmptyParts))
        if (!shown.contains(item.section(u':', 0, 0).trimmed(), Qt::CaseInsensitive)) items << item;
    // A file that cannot be written loses only the widths; nothing is said while the user drags.
    IniWriteString(ini::Section, key, items.join(u','), IniFileName);
}

void TDataGrid::hideEvent(QHideEvent* event) {
    // Hiding the grid writes a pending change at once instead of waiting for the timer.
    SaveColumnWidths();
    QWidget::hideEvent(event);
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Copy is handled here so the view's own copy handling does not replace the tab-separated
        // text with titles.
        if (key->matches(QKeySequence::Copy)) {
            CopySelectedRows();
            return true;
        }
        const int rows = m_model->rowCount();
        // Only unmodified keys are taken. Shift+Home and similar keys still reach the view and
        // extend the selection.
        if (rows > 0 && key->modifiers() == Qt::NoModifier) {
            if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
                SetCurrentRow(key->key() == Qt::Key_Home ? 0 : rows - 1);
                // SetCurrentRow does not scroll, so the new row is brought into view here.
                m_view->scrollTo(m_model->index(CurrentRow(), 0));
                return true;
            }
            // Enter without a current row is left to the view.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && HasCurrentRow()) {
                emit DoubleClicked(CurrentRow());
                return true;
            }
        }
    }
    if (watched == m_view->viewport() && event->type() == QEvent::ToolTip) {
        // An elided cell shows its whole text.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        const QString text = index.isValid() ? m_model->CellText(index.row(), index.column()) : QString();
        // Eight pixels are taken off the column width for the cell's padding. A text wider than
        // what remains counts as elided and gets the tooltip.
        const int room = index.isValid() ? m_view->columnWidth(index.column()) - 8 : 0;
        if (!text.isEmpty() && m_view->fontMetrics().horizontalAdvance(text) > room)
            QToolTip::showText(help->globalPos(), text, m_view->viewport(), m_view->visualRect(index));
        else
            QToolTip::hideText();
        // The event is consumed in both cases, so the view never shows a tooltip of its own.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString TDataGrid::SelectedRowsText() const {
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows follows the order in which rows were selected, so rows are sorted to paste in
    // list order.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    QStringList titles;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_view->isColumnHidden(c)) titles << m_model->Columns()[c].caption;
    lines << titles.join(u'\t');
    for (int row : rows) {
        QStringList cells;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (m_view->isColumnHidden(c)) continue;
            // A tab or a line break inside a cell would break the rows of the pasted table.
            QString text = m_model->CellText(row, c);
            text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
            cells << text;
        }
        lines << cells.join(u'\t');
    }
    // With no selection the text is just the title line. Every line, the last included, ends with
    // a newline.
    return lines.join(u'\n') + u'\n';
}

void TDataGrid::CopySelectedRows() const {
    // With nothing selected the clipboard is left as it was.
    if (m_view->selectionModel()->selectedRows().isEmpty()) return;
    QGuiApplication::clipboard()->setText(SelectedRowsText());
}

void TDataGrid::FitColumnsToContent() {
    const QFontMetrics cells(m_view->font());
    const QFontMetrics titles(m_view->horizontalHeader()->font());
    // The rows on screen decide (a long list is not read whole for its widths).
    const int first = std::max(0, m_view->rowAt(0));
    const int last = std::min(m_model->rowCount() - 1, first + 60);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int width = titles.horizontalAdvance(m_model->Columns()[c].caption) + 16;
        for (int row = first; row <= last; ++row)
            width = std::max(width, cells.horizontalAdvance(m_model->CellText(row, c)) + 12);
        m_view->setColumnWidth(c, std::min(width, 400));
    }
}

void TDataGrid::AddContextAction(QAction* action) {
    // Only the pointer is kept; the action is added to every menu built later.
    m_ownActions << action;
}

void TDataGrid::ShowContextMenu(const QPoint& at) {
    // A new menu is built on the stack for each request, so the copy entry's enabled state matches
    // the selection at that moment.
    QMenu menu(this);
    menu.setObjectName(u"GridMenu"_s);
    QAction* copy = menu.addAction(u"复制"_s, this, &TDataGrid::CopySelectedRows);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!m_view->selectionModel()->selectedRows().isEmpty());
    menu.addAction(u"全选"_s, m_view, &QTableView::selectAll)->setShortcut(QKeySequence::SelectAll);
    menu.addAction(u"列宽适应内容"_s, this, &TDataGrid::FitColumnsToContent);
    if (!m_ownActions.isEmpty()) {
        menu.addSeparator();
        for (QAction* a : m_ownActions)
            menu.addAction(a);
    }
    // The position arrives in viewport coordinates, so it is mapped from the viewport to the
    // screen.
    menu.exec(m_view->viewport()->mapToGlobal(at));
}

void TDataGrid::SetColumns(const QVector<GridColumn>& columns) {
    // A change the user made to the columns shown so far is kept before they are replaced.
    SaveColumnWidths();
    m_model->SetColumns(columns);
    // A first width that shows the whole title, whatever the column was given.
    const QFontMetrics titles(m_view->horizontalHeader()->font());
    // The starting widths come first, guarded so they are not taken as user changes. Kept widths
    // then override them where a list name is set.
    m_settingWidths = true;
    for (int i = 0; i < columns.size(); ++i)
        m_view->setColumnWidth(i,
                               std::max(columns[i].width, titles.horizontalAdvance(columns[i].caption) + 16));
    m_settingWidths = false;
    RestoreColumnWidths();
    // The footer texts are resized to the new column count and emptied, and every colour goes back
    // to blue.
    m_footer->texts = QVector<QString>(columns.size());
    m_footer->colours = QVector<QColor>(columns.size(), QColor(Qt::blue));
    m_footer->update();
}

int TDataGrid::ColumnIndex(const QString& field) const {
    const auto& columns = m_model->Columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TDataGrid::SetData(const ResultSet& data) {
    // The result is wrapped as a row source; the footers keep their texts.
    SetSource(std::make_shared<ResultRows>(data));
}

void TDataGrid::SetSource(std::shared_ptr<RowSource> source) {
    m_model->SetSource(std::move(source));
    // The model reset dropped the current index, so the first row is made current again, or none
    // for an empty list.
    SetCurrentRow(m_model->rowCount() > 0 ? 0 : -1);
}

void TDataGrid::Clear() {
    m_model->Clear();
    ClearFooters();
}

QString TDataGrid::CellText(int row, const QString& field) const {
    return m_model->CellText(row, ColumnIndex(field));
}

int TDataGrid::CurrentRow() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TDataGrid::SetCurrentRow(int row) {
    // A row out of range clears the current index, so CurrentRow then reports -1.
    if (row < 0 || row >= m_model->rowCount()) {
        m_view->setCurrentIndex({});
        return;
    }
    m_view->setCurrentIndex(m_model->index(row, 0));
    // Selecting the row replaces any earlier multi-row selection.
    m_view->selectRow(row);
}

QVariant TDataGrid::CurrentValue(const QString& field) const {
    return m_model->Value(CurrentRow(), field);
}

QString TDataGrid::CurrentString(const QString& field) const {
    const QVariant v = CurrentValue(field);
    // A null or missing value gives an empty string rather than the text of a null variant.
    return v.isNull() ? QString() : v.toString();
}

qint64 TDataGrid::CurrentInteger(const QString& field) const {
    // With no current row or field the value is invalid and converts to 0.
    return CurrentValue(field).toLongLong();
}

double TDataGrid::CurrentFloat(const QString& field) const {
    return CurrentValue(field).toDouble();
}

double TDataGrid::ColumnSum(const QString& field) const {
    // Raw values are added through AmountTotal, so a field that is not shown can be summed too; a
    // null value adds 0.
    AmountTotal sum;
    for (int row = 0; row < m_model->rowCount(); ++row)
        sum.Add(m_model->Value(row, field).toDouble());
    return sum.Value();
}

void TDataGrid::SetFooterText(const QString& field, const QString& text, const QColor& colour) {
    const int column = ColumnIndex(field);
    // An unknown field, or a footer not yet sized by SetColumns, leaves everything as it was.
    if (column < 0 || column >= m_footer->texts.size()) return;
    m_footer->texts[column] = text;
    m_footer->colours[column] = colour;
    m_footer->update();
}

QColor TDataGrid::FooterColour(const QString& field) const {
    const int column = ColumnIndex(field);
    return column >= 0 && column < m_footer->colours.size() ? m_footer->colours[column] : QColor();
}

void TDataGrid::SetTitleFont(const QFont& font) {
    m_view->horizontalHeader()->setFont(font);
    m_footer->setFont(font);
}

QString TDataGrid::FooterText(const QString& field) const {
    const int column = ColumnIndex(field);
    return column >= 0 && column < m_footer->texts.size() ? m_footer->texts[column] : QString();
}

void TDataGrid::ClearFooters() {
    // Only the texts are cleared; the colours stay.
    m_footer->texts.fill(QString());
    m_footer->update();
}

void TDataGrid::SetCountAndSums(const QString& countField, const QStringList& sumFields) {
    ClearFooters();
    // An empty list keeps the footers blank instead of showing "0条".
    if (RowCount() == 0) return;
    // For three rows the count column shows "3条".
    SetFooterText(countField, u"%1条"_s.arg(RowCount()));
    for (const QString& field : sumFields)
        SetFooterText(field, FormatAmount(ColumnSum(field)));
}

} // namespace tev
