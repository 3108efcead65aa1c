/*
 * Edits one income or expense voucher (DocKind) in a window that either makes a new record or
 * edits a stored one (OpenMode). FormShow fills the lists, then ShowNew or ShowStored loads the
 * fields and snapshots them with FieldTexts, and HasChanges and HasUnsavedChanges compare the
 * screen against that snapshot. OK runs StoreVoucher: Input gathers the fields, and the outcomes
 * of CheckVoucher and the store calls go through Refused, which reports them and moves the focus.
 * Changes to a stored voucher go behind the modify password with a version check. Printing reads
 * the voucher again from the database and feeds it to frReport1 through m_voucherData.
 */
#include "vouchers/GetPayForm.h"

#include "access/ModifyPassword.h"
#include "domain/Lists.h"
#include "domain/Vouchers.h"
#include "rules/PublicFunction.h"
#include "ui/Combo.h"
#include "ui/EditorKeys.h"
#include "ui/EditorPictures.h"
#include "ui/EditorWidgets.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Shell.h"
#include "ui/Ui.h"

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

constexpr int kWidth = 760;
constexpr int kBannerHeight = 60;

const QString kIncome = u"财务收入单"_s;
const QString kNew = u"新增"_s;

} // namespace

TFormGetPay::TFormGetPay(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormGetPay"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setFixedSize(kWidth, kBannerHeight);

    ActionPrint = new QAction(DrawEditorIcon(EditorIcon::Printer, 28), u"打印"_s, this);
    ActionPrint->setObjectName(u"ActionPrint"_s);
    ActionPrint->setToolTip(u"打印单据"_s);
    PrintButton = BannerButton(Image1, u"PrintButton"_s, ActionPrint, kWidth - 52, 40, 28);

    Edit4 = FieldEdit(this, u"Edit4"_s);
    ComboBox1 = FieldCombo(this, u"ComboBox1"_s, false);
    DateTimePicker1 = FieldDate(this, u"DateTimePicker1"_s);
    ComboBox5 = FieldCombo(this, u"ComboBox5"_s, true);
    Edit2 = FieldEdit(this, u"Edit2"_s);
    Edit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBox2 = FieldCombo(this, u"ComboBox2"_s, false);
    ComboBox3 = FieldCombo(this, u"ComboBox3"_s, false);
    ComboBox4 = FieldCombo(this, u"ComboBox4"_s, false);
    Edit5 = FieldEdit(this, u"Edit5"_s);
    Edit5->setReadOnly(true);
    // Read-only because the window fills the clerk in itself: CurrentUser for a new voucher, the
    // stored clerk for an existing one.
    Edit5->setStyleSheet(u"#Edit5 { background: #e4e7eb; }"_s);
    Edit3 = FieldEdit(this, u"Edit3"_s);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    const struct {
        const char16_t* caption;
        QWidget* control;
        int row, column, span;
    } cells[] = {
        {u"单据编号", Edit4, 0, 0, 1},
        {u"帐户名称", ComboBox1, 0, 2, 1},
        {u"录入时间", DateTimePicker1, 0, 4, 1},
        {u"客户名称", ComboBox5, 0, 6, 1},
        {u"金额", Edit2, 1, 0, 1},
        {u"业务种类", ComboBox2, 1, 2, 1},
        {u"款项类别", ComboBox3, 1, 4, 1},
        {u"凭证", ComboBox4, 1, 6, 1},
        {u"业务员", Edit5, 2, 0, 1},
        {u"备注", Edit3, 2, 2, 5},
    };
    // Each caption goes in an even column with its control just right of it, so the four odd
    // columns share the stretch; 备注 spans columns 3 to 7 of row 2.
    for (const auto& c : cells) {
        fields->addWidget(FieldLabel(this, QString::fromUtf16(c.caption)), c.row, c.column);
        fields->addWidget(c.control, c.row, c.column + 1, 1, c.span);
    }
    for (int column : {1, 3, 5, 7})
        fields->setColumnStretch(column, 1);

    BitBtn1 = EditorButton(this, u"BitBtn1"_s, u"确定"_s, EditorIcon::Ok);
    BitBtn3 = EditorButton(this, u"BitBtn3"_s, u"删除"_s, EditorIcon::Delete);
    BitBtn2 = EditorButton(this, u"BitBtn2"_s, u"取消"_s, EditorIcon::Cancel);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(HistoryButton());
    buttons->addWidget(ChangedElsewhereLine());
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn2);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 14, 14, 12);
    body->setSpacing(14);
    body->addLayout(fields);
    body->addLayout(buttons);
    PlaceUnderBanner(this, Image1, body, kWidth);

    QWidget* order[] = {Edit4,     ComboBox1, DateTimePicker1, ComboBox5, Edit2,   ComboBox2, ComboBox3,
                        ComboBox4, Edit5,     Edit3,           BitBtn1,   BitBtn2, BitBtn3};
    // Tab runs through the fields row by row as the grid lays them out, then to OK, Cancel and
    // Delete.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    InstallEnterKeys(this, BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormGetPay::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormGetPay::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormGetPay::BitBtn3Click);
    connect(ActionPrint, &QAction::triggered, this, &TFormGetPay::ActionPrintExecute);
}

bool TFormGetPay::IsIncome() const {
    return DocKind == VoucherKind::Income;
}

bool TFormGetPay::IsNew() const {
    return OpenMode == tev::OpenMode::New;
}

void TFormGetPay::FormShow() {
    const QString mode = IsNew() ? u"New"_s : u"Edit"_s;
    const QString kind = IsIncome() ? u"Get"_s : u"Pay"_s;
    const QString title =
        (IsIncome() ? kIncome : u"财务支出单"_s) + u"（"_s + (IsNew() ? kNew : u"修改"_s) + u"）"_s;
    setWindowTitle(title);
    // The banner picture is chosen by mode and kind: a new income voucher reads Res/NewGet.bmp,
    // and an edited expense voucher reads Res/EditPay.bmp.
    Image1->setPixmap(
        BannerBand(ProgramDir + u"Res/"_s + mode + kind + u".bmp"_s, kWidth, kBannerHeight, title));

    FillCombo(ComboBox1, AccountNames(Db(), CurrentViewer), false);
    FillCombo(ComboBox2, OptionTexts(Db(), OptionList::Business), false);
    FillCombo(ComboBox3, OptionTexts(Db(), OptionList::MoneyCategory), false);
    FillCombo(ComboBox4, OptionTexts(Db(), OptionList::MoneyProof), false);
    FillCombo(ComboBox5, CustomerNames(Db(), CurrentViewer), false);
    // A customer fixed by the caller is shown but cannot be changed.
    ComboBox5->setEnabled(!CustomerFixed);

    if (IsNew()) {
        ShowNew();
    } else {
        // ShowStored has already rejected the window when loading fails, so no field gets focus.
        if (!ShowStored()) return;
    }
    FocusControl(Edit2);
}

void TFormGetPay::ShowNew() {
    WatchRecord(u"MoneyTable"_s, 0);
    DateTimePicker1->setDate(TheShell().WorkingDate());
    // Under CustomerFixed the preset name is not set. A PresetCustomer key below still selects its
    // customer by name either way.
    if (!CustomerFixed) SetComboText(ComboBox5, PresetCustomerName);
    Edit2->setText(PresetAmount);
    Edit3->setText(PresetRemark);
    Edit4->clear();
    Edit5->setText(CurrentUser);
    BitBtn3->hide();
    PrintButton->hide();
    // Each list that has items starts on its first item; an empty list stays with nothing chosen,
    // which Input reads as an empty value.
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        if (c->count() > 0) c->setCurrentIndex(0);

    // A failed name lookup is reported and leaves the customer as it was preset; a key that names
    // no customer also leaves it.
    if (PresetCustomer != 0) {
        const Result<std::optional<QString>> name = CustomerNameOf(Db(), PresetCustomer);
        if (!name)
            ShowOutcome(this, name);
        else if (name.value)
            SelectComboItem(ComboBox5, *name.value);
    }
    if (!PresetReason.isEmpty()) SelectComboItem(ComboBox2, PresetReason);

    // A stored number with letters after its digits, or one too long to count on, gives no
    // proposal: the box stays empty rather than guessing.
    m_proposed.clear();
    const Result<QString> number = ProposedNumber(Db(), NumberRow(DocKind));
    if (number) {
        Edit4->setText(number.value);
        m_proposed = number.value;
    } else {
        ShowOutcome(this, number);
    }
    // The snapshot is taken after the presets and the proposed number, so those alone do not count
    // as changes.
    m_shownFields = FieldTexts();
    m_shownDate = DateTimePicker1->date();
    // Cleared so that the far-date question is asked afresh for this voucher.
    m_confirmedDate = QDate();
}

bool TFormGetPay::ShowStored() {
    const Result<VoucherRecord> stored = LoadVoucher(Db(), CurrentVoucher);
    if (!stored) {
        ShowOutcome(this, stored);
        reject();
        return false;
    }
    const VoucherRecord& v = stored.value;
    // The version is kept for the change and delete checks, and the record for comparing against a
    // newer stored one.
    m_version = v.stamp.version;
    m_record = v;
    WatchRecord(u"MoneyTable"_s, CurrentVoucher);
    SelectComboItem(ComboBox1, v.accountName);
    DateTimePicker1->setDate(v.created);
    // An option deleted since still shows, and is stored again, as the voucher holds it.
    SelectStoredOption(ComboBox2, v.reason);
    // The sign of the stored sum is not shown; only its size is edited.
    Edit2->setText(FormatAmount(std::abs(v.sum)));
    SelectStoredOption(ComboBox3, v.type);
    SelectStoredOption(ComboBox4, v.token);
    SetComboText(ComboBox5, v.customer);
    Edit3->setText(v.remark);
    Edit4->setText(v.serial);
    Edit5->setText(v.man);
    BitBtn3->show();
    PrintButton->show();
    m_shownFields = FieldTexts();
    m_shownDate = v.created;
    m_confirmedDate = QDate();
    return true;
}

QStringList TFormGetPay::FieldTexts() const {
    return {ComboBox1->currentText(),
            DateTimePicker1->date().toString(Qt::ISODate),
            ComboBox2->currentText(),
            Edit2->text(),
            ComboBox3->currentText(),
            ComboBox4->currentText(),
            ComboBox5->currentText(),
            Edit3->text(),
            Edit4->text(),
            Edit5->text()};
}

bool TFormGetPay::HasChanges() const {
    return FieldTexts() != m_shownFields;
}

bool TFormGetPay::HasUnsavedChanges() const {
    // A new voucher never counts, since it has no stored document that a print could differ from.
    return !IsNew() && FieldTexts() != m_shownFields;
}

VoucherInput TFormGetPay::Input() const {
    VoucherInput in;
    in.kind = DocKind;
    // A list with nothing chosen offers no account, business kind, category or proof.
    const auto chosen = [](const QComboBox* combo) {
        return HasSelection(combo) ? combo->currentText() : QString();
    };
    in.account = chosen(ComboBox1);
    in.created = DateTimePicker1->date();
    in.customer = ComboBox5->currentText();
    in.reason = chosen(ComboBox2);
    in.amount = Edit2->text();
    in.type = chosen(ComboBox3);
    in.token = chosen(ComboBox4);
    in.remark = Edit3->text();
    in.serial = Edit4->text();
    // Only a new voucher carries the number proposed when it was opened; an edit sends an empty
    // proposal.
    in.proposed = IsNew() ? m_proposed : QString();
    in.man = Edit5->text();
    in.bill = LinkedBill;
    // The recording date is the seam's today, not the working date.
    in.recorded = TheUi().Today();
    return in;
}

bool TFormGetPay::Refused(const VoucherOutcome& outcome) {
    if (outcome) return false;
    ShowOutcome(this, outcome);
    // Any failure other than Refused is only reported. For a refusal, entry 0 maps to no control,
    // so the focus stays where it was.
    if (outcome.kind != Outcome::Refused) return true;
    // In the order of VoucherEntry.
    QWidget* const entries[] = {nullptr, ComboBox1, ComboBox2, Edit2, ComboBox3, ComboBox4, ComboBox5, Edit4};
    QWidget* focus = entries[int(outcome.entry)];
    // A customer given by the caller cannot be changed here: the cursor stays where it was.
    if (focus == ComboBox5 && !ComboBox5->isEnabled()) focus = nullptr;
    if (focus) FocusControl(focus);
    return true;
}

void TFormGetPay::BitBtn1Click() {
    if (StoreVoucher()) accept();
}

bool TFormGetPay::StoreVoucher() {
    const VoucherInput in = Input();
    if (Refused(CheckVoucher(Db(), in))) return false;
    // A date changed to more than a year from the working date is confirmed once.
    const QDate date = in.created;
    // For example, when the user moves the shown date, storing asks once. After a Yes, storing
    // again with the same date asks no more, and moving back to the shown date never asks.
    if (date != m_shownDate && date != m_confirmedDate) {
        if (!ConfirmFarDate(this, date, TheShell().WorkingDate())) {
            FocusControl(DateTimePicker1);
            return false;
        }
        m_confirmedDate = date;
    }

    // A new voucher needs no password; only a change to a stored one does.
    if (IsNew()) {
        const VoucherOutcome stored = StoreNewVoucher(Db(), in);
        if (Refused(stored)) return false;
        TheUi().Message(this, WithNote(u"记录新增成功"_s, stored.message));
        return true;
    }

    if (!AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, QString())) return false;
    VoucherOutcome changed = ChangeVoucher(Db(), CurrentVoucher, in, m_version);
    // When the change comes back Stale, the user is asked whether to overwrite. On Yes, the retry
    // uses the version that m_record holds after OverwriteAfterAsking.
    if (changed.kind == Outcome::Stale) {
        const qint64 voucher = CurrentVoucher;
        if (!OverwriteAfterAsking(
                this, changed, m_record, [voucher] { return LoadVoucher(Db(), voucher); }, VoucherChanges))
            return false;
        m_version = m_record.stamp.version;
        changed = ChangeVoucher(Db(), CurrentVoucher, in, m_version);
    }
    if (Refused(changed)) return false;
    // Advanced so that a further store from this window is sent with the following version.
    ++m_version;
    TheUi().Message(this, u"记录修改成功"_s);
    // A new snapshot, so a print right after this finds no unsaved changes.
    m_shownFields = FieldTexts();
    return true;
}

void TFormGetPay::BitBtn2Click() {
    Cancel();
}

bool TFormGetPay::MayAbandon() {
    return !HasChanges() || AskAbandonChanges(this);
}

void TFormGetPay::BitBtn3Click() {
    if (BitBtn3->isHidden()) return; // a new voucher has nothing to delete
    if (!AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, QString())) return;
    const qint64 voucher = CurrentVoucher;
    // The key and version are copied into the callbacks before anything is deleted.
    const qint64 version = m_version;
    if (ConfirmAndDelete(
            this, [voucher] { return FindVoucherToDelete(Db(), voucher); },
            [voucher, version] { return DeleteVoucher(Db(), voucher, version); }))
        accept();
}

// Figures and capitals come from the stored voucher; unsaved changes are stored first (behind
// the password) or left out, as the user chooses.
void TFormGetPay::ActionPrintExecute() {
    // PrintStoredDocument returns true only when the changes were stored, so the window then
    // closes as after OK; printing the stored version leaves it open.
    if (PrintStoredDocument(
            this, HasUnsavedChanges(), [this] { return StoreVoucher(); }, [this] { PrintStored(); }))
        accept();
}

void TFormGetPay::PrintStored() {
    // The print reads the voucher and its amount in capitals and in words from the database, not
    // from the fields.
    Result<VoucherPrint> print = PrepareVoucherPrint(Db(), CurrentVoucher);
    if (!print) {
        ShowOutcome(this, print);
        return;
    }
    // Kept in a member because m_voucherData reads these rows in place for as long as the report
    // uses them.
    m_printedVoucher = std::move(print.value.voucher);
    CapitalText = print.value.capitals;
    AmountWordsText = print.value.amountInWords;
    m_voucherData.SetRows(&m_printedVoucher);
    // frReport1 is set up afresh on each print: its data set, its variables and its preview
    // buttons.
    frReport1.SetMainDataSet(&m_voucherData, u"ADOQueryTemp"_s);
    frReport1.SetVariableCallback(
        [this](const QString& name, QVariant& value) { frReport1GetValue(name, value); });
    frReport1.SetVariableNames({u"MoneyCN"_s, u"AmountInWords"_s});
    frReport1.SetPreviewButtons(PreviewButton::Zoom | PreviewButton::Load | PreviewButton::Save |
                                PreviewButton::Print | PreviewButton::Find | PreviewButton::Help |
                                PreviewButton::Exit);
    // A missing template is reported with its path, and no preview is shown.
    if (!LoadReportTemplate(frReport1, u"Money.frf"_s)) return;
    PrepareAndShow(frReport1, this);
}

void TFormGetPay::frReport1GetValue(const QString& name, QVariant& value) const {
    // MoneyCN matches only in exact case and AmountInWords in any case; any other name leaves
    // value untouched.
    if (name == u"MoneyCN"_s) value = CapitalText;
    if (name.compare(u"AmountInWords"_s, Qt::CaseInsensitive) == 0) value = AmountWordsText;
}

} // namespace tev
