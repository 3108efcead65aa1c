/*
 * Fills the bills card page. The list is counted and paged through options read at each call from
 * the main window's range, field and direction boxes, so a changed box takes effect at the next
 * refresh. Each tile shows the bill's user, the unsigned amount and the unsigned received or paid
 * figure, coloured by the amount's sign, with the kind under the picture. The new-bill button
 * opens the chooser FormBill, and a tile click opens FormBuySell on the stored bill.
 */
#include "cards/BillCards.h"

#include "bills/BillForm.h"
#include "bills/BuySellForm.h"
#include "domain/Bills.h"
#include "rules/PublicFunction.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Keys.h"
#include "ui/Messages.h"
#include "ui/Ui.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tev {

// Bills fill the under label with the bill kind. Icons gain '++' above 3000 and '+++' above 10000,
// so 5000 gives "Purple++.ico".
CardKind BillCardPage::Kind() {
    CardKind k;
    k.keyColumn = u"BillIndex"_s;
    k.panel = u"BillPanel"_s;
    k.under = u"BillType"_s;
    k.image = u"BillImage"_s;
    k.captions = {u"客户："_s, u"金额："_s, u"已收："_s};
    k.values = {u"BillName"_s, u"BillMoney"_s, u"BillPay"_s};
    k.prior = u"BillPrior"_s;
    k.next = u"BillNext"_s;
    k.status = u"BillSum"_s;
    k.emptyImage = u"Image8"_s;
    k.newButton = u"NewBill"_s;
    k.newCaption = u"新增业务单据"_s;
    k.colourWord = u"Purple"_s;
    k.threshold1 = 3000;
    k.threshold2 = 10000;
    return k;
}

BillCardPage::BillCardPage(QWidget* sheet, SortBoxes boxes) : CardPage(sheet, Kind()), m_boxes(boxes) {
    NewBill = NewRecord;
    NewBill->setToolTip(
        u"新增业务单据：%1，%2"_s.arg(WithKey(u"销售开单"_s, KeyOf(MainKey::NewSalesBill)),
                                      WithKey(u"采购开单"_s, KeyOf(MainKey::NewPurchaseBill))));
    NewBill->setGeometry(NewBill->x(), NewBill->y(), 110, NewBill->height());

    // The second row of the bottom bar: the date range, then the order under the paging buttons.
    Label9 = new QLabel(u"单据日期"_s, sheet);
    Label9->setObjectName(u"Label9"_s);
    Label11 = new QLabel(u"排序方式"_s, sheet);
    Label11->setObjectName(u"Label11"_s);
    // The order boxes sit directly under Prior and Next. Label11, the range box and Label9 are
    // then placed leftward, each ending 6 pixels before the next; for example, the range box ends
    // at Label11->x() - 6.
    m_boxes.field->setGeometry(Prior->x(), 478, 90, 24);
    m_boxes.direction->setGeometry(Next->x(), 478, 90, 24);
    Label11->setGeometry(Prior->x() - 70, 478, 64, 24);
    m_boxes.range->setGeometry(Label11->x() - 96, 478, 90, 24);
    Label9->setGeometry(m_boxes.range->x() - 70, 478, 64, 24);
    for (QLabel* label : {Label9, Label11})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The options are read fresh at each call, and the combo indexes are passed as they stand, with no
// mapping here.
DocumentListOptions BillCardPage::ListOptions() const {
    DocumentListOptions o;
    o.workingDate = TheShell().WorkingDate();
    o.dateRange = m_boxes.range->currentIndex();
    o.viewer = CurrentViewer;
    o.sortField = m_boxes.field->currentIndex();
    o.sortDirection = m_boxes.direction->currentIndex();
    return o;
}

bool BillCardPage::CountRecords(int& count) {
    return TakeCount(CountBills(Db(), ListOptions()), count);
}

bool BillCardPage::OpenPageRows(int offset, int limit, ResultSet& rows) {
    return TakeRows(BillPage(Db(), ListOptions(), offset, limit), rows);
}

bool BillCardPage::FillTile(CardTile& tile, const ResultSet& row) {
    // What was received (a sales bill) or paid (a purchase bill): the rounded net of the
    // linked vouchers, kept on the bill's own row.
    const double paid = BillReceived(row);
    const QString name = row.AsString(u"BillUser"_s);
    // The amount's sign picks the colour and the icon, but both amounts are shown unsigned; a sum
    // of -120 is shown as 120 in red.
    const double sum = row.AsFloat(u"BillSum"_s);
    tile.SetValue(0, name);
    SetTileIcon(tile, sum);
    tile.SetTextColour(sum >= 0 ? TileBlue : TileRed);
    tile.SetValue(1, FormatAmount(std::fabs(sum)) + u" 元"_s);
    // QString::remove drops every '开', so "销售开单" becomes "销售单".
    tile.Under->setText(row.AsString(u"BillKind"_s).remove(u'开'));
    tile.SetValue(2, FormatAmount(std::fabs(paid)) + u" 元"_s);
    tile.setToolTip(name);
    return true;
}

void BillCardPage::NewBillClick() {
    // The chooser opens the editor and refreshes the main window after a store.
    TheUi().ShowModal(FormBill);
}

void BillCardPage::OpenBillTile(int n) {
    OpenTile(n, Tile(n)->Tag);
}

// The kind is not kept on the tile, only the key, so it is read here. If the read fails, the
// message is shown without a parent and the editor stays closed.
void BillCardPage::OpenTile(int, qint64 key) {
    const Result<BillKind> kind = StoredBillKind(Db(), key);
    if (!kind) {
        ShowOutcome(nullptr, kind);
        return;
    }
    // FormBuySell is shared, so every field it reads is set on each open. Otherwise values left by
    // an earlier caller, such as CustomerFixed from a customer's window, would carry over.
    FormBuySell->OpenMode = OpenMode::Change;
    FormBuySell->DocKind = kind.value;
    FormBuySell->CurrentBill = int(key);
    FormBuySell->Unlocked = false;
    FormBuySell->CustomerFixed = false;
    TheUi().ShowModal(FormBuySell);
    // A bill stays locked, and so unchanged, unless the modification password unlocked it.
    if (FormBuySell->Unlocked) TheShell().RefreshAllViews();
}

} // namespace tev
