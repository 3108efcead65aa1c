/*
 * Shows and edits one sales or purchase bill, chosen by DocKind, either new or stored (OpenMode),
 * together with the financial vouchers linked to it. The constructor builds the banner, fields,
 * voucher bar, grid and buttons. FormShow fills the option lists and then calls ShowNew or
 * ShowStored, each of which records the shown field texts and date for later change checks. A
 * stored bill opens locked: the confirm and voucher buttons stay hidden until ActionEditExecute
 * accepts the password, and every handler checks that visibility before acting. CurrentBill 1
 * means no row exists yet; adding a voucher to a new bill stores it ahead, and closing without
 * acceptance undoes that row in done.
 */
#include "bills/BuySellForm.h"

#include "access/ModifyPassword.h"
#include "customers/CustomerForm2.h"
#include "domain/Lists.h"
#include "domain/Vouchers.h"
#include "rules/PublicFunction.h"
#include "ui/Combo.h"
#include "ui/DataGrid.h"
#include "ui/EditorKeys.h"
#include "ui/EditorPictures.h"
#include "ui/EditorWidgets.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Shell.h"
#include "ui/Ui.h"
#include "vouchers/GetPayForm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// One width serves the banner label, the banner picture drawn in FormShow and the layout placed
// under it, so changing it resizes all three together.
constexpr int kWidth = 560;
constexpr int kBannerHeight = 54;

const QString kSales = u"销售开单"_s;
const QString kNew = u"新增"_s;

} // namespace

TFormBuySell::TFormBuySell(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormBuySell"_s);
    // A single border without border icons: the window closes through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The Build steps assign the member widgets that the layout, the tab order and the connections
    // below use, so they must run first.
    BuildBanner();
    QGridLayout* fields = BuildFields();
    QWidget* listBarHolder = BuildVoucherBar();
    BuildVoucherGrid();
    QHBoxLayout* buttons = BuildButtons();

    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 12, 14, 12);
    body->setSpacing(8);
    body->addLayout(fields);
    body->addSpacing(6);
    body->addWidget(listBarHolder);
    body->addWidget(DBGridEh1);
    body->addSpacing(4);
    body->addLayout(buttons);
    PlaceUnderBanner(this, Image1, body, kWidth);

    // Each widget links to the next one, so these 15 entries make 14 setTabOrder calls, and the
    // read-only Edit4 comes last.
    QWidget* order[] = {DateTimePicker1, Edit1,   ComboBox5,         Edit2,   ComboBox2,
                        ComboBox3,       Edit3,   DBGridEh1->View(), Button1, Button2,
                        Button3,         BitBtn1, BitBtn3,           BitBtn2, Edit4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    InstallEnterKeys(this, BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormBuySell::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBuySell::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormBuySell::BitBtn3Click);
    connect(Button1, &QPushButton::clicked, this, &TFormBuySell::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormBuySell::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFormBuySell::Button3Click);
    connect(ActionEdit, &QAction::triggered, this, &TFormBuySell::ActionEditExecute);
    connect(ActionPrint, &QAction::triggered, this, &TFormBuySell::ActionPrintExecute);
    connect(DBGridEh1, &TDataGrid::DoubleClicked, this, &TFormBuySell::DBGridEh1DblClick);
}

// The banner with the buttons that unlock and print the bill.
void TFormBuySell::BuildBanner() {
    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setFixedSize(kWidth, kBannerHeight);

    ActionEdit = new QAction(DrawEditorIcon(EditorIcon::Tool, 26), u"修改"_s, this);
    ActionEdit->setObjectName(u"ActionEdit"_s);
    ActionEdit->setToolTip(u"输入资料修改密码后修改或删除单据"_s);
    ActionPrint = new QAction(DrawEditorIcon(EditorIcon::Printer, 26), u"打印"_s, this);
    ActionPrint->setObjectName(u"ActionPrint"_s);
    ActionPrint->setToolTip(u"打印单据"_s);
    // The banner pictures end in their own document icon (from x 478 to 514): the buttons
    // stand on the plain stretch before it.
    constexpr int kBannerIconLeft = 478;
    // Measured back from the icon at 478, the edit button starts at 390 and the print button at
    // 432.
    SpeedButton4 = BannerButton(Image1, u"SpeedButton4"_s, ActionEdit, kBannerIconLeft - 88, 36, 26);
    SpeedButton1 = BannerButton(Image1, u"SpeedButton1"_s, ActionPrint, kBannerIconLeft - 46, 36, 26);
}

// The bill's fields, two to a row, each after its caption.
QGridLayout* TFormBuySell::BuildFields() {
    DateTimePicker1 = FieldDate(this, u"DateTimePicker1"_s);
    Edit1 = FieldEdit(this, u"Edit1"_s);
    ComboBox5 = FieldCombo(this, u"ComboBox5"_s, true);
    Edit2 = FieldEdit(this, u"Edit2"_s);
    Edit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBox2 = FieldCombo(this, u"ComboBox2"_s, false);
    ComboBox3 = FieldCombo(this, u"ComboBox3"_s, false);
    Edit3 = FieldEdit(this, u"Edit3"_s);
    Edit4 = FieldEdit(this, u"Edit4"_s);
    // The salesman box is for display only: FieldInput takes the salesman from CurrentUser, not
    // from this box.
    Edit4->setReadOnly(true);
    Edit4->setStyleSheet(u"#Edit4 { background: #e4e7eb; }"_s);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    // Each caption goes into its column and its control into the next one, so columns 0 and 2 hold
    // captions and the stretched columns 1 and 3 hold controls.
    const struct {
        const char16_t* caption;
        QWidget* control;
        int row, column;
    } cells[] = {
        {u"开单日期", DateTimePicker1, 0, 0}, {u"单据编号", Edit1, 0, 2},     {u"客户名称", ComboBox5, 1, 0},
        {u"单据金额", Edit2, 1, 2},           {u"业务种类", ComboBox2, 2, 0}, {u"业务进度", ComboBox3, 2, 2},
        {u"单据备注", Edit3, 3, 0},           {u"业 务 员", Edit4, 3, 2},
    };
    for (const auto& c : cells) {
        fields->addWidget(FieldLabel(this, QString::fromUtf16(c.caption)), c.row, c.column);
        fields->addWidget(c.control, c.row, c.column + 1);
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    return fields;
}

// The caption of the linked vouchers with their three buttons.
QWidget* TFormBuySell::BuildVoucherBar() {
    Label8 = new QLabel(u"财务单据"_s, this);
    Label8->setObjectName(u"Label8"_s);
    Label8->setFont(HeiFont(10, true));
    auto small = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFixedSize(64, 26);
        // Without auto-default, the Enter key does not press these voucher buttons.
        b->setAutoDefault(false);
        return b;
    };
    Button1 = small(u"Button1"_s, u"新增"_s);
    Button2 = small(u"Button2"_s, u"修改"_s);
    Button3 = small(u"Button3"_s, u"删除"_s);
    // The bar keeps its height while the buttons are hidden, so that unlocking does not
    // make the window jump.
    auto* listBarHolder = new QWidget(this);
    listBarHolder->setFixedHeight(28);
    auto* listBar = new QHBoxLayout(listBarHolder);
    listBar->setContentsMargins(0, 0, 0, 0);
    listBar->setSpacing(6);
    listBar->addWidget(Label8);
    listBar->addStretch(1);
    listBar->addWidget(Button1);
    listBar->addWidget(Button2);
    listBar->addWidget(Button3);
    return listBarHolder;
}

void TFormBuySell::BuildVoucherGrid() {
    DBGridEh1 = new TDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setFixedHeight(168);
    // The column keys are field names of the rows that LinkedVouchers returns, and footers and row
    // lookups use the same names.
    DBGridEh1->SetColumns({
        {u"MoneyCreateTime"_s, u"开单时间"_s, 86, Qt::AlignCenter, GridFormat::Date},
        {u"MoneySerial"_s, u"单据编号"_s, 96, Qt::AlignCenter, GridFormat::Text},
        {u"AccountName"_s, u"帐户名称"_s, 104, Qt::AlignCenter, GridFormat::Text},
        {u"MoneyIn"_s, u"收入"_s, 78, Qt::AlignCenter, GridFormat::Amount},
        {u"MoneyOut"_s, u"支出"_s, 78, Qt::AlignCenter, GridFormat::Amount},
        {u"MoneySum"_s, u"合计"_s, 78, Qt::AlignCenter, GridFormat::Amount},
    });
    DBGridEh1->KeepColumnWidths(u"BillVouchers"_s);
}

QHBoxLayout* TFormBuySell::BuildButtons() {
    BitBtn3 = EditorButton(this, u"BitBtn3"_s, u"删除"_s, EditorIcon::Delete);
    BitBtn1 = EditorButton(this, u"BitBtn1"_s, u"确定"_s, EditorIcon::Ok);
    BitBtn2 = EditorButton(this, u"BitBtn2"_s, u"取消"_s, EditorIcon::Cancel);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(HistoryButton());
    buttons->addWidget(ChangedElsewhereLine());
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    return buttons;
}

bool TFormBuySell::IsSales() const {
    return DocKind == BillKind::Sales;
}

bool TFormBuySell::IsNew() const {
    return OpenMode == tev::OpenMode::New;
}

void TFormBuySell::FormShow() {
    // The banner file comes from four names: a new sales bill loads Res/NewSell.bmp and a stored
    // purchase bill loads Res/EditBuy.bmp, with a title such as 【销售开单】（新增） drawn on it.
    const QString kindText = IsSales() ? kSales : u"采购开单"_s;
    const QString title = u"【"_s + kindText + u"】（"_s + (IsNew() ? kNew : u"修改"_s) + u"）"_s;
    setWindowTitle(kindText);
    Image1->setPixmap(BannerBand(ProgramDir + u"Res/"_s + (IsNew() ? u"New"_s : u"Edit"_s) +
                                     (IsSales() ? u"Sell"_s : u"Buy"_s) + u".bmp"_s,
                                 kWidth, kBannerHeight, title));

    FillCombo(ComboBox2, OptionTexts(Db(), OptionList::Business), false);
    FillCombo(ComboBox3, OptionTexts(Db(), OptionList::Progress), false);
    const Result<QStringList> customers = CustomerNames(Db(), CurrentViewer);
    // Cleared on every showing so that a customer added for an earlier bill is not selected again.
    m_addedCustomer.clear();
    // A new customer is offered only for a new bill whose customer is not fixed, and only when the
    // lookup succeeded and returned no names.
    if (IsNew() && !CustomerFixed && customers && customers.value.isEmpty())
        m_addedCustomer = OfferNewCustomer();
    // The names are read again only after a customer was added, so that the new one is in the
    // list.
    FillCombo(ComboBox5, m_addedCustomer.isEmpty() ? customers : CustomerNames(Db(), CurrentViewer), false);
    ComboBox5->setEnabled(!CustomerFixed);

    if (IsNew()) {
        ShowNew();
    } else if (!ShowStored()) {
        return;
    }
    FocusControl(Edit2);
}

QString TFormBuySell::OfferNewCustomer() {
    // Returns an empty name when the user declines or the customer form is not accepted; otherwise
    // it returns the trimmed name typed there.
    if (!TheUi().AskYesNo(this, u"还没有客户，是否先添加一个客户？"_s, ProgramTitle, DefaultAnswer::Yes))
        return {};
    FormCustomer2->EditMode = 0;
    if (TheUi().ShowModal(FormCustomer2) != QDialog::Accepted) return {};
    // The customers page (and its first start's guide) shows the new customer at once.
    TheShell().RefreshAllViews();
    return FormCustomer2->CustomerName->text().trimmed();
}

void TFormBuySell::ShowEditButtons(bool editable) {
    // The delete button is left out on purpose: the callers show it only for an unlocked stored
    // bill.
    for (QWidget* w : {Button1, Button2, Button3, BitBtn1})
        w->setVisible(editable);
}

void TFormBuySell::ShowNew() {
    // 1 marks a bill without a stored row: StoredAhead, Button1Click and done all test for it.
    CurrentBill = 1;
    WatchRecord(u"Bill"_s, 0);
    DateTimePicker1->setDate(TheShell().WorkingDate());
    if (!CustomerFixed) SetComboText(ComboBox5, QString());
    Edit2->clear();
    Edit3->clear();
    Edit4->setText(CurrentUser);
    ShowEditButtons(true);
    BitBtn3->hide();
    SpeedButton4->hide();
    SpeedButton1->hide();

    // A number left over from the previous bill would be stored twice: the box starts empty
    // and takes the proposal, if there is one.
    Edit1->clear();
    m_proposed.clear();
    const Result<QString> number = ProposedNumber(Db(), NumberRow(DocKind));
    if (number) {
        Edit1->setText(number.value);
        // Kept so that FieldInput can pass the proposal along with a new bill; Button1Click clears
        // it once the bill holds its number.
        m_proposed = number.value;
    } else {
        ShowOutcome(this, number);
    }
    // An empty option list leaves no selection, which FieldInput turns into an empty reason or
    // state.
    if (ComboBox2->count() > 0) ComboBox2->setCurrentIndex(0);
    if (ComboBox3->count() > 0) ComboBox3->setCurrentIndex(0);

    // 0 means no preset customer. A failed lookup is reported, and a customer that is not found
    // leaves the box as it is.
    if (PresetCustomer != 0) {
        const Result<std::optional<QString>> name = CustomerNameOf(Db(), PresetCustomer);
        if (!name)
            ShowOutcome(this, name);
        else if (name.value)
            SelectComboItem(ComboBox5, *name.value);
    }
    // The customer just added for this bill is the one it is for.
    if (!m_addedCustomer.isEmpty()) SelectComboItem(ComboBox5, m_addedCustomer);
    // With CurrentBill at 1, this loads the vouchers linked to no stored bill.
    LoadLinkedVouchers();
    // The snapshot is taken after every field is filled, so HasChanges sees only the user's edits,
    // and clearing the confirmed date makes any new date ask again.
    m_shownFields = FieldTexts();
    m_shownDate = DateTimePicker1->date();
    m_confirmedDate = QDate();
}

bool TFormBuySell::ShowStored() {
    const Result<BillRecord> stored = LoadBill(Db(), CurrentBill);
    if (!stored) {
        ShowOutcome(this, stored);
        reject();
        return false;
    }
    const BillRecord& bill = stored.value;
    // Taken from the bill so that vouchers added or changed from here carry its customer.
    PresetCustomer = int(bill.customerIndex);
    // The version sends the stale check to ChangeBill and DeleteBill; the full copy is the base
    // that OverwriteAfterAsking compares against.
    m_version = bill.stamp.version;
    m_record = bill;
    WatchRecord(u"Bill"_s, CurrentBill);

    DateTimePicker1->setDate(bill.created);
    Edit1->setText(bill.serial);
    // An option deleted since still shows, and is stored again, as the bill holds it.
    SelectStoredOption(ComboBox2, bill.reason);
    SelectStoredOption(ComboBox3, bill.state);
    SetComboText(ComboBox5, bill.customer);
    // The sign is dropped for display: a stored sum of -1200 shows as the formatted amount of
    // 1200.
    Edit2->setText(FormatAmount(std::abs(bill.sum)));
    Edit3->setText(bill.remark);
    Edit4->setText(bill.man);
    LoadLinkedVouchers();
    m_shownFields = FieldTexts();
    m_shownDate = bill.created;
    m_confirmedDate = QDate();

    // Locked: the fields accept typing, but nothing can be stored until ActionEdit succeeds.
    ShowEditButtons(false);
    BitBtn3->hide();
    SpeedButton4->show();
    SpeedButton1->show();
    return true;
}

void TFormBuySell::LoadLinkedVouchers() {
    Result<ResultSet> rows = LinkedVouchers(Db(), CurrentBill);
    if (!rows) {
        ShowOutcome(this, rows);
        // On failure both the stored rows and the grid are emptied, so no earlier bill's vouchers
        // stay on screen to be changed or deleted.
        m_vouchers = ResultSet();
        DBGridEh1->Clear();
        return;
    }
    m_vouchers = std::move(rows.value);
    DBGridEh1->SetData(m_vouchers);
    // An empty list shows empty footers, never the count and sums of an earlier list.
    DBGridEh1->SetCountAndSums(u"MoneyCreateTime"_s, {u"MoneyIn"_s, u"MoneyOut"_s, u"MoneySum"_s});
}

BillInput TFormBuySell::FieldInput() const {
    BillInput in;
    in.kind = DocKind;
    in.created = DateTimePicker1->date();
    in.recorded = TheUi().Today();
    in.serial = Edit1->text();
    // Only a new bill passes the proposed number; a stored bill keeps the number in its box.
    in.proposed = IsNew() ? m_proposed : QString();
    in.customer = ComboBox5->currentText();
    in.amount = Edit2->text();
    // A list with nothing chosen offers no business kind or progress.
    in.reason = HasSelection(ComboBox2) ? ComboBox2->currentText() : QString();
    in.state = HasSelection(ComboBox3) ? ComboBox3->currentText() : QString();
    in.remark = Edit3->text();
    // Taken from the logged-in user, not from the salesman that Edit4 shows for a stored bill.
    in.man = CurrentUser;
    return in;
}

// Returns true when the outcome failed, after showing it. Only a refusal moves the cursor, to the
// entry it names.
bool TFormBuySell::Refused(const BillOutcome& outcome) {
    if (outcome) return false;
    ShowOutcome(this, outcome);
    if (outcome.kind != Outcome::Refused) return true;
    // In the order of BillEntry.
    QWidget* const entries[] = {Edit1, ComboBox5, ComboBox2, ComboBox3, Edit2};
    // The array must follow BillEntry's order: entry 1 focuses ComboBox5, and a new entry kind
    // needs a slot here.
    QWidget* focus = entries[int(outcome.entry)];
    // A customer given by the caller cannot be changed here: the cursor stays where it was.
    if (focus == ComboBox5 && !ComboBox5->isEnabled()) focus = nullptr;
    if (focus) FocusControl(focus);
    return true;
}

// Gives a key whenever CurrentBill is not 1, which covers a bill stored ahead and any bill that
// was already stored.
std::optional<qint64> TFormBuySell::StoredAhead() const {
    if (CurrentBill == 1) return std::nullopt;
    return CurrentBill;
}

void TFormBuySell::BitBtn1Click() {
    // A new bill accepts the dialog inside StoreBill and returns false, so accept runs once either
    // way.
    if (StoreBill()) accept();
}

bool TFormBuySell::StoreBill() {
    // Checks run in order: lock, field rules, an unusual date, then the store itself.
    if (BitBtn1->isHidden()) return false; // a locked bill cannot be stored
    const BillInput in = FieldInput();
    if (Refused(CheckBill(in))) return false;
    if (!DateConfirmed()) return false;

    if (IsNew()) {
        // Any key stored ahead by Button1Click is passed along with the input.
        const Result<qint64> key = StoreNewBill(Db(), in, StoredAhead());
        if (!key) {
            ShowOutcome(this, key);
            return false;
        }
        CurrentBill = int(key.value);
        TheUi().Message(this, WithNote(u"单据新增成功"_s, key.message));
        // Accepting here means done() sees Accepted and keeps the new row instead of undoing it.
        accept();
        return false;
    }

    BillOutcome changed = ChangeBill(Db(), CurrentBill, in, m_version);
    // Stale means the row changed since it was loaded. After the user agrees to overwrite, the
    // version is read from m_record, which was handed to OverwriteAfterAsking, and the change is
    // tried once more.
    if (changed.kind == Outcome::Stale) {
        const qint64 bill = CurrentBill;
        if (!OverwriteAfterAsking(
                this, changed, m_record, [bill] { return LoadBill(Db(), bill); }, BillChanges))
            return false;
        m_version = m_record.stamp.version;
        changed = ChangeBill(Db(), CurrentBill, in, m_version);
    }
    if (Refused(changed)) return false;
    // Tracks the row's new version so that a second confirm in this dialog is not reported stale,
    // and the snapshot is reset so that the stored values no longer count as changes.
    ++m_version;
    TheUi().Message(this, u"记录修改成功"_s);
    m_shownFields = FieldTexts();
    return true;
}

bool TFormBuySell::DateConfirmed() {
    const QDate date = DateTimePicker1->date();
    // The question comes only for a date that differs from both the shown one and the last one
    // confirmed: after confirming date B, storing again with B does not ask, but changing to C
    // does.
    if (date == m_shownDate || date == m_confirmedDate) return true;
    if (!ConfirmFarDate(this, date, TheShell().WorkingDate())) {
        FocusControl(DateTimePicker1);
        return false;
    }
    m_confirmedDate = date;
    return true;
}

void TFormBuySell::BitBtn2Click() {
    Cancel();
}

bool TFormBuySell::MayAbandon() {
    // When the bill has a key and linked vouchers, the user's answer alone decides, with No as the
    // default. A failed count blocks closing.
    if (const std::optional<qint64> ahead = StoredAhead()) {
        const Result<int> vouchers = VouchersGoingWithBill(Db(), *ahead);
        if (!vouchers) {
            ShowOutcome(this, vouchers);
            return false;
        }
        if (vouchers.value > 0)
            return TheUi().AskYesNo(
                this,
                u"本单据已录入%1张财务单据，取消后单据和这些财务单据都将被删除，确定要取消吗？"_s.arg(
                    vouchers.value),
                u"取消确认"_s, DefaultAnswer::No);
    }
    // A bill with no key or no vouchers closes without asking unless its fields changed.
    if (!HasChanges()) return true;
    return AskAbandonChanges(this);
}

void TFormBuySell::BitBtn3Click() {
    if (BitBtn3->isHidden()) return; // only an unlocked stored bill can be deleted
    // Key and version are copied so that both callbacks act on the bill as it was when delete was
    // pressed.
    const qint64 bill = CurrentBill;
    const qint64 version = m_version;
    if (ConfirmAndDelete(
            this, [bill] { return FindBillToDelete(Db(), bill); },
            [bill, version] { return DeleteBill(Db(), bill, version); }))
        accept();
}

void TFormBuySell::ActionEditExecute() {
    // A wrong or cancelled password leaves the bill locked and the buttons hidden.
    if (!AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, QString())) return;
    Unlocked = true;
    ShowEditButtons(true);
    // Only this step shows the delete button, since ShowNew and ShowStored both hide it.
    BitBtn3->show();
}

void TFormBuySell::Button1Click() {
    if (Button1->isHidden()) return;
    // A voucher needs a stored bill to link to. This store runs the lighter CheckBillAhead and
    // leaves the full checks for the final confirm.
    if (CurrentBill == 1) {
        // The voucher needs a bill to name: store the new bill ahead, without the other checks.
        const BillInput in = FieldInput();
        if (Refused(CheckBillAhead(in))) return;
        if (!DateConfirmed()) return;
        QString number;
        const Result<qint64> key = StoreBillAhead(Db(), in, &number);
        if (!key) {
            ShowOutcome(this, key);
            return;
        }
        CurrentBill = int(key.value);
        // The bill holds its number now: the box shows it, and the final store keeps it.
        if (!key.message.isEmpty()) TheUi().Message(this, key.message);
        Edit1->setText(number);
        // Cleared because the bill already holds its number; the final store must not pass a
        // proposal again.
        m_proposed.clear();
    }

    FormGetPay->OpenMode = tev::OpenMode::New;
    // A sales bill opens an income voucher and a purchase bill an expense voucher, preset with the
    // bill's customer, business kind, and a remark made of the kind text and the bill number.
    FormGetPay->DocKind = IsSales() ? VoucherKind::Income : VoucherKind::Expense;
    FormGetPay->LinkedBill = CurrentBill;
    FormGetPay->PresetCustomer = PresetCustomer;
    FormGetPay->CustomerFixed = CustomerFixed;
    FormGetPay->PresetCustomerName = ComboBox5->currentText();
    FormGetPay->PresetReason = ComboBox2->currentText();
    FormGetPay->PresetAmount.clear();
    FormGetPay->PresetRemark = Text(DocKind) + u"："_s + Edit1->text();
    // The grid reloads only when the voucher form is accepted.
    if (TheUi().ShowModal(FormGetPay) == QDialog::Accepted) LoadLinkedVouchers();
}

void TFormBuySell::Button2Click() {
    // Needs a selected row with a positive MoneyIndex; with an empty grid or no row chosen,
    // nothing opens.
    if (Button2->isHidden() || DBGridEh1->CurrentInteger(u"MoneyIndex"_s) <= 0) return;
    FormGetPay->OpenMode = tev::OpenMode::Change;
    // The voucher kind is taken from the sign of the row's sum.
    FormGetPay->DocKind = VoucherKindOfSum(DBGridEh1->CurrentFloat(u"MoneySum"_s));
    FormGetPay->CurrentVoucher = int(DBGridEh1->CurrentInteger(u"MoneyIndex"_s));
    FormGetPay->LinkedBill = CurrentBill;
    FormGetPay->PresetCustomer = PresetCustomer;
    FormGetPay->CustomerFixed = CustomerFixed;
    if (TheUi().ShowModal(FormGetPay) == QDialog::Accepted) LoadLinkedVouchers();
}

void TFormBuySell::DBGridEh1DblClick() {
    Button2Click();
}

void TFormBuySell::Button3Click() {
    if (Button3->isHidden()) return;
    const qint64 voucher = DBGridEh1->CurrentInteger(u"MoneyIndex"_s);
    if (voucher <= 0) return;
    // The row version read from the grid goes to DeleteVoucher, and the grid is reloaded after a
    // successful delete.
    const qint64 version = DBGridEh1->CurrentInteger(u"RowVersion"_s);
    if (ConfirmAndDelete(
            this, [voucher] { return FindVoucherToDelete(Db(), voucher); },
            [voucher, version] { return DeleteVoucher(Db(), voucher, version); }))
        LoadLinkedVouchers();
}

void TFormBuySell::done(int result) {
    // Every closing that is not an acceptance undoes the row of a new bill stored ahead, including
    // any vouchers made with it.
    if (result != QDialog::Accepted && IsNew() && CurrentBill != 1) FormClose();
    TForm::done(result);
}

void TFormBuySell::FormClose() {
    const int bill = CurrentBill;
    // CurrentBill is reset before the undo, so a later done() finds 1 and does not undo the row
    // twice.
    CurrentBill = 1;
    if (const Outcome undone = UndoAbandonedBill(Db(), bill); !undone) ShowOutcome(this, undone);
}

QStringList TFormBuySell::FieldTexts() const {
    // Seven texts with the date in ISO form, leaving out the salesman. The snapshots and the
    // comparisons depend on this order.
    return {DateTimePicker1->date().toString(Qt::ISODate),
            Edit1->text(),
            ComboBox5->currentText(),
            Edit2->text(),
            ComboBox2->currentText(),
            ComboBox3->currentText(),
            Edit3->text()};
}

// Counts any field edit, on new and stored bills alike.
bool TFormBuySell::HasChanges() const {
    return FieldTexts() != m_shownFields;
}

bool TFormBuySell::HasUnsavedChanges() const {
    // Only an unlocked bill can take its changes; a locked one prints as stored.
    return !IsNew() && !BitBtn1->isHidden() && FieldTexts() != m_shownFields;
}

// Figures and capitals come from the stored bill; an unlocked bill's unsaved changes are stored
// first or left out, as the user chooses.
void TFormBuySell::ActionPrintExecute() {
    // The dialog closes only when PrintStoredDocument reports true.
    if (PrintStoredDocument(
            this, HasUnsavedChanges(), [this] { return StoreBill(); }, [this] { PrintStored(); }))
        accept();
}

// Prints the stored bill with what was received or paid on it, what is still owed, its
// vouchers and its amount in capitals. Needs no password: locked bills print too.
void TFormBuySell::PrintStored() {
    Result<BillPrint> print = PrepareBillPrint(Db(), CurrentBill);
    if (!print) {
        ShowOutcome(this, print);
        return;
    }
    // Kept in members because the report's datasets and variable callback read them while the
    // preview is open.
    m_printedBill = std::move(print.value.bill);
    m_capitals = std::move(print.value.capitals);
    m_amountInWords = print.value.amountInWords;

    frReport1.SetMainDataSet(&m_gridData, u"ADOQueryGrid"_s);
    frReport1.SetDataSet(u"ADOQuery1"_s, &m_billData);
    frReport1.SetDataSet(u"ADOQueryBigFont"_s, &m_bigFontData);
    frReport1.SetVariableCallback([this](const QString& name, QVariant& value) {
        // The report's AmountInWords variable is matched without regard to case and filled from
        // the stored words.
        if (name.compare(u"AmountInWords"_s, Qt::CaseInsensitive) == 0) value = m_amountInWords;
    });
    frReport1.SetVariableNames({u"AmountInWords"_s});
    frReport1.SetPreviewButtons(PreviewButton::Zoom | PreviewButton::Print | PreviewButton::Find |
                                PreviewButton::Exit);
    // When the template fails to load, no preview opens.
    if (!LoadReportTemplate(frReport1, u"Bill.frf"_s)) return;
    PrepareAndShow(frReport1, this);
}

} // namespace tev
