// Start-up, sign-in and roles, the modification password and the main window's frame.

#include "tests/support/AppFixture.h"

#include "access/AskForm.h"
#include "access/LoginForm.h"
#include "access/OnlineChatForm.h"
#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "rules/IniFile.h"
#include "ui/Globals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace tev;
using tevtest::AppFixture;

namespace {

// Counts the refreshes of one page's content.
struct ProbeView : ReportList {
    int refreshes = 0;
    using ReportList::Run;
    // Replaces ReportList's work with a counter, so no query runs while a page is "refreshed". The
    // using-declaration above keeps the base class's other Run overloads visible instead of hiding
    // them behind this override.
    void Run(const ListRequest& request) override {
        EXPECT_TRUE(request.IsEmpty()); // a refresh runs the kept request
        ++refreshes;
    }
};

class SignInTest : public AppFixture {
protected:
    // Returns one flag per tab, from 0 to PageCount - 1 in tab order. That lets a test compare the
    // whole set of pages at once with a literal such as {1, 1, 1, 0, 0, 0, 0, 0}. isTabVisible
    // reads the tab's own flag, so the result holds even while the window is hidden.
    std::vector<bool> VisiblePages() const {
        std::vector<bool> v;
        for (int i = 0; i < TFormMain::PageCount; ++i)
            v.push_back(FormMain->PageControl1->isTabVisible(i));
        return v;
    }
};

TEST_F(SignInTest, MissingDatabaseEndsTheProgramWithTheErrorBox) {
    // The settings name the file in the data folder, and it is gone.
    ASSERT_TRUE(IniWriteString(u"Tevrano"_s, u"Engine"_s, u"file"_s, IniFileName));
    // The database is removed after the setting is written. FormShow then meets a configured path
    // that points at nothing.
    QFile::remove(DbPath());
    // Expectations are registered before the call that shows the box. The expected text is the
    // fixed words followed by VendorPhone, so both parts must match.
    ui.ExpectMessage(u"数据库文件找不到，请联系Corvina软件有限公司"_s + VendorPhone, ProgramTitle,
                     MsgIcon::Error);
    // Ending is reported three ways: FormShow returns false, ExitCode is nonzero, and the
    // connection was never left open.
    EXPECT_FALSE(FormMain->FormShow());
    EXPECT_NE(FormMain->ExitCode, 0);
    EXPECT_FALSE(ShareDM->ADOConnection1.IsOpen());
}

TEST_F(SignInTest, DamagedDatabaseShowsTheEngineTextAndEnds) {
    // The test writes plain text under the database's own name, so the engine finds the file but
    // cannot open it. This is a different path from the missing-file case above.
    TEV_SKIP_ON_SERVER("a damaged database file");
    QFile::remove(DbPath());
    QFile f(DbPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no database, only some text that happens to have the right name");
    f.close();
    // The engine's own English words go to the log; the box says it in Chinese.
    ui.ExpectMessage(u"数据库文件无法打开：文件不是本软件的数据库"_s, ProgramTitle, MsgIcon::None);
    EXPECT_FALSE(FormMain->FormShow());
    EXPECT_NE(FormMain->ExitCode, 0);
}

TEST_F(SignInTest, CancelledFirstSignInEndsQuietly) {
    // February 29 checks that the working date is taken from ui.today as it stands, even though
    // the sign-in is then cancelled.
    ui.today = QDate(2024, 2, 29);
    ui.ExpectModal<TFormLogin>(u"FormLogin"_s, [](TFormLogin* f) { f->Close->click(); });
    EXPECT_FALSE(FormMain->FormShow());
    // Exit code 0 with no messages separates a user's cancel from the database failures above,
    // which end with a nonzero code.
    EXPECT_EQ(FormMain->ExitCode, 0);
    EXPECT_EQ(FormMain->WorkingDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(ui.Messages().empty());
}

// Counts how often a window was shown.
struct ShowCounter : QObject {
    int shows = 0;
    // Counts every QEvent::Show the watched window gets. It passes the event on to the base
    // filter, so the window behaves as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return QObject::eventFilter(watched, event);
    }
};

// The start: nothing of the business is on screen before somebody has signed in.
TEST_F(SignInTest, TheMainWindowAppearsOnlyAfterASuccessfulSignIn) {
    ShowCounter counter;
    // Installed before start-up so that any early show would be counted. It is removed at the end
    // because the counter lives only for this test.
    FormMain->installEventFilter(&counter);
    ui.today = QDate(2024, 5, 31);
    ui.ExpectModal<TFormLogin>(u"FormLogin"_s, [](TFormLogin* f) {
        EXPECT_FALSE(FormMain->isVisible()); // the sign-in window stands alone
        // The role is picked by its displayed text, so the test does not depend on where it sits
        // in the list.
        f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(u"总经理"_s));
        f->Login->click();
    });
    // After the sign-in window, a second prompt comes up, still before the main window is visible.
    // BitBtn1 is its confirming button.
    ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [](TFormAsk* a) {
        EXPECT_FALSE(FormMain->isVisible());
        a->BitBtn1->click();
    });
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(FormMain->isVisible());
    // Exactly one show: the window is not shown once early and then again after sign-in.
    EXPECT_EQ(counter.shows, 1);
    EXPECT_EQ(FormMain->WorkingDate(), QDate(2024, 5, 31));
    // For this role the six business pages are shown and the last two tabs are hidden.
    EXPECT_EQ(VisiblePages(), (std::vector<bool>{1, 1, 1, 1, 1, 1, 0, 0}));
    FormMain->removeEventFilter(&counter);
}

TEST_F(SignInTest, ACancelledSignInEndsTheProgramWithoutShowingTheMainWindow) {
    ShowCounter counter;
    FormMain->installEventFilter(&counter);
    ui.ExpectModal<TFormLogin>(u"FormLogin"_s, [](TFormLogin* f) { f->Close->click(); });
    int exitCode = -1;
    // StartProgram returns false here but leaves exit code 0, the same outcome as a cancel during
    // FormShow.
    EXPECT_FALSE(StartProgram(exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(counter.shows, 0);
    FormMain->removeEventFilter(&counter);
}

TEST_F(SignInTest, TheMissingDatabaseBoxStandsAlone) {
    ShowCounter counter;
    FormMain->installEventFilter(&counter);
    ASSERT_TRUE(IniWriteString(u"Tevrano"_s, u"Engine"_s, u"file"_s, IniFileName));
    QFile::remove(DbPath());
    ui.ExpectMessage(u"数据库文件找不到，请联系Corvina软件有限公司"_s + VendorPhone, ProgramTitle,
                     MsgIcon::Error);
    int exitCode = -1;
    EXPECT_FALSE(StartProgram(exitCode));
    // Through StartProgram the missing database ends with exit code 1, and the window is never
    // shown.
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(counter.shows, 0);
    FormMain->removeEventFilter(&counter);
}

TEST_F(SignInTest, AccountListLeavesOutFreeSlotsAndTheModifyRow) {
    OpenDatabase();
    AddSalesman(u"张伟"_s, u"1234"_s, u"业务管理；"_s);
    FormLogin->RunFormShow();
    QStringList names;
    for (int i = 0; i < FormLogin->ComboBox1->count(); ++i)
        names << FormLogin->ComboBox1->itemText(i);
    // The four built-in roles come first, then added salesmen in order. The free slots and the
    // modification-password row never appear, and the first entry is selected.
    EXPECT_EQ(names, (QStringList{u"管理员"_s, u"财务主管"_s, u"财务总监"_s, u"总经理"_s, u"张伟"_s}));
    EXPECT_EQ(FormLogin->ComboBox1->currentIndex(), 0);
}

TEST_F(SignInTest, WrongPasswordAndCancelKeepTheWindowOpen) {
    OpenDatabase();
    // Gives the role a mixed-case key so that the lowercase attempt below can show that the
    // comparison keeps case.
    Sql(u"UPDATE Power SET PowerKey = 'Secret' WHERE PowerName = '总经理'"_s);
    ui.ExpectModal<TFormLogin>(u"FormLogin"_s, [&](TFormLogin* f) {
        f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(u"总经理"_s));
        // Cancelled prompt: nothing happens.
        ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [](TFormAsk* a) {
            EXPECT_EQ(a->windowTitle(), u"系统登录"_s);
            EXPECT_EQ(a->Label1->text(), u"请输入登录密码"_s);
            EXPECT_EQ(a->PasswordChar(), u'#');
            a->Edit1->setText(u"Secret"_s);
            a->BitBtn2->click();
        });
        f->Login->click();
        // The sign-in window stays open; its result is still Rejected because nothing accepted it.
        EXPECT_EQ(f->result(), QDialog::Rejected);
        // Wrong case: refused.
        ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [](TFormAsk* a) {
            a->Edit1->setText(u"secret"_s);
            a->BitBtn1->click();
        });
        ui.ExpectMessage(u"密码错误，请重新操作"_s);
        f->Login->click();
        EXPECT_EQ(f->result(), QDialog::Rejected);
        // A refused password leaves no user set.
        EXPECT_TRUE(CurrentUser.isEmpty());
        // Right password.
        ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [](TFormAsk* a) {
            // The edit comes back empty, so the previous wrong text is not offered again.
            EXPECT_TRUE(a->Edit1->text().isEmpty());
            a->Edit1->setText(u"Secret"_s);
            a->BitBtn1->click();
        });
        f->Login->click();
    });
    // FormShow now succeeds because the login dialog was accepted with the right key.
    EXPECT_TRUE(FormMain->FormShow());
    EXPECT_EQ(CurrentUser, u"总经理"_s);
    EXPECT_EQ(FormAsk->PasswordChar(), QChar()); // the mask is off again
}

TEST_F(SignInTest, RowDeletedWhilePromptingIsReported) {
    OpenDatabase();
    AddSalesman(u"王强"_s, u""_s, u"业务管理；"_s);
    FormLogin->RunFormShow();
    FormLogin->ComboBox1->setCurrentIndex(FormLogin->ComboBox1->findText(u"王强"_s));
    ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [&](TFormAsk* a) {
        // The name is changed while the prompt is open, so the lookup that follows OK finds no
        // row. The same message appears as for a missing modification-password row.
        Sql(u"UPDATE Power SET PowerName = '' WHERE PowerName = '王强'"_s);
        a->BitBtn1->click();
    });
    ui.ExpectMessage(u"数据库出错，资料修改密码被删除"_s);
    // Login is triggered directly, because this test runs the sign-in window with RunFormShow
    // rather than modally.
    FormLogin->ActionLoginExecute();
    EXPECT_EQ(FormLogin->result(), QDialog::Rejected);
}

// Each role: the pages it sees, the page it starts on, its filters and the sign-in button.
TEST_F(SignInTest, RolesDecidePagesFiltersAndFace) {
    // A null range ({}) marks a built-in role that needs no row. u""_s is not null, so the last
    // case gets a salesman row with an empty range: no pages, yet it starts on page 3 and is
    // filtered.
    const struct {
        QString name;
        QString range;
        std::vector<bool> pages;
        int active;
        bool filtered;
        QString caption;
    } cases[] = {
        {u"管理员"_s, {}, {0, 0, 0, 0, 0, 0, 1, 1}, 6, false, u"管理员"_s},
        {u"财务主管"_s, {}, {1, 1, 1, 1, 1, 1, 0, 0}, 0, false, u"财务主管"_s},
        {u"财务总监"_s, {}, {1, 1, 1, 1, 1, 1, 0, 0}, 0, false, u"财务总监"_s},
        {u"总经理"_s, {}, {1, 1, 1, 1, 1, 1, 0, 0}, 0, false, u"总经理"_s},
        {u"张伟"_s, u"业务管理；财务管理；"_s, {1, 1, 1, 1, 1, 1, 0, 0}, 0, true, u"张伟"_s},
        {u"李娜"_s, u"业务管理；"_s, {1, 1, 1, 0, 0, 0, 0, 0}, 0, true, u"李娜"_s},
        {u"王强"_s, u"财务管理；"_s, {0, 0, 0, 1, 1, 1, 0, 0}, 3, true, u"王强"_s},
        {u"赵六"_s, u""_s, {0, 0, 0, 0, 0, 0, 0, 0}, 3, true, u"赵六"_s},
    };
    // Opens the main window as a manager first; the salesmen are added only after that.
    ExpectSignIn(u"财务主管"_s, u""_s);
    ASSERT_TRUE(FormMain->FormShow());
    for (const auto& c : cases)
        if (!c.range.isNull()) AddSalesman(c.name, u"pw"_s, c.range);
    ProbeView customers;
    // The probe goes in after the first FormShow, so its count covers only the loop's sign-ins.
    FormMain->CustomerCards = &customers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const int before = customers.refreshes;
        // Added salesmen use the password "pw". Built-in roles are entered with an empty password.
        ExpectSignIn(c.name, c.range.isNull() ? u""_s : u"pw"_s);
        FormMain->ActionLoginExecute();
        EXPECT_EQ(CurrentUser, c.name);
        EXPECT_EQ(VisiblePages(), c.pages);
        EXPECT_EQ(FormMain->PageControl1->currentIndex(), c.active);
        EXPECT_EQ(FormMain->Login->text(), c.caption);
        EXPECT_FALSE(FormMain->Login->icon().isNull());
        const SalesmanFilters filters = FiltersFor(CurrentViewer);
        if (c.filtered) {
            EXPECT_TRUE(CurrentViewer == (Viewer{Role::Salesman, c.name}));
            EXPECT_EQ(filters.customer, u" And (CustomerMan = '%1')"_s.arg(c.name));
            // The account filter also lets through the built-in financial manager's rows. For
            // example, for one salesman it reads " And (AccountMan = '财务主管' Or AccountMan =
            // '张伟')".
            EXPECT_EQ(filters.account, u" And (AccountMan = '财务主管' Or AccountMan = '%1')"_s.arg(c.name));
            EXPECT_EQ(filters.bill, u" And (BillMan = '%1')"_s.arg(c.name));
            EXPECT_EQ(filters.voucher, u" And (MoneyMan = '%1')"_s.arg(c.name));
        } else if (c.name != u"管理员"_s) {
            EXPECT_FALSE(SeesOnlyHisOwn(CurrentViewer));
            EXPECT_TRUE(filters.customer.isEmpty() && filters.account.isEmpty() && filters.bill.isEmpty() &&
                        filters.voucher.isEmpty());
        }
        // The administrator's sign-in neither refreshes the cards nor touches the filters; the
        // customers page is refreshed when it is the page shown, else when it is shown next.
        EXPECT_EQ(customers.refreshes - before, c.name != u"管理员"_s && c.active == 0 && c.pages[0] ? 1 : 0);
    }
    FormMain->CustomerCards = nullptr;
}

TEST_F(SignInTest, AdministratorKeepsTheSalesmansFiltersAndManagerClearsThem) {
    OpenDatabase();
    AddSalesman(u"李娜"_s, u""_s, u"业务管理；"_s);
    ExpectSignIn(u"李娜"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    ExpectSignIn(u"管理员"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    // Signing in as administrator leaves the earlier salesman's bill filter in force.
    EXPECT_EQ(FiltersFor(CurrentViewer).bill, u" And (BillMan = '李娜')"_s);
    ExpectSignIn(u"财务主管"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    // A manager's sign-in clears it.
    EXPECT_TRUE(FiltersFor(CurrentViewer).bill.isEmpty());
}

TEST_F(SignInTest, SalesmanNameWithQuoteBuildsWorkingFilters) {
    OpenDatabase();
    AddSalesman(u"老王's"_s, u""_s, u"业务管理；财务管理；"_s, u"Faces/7.bmp"_s);
    // Inserts one customer owned by the quoted name and one owned by someone else. The filtered
    // query below must then return exactly the first.
    Sql(u"INSERT INTO Customer (CustomerName, CustomerMan) VALUES ('甲', '老王''s'), ('乙', '别人')"_s);
    ExpectSignIn(u"老王's"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    // The quote inside the name is doubled in the filter, so the SQL stays well-formed.
    EXPECT_EQ(FiltersFor(CurrentViewer).customer, u" And (CustomerMan = '老王''s')"_s);
    EXPECT_EQ(FormMain->Login->text(), u"老王's"_s);
    ResultSet rs;
    // The filter text runs against the real table, which shows it is valid SQL and selects the
    // right rows, not just the expected string.
    ASSERT_TRUE(ShareDM->ADOConnection1.Select(
        u"Select * From Customer Where (CustomerIndex > 1)"_s + FiltersFor(CurrentViewer).customer, rs));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.AsString(u"CustomerName"_s), u"甲"_s);
}

TEST_F(SignInTest, CancelledSignInFromTheSideBarKeepsEverything) {
    OpenDatabase();
    AddSalesman(u"李娜"_s, u""_s, u"业务管理；"_s);
    ExpectSignIn(u"李娜"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    // A snapshot of the tabs, compared after the cancelled sign-in.
    const auto pages = VisiblePages();
    ui.ExpectModal<TFormLogin>(u"FormLogin"_s, [](TFormLogin* f) { f->Close->click(); });
    FormMain->ActionLoginExecute();
    // Closing the sign-in from the side bar leaves user, filters, tabs and button caption as they
    // were.
    EXPECT_EQ(CurrentUser, u"李娜"_s);
    EXPECT_EQ(FiltersFor(CurrentViewer).bill, u" And (BillMan = '李娜')"_s);
    EXPECT_EQ(VisiblePages(), pages);
    EXPECT_EQ(FormMain->Login->text(), u"李娜"_s);
}

TEST_F(SignInTest, SortBoxesAreRestoredFromTheConfigurationFile) {
    OpenDatabase();
    const auto settingsText = [] {
        QFile f(IniFileName);
        // Returns the whole settings file, or an empty array when it cannot be opened. Comparing
        // before and after then shows whether anything was written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray settingsBefore = settingsText(); // where the data is, on the server
    // No section of the boxes at all: the defaults.
    ExpectSignIn(u"总经理"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    // The boxes are listed in the same order as the stored keys below, so box i pairs with entry
    // i.
    const std::vector<QComboBox*> boxes = {FormMain->ComboBox6,  FormMain->ComboBox7,  FormMain->ComboBox3,
                                           FormMain->ComboBox8,  FormMain->ComboBox10, FormMain->ComboBox4,
                                           FormMain->ComboBox11, FormMain->ComboBox12};
    std::vector<int> indices;
    for (QComboBox* b : boxes)
        indices.push_back(b->currentIndex());
    // With no stored section, the default indices are used.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 1}));
    // Restoring the boxes writes nothing to the settings file.
    EXPECT_EQ(settingsText(), settingsBefore); // restoring writes nothing back

    // Stored values come back; hand-edited nonsense falls back to the default.
    const QList<QPair<QString, QString>> stored = {
        {ini::CustomerSortField, u"1"_s},   {ini::CustomerSortDirection, u"0"_s},
        {ini::BillDateRange, u"1"_s},       {ini::BillSortField, u"3"_s},
        {ini::BillSortDirection, u"abc"_s}, {ini::VoucherDateRange, u"7"_s},
        {ini::VoucherSortField, u"-1"_s},   {ini::VoucherSortDirection, u"0"_s},
    };
    for (const auto& [key, value] : stored)
        ASSERT_TRUE(IniWriteString(ini::Section, key, value, IniFileName));
    ExpectSignIn(u"总经理"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    indices.clear();
    for (QComboBox* b : boxes)
        indices.push_back(b->currentIndex());
    // Values that parse and fit are taken: "3" gives index 3. "abc" gives that box's default, 1.
    // "7" and "-1" give the defaults 0.
    EXPECT_EQ(indices, (std::vector<int>{1, 0, 1, 3, 1, 0, 0, 0}));
}

TEST_F(SignInTest, UserChangeOfASortBoxWritesItsKeyAndRefreshesItsPage) {
    OpenDatabase();
    ProbeView customers, bills, vouchers;
    FormMain->CustomerCards = &customers;
    FormMain->BillCards = &bills;
    FormMain->VoucherCards = &vouchers;
    FormMain->ComboBox7->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to act as the user.
    emit FormMain->ComboBox7->activated(0);
    // The read default "?" makes the check prove that the key was written.
    EXPECT_EQ(IniReadString(ini::Section, ini::CustomerSortDirection, u"?"_s, IniFileName), u"0"_s);
    EXPECT_EQ(customers.refreshes, 1);
    FormMain->ComboBox11->setCurrentIndex(2);
    emit FormMain->ComboBox11->activated(2);
    EXPECT_EQ(IniReadString(ini::Section, ini::VoucherSortField, u"?"_s, IniFileName), u"2"_s);
    EXPECT_EQ(vouchers.refreshes, 1);
    // Only the changed box's own page is refreshed. The bill cards are untouched.
    EXPECT_EQ(bills.refreshes, 0);
    FormMain->ComboBox5->setCurrentIndex(1);
    ui.ExpectMessage(u"打印方式设置为：横向打印"_s);
    // Button15 saves the print mode and confirms it in a box. Here the read default is the other
    // mode, so a missing write would fail the check.
    FormMain->Button15->click();
    EXPECT_EQ(IniReadString(ini::Section, ini::PrintType, u"纵向打印"_s, IniFileName), u"横向打印"_s);
    FormMain->CustomerCards = FormMain->BillCards = FormMain->VoucherCards = nullptr;
}

TEST_F(SignInTest, DateButtonsCrossAMonthAndRefreshEveryView) {
    ProbeView views[6];
    FormMain->CustomerCards = &views[0];
    FormMain->BillCards = &views[1];
    FormMain->VoucherCards = &views[2];
    FormMain->AccountCards = &views[3];
    FormMain->MoneyReport = &views[4];
    FormMain->BillReport = &views[5];
    // March 1, 2024: one step back crosses into February 29 of a leap year, and two steps forward
    // land on March 2.
    FormMain->SetWorkingDate(QDate(2024, 3, 1));
    FormMain->BitBtn1->click();
    EXPECT_EQ(FormMain->WorkingDate(), QDate(2024, 2, 29));
    FormMain->BitBtn2->click();
    FormMain->BitBtn2->click();
    EXPECT_EQ(FormMain->WorkingDate(), QDate(2024, 3, 2));
    // The card page on screen is refreshed each time, the others once when they are shown.
    ASSERT_EQ(FormMain->PageControl1->currentIndex(), TFormMain::CustomerPage);
    // The three button clicks each refresh the card page on screen. The two reports are refreshed
    // on each click too.
    EXPECT_EQ(views[0].refreshes, 3);
    for (int v = 1; v < 4; ++v)
        EXPECT_EQ(views[v].refreshes, 0) << v;
    for (int v = 4; v < 6; ++v)
        EXPECT_EQ(views[v].refreshes, 3) << v;
    const int pages[] = {TFormMain::BillPage, TFormMain::VoucherPage, TFormMain::AccountPage};
    for (int page : pages)
        FormMain->PageControl1->setCurrentIndex(page);
    FormMain->PageControl1->setCurrentIndex(TFormMain::CustomerPage);
    for (int v = 1; v < 4; ++v)
        EXPECT_EQ(views[v].refreshes, 1) << v;
    EXPECT_EQ(views[0].refreshes, 3); // it was not out of date
    // Picking a date refreshes once.
    FormMain->DateTimePicker1->setDate(QDate(2024, 12, 31));
    // One picker change gives one refresh to the current card page and to each report.
    EXPECT_EQ(views[0].refreshes, 4);
    for (int v = 4; v < 6; ++v)
        EXPECT_EQ(views[v].refreshes, 4) << v;
    FormMain->CustomerCards = FormMain->BillCards = FormMain->VoucherCards = FormMain->AccountCards = nullptr;
    FormMain->MoneyReport = FormMain->BillReport = nullptr;
}

TEST_F(SignInTest, FoldStripAndResizeRule) {
    // The side bar starts 97 wide. Each click on Image7 folds or unfolds it and swaps the hint
    // between the two names.
    EXPECT_EQ(FormMain->Panel1->width(), 97);
    FormMain->Image7->clicked();
    EXPECT_EQ(FormMain->Image7Hint, u"RightBar"_s);
    EXPECT_EQ(FormMain->Panel1->maximumWidth(), 0);
    FormMain->Image7->clicked();
    EXPECT_EQ(FormMain->Image7Hint, u"LeftBar"_s);
    EXPECT_EQ(FormMain->Panel1->maximumWidth(), 97);
    EXPECT_FALSE(FormMain->Image7->pixmap().isNull());

    // Lifts any size limit, so the 1000 × 700 resize takes effect before FormResize applies its
    // own rule. Here that rule gives 884 × 571 at (75, 90).
    FormMain->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FormMain->resize(1000, 700);
    FormMain->FormResize();
    EXPECT_EQ(FormMain->geometry().size(), QSize(884, 571));
    EXPECT_EQ(FormMain->pos(), QPoint(75, 90));
}

TEST_F(SignInTest, MainWindowFrame) {
    EXPECT_EQ(FormMain->windowTitle(), u"Corvina中介管理软件"_s);
    // The window starts at 786 × 538, centred in the primary screen's available area.
    EXPECT_EQ(FormMain->size(), QSize(786, 538));
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(FormMain->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    const QStringList captions = {u"客户管理"_s, u"业务单据"_s, u"业务报表"_s, u"帐户管理"_s,
                                  u"财务单据"_s, u"财务报表"_s, u"软件设置"_s, u"数据维护"_s};
    // Object names do not follow tab order: tab 0 is TabSheet8. Page(i) must therefore be checked
    // against this list rather than assumed.
    const QStringList names = {u"TabSheet8"_s, u"TabSheet1"_s, u"TabSheet2"_s, u"TabSheet3"_s,
                               u"TabSheet7"_s, u"TabSheet4"_s, u"TabSheet5"_s, u"TabSheet6"_s};
    ASSERT_EQ(FormMain->PageControl1->count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(FormMain->PageControl1->tabText(i), captions[i]);
        EXPECT_EQ(FormMain->Page(i)->objectName(), names[i]);
    }
    // Before anyone signs in, the side-bar button shows the navigation caption, and the print mode
    // is the portrait default.
    EXPECT_EQ(FormMain->Login->text(), u"软件导航"_s);
    EXPECT_EQ(FormMain->ComboBox5->currentText(), u"纵向打印"_s);
    // The backup button carries its action's caption.
    EXPECT_EQ(FormMain->ActionButtonSave2->text(), u"备份数据"_s);
}

// Whatever the role and range, only the allowed pages' content can be reached: a page is
// reachable when the page area is on screen, its tab is shown and its content takes input.
TEST_F(SignInTest, OnlyTheAllowedPagesContentIsReachable) {
    const struct {
        QString name, role, range;
        std::vector<bool> reachable;
    } cases[] = {
        {u"管理员"_s, {}, {}, {0, 0, 0, 0, 0, 0, 1, 1}},
        {u"财务总监"_s, {}, {}, {1, 1, 1, 1, 1, 1, 0, 0}},
        {u"张伟"_s, u"业务员"_s, u"业务管理；财务管理；"_s, {1, 1, 1, 1, 1, 1, 0, 0}},
        {u"李娜"_s, u"业务员"_s, u"业务管理；"_s, {1, 1, 1, 0, 0, 0, 0, 0}},
        {u"王强"_s, u"业务员"_s, u"财务管理；"_s, {0, 0, 0, 1, 1, 1, 0, 0}},
        {u"赵六"_s, u"业务员"_s, u""_s, {0, 0, 0, 0, 0, 0, 0, 0}},
        {u"访客"_s, u"访客"_s, u""_s, {0, 0, 0, 0, 0, 0, 0, 0}}, // a role the program does not know
    };
    OpenDatabase();
    for (const auto& c : cases)
        if (!c.role.isEmpty()) {
            AddSalesman(c.name, u""_s, c.range);
            // The role is set with bound parameters. The last case gets a role the program does
            // not know.
            Sql(u"UPDATE Power SET PowerRole = ? WHERE PowerName = ?"_s, {c.role, c.name});
        }
    // The window is shown so that isVisible on the page area and on the pages is meaningful.
    FormMain->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each user after a manager, who saw every business page.
        ExpectSignIn(u"总经理"_s, u""_s);
        ASSERT_TRUE(FormMain->SignIn());
        ExpectSignIn(c.name, u""_s);
        ASSERT_TRUE(FormMain->SignIn());
        std::vector<bool> reachable;
        for (int i = 0; i < TFormMain::PageCount; ++i)
            reachable.push_back(FormMain->PageControl1->isVisible() &&
                                FormMain->PageControl1->isTabVisible(i) && FormMain->Page(i)->isEnabled());
        EXPECT_EQ(reachable, c.reachable);
        // none is true when the case lists no reachable page. In that case the no-page label must
        // be shown, and only then.
        const bool none = std::find(c.reachable.begin(), c.reachable.end(), true) == c.reachable.end();
        EXPECT_EQ(FormMain->NoPageLabel->isVisible(), none);
        if (!none) {
            // What is on screen is an allowed page.
            EXPECT_TRUE(c.reachable[size_t(FormMain->PageControl1->currentIndex())]);
        } else {
            // Nothing of the business: no page, not even the last one that was current.
            for (int i = 0; i < TFormMain::PageCount; ++i)
                EXPECT_FALSE(FormMain->Page(i)->isVisible()) << i;
            // The label has text, so the empty area is not blank.
            EXPECT_FALSE(FormMain->NoPageLabel->text().isEmpty());
        }
    }
}

// The modification password.
class ModifyPasswordTest : public AppFixture {
protected:
    void SetUp() override {
        // Each test here starts with the database open.
        AppFixture::SetUp();
        OpenDatabase();
    }
    // Asks with fixed caption and prompt and an empty third argument. It returns whether changes
    // may go ahead.
    bool Ask() { return ShareDM->AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, u""_s); }
    void Answer(const QString& text, bool ok) {
        // Captures by value because the handler runs later, when Ask shows the prompt. It checks
        // the title, the prompt and the '#' mask, then types the text and confirms or cancels.
        ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [text, ok](TFormAsk* a) {
            EXPECT_EQ(a->windowTitle(), u"修改密码"_s);
            EXPECT_EQ(a->Label1->text(), u"请输入资料修改密码"_s);
            EXPECT_EQ(a->PasswordChar(), u'#');
            a->Edit1->setText(text);
            (ok ? a->BitBtn1 : a->BitBtn2)->click();
        });
    }
};

TEST_F(ModifyPasswordTest, EmptyPasswordAsksNothing) {
    EXPECT_TRUE(Ask());
    // In the freshly opened database, Ask succeeds without showing any window: History records
    // nothing.
    EXPECT_TRUE(ui.History().empty());
}

TEST_F(ModifyPasswordTest, AnswersAndTheirOutcomes) {
    // Gives the modification row the key 'Abc', so each case below is judged against it.
    Sql(u"UPDATE Power SET PowerKey = 'Abc' WHERE PowerName = '修改'"_s);
    const struct {
        QString typed;
        bool ok;
        QString message;
        bool result;
    } cases[] = {
        {u"Abc"_s, true, {}, true},
        {u"abc"_s, true, u"密码错误，请重新操作"_s, false},
        {u"Abc"_s, false, {}, false}, // right password, then Cancel
        {u""_s, true, u"密码错误，请重新操作"_s, false},
    };
    for (const auto& c : cases) {
        Answer(c.typed, c.ok);
        // Only refused OK answers bring a box. Cancel returns false in silence, even with the
        // right key typed.
        if (!c.message.isEmpty()) ui.ExpectMessage(c.message);
        EXPECT_EQ(Ask(), c.result) << c.typed.toStdString();
        // The mask is off again after every outcome.
        EXPECT_EQ(FormAsk->PasswordChar(), QChar());
        // Every registered prompt and box was used, so no expectation carries over into the next
        // case.
        EXPECT_TRUE(ui.AllUsed());
    }
}

TEST_F(ModifyPasswordTest, MissingRowRefusesAfterOkAndSilentlyAfterCancel) {
    Sql(u"DELETE FROM Power WHERE PowerName = '修改'"_s);
    // Without the row, OK brings the deleted-row box and false. Cancel just returns false.
    Answer(u"x"_s, true);
    ui.ExpectMessage(u"数据库出错，资料修改密码被删除"_s);
    EXPECT_FALSE(Ask());
    Answer(u"x"_s, false);
    EXPECT_FALSE(Ask());
    EXPECT_EQ(FormAsk->PasswordChar(), QChar());
}

TEST_F(ModifyPasswordTest, NextPromptIsUnmasked) {
    Sql(u"UPDATE Power SET PowerKey = 'k' WHERE PowerName = '修改'"_s);
    Answer(u"k"_s, true);
    ASSERT_TRUE(Ask());
    FormAsk->AskCaption = u"参数设置"_s;
    FormAsk->AskPrompt = u"请输入种类的名称"_s;
    FormAsk->AskValue = u"房屋租赁"_s;
    // The same prompt window, used for plain input after a masked prompt, shows text normally and
    // starts from the caller's value.
    ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [](TFormAsk* a) {
        EXPECT_EQ(a->Edit1->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(a->Edit1->text(), u"房屋租赁"_s);
        a->BitBtn2->click();
    });
    // Cancel leaves the caller's AskValue unchanged.
    EXPECT_EQ(TheUi().ShowModal(FormAsk), QDialog::Rejected);
    EXPECT_EQ(FormAsk->AskValue, u"房屋租赁"_s); // Cancel leaves the caller's value
}

TEST_F(SignInTest, OnlineServiceComposesTheRequestAddress) {
    ui.ExpectModal<TFormOnlineChat>(u"FormOnlineChat"_s, [&](TFormOnlineChat* f) {
        f->Edit1->setText(u"陈经理"_s);
        f->Edit2->setText(u"13900001111"_s);
        f->Memo1->setPlainText(u"如何备份数据？"_s);
        // The open-URL expectation is registered inside the handler, just before the send button
        // is clicked.
        ui.ExpectOpenUrl(true);
        f->BitBtn1->click();
    });
    FormMain->OnlineChat->click();
    // The query is read back fully decoded, so the Chinese fields compare as typed. The phone
    // field is not checked.
    const QUrlQuery q(ui.lastUrl);
    EXPECT_EQ(q.queryItemValue(u"contact"_s, QUrl::FullyDecoded), u"陈经理"_s);
    EXPECT_EQ(q.queryItemValue(u"question"_s, QUrl::FullyDecoded), u"如何备份数据？"_s);
}

} // namespace
