/*
 * Fills the customers page of the card view. Kind names the tile parts and thresholds that
 * CardPage builds from, and the constructor adds the search, report and aging buttons, the sort
 * boxes, the search line and the first-steps guide. CardPage fills the page by calling
 * CountRecords, then OpenPageRows for one page, then FillTile for each row. All three read the
 * list through ListOptions, so the search, viewer and sort boxes in force shape both the count and
 * the page. OpenPageRows reads the page's sums into m_sums, and FillTile indexes them by row
 * position.
 */
#include "cards/CustomerCards.h"

#include "customers/CustomerForm2.h"
#include "customers/CustomerForm3.h"
#include "reports/AgingForm.h"
#include "reports/MonthReportPrint.h"
#include "rules/PublicFunction.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Keys.h"
#include "ui/Messages.h"
#include "ui/Ui.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tev {

CardKind CustomerCardPage::Kind() {
    CardKind k;
    k.keyColumn = u"CustomerIndex"_s;
    k.panel = u"CustomerPanel"_s;
    k.under = u"CustomerType"_s;
    k.image = u"CustomerImage"_s;
    // The three captions pair with the three value names in order, and FillTile fills slots 0, 1
    // and 2 in that order: name, bills, debt.
    k.captions = {u"名称："_s, u"货款："_s, u"欠款："_s};
    k.values = {u"CustomerName"_s, u"CustomerMoney"_s, u"CustomerOwe"_s};
    k.prior = u"CustomerPrior"_s;
    k.next = u"CustomerNext"_s;
    k.status = u"CustomerSum"_s;
    k.emptyImage = u"Image9"_s;
    k.newButton = u"NewCustomer"_s;
    k.newCaption = u"新增客户"_s;
    k.colourWord = u"Blue"_s;
    // The two thresholds go to CardPage as they are; the voucher page passes 3000 and 10000
    // instead.
    k.threshold1 = 30000;
    k.threshold2 = 100000;
    return k;
}

CustomerCardPage::CustomerCardPage(QWidget* sheet, SortBoxes boxes)
    : CardPage(sheet, Kind()), m_boxes(boxes) {
    // The base class's new-record button serves as the new customer button, and NewRecordClick
    // sends its click to NewCustomerClick.
    NewCustomer = NewRecord;
    NewCustomer->setToolTip(WithKey(u"新增客户"_s, KeyOf(MainKey::NewCustomer)));

    CustomerSearch = new QPushButton(u"客户搜索"_s, sheet);
    CustomerSearch->setObjectName(u"CustomerSearch"_s);
    CustomerSearch->setGeometry(110, 477, 96, 26);
    CustomerSearch->setToolTip(WithKey(u"客户搜索"_s, KeyOf(MainKey::CustomerSearch)));
    BigReport = new QPushButton(u"客户报表"_s, sheet);
    BigReport->setObjectName(u"BigReport"_s);
    BigReport->setGeometry(212, 477, 96, 26);
    BigReport->setToolTip(
        WithKey(u"打印当前列表中各客户本月的进货、销售、收付款和欠款"_s, KeyOf(MainKey::Print)));

    AgingReport = new QPushButton(u"账龄分析"_s, sheet);
    AgingReport->setObjectName(u"AgingReport"_s);
    AgingReport->setGeometry(314, 477, 84, 26);
    AgingReport->setToolTip(u"应收、应付账款账龄，及批量客户对账单"_s);

    Label8 = new QLabel(u"排序方式"_s, sheet);
    Label8->setObjectName(u"Label8"_s);
    // The sort boxes under the paging buttons.
    m_boxes.field->setGeometry(Prior->x(), 478, 90, 24);
    m_boxes.direction->setGeometry(Next->x(), 478, 90, 24);
    // The label fills the gap between AgingReport and the sort field box, 6 pixels clear on each
    // side. AgingReport spans 314 to 397, so the label starts at 403; with Prior at x 500 it is
    // 500 - 6 - 397 - 6 = 91 wide.
    Label8->setGeometry(AgingReport->geometry().right() + 6, 478,
                        Prior->x() - 6 - AgingReport->geometry().right() - 6, 24);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The line of the search in force shares the status row, left of the record count.
    SearchLine = new QLabel(sheet);
    SearchLine->setObjectName(u"SearchLine"_s);
    SearchLine->setGeometry(Status->x(), Status->y(), 150, Status->height());
    SearchLine->setStyleSheet(u"#SearchLine { color: #b05a00; }"_s);
    SearchLine->hide();
    ClearSearch = new QPushButton(u"清除搜索"_s, sheet);
    ClearSearch->setObjectName(u"ClearSearch"_s);
    // ClearSearch sits 5 pixels right of the 150-wide search line, so with Status at x 0 it spans
    // 154 to 223.
    ClearSearch->setGeometry(SearchLine->geometry().right() + 5, Status->y(), 70, Status->height() + 2);
    ClearSearch->setToolTip(u"结束搜索，显示全部客户"_s);
    ClearSearch->hide();

    // The guide takes the empty-list picture's rectangle, and its new customer step runs the same
    // editor as the page's own button.
    Guide = new FirstStepsGuide(sheet, EmptyImage->geometry());
    Guide->NewCustomer = [this] { return NewCustomerClick(); };

    connect(CustomerSearch, &QPushButton::clicked, this, &CustomerCardPage::ActionCustomerSearchExecute);
    connect(ClearSearch, &QPushButton::clicked, this, &CustomerCardPage::ClearSearchClick);
    connect(BigReport, &QPushButton::clicked, this, &CustomerCardPage::ActionCustomerReportExecute);
    connect(AgingReport, &QPushButton::clicked, this, &CustomerCardPage::AgingReportClick);
}

void CustomerCardPage::Refresh() {
    const QString search = FormCustomer3 ? CustomerSearchDescription(FormCustomer3->Search) : QString();
    SearchLine->setVisible(!search.isEmpty());
    ClearSearch->setVisible(!search.isEmpty());
    const QString text = u"搜索：%1"_s.arg(search);
    // The line shows the text cut to the label's width; the tooltip keeps the full text, but only
    // while a search is in force.
    SearchLine->setText(SearchLine->fontMetrics().elidedText(text, Qt::ElideRight, SearchLine->width()));
    SearchLine->setToolTip(search.isEmpty() ? QString() : text);
    // The record count takes the whole row when no search is in force: with thousands of
    // customers "共 10000 记录，第 1/667 页" is wider than the room right of "清除搜索".
    const int left = search.isEmpty() ? SearchLine->x() : ClearSearch->geometry().right() + 5;
    // Example: with Status at x 0 and a search in force, left is 223 + 5 = 228, just past
    // ClearSearch. The width then runs to 10 pixels short of the page box.
    Status->setGeometry(left, Status->y(), PageBoxLeft() - 10 - left, Status->height());
    CardPage::Refresh();
    // Whether anything is recorded yet, whoever recorded it; a failed look shows no guide. The
    // guide lies over the empty-list picture.
    const Result<bool> empty = BooksAreEmpty(Db());
    Guide->ShowFor(empty && empty.value);
}

QAbstractButton* CustomerCardPage::PrintButton() const {
    return BigReport;
}

void CustomerCardPage::ClearSearchClick() {
    if (FormCustomer3) FormCustomer3->ClearSearch();
    // The list returns to its first page, because the unfiltered list's page count differs from
    // the searched one.
    PageNumber = 0;
    TheShell().RefreshCustomerCards();
}

CustomerListOptions CustomerCardPage::ListOptions() const {
    CustomerListOptions o;
    o.viewer = CurrentViewer;
    if (FormCustomer3) o.search = FormCustomer3->Search;
    // The combo indexes are passed as raw numbers; their meaning belongs to CountCustomers and
    // CustomerPageRows.
    o.sortField = m_boxes.field->currentIndex();
    o.sortDirection = m_boxes.direction->currentIndex();
    return o;
}

bool CustomerCardPage::CountRecords(int& count) {
    const Result<int> counted = CountCustomers(Db(), ListOptions());
    // On failure the outcome is shown on the main window, and count is left as it was.
    if (!counted) {
        ShowOutcome(TheShell().Window(), counted);
        return false;
    }
    count = counted.value;
    return true;
}

bool CustomerCardPage::OpenPageRows(int offset, int limit, ResultSet& rows) {
    Result<ResultSet> page = CustomerPageRows(Db(), ListOptions(), offset, limit);
    if (!page) {
        ShowOutcome(TheShell().Window(), page);
        return false;
    }
    rows = std::move(page.value);
    // Names are collected in row order, so entry i of m_sums belongs to the row at position i;
    // FillTile relies on this.
    QStringList names;
    for (rows.First(); !rows.Eof(); rows.Next())
        names << rows.AsString(u"CustomerName"_s);
    // A failure here is not reported yet. m_sums keeps it, and FillTile shows it once it reaches a
    // row that has no sums.
    m_sums = CustomerPageSums(Db(), names, TheShell().WorkingDate());
    return true;
}

bool CustomerCardPage::FillTile(CardTile& tile, const ResultSet& row) {
    // The rows are filled in page order; a tile whose sums could not be read stops the refresh.
    const int n = row.Position();
    // Example: if sums were read for only 7 of 12 rows, the tile at position 7 shows the stored
    // failure and stops the fill; tiles 0 to 6 are already filled.
    if (n >= m_sums.value.size()) {
        ShowOutcome(TheShell().Window(), m_sums);
        return false;
    }
    const CustomerSums& sums = m_sums.value[n];
    const QString name = row.AsString(u"CustomerName"_s);
    const double bills = ShownAmount(sums.bills);

    tile.SetValue(0, name);
    SetTileIcon(tile, bills);
    // A bills value of exactly zero counts as non-negative and is shown blue.
    tile.SetTextColour(bills >= 0 ? TileBlue : TileRed);
    // Only the first three characters of the contact are shown under the picture.
    tile.Under->setText(row.AsString(u"CustomerContact"_s).left(3));
    tile.SetValue(1, FormatAmount(bills) + u" 元"_s);
    // The debt comes from the page sums applied to the row's stored CustomerOwe column.
    tile.SetValue(2, FormatAmount(sums.Owing(row.AsFloat(u"CustomerOwe"_s))) + u" 元"_s);
    tile.setToolTip(name);
    return true;
}

bool CustomerCardPage::NewCustomerClick() {
    // Mode 0 without an index opens the editor for a new customer; the customer window uses mode 1
    // with EditIndex to change one.
    FormCustomer2->EditMode = 0;
    if (TheUi().ShowModal(FormCustomer2) != QDialog::Accepted) return false;
    // Every view is refreshed after a store, not only these cards.
    TheShell().RefreshAllViews();
    return true;
}

void CustomerCardPage::ActionCustomerSearchExecute() {
    // Cancel keeps the previous search in force.
    if (TheUi().ShowModal(FormCustomer3) != QDialog::Accepted) return;
    PageNumber = 0;
    TheShell().RefreshCustomerCards();
}

void CustomerCardPage::ActionCustomerReportExecute() {
    // A salesman's list holds his own customers only; the report says so.
    PrintCustomerMonthReport(ListOptions());
}

void CustomerCardPage::AgingReportClick() {
    // From this page the aging window opens on the receivable side.
    FormAging->StartSide = AgingSide::Receivable;
    TheUi().ShowModal(FormAging);
}

void CustomerCardPage::OpenCustomerTile(int n) {
    // The tile's Tag is passed as the key; OpenTile ignores the tile number.
    OpenTile(n, Tile(n)->Tag);
}

void CustomerCardPage::OpenTile(int, qint64 key) {
    if (!ShowCustomerWindow) return;
    // A rename there shows at once everywhere, in the kept report lists too.
    if (ShowCustomerWindow(key) == QDialog::Accepted) TheShell().RefreshAllViews();
}

} // namespace tev
