// The bill editor and its chooser: new and stored bills, locking and unlocking, the checks,
// document numbers, the linked vouchers and the undo of an abandoned new bill.

#include "tests/ui/DocumentFixture.h"

#include "bills/BillForm.h"
#include "bills/BuySellForm.h"
#include "ui/DataGrid.h"
#include "vouchers/GetPayForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Counts each Refresh call, so a test can tell how many times the bill view it is hung on was
// asked to redraw.
struct ProbeView : View {
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
};

// Each test starts with one account and two customers. Only the first customer's index is kept: it
// is the one that PresetCustomer and CustomerFixed refer to. The second customer is picked by its
// name only. The tests expect exactly one Bill row before anything is stored, which is why counts
// start at 1.
class BillEditorTest : public tevtest::DocumentFixture {
protected:
    // The base setup must run first, since the rows added here go into the document it prepares.
    void SetUp() override {
        DocumentFixture::SetUp();
        bank = AddAccount(u"工商银行"_s);
        customer = AddCustomer(u"杭州远洋"_s);
        AddCustomer(u"宁波港务"_s);
    }

    // Sets the public fields that RunFormShow reads, then shows the form. CurrentBill = 1 marks a
    // bill not stored yet: after a store-ahead it becomes larger, and it stays 1 when the store is
    // refused. The kind text must name a known kind. The result is RunFormShow's own: false when
    // the bill cannot be shown.
    bool OpenNew(const QString& kind, int presetCustomer = 0, bool fixed = false) {
        FormBuySell->OpenMode = OpenMode::New;
        FormBuySell->DocKind = BillKindFromText(kind).value();
        FormBuySell->CurrentBill = 1;
        FormBuySell->PresetCustomer = presetCustomer;
        FormBuySell->CustomerFixed = fixed;
        return FormBuySell->RunFormShow();
    }
    // Opens a stored bill as its tile does.
    bool OpenStored(qint64 bill) {
        FormBuySell->OpenMode = OpenMode::Change;
        // The kind comes from the stored row. When the text names no kind, or the row is already
        // gone and the field is null, it falls back to Purchase, so the form still runs and
        // reports the missing bill itself.
        FormBuySell->DocKind =
            BillKindFromText(Field(u"Bill"_s, u"BillKind"_s, u"BillIndex"_s, bill).toString())
                .value_or(BillKind::Purchase);
        FormBuySell->CurrentBill = int(bill);
        // Every stored opening starts locked. CustomerFixed is cleared because an earlier OpenNew
        // may have left it set on the same form object.
        FormBuySell->Unlocked = false;
        FormBuySell->CustomerFixed = false;
        return FormBuySell->RunFormShow();
    }
    // A null result means the Bill row is gone, which is how the tests check deletions.
    QVariant BillField(qint64 bill, const QString& column) {
        return Field(u"Bill"_s, column, u"BillIndex"_s, bill);
    }
    // The highest BillIndex is the bill stored last, as long as indexes only grow.
    qint64 LastBill() { return Scalar(u"SELECT MAX(BillIndex) FROM Bill"_s).toLongLong(); }
    // Counts vouchers whose MoneyBill names the bill, whatever window added them.
    int VouchersOf(qint64 bill) {
        return Scalar(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyBill = ?"_s, {bill}).toInt();
    }
    // Adds a linked voucher of the amount through Button1 and the voucher editor.
    void AddLinkedVoucher(const QString& amount) {
        // The modal expectation is registered before the click because the voucher editor opens
        // inside Button1's handler. The amount is captured by value, and the account is picked by
        // the name added in SetUp.
        ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [this, amount](TFormGetPay* f) {
            f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(u"工商银行"_s));
            f->Edit2->setText(amount);
            ui.ExpectMessage(u"记录新增成功"_s);
            f->BitBtn1->click();
        });
        FormBuySell->Button1->click();
    }
    void Unlock() {
        FormBuySell->SpeedButton4->click(); // no password set: unlocks at once
        // A failing ASSERT here returns only from Unlock. The failure is still recorded, but the
        // calling test keeps running.
        ASSERT_TRUE(FormBuySell->Unlocked);
    }
    // The flags come in a fixed order (Button1, Button2, Button3, BitBtn1, BitBtn3), and the tests
    // compare them against five-element vectors in that order.
    std::vector<bool> EditButtonsHidden() {
        std::vector<bool> v;
        for (QWidget* w : {FormBuySell->Button1, FormBuySell->Button2, FormBuySell->Button3,
                           FormBuySell->BitBtn1, FormBuySell->BitBtn3})
            v.push_back(w->isHidden());
        return v;
    }

    // Account index for AddVoucher, and the first customer's index, compared with PresetCustomer.
    qint64 bank = 0;
    qint64 customer = 0;
};

TEST_F(BillEditorTest, PurchaseBillIsStoredNegativeAndShownUnsigned) {
    // Setting row 2 holds the last purchase number. The proposal keeps the prefix with its zeros
    // and adds one to the significant digits: CG0012 gives CG00 plus 13, which is CG0013.
    SetSetting(2, u"CG0012"_s);
    ASSERT_TRUE(OpenNew(u"采购开单"_s));
    EXPECT_EQ(FormBuySell->Edit1->text(), u"CG0013"_s);
    EXPECT_EQ(FormBuySell->Edit4->text(), u"张伟"_s);
    EXPECT_EQ(FormBuySell->DateTimePicker1->date(), workingDate);
    EXPECT_TRUE(FormBuySell->ComboBox5->currentText().isEmpty());
    EXPECT_EQ(FormBuySell->FocusedControl(), FormBuySell->Edit2);
    // A new bill shows the three voucher buttons and the store button, but hides delete (BitBtn3).
    EXPECT_EQ(EditButtonsHidden(), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_TRUE(FormBuySell->SpeedButton4->isHidden());
    EXPECT_TRUE(FormBuySell->SpeedButton1->isHidden());
    EXPECT_EQ(FormBuySell->DBGridEh1->RowCount(), 0);

    FormBuySell->ComboBox5->setEditText(u"宁波港务"_s);
    FormBuySell->Edit2->setText(u"250"_s);
    FormBuySell->Edit3->setText(u"二月采购"_s);
    // The message is expected before the click, because storing shows it while the click is being
    // handled.
    ui.ExpectMessage(u"单据新增成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(FormBuySell->result(), QDialog::Accepted);

    const qint64 b = LastBill();
    EXPECT_EQ(BillField(b, u"BillKind"_s).toString(), u"采购开单"_s);
    // A purchase is stored with its sign flipped, so 250 typed becomes -250. Reopening shows it as
    // 250 again.
    EXPECT_DOUBLE_EQ(BillField(b, u"BillSum"_s).toDouble(), -250);
    EXPECT_EQ(BillField(b, u"BillUser"_s).toString(), u"宁波港务"_s);
    EXPECT_EQ(BillField(b, u"BillSerial"_s).toString(), u"CG0013"_s);
    // With nothing picked, the reason and state stored are the first items of their boxes.
    EXPECT_EQ(BillField(b, u"BillReason"_s).toString(), FormBuySell->ComboBox2->itemText(0));
    EXPECT_EQ(BillField(b, u"BillState"_s).toString(), FormBuySell->ComboBox3->itemText(0));
    EXPECT_EQ(BillField(b, u"BillRemark"_s).toString(), u"二月采购"_s);
    EXPECT_EQ(BillField(b, u"BillMan"_s).toString(), u"张伟"_s);
    // The creation time follows the date picker, which starts at workingDate. The record time is a
    // different day, so the two columns are filled separately.
    EXPECT_EQ(BillField(b, u"BillCreateTime"_s).toString(), u"2024-03-10"_s);
    EXPECT_EQ(BillField(b, u"BillRecordTime"_s).toString(), u"2024-03-15"_s);
    // Only the purchase number row moves. The sales row keeps its starting value.
    EXPECT_EQ(Setting(2), u"CG0013"_s);
    EXPECT_EQ(Setting(1), u"XS100000"_s);

    ASSERT_TRUE(OpenStored(b));
    EXPECT_EQ(FormBuySell->Edit2->text(), u"250"_s);
    EXPECT_EQ(FormBuySell->ComboBox5->currentText(), u"宁波港务"_s);
    EXPECT_EQ(FormBuySell->Edit1->text(), u"CG0013"_s);
    EXPECT_EQ(FormBuySell->windowTitle(), u"采购开单"_s);
    // A reopened bill shows its kind as the window title and sets a picture in Image1.
    EXPECT_FALSE(FormBuySell->Image1->pixmap().isNull());
}

TEST_F(BillEditorTest, SalesNumberGrowsByADigitAndIsRecorded) {
    // The leading zeros stay in the prefix and only the significant digits are counted on: XS0099
    // becomes XS00 plus 100, which is XS00100. The text grows by a digit instead of carrying into
    // the zeros.
    SetSetting(1, u"XS0099"_s);
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    EXPECT_EQ(FormBuySell->Edit1->text(), u"XS00100"_s);
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    FormBuySell->Edit2->setText(u"1000"_s);
    ui.ExpectMessage(u"单据新增成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(Setting(1), u"XS00100"_s);
    EXPECT_DOUBLE_EQ(BillField(LastBill(), u"BillSum"_s).toDouble(), 1000);
}

// The number is checked against Setting at the moment of storing, not when the form opened.
TEST_F(BillEditorTest, AProposalAnotherPcTookMeanwhileIsStoredAsTheNextNumberAndSaidSo) {
    SetSetting(1, u"XS0099"_s);
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    EXPECT_EQ(FormBuySell->Edit1->text(), u"XS00100"_s);
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    FormBuySell->Edit2->setText(u"1000"_s);
    // Setting now already holds the proposal, so the bill takes the next number, and the message
    // names both the taken number and the one used.
    SetSetting(1, u"XS00100"_s); // another PC stored a sales bill with the proposal
    ui.ExpectMessage(u"单据新增成功\n单据编号XS00100已被其他电脑使用，本单据编号为XS00101"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(BillField(LastBill(), u"BillSerial"_s).toString(), u"XS00101"_s);
    EXPECT_EQ(Setting(1), u"XS00101"_s);

    // Stored ahead of its first voucher, the bill takes its number then, shows it, and keeps it.
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    SetSetting(1, u"XS00102"_s);
    ui.ExpectMessage(u"单据编号XS00102已被其他电脑使用，本单据编号为XS00103"_s);
    ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [&](TFormGetPay* f) {
        EXPECT_EQ(f->Edit3->text(), u"销售开单：XS00103"_s);
        // Cancelling the voucher leaves the stored-ahead bill and its number in place.
        f->BitBtn2->click();
    });
    FormBuySell->Button1->click();
    EXPECT_EQ(FormBuySell->Edit1->text(), u"XS00103"_s);
    // Setting moves on again, but the final save keeps XS00103 because the bill already holds it.
    SetSetting(1, u"XS00104"_s);
    ui.ExpectMessage(u"单据新增成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(BillField(LastBill(), u"BillSerial"_s).toString(), u"XS00103"_s);
    // Fails if any expected message or dialog was never shown.
    EXPECT_TRUE(ui.AllUsed());

    // A number typed by hand is stored as typed, whatever was stored meanwhile.
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    // A number typed by hand differs from the proposal, so it is not renumbered. Setting takes it
    // even though it is lower than what was stored meanwhile.
    FormBuySell->Edit1->setText(u"XS7"_s);
    SetSetting(1, u"XS00200"_s);
    ui.ExpectMessage(u"单据新增成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(BillField(LastBill(), u"BillSerial"_s).toString(), u"XS7"_s);
    EXPECT_EQ(Setting(1), u"XS7"_s);
}

TEST_F(BillEditorTest, NumberProposals) {
    const struct {
        QString stored, proposed;
    } cases[] = {
        {u"XS0009"_s, u"XS00010"_s}, {u"XS12A"_s, u""_s}, {u"XS99999999999"_s, u""_s}, {u"A000"_s, u""_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        SetSetting(1, c.stored);
        // Each case reopens the same form object, so an empty expected proposal also shows that
        // the box was cleared.
        ASSERT_TRUE(OpenNew(u"销售开单"_s));
        EXPECT_EQ(FormBuySell->Edit1->text(), c.proposed);
    }
    // No number row: the box does not keep the previous bill's number.
    FormBuySell->Edit1->setText(u"XS5"_s);
    // With the sales number row deleted, the proposal has nothing to count from.
    Sql(u"DELETE FROM Setting WHERE SettingIndex = 1"_s);
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    EXPECT_TRUE(FormBuySell->Edit1->text().isEmpty());
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    ui.ExpectMessage(u"单据新增成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(FormBuySell->result(), QDialog::Accepted);
    // Pins the number of Setting rows left after a save made without the sales number row.
    EXPECT_EQ(Count(u"Setting"_s), 3);
}

TEST_F(BillEditorTest, ChecksRunInOrderAndStoreNothing) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        QString message;
        QString focus;
    };
    // Each case starts from a bill that passes every check and breaks exactly one field, so the
    // message and the focused control belong to that field's check alone.
    const Case cases[] = {
        {"letters after the digits", [] { FormBuySell->Edit1->setText(u"XS12A"_s); },
         u"单据编号格式有误，字母不能在数字后面"_s, u"Edit1"_s},
        {"no customer", [] { FormBuySell->ComboBox5->setEditText(QString()); }, u"请选择客户名称"_s,
         u"ComboBox5"_s},
        {"no business kind", [] { FormBuySell->ComboBox2->setCurrentIndex(-1); }, u"请选择收支种类"_s,
         u"ComboBox2"_s},
        {"no progress", [] { FormBuySell->ComboBox3->setCurrentIndex(-1); }, u"请选择业务进度"_s,
         u"ComboBox3"_s},
        {"a lone point", [] { FormBuySell->Edit2->setText(u"."_s); }, u"金额格式有误，请重新输入：单据金额"_s,
         u"Edit2"_s},
        {"two points", [] { FormBuySell->Edit2->setText(u"1.2.3"_s); },
         u"金额格式有误，请重新输入：单据金额"_s, u"Edit2"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenNew(u"销售开单"_s));
        FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
        FormBuySell->Edit2->setText(u"100"_s);
        c.fill();
        // Focus is moved away first, so a failing check has to move it back to its own control for
        // the comparison to pass.
        FormBuySell->FocusControl(FormBuySell->Edit3);
        ui.ExpectMessage(c.message);
        FormBuySell->BitBtn1->click();
        EXPECT_NE(FormBuySell->result(), QDialog::Accepted);
        ASSERT_NE(FormBuySell->FocusedControl(), nullptr);
        EXPECT_EQ(FormBuySell->FocusedControl()->objectName(), c.focus);
        // A refused save stores no bill and does not record the proposed number.
        EXPECT_EQ(Count(u"Bill"_s), 1);
        EXPECT_EQ(Setting(1), u"XS100000"_s);
        // ASSERT, so a message left unused does not spill into the next case.
        ASSERT_TRUE(ui.AllUsed());
    }
}

TEST_F(BillEditorTest, AcceptedOddInputs) {
    // Numbers without a countable tail are valid. The amounts are plain ones now: a text that
    // is no amount is refused instead of being stored as 0 (see AmountRuleTest).
    const struct {
        QString serial, amount;
        double stored;
    } cases[] = {{u"ABC"_s, u"007"_s, 7},
                 {u""_s, u""_s, 0},
                 {u"0001"_s, u" 99.5 "_s, 99.5},
                 {u"XS7"_s, u"12.34567"_s, 12.34567}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial.toStdString());
        ASSERT_TRUE(OpenNew(u"采购开单"_s));
        FormBuySell->Edit1->setText(c.serial);
        FormBuySell->ComboBox5->setEditText(u"O'Brien"_s); // need not be a known customer
        FormBuySell->Edit2->setText(c.amount);
        ui.ExpectMessage(u"单据新增成功"_s);
        FormBuySell->BitBtn1->click();
        const qint64 b = LastBill();
        EXPECT_EQ(BillField(b, u"BillSerial"_s).toString(), c.serial);
        // All four cases are purchases, so each amount is stored negated.
        EXPECT_DOUBLE_EQ(BillField(b, u"BillSum"_s).toDouble(), -c.stored);
        EXPECT_EQ(BillField(b, u"BillUser"_s).toString(), u"O'Brien"_s);
        // Setting row 2 records the typed number as it is, even when it is empty.
        EXPECT_EQ(Setting(2), c.serial);
    }
}

// A voucher needs a stored bill to link to, so Button1 stores the new bill before the voucher
// editor opens.
TEST_F(BillEditorTest, VoucherAddedToANewSalesBillStoresTheBillFirst) {
    SetSetting(1, u"XS0099"_s);
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    FormBuySell->ComboBox2->setCurrentIndex(FormBuySell->ComboBox2->findText(u"中介服务"_s));
    FormBuySell->Edit2->setText(u"1000"_s);

    int bill = 0;
    ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [&](TFormGetPay* f) {
        // Read inside the modal: by now the bill has been stored and CurrentBill holds its real
        // index.
        bill = FormBuySell->CurrentBill;
        EXPECT_GT(bill, 1);
        EXPECT_EQ(BillField(bill, u"BillSum"_s).toDouble(), 1000); // stored already
        // A sales bill opens an Income voucher. The customer and the business kind are copied from
        // the bill, and the note reads kind, colon, number.
        EXPECT_EQ(f->DocKind, VoucherKind::Income);
        EXPECT_EQ(f->LinkedBill, bill);
        EXPECT_EQ(f->ComboBox5->currentText(), u"杭州远洋"_s);
        EXPECT_EQ(f->ComboBox2->currentText(), u"中介服务"_s);
        EXPECT_TRUE(f->Edit2->text().isEmpty());
        EXPECT_EQ(f->Edit3->text(), u"销售开单：XS00100"_s);
        f->ComboBox1->setCurrentIndex(0);
        f->Edit2->setText(u"300"_s);
        ui.ExpectMessage(u"记录新增成功"_s);
        f->BitBtn1->click();
    });
    FormBuySell->Button1->click();
    // The number was recorded at store-ahead time.
    EXPECT_EQ(Setting(1), u"XS00100"_s);
    EXPECT_EQ(VouchersOf(bill), 1);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT MoneySum FROM MoneyTable WHERE MoneyBill = ?"_s, {bill}).toDouble(),
                     300);
    EXPECT_EQ(FormBuySell->DBGridEh1->RowCount(), 1);
    // The grid reloads after the voucher is saved, and its footer counts the rows.
    EXPECT_EQ(FormBuySell->DBGridEh1->FooterText(u"MoneyCreateTime"_s), u"1条"_s);

    // A second voucher goes to the same bill without storing it again.
    AddLinkedVoucher(u"200"_s);
    EXPECT_EQ(FormBuySell->CurrentBill, bill);
    EXPECT_EQ(Count(u"Bill"_s), 2);
    EXPECT_EQ(FormBuySell->DBGridEh1->FooterText(u"MoneyCreateTime"_s), u"2条"_s);
    // The footer sum adds the linked vouchers: 300 plus 200 gives 500.
    EXPECT_EQ(FormBuySell->DBGridEh1->FooterText(u"MoneySum"_s), u"500"_s);

    // Saved: bill and vouchers both stay, the bill updated in place.
    FormBuySell->Edit2->setText(u"1200"_s);
    // The new-bill text appears even though the row already exists, because the save updates the
    // stored-ahead row instead of adding one.
    ui.ExpectMessage(u"单据新增成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(FormBuySell->result(), QDialog::Accepted);
    EXPECT_EQ(Count(u"Bill"_s), 2);
    EXPECT_DOUBLE_EQ(BillField(bill, u"BillSum"_s).toDouble(), 1200);
    EXPECT_EQ(VouchersOf(bill), 2);
}

TEST_F(BillEditorTest, AbandonedNewBillIsRemovedWithItsVouchers) {
    // A bill and voucher that do not belong to the editor, used to show that the undo touches only
    // its own bill.
    const qint64 other = AddBill(u"销售开单"_s, u"宁波港务"_s, 90);
    AddVoucher(bank, u"宁波港务"_s, 90, other);
    // A fixed customer disables the box. The preset and the lock are both passed on to the voucher
    // editor.
    ASSERT_TRUE(OpenNew(u"采购开单"_s, int(customer), true));
    EXPECT_FALSE(FormBuySell->ComboBox5->isEnabled());
    EXPECT_EQ(FormBuySell->ComboBox5->currentText(), u"杭州远洋"_s);
    ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [&](TFormGetPay* f) {
        // A purchase bill opens an Expense voucher, so 40 typed is stored as -40.
        EXPECT_EQ(f->DocKind, VoucherKind::Expense);
        EXPECT_TRUE(f->CustomerFixed);
        EXPECT_EQ(f->PresetCustomer, customer);
        EXPECT_FALSE(f->ComboBox5->isEnabled());
        EXPECT_EQ(f->ComboBox5->currentText(), u"杭州远洋"_s);
        f->Edit2->setText(u"40"_s);
        ui.ExpectMessage(u"记录新增成功"_s);
        f->BitBtn1->click();
    });
    FormBuySell->Button1->click();
    const int bill = FormBuySell->CurrentBill;
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT MoneySum FROM MoneyTable WHERE MoneyBill = ?"_s, {bill}).toDouble(),
                     -40);
    // This voucher is added outside the editor, yet the cancel question counts it, because the
    // count is taken from the table when the user cancels.
    AddVoucher(bank, u"杭州远洋"_s, -10, bill); // another window added one meanwhile
    // Read after the store-ahead recorded the number. The undo must leave it as it is.
    const QString recorded = Setting(2);

    // Cancelling says what goes with the bill: every voucher naming it, counted afresh. No
    // (the default, as more goes than the bill) keeps the editor with everything in it.
    const QString question = u"本单据已录入2张财务单据，取消后单据和这些财务单据都将被删除，确定要取消吗？"_s;
    int closed = 0;
    // Counts the times the form finishes, to show that a No answer keeps it open.
    const QMetaObject::Connection counting =
        QObject::connect(FormBuySell, &QDialog::finished, FormBuySell, [&closed] { ++closed; });
    // Answered No, with No as the default button: nothing is closed and nothing is deleted.
    ui.ExpectYesNo(question, u"取消确认"_s, false, DefaultAnswer::No);
    FormBuySell->BitBtn2->click();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(FormBuySell->CurrentBill, bill);
    EXPECT_EQ(VouchersOf(bill), 2);

    // Answered Yes: the bill and both of its vouchers are deleted, and the form closes as
    // rejected.
    ui.ExpectYesNo(question, u"取消确认"_s, true, DefaultAnswer::No);
    FormBuySell->BitBtn2->click();
    EXPECT_EQ(closed, 1);
    QObject::disconnect(counting);
    EXPECT_EQ(FormBuySell->result(), QDialog::Rejected);
    EXPECT_TRUE(BillField(bill, u"BillIndex"_s).isNull());
    EXPECT_EQ(VouchersOf(bill), 0);
    EXPECT_EQ(VouchersOf(other), 1); // nothing else touched
    // The starting bill and the other bill remain.
    EXPECT_EQ(Count(u"Bill"_s), 2);
    EXPECT_EQ(Setting(2), recorded);
}

TEST_F(BillEditorTest, BillIsStoredAheadWithoutTheSaveChecks) {
    // Removes the parameter rows of types 1 and 4. With them gone, the reason box has nothing to
    // fill, and the bill is stored with an empty reason.
    Sql(u"DELETE FROM Parameter WHERE ParameterType IN (1, 4)"_s);
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    FormBuySell->Edit2->setText(u"1.2.3"_s);
    // A malformed amount still blocks the store-ahead, while the customer and option checks of a
    // save do not apply to it.
    ui.ExpectMessage(u"金额格式有误，请重新输入：单据金额"_s);
    FormBuySell->Button1->click();
    EXPECT_EQ(FormBuySell->CurrentBill, 1);
    EXPECT_EQ(Count(u"Bill"_s), 1);

    FormBuySell->Edit2->setText(u"70"_s);
    ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [](TFormGetPay* f) {
        EXPECT_TRUE(f->ComboBox5->currentText().isEmpty());
        // With no customer the voucher's customer box is empty. The number counts on from the
        // starting XS100000 to XS100001.
        EXPECT_EQ(f->Edit3->text(), u"销售开单：XS100001"_s);
        f->BitBtn2->click();
    });
    FormBuySell->Button1->click();
    const qint64 b = FormBuySell->CurrentBill;
    ASSERT_GT(b, 1);
    EXPECT_TRUE(BillField(b, u"BillUser"_s).toString().isEmpty());
    EXPECT_TRUE(BillField(b, u"BillReason"_s).toString().isEmpty());
    EXPECT_DOUBLE_EQ(BillField(b, u"BillSum"_s).toDouble(), 70);
    EXPECT_EQ(Setting(1), u"XS100001"_s);
    // No voucher went with it: only the typed amount is asked about.
    ui.ExpectYesNo(u"是否放弃所做的修改？"_s, u"放弃修改"_s, true);
    FormBuySell->BitBtn2->click();
    EXPECT_EQ(Count(u"Bill"_s), 1);
}

TEST_F(BillEditorTest, FailedUndoDeletesNothing) {
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    AddLinkedVoucher(u"300"_s);
    const int bill = FormBuySell->CurrentBill;
    ASSERT_EQ(VouchersOf(bill), 1);
    // Makes any delete from Bill fail.
    RefuseChanges(u"KeepBills"_s, u"BEFORE DELETE"_s, u"Bill"_s, u"kept"_s);
    ui.ExpectYesNo(u"本单据已录入1张财务单据，取消后单据和这些财务单据都将被删除，确定要取消吗？"_s,
                   u"取消确认"_s, true);
    ui.ExpectMessage(u"数据删除失败"_s); // the engine's own text goes to the log
    // The confirmation is answered Yes, the delete fails, and only the generic failure message is
    // shown.
    FormBuySell->BitBtn2->click();
    EXPECT_FALSE(BillField(bill, u"BillIndex"_s).isNull());
    // Both rows survive, so the voucher delete and the bill delete are undone together.
    EXPECT_EQ(VouchersOf(bill), 1); // the voucher delete was rolled back with the bill's
}

TEST_F(BillEditorTest, StoredBillIsLockedUntilThePasswordIsGiven) {
    SetModifyPassword(u"Secret"_s);
    const qint64 b = AddBill(u"销售开单"_s, u"杭州远洋"_s, 800, u"XS0005"_s);
    AddVoucher(bank, u"杭州远洋"_s, 300, b);
    ASSERT_TRUE(OpenStored(b));
    // The customer index is looked up from the stored customer name.
    EXPECT_EQ(FormBuySell->PresetCustomer, customer);
    EXPECT_EQ(FormBuySell->Edit4->text(), u"李娜"_s);
    EXPECT_EQ(FormBuySell->ComboBox2->currentText(), u"中介服务"_s);
    EXPECT_EQ(FormBuySell->ComboBox3->currentText(), u"已签约"_s);
    EXPECT_EQ(FormBuySell->DateTimePicker1->date(), QDate(2024, 3, 1));
    // A locked bill hides all five edit buttons and shows the unlock button and SpeedButton1.
    EXPECT_EQ(EditButtonsHidden(), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_FALSE(FormBuySell->SpeedButton4->isHidden());
    EXPECT_FALSE(FormBuySell->SpeedButton1->isHidden());
    EXPECT_EQ(FormBuySell->DBGridEh1->RowCount(), 1);

    // Locked: store, delete and the voucher buttons do nothing, whatever is typed.
    FormBuySell->Edit2->setText(u"1"_s);
    // A click on a hidden button still runs its handler, so the lock has to be checked inside each
    // handler, and the grid double-click too.
    for (QPushButton* b :
         {FormBuySell->BitBtn1, FormBuySell->BitBtn3, FormBuySell->Button1, FormBuySell->Button3})
        b->click();
    FormBuySell->DBGridEh1DblClick();
    EXPECT_DOUBLE_EQ(BillField(b, u"BillSum"_s).toDouble(), 800);
    EXPECT_EQ(Count(u"MoneyTable"_s), 2);

    // The password is case-sensitive, so a different case is refused with a message.
    ExpectPassword(u"secret"_s);
    ui.ExpectMessage(u"密码错误，请重新操作"_s);
    FormBuySell->SpeedButton4->click();
    EXPECT_FALSE(FormBuySell->Unlocked);
    EXPECT_EQ(EditButtonsHidden(), (std::vector<bool>{true, true, true, true, true}));

    // The dialog is not confirmed: it stays locked and no message is shown.
    ExpectPassword(u"Secret"_s, false);
    FormBuySell->SpeedButton4->click();
    EXPECT_FALSE(FormBuySell->Unlocked);

    ExpectPassword(u"Secret"_s);
    FormBuySell->SpeedButton4->click();
    EXPECT_TRUE(FormBuySell->Unlocked);
    // Once unlocked, delete is shown as well.
    EXPECT_EQ(EditButtonsHidden(), (std::vector<bool>{false, false, false, false, false}));

    FormBuySell->Edit1->setText(u"XS0900"_s);
    ui.ExpectMessage(u"记录修改成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(FormBuySell->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(BillField(b, u"BillSum"_s).toDouble(), 1);
    EXPECT_EQ(BillField(b, u"BillSerial"_s).toString(), u"XS0900"_s);
    EXPECT_EQ(BillField(b, u"BillKind"_s).toString(), u"销售开单"_s);
    // BillMan is overwritten by the user who saved last.
    EXPECT_EQ(BillField(b, u"BillMan"_s).toString(), u"张伟"_s); // whoever saved last
    // Renumbering a stored bill does not record the new number in Setting.
    EXPECT_EQ(Setting(1), u"XS100000"_s);
}

TEST_F(BillEditorTest, ABillAnotherPcChangedMeanwhileGoesOverOnlyWhenTheUserSaysSo) {
    SetModifyPassword(u"k"_s);
    const qint64 b = AddBill(u"销售开单"_s, u"杭州远洋"_s, 800, u"XS0005"_s);
    ASSERT_TRUE(OpenStored(b));
    ExpectPassword(u"k"_s);
    FormBuySell->SpeedButton4->click();
    FormBuySell->Edit2->setText(u"1000"_s);
    // Another PC stores the same bill first.
    Sql(u"UPDATE Bill SET BillSum = 900, BillRemark = '加急', RowVersion = RowVersion + 1, RowChangedBy = "
        u"'王会计', "
        "RowChangedAt = '2024-03-15 10:30' WHERE BillIndex = ?"_s,
        {b});
    // The question names who changed the row and when, and lists each changed field as old value,
    // arrow, new value, with an empty field shown as a placeholder.
    const QString question = u"该记录已被王会计于2024-03-15 10:30修改，请重新打开后再修改\n\n改动的内容：\n"
                             "金额：800 → 900\n备注：（空） → 加急\n\n是否用本窗口中的内容覆盖？"_s;
    // No keeps the typed text in the editor and leaves the other PC's values in the table.
    ui.ExpectYesNo(question, u"记录已被修改"_s, false);
    FormBuySell->BitBtn1->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_NE(FormBuySell->result(), QDialog::Accepted);
    EXPECT_EQ(FormBuySell->Edit2->text(), u"1000"_s);
    EXPECT_DOUBLE_EQ(BillField(b, u"BillSum"_s).toDouble(), 900);
    // Deleting is refused the same way.
    ui.ExpectYesNo(u"确实要删除该记录吗？"_s, u"删除警告"_s, true);
    // Deleting asks for confirmation first, then refuses on the same version check, offering no
    // overwrite.
    ui.ExpectMessage(u"该记录已被王会计于2024-03-15 10:30修改，请重新打开后再修改"_s);
    FormBuySell->BitBtn3->click();
    EXPECT_EQ(Count(u"Bill"_s), 2);

    // Asked again, the user lets the typed fields go over the other PC's.
    ui.ExpectYesNo(question, u"记录已被修改"_s, true);
    ui.ExpectMessage(u"记录修改成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_DOUBLE_EQ(BillField(b, u"BillSum"_s).toDouble(), 1000);
    // Yes writes every field of the window, so the remark set by the other PC goes back to empty.
    EXPECT_EQ(BillField(b, u"BillRemark"_s).toString(), u""_s);
    // The overwrite counts as one more change on top of the other PC's.
    EXPECT_EQ(BillField(b, u"RowVersion"_s).toInt(), 2);
    EXPECT_EQ(BillField(b, u"RowChangedBy"_s).toString(), u"张伟"_s);
}

// Deleting an option never rewrites a bill: the editor shows the kind and progress the bill
// holds and stores them again unless another is picked. It used to show the first item and
// store that with any other change.
TEST_F(BillEditorTest, OptionsDeletedSinceStayAsTheBillHoldsThem) {
    const qint64 b = AddBill(u"销售开单"_s, u"杭州远洋"_s, 800);
    Sql(u"DELETE FROM Parameter WHERE ParameterValue IN ('中介服务', '已签约')"_s);
    ASSERT_TRUE(OpenStored(b));
    EXPECT_EQ(FormBuySell->ComboBox2->currentText(), u"中介服务"_s);
    EXPECT_EQ(FormBuySell->ComboBox3->currentText(), u"已签约"_s);
    // The values the bill holds are added back to their boxes without marking the form as changed.
    EXPECT_FALSE(FormBuySell->HasChanges());
    Unlock();
    FormBuySell->Edit3->setText(u"只改备注"_s);
    ui.ExpectMessage(u"记录修改成功"_s);
    FormBuySell->BitBtn1->click();
    // A change to the remark alone stores the reason and state again exactly as the bill held
    // them.
    EXPECT_EQ(BillField(b, u"BillReason"_s).toString(), u"中介服务"_s);
    EXPECT_EQ(BillField(b, u"BillState"_s).toString(), u"已签约"_s);
    EXPECT_EQ(BillField(b, u"BillRemark"_s).toString(), u"只改备注"_s);

    // Picking another stores that one; the next showing offers only the list's options.
    ASSERT_TRUE(OpenStored(b));
    Unlock();
    FormBuySell->ComboBox2->setCurrentIndex(FormBuySell->ComboBox2->findText(u"房屋买卖"_s));
    ui.ExpectMessage(u"记录修改成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(BillField(b, u"BillReason"_s).toString(), u"房屋买卖"_s);
    EXPECT_EQ(BillField(b, u"BillState"_s).toString(), u"已签约"_s);
    ASSERT_TRUE(OpenStored(b));
    // Once the bill no longer holds the deleted option, it is not added back to the box.
    EXPECT_EQ(FormBuySell->ComboBox2->findText(u"中介服务"_s), -1);

    // A new bill is offered the list's options only.
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    EXPECT_EQ(FormBuySell->ComboBox3->findText(u"已签约"_s), -1);
}

TEST_F(BillEditorTest, DeletingTheBillKeepsItsVouchers) {
    const qint64 b = AddBill(u"采购开单"_s, u"杭州远洋"_s, -500);
    const qint64 v = AddVoucher(bank, u"杭州远洋"_s, -200, b);
    ASSERT_TRUE(OpenStored(b));
    Unlock();
    ui.ExpectYesNo(u"确实要删除该记录吗？"_s, u"删除警告"_s, false);
    FormBuySell->BitBtn3->click();
    EXPECT_FALSE(BillField(b, u"BillIndex"_s).isNull());
    EXPECT_NE(FormBuySell->result(), QDialog::Accepted);

    ui.ExpectYesNo(u"确实要删除该记录吗？"_s, u"删除警告"_s, true);
    FormBuySell->BitBtn3->click();
    EXPECT_EQ(FormBuySell->result(), QDialog::Accepted);
    EXPECT_TRUE(BillField(b, u"BillIndex"_s).isNull());
    // The voucher still names the deleted bill's index.
    EXPECT_EQ(Field(u"MoneyTable"_s, u"MoneyBill"_s, u"MoneyIndex"_s, v).toLongLong(), b);
}

TEST_F(BillEditorTest, LinkedVouchersAreChangedAndDeletedFromTheList) {
    const qint64 b = AddBill(u"销售开单"_s, u"杭州远洋"_s, 1000);
    const qint64 income = AddVoucher(bank, u"杭州远洋"_s, 300, b, u"SR1"_s);
    const qint64 expense = AddVoucher(bank, u"杭州远洋"_s, -50, b, u"ZC1"_s);
    ASSERT_TRUE(OpenStored(b));
    TDataGrid* grid = FormBuySell->DBGridEh1;
    // Rows come in no fixed order, so the rows below are chosen by serial.
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->FooterText(u"MoneyCreateTime"_s), u"2条"_s);
    EXPECT_EQ(grid->FooterText(u"MoneyIn"_s), u"300"_s);
    EXPECT_EQ(grid->FooterText(u"MoneyOut"_s), u"50"_s);
    // The footers show income and expense unsigned, while the sum nets them: 300 minus 50 gives
    // 250.
    EXPECT_EQ(grid->FooterText(u"MoneySum"_s), u"250"_s);
    Unlock();

    // Double-click on the expense voucher opens it as an expense voucher.
    grid->SetCurrentRow(grid->CellText(0, u"MoneySerial"_s) == u"ZC1"_s ? 0 : 1);
    ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [&](TFormGetPay* f) {
        EXPECT_EQ(f->OpenMode, OpenMode::Change);
        EXPECT_EQ(f->DocKind, VoucherKind::Expense);
        EXPECT_EQ(f->CurrentVoucher, expense);
        EXPECT_EQ(f->Edit2->text(), u"50"_s);
        f->Edit2->setText(u"60"_s);
        ui.ExpectMessage(u"记录修改成功"_s);
        f->BitBtn1->click();
    });
    // The double-click is sent straight to the view, at the selected row.
    emit grid->View()->doubleClicked(grid->View()->model()->index(grid->CurrentRow(), 0));
    EXPECT_DOUBLE_EQ(Field(u"MoneyTable"_s, u"MoneySum"_s, u"MoneyIndex"_s, expense).toDouble(), -60);
    // An expense of 60 is stored as -60, and the sum reloads: 300 minus 60 gives 240.
    EXPECT_EQ(grid->FooterText(u"MoneySum"_s), u"240"_s);

    // Deleting the income voucher: No keeps it, Yes removes it and reloads the list.
    grid->SetCurrentRow(grid->CellText(0, u"MoneySerial"_s) == u"SR1"_s ? 0 : 1);
    ui.ExpectYesNo(u"确实要删除该记录吗？"_s, u"删除警告"_s, false);
    FormBuySell->Button3->click();
    EXPECT_EQ(VouchersOf(b), 2);
    ui.ExpectYesNo(u"确实要删除该记录吗？"_s, u"删除警告"_s, true);
    FormBuySell->Button3->click();
    EXPECT_TRUE(Field(u"MoneyTable"_s, u"MoneyIndex"_s, u"MoneyIndex"_s, income).isNull());
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->FooterText(u"MoneyCreateTime"_s), u"1条"_s);

    // Changed by another PC since the list was read: refused with who and when; it stays.
    Sql(u"UPDATE MoneyTable SET RowVersion = RowVersion + 1, RowChangedBy = '王会计', RowChangedAt = "
        "'2024-03-15 10:30' WHERE MoneyIndex = ?"_s,
        {expense});
    ui.ExpectYesNo(u"确实要删除该记录吗？"_s, u"删除警告"_s, true);
    ui.ExpectMessage(u"该记录已被王会计于2024-03-15 10:30修改，请重新打开后再修改"_s);
    FormBuySell->Button3->click();
    EXPECT_EQ(VouchersOf(b), 1);

    // Gone meanwhile: the message, nothing else.
    Sql(u"DELETE FROM MoneyTable WHERE MoneyIndex = ?"_s, {expense});
    // A row that is already gone gives only the not-found message, without the confirmation
    // question.
    ui.ExpectMessage(u"找不到要删除的记录"_s);
    FormBuySell->Button3->click();

    // The last voucher gone, the footers are empty rather than those of the earlier list.
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    // The same grid object is reused, so opening a new bill must also clear the earlier footers.
    EXPECT_EQ(grid->RowCount(), 0);
    EXPECT_TRUE(grid->FooterText(u"MoneyCreateTime"_s).isEmpty());
    EXPECT_TRUE(grid->FooterText(u"MoneySum"_s).isEmpty());
}

TEST_F(BillEditorTest, BillDeletedByAnotherWindow) {
    const qint64 gone = AddBill(u"销售开单"_s, u"杭州远洋"_s, 10);
    Sql(u"DELETE FROM Bill WHERE BillIndex = ?"_s, {gone});
    ui.ExpectMessage(u"找不到要修改的记录"_s);
    // OpenStored returns false after the message, so the form is never shown.
    EXPECT_FALSE(OpenStored(gone));

    const qint64 b = AddBill(u"销售开单"_s, u"O'Brien"_s, 10); // a quoted name opens too
    ASSERT_TRUE(OpenStored(b));
    // The name matches no customer, so PresetCustomer stays 0.
    EXPECT_EQ(FormBuySell->PresetCustomer, 0);
    Unlock();
    Sql(u"DELETE FROM Bill WHERE BillIndex = ?"_s, {b});
    ui.ExpectMessage(u"找不到要修改的记录"_s);
    FormBuySell->BitBtn1->click();
    ui.ExpectMessage(u"找不到要删除的记录"_s);
    FormBuySell->BitBtn3->click();
    EXPECT_NE(FormBuySell->result(), QDialog::Accepted);
    EXPECT_EQ(Count(u"Bill"_s), 1);

    // A new bill stored ahead and then deleted elsewhere: saving says so; closing takes no
    // voucher (the undo finds no bill) and asks only about what was typed.
    ASSERT_TRUE(OpenNew(u"销售开单"_s));
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    AddLinkedVoucher(u"5"_s);
    Sql(u"DELETE FROM Bill WHERE BillIndex = ?"_s, {FormBuySell->CurrentBill});
    ui.ExpectMessage(u"找不到要修改的记录"_s);
    // The row was deleted outside the editor, so saving the stored-ahead bill finds no row to
    // update.
    FormBuySell->BitBtn1->click();
    EXPECT_NE(FormBuySell->result(), QDialog::Accepted);
    ui.ExpectYesNo(u"是否放弃所做的修改？"_s, u"放弃修改"_s, true);
    FormBuySell->BitBtn2->click();
    EXPECT_EQ(Count(u"Bill"_s), 1);
}

TEST_F(BillEditorTest, ChooserStartsEitherKindAndRefreshesOnlyAfterAStore) {
    ProbeView probe;
    FormMain->BillCards = &probe;
    FormMain->PageControl1->setCurrentIndex(TFormMain::BillPage);
    // A value left over from an earlier window. The chooser must clear it before opening the
    // editor.
    FormBuySell->CustomerFixed = true; // left over from a customer's window
    ui.ExpectModal<TFormBuySell>(u"FormBuySell"_s, [](TFormBuySell* f) {
        EXPECT_EQ(f->DocKind, BillKind::Purchase);
        EXPECT_FALSE(f->CustomerFixed);
        EXPECT_TRUE(f->ComboBox5->isEnabled());
        f->BitBtn2->click();
    });
    // SpeedButton2 opens a purchase bill. Cancelling stores nothing, so the view is not refreshed.
    FormBill->SpeedButton2->click();
    EXPECT_EQ(probe.refreshes, 0);

    ui.ExpectModal<TFormBuySell>(u"FormBuySell"_s, [this](TFormBuySell* f) {
        EXPECT_EQ(f->DocKind, BillKind::Sales);
        f->ComboBox5->setEditText(u"杭州远洋"_s);
        ui.ExpectMessage(u"单据新增成功"_s);
        f->BitBtn1->click();
    });
    // SpeedButton1 opens a sales bill. A store refreshes the view once and accepts the chooser.
    FormBill->SpeedButton1->click();
    EXPECT_EQ(probe.refreshes, 1);
    EXPECT_EQ(FormBill->result(), QDialog::Accepted);
    EXPECT_EQ(Count(u"Bill"_s), 2);
    // Unhooks the view, so the form does not keep a pointer to the local object after it is
    // destroyed.
    FormMain->BillCards = nullptr;
}

} // namespace
