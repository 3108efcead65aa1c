// The customer window: the balance up to the working date, new documents for the customer,
// the month's documents in the report lists, changing the customer and its document folder.

#include "tests/ui/CustomerFixture.h"

#include "access/AskForm.h"
#include "app/ShareDM.h"
#include "bills/BuySellForm.h"
#include "customers/CustomerForm.h"
#include "customers/CustomerForm2.h"
#include "reports/ReportLists.h"
#include "ui/Globals.h"
#include "vouchers/GetPayForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Drives the shared FormCustomer window directly rather than through a tile, and adds helpers that
// store numbered bills and vouchers and read the report lists that the month buttons fill.
class CustomerWindowTest : public tevtest::CustomerFixture {
protected:
    // Sets the window up on a customer as a tile click does; false when it closed itself.
    bool Show(qint64 customer) {
        // Set before RunFormShow, because the window takes its customer from this field. Its bool
        // result is false when the window closed itself instead of showing.
        FormCustomer->CurrentCustomer = int(customer);
        return FormCustomer->RunFormShow();
    }
    // The five figures in their on-screen order: opening debt, sales, purchases, net vouchers,
    // balance. The tests below compare against lists in this same order.
    static QStringList Amounts() {
        QStringList texts;
        for (QLabel* l : {FormCustomer->LabelFirstOwe, FormCustomer->LabelSell, FormCustomer->LabelBuy,
                          FormCustomer->LabelGet, FormCustomer->LabelOwe})
            texts << l->text();
        return texts;
    }
    static QStringList Fields() {
        return {FormCustomer->Edit1->text(), FormCustomer->Edit2->text(), FormCustomer->Edit3->text(),
                FormCustomer->Edit4->text()};
    }
    // Runs act in the shown window; the result the window closed with, or -1 when it stayed open.
    static int ClosedWith(const std::function<void()>& act) {
        // Stays -1 unless QDialog::finished fires while act runs.
        int result = -1;
        // The lambda captures result by reference.
        const auto c = QObject::connect(FormCustomer, &QDialog::finished, [&](int r) { result = r; });
        act();
        // Disconnected before returning, so a later finished signal cannot write to the dead
        // local. It also keeps one call's result out of the next call.
        QObject::disconnect(c);
        return result;
    }
    // Queues the handler for the password prompt, so it must run before the click that raises the
    // prompt. ok picks BitBtn1 to confirm or BitBtn2 to cancel. The title check makes sure the
    // prompt is the one for changing data.
    void ExpectPassword(const QString& text, bool ok = true) {
        ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [text, ok](TFormAsk* f) {
            EXPECT_EQ(f->windowTitle(), u"修改密码"_s);
            f->Edit1->setText(text);
            (ok ? f->BitBtn1 : f->BitBtn2)->click();
        });
    }
    // Sends a press and then a release at the centre of the widget. The press carries LeftButton
    // in its button state and the release carries NoButton, as a real click would. sendEvent
    // delivers both at once, so any modal that the click opens runs before Click returns.
    static void Click(QWidget* w) {
        const QPointF pos(w->width() / 2.0, w->height() / 2.0);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        }
    }
    // Returns the new key so vouchers can be filed under this account.
    qint64 AddAccount(const QString& name) {
        Sql(u"INSERT INTO Account (AccountName) VALUES (?)"_s, {name});
        return LastKey();
    }
    // AddBill leaves BillSerial unset. The UPDATE then numbers the row with the highest BillIndex,
    // which is the row just inserted, as long as keys grow. The date is ISO text such as
    // "2024-01-31", and the salesman defaults to 总经理.
    void Bill(const QString& serial, const QString& customer, double sum, const QString& date,
              const QString& man = u"总经理"_s) {
        AddBill(customer, sum, QDate::fromString(date, Qt::ISODate), man);
        Sql(u"UPDATE Bill SET BillSerial = ? WHERE BillIndex = (SELECT MAX(BillIndex) FROM Bill)"_s,
            {serial});
    }
    // AddVoucher always files under account 2. This moves the newest voucher to the given account
    // and gives it its serial number.
    void Voucher(const QString& serial, qint64 account, const QString& customer, double sum,
                 const QString& date, const QString& man = u"总经理"_s) {
        AddVoucher(customer, sum, QDate::fromString(date, Qt::ISODate), man);
        Sql(u"UPDATE MoneyTable SET MoneySerial = ?, MoneyAccount = ? "
            "WHERE MoneyIndex = (SELECT MAX(MoneyIndex) FROM MoneyTable)"_s,
            {serial, account});
    }
    // Sorted so the comparisons do not depend on the grid's row order.
    static QStringList Column(const TDataGrid* grid, const QString& field) {
        QStringList values;
        for (int row = 0; row < grid->RowCount(); ++row)
            values << grid->CellText(row, field);
        values.sort();
        return values;
    }
    BillReportList* Bills() const { return static_cast<BillReportList*>(FormMain->BillReport); }
    MoneyReportList* Vouchers() const { return static_cast<MoneyReportList*>(FormMain->MoneyReport); }
};

// Stores an opening debt of 1000 and documents on both sides of the working date (ui.today, which
// the comments place on 2024-03-15), plus one bill for another customer. Only the customer's
// documents dated on or before that date should count.
TEST_F(CustomerWindowTest, BalanceIsTheFormulaUpToTheWorkingDate) {
    const qint64 c = AddCustomer(u"张三"_s, 1000, u"王建国"_s);
    Sql(u"UPDATE Customer SET CustomerPhone = '0571-8888', CustomerHandPhone = '13800001111' "
        "WHERE CustomerIndex = ?"_s,
        {c});
    AddBill(u"张三"_s, 500, QDate(2024, 3, 1));
    AddBill(u"张三"_s, -300, QDate(2024, 3, 5));
    AddVoucher(u"张三"_s, 200, QDate(2024, 3, 10));
    AddVoucher(u"张三"_s, -50, QDate(2024, 3, 15)); // on the working date: counted
    AddBill(u"张三"_s, 9999, QDate(2024, 3, 16));   // after it: left out
    AddVoucher(u"张三"_s, 777, QDate(2024, 3, 16));
    AddBill(u"李四"_s, 123, QDate(2024, 3, 1)); // someone else's

    // Show returns true here because the customer exists.
    ASSERT_TRUE(Show(c));
    // Field order: name, phone, contact, mobile.
    EXPECT_EQ(Fields(), (QStringList{u"张三"_s, u"0571-8888"_s, u"王建国"_s, u"13800001111"_s}));
    // Sales are 500, and the -300 bill shows as 300 of purchases. The vouchers net 200 - 50 = 150.
    // The balance is 1000 + 500 - 300 - 150 = 1050. Neither the 16 March bill nor the 16 March
    // voucher is counted.
    EXPECT_EQ(Amounts(), (QStringList{u"1000"_s, u"500"_s, u"300"_s, u"150"_s, u"1050"_s}));

    // Each showing recomputes at the working date of the moment.
    FormMain->SetWorkingDate(QDate(2024, 3, 4));
    ASSERT_TRUE(Show(c));
    // On 2024-03-04 only the 1 March sale counts, so the balance is 1000 + 500 = 1500.
    EXPECT_EQ(Amounts(), (QStringList{u"1000"_s, u"500"_s, u"0"_s, u"0"_s, u"1500"_s}));
    FormMain->SetWorkingDate(QDate(2024, 2, 1));
    ASSERT_TRUE(Show(c));
    // Before every document, so only the opening 1000 remains.
    EXPECT_EQ(Amounts(), (QStringList{u"1000"_s, u"0"_s, u"0"_s, u"0"_s, u"1000"_s}));

    // A quote in the name is text like any other; cents add up without residue.
    FormMain->SetWorkingDate(ui.today);
    const qint64 q = AddCustomer(u"O'Brien"_s, 0.1);
    AddBill(u"O'Brien"_s, 0.1, QDate(2024, 3, 1));
    AddBill(u"O'Brien"_s, 0.2, QDate(2024, 3, 1));
    AddVoucher(u"O'Brien"_s, 0.1, QDate(2024, 3, 1));
    AddVoucher(u"O'Brien"_s, 0.2, QDate(2024, 3, 1));
    ASSERT_TRUE(Show(q));
    // Sales are 0.1 + 0.2 = 0.3 and vouchers 0.3. The balance is 0.1 + 0.3 - 0 - 0.3, which shows
    // as 0.1 with no binary leftovers such as 0.30000000000000004.
    EXPECT_EQ(Amounts(), (QStringList{u"0.1"_s, u"0.3"_s, u"0"_s, u"0.3"_s, u"0.1"_s}));
}

TEST_F(CustomerWindowTest, FailingStatementShowsItsMessageAndNoOtherCustomersFigures) {
    const qint64 a = AddCustomer(u"甲"_s, 100);
    AddBill(u"甲"_s, 500, QDate(2024, 3, 1));
    const qint64 b = AddCustomer(u"乙"_s, 7);
    // Shows a first, so the labels hold a's figures before the failing showing.
    ASSERT_TRUE(Show(a));
    ASSERT_EQ(Amounts(), (QStringList{u"100"_s, u"500"_s, u"0"_s, u"0"_s, u"600"_s}));

    // Renaming the voucher table makes the voucher query fail while the customer and bill queries
    // still work.
    Sql(u"ALTER TABLE MoneyTable RENAME TO MoneyAway"_s);
    // Queued before Show, because the message is raised inside RunFormShow.
    ui.ExpectMessage(u"数据库打开失败"_s);
    EXPECT_TRUE(Show(b)); // the window still opens
    EXPECT_EQ(FormCustomer->Edit1->text(), u"乙"_s);
    // b's debt and zero bill figures are shown, while the voucher and balance labels go blank.
    // None of a's 500 or 600 is left behind.
    EXPECT_EQ(Amounts(), (QStringList{u"7"_s, u"0"_s, u"0"_s, u""_s, u""_s}));

    // With the customer table gone nothing can be read, so every field and figure is blank.
    Sql(u"ALTER TABLE Customer RENAME TO CustomerAway"_s);
    ui.ExpectMessage(u"客户资料表打开失败"_s);
    EXPECT_TRUE(Show(a));
    EXPECT_EQ(Fields(), (QStringList{u""_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(Amounts(), (QStringList{u""_s, u""_s, u""_s, u""_s, u""_s}));
}

TEST_F(CustomerWindowTest, TileClickOpensTheWindowAndAVanishedCustomerLeavesThePage) {
    const qint64 a = AddCustomer(u"甲"_s);
    AddCustomer(u"乙"_s);
    Page()->Refresh();
    ASSERT_EQ(TileTexts(2)[0], u"甲"_s); // by number, descending

    // The handler checks that the click put the tile's customer into CurrentCustomer, then cancels
    // so the window closes.
    ui.ExpectModal<TFormCustomer>(u"FormCustomer"_s, [a](TFormCustomer* f) {
        EXPECT_EQ(f->CurrentCustomer, a);
        EXPECT_EQ(f->Edit1->text(), u"甲"_s);
        f->Cancel->click();
    });
    Click(Page()->Tile(2));
    // Cancelling the window leaves both tiles on the page.
    EXPECT_EQ(VisibleTiles(), 2);

    // Deleted since its tile was drawn: the message, then the window closes with OK and the
    // page drops the tile.
    Sql(u"DELETE FROM Customer WHERE CustomerIndex = ?"_s, {a});
    // Fails the test if the window is ever shown. The deleted customer must be caught before then.
    ui.ExpectModal<TFormCustomer>(u"FormCustomer"_s, [](TFormCustomer*) { ADD_FAILURE() << "window shown"; });
    ui.ExpectMessage(u"该客户记录已被删除"_s);
    Click(Page()->Tile(2));
    // The page is redrawn without the deleted customer, so 乙 moves up to the first tile.
    EXPECT_EQ(VisibleTiles(), 1);
    EXPECT_EQ(TileTexts(1)[0], u"乙"_s);
}

TEST_F(CustomerWindowTest, NewDocumentsAreForTheCustomerWhoseBoxIsFixed) {
    const qint64 c = AddCustomer(u"张三"_s);
    AddCustomer(u"李四"_s);
    AddAccount(u"现金"_s);
    // One case per new-document button. It gives the button as a member pointer, the document kind
    // the editor must open with, whether it lands in Bill or MoneyTable, the page that must be
    // current afterwards, and the signed sum stored (120 for sales and income, -120 for purchases
    // and expenses).
    struct Case {
        QPushButton* TFormCustomer::*button;
        QString kind;
        bool bill;
        int page;
        double stored;
    };
    const Case cases[] = {
        {&TFormCustomer::SellButton, u"销售开单"_s, true, TFormMain::BillPage, 120},
        {&TFormCustomer::BuyButton, u"采购开单"_s, true, TFormMain::BillPage, -120},
        {&TFormCustomer::GetButton, u"财务收入单"_s, false, TFormMain::VoucherPage, 120},
        {&TFormCustomer::PayButton, u"财务支出单"_s, false, TFormMain::VoucherPage, -120},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind.toStdString());
        const QString table = k.bill ? u"Bill"_s : u"MoneyTable"_s;
        const QString sumColumn = k.bill ? u"BillSum"_s : u"MoneySum"_s;
        const QString userColumn = k.bill ? u"BillUser"_s : u"MoneyUser"_s;
        // Emptied for each case, so the count of 1 below counts only this case's document.
        Sql(u"DELETE FROM "_s + table);
        // Starts on the customer page, so a switch to another page is visible.
        FormMain->PageControl1->setCurrentIndex(TFormMain::CustomerPage);
        ASSERT_TRUE(Show(c));
        // The customer box is preset to the window's customer and locked.
        auto check = [&](QComboBox* customer) {
            EXPECT_EQ(customer->currentText(), u"张三"_s);
            EXPECT_FALSE(customer->isEnabled());
        };
        // Cancelled in the editor: the window stays open, nothing changes.
        if (k.bill) {
            ui.ExpectModal<TFormBuySell>(u"FormBuySell"_s, [&](TFormBuySell* f) {
                EXPECT_EQ(f->OpenMode, OpenMode::New);
                EXPECT_EQ(tev::Text(f->DocKind), k.kind);
                check(f->ComboBox5);
                f->BitBtn2->click();
            });
        } else {
            ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [&](TFormGetPay* f) {
                EXPECT_EQ(f->OpenMode, OpenMode::New);
                EXPECT_EQ(tev::Text(f->DocKind), k.kind);
                // A new voucher from this window is tied to no bill.
                EXPECT_EQ(f->LinkedBill, 0);
                check(f->ComboBox5);
                f->BitBtn2->click();
            });
        }
        // Cancelling the editor leaves the window open and the current page unchanged.
        EXPECT_EQ(ClosedWith([&] { (FormCustomer->*k.button)->click(); }), -1);
        EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::CustomerPage));

        // Stored: the document is the customer's, the window closes with Cancel on its page.
        if (k.bill) {
            ui.ExpectModal<TFormBuySell>(u"FormBuySell"_s, [&](TFormBuySell* f) {
                f->Edit2->setText(u"120"_s);
                ui.ExpectMessage(u"单据新增成功"_s);
                f->BitBtn1->click();
            });
        } else {
            ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [&](TFormGetPay* f) {
                // A voucher also needs an account. 现金 is the only one stored.
                f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(u"现金"_s));
                f->Edit2->setText(u"120"_s);
                ui.ExpectMessage(u"记录新增成功"_s);
                f->BitBtn1->click();
            });
        }
        // After a store, the window closes with Rejected and the main window moves to the bill or
        // voucher page.
        EXPECT_EQ(ClosedWith([&] { (FormCustomer->*k.button)->click(); }), int(QDialog::Rejected));
        EXPECT_EQ(FormMain->PageControl1->currentIndex(), k.page);
        EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(), 1);
        EXPECT_EQ(Scalar(u"SELECT %1 FROM %2"_s.arg(userColumn, table)).toString(), u"张三"_s);
        EXPECT_DOUBLE_EQ(Scalar(u"SELECT %1 FROM %2"_s.arg(sumColumn, table)).toDouble(), k.stored);
    }
}

TEST_F(CustomerWindowTest, MonthButtonsHandTheWholeMonthToTheListsAndShowThePage) {
    const qint64 c = AddCustomer(u"张三"_s);
    const qint64 cash = AddAccount(u"现金"_s);
    // The working date sits mid-month. The buttons must cover all of February, from the 1st to the
    // 29th, not only the days up to the 15th.
    FormMain->SetWorkingDate(QDate(2024, 2, 15));
    Bill(u"XS-0131"_s, u"张三"_s, 10, u"2024-01-31"_s);
    Bill(u"XS-0201"_s, u"张三"_s, 20, u"2024-02-01"_s);
    Bill(u"XS-0229"_s, u"张三"_s, 30, u"2024-02-29"_s); // after the working date, in its month
    Bill(u"XS-0301"_s, u"张三"_s, 40, u"2024-03-01"_s);
    Bill(u"XS-LS"_s, u"李四"_s, 50, u"2024-02-10"_s);
    Bill(u"CG-0210"_s, u"张三"_s, -60, u"2024-02-10"_s);
    Voucher(u"SR-0203"_s, cash, u"张三"_s, 70, u"2024-02-03"_s);
    Voucher(u"SR-0301"_s, cash, u"张三"_s, 80, u"2024-03-01"_s);
    Voucher(u"ZC-0204"_s, cash, u"张三"_s, -90, u"2024-02-04"_s);

    struct Case {
        QPushButton* TFormCustomer::*button;
        bool bills;
        QStringList serials;
    };
    // Button1 lists February sales (XS-0201 and XS-0229), leaving out the January and March bills
    // and 李四's bill. Button2 lists purchases, Button3 income vouchers, and Button4 expense
    // vouchers.
    const Case cases[] = {
        {&TFormCustomer::Button1, true, {u"XS-0201"_s, u"XS-0229"_s}},
        {&TFormCustomer::Button2, true, {u"CG-0210"_s}},
        {&TFormCustomer::Button3, false, {u"SR-0203"_s}},
        {&TFormCustomer::Button4, false, {u"ZC-0204"_s}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((FormCustomer->*k.button)->text().toStdString());
        FormMain->PageControl1->setCurrentIndex(TFormMain::CustomerPage);
        ASSERT_TRUE(Show(c));
        // Each month button closes the window with Rejected and opens the matching report page.
        EXPECT_EQ(ClosedWith([&] { (FormCustomer->*k.button)->click(); }), int(QDialog::Rejected));
        if (k.bills) {
            EXPECT_EQ(Column(Bills()->DBGridEh2, u"BillSerial"_s), k.serials);
            EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::BillReportPage));
        } else {
            EXPECT_EQ(Column(Vouchers()->DBGridEh1, u"MoneySerial"_s), k.serials);
            EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::MoneyReportPage));
        }
    }

    // The customer gone meanwhile: nothing happens.
    ASSERT_TRUE(Show(c));
    // The last case was Button2, so the bill list still shows February purchases.
    EXPECT_EQ(Bills()->Conditions(), u"客户“张三”本月（2024年2月）采购单据"_s);
    Sql(u"DELETE FROM Customer WHERE CustomerIndex = ?"_s, {c});
    // With the customer deleted, Button1 neither closes the window nor changes the list. The
    // conditions and rows stay as Button2 left them.
    EXPECT_EQ(ClosedWith([] { FormCustomer->Button1->click(); }), -1);
    EXPECT_EQ(Bills()->Conditions(), u"客户“张三”本月（2024年2月）采购单据"_s);
    EXPECT_EQ(Column(Bills()->DBGridEh2, u"BillSerial"_s), QStringList{u"CG-0210"_s});
}

TEST_F(CustomerWindowTest, SalesmanSeesHisButtonsAndHisDocumentsButEveryonesTotals) {
    // Creates a salesman whose range gives only the business rights, then stores one bill by him
    // and one by another user.
    AddSalesman(u"李明"_s, u""_s, u"业务管理；"_s);
    const qint64 c = AddCustomer(u"甲公司"_s, 0, {}, u"李明"_s);
    Bill(u"XS1"_s, u"甲公司"_s, 800, u"2024-03-01"_s, u"李明"_s);
    Bill(u"XS2"_s, u"甲公司"_s, 200, u"2024-03-02"_s, u"总经理"_s);
    ExpectSignIn(u"李明"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());

    ASSERT_TRUE(Show(c));
    // The total still includes the other user's 200: 800 + 200 = 1000.
    EXPECT_EQ(FormCustomer->LabelSell->text(), u"1000"_s);
    for (QPushButton* b :
         {FormCustomer->Button1, FormCustomer->Button2, FormCustomer->SellButton, FormCustomer->BuyButton})
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
    for (QPushButton* b :
         {FormCustomer->Button3, FormCustomer->Button4, FormCustomer->GetButton, FormCustomer->PayButton})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    // The month list, by contrast, shows only his own bill.
    FormCustomer->Button1->click();
    EXPECT_EQ(Column(Bills()->DBGridEh2, u"BillSerial"_s), QStringList{u"XS1"_s});

    // Any other role sees all eight.
    CurrentRole = u"财务主管"_s;
    CurrentRange.clear();
    ASSERT_TRUE(Show(c));
    for (QPushButton* b : {FormCustomer->Button3, FormCustomer->GetButton})
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
}

TEST_F(CustomerWindowTest, ChangingTheCustomerAsksThePasswordAndOkRefreshesTheTiles) {
    const qint64 c = AddCustomer(u"甲"_s);
    // Sets a password for changing data, so CustomerEdit asks for it first.
    Sql(u"UPDATE Power SET PowerKey = 'k' WHERE PowerName = '修改'"_s);
    Page()->Refresh();

    ASSERT_TRUE(Show(c));
    // A wrong password or a cancelled prompt: no editor, the window stays open.
    ExpectPassword(u"x"_s);
    ui.ExpectMessage(u"密码错误，请重新操作"_s);
    EXPECT_EQ(ClosedWith([] { FormCustomer->CustomerEdit->click(); }), -1);
    // Cancelling the prompt does the same but with no message.
    ExpectPassword(u"k"_s, false);
    EXPECT_EQ(ClosedWith([] { FormCustomer->CustomerEdit->click(); }), -1);
    // The editor cancelled: the window stays open.
    ExpectPassword(u"k"_s);
    ui.ExpectModal<TFormCustomer2>(u"FormCustomer2"_s, [c](TFormCustomer2* f) {
        // Mode 1 edits the existing record whose key is EditIndex.
        EXPECT_EQ(f->EditMode, 1);
        EXPECT_EQ(f->EditIndex, c);
        EXPECT_EQ(f->CustomerName->text(), u"甲"_s);
        f->BitBtn2->click();
    });
    EXPECT_EQ(ClosedWith([] { FormCustomer->CustomerEdit->click(); }), -1);

    // Renamed from the window opened by its tile: the window closes with OK and the tile
    // shows the new name.
    ui.ExpectModal<TFormCustomer>(u"FormCustomer"_s, [this](TFormCustomer* f) {
        ExpectPassword(u"k"_s);
        ui.ExpectModal<TFormCustomer2>(u"FormCustomer2"_s, [this](TFormCustomer2* e) {
            e->CustomerName->setText(u"甲方"_s);
            ui.ExpectMessage(u"客户资料修改成功"_s);
            e->BitBtn1->click();
        });
        f->CustomerEdit->click();
        // A saved edit closes the window with Accepted. The page then redraws the tiles, as the
        // next check shows.
        EXPECT_EQ(f->result(), int(QDialog::Accepted));
    });
    Click(Page()->Tile(1));
    EXPECT_EQ(TileTexts(1)[0], u"甲方"_s);
}

// A kept list follows changes: the customer's month list shows the customer's new name at
// once after a rename in the customer window, and says what it shows.
TEST_F(CustomerWindowTest, KeptListsFollowARenameInTheCustomerWindow) {
    const qint64 c = AddCustomer(u"甲"_s);
    Bill(u"XS-1"_s, u"甲"_s, 800, u"2024-03-01"_s);
    Bill(u"XS-2"_s, u"乙"_s, 100, u"2024-03-01"_s);
    Page()->Refresh();
    ASSERT_TRUE(Show(c));
    // The working date falls in March 2024, as the conditions line shows.
    FormCustomer->Button1->click(); // this month's sales into the bill list
    EXPECT_EQ(Column(Bills()->DBGridEh2, u"BillUser"_s), QStringList{u"甲"_s});
    EXPECT_EQ(Bills()->ConditionsLine->text(), u"查询条件：客户“甲”本月（2024年3月）销售单据"_s);

    // The rename goes through the window opened from the tile, as a user would do it.
    ui.ExpectModal<TFormCustomer>(u"FormCustomer"_s, [this](TFormCustomer* f) {
        ui.ExpectModal<TFormCustomer2>(u"FormCustomer2"_s, [this](TFormCustomer2* e) {
            e->CustomerName->setText(u"甲方"_s);
            ui.ExpectMessage(u"客户资料修改成功"_s);
            e->BitBtn1->click();
        });
        f->CustomerEdit->click();
    });
    Click(Page()->Tile(1));
    // The list already open shows the new name without another click on a month button. It still
    // holds only XS-1, not 乙's bill.
    EXPECT_EQ(Column(Bills()->DBGridEh2, u"BillUser"_s), QStringList{u"甲方"_s});
    EXPECT_EQ(Column(Bills()->DBGridEh2, u"BillSerial"_s), QStringList{u"XS-1"_s});
    EXPECT_EQ(Bills()->ConditionsLine->text(), u"查询条件：客户“甲方”本月（2024年3月）销售单据"_s);
}

TEST_F(CustomerWindowTest, FolderIsCreatedInsideTheProgramFolderAndOpened) {
    // The customer folders live under this directory inside the program's data folder.
    const QString root = DataDir + u"客户目录"_s;
    const qint64 c = AddCustomer(u"张三"_s);
    ASSERT_TRUE(Show(c));
    ui.ExpectOpenUrl();
    // The first click creates the folder and then hands its local path to the desktop to open.
    Click(FormCustomer->Image1);
    EXPECT_EQ(ui.lastUrl, QUrl::fromLocalFile(root + u"/张三"_s));
    EXPECT_TRUE(QDir(root + u"/张三"_s).exists());
    // Existing already: opened again; the desktop failing to open it says so.
    ui.ExpectOpenUrl(false);
    ui.ExpectMessage(u"无法打开客户目录：%1"_s.arg(QDir::toNativeSeparators(root + u"/张三"_s)));
    // Calls the handler directly; the folder already exists and is not recreated.
    FormCustomer->Image1Click();

    // A name that would climb out stays inside; one that names no folder is refused.
    const qint64 escape = AddCustomer(u"../逃逸"_s);
    ASSERT_TRUE(Show(escape));
    ui.ExpectOpenUrl();
    FormCustomer->Image1Click();
    EXPECT_EQ(ui.lastUrl, QUrl::fromLocalFile(root + u"/___逃逸"_s));
    EXPECT_FALSE(QDir(DataDir + u"逃逸"_s).exists());
    const qint64 dots = AddCustomer(u".."_s);
    ASSERT_TRUE(Show(dots));
    // ".." alone leaves no usable name, so it is refused with a message. As the listing below
    // checks, it creates no folder.
    ui.ExpectMessage(u"客户名称不能用作目录名"_s);
    FormCustomer->Image1Click();
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{u"___逃逸"_s, u"张三"_s}));

    // The frame lights up while the mouse is over the picture.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(FormCustomer->Shape1, &enter);
    EXPECT_EQ(FormCustomer->Shape1->palette().color(QPalette::Window), TFormCustomer::HoverColour());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(FormCustomer->Shape1, &leave);
    EXPECT_EQ(FormCustomer->Shape1->palette().color(QPalette::Window), QColor(Qt::white));
}

} // namespace
