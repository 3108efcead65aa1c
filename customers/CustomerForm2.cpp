/*
 * Builds the customer editor's fixed two-column layout, fills it from the stored customer in
 * change mode, and stores, changes or deletes that customer through the domain calls. FormShow
 * clears every entry, starts watching the record and, in change mode, reads the row, keeping its
 * version and a copy of it. The texts shown at that moment become the baseline that HasChanges
 * compares against. BitBtn1Click stores new input or changes the stored customer, asking before
 * going over a change made on another PC. BitBtn3Click deletes after confirmation; both name the
 * version FormShow kept, so FormShow must run first.
 */
#include "customers/CustomerForm2.h"

#include "domain/Customers.h"
#include "rules/PublicFunction.h"
#include "ui/EditorKeys.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tev {

namespace {
// Layout in pixels: each row sits kRowStep below the one before, starting at kTop, and the second
// column's captions start at kColumn2.
constexpr int kLabelWidth = 70;
constexpr int kEditWidth = 170;
constexpr int kColumn2 = 270;
constexpr int kRowStep = 32;
constexpr int kTop = 18;
} // namespace

TFormCustomer2::TFormCustomer2(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormCustomer2"_s);
    setWindowTitle(u"客户资料输入"_s);
    // A fixed dialog without title-bar buttons: it is left by its own buttons (or Esc).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(530, 264);

    // Each field is a right-aligned caption kLabelWidth wide, then an edit 4 pixels to its right.
    // For example, row 2 of the first column has its top at 18 + 32 × 2 = 82 and its edit at x 90.
    // The buddy lets the caption's shortcut move focus to the edit.
    auto field = [this](const QString& name, const QString& caption, int x, int row, int width) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(u"Label"_s + name);
        label->setGeometry(x, kTop + kRowStep * row, kLabelWidth, 24);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(x + kLabelWidth + 4, kTop + kRowStep * row, width, 24);
        label->setBuddy(edit);
        return edit;
    };
    // Spans from the first column's edit to the right edge of the second column's edit: 270 + 70 +
    // 4 + 170 − (16 + 70 + 4) = 424.
    const int wide = kColumn2 + kLabelWidth + 4 + kEditWidth - (16 + kLabelWidth + 4);
    CustomerName = field(u"CustomerName"_s, u"客户名称："_s, 16, 0, kEditWidth);
    CustomerOwe = field(u"CustomerOwe"_s, u"起初欠款："_s, kColumn2, 0, kEditWidth);
    // The opening debt is an amount, so it reads right-aligned like the other figures.
    CustomerOwe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CustomerContact = field(u"CustomerContact"_s, u"联 系 人："_s, 16, 1, kEditWidth);
    CustomerHandPhone = field(u"CustomerHandPhone"_s, u"联系手机："_s, kColumn2, 1, kEditWidth);
    CustomerPhone = field(u"CustomerPhone"_s, u"电话号码："_s, 16, 2, kEditWidth);
    CustomerFax = field(u"CustomerFax"_s, u"传真号码："_s, kColumn2, 2, kEditWidth);
    CustomerEMail = field(u"CustomerEMail"_s, u"客户邮箱："_s, 16, 3, kEditWidth);
    CustomerWebsite = field(u"CustomerWebsite"_s, u"客户主页："_s, kColumn2, 3, kEditWidth);
    CustomerAddress = field(u"CustomerAddress"_s, u"客户地址："_s, 16, 4, wide);
    CustomerRemark = field(u"CustomerRemark"_s, u"客户备注："_s, 16, 5, wide);

    BitBtn3 = new QPushButton(u"删除"_s, this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn3->setGeometry(20, 222, 88, 28);
    BitBtn3->setAutoDefault(false);
    // Between the delete button and the others: the record's history and the line that says
    // another PC changed it.
    HistoryButton()->setGeometry(116, 222, 68, 28);
    ChangedElsewhereLine()->setGeometry(190, 222, 134, 28);
    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setGeometry(326, 222, 88, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u"取消"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setGeometry(424, 222, 88, 28);
    BitBtn2->setAutoDefault(false);

    // Tab order follows the rows.
    QWidget* order[] = {CustomerName, CustomerOwe,   CustomerContact, CustomerHandPhone, CustomerPhone,
                        CustomerFax,  CustomerEMail, CustomerWebsite, CustomerAddress,   CustomerRemark,
                        BitBtn1,      BitBtn2,       BitBtn3};
    // Starting at 1 chains each widget after the one before it: 13 widgets make 12 pairs, and the
    // delete button comes last.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    InstallEnterKeys(this, BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormCustomer2::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm::Cancel);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormCustomer2::BitBtn3Click);
}

void TFormCustomer2::FormShow() {
    // Deleting belongs to a stored customer: in new mode there is none to delete.
    BitBtn3->setVisible(EditMode == 1);
    const QList<QLineEdit*> edits = {CustomerName,  CustomerOwe,      CustomerPhone,   CustomerContact,
                                     CustomerFax,   CustomerAddress,  CustomerWebsite, CustomerRemark,
                                     CustomerEMail, CustomerHandPhone};
    for (QLineEdit* e : edits)
        e->clear();
    // In new mode there is no stored row, so 0 is passed in place of an index.
    WatchRecord(u"Customer"_s, EditMode == 1 ? EditIndex : 0);

    if (EditMode == 1) {
        // Without the stored row the editor must not open: saving empty fields over the
        // customer would wipe its data.
        const Result<CustomerRecord> customer = LoadCustomer(Db(), EditIndex);
        if (!customer) {
            ShowOutcome(this, customer);
            reject();
            return;
        }
        const CustomerRecord& c = customer.value;
        // The version is what a change or deletion names. The copy is what a stale change is
        // compared against when the user is asked about it.
        m_version = c.stamp.version;
        m_record = c;
        CustomerName->setText(c.name);
        CustomerOwe->setText(FormatAmount(c.openingDebt));
        CustomerPhone->setText(c.phone);
        CustomerContact->setText(c.contact);
        CustomerFax->setText(c.fax);
        CustomerAddress->setText(c.address);
        CustomerWebsite->setText(c.website);
        CustomerRemark->setText(c.remark);
        CustomerEMail->setText(c.email);
        CustomerHandPhone->setText(c.handPhone);
    }
    // The baseline is taken after filling, so loaded texts do not count as changes. In new mode it
    // is ten empty strings.
    m_shownEntries = EntryTexts();
    FocusControl(CustomerName);
}

// Both the baseline and every later check come from this one list. A field added to the editor
// must also be added here to count as a change.
QStringList TFormCustomer2::EntryTexts() const {
    QStringList texts;
    for (const QLineEdit* e :
         {CustomerName, CustomerOwe, CustomerPhone, CustomerContact, CustomerFax, CustomerAddress,
          CustomerWebsite, CustomerRemark, CustomerEMail, CustomerHandPhone})
        texts << e->text();
    return texts;
}

bool TFormCustomer2::HasChanges() const {
    return EntryTexts() != m_shownEntries;
}

bool TFormCustomer2::MayAbandon() {
    // Unchanged entries close without asking.
    return !HasChanges() || AskAbandonChanges(this);
}

CustomerInput TFormCustomer2::Input() const {
    CustomerInput in;
    in.name = CustomerName->text();
    in.phone = CustomerPhone->text();
    in.fax = CustomerFax->text();
    in.contact = CustomerContact->text();
    in.handPhone = CustomerHandPhone->text();
    in.email = CustomerEMail->text();
    in.website = CustomerWebsite->text();
    in.address = CustomerAddress->text();
    in.remark = CustomerRemark->text();
    in.openingDebt = CustomerOwe->text();
    return in;
}

void TFormCustomer2::BitBtn1Click() {
    const CustomerInput in = Input();
    // New mode stores a fresh customer. Change mode names the version read in FormShow, so a later
    // change by another PC comes back Stale.
    CustomerOutcome stored = EditMode != 1 ? StoreNewCustomer(Db(), in, CurrentUser)
                                           : ChangeCustomer(Db(), EditIndex, in, m_version, CurrentUser);
    if (stored.kind == Outcome::Stale) {
        // Another PC changed the customer since it was read: what changed, and whether the
        // typed fields go over it. No keeps them here, unstored.
        const qint64 customer = EditIndex;
        if (!OverwriteAfterAsking(
                this, stored, m_record, [customer] { return LoadCustomer(Db(), customer); }, CustomerChanges))
            return;
        // The retry names the version held in m_record after the asking step, rather than the one
        // first read.
        m_version = m_record.stamp.version;
        // A second Stale result on this retry is not asked about again; it falls through to the
        // failure branch below and its message is shown.
        stored = ChangeCustomer(Db(), EditIndex, in, m_version, CurrentUser);
    }
    if (!stored) {
        // A customer gone before the change began: nothing is said and the dialog stays open.
        if (!stored.message.isEmpty()) ShowOutcome(this, stored);
        // A refused entry puts the cursor back where the input is wrong: on the opening debt when
        // that entry was refused, otherwise on the name.
        if (stored.kind == Outcome::Refused)
            FocusControl(stored.entry == CustomerEntry::OpeningDebt ? CustomerOwe : CustomerName);
        return;
    }
    TheUi().Message(this, EditMode != 1 ? u"客户　%1　新增成功"_s.arg(in.name) : u"客户资料修改成功"_s);
    accept();
}

void TFormCustomer2::BitBtn3Click() {
    // Only a deletion gives OK. A customer gone meanwhile closes the dialog; a deletion refused
    // or not confirmed leaves the editor as it was, with whatever was typed.
    if (EditMode != 1) {
        Cancel();
        return;
    }
    // Copies are captured so the lookup and the deletion depend only on these values, not on the
    // form's fields.
    const qint64 customer = EditIndex;
    const qint64 version = m_version;
    const Outcome deleted = ConfirmAndDelete(
        this, [customer] { return FindCustomerToDelete(Db(), customer); },
        [customer, version] { return DeleteCustomer(Db(), customer, version); });
    if (deleted)
        accept();
    else if (deleted.kind == Outcome::Missing)
        reject();
}

} // namespace tev
