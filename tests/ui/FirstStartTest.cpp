// The first start: the three steps on the customers page of an empty database, the offer of a
// customer before the first bill, the local help page, windows that fit a 1366×768 screen and
// list columns that keep the widths the user gave them.

#include "tests/ui/CustomerFixture.h"

#include "access/AskForm.h"
#include "access/LoginForm.h"
#include "access/UserForm.h"
#include "accounts/AccountForm2.h"
#include "bills/BuySellForm.h"
#include "customers/CustomerForm2.h"
#include "maintenance/PasswordsForm.h"
#include "maintenance/SettingsPage.h"
#include "report_designer/ReportDesigner.h"
#include "report_designer/ReportPreview.h"
#include "reports/ReportLists.h"
#include "rules/IniFile.h"
#include "rules/Passwords.h"
#include "ui/DataGrid.h"
#include "ui/Globals.h"
#include "ui/Help.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tev;
using tevtest::CustomerFixture;

namespace {

class FirstStartTest : public CustomerFixture {
protected:
    FirstStepsGuide* Guide() const { return Page()->Guide; }
    // The guide's visibility is judged against Page()->Sheet instead of the screen, so the answer
    // holds even when the main window is never shown.
    bool GuideShown() const { return Guide()->isVisibleTo(Page()->Sheet); }
    // ExpectSignIn must queue the sign-in answers before FormMain->SignIn runs, because SignIn
    // raises the sign-in dialog itself.
    void SignIn(const QString& name, const QString& password = {}) {
        ExpectSignIn(name, password);
        ASSERT_TRUE(FormMain->SignIn());
    }
    // The administrator's password asked before the passwords and the salesmen.
    void ExpectAdministratorPassword(const QString& typed) {
        // The expectation is only queued here: the dialog opens later, from the click that follows
        // the call. The lambda then checks the prompt, types the given text and confirms with
        // BitBtn1.
        ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [typed](TFormAsk* f) {
            EXPECT_EQ(f->AskPrompt, u"请输入管理员密码"_s);
            f->Edit1->setText(typed);
            f->BitBtn1->click();
        });
    }
    void ExpectNewCustomer(const QString& name) {
        // The editor must come up with EditMode 0. The success message is queued after the modal,
        // because it appears only once the editor has stored the customer; the name is set between
        // ideographic spaces in that message.
        ui.ExpectModal<TFormCustomer2>(u"FormCustomer2"_s, [name](TFormCustomer2* f) {
            EXPECT_EQ(f->EditMode, 0);
            f->CustomerName->setText(name);
            f->BitBtn1->click();
        });
        ui.ExpectMessage(u"客户　%1　新增成功"_s.arg(name));
    }
    // Works through key events instead of setText, so the line edit handles the change as typing.
    // Select-all followed by Delete empties the box, then one KeyPress with key 0 carries the
    // whole string as its text.
    static void TypeOver(QLineEdit* box, const QString& text) {
        box->selectAll();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &del);
        QKeyEvent type(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box, &type);
    }
};

// Salesmen are created with their rights strings. The two built-in names may take all three steps,
// while salesmen with either set of rights get only the customer step.
TEST_F(FirstStartTest, StepsTheSignedInUserMayTakeAreEnabled) {
    AddSalesman(u"张伟"_s, u"1"_s, u"业务管理；"_s);
    AddSalesman(u"李娜"_s, u"2"_s, u"业务管理；财务管理；"_s);
    struct Case {
        QString name, password;
        bool passwords, salesmen, customer;
    } cases[] = {
        {u"总经理"_s, u""_s, true, true, true},
        {u"财务主管"_s, u""_s, true, true, true},
        {u"张伟"_s, u"1"_s, false, false, true},
        {u"李娜"_s, u"2"_s, false, false, true},
    };
    // Each round signs in over the previous user without signing out; the guide must be shown to
    // every one of them.
    for (const Case& c : cases) {
        SignIn(c.name, c.password);
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_TRUE(GuideShown());
        EXPECT_EQ(Guide()->SetPasswords->isEnabled(), c.passwords);
        EXPECT_EQ(Guide()->AddSalesmen->isEnabled(), c.salesmen);
        EXPECT_EQ(Guide()->AddCustomer->isEnabled(), c.customer);
        // A greyed step says why.
        EXPECT_EQ(Guide()->SetPasswords->toolTip().isEmpty(), c.passwords);
    }
}

// Any one row, whoever recorded it (here a customer owned by another salesman), hides the guide.
// Removing that row brings the guide back, so each case starts from the same state.
TEST_F(FirstStartTest, GuideGoesOnceAnythingIsRecordedByAnybody) {
    SignIn(u"总经理"_s);
    ASSERT_TRUE(GuideShown());
    struct Case {
        const char* what;
        QString insert, table;
    } cases[] = {
        {"a customer of another salesman",
         u"INSERT INTO Customer (CustomerName, CustomerMan) VALUES ('华夏贸易', '王强')"_s, u"Customer"_s},
        {"a bill", u"INSERT INTO Bill (BillKind, BillUser, BillSum) VALUES ('销售开单', '华夏贸易', 100)"_s,
         u"Bill"_s},
        {"a voucher",
         u"INSERT INTO MoneyTable (MoneyAccount, MoneyUser, MoneySum) VALUES (2, '华夏贸易', 50)"_s,
         u"MoneyTable"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows are written straight to the database, bypassing the page. Refresh is what makes
        // the page look again.
        Sql(c.insert);
        Page()->Refresh();
        EXPECT_FALSE(GuideShown());
        // Every table but MoneyTable has an index column named after the table plus "Index", e.g.
        // Customer gives CustomerIndex. Rows above index 1 are the ones the case just inserted.
        Sql(u"DELETE FROM %1 WHERE %2 > 1"_s.arg(c.table, c.table == u"MoneyTable"_s ? u"MoneyIndex"_s
                                                                                     : c.table + u"Index"_s));
        Page()->Refresh();
        EXPECT_TRUE(GuideShown());
    }
}

TEST_F(FirstStartTest, ThirdStepAddsTheFirstCustomerThenOffersTheAccountEditor) {
    SignIn(u"总经理"_s);
    // Cancelled: nothing stored, no account editor, the guide stays.
    ui.ExpectModal<TFormCustomer2>(u"FormCustomer2"_s, [](TFormCustomer2* f) { f->BitBtn2->click(); });
    Guide()->AddCustomer->click();
    EXPECT_TRUE(GuideShown());

    ExpectNewCustomer(u"华夏贸易"_s);
    // After a stored customer the guide goes on to the account editor; its SpeedButton2 closes it,
    // and both dialogs are used by the one click.
    ui.ExpectModal<TFormAccount2>(u"FormAccount2"_s, [](TFormAccount2* f) { f->SpeedButton2->click(); });
    Guide()->AddCustomer->click();
    // Gone without a restart; the customer has its tile.
    EXPECT_FALSE(GuideShown());
    // TileTexts(1)[0] is the first tile text; the new customer must be there without reloading the
    // page.
    EXPECT_EQ(TileTexts(1)[0], u"华夏贸易"_s);
}

TEST_F(FirstStartTest, SalesmanWithoutFinanceAddsACustomerOnly) {
    // With business rights only, no account editor is queued, unlike the administrator's path.
    AddSalesman(u"张伟"_s, u"1"_s, u"业务管理；"_s);
    SignIn(u"张伟"_s, u"1"_s);
    ExpectNewCustomer(u"华夏贸易"_s);
    Guide()->AddCustomer->click(); // no account editor follows
    EXPECT_FALSE(GuideShown());
    // The stored customer is assigned to the signed-in salesman through its CustomerMan column.
    EXPECT_EQ(Scalar(u"SELECT CustomerMan FROM Customer WHERE CustomerName = '华夏贸易'"_s).toString(),
              u"张伟"_s);
}

TEST_F(FirstStartTest, PasswordsAreSetBehindTheAdministratorsPassword) {
    SignIn(u"总经理"_s);
    // The administrator key is set directly as plain text, so the typed password can be compared
    // against "root".
    Sql(u"UPDATE Power SET PowerKey = 'root' WHERE PowerName = '管理员'"_s);
    // A wrong administrator's password opens nothing.
    ExpectAdministratorPassword(u"guess"_s);
    ui.ExpectMessage(u"密码错误，请重新操作"_s);
    Guide()->SetPasswords->click();

    SettingsContent* settings = FormMain->Settings;
    // The group's geometry on the settings page is taken before the passwords dialog borrows the
    // group, so it can be compared once the group is returned.
    const QRect onPage = settings->GroupBox3->geometry();
    ExpectAdministratorPassword(u"root"_s);
    // FormPasswords takes the settings page's own GroupBox2 and GroupBox3 as children, so the
    // password rules there apply unchanged inside the dialog.
    ui.ExpectModal<TFormPasswords>(u"FormPasswords"_s, [&](TFormPasswords* f) {
        // The settings page's own groups, with their rules.
        EXPECT_EQ(settings->GroupBox2->parentWidget(), f);
        EXPECT_EQ(settings->GroupBox3->parentWidget(), f);
        // The new password is typed key by key; Button11 then asks for confirmation (answered Yes)
        // and reports success before BitBtn1 closes the dialog.
        TypeOver(settings->Edit2, u"k1"_s);
        ui.ExpectYesNo(u"确定要把该密码修改为 k1 吗？"_s, u"修改确认"_s, true, DefaultAnswer::Yes);
        ui.ExpectMessage(u"密码修改成功"_s);
        settings->Button11->click();
        f->BitBtn1->click();
    });
    Guide()->SetPasswords->click();
    const QString key = Scalar(u"SELECT PowerKey FROM Power WHERE PowerName = '修改'"_s).toString();
    // The stored key must be a hash that matches "k1", never the typed text itself.
    EXPECT_TRUE(IsPasswordHash(key) && PasswordMatches(key, u"k1"_s));
    // The groups are back on the settings page where they were.
    EXPECT_EQ(settings->GroupBox3->parentWidget(), FormMain->TabSheet5);
    EXPECT_EQ(settings->GroupBox2->parentWidget(), FormMain->TabSheet5);
    // Returned to TabSheet5 with the same geometry: borrowing the groups leaves no trace on the
    // settings page.
    EXPECT_EQ(settings->GroupBox3->geometry(), onPage);
}

// PowerKey is left as the fixture made it, and an empty typed password is expected to get through
// to FormUser, whose Button2 closes it.
TEST_F(FirstStartTest, SalesmenAreAddedInUserManagement) {
    SignIn(u"总经理"_s);
    ExpectAdministratorPassword(u""_s);
    ui.ExpectModal<TFormUser>(u"FormUser"_s, [](TFormUser* f) { f->Button2->click(); });
    Guide()->AddSalesmen->click();
}

// Signs in as the first built-in user in SetUp, so every test here starts from the customers page
// of an empty database.
class NewBillTest : public FirstStartTest {
protected:
    void SetUp() override {
        FirstStartTest::SetUp();
        SignIn(u"总经理"_s);
    }
    // RunFormShow reads these fields, so they must be set before it runs. CurrentBill is 1 and
    // PresetCustomer 0, so no customer is chosen in advance.
    bool OpenNewBill() {
        FormBuySell->OpenMode = OpenMode::New;
        FormBuySell->DocKind = BillKind::Sales;
        FormBuySell->CurrentBill = 1;
        FormBuySell->PresetCustomer = 0;
        FormBuySell->CustomerFixed = false;
        return FormBuySell->RunFormShow();
    }
    // The question the bill editor asks when it opens and the database has no customer.
    const QString offer = u"还没有客户，是否先添加一个客户？"_s;
};

TEST_F(NewBillTest, YesAddsTheCustomerAndTheBillIsForHim) {
    ui.ExpectYesNo(offer, ProgramTitle, true, DefaultAnswer::Yes);
    ExpectNewCustomer(u"华夏贸易"_s);
    // The customer added through the offer is preselected and is the only entry in the list.
    ASSERT_TRUE(OpenNewBill());
    EXPECT_EQ(FormBuySell->ComboBox5->currentText(), u"华夏贸易"_s);
    EXPECT_EQ(FormBuySell->ComboBox5->count(), 1);
    EXPECT_FALSE(GuideShown()); // the page followed at once
    // Leftover expectations are checked before the second open, so any question on that open
    // stands out.
    ui.VerifyAllUsed();
    // With a customer there is nothing to offer: the seam fails on any question.
    ASSERT_TRUE(OpenNewBill());
    // Without the offer nothing is preselected, not even the only customer.
    EXPECT_EQ(FormBuySell->ComboBox5->currentText(), u""_s);
}

TEST_F(NewBillTest, NoOrACancelledEditorOpensTheBillWithoutCustomers) {
    // Answering No skips the customer editor completely; the bill opens with an empty customer
    // list.
    ui.ExpectYesNo(offer, ProgramTitle, false, DefaultAnswer::Yes);
    ASSERT_TRUE(OpenNewBill());
    EXPECT_EQ(FormBuySell->ComboBox5->count(), 0);

    ui.ExpectYesNo(offer, ProgramTitle, true, DefaultAnswer::Yes);
    ui.ExpectModal<TFormCustomer2>(u"FormCustomer2"_s, [](TFormCustomer2* f) { f->BitBtn2->click(); });
    ASSERT_TRUE(OpenNewBill());
    EXPECT_EQ(FormBuySell->ComboBox5->count(), 0);
    // A cancelled editor stores no customer row beyond index 1.
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1"_s).toInt(), 0);
}

// ------------------------------------------------------------------------ 使用说明

TEST_F(FirstStartTest, HelpOpensTheLocalPageOrSaysWhichFileIsMissing) {
    const QString path = HelpPagePath();
    EXPECT_EQ(path, ProgramDir + u"help/index.html"_s);
    // The page must be absent first, so the warning path is the one taken.
    ASSERT_FALSE(QFile::exists(path));
    const QString missing = u"找不到使用说明文件：%1\n请重新安装本软件。"_s.arg(path);
    ui.ExpectMessage(missing, ProgramTitle, MsgIcon::Warning);
    FormLogin->SpeedButton3->click();
    // lastUrl stays empty: the missing file is reported without trying to open anything.
    EXPECT_TRUE(ui.lastUrl.isEmpty()); // nothing opened, least of all an address on the internet

    ASSERT_TRUE(QDir(ProgramDir).mkpath(u"help"_s));
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    // From the sign-in window and from the guide alike.
    for (QToolButton* button : {FormLogin->SpeedButton3, Guide()->HelpLink}) {
        // Cleared each round, so the first button's URL cannot satisfy the check on the second.
        ui.lastUrl.clear();
        // The desktop reports success in opening the URL; the URL must be the local file, never a
        // web address.
        ui.ExpectOpenUrl(true);
        button->click();
        EXPECT_TRUE(ui.lastUrl.isLocalFile());
        EXPECT_EQ(ui.lastUrl, QUrl::fromLocalFile(path));
    }
    // A desktop with nothing to open it says so, naming the file.
    ui.ExpectOpenUrl(false);
    ui.ExpectMessage(u"无法打开使用说明文件：%1\n请用浏览器打开该文件。"_s.arg(path), ProgramTitle,
                     MsgIcon::Warning);
    FormLogin->SpeedButton3->click();
}

TEST_F(FirstStartTest, ShippedHelpPageShowsItsPicturesAndNoInternetAddress) {
    // The page the build copied beside the program.
    QFile page(QString::fromUtf8(TEV_BIN_DIR) + u"/help/index.html"_s);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* topic : {"第一次使用", "设置密码", "添加业务员", "添加客户和帐户", "业务单据",
                              "财务单据", "报表", "备份数据", "恢复数据"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(topic))) << topic;
    EXPECT_FALSE(html.contains(u"http://"_s) || html.contains(u"https://"_s));
    int pictures = 0;
    const QRegularExpression src(u"src=\"([^\"]+)\""_s);
    // ++pictures runs once per match, because m.next() inside the body advances the match. Each
    // src is resolved against the page's own folder, so relative picture paths must exist there.
    for (auto m = src.globalMatch(html); m.hasNext(); ++pictures) {
        const QString file = QFileInfo(page).dir().filePath(m.next().captured(1));
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_GE(pictures, 10);
}

// ------------------------------------------------------------------------ windows that fit

// A 1366×768 screen: 728 pixels of height are left beside the task bar, of which the title bar
// takes about 32.
constexpr int kScreenWidth = 1366;
// A window fits when its height plus 32 is at most 728, i.e. at most 696 pixels tall.
constexpr int kUsableHeight = 728;
constexpr int kTitleBar = 32;

TEST_F(FirstStartTest, EveryWindowFitsASmallScreenAndTheFreeOnesResize) {
    Report report;
    // The designer and the preview are not children of FormMain, so they are created here and
    // added to the list by hand.
    auto designer = std::make_unique<ReportDesigner>();
    auto preview = std::make_unique<ReportPreview>(&report);
    QList<QDialog*> windows = FormMain->findChildren<QDialog*>();
    windows << designer.get() << preview.get();
    // At least 25 dialogs guards against a search that finds too few forms and passes vacuously.
    ASSERT_GE(windows.size(), 25);
    const QStringList resizable = {u"FormAnalysis"_s, u"FormAuditLog"_s,   u"FormDataCheck"_s,
                                   u"FormAging"_s,    u"ReportDesigner"_s, u"ReportPreview"_s};
    QStringList seen;
    for (QDialog* w : windows) {
        const std::string name = w->objectName().toStdString();
        seen << w->objectName();
        w->show();
        // Events are processed after show so layouts have settled before sizes are read.
        QCoreApplication::processEvents();
        EXPECT_LE(w->width(), kScreenWidth) << name;
        EXPECT_LE(w->height() + kTitleBar, kUsableHeight) << name << " is " << w->height() << " tall";
        EXPECT_LE(w->minimumHeight() + kTitleBar, kUsableHeight) << name;
        if (resizable.contains(w->objectName())) {
            EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) << name;
            // The current size must exceed the minimum both ways, so the user can shrink the
            // window as well as enlarge it.
            EXPECT_LT(w->minimumWidth(), w->width()) << name;
            EXPECT_LT(w->minimumHeight(), w->height()) << name;
            EXPECT_GE(w->minimumWidth(), 400) << name; // a sensible least size, not nothing
            // Its content grows with it.
            QWidget* largest = nullptr;
            // The largest visible direct child by area stands for the window's content; e.g.
            // 800×500 beats 1000×30.
            for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (c->isVisible() &&
                    (!largest || c->width() * c->height() > largest->width() * largest->height()))
                    largest = c;
            ASSERT_NE(largest, nullptr) << name;
            const QSize before = largest->size();
            // 728 − 32 gives a target size of 1366×696; the window must accept it exactly, and the
            // content must grow in both directions.
            w->resize(kScreenWidth, kUsableHeight - kTitleBar);
            QCoreApplication::processEvents();
            EXPECT_EQ(w->size(), QSize(kScreenWidth, kUsableHeight - kTitleBar)) << name;
            EXPECT_GT(largest->width(), before.width()) << name;
            EXPECT_GT(largest->height(), before.height()) << name;
        }
        w->hide();
    }
    // Each resizable name must have been met, so a renamed window cannot skip its checks
    // unnoticed.
    for (const QString& name : resizable)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
}

// ------------------------------------------------------------------------ column widths

// Waits (at most two seconds) until the settings file holds what is looked for.
bool SettingsSay(const QString& key, const QString& part) {
    // Processes events for up to 50 ms per round so a delayed write can fire, and re-reads the
    // file each pass; after 2000 ms it gives up and returns false.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (IniReadString(ini::Section, key, {}, IniFileName).contains(part)) return true;
    }
    return false;
}

// Looked up afresh each time, because DestroyForms deletes the grid an earlier pointer refers to.
TDataGrid* BillListGrid() {
    return static_cast<ReportListPage*>(FormMain->BillReport)->Grid;
}

TEST_F(FirstStartTest, DraggedColumnWidthsSurviveANewWindowAndARestart) {
    const QString key = TDataGrid::ColumnWidthsKey(u"BillList"_s);
    TDataGrid* grid = BillListGrid();
    const int customer = grid->ColumnIndex(u"BillUser"_s);
    const int serial = grid->ColumnIndex(u"BillSerial"_s);
    const int serialWidth = grid->View()->columnWidth(serial);
    TDataGrid* vouchers = static_cast<ReportListPage*>(FormMain->MoneyReport)->Grid;
    // The voucher list's serial width is noted before any drag, to show later that the bill list's
    // widths do not spill into it.
    const int voucherSerial = vouchers->View()->columnWidth(vouchers->ColumnIndex(u"MoneySerial"_s));
    grid->View()->horizontalHeader()->resizeSection(customer, 233);
    // Written a moment after the drag stops, while the program runs.
    EXPECT_TRUE(SettingsSay(key, u"BillUser:233"_s));

    // The second drag is followed at once by DestroyForms, before the delayed write could run, so
    // 251 can only come from writing as the grid is destroyed.
    grid->View()->horizontalHeader()->resizeSection(customer, 251);
    // The program ends before the moment has passed: the width is written as the grid goes.
    DestroyForms();
    CreateForms();
    grid = BillListGrid();
    EXPECT_EQ(grid->View()->columnWidth(customer), 251);
    EXPECT_EQ(grid->View()->columnWidth(serial), serialWidth); // never dragged: as it was

    // Widths of a column the list no longer has, and nonsense, are passed over.
    DestroyForms();
    // Entries are "column:width" pairs separated by commas. An unknown column, a width that is not
    // a number and a negative width are all to be skipped.
    ASSERT_TRUE(
        IniWriteString(ini::Section, key, u"Gone:300,BillSerial:150,BillKind:x,BillSum:-5"_s, IniFileName));
    CreateForms();
    grid = BillListGrid();
    // Only BillSerial:150 is valid. BillUser is absent from the string, so it shows 120 instead of
    // the 251 stored before.
    EXPECT_EQ(grid->View()->columnWidth(serial), 150);
    EXPECT_EQ(grid->View()->columnWidth(customer), 120);
    // The -5 entry is ignored, so the sum column keeps a usable width of more than 20 pixels.
    EXPECT_GT(grid->View()->columnWidth(grid->ColumnIndex(u"BillSum"_s)), 20);

    // Each list keeps its own.
    vouchers = static_cast<ReportListPage*>(FormMain->MoneyReport)->Grid;
    EXPECT_EQ(vouchers->View()->columnWidth(vouchers->ColumnIndex(u"MoneySerial"_s)), voucherSerial);
}

} // namespace
