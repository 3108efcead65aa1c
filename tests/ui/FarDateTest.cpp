// A bill or voucher dated more than a year from the working date is confirmed before it is
// stored: such a document drops out of the month's lists, and a clerk who mistyped the year
// would believe it never stored. No leaves the focus on the date with nothing stored.

#include "tests/ui/DocumentFixture.h"

#include "bills/BuySellForm.h"
#include "vouchers/GetPayForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

class FarDateTest : public tevtest::DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp(); // working date 2024-03-10
        bank = AddAccount(u"工商银行"_s);
        AddCustomer(u"杭州远洋"_s);
    }

    static QString Question(const QString& date) {
        return u"单据日期%1与当前日期2024-3-10相差一年以上，确定要保存吗？"_s.arg(date);
    }
    void OpenNewBill() {
        ASSERT_TRUE(OpenNewSalesBill());
        FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
        FormBuySell->Edit2->setText(u"100"_s);
    }
    void OpenNewVoucher() {
        FormGetPay->OpenMode = OpenMode::New;
        FormGetPay->DocKind = VoucherKind::Income;
        FormGetPay->LinkedBill = 0;
        FormGetPay->PresetCustomer = 0;
        FormGetPay->CustomerFixed = false;
        ASSERT_TRUE(FormGetPay->RunFormShow());
        FormGetPay->ComboBox1->setCurrentIndex(FormGetPay->ComboBox1->findText(u"工商银行"_s));
        FormGetPay->ComboBox5->setEditText(u"杭州远洋"_s);
        FormGetPay->Edit2->setText(u"100"_s);
    }

    qint64 bank = 0;
};

struct DocumentEditor {
    const char* name;
    std::function<void()> open;
    TForm* form;
    QDateEdit* date;
    QPushButton* store;
    QString stored; // the message of a stored document
    std::function<int()> count;
    QString dateColumn; // in the newest row
};

TEST_F(FarDateTest, BillAndVoucherEditorsConfirmADateFarFromTheWorkingDate) {
    const DocumentEditor editors[] = {
        {"bill editor", [this] { OpenNewBill(); }, FormBuySell, FormBuySell->DateTimePicker1,
         FormBuySell->BitBtn1, u"单据新增成功"_s, [this] { return Count(u"Bill"_s); },
         u"SELECT BillCreateTime FROM Bill ORDER BY BillIndex DESC LIMIT 1"_s},
        {"voucher editor", [this] { OpenNewVoucher(); }, FormGetPay, FormGetPay->DateTimePicker1,
         FormGetPay->BitBtn1, u"记录新增成功"_s, [this] { return Count(u"MoneyTable"_s); },
         u"SELECT MoneyCreateTime FROM MoneyTable ORDER BY MoneyIndex DESC LIMIT 1"_s},
    };
    const struct {
        QDate date;
        bool asks;
    } dates[] = {
        {QDate(2099, 12, 31), true}, {QDate(2025, 3, 11), true},  {QDate(2023, 3, 9), true},
        {QDate(2025, 3, 10), false}, {QDate(2023, 3, 10), false}, {QDate(2024, 1, 5), false},
    };
    for (const DocumentEditor& e : editors) {
        for (const auto& d : dates) {
            const QString shown = d.date.toString(u"yyyy-M-d"_s);
            SCOPED_TRACE(std::string(e.name) + " " + shown.toStdString());
            const int before = e.count();
            e.open();
            e.date->setDate(d.date);
            if (d.asks) {
                // No: nothing stored, the focus back on the date, the editor open.
                e.form->FocusControl(nullptr);
                ui.ExpectYesNo(Question(shown), u"日期确认"_s, false, DefaultAnswer::No);
                e.store->click();
                EXPECT_EQ(e.count(), before);
                EXPECT_EQ(e.form->FocusedControl(), e.date);
                EXPECT_NE(e.form->result(), QDialog::Accepted);
                ui.ExpectYesNo(Question(shown), u"日期确认"_s, true, DefaultAnswer::No);
            }
            ui.ExpectMessage(e.stored);
            e.store->click();
            EXPECT_TRUE(ui.AllUsed());
            EXPECT_EQ(e.form->result(), QDialog::Accepted);
            EXPECT_EQ(e.count(), before + 1);
            EXPECT_EQ(Scalar(e.dateColumn).toDate(), d.date);
        }
    }
}

// Asked once: a bill stored ahead for its first voucher is not asked about again when it is
// saved; a stored document keeping its own date is not asked about at all.
TEST_F(FarDateTest, AskedOnceAndNeverForADateAsStored) {
    OpenNewBill();
    FormBuySell->DateTimePicker1->setDate(QDate(2099, 12, 31));
    ui.ExpectYesNo(Question(u"2099-12-31"_s), u"日期确认"_s, true);
    ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [this](TFormGetPay* f) {
        f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(u"工商银行"_s));
        f->Edit2->setText(u"30"_s);
        ui.ExpectMessage(u"记录新增成功"_s); // the voucher keeps the working date
        f->BitBtn1->click();
    });
    FormBuySell->Button1->click();
    const qint64 ahead = FormBuySell->CurrentBill;
    ASSERT_GT(ahead, 1);
    ui.ExpectMessage(u"单据新增成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(Field(u"Bill"_s, u"BillCreateTime"_s, u"BillIndex"_s, ahead).toDate(), QDate(2099, 12, 31));

    // Reopened and changed otherwise: the date is the bill's own, nothing is asked.
    FormBuySell->OpenMode = OpenMode::Change;
    FormBuySell->CurrentBill = int(ahead);
    FormBuySell->Unlocked = false;
    ASSERT_TRUE(FormBuySell->RunFormShow());
    FormBuySell->SpeedButton4->click(); // no modification password: unlocks at once
    FormBuySell->Edit3->setText(u"备注"_s);
    ui.ExpectMessage(u"记录修改成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_EQ(Field(u"Bill"_s, u"BillRemark"_s, u"BillIndex"_s, ahead).toString(), u"备注"_s);

    // A stored voucher likewise; moved to another far date, it is asked again.
    const qint64 v = AddVoucher(bank, u"杭州远洋"_s, 50);
    Sql(u"UPDATE MoneyTable SET MoneyCreateTime = '2020-01-02' WHERE MoneyIndex = ?"_s, {v});
    FormGetPay->OpenMode = OpenMode::Change;
    FormGetPay->DocKind = VoucherKind::Income;
    FormGetPay->CurrentVoucher = int(v);
    ASSERT_TRUE(FormGetPay->RunFormShow());
    ASSERT_EQ(FormGetPay->DateTimePicker1->date(), QDate(2020, 1, 2));
    FormGetPay->Edit3->setText(u"备注"_s);
    ui.ExpectMessage(u"记录修改成功"_s);
    FormGetPay->BitBtn1->click();
    EXPECT_EQ(Field(u"MoneyTable"_s, u"MoneyRemark"_s, u"MoneyIndex"_s, v).toString(), u"备注"_s);

    ASSERT_TRUE(FormGetPay->RunFormShow());
    FormGetPay->DateTimePicker1->setDate(QDate(2020, 1, 3));
    ui.ExpectYesNo(Question(u"2020-1-3"_s), u"日期确认"_s, false);
    FormGetPay->BitBtn1->click();
    EXPECT_EQ(Field(u"MoneyTable"_s, u"MoneyCreateTime"_s, u"MoneyIndex"_s, v).toDate(), QDate(2020, 1, 2));
    EXPECT_TRUE(ui.AllUsed());
}

} // namespace
