// The bill and voucher query forms: the statement each combination of fields builds and the
// rows the report list then shows for the search, the checks of the amount range, the month search, the
// reset at every showing, cancelling, and what a salesman is offered and finds.

#include "data/Dialect.h"
#include "tests/ui/DocumentFixture.h"

#include "reports/BillReportForm.h"
#include "reports/MoneyReportForm.h"
#include "reports/ReportLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Builds a fixed set of bills and vouchers in SetUp, then checks the statement text from
// BillQueryStatement and MoneyQueryStatement. The same inputs are then run through FormMain's
// report lists to compare the serials shown. kBillBase ends in Where (BillIndex > 1), so every
// bill condition is appended with And, in field order. Later tests drive TFormBillReport and
// TFormMoneyReport as modal dialogs opened from the list pages, covering their lists, amount-range
// checks, the reset at each showing, the month search, cancelling, and salesman limits.
// SignInAsSalesman changes the global CurrentViewer, which TearDown clears.
const QString kBillBase = BillQuerySelect(SqliteDialect()) + u" Where (BillIndex > 1)"_s;
// The voucher statement takes no dialect, and its conditions also begin with And, as the month
// statement below shows.
const QString kMoneyBase = MoneyQuerySelect();

// A search with only the fields the case sets.
template <typename T> T Input(void (*set)(T&)) {
    // Default-constructs the input and lets the case set only its own fields. A lambda converts to
    // this function pointer only if it captures nothing, so the case lambdas may use only statics
    // such as d1 and d10.
    T input;
    set(input);
    return input;
}

class QueryFormsTest : public tevtest::DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        cash = AddAccount(u"现金"_s);
        bank = AddAccount(u"银行"_s);
        // The quote in O'Brien is what the cases use to check that quotes are doubled in
        // conditions.
        for (const QString& name : {u"张三公司"_s, u"李四"_s, u"O'Brien"_s})
            AddCustomer(name);
        // The customer's salesman and the account's keeper are set so that the salesman test has
        // records to keep or filter out.
        Sql(u"UPDATE Customer SET CustomerMan = '李娜' WHERE CustomerName = '张三公司'"_s);
        Sql(u"UPDATE Account SET AccountMan = '王强' WHERE AccountName = '银行'"_s);

        // The sums and dates here fix every expected row below: XS1 100 on 1 March, XS2 500 on 20
        // March, CG1 -100 on 10 February, CG2 -600 on 5 March. Sales are positive and purchases
        // negative.
        const qint64 xs1 = Bill(u"XS1"_s, u"销售开单"_s, 100, u"2024-03-01"_s, u"李娜"_s, u"张三公司"_s);
        Bill(u"XS2"_s, u"销售开单"_s, 500, u"2024-03-20"_s, u"王强"_s, u"李四"_s);
        Bill(u"CG1"_s, u"采购开单"_s, -100, u"2024-02-10"_s, u"李娜"_s, u"张三公司"_s);
        Bill(u"CG2"_s, u"采购开单"_s, -600, u"2024-03-05"_s, u"王强"_s, u"O'Brien"_s);
        Sql(u"UPDATE Bill SET BillReason = '房屋租赁', BillState = '已完成', BillRemark = '加急客户' "
            "WHERE BillSerial = 'XS2'"_s);

        // SR1 is linked to XS1. SR2 has a sum of 0, the boundary that the income filter includes.
        // ZC1 is -150 and ZC2 is -50.
        Voucher(u"SR1"_s, cash, 300, u"2024-03-02"_s, u"李娜"_s, u"张三公司"_s, xs1);
        Voucher(u"SR2"_s, bank, 0, u"2024-03-03"_s, u"王强"_s, u"李四"_s);
        Voucher(u"ZC1"_s, cash, -150, u"2024-03-04"_s, u"王强"_s, u"O'Brien"_s);
        Voucher(u"ZC2"_s, bank, -50, u"2024-02-20"_s, u"李娜"_s, u"张三公司"_s);
        Sql(u"UPDATE MoneyTable SET MoneyReason = '中介服务', MoneyType = '佣金', MoneyToken = '现金', "
            "MoneyRemark = '退回定金' WHERE MoneySerial = 'ZC1'"_s);
    }

    qint64 Bill(const QString& serial, const QString& kind, double sum, const QString& date,
                const QString& man, const QString& customer) {
        // AddBill takes no date or salesman, so both are set afterwards by an UPDATE on the new
        // key.
        const qint64 bill = AddBill(kind, customer, sum, serial);
        Sql(u"UPDATE Bill SET BillCreateTime = ?, BillMan = ? WHERE BillIndex = ?"_s, {date, man, bill});
        return bill;
    }
    void Voucher(const QString& serial, qint64 account, double sum, const QString& date, const QString& man,
                 const QString& customer, qint64 bill = 0) {
        const qint64 v = AddVoucher(account, customer, sum, bill, serial);
        Sql(u"UPDATE MoneyTable SET MoneyCreateTime = ?, MoneyMan = ? WHERE MoneyIndex = ?"_s,
            {date, man, v});
    }
    void SignInAsSalesman(const QString& name) {
        // Sets the signed-in role and user directly instead of through the sign-in dialog;
        // CurrentViewer is what limits the lists and forms to this salesman.
        CurrentRole = u"业务员"_s;
        CurrentUser = name;
        CurrentViewer = {Role::Salesman, name};
    }
    void TearDown() override {
        // Cleared before the fixture's own TearDown so that a salesman viewer does not carry over
        // into the next test.
        CurrentViewer = {};
        DocumentFixture::TearDown();
    }

    BillReportList* Bills() const { return static_cast<BillReportList*>(FormMain->BillReport); }
    MoneyReportList* Vouchers() const { return static_cast<MoneyReportList*>(FormMain->MoneyReport); }
    static QStringList Serials(const TDataGrid* grid, const QString& field) {
        // Reads one column of every row in the grid's order, which the cases expect to be time
        // order.
        QStringList values;
        for (int row = 0; row < grid->RowCount(); ++row)
            values << grid->CellText(row, field);
        return values;
    }
    QStringList BillRows() const { return Serials(Bills()->DBGridEh2, u"BillSerial"_s); }
    QStringList VoucherRows() const { return Serials(Vouchers()->DBGridEh1, u"MoneySerial"_s); }

    // Opens a form from its list page's "查找单据" button and hands it to act.
    template <typename Form>
    void OpenFromPage(QPushButton* button, const QString& name, std::function<void(Form*)> act) {
        // The handler must be registered before the click, because the click blocks until the
        // modal dialog closes.
        ui.ExpectModal<Form>(name, act);
        button->click();
    }

    qint64 cash = 0, bank = 0;
};

TEST_F(QueryFormsTest, BillFieldsBecomeConditionsInTheirOrderAndFindTheirRows) {
    static const QDate d1(2024, 3, 1), d10(2024, 3, 10);
    const struct Case {
        const char* what;
        BillQueryInput in;
        QString conditions;
        QStringList rows; // in time order
    } cases[] = {
        {"nothing asked", BillQueryInput{}, u""_s, {u"CG1"_s, u"XS1"_s, u"CG2"_s, u"XS2"_s}},
        {"date range",
         Input<BillQueryInput>([](BillQueryInput& i) {
             i.period = true;
             i.from = d1;
             i.to = d10;
         }),
         u" And (BillCreateTime Between #2024-3-1# And #2024-3-10#)"_s,
         {u"XS1"_s, u"CG2"_s}},
        {"date range back to front",
         Input<BillQueryInput>([](BillQueryInput& i) {
             // From later than to: the statement still names the earlier date first and finds the
             // same rows.
             i.period = true;
             i.from = d10;
             i.to = d1;
         }),
         u" And (BillCreateTime Between #2024-3-1# And #2024-3-10#)"_s,
         {u"XS1"_s, u"CG2"_s}},
        {"purchase amounts as magnitudes, bounds inclusive",
         Input<BillQueryInput>([](BillQueryInput& i) {
             // Purchases are stored negative, so magnitudes 100 and 500 become BillSum <= -100 and
             // BillSum >= -500. CG1 at -100 is in; CG2 at -600 is out.
             i.kind = u"采购开单"_s;
             i.amounts = true;
             i.lower = u"100"_s;
             i.upper = u"500"_s;
         }),
         u" And (BillSum <= -100) And (BillSum >= -500) And (BillKind = '采购开单')"_s,
         {u"CG1"_s}},
        {"sales amounts, bounds inclusive",
         Input<BillQueryInput>([](BillQueryInput& i) {
             // Both bounds are inclusive: XS1 at 100 and XS2 at 500 both match.
             i.kind = u"销售开单"_s;
             i.amounts = true;
             i.lower = u"100"_s;
             i.upper = u"500"_s;
         }),
         u" And (BillSum >= 100) And (BillSum <= 500) And (BillKind = '销售开单')"_s,
         {u"XS1"_s, u"XS2"_s}},
        {"sales upper bound only",
         Input<BillQueryInput>([](BillQueryInput& i) {
             i.kind = u"销售开单"_s;
             i.amounts = true;
             // 99.5 is below every sale, so no rows come back; a lower bound left empty adds no
             // condition.
             i.upper = u"99.5"_s;
         }),
         u" And (BillSum <= 99.5) And (BillKind = '销售开单')"_s,
         {}},
        {"amounts kept but range unchecked",
         Input<BillQueryInput>([](BillQueryInput& i) {
             // With amounts off, lower and upper are ignored and only the kind remains.
             i.kind = u"采购开单"_s;
             i.lower = u"100"_s;
             i.upper = u"500"_s;
         }),
         u" And (BillKind = '采购开单')"_s,
         {u"CG1"_s, u"CG2"_s}},
        {"business kind and progress",
         Input<BillQueryInput>([](BillQueryInput& i) {
             i.reason = u"房屋租赁"_s;
             i.state = u"已完成"_s;
         }),
         u" And (BillReason = '房屋租赁') And (BillState = '已完成')"_s,
         {u"XS2"_s}},
        {"customer, part of the name",
         Input<BillQueryInput>([](BillQueryInput& i) { i.customer = u"张三"_s; }),
         u" And (InStr(BillUser,'张三'))"_s,
         {u"CG1"_s, u"XS1"_s}},
        {"customer cleared: every bill with a customer",
         Input<BillQueryInput>([](BillQueryInput& i) { i.customer = u""_s; }),
         u" And (InStr(BillUser,''))"_s,
         {u"CG1"_s, u"XS1"_s, u"CG2"_s, u"XS2"_s}},
        {"remark, number and salesman in that order",
         Input<BillQueryInput>([](BillQueryInput& i) {
             // Lowercase "xs" still finds XS2, so this search ignores case. An empty customer
             // string, unlike an unset one, still adds a condition, and every bill matches it.
             i.remark = u"加急"_s;
             i.serial = u"xs"_s;
             i.salesman = u"王"_s;
         }),
         u" And (InStr(BillRemark,'加急')) And (InStr(BillSerial,'xs')) And (InStr(BillMan,'王'))"_s,
         {u"XS2"_s}},
        {"a quote is searched literally",
         Input<BillQueryInput>([](BillQueryInput& i) { i.customer = u"O'Brien"_s; }),
         u" And (InStr(BillUser,'O''Brien'))"_s,
         {u"CG2"_s}},
        {"a quote in a list value",
         Input<BillQueryInput>([](BillQueryInput& i) { i.reason = u"x') Or (1=1"_s; }),
         u" And (BillReason = 'x'') Or (1=1')"_s,
         {}},
    };
    // The text is checked first, then the same input is run through the list, so a statement that
    // reads right but finds the wrong rows also fails. In the list-value case the quote is
    // doubled, so the Or stays inside the literal and nothing matches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sql = BillQueryStatement(SqliteDialect(), c.in, {});
        EXPECT_EQ(sql, kBillBase + c.conditions);
        FormMain->RunBillReport({ListRequest::BillSearch{c.in, {}}});
        EXPECT_EQ(BillRows(), c.rows);
    }
}

TEST_F(QueryFormsTest, VoucherFieldsBecomeConditionsInTheirOrderAndFindTheirRows) {
    const struct Case {
        const char* what;
        MoneyQueryInput in;
        QString conditions;
        QStringList rows; // in time order
    } cases[] = {
        {"nothing asked: every voucher on an account",
         MoneyQueryInput{},
         u""_s,
         {u"ZC2"_s, u"SR1"_s, u"SR2"_s, u"ZC1"_s}},
        {"date range back to front",
         Input<MoneyQueryInput>([](MoneyQueryInput& i) {
             // Dates swapped as for bills: SR2 on 3 March and ZC1 on 4 March fall in the range.
             i.period = true;
             i.from = QDate(2024, 3, 31);
             i.to = QDate(2024, 3, 3);
         }),
         u" And (MoneyCreateTime Between #2024-3-3# And #2024-3-31#)"_s,
         {u"SR2"_s, u"ZC1"_s}},
        {"income with a range: a sum of 0 is income",
         Input<MoneyQueryInput>([](MoneyQueryInput& i) {
             // Income also adds MoneySum >= 0, so SR2's 0 counts. The range 0 to 300 matches SR1
             // at 300 and SR2 at 0.
             i.kind = u"财务收入单"_s;
             i.amounts = true;
             i.lower = u"0"_s;
             i.upper = u"300"_s;
         }),
         u" And (MoneySum >= 0) And (MoneySum <= 300) And (MoneySum >= 0)"_s,
         {u"SR1"_s, u"SR2"_s}},
        {"expense lower magnitude only",
         Input<MoneyQueryInput>([](MoneyQueryInput& i) {
             // Magnitude 100 becomes MoneySum <= -100, together with MoneySum < 0: ZC1 at -150
             // matches, ZC2 at -50 does not.
             i.kind = u"财务支出单"_s;
             i.amounts = true;
             i.lower = u"100"_s;
         }),
         u" And (MoneySum <= -100) And (MoneySum < 0)"_s,
         {u"ZC1"_s}},
        {"expense range as magnitudes",
         Input<MoneyQueryInput>([](MoneyQueryInput& i) {
             // Magnitudes 10 to 100 become -10 to -100, which leaves only ZC2 at -50.
             i.kind = u"财务支出单"_s;
             i.amounts = true;
             i.lower = u"10"_s;
             i.upper = u"100"_s;
         }),
         u" And (MoneySum <= -10) And (MoneySum >= -100) And (MoneySum < 0)"_s,
         {u"ZC2"_s}},
        {"account",
         Input<MoneyQueryInput>([](MoneyQueryInput& i) { i.account = u"银行"_s; }),
         u" And (AccountName = '银行')"_s,
         {u"ZC2"_s, u"SR2"_s}},
        {"item, category and voucher in that order",
         Input<MoneyQueryInput>([](MoneyQueryInput& i) {
             i.reason = u"中介服务"_s;
             i.type = u"佣金"_s;
             i.token = u"现金"_s;
         }),
         u" And (MoneyReason = '中介服务') And (MoneyType = '佣金') And (MoneyToken = '现金')"_s,
         {u"ZC1"_s}},
        {"customer, remark, number, salesman",
         Input<MoneyQueryInput>([](MoneyQueryInput& i) {
             // Lowercase "o'b" finds O'Brien, and the quote is doubled in the condition.
             i.customer = u"o'b"_s;
             i.remark = u"定金"_s;
             i.serial = u"ZC"_s;
             i.salesman = u"王强"_s;
         }),
         u" And (InStr(MoneyUser,'o''b')) And (InStr(MoneyRemark,'定金')) And (InStr(MoneySerial,'ZC'))"
         " And (InStr(MoneyMan,'王强'))"_s,
         {u"ZC1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sql = MoneyQueryStatement(c.in, {});
        EXPECT_EQ(sql, kMoneyBase + c.conditions);
        FormMain->RunMoneyReport({ListRequest::MoneySearch{c.in, {}}});
        EXPECT_EQ(VoucherRows(), c.rows);
    }
}

TEST_F(QueryFormsTest, BillFormRunsWhatItsFieldsSayShowsTheListAndClosesWithOk) {
    ASSERT_TRUE(Bills()->SpeedButton3->isEnabled());
    int result = -1;
    ui.ExpectModal<TFormBillReport>(u"FormBillReport"_s, [&](TFormBillReport* f) {
        // The lists: "所有" first and chosen, then the options and the customers.
        EXPECT_EQ(f->ComboBox5->count(), 3);
        EXPECT_EQ(f->ComboBox5->itemText(2), u"采购开单"_s);
        for (QComboBox* c : {f->ComboBox2, f->ComboBox3, f->ComboBox6}) {
            EXPECT_EQ(c->currentText(), u"所有"_s) << c->objectName().toStdString();
        }
        // Each option list is 所有 plus the Parameter rows of its type, so the expected counts
        // follow the seeded parameters.
        EXPECT_EQ(f->ComboBox2->count(),
                  1 + Scalar(u"SELECT COUNT(*) FROM Parameter WHERE ParameterType = 1"_s).toInt());
        EXPECT_EQ(f->ComboBox3->count(),
                  1 + Scalar(u"SELECT COUNT(*) FROM Parameter WHERE ParameterType = 4"_s).toInt());
        // 所有 plus the three customers.
        EXPECT_EQ(f->ComboBox6->count(), 4);
        EXPECT_EQ(f->FocusedControl(), f->ComboBox5);

        // A kind must be chosen before the range check box enables the amounts.
        f->ComboBox5->setCurrentIndex(2); // 采购开单
        f->CheckBox2->click();
        EXPECT_TRUE(f->Edit2->isEnabled());
        f->Edit2->setText(u"200"_s);
        f->CheckBox1->click();
        EXPECT_TRUE(f->DateTimePicker1->isEnabled());
        // Only the lower bound of 200 is set: CG2 (magnitude 600) passes and CG1 (100) fails. The
        // date range enabled by CheckBox1 keeps March, and "brien" picks O'Brien.
        f->ComboBox6->setCurrentText(u"brien"_s);
        f->SpeedButton1->click();
        result = f->result();
    });
    // The search starts from the customer page, to show that it switches to the bill report page
    // by itself.
    FormMain->PageControl1->setCurrentIndex(TFormMain::CustomerPage);
    Bills()->SpeedButton3->click();

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(BillRows(), QStringList{u"CG2"_s});
    EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::BillReportPage));
    // The list says what it shows, in the order of the fields.
    EXPECT_EQ(
        Bills()->ConditionsLine->text(),
        u"查询条件：单据类型：采购开单；日期：2024-3-1至2024-3-31；金额：200至不限；客户名称含“brien”"_s);
}

TEST_F(QueryFormsTest, VoucherFormRunsWhatItsFieldsSayShowsTheListAndClosesWithOk) {
    ASSERT_TRUE(Vouchers()->MakeReport->isEnabled());
    int result = -1;
    ui.ExpectModal<TFormMoneyReport>(u"FormMoneyReport"_s, [&](TFormMoneyReport* f) {
        EXPECT_EQ(f->ComboBox5->itemText(1), u"财务收入单"_s);
        // 所有 plus the two accounts.
        EXPECT_EQ(f->ComboBox1->count(), 3);
        EXPECT_EQ(f->ComboBox1->itemText(0), u"所有"_s);
        EXPECT_EQ(f->ComboBox4->count(),
                  1 + Scalar(u"SELECT COUNT(*) FROM Parameter WHERE ParameterType = 3"_s).toInt());
        SelectComboItem(f->ComboBox1, u"现金"_s);
        f->ComboBox5->setCurrentIndex(2); // 财务支出单
        // The cash account, the expense kind and a serial containing Z leave only ZC1, because ZC2
        // is on the bank account.
        f->Edit5->setText(u"Z"_s);
        f->BitBtn1->click();
        result = f->result();
    });
    Vouchers()->MakeReport->click();

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(VoucherRows(), QStringList{u"ZC1"_s});
    EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::MoneyReportPage));
    EXPECT_EQ(Vouchers()->Conditions(), u"单据类型：财务支出单；帐户：现金；单据编号含“Z”"_s);
}

TEST_F(QueryFormsTest, AmountRangeChecksAndRefusals) {
    ui.ExpectModal<TFormBillReport>(u"FormBillReport"_s, [&](TFormBillReport* f) {
        // No range before a kind is chosen.
        ui.ExpectMessage(u"请先选定“单据类型”后再填金额范围"_s);
        // Refused with a message, and the box stays unchecked.
        f->CheckBox2->click();
        EXPECT_FALSE(f->CheckBox2->isChecked());
        EXPECT_FALSE(f->Edit2->isEnabled());

        f->ComboBox5->setCurrentIndex(1);
        f->CheckBox2->click();
        ASSERT_TRUE(f->Edit4->isEnabled());
        // Back to "所有": the amounts go, the box stays checked and asks for nothing.
        f->Edit2->setText(u"1"_s);
        f->Edit4->setText(u"2"_s);
        f->ComboBox5->setCurrentIndex(0);
        EXPECT_TRUE(f->CheckBox2->isChecked());
        EXPECT_EQ(f->Edit2->text(), u""_s);
        EXPECT_FALSE(f->Edit4->isEnabled());
        EXPECT_EQ(f->Edit4->text(), u""_s);

        // A bad amount is refused whether the range is in use or not; nothing runs.
        f->ComboBox5->setCurrentIndex(1);
        f->CheckBox2->click(); // unchecked again: the amounts stay
        EXPECT_FALSE(f->CheckBox2->isChecked());
        f->CheckBox2->click();
        // Refused inputs: a word, a negative lower bound, two decimal points, a lone point, and a
        // grouping comma. Focus goes to the box holding the bad value.
        const struct {
            QString lower, upper;
            QLineEdit* focus;
        } bad[] = {
            {u"abc"_s, u"5"_s, f->Edit2}, {u"-5"_s, u""_s, f->Edit2},    {u"1.2.3"_s, u""_s, f->Edit2},
            {u"5"_s, u"."_s, f->Edit4},   {u""_s, u"1,000"_s, f->Edit4},
        };
        for (const auto& b : bad) {
            f->Edit2->setText(b.lower);
            f->Edit4->setText(b.upper);
            ui.ExpectMessage(u"金额格式有误，请重新输入：金额范围"_s);
            f->SpeedButton1->click();
            EXPECT_EQ(f->FocusedControl(), b.focus) << b.lower.toStdString() << "/" << b.upper.toStdString();
            // A refusal keeps the dialog open, so its result is still Rejected.
            EXPECT_EQ(f->result(), QDialog::Rejected);
        }
        f->CheckBox2->click();
        ASSERT_FALSE(f->CheckBox2->isChecked());
        // The amounts survive unchecking the box, and the old 1,000 is still checked and refused.
        EXPECT_EQ(f->Edit4->text(), u"1,000"_s);
        ui.ExpectMessage(u"金额格式有误，请重新输入：金额范围"_s);
        f->SpeedButton1->click();
        EXPECT_EQ(f->FocusedControl(), f->Edit4);
        // SpeedButton2 cancels the dialog.
        f->SpeedButton2->click();
    });
    Bills()->SpeedButton3->click();
    // No query ran: the list's dataset is inactive and its line still shows the not-yet-searched
    // text.
    EXPECT_FALSE(Bills()->BReportADOQuery.Active());
    EXPECT_EQ(Bills()->ConditionsLine->text(), u"查询条件：尚未查找单据"_s);
}

TEST_F(QueryFormsTest, EveryShowingStartsAfresh) {
    ui.ExpectModal<TFormMoneyReport>(u"FormMoneyReport"_s, [&](TFormMoneyReport* f) {
        f->ComboBox5->setCurrentIndex(1);
        f->CheckBox1->click();
        f->CheckBox2->click();
        f->DateTimePicker1->setDate(QDate(2023, 1, 1));
        for (QLineEdit* e : {f->Edit2, f->Edit4, f->Edit3, f->Edit5, f->Edit6})
            e->setText(u"1"_s);
        SelectComboItem(f->ComboBox1, u"银行"_s);
        SelectComboItem(f->ComboBox3, f->ComboBox3->itemText(1));
        f->ComboBox6->setCurrentText(u"张"_s);
        f->BitBtn1->click();
    });
    Vouchers()->MakeReport->click();
    // The working date moves to 29 February 2024 between showings, and the reset takes its date
    // range from it: 1 to 29 February, the end of a leap-year month.
    FormMain->SetWorkingDate(QDate(2024, 2, 29));
    ui.ExpectModal<TFormMoneyReport>(u"FormMoneyReport"_s, [&](TFormMoneyReport* f) {
        for (QLineEdit* e : {f->Edit2, f->Edit3, f->Edit4, f->Edit5, f->Edit6}) {
            EXPECT_EQ(e->text(), u""_s) << e->objectName().toStdString();
        }
        // Editable again, because the viewer is not a salesman.
        EXPECT_FALSE(f->Edit6->isReadOnly());
        for (QComboBox* c :
             {f->ComboBox1, f->ComboBox2, f->ComboBox3, f->ComboBox4, f->ComboBox5, f->ComboBox6}) {
            EXPECT_EQ(c->currentText(), u"所有"_s) << c->objectName().toStdString();
        }
        EXPECT_FALSE(f->CheckBox1->isChecked());
        EXPECT_FALSE(f->CheckBox2->isChecked());
        for (QWidget* w :
             std::initializer_list<QWidget*>{f->DateTimePicker1, f->DateTimePicker2, f->Edit2, f->Edit4}) {
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        }
        EXPECT_EQ(f->DateTimePicker1->date(), QDate(2024, 2, 1));
        EXPECT_EQ(f->DateTimePicker2->date(), QDate(2024, 2, 29));
        EXPECT_EQ(f->FocusedControl(), f->ComboBox5);
        // Nothing of the last search is left: OK now lists every voucher.
        f->BitBtn1->click();
    });
    Vouchers()->MakeReport->click();
    // Four is every voucher, the same as with nothing asked.
    EXPECT_EQ(VoucherRows().size(), 4);
    EXPECT_EQ(Vouchers()->Conditions(), u"全部财务单据"_s);
}

TEST_F(QueryFormsTest, MonthSearchIgnoresTheFieldsAndTakesTheWorkingMonth) {
    // The month statement ignores the day: 10 February gives 1 to 29 February, and 31 December
    // gives the whole of December. The bill statement opens with Where; the voucher statement
    // joins with And.
    EXPECT_EQ(BillMonthStatement(SqliteDialect(), QDate(2024, 2, 10)),
              BillQuerySelect(SqliteDialect()) +
                  u" Where (BillCreateTime Between #2024-2-1# And #2024-2-29#)"_s);
    EXPECT_EQ(MoneyMonthStatement(QDate(2023, 12, 31)),
              MoneyQuerySelect() + u" And (MoneyCreateTime Between #2023-12-1# And #2023-12-31#)"_s);

    ui.ExpectModal<TFormBillReport>(u"FormBillReport"_s, [&](TFormBillReport* f) {
        f->Edit5->setText(u"CG"_s);
        // Button1 runs the month search and ignores the typed "CG".
        f->Button1->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    Bills()->SpeedButton3->click();
    // CG1, dated in February, is left out: only the working month, March 2024, is searched.
    EXPECT_EQ(BillRows(), QStringList({u"XS1"_s, u"CG2"_s, u"XS2"_s}));
    EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::BillReportPage));
    EXPECT_EQ(Bills()->Conditions(), u"本月（2024年3月）业务单据"_s);

    ui.ExpectModal<TFormMoneyReport>(u"FormMoneyReport"_s, [&](TFormMoneyReport* f) {
        f->Edit5->setText(u"ZC"_s);
        f->Button1->click();
    });
    Vouchers()->MakeReport->click();
    // ZC2, dated 20 February, is left out.
    EXPECT_EQ(VoucherRows(), QStringList({u"SR1"_s, u"SR2"_s, u"ZC1"_s}));
    EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::MoneyReportPage));
    EXPECT_EQ(Vouchers()->Conditions(), u"本月（2024年3月）财务单据"_s);
}

TEST_F(QueryFormsTest, CancelRunsNothing) {
    // Set first, so the test can show that cancelling does not switch pages.
    FormMain->PageControl1->setCurrentIndex(TFormMain::CustomerPage);
    int billResult = -1, moneyResult = -1;
    ui.ExpectModal<TFormBillReport>(u"FormBillReport"_s, [&](TFormBillReport* f) {
        f->Edit5->setText(u"XS"_s);
        f->SpeedButton2->click();
        billResult = f->result();
    });
    Bills()->SpeedButton3->click();
    ui.ExpectModal<TFormMoneyReport>(u"FormMoneyReport"_s, [&](TFormMoneyReport* f) {
        f->Edit5->setText(u"SR"_s);
        f->BitBtn2->click();
        moneyResult = f->result();
    });
    Vouchers()->MakeReport->click();

    EXPECT_EQ(billResult, QDialog::Rejected);
    EXPECT_EQ(moneyResult, QDialog::Rejected);
    EXPECT_FALSE(Bills()->BReportADOQuery.Active());
    EXPECT_FALSE(Vouchers()->MReportADOQuery.Active());
    EXPECT_EQ(Vouchers()->ConditionsLine->text(), u"查询条件：尚未查找单据"_s);
    EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::CustomerPage));
}

TEST_F(QueryFormsTest, SalesmanIsOfferedAndFindsOnlyHisOwn) {
    SignInAsSalesman(u"李娜"_s);
    ui.ExpectModal<TFormBillReport>(u"FormBillReport"_s, [&](TFormBillReport* f) {
        // The salesman's own name fills a read-only, grey salesman box.
        EXPECT_EQ(f->Edit6->text(), u"李娜"_s);
        EXPECT_TRUE(f->Edit6->isReadOnly());
        EXPECT_EQ(f->Edit6->palette().color(QPalette::Base), QColor(222, 222, 222));
        // 所有 plus only the customer whose salesman is the signed-in one.
        EXPECT_EQ(f->ComboBox6->count(), 2);
        EXPECT_EQ(f->ComboBox6->itemText(1), u"张三公司"_s);
        f->SpeedButton1->click();
    });
    Bills()->SpeedButton3->click();
    // Only this salesman's bills come back, CG1 and XS1, although no field besides the fixed
    // salesman box was used.
    EXPECT_EQ(BillRows(), QStringList({u"CG1"_s, u"XS1"_s}));

    // The month search leaves the filter to the list, which adds it.
    ui.ExpectModal<TFormMoneyReport>(u"FormMoneyReport"_s, [&](TFormMoneyReport* f) {
        // Only the accounts he may see: the finance supervisor's and his own.
        EXPECT_EQ(f->ComboBox1->count(), 1);
        // Of the March vouchers only SR1 belongs to this salesman; ZC2 is his too but dated in
        // February.
        f->Button1->click();
    });
    Vouchers()->MakeReport->click();
    EXPECT_EQ(VoucherRows(), QStringList{u"SR1"_s});

    // Signed in as someone else, the same form starts editable again.
    CurrentRole = u"管理员"_s;
    // The role changes without the helper; the box must come back empty and editable, so the
    // salesman state is worked out again at every showing.
    CurrentViewer = {Role::Administrator, CurrentUser};
    ui.ExpectModal<TFormBillReport>(u"FormBillReport"_s, [&](TFormBillReport* f) {
        EXPECT_EQ(f->Edit6->text(), u""_s);
        EXPECT_FALSE(f->Edit6->isReadOnly());
        EXPECT_NE(f->Edit6->palette().color(QPalette::Base), QColor(222, 222, 222));
        f->SpeedButton2->click();
    });
    Bills()->SpeedButton3->click();
}

} // namespace
