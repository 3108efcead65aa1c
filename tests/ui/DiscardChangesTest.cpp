// Nothing typed into an editor is dropped without a question: 取消, Escape and the title bar's
// close button ask "是否放弃所做的修改？" once a field differs from what the editor showed (No: the
// editor stays with everything in it; Yes: it closes and nothing is stored), and close at once
// when nothing changed.

#include "tests/ui/DocumentFixture.h"

#include "accounts/AccountForm2.h"
#include "bills/BuySellForm.h"
#include "customers/CustomerForm2.h"
#include "vouchers/GetPayForm.h"

#include <QApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Stores a customer, a sales bill of 800 and a voucher of 300 on a bank account, and keeps their
// indexes so the "stored" editors can open real rows.
class DiscardChangesTest : public tevtest::DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        const qint64 bank = AddAccount(u"工商银行"_s);
        customer = AddCustomer(u"杭州远洋"_s);
        bill = AddBill(u"销售开单"_s, u"杭州远洋"_s, 800);
        voucher = AddVoucher(bank, u"杭州远洋"_s, 300);
    }

    qint64 customer = 0;
    qint64 bill = 0;
    qint64 voucher = 0;
};

// One editor to try. open must return true, and the same form object serves both its new and
// stored cases. field is typed into, and cancel is the 取消 button.
struct Editor {
    const char* name;
    std::function<bool()> open; // sets the editor up as its callers do
    TForm* form;
    QLineEdit* field; // a field to type into
    QPushButton* cancel;
};

enum class Way { CancelButton, Escape, CloseButton };

TEST_F(DiscardChangesTest, EveryEditorAsksBeforeDroppingWhatWasTyped) {
    const Editor editors[] = {
        {"new bill",
         [] {
             FormBuySell->OpenMode = OpenMode::New;
             FormBuySell->DocKind = BillKind::Sales;
             FormBuySell->CurrentBill = 1;
             FormBuySell->PresetCustomer = 0;
             FormBuySell->CustomerFixed = false;
             return FormBuySell->RunFormShow();
         },
         FormBuySell, FormBuySell->Edit3, FormBuySell->BitBtn2},
        {"stored bill, locked",
         [this] {
             FormBuySell->OpenMode = OpenMode::Change;
             FormBuySell->DocKind = BillKind::Sales;
             FormBuySell->CurrentBill = int(bill);
             FormBuySell->Unlocked = false;
             return FormBuySell->RunFormShow();
         },
         FormBuySell, FormBuySell->Edit3, FormBuySell->BitBtn2},
        {"new voucher",
         [] {
             FormGetPay->OpenMode = OpenMode::New;
             FormGetPay->DocKind = VoucherKind::Income;
             FormGetPay->LinkedBill = 0;
             FormGetPay->PresetCustomer = 0;
             FormGetPay->CustomerFixed = false;
             return FormGetPay->RunFormShow();
         },
         FormGetPay, FormGetPay->Edit3, FormGetPay->BitBtn2},
        {"stored voucher",
         [this] {
             FormGetPay->OpenMode = OpenMode::Change;
             FormGetPay->DocKind = VoucherKind::Income;
             FormGetPay->CurrentVoucher = int(voucher);
             return FormGetPay->RunFormShow();
         },
         FormGetPay, FormGetPay->Edit3, FormGetPay->BitBtn2},
        {"new customer",
         [] {
             FormCustomer2->EditMode = 0;
             return FormCustomer2->RunFormShow();
         },
         FormCustomer2, FormCustomer2->CustomerRemark, FormCustomer2->BitBtn2},
        {"stored customer",
         [this] {
             FormCustomer2->EditMode = 1;
             FormCustomer2->EditIndex = customer;
             return FormCustomer2->RunFormShow();
         },
         FormCustomer2, FormCustomer2->CustomerRemark, FormCustomer2->BitBtn2},
        {"new account",
         [] {
             FormAccount2->EditName.clear();
             return FormAccount2->RunFormShow();
         },
         FormAccount2, FormAccount2->Edit1, FormAccount2->SpeedButton2},
        {"stored account",
         [] {
             FormAccount2->EditName = u"工商银行"_s;
             return FormAccount2->RunFormShow();
         },
         FormAccount2, FormAccount2->Edit2, FormAccount2->SpeedButton2},
    };
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Way::CancelButton, "取消"}, {Way::Escape, "Escape"}, {Way::CloseButton, "close button"}};
    const QString question = u"是否放弃所做的修改？"_s;
    // A snapshot of every table the editors write, taken once. Every round must leave the tables
    // equal to it.
    const QString before = Tables();

    for (const Editor& e : editors) {
        for (const auto& w : ways) {
            // 0: nothing typed; 1: typed, answered No; 2: typed, answered Yes.
            for (int step = 0; step < 3; ++step) {
                SCOPED_TRACE(std::string(e.name) + " / " + w.name + " / step " + std::to_string(step));
                ASSERT_TRUE(e.open());
                e.form->show();
                // Appending 9 makes the field differ from what the editor showed, even when a
                // stored row already filled it.
                const QString typed = e.field->text() + u"9"_s;
                if (step > 0) {
                    e.field->setText(typed);
                    // The answer is scripted before the action: No on step 1, Yes on step 2. On
                    // step 0 nothing is scripted, because an unchanged editor must close without
                    // asking.
                    ui.ExpectYesNo(question, u"放弃修改"_s, step == 2, DefaultAnswer::No);
                }
                switch (w.way) {
                case Way::CancelButton:
                    e.cancel->click();
                    break;
                case Way::Escape: {
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    // Escape goes to the field that has the text, as a user's key press would.
                    QApplication::sendEvent(e.field, &escape);
                    break;
                }
                case Way::CloseButton:
                    // close() goes through the same close handling as the title bar's button.
                    e.form->close();
                    break;
                }
                EXPECT_TRUE(ui.AllUsed());
                // Only answering No keeps the window open with the typed text. Closing without
                // changes and answering Yes both end as Rejected.
                const bool kept = step == 1;
                EXPECT_EQ(e.form->isVisible(), kept);
                if (kept) {
                    EXPECT_EQ(e.field->text(), typed);
                } else {
                    EXPECT_EQ(e.form->result(), QDialog::Rejected);
                }
                EXPECT_EQ(Tables(), before);
                // Hiding the form resets it for the next round, since each editor's form object is
                // reused for all nine rounds.
                e.form->hide();
            }
        }
    }
}

} // namespace
