// One rule for every amount box: only a plain amount (digits with at most one decimal point)
// is taken; anything else is refused with one message naming the box, the focus back in the
// box and every table as it was. An empty box keeps the meaning of its own window.

#include "tests/ui/DocumentFixture.h"

#include "accounts/AccountForm2.h"
#include "bills/BuySellForm.h"
#include "cards/AccountCards.h"
#include "customers/CustomerForm2.h"
#include "reports/BillReportForm.h"
#include "reports/MoneyReportForm.h"
#include "vouchers/GetPayForm.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// The refusal of each window, naming the box by its caption.
QString BadAmount(const QString& caption) {
    // The refusal is a fixed prefix followed directly by the caption, so the expected messages of
    // the six boxes differ only in their caption and are compared as whole strings.
    return u"金额格式有误，请重新输入："_s + caption;
}

// Each test starts with one account and one customer. The voucher editor finds that account by its
// text, and the bill and voucher editors type that customer's name, so renaming either here breaks
// those boxes.
class AmountRuleTest : public tevtest::DocumentFixture {
protected:
    // The base SetUp runs before the rows are added.
    void SetUp() override {
        DocumentFixture::SetUp();
        AddAccount(u"工商银行"_s);
        AddCustomer(u"杭州远洋"_s);
    }
};

// What each box does with the text typed into it: true when the window took the figure.
struct Box {
    // Besides labelling the trace, the name steers the loop below, which compares it against
    // literal strings to decide which message to queue. Renaming a box means changing those
    // comparisons too.
    const char* name;
    // The loop queues this message before an entry that should be refused. The account editor
    // queues its own instead.
    QString refusal;
    // For example, the voucher and account editors refuse an empty box, while the bill editor,
    // customer editor and both search windows take it.
    bool emptyTaken; // what an empty box means in this window
    // The callback receives the typed text, the running entry number n (used to make new names
    // unique), the expected outcome and the scripted UI. It returns whether the window's result
    // was Accepted after its OK button was clicked.
    std::function<bool(const QString&, int n, bool expected, tevtest::ScriptedUi&)> enter;
};

// Six boxes times nine inputs gives 54 entries. n numbers them from 1, so the bill editor gets 1
// to 9, the voucher editor 10 to 18, the customer editor 19 to 27, and so on.
TEST_F(AmountRuleTest, EveryAmountBoxTakesOnlyAPlainAmount) {
    const Box boxes[] = {
        {"bill editor", BadAmount(u"单据金额"_s), true,
         [](const QString& text, int, bool, tevtest::ScriptedUi& ui) {
             // The form is set up for a new sales bill with no fixed or preset customer, so the
             // customer combo's edit text can be typed before the amount.
             FormBuySell->OpenMode = OpenMode::New;
             FormBuySell->DocKind = BillKind::Sales;
             FormBuySell->CurrentBill = 1;
             FormBuySell->PresetCustomer = 0;
             FormBuySell->CustomerFixed = false;
             EXPECT_TRUE(FormBuySell->RunFormShow());
             FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
             FormBuySell->Edit2->setText(text);
             // The history length is taken just before the click, so the check two lines down
             // proves the click showed exactly one message: the success text or the refusal.
             const int before = int(ui.History().size());
             FormBuySell->BitBtn1->click();
             const bool taken = FormBuySell->result() == QDialog::Accepted;
             EXPECT_EQ(ui.History().back().text, taken ? u"单据新增成功"_s : BadAmount(u"单据金额"_s));
             EXPECT_EQ(int(ui.History().size()), before + 1);
             // Focus is checked only on refusal, when the window stays open with the amount box
             // focused.
             if (!taken) {
                 EXPECT_EQ(FormBuySell->FocusedControl(), FormBuySell->Edit2);
             }
             return taken;
         }},
        {"voucher editor", BadAmount(u"金额"_s), false,
         [](const QString& text, int, bool, tevtest::ScriptedUi& ui) {
             FormGetPay->OpenMode = OpenMode::New;
             FormGetPay->DocKind = VoucherKind::Income;
             FormGetPay->LinkedBill = 0;
             FormGetPay->PresetCustomer = 0;
             FormGetPay->CustomerFixed = false;
             FormGetPay->PresetCustomerName.clear();
             FormGetPay->PresetReason.clear();
             FormGetPay->PresetAmount.clear();
             FormGetPay->PresetRemark.clear();
             EXPECT_TRUE(FormGetPay->RunFormShow());
             // The account comes from SetUp and is chosen by its text.
             FormGetPay->ComboBox1->setCurrentIndex(FormGetPay->ComboBox1->findText(u"工商银行"_s));
             FormGetPay->ComboBox5->setEditText(u"杭州远洋"_s);
             FormGetPay->Edit2->setText(text);
             const int before = int(ui.History().size());
             FormGetPay->BitBtn1->click();
             const bool taken = FormGetPay->result() == QDialog::Accepted;
             EXPECT_EQ(ui.History().back().text, taken ? u"记录新增成功"_s : BadAmount(u"金额"_s));
             EXPECT_EQ(int(ui.History().size()), before + 1);
             if (!taken) {
                 EXPECT_EQ(FormGetPay->FocusedControl(), FormGetPay->Edit2);
             }
             return taken;
         }},
        {"customer editor", BadAmount(u"起初欠款"_s), true,
         [](const QString& text, int n, bool, tevtest::ScriptedUi& ui) {
             FormCustomer2->EditMode = 0;
             EXPECT_TRUE(FormCustomer2->RunFormShow());
             // Each accepted entry creates a customer, so the name carries n to keep every entry
             // new. For example, the first customer entry gets n = 19 and the name ends in 19.
             const QString name = u"新客户%1"_s.arg(n);
             FormCustomer2->CustomerName->setText(name);
             FormCustomer2->CustomerOwe->setText(text);
             const int before = int(ui.History().size());
             FormCustomer2->BitBtn1->click();
             const bool taken = FormCustomer2->result() == QDialog::Accepted;
             EXPECT_EQ(ui.History().back().text,
                       taken ? u"客户　%1　新增成功"_s.arg(name) : BadAmount(u"起初欠款"_s));
             EXPECT_EQ(int(ui.History().size()), before + 1);
             if (!taken) {
                 EXPECT_EQ(FormCustomer2->FocusedControl(), FormCustomer2->CustomerOwe);
             }
             return taken;
         }},
        {"account editor", BadAmount(u"起初金额"_s), false,
         [](const QString& text, int n, bool expected, tevtest::ScriptedUi& ui) {
             // The account window is modal. Its checks run in the ExpectModal callback, which the
             // scripted UI calls when NewAccountClick shows the window, so taken is set by the
             // time NewAccountClick returns.
             bool taken = false;
             const QString name = u"帐户%1"_s.arg(n);
             ui.ExpectModal<TFormAccount2>(u"FormAccount2"_s, [&](TFormAccount2* f) {
                 f->Edit1->setText(name);
                 f->Edit2->setText(text);
                 const int before = int(ui.History().size());
                 // The refusal is queued here, inside the modal, because the outer loop skips this
                 // box. The success message is queued outside, at the later line.
                 if (!expected) ui.ExpectMessage(BadAmount(u"起初金额"_s));
                 f->SpeedButton1->click();
                 taken = f->result() == QDialog::Accepted;
                 // An accepted entry adds no message during the click, because its success message
                 // comes only after the window has closed. That is why the success expectation is
                 // queued after ExpectModal and before NewAccountClick.
                 EXPECT_EQ(int(ui.History().size()), before + (taken ? 0 : 1));
                 if (!taken) {
                     EXPECT_EQ(f->FocusedControl(), f->Edit2);
                     // Closing a refused window asks whether to give up the changes. Answering yes
                     // lets SpeedButton2 close it, so the modal ends and the next entry starts
                     // clean.
                     ui.ExpectYesNo(u"是否放弃所做的修改？"_s, u"放弃修改"_s, true);
                     f->SpeedButton2->click();
                 }
             });
             if (expected) ui.ExpectMessage(u"帐户　%1　新增成功"_s.arg(name));
             static_cast<AccountCardPage*>(FormMain->AccountCards)->NewAccountClick();
             return taken;
         }},
        {"bill search bounds", BadAmount(u"金额范围"_s), true,
         [](const QString& text, int, bool, tevtest::ScriptedUi& ui) {
             // Both bound boxes get the same text, so a refusal is expected with focus on Edit2,
             // the lower bound.
             EXPECT_TRUE(FormBillReport->RunFormShow());
             FormBillReport->ComboBox5->setCurrentIndex(1);
             FormBillReport->CheckBox2->click();
             FormBillReport->Edit2->setText(text);
             FormBillReport->Edit4->setText(text);
             const int before = int(ui.History().size());
             FormBillReport->SpeedButton1->click();
             const bool taken = FormBillReport->result() == QDialog::Accepted;
             // An accepted search shows no message, which is why the loop queues no success text
             // for the two search boxes.
             EXPECT_EQ(int(ui.History().size()), before + (taken ? 0 : 1));
             if (!taken) {
                 EXPECT_EQ(ui.History().back().text, BadAmount(u"金额范围"_s));
                 EXPECT_EQ(FormBillReport->FocusedControl(), FormBillReport->Edit2);
             }
             return taken;
         }},
        {"voucher search bounds", BadAmount(u"金额范围"_s), true,
         [](const QString& text, int, bool, tevtest::ScriptedUi& ui) {
             EXPECT_TRUE(FormMoneyReport->RunFormShow());
             FormMoneyReport->ComboBox5->setCurrentIndex(2);
             FormMoneyReport->CheckBox2->click();
             // The lower bound is fixed at 1 and only the upper box, Edit4, gets the text, so
             // refusals land on Edit4. The accepted uppers, 99.5 and 7, both lie above 1.
             FormMoneyReport->Edit2->setText(u"1"_s);
             FormMoneyReport->Edit4->setText(text);
             const int before = int(ui.History().size());
             FormMoneyReport->BitBtn1->click();
             const bool taken = FormMoneyReport->result() == QDialog::Accepted;
             EXPECT_EQ(int(ui.History().size()), before + (taken ? 0 : 1));
             if (!taken) {
                 EXPECT_EQ(ui.History().back().text, BadAmount(u"金额范围"_s));
                 EXPECT_EQ(FormMoneyReport->FocusedControl(), FormMoneyReport->Edit4);
             }
             return taken;
         }},
    };
    const struct {
        QString text;
        // These are the expected outcomes of the inputs. For example, 1,000, -5, 12元 and 1.2.3 are
        // refused, while 007 is taken as a plain amount.
        int taken; // 1 taken, 0 refused, -1 the box's own rule for an empty box
    } inputs[] = {
        {u"1,000"_s, 0}, {u"abc"_s, 0},  {u"-5"_s, 0},  {u"12元"_s, 0}, {u"1.2.3"_s, 0},
        {u"."_s, 0},     {u"99.5"_s, 1}, {u"007"_s, 1}, {u""_s, -1},
    };
    int n = 0;
    for (const Box& box : boxes) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(std::string(box.name) + " / \"" + input.text.toStdString() + "\"");
            // For the empty input, -1 defers to the box. In the voucher editor emptyTaken is
            // false, so expected is false and the refusal is queued.
            const bool expected = input.taken == -1 ? box.emptyTaken : input.taken == 1;
            // The editors answer with their own messages; the scripted seam takes them in order.
            const QString tablesBefore = Tables();
            // The account editor queues its own messages inside enter, because they must
            // interleave with its modal window and the yes/no question.
            if (std::string(box.name) != "account editor") {
                if (!expected) {
                    ui.ExpectMessage(box.refusal);
                } else if (std::string(box.name) == "bill editor") {
                    ui.ExpectMessage(u"单据新增成功"_s);
                } else if (std::string(box.name) == "voucher editor") {
                    ui.ExpectMessage(u"记录新增成功"_s);
                } else if (std::string(box.name) == "customer editor") {
                    // Here n is still the previous entry's number, because ++n happens in the call
                    // below, so the expected customer name uses n + 1.
                    ui.ExpectMessage(u"客户　新客户%1　新增成功"_s.arg(n + 1));
                }
            }
            // The pre-increment means n inside enter is this entry's own number.
            const bool taken = box.enter(input.text, ++n, expected, ui);
            EXPECT_EQ(taken, expected);
            // Every message queued for this entry must have been consumed, so a missing or extra
            // message is caught per entry rather than at the end.
            EXPECT_TRUE(ui.AllUsed());
            if (!expected) {
                EXPECT_EQ(Tables(), tablesBefore);
            }
        }
    }
    // What was taken was stored as typed: the figures, not 0.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Bill WHERE BillSum = 99.5"_s).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Bill WHERE BillSum = 7"_s).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneySum = 99.5"_s).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Customer WHERE CustomerOwe = 7"_s).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Account WHERE AccountBase = 99.5"_s).toInt(), 1);
}

} // namespace
