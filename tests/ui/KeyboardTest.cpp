// A clerk's keyboard path: Enter from field to field and a store after the last (Ctrl+Enter from
// anywhere), the main window's keys, the tile pages worked by keys, and the whole names behind
// the tiles' shortened ones. Keys are sent as the keyboard gives them, to the control that has
// the cursor.

#include "tests/ui/CustomerFixture.h"
#include "tests/ui/DocumentFixture.h"

#include "accounts/AccountForm2.h"
#include "bills/BuySellForm.h"
#include "customers/CustomerForm2.h"
#include "customers/CustomerForm3.h"
#include "ui/DataGrid.h"
#include "ui/EditorKeys.h"
#include "vouchers/GetPayForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// A key pressed and let go on a control.
void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}
// Text typed into a control, as the input method hands Chinese over.
void Type(QWidget* w, const QString& text) {
    Key(w, Qt::Key_unknown, Qt::NoModifier, text);
}
void Enter(QWidget* w, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Key(w, Qt::Key_Return, modifiers);
}
// Where the cursor is in a window.
QWidget* Focus(QWidget* window) {
    return window->focusWidget();
}
QStringList Names(const QList<QWidget*>& widgets) {
    QStringList names;
    for (const QWidget* w : widgets)
        names << w->objectName();
    return names;
}

class KeyboardEditorTest : public tevtest::DocumentFixture {};

TEST_F(KeyboardEditorTest, BillWithLinkedVoucherEnteredByKeysAlone) {
    const qint64 bank = AddAccount(u"工商银行"_s);
    AddCustomer(u"杭州远洋"_s);
    TFormBuySell* bill = FormBuySell;
    ASSERT_TRUE(OpenNewSalesBill());
    bill->show();

    // The editor starts in the amount; the customer is one field back.
    ASSERT_EQ(Focus(bill), bill->Edit2);
    Key(bill->Edit2, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focus(bill), bill->ComboBox5);
    Type(bill->ComboBox5, u"杭州远洋"_s);
    Enter(bill->ComboBox5);
    ASSERT_EQ(Focus(bill), bill->Edit2);
    Type(bill->Edit2, u"800"_s);
    Enter(bill->Edit2);
    ASSERT_EQ(Focus(bill), bill->ComboBox2);
    ASSERT_GE(bill->ComboBox2->count(), 2);
    Key(bill->ComboBox2, Qt::Key_Down); // the second business kind
    const QString reason = bill->ComboBox2->itemText(1);
    EXPECT_EQ(bill->ComboBox2->currentText(), reason);
    Enter(bill->ComboBox2);
    ASSERT_EQ(Focus(bill), bill->ComboBox3);
    Enter(bill->ComboBox3);
    ASSERT_EQ(Focus(bill), bill->Edit3);
    Type(bill->Edit3, u"首付"_s);

    // Past the voucher list to its 新增, pressed with the space bar: the bill is stored ahead and
    // the voucher editor opens for a receipt on it, filled by keys too; Enter in its last field
    // stores it.
    Key(bill->Edit3, Qt::Key_Tab);
    Key(Focus(bill), Qt::Key_Tab);
    ASSERT_EQ(Focus(bill), bill->Button1);
    ui.ExpectModal<TFormGetPay>(u"FormGetPay"_s, [](TFormGetPay* v) {
        v->show();
        EXPECT_EQ(v->ComboBox5->currentText(), u"杭州远洋"_s);
        EXPECT_EQ(v->ComboBox1->currentText(), u"工商银行"_s);
        ASSERT_EQ(Focus(v), v->Edit2);
        Type(v->Edit2, u"300"_s);
        // The salesperson's box is read-only: Enter passes it by.
        const QList<QWidget*> rest = {v->ComboBox2, v->ComboBox3, v->ComboBox4, v->Edit3};
        for (QWidget* next : rest) {
            Enter(Focus(v));
            ASSERT_EQ(Focus(v), next) << next->objectName().toStdString();
        }
        Enter(v->Edit3);
        EXPECT_EQ(v->result(), QDialog::Accepted);
    });
    ui.ExpectMessage(u"记录新增成功"_s);
    Key(bill->Button1, Qt::Key_Space, Qt::NoModifier, u" "_s);
    ASSERT_TRUE(ui.AllUsed());
    EXPECT_EQ(bill->DBGridEh1->RowCount(), 1);

    // Ctrl+Enter stores the bill from wherever the cursor is.
    ui.ExpectMessage(u"单据新增成功"_s);
    Enter(Focus(bill), Qt::ControlModifier);
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(bill->result(), QDialog::Accepted);

    const qint64 stored = bill->CurrentBill;
    ASSERT_GT(stored, 1);
    EXPECT_EQ(Field(u"Bill"_s, u"BillKind"_s, u"BillIndex"_s, stored).toString(), u"销售开单"_s);
    EXPECT_EQ(Field(u"Bill"_s, u"BillUser"_s, u"BillIndex"_s, stored).toString(), u"杭州远洋"_s);
    EXPECT_EQ(Field(u"Bill"_s, u"BillSum"_s, u"BillIndex"_s, stored).toDouble(), 800);
    EXPECT_EQ(Field(u"Bill"_s, u"BillReason"_s, u"BillIndex"_s, stored).toString(), reason);
    EXPECT_EQ(Field(u"Bill"_s, u"BillRemark"_s, u"BillIndex"_s, stored).toString(), u"首付"_s);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyBill = ? AND MoneyUser = '杭州远洋' "
                     "AND MoneySum = 300 AND MoneyAccount = ?"_s,
                     {stored, bank})
                  .toInt(),
              1);
}

TEST_F(KeyboardEditorTest, EnterWalksEachEditorsFieldsInTabOrder) {
    AddCustomer(u"杭州远洋"_s); // a bill opened without any customer first offers to add one
    const struct {
        const char* name;
        std::function<bool()> open;
        TForm* form;
        QStringList fields; // read-only and disabled boxes are passed by
    } cases[] = {
        {"new bill",
         [this] { return OpenNewSalesBill(); },
         FormBuySell,
         {u"DateTimePicker1"_s, u"Edit1"_s, u"ComboBox5"_s, u"Edit2"_s, u"ComboBox2"_s, u"ComboBox3"_s,
          u"Edit3"_s}},
        {"bill of a given customer",
         [] {
             FormBuySell->OpenMode = OpenMode::New;
             FormBuySell->DocKind = BillKind::Purchase;
             FormBuySell->CurrentBill = 1;
             FormBuySell->CustomerFixed = true;
             return FormBuySell->RunFormShow();
         },
         FormBuySell,
         {u"DateTimePicker1"_s, u"Edit1"_s, u"Edit2"_s, u"ComboBox2"_s, u"ComboBox3"_s, u"Edit3"_s}},
        {"new voucher",
         [] {
             FormGetPay->OpenMode = OpenMode::New;
             FormGetPay->DocKind = VoucherKind::Expense;
             FormGetPay->LinkedBill = 0;
             FormGetPay->CustomerFixed = false;
             return FormGetPay->RunFormShow();
         },
         FormGetPay,
         {u"Edit4"_s, u"ComboBox1"_s, u"DateTimePicker1"_s, u"ComboBox5"_s, u"Edit2"_s, u"ComboBox2"_s,
          u"ComboBox3"_s, u"ComboBox4"_s, u"Edit3"_s}},
        {"new customer",
         [] {
             FormCustomer2->EditMode = 0;
             return FormCustomer2->RunFormShow();
         },
         FormCustomer2,
         {u"CustomerName"_s, u"CustomerOwe"_s, u"CustomerContact"_s, u"CustomerHandPhone"_s,
          u"CustomerPhone"_s, u"CustomerFax"_s, u"CustomerEMail"_s, u"CustomerWebsite"_s,
          u"CustomerAddress"_s, u"CustomerRemark"_s}},
        {"new account",
         [] {
             FormAccount2->EditName.clear();
             return FormAccount2->RunFormShow();
         },
         FormAccount2,
         {u"Edit1"_s, u"Edit2"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.open());
        c.form->show();
        const QList<QWidget*> fields = InputFields(c.form);
        ASSERT_EQ(Names(fields), c.fields);
        fields.front()->setFocus();
        for (int i = 1; i < fields.size(); ++i) {
            Enter(Focus(c.form));
            ASSERT_EQ(Focus(c.form), fields[i]) << i;
        }
        EXPECT_TRUE(c.form->isVisible()); // nothing stored on the way
        c.form->hide();
    }
}

TEST_F(KeyboardEditorTest, EnterInTheLastFieldAndCtrlEnterAnywhereStoreWithTheChecks) {
    // The last field of the account editor: its amount check refuses and the editor stays.
    FormAccount2->EditName.clear();
    ASSERT_TRUE(FormAccount2->RunFormShow());
    FormAccount2->show();
    FormAccount2->Edit2->setText(u"12x"_s);
    ui.ExpectMessage(u"金额格式有误，请重新输入：起初金额"_s);
    Enter(FormAccount2->Edit2);
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_TRUE(FormAccount2->isVisible());
    FormAccount2->Edit2->setText(u"50"_s);
    Enter(FormAccount2->Edit2);
    EXPECT_EQ(FormAccount2->result(), QDialog::Accepted);
    EXPECT_EQ(FormAccount2->EditBase, 50);

    // Ctrl+Enter (and Ctrl with the keypad's Enter) from the first field of the customer editor:
    // refused while the name is empty, with the cursor put back in it; then stored.
    FormCustomer2->EditMode = 0;
    ASSERT_TRUE(FormCustomer2->RunFormShow());
    FormCustomer2->show();
    ASSERT_EQ(Focus(FormCustomer2), FormCustomer2->CustomerName);
    ui.ExpectMessage(u"客户名不得为空"_s);
    Key(FormCustomer2->CustomerName, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_TRUE(FormCustomer2->isVisible());
    EXPECT_EQ(Focus(FormCustomer2), FormCustomer2->CustomerName);
    Type(FormCustomer2->CustomerName, u"宁波港"_s);
    ui.ExpectMessage(u"客户　宁波港　新增成功"_s);
    Enter(FormCustomer2->CustomerName, Qt::ControlModifier);
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(FormCustomer2->result(), QDialog::Accepted);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Customer WHERE CustomerName = '宁波港'"_s).toInt(), 1);

    // A stored bill opens locked: neither key stores it (and nothing is asked).
    AddCustomer(u"华夏贸易"_s);
    const qint64 stored = AddBill(u"销售开单"_s, u"华夏贸易"_s, 500);
    const QString before = Tables();
    FormBuySell->OpenMode = OpenMode::Change;
    FormBuySell->DocKind = BillKind::Sales;
    FormBuySell->CurrentBill = int(stored);
    FormBuySell->Unlocked = false;
    ASSERT_TRUE(FormBuySell->RunFormShow());
    FormBuySell->show();
    FormBuySell->Edit3->setFocus();
    Enter(FormBuySell->Edit3);
    Enter(FormBuySell->Edit3, Qt::ControlModifier);
    EXPECT_TRUE(FormBuySell->isVisible());
    EXPECT_EQ(Tables(), before);
    FormBuySell->hide();
}

// The rules of the keys on a bare window: what counts as a field, the multi-line box that keeps
// Enter, the open drop-down list that keeps it for its choice, and a store that cannot be pressed.
TEST(EditorKeys, FieldsMultiLineBoxesOpenListsAndAStoreThatCannotBePressed) {
    QDialog dialog;
    auto* first = new QLineEdit(&dialog);
    auto* disabled = new QLineEdit(&dialog);
    disabled->setEnabled(false);
    auto* readOnly = new QLineEdit(&dialog);
    readOnly->setReadOnly(true);
    auto* hidden = new QLineEdit(&dialog);
    hidden->hide();
    auto* button = new QPushButton(u"说明"_s, &dialog);
    auto* combo = new QComboBox(&dialog);
    combo->addItems({u"甲"_s, u"乙"_s, u"丙"_s});
    auto* notes = new QPlainTextEdit(&dialog);
    auto* last = new QLineEdit(&dialog);
    auto* store = new QPushButton(u"确定"_s, &dialog);
    int stored = 0;
    QObject::connect(store, &QPushButton::clicked, [&] { ++stored; });
    InstallEnterKeys(&dialog, store);
    EXPECT_EQ(InputFields(&dialog), (QList<QWidget*>{first, combo, notes, last}));
    dialog.show();

    first->setFocus();
    Enter(first);
    EXPECT_EQ(Focus(&dialog), combo);
    // An open list: Enter takes the item and the cursor stays in the box.
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    Key(combo->view(), Qt::Key_Down);
    Enter(combo->view());
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(Focus(&dialog), combo);
    Enter(combo);
    EXPECT_EQ(Focus(&dialog), notes);
    // A multi-line box: Enter is a new line; Ctrl+Enter stores from it.
    Type(notes, u"第一行"_s);
    Enter(notes);
    Type(notes, u"第二行"_s);
    EXPECT_EQ(notes->toPlainText(), u"第一行\n第二行"_s);
    EXPECT_EQ(stored, 0);
    Enter(notes, Qt::ControlModifier);
    EXPECT_EQ(stored, 1);
    // Ctrl+Enter on a button stores too; Enter on the last field stores.
    Enter(button, Qt::ControlModifier);
    EXPECT_EQ(stored, 2);
    last->setFocus();
    Enter(last);
    EXPECT_EQ(stored, 3);
    // A store that cannot be pressed now is not pressed by a key either.
    store->setEnabled(false);
    Enter(last);
    Enter(first, Qt::ControlModifier);
    EXPECT_EQ(stored, 3);
}

// The main window's keys, found as the desktop finds them: by the key of the window's actions.
class MainKeysTest : public tevtest::DocumentFixture {
protected:
    static bool Press(const QString& key) {
        const QKeySequence wanted(key);
        for (QAction* a : FormMain->actions())
            if (a->shortcut() == wanted) {
                a->trigger();
                return true;
            }
        return false;
    }
};

TEST_F(MainKeysTest, EachKeyOpensWhatItSays) {
    AddCustomer(u"杭州远洋"_s); // a bill opened without any customer first offers to add one
    const struct {
        const char* key;
        QString form;
        std::function<void(QDialog*)> check;
    } opens[] = {
        {"Ctrl+N", u"FormCustomer2"_s,
         [](QDialog* d) { EXPECT_EQ(static_cast<TFormCustomer2*>(d)->EditMode, 0); }},
        {"Ctrl+B", u"FormBuySell"_s,
         [](QDialog* d) {
             auto* f = static_cast<TFormBuySell*>(d);
             EXPECT_TRUE(f->IsNew());
             EXPECT_TRUE(f->IsSales());
             EXPECT_EQ(f->windowTitle(), u"销售开单"_s);
         }},
        {"Ctrl+G", u"FormBuySell"_s,
         [](QDialog* d) {
             auto* f = static_cast<TFormBuySell*>(d);
             EXPECT_TRUE(f->IsNew());
             EXPECT_EQ(f->windowTitle(), u"采购开单"_s);
         }},
        {"Ctrl+I", u"FormGetPay"_s, [](QDialog* d) { EXPECT_EQ(d->windowTitle(), u"财务收入单（新增）"_s); }},
        {"Ctrl+O", u"FormGetPay"_s, [](QDialog* d) { EXPECT_EQ(d->windowTitle(), u"财务支出单（新增）"_s); }},
        {"Ctrl+F", u"FormCustomer3"_s, nullptr},
    };
    for (const auto& o : opens) {
        SCOPED_TRACE(o.key);
        FormMain->PageControl1->setCurrentIndex(Shell::SettingsPage);
        ui.ExpectModal(o.form, [&o](QDialog* d) {
            if (o.check) o.check(d);
        });
        ASSERT_TRUE(Press(QString::fromLatin1(o.key)));
        EXPECT_TRUE(ui.AllUsed());
    }
    // The search shows its result on the customers' page.
    EXPECT_EQ(FormMain->PageControl1->currentIndex(), Shell::CustomerPage);

    // The working date, a day at a time.
    ASSERT_TRUE(Press(u"Alt+Left"_s));
    EXPECT_EQ(FormMain->WorkingDate(), workingDate.addDays(-1));
    ASSERT_TRUE(Press(u"Alt+Right"_s));
    ASSERT_TRUE(Press(u"Alt+Right"_s));
    EXPECT_EQ(FormMain->WorkingDate(), workingDate.addDays(1));

    // Ctrl+1 … Ctrl+8: the pages in their order.
    for (int page = Shell::PageCount - 1; page >= 0; --page) {
        ASSERT_TRUE(Press(u"Ctrl+%1"_s.arg(page + 1)));
        EXPECT_EQ(FormMain->PageControl1->currentIndex(), page);
    }

    // No two actions share a key.
    QSet<QString> keys;
    for (const QAction* a : FormMain->actions())
        if (!a->shortcut().isEmpty()) keys << a->shortcut().toString();
    EXPECT_EQ(keys.size(), 9 + 8);
}

TEST_F(MainKeysTest, PrintPressesThePagesPrintButtonAndPagesTheRoleHidesStayShut) {
    auto* customers = static_cast<CustomerCardPage*>(FormMain->CustomerCards);
    // The report itself is tested with the page; here only which button the key presses.
    QObject::disconnect(customers->BigReport, &QPushButton::clicked, customers, nullptr);
    int printed = 0;
    QObject::connect(customers->BigReport, &QPushButton::clicked, [&] { ++printed; });
    const size_t shown = ui.History().size();
    FormMain->PageControl1->setCurrentIndex(Shell::CustomerPage);
    ASSERT_TRUE(Press(u"Ctrl+P"_s));
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(customers->BigReport->toolTip().endsWith(u"(Ctrl+P)"_s));
    // The bills' page prints nothing of its own, and the bill list has no list to print yet.
    for (int page : {int(Shell::BillPage), int(Shell::BillReportPage)}) {
        FormMain->PageControl1->setCurrentIndex(page);
        ASSERT_TRUE(Press(u"Ctrl+P"_s));
    }
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(ui.History().size(), shown);

    // A page the signed-in role does not show: its key and its documents' keys do nothing.
    FormMain->PageControl1->setCurrentIndex(Shell::CustomerPage);
    FormMain->PageControl1->setTabVisible(Shell::BillPage, false);
    ASSERT_TRUE(Press(u"Ctrl+2"_s));
    ASSERT_TRUE(Press(u"Ctrl+B"_s));
    ASSERT_TRUE(Press(u"Ctrl+G"_s));
    EXPECT_EQ(FormMain->PageControl1->currentIndex(), Shell::CustomerPage);
    EXPECT_EQ(ui.History().size(), shown);

    // The tabs and the buttons name their keys.
    EXPECT_EQ(FormMain->PageControl1->tabToolTip(Shell::VoucherPage), u"财务单据 (Ctrl+5)"_s);
    EXPECT_EQ(customers->NewCustomer->toolTip(), u"新增客户 (Ctrl+N)"_s);
    EXPECT_EQ(FormMain->BitBtn1->toolTip(), u"前一天 (Alt+Left)"_s);
}

class TileKeysTest : public tevtest::CustomerFixture {
protected:
    std::vector<int> Highlighted() const {
        std::vector<int> on;
        for (int n = 1; n <= kTilesPerPage; ++n)
            if (Page()->Tile(n)->Background() == TileHighlightColour) on.push_back(n);
        return on;
    }
};

TEST_F(TileKeysTest, ArrowsEnterPageKeysAndATypedPageNumber) {
    for (int i = 1; i <= 20; ++i)
        AddCustomer(u"客户%1"_s.arg(i, 2, 10, QChar(u'0')));
    FormMain->PageControl1->setCurrentIndex(Shell::CustomerPage);
    Page()->Refresh();
    QWidget* sheet = Page()->Sheet;
    sheet->setFocus();
    ASSERT_EQ(Focus(FormMain), sheet);

    // The first arrow lights tile 1; left and right go in reading order, up and down by a row;
    // a move off the tiles shown stays.
    const struct {
        int key, tile;
    } moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 5},   {Qt::Key_Left, 4},
                 {Qt::Key_Up, 1},    {Qt::Key_Up, 1},    {Qt::Key_Left, 1},   {Qt::Key_Right, 2},
                 {Qt::Key_Right, 3}, {Qt::Key_Right, 4}, {Qt::Key_Down, 7},   {Qt::Key_Down, 10},
                 {Qt::Key_Down, 13}, {Qt::Key_Down, 13}, {Qt::Key_Right, 14}, {Qt::Key_Right, 15},
                 {Qt::Key_Right, 15}};
    for (const auto& m : moves) {
        Key(sheet, m.key);
        EXPECT_EQ(Highlighted(), std::vector<int>{m.tile}) << m.key;
        EXPECT_EQ(Page()->HighlightedTile(), m.tile);
    }

    // Enter opens the highlighted tile as a click does.
    std::vector<qint64> opened;
    Page()->ShowCustomerWindow = [&](qint64 key) {
        opened.push_back(key);
        return int(QDialog::Rejected);
    };
    Enter(sheet);
    EXPECT_EQ(opened, std::vector<qint64>{Page()->Tile(15)->Tag});

    // Page Down: the second page of five tiles, the highlight on its last; no page after it.
    Key(sheet, Qt::Key_PageDown);
    EXPECT_EQ(Page()->PageNumber, 1);
    EXPECT_EQ(VisibleTiles(), 5);
    EXPECT_EQ(Highlighted(), std::vector<int>{5});
    Key(sheet, Qt::Key_PageDown);
    Key(sheet, Qt::Key_Down);
    EXPECT_EQ(Page()->PageNumber, 1);
    EXPECT_EQ(Highlighted(), std::vector<int>{5});
    Key(sheet, Qt::Key_PageUp);
    Key(sheet, Qt::Key_PageUp);
    EXPECT_EQ(Page()->PageNumber, 0);
    EXPECT_EQ(VisibleTiles(), 15);

    // A page number typed on the page goes into "第 [ ] 页"; Enter goes there, the last page
    // for a number beyond it, and the cursor is back on the tiles.
    Key(sheet, Qt::Key_9, Qt::NoModifier, u"9"_s);
    EXPECT_EQ(Page()->PageBox->text(), u"9"_s);
    ASSERT_EQ(Focus(FormMain), Page()->PageBox);
    Enter(Page()->PageBox);
    EXPECT_EQ(Page()->PageNumber, 1);
    EXPECT_EQ(Page()->Status->text(), u"共 20 记录，第 2/2 页"_s);
    EXPECT_TRUE(Page()->PageBox->text().isEmpty());
    EXPECT_EQ(Focus(FormMain), sheet);
    Type(Page()->PageBox, u"1"_s);
    Enter(Page()->PageBox);
    EXPECT_EQ(Page()->PageNumber, 0);

    // Keys a button of the page did not take are not the tiles': Enter there opens nothing.
    Page()->Next->setFocus();
    ASSERT_EQ(Focus(FormMain), Page()->Next)
        << (Focus(FormMain) ? Focus(FormMain)->objectName().toStdString() : "none");
    Enter(Page()->Next);
    Key(Page()->Next, Qt::Key_Right);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(TileKeysTest, ANameTooLongForItsLabelIsCutWithItsWholeTextInTheTooltip) {
    const QString whole = u"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸"_s;
    AddCustomer(whole);
    AddCustomer(u"宁波港"_s);
    Page()->Refresh();
    ASSERT_EQ(VisibleTiles(), 2);
    for (int n = 1; n <= 2; ++n) {
        const CardTile* tile = Page()->Tile(n);
        const QLabel* name = tile->Values[0];
        SCOPED_TRACE(name->text().toStdString());
        if (tile->toolTip() == whole) {
            EXPECT_TRUE(name->text().endsWith(u'…'));
            EXPECT_TRUE(whole.startsWith(name->text().chopped(1)));
            EXPECT_GT(name->text().size(), 4);
            EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
            EXPECT_EQ(name->toolTip(), whole);
        } else {
            EXPECT_EQ(name->text(), u"宁波港"_s);
            EXPECT_TRUE(name->toolTip().isEmpty());
        }
        // Amounts fit: no tooltip.
        EXPECT_EQ(tile->Values[1]->text(), u"0 元"_s);
        EXPECT_TRUE(tile->Values[1]->toolTip().isEmpty());
    }
}

} // namespace
