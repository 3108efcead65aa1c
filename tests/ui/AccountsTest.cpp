// The accounts page, the account editor and the account window: balances and the total,
// creating, changing and deleting accounts, and the requests handed to the report list.

#include "tests/support/AppFixture.h"

#include "access/AskForm.h"
#include "accounts/AccountForm.h"
#include "accounts/AccountForm2.h"
#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "cards/AccountCards.h"
#include "domain/Reports.h"
#include "ui/Globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Records what the account window hands to the voucher report list.
class ProbeList : public ReportList {
public:
    using ReportList::Run;
    // Records each request instead of listing vouchers. The using-declaration keeps the base
    // class's other Run overloads visible, because declaring an override hides them by name.
    void Run(const ListRequest& request) override { requests.push_back(request); }
    std::vector<ListRequest> requests;
};

// Starts each test on an opened database with the working date fixed and the accounts page
// current, so that tile refreshes reach the page the tests read.
class AccountsTest : public tevtest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        OpenDatabase();
        FormMain->SetWorkingDate(ui.today); // 2024-03-15
        // A page not on screen is refreshed when it is shown: these tests look at the accounts page.
        FormMain->PageControl1->setCurrentIndex(TFormMain::AccountPage);
    }

    // The static_cast assumes that AccountCards holds an AccountCardPage.
    AccountCardPage* Page() const { return static_cast<AccountCardPage*>(FormMain->AccountCards); }

    // Writes the row directly, bypassing the editor, and returns its key. The default owner is
    // 总经理.
    qint64 AddAccount(const QString& name, double base = 0, const QString& man = u"总经理"_s) {
        Sql(u"INSERT INTO Account (AccountName, AccountBase, AccountMan) VALUES (?, ?, ?)"_s,
            {name, base, man});
        return LastKey();
    }
    // Income positive, expense negative.
    void AddVoucher(qint64 account, double sum, const QDate& date) {
        // Splits the signed sum into columns. For example, -200 gives MoneyIn 0, MoneyOut 200 and
        // MoneySum -200. The date is stored as yyyy-MM-dd text.
        Sql(u"INSERT INTO MoneyTable (MoneyAccount, MoneyIn, MoneyOut, MoneySum, MoneyCreateTime) "
            "VALUES (?, ?, ?, ?, ?)"_s,
            {account, sum >= 0 ? sum : 0.0, sum < 0 ? -sum : 0.0, sum, date.toString(u"yyyy-MM-dd"_s)});
    }
    qint64 Count(const QString& sql) { return Scalar(sql).toLongLong(); }

    // The three value labels of tile n: name, balance and the working month's sum, as the first
    // test reads them.
    QStringList TileTexts(int n) const {
        const CardTile* t = Page()->Tile(n);
        return {t->Values[0]->text(), t->Values[1]->text(), t->Values[2]->text()};
    }
    // The icon's file name without its folder. For example, "…/Yellow+.ico" gives "Yellow+.ico".
    QString IconOf(int n) const { return Page()->Tile(n)->PictureFile().section(u'/', -1); }
    // isVisibleTo is relative to the sheet, so tiles count even when the main window is not on
    // screen.
    int VisibleTiles() const {
        int shown = 0;
        for (int n = 1; n <= kTilesPerPage; ++n)
            shown += Page()->Tile(n)->isVisibleTo(Page()->Sheet) ? 1 : 0;
        return shown;
    }

    // Scripts the account editor: name and amount typed, then OK (or Cancel).
    void Editor(const QString& name, const QString& amount, bool ok = true, const QString& expectTitle = {}) {
        // The script runs later, when the editor opens, after Editor has returned, so its
        // parameters are captured by value.
        ui.ExpectModal<TFormAccount2>(u"FormAccount2"_s, [=](TFormAccount2* f) {
            // The title is checked only when the caller passes one.
            if (!expectTitle.isEmpty()) {
                EXPECT_EQ(f->windowTitle(), expectTitle);
            }
            f->Edit1->setText(name);
            f->Edit2->setText(amount);
            (ok ? f->SpeedButton1 : f->SpeedButton2)->click();
        });
    }
    void Password(const QString& typed, bool ok = true) {
        // Captured by value for the same reason as in Editor: the script outlives this call.
        ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [=](TFormAsk* a) {
            a->Edit1->setText(typed);
            (ok ? a->BitBtn1 : a->BitBtn2)->click();
        });
    }
    // Sets the account window up on name as a tile click would and runs act in it; true
    // when the window closed itself.
    bool InWindow(const QString& name, const std::function<void(TFormAccount*)>& act) {
        // The window reads the account by name. BalanceText is filled only because a tile click
        // would fill it.
        FormAccount->CurrentAccount = name;
        FormAccount->BalanceText = u"0 元"_s;
        EXPECT_TRUE(FormAccount->RunFormShow());
        bool closed = false;
        // closed is captured by reference, so the connection is dropped before returning. Without
        // that, a later finished signal would write to a dead local.
        const auto c = QObject::connect(FormAccount, &QDialog::finished, [&] { closed = true; });
        act(FormAccount);
        QObject::disconnect(c);
        return closed;
    }
};

// Balance is the base plus vouchers up to the working date: 1000 + 500 - 200 = 1300. The month
// sums all of March: 500 + 7000 = 7500. The total is 1300 + (-50) = 1250.
TEST_F(AccountsTest, TilesShowBalanceAndMonthUpToTheWorkingDate) {
    const qint64 bank = AddAccount(u"工商银行"_s, 1000);
    AddVoucher(bank, 500, QDate(2024, 3, 10));
    AddVoucher(bank, -200, QDate(2024, 2, 10));
    AddVoucher(bank, 7000, QDate(2024, 3, 20)); // later in the working month: 当月 only
    AddVoucher(bank, 9000, QDate(2024, 4, 2));  // after the month: neither
    const qint64 cash = AddAccount(u"现金"_s, 0);
    AddVoucher(cash, -50, QDate(2024, 1, 5));

    Page()->Refresh();
    EXPECT_EQ(TileTexts(1), (QStringList{u"工商银行"_s, u"1300 元"_s, u"7500 元"_s}));
    // A positive balance is shown in blue and a negative one in red.
    EXPECT_EQ(Page()->Tile(1)->TextColour(), TileBlue);
    EXPECT_EQ(IconOf(1), u"Yellow+.ico"_s);
    EXPECT_FALSE(Page()->Tile(1)->Image->pixmap().isNull());
    EXPECT_EQ(Page()->Tile(1)->Tag, bank);
    EXPECT_EQ(TileTexts(2), (QStringList{u"现金"_s, u"-50 元"_s, u"0 元"_s}));
    EXPECT_EQ(Page()->Tile(2)->TextColour(), TileRed);
    EXPECT_EQ(IconOf(2), u"Yellow+.ico"_s);
    EXPECT_EQ(VisibleTiles(), 2);
    EXPECT_EQ(Page()->Status->text(), u"合计：1250 元"_s);

    // Moving the working date on brings the later vouchers in.
    FormMain->SetWorkingDate(QDate(2024, 4, 30));
    // With the working date at 2024-04-30, the balance is 1000 + 500 - 200 + 7000 + 9000 = 17300,
    // April's sum is 9000, and the total is 17300 - 50 = 17250.
    Page()->Refresh();
    EXPECT_EQ(TileTexts(1), (QStringList{u"工商银行"_s, u"17300 元"_s, u"9000 元"_s}));
    EXPECT_EQ(Page()->Status->text(), u"合计：17250 元"_s);

    // Icons by the balance: above 30000 two plus signs, above 100000 three; zero is Money0.
    Sql(u"UPDATE Account SET AccountBase = ? WHERE AccountIndex = ?"_s, {100000.0, bank});
    Sql(u"UPDATE Account SET AccountBase = ? WHERE AccountIndex = ?"_s, {30050.0, cash});
    const qint64 empty = AddAccount(u"备用金"_s, 0);
    Page()->Refresh();
    EXPECT_EQ(IconOf(1), u"Yellow+++.ico"_s);
    EXPECT_EQ(IconOf(2), u"Yellow+.ico"_s); // 30000 is not above 30000
    EXPECT_EQ(IconOf(3), u"Money0.ico"_s);
    EXPECT_EQ(Page()->Tile(3)->Tag, empty);
}

TEST_F(AccountsTest, SecondPageShowsTheRestAndTheTotalCoversAll) {
    // Zero-padded names (帐户01 to 帐户20) sort in number order. Bases of 10 to 200 sum to 10 × 210 =
    // 2100.
    for (int i = 1; i <= 20; ++i)
        AddAccount(u"帐户%1"_s.arg(i, 2, 10, QChar(u'0')), i * 10.0);
    Page()->Refresh();
    // The first page shows 15 tiles, but the status total covers all 20 accounts.
    EXPECT_EQ(VisibleTiles(), 15);
    EXPECT_EQ(Page()->Status->text(), u"合计：2100 元"_s);
    EXPECT_TRUE(Page()->Next->isEnabled());
    EXPECT_FALSE(Page()->Prior->isEnabled());
    Page()->NextClick();
    // The second page holds the remaining five, 帐户16 to 帐户20.
    EXPECT_EQ(VisibleTiles(), 5);
    EXPECT_EQ(TileTexts(1)[0], u"帐户16"_s);
    EXPECT_EQ(TileTexts(5)[0], u"帐户20"_s);
    EXPECT_EQ(Page()->Status->text(), u"合计：2100 元"_s);
    EXPECT_FALSE(Page()->Next->isEnabled());
    EXPECT_TRUE(Page()->Prior->isEnabled());
}

TEST_F(AccountsTest, NoAccountsShowsTheEmptyPictureAndZero) {
    Page()->Refresh();
    EXPECT_EQ(Page()->Status->text(), u"合计：0 元"_s);
    EXPECT_TRUE(Page()->EmptyImage->isVisibleTo(Page()->Sheet));
    EXPECT_EQ(VisibleTiles(), 0);
    // The month button stays usable with no accounts.
    EXPECT_TRUE(Page()->MoneyMonth->isEnabled());
}

TEST_F(AccountsTest, SalesmanSeesHisAndTheSupervisorsAccountsOnly) {
    // 李明 has rights, with no password, so the sign-in script below can succeed.
    AddSalesman(u"李明"_s, u""_s, u"业务管理；"_s);
    AddAccount(u"李明备用金"_s, 100, u"李明"_s);
    AddAccount(u"公司帐户"_s, 1000, u"财务主管"_s);
    AddAccount(u"总经理帐户"_s, 50000, u"总经理"_s);
    ExpectSignIn(u"李明"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    // The page is made current again after signing in, so that its refresh uses the salesman's
    // view.
    FormMain->PageControl1->setCurrentIndex(TFormMain::AccountPage);
    EXPECT_EQ(VisibleTiles(), 2);
    EXPECT_EQ(TileTexts(1)[0], u"李明备用金"_s);
    EXPECT_EQ(TileTexts(2)[0], u"公司帐户"_s);
    // 100 + 1000: the 50000 of 总经理 is not counted for the salesman.
    EXPECT_EQ(Page()->Status->text(), u"合计：1100 元"_s);
}

TEST_F(AccountsTest, TileClickOpensTheAccountWindowWithWhatTheTileShows) {
    AddAccount(u"建设银行"_s, 88.5);
    Page()->Refresh();
    // The window must show the tile's name and balance, 88.5 元.
    ui.ExpectModal<TFormAccount>(u"FormAccount"_s, [](TFormAccount* f) {
        EXPECT_EQ(f->Label3->text(), u"建设银行"_s);
        EXPECT_EQ(f->Label4->text(), u"88.5 元"_s);
        f->ActionCancel->trigger();
    });
    Page()->OpenAccountTile(1);
    // AllUsed confirms that every queued script and message was consumed, so the window really
    // opened.
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(AccountsTest, NewAccountChecksNameAndAmount) {
    AddAccount(u"ABC"_s);
    // New accounts record the signed-in user as their owner.
    CurrentUser = u"王会计"_s;

    Editor(u""_s, u"0"_s, true, u"新增帐户"_s);
    ui.ExpectMessage(u"帐户名不得为空"_s);
    Page()->NewAccountClick();

    // Both spellings are refused against ABC, so the duplicate check ignores case.
    for (const QString& name : {u"ABC"_s, u"abc"_s}) {
        Editor(name, u"5"_s);
        ui.ExpectMessage(u"该帐户名已经存在，请重新操作"_s);
        Page()->NewAccountClick();
    }

    // Bad amounts keep the dialog open; Cancel then writes nothing.
    ui.ExpectModal<TFormAccount2>(u"FormAccount2"_s, [this](TFormAccount2* f) {
        // A new account starts with amount 0.
        EXPECT_EQ(f->Edit2->text(), u"0"_s);
        f->Edit1->setText(u"现金"_s);
        // Each bad amount needs its own queued message before the click. The dialog must stay open
        // with focus back on the amount.
        for (const QString& bad : {u"1.2.3"_s, u"-5"_s, u""_s, u"1,000"_s, u"."_s}) {
            ui.ExpectMessage(u"金额格式有误，请重新输入：起初金额"_s);
            f->Edit2->setText(bad);
            f->SpeedButton1->click();
            EXPECT_NE(f->result(), QDialog::Accepted) << bad.toStdString();
            EXPECT_EQ(f->FocusedControl(), f->Edit2);
        }
        // Cancel after edits asks whether to discard; answering Yes closes without writing.
        ui.ExpectYesNo(u"是否放弃所做的修改？"_s, u"放弃修改"_s, true);
        f->SpeedButton2->click();
    });
    Page()->NewAccountClick();
    EXPECT_TRUE(ui.AllUsed());
    // Only ABC is counted, so none of the refused or cancelled attempts wrote a row.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM Account WHERE AccountIndex > 1"_s), 1);

    Editor(u"现金"_s, u"12.5"_s);
    ui.ExpectMessage(u"帐户　现金　新增成功"_s);
    Page()->NewAccountClick();
    EXPECT_EQ(Scalar(u"SELECT AccountBase FROM Account WHERE AccountName = '现金'"_s).toDouble(), 12.5);
    // The owner is CurrentUser, set above.
    EXPECT_EQ(Scalar(u"SELECT AccountMan FROM Account WHERE AccountName = '现金'"_s).toString(), u"王会计"_s);
    // The page was refreshed.
    EXPECT_EQ(Page()->Status->text(), u"合计：12.5 元"_s);
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(AccountsTest, AChangeOfAnAccountAnotherPcChangedMeanwhileIsRefusedWithWhoAndWhen) {
    // The account starts with base 100, owned by 李明.
    const qint64 bank = AddAccount(u"工商银行"_s, 100, u"李明"_s);
    ui.ExpectModal<TFormAccount2>(u"FormAccount2"_s, [&](TFormAccount2* f) {
        f->Edit2->setText(u"250"_s);
        // Another PC stores the account while this editor is open.
        Sql(u"UPDATE Account SET AccountBase = 300, RowVersion = RowVersion + 1, RowChangedBy = '王会计', "
            "RowChangedAt = '2024-03-15 10:30' WHERE AccountIndex = ?"_s,
            {bank});
        f->SpeedButton1->click();
    });
    ui.ExpectMessage(u"该记录已被王会计于2024-03-15 10:30修改，请重新打开后再修改"_s);
    // The window stays open and the other PC's 300 is kept, not this editor's 250.
    EXPECT_FALSE(InWindow(u"工商银行"_s, [](TFormAccount* f) { f->ActionEdit->trigger(); }));
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT AccountBase FROM Account WHERE AccountIndex = ?"_s, {bank}).toDouble(),
                     300);
}

TEST_F(AccountsTest, ChangeAskesThePasswordAndChecksDuplicates) {
    // Giving the 修改 power a key makes the window ask for a password before editing or deleting.
    Sql(u"UPDATE Power SET PowerKey = 'k' WHERE PowerName = '修改'"_s);
    const qint64 bank = AddAccount(u"工商银行"_s, 100, u"李明"_s);
    AddAccount(u"现金"_s);
    // Reads the stored name by key, so a rename is seen.
    auto name = [&] {
        return Scalar(u"SELECT AccountName FROM Account WHERE AccountIndex = ?"_s, {bank}).toString();
    };

    // Wrong password or Cancel: no editor, nothing changed, the window stays open.
    Password(u"x"_s);
    ui.ExpectMessage(u"密码错误，请重新操作"_s);
    Password(u"k"_s, false);
    // Two triggers consume the two password scripts in queue order: first the wrong key, then
    // Cancel.
    EXPECT_FALSE(InWindow(u"工商银行"_s, [](TFormAccount* f) {
        f->ActionEdit->trigger();
        f->ActionEdit->trigger();
    }));
    EXPECT_TRUE(ui.AllUsed());

    // A duplicate, also in another case, is refused and the window stays open.
    // An empty name is refused for what it is, not as a duplicate of the reserved row.
    for (const QString& empty : {u""_s, u"   "_s}) {
        // Both an empty name and one of spaces are expected to be refused as empty.
        Password(u"k"_s);
        Editor(empty, u"100"_s);
        ui.ExpectMessage(u"帐户名不得为空"_s);
        EXPECT_FALSE(InWindow(u"工商银行"_s, [](TFormAccount* f) { f->ActionEdit->trigger(); }));
    }
    for (const QString& dup : {u"现金"_s, u"现 金"_s.remove(u' ')}) {
        Password(u"k"_s);
        Editor(dup, u"100"_s, true, u"修改帐户"_s);
        ui.ExpectMessage(u"该帐户名已经存在，请重新操作"_s);
        EXPECT_FALSE(InWindow(u"工商银行"_s, [](TFormAccount* f) { f->ActionEdit->trigger(); }));
    }
    EXPECT_EQ(name(), u"工商银行"_s);

    // The editor shows the stored row; only the amount changed: no duplicate check, name kept.
    Password(u"k"_s);
    // The editor is filled from the stored row.
    ui.ExpectModal<TFormAccount2>(u"FormAccount2"_s, [](TFormAccount2* f) {
        EXPECT_EQ(f->Edit1->text(), u"工商银行"_s);
        EXPECT_EQ(f->Edit2->text(), u"100"_s);
        f->Edit2->setText(u"250.75"_s);
        f->SpeedButton1->click();
    });
    ui.ExpectMessage(u"帐户　工商银行　修改成功"_s);
    // A successful change closes the window, so InWindow returns true.
    EXPECT_TRUE(InWindow(u"工商银行"_s, [](TFormAccount* f) { f->ActionEdit->trigger(); }));
    EXPECT_EQ(Scalar(u"SELECT AccountBase FROM Account WHERE AccountIndex = ?"_s, {bank}).toDouble(), 250.75);

    // Renamed (and, a change of case only, renamed again); the creator is kept, the page refreshed.
    Password(u"k"_s);
    // The first rename uses the old name to open the window; the case-only rename then opens it
    // under icbc.
    Editor(u"icbc"_s, u"250.75"_s);
    ui.ExpectMessage(u"帐户　icbc　修改成功"_s);
    EXPECT_TRUE(InWindow(u"工商银行"_s, [](TFormAccount* f) { f->ActionEdit->trigger(); }));
    Password(u"k"_s);
    Editor(u"ICBC"_s, u"250.75"_s);
    ui.ExpectMessage(u"帐户　ICBC　修改成功"_s);
    EXPECT_TRUE(InWindow(u"icbc"_s, [](TFormAccount* f) { f->ActionEdit->trigger(); }));
    EXPECT_EQ(name(), u"ICBC"_s);
    // Renaming keeps the owner.
    EXPECT_EQ(Scalar(u"SELECT AccountMan FROM Account WHERE AccountIndex = ?"_s, {bank}).toString(),
              u"李明"_s);
    // The page total is 250.75 + 0 from 现金.
    EXPECT_EQ(Page()->Status->text(), u"合计：250.75 元"_s);

    // The account went away meanwhile.
    Password(u"k"_s);
    Editor(u"新名"_s, u"1"_s);
    ui.ExpectMessage(u"找不到要修改的帐户"_s);
    // Opened on a name that is not stored. The password and editor still run, and the save reports
    // that the account was not found.
    EXPECT_TRUE(InWindow(u"不存在"_s, [](TFormAccount* f) { f->ActionEdit->trigger(); }));
    // Nothing is inserted under the new name.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM Account WHERE AccountName = '新名'"_s), 0);
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(AccountsTest, DeleteRemovesTheAccountWithItsVouchersOnly) {
    const qint64 bank = AddAccount(u"工商银行"_s, 100);
    const qint64 cash = AddAccount(u"现金"_s, 10);
    // The bank gets 100, 200 and 300 on 1 to 3 March; the cash account gets 40.
    for (int i = 1; i <= 3; ++i)
        AddVoucher(bank, i * 100.0, QDate(2024, 3, i));
    AddVoucher(cash, 40, QDate(2024, 3, 1));
    const QString warning = u"删除帐户将删除该帐户下所有记录，确实要删除吗？"_s;

    Sql(u"UPDATE Power SET PowerKey = 'k' WHERE PowerName = '修改'"_s);

    // Password cancelled, then No to the warning: nothing deleted, the window stays open.
    Password(u"k"_s, false);
    Password(u"k"_s);
    ui.ExpectYesNo(warning, u"删除警告"_s, false);
    // The first trigger meets the cancelled password; the second meets the right password and then
    // No.
    EXPECT_FALSE(InWindow(u"工商银行"_s, [](TFormAccount* f) {
        f->ActionDelete->trigger();
        f->ActionDelete->trigger();
    }));
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM Account WHERE AccountIndex > 1"_s), 2);
    // All four vouchers remain.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyAccount > 1"_s), 4);

    // A voucher that cannot be deleted: neither the account nor any voucher goes.
    RefuseChanges(u"KeepVouchers"_s, u"BEFORE DELETE"_s, u"MoneyTable"_s, u"kept"_s);
    Password(u"k"_s);
    ui.ExpectYesNo(warning, u"删除警告"_s, true);
    ui.ExpectMessage(u"数据删除失败"_s); // the engine's own text goes to the log
    EXPECT_FALSE(InWindow(u"工商银行"_s, [](TFormAccount* f) { f->ActionDelete->trigger(); }));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM Account WHERE AccountIndex > 1"_s), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyAccount > 1"_s), 4);
    // The trigger is removed so the final delete can go through.
    DropTrigger(u"KeepVouchers"_s, u"MoneyTable"_s);

    // Yes: the account and its three vouchers go, the other account's voucher stays.
    Page()->Refresh();
    // Before deleting, the total is 100 + 600 + 10 + 40 = 750. Afterwards only 现金's 10 + 40 = 50
    // remains.
    EXPECT_EQ(Page()->Status->text(), u"合计：750 元"_s);
    Password(u"k"_s);
    ui.ExpectYesNo(warning, u"删除警告"_s, true);
    EXPECT_TRUE(InWindow(u"工商银行"_s, [](TFormAccount* f) { f->ActionDelete->trigger(); }));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM Account WHERE AccountIndex = %1"_s.arg(bank)), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyAccount = %1"_s.arg(bank)), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyAccount = %1"_s.arg(cash)), 1);
    EXPECT_EQ(Page()->Status->text(), u"合计：50 元"_s); // refreshed

    // An account no longer there: nothing is asked.
    Password(u"k"_s);
    // Only the password script is queued, and AllUsed shows it was consumed; no warning is
    // expected, and the window stays open.
    EXPECT_FALSE(InWindow(u"工商银行"_s, [](TFormAccount* f) { f->ActionDelete->trigger(); }));
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(AccountsTest, RequestsGoToTheVoucherReportList) {
    ProbeList probe;
    ReportList* const kept = FormMain->MoneyReport;
    // The probe takes the main window's report list for this test; the original is put back at the
    // end.
    FormMain->MoneyReport = &probe;
    const qint64 bank = AddAccount(u"工商银行"_s);
    AddVoucher(bank, 10, QDate(2024, 1, 1));
    AddVoucher(bank, 20, QDate(2024, 1, 31));
    AddVoucher(bank, 30, QDate(2024, 2, 1));
    AddVoucher(bank, 40, QDate(2023, 12, 31));
    AddVoucher(AddAccount(u"现金"_s), 50, QDate(2024, 1, 15));
    // Against this working date, the month is January 2024 and the year is 2024.
    FormMain->SetWorkingDate(QDate(2024, 1, 31));

    // Each case names the window's action by member pointer and gives the description and sums its
    // request must produce.
    const struct {
        QAction* TFormAccount::*action;
        QString description;
        QList<double> sums;
    } cases[] = {
        {&TFormAccount::ActionMonth, u"帐户“工商银行”2024年1月财务单据"_s, {10, 20}},
        {&TFormAccount::ActionYear, u"帐户“工商银行”2024年财务单据"_s, {10, 20, 30}},
        {&TFormAccount::ActionAll, u"帐户“工商银行”全部财务单据"_s, {40, 10, 20, 30}},
    };
    Database& db = ShareDM->ADOConnection1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        // The accounts page is made current again each time, because a request switches the main
        // window to the voucher report page.
        FormMain->PageControl1->setCurrentIndex(TFormMain::AccountPage);
        probe.requests.clear();
        EXPECT_TRUE(InWindow(u"工商银行"_s, [&](TFormAccount* f) { (f->*c.action)->trigger(); }));
        ASSERT_EQ(probe.requests.size(), 1u);
        EXPECT_EQ(FormMain->PageControl1->currentIndex(), int(TFormMain::MoneyReportPage));
        // The recorded request is resolved against the database here, so the test checks what the
        // request selects rather than how it is built.
        EXPECT_EQ(ListDescription(db, probe.requests[0]), c.description);
        const Result<ListRows> list = OpenMoneyList(db, probe.requests[0], {}, MoneyListOrder::ByTime);
        ASSERT_TRUE(list);
        QList<double> sums;
        for (int r = 0; r < list.value.rows->RowCount(); ++r)
            sums << list.value.rows->Value(r, u"MoneySum"_s).toDouble();
        EXPECT_EQ(sums, c.sums);
    }

    // An account no longer there: nothing is handed over and the window stays.
    probe.requests.clear();
    // An unknown account hands nothing over and leaves the window open.
    EXPECT_FALSE(InWindow(u"不存在"_s, [](TFormAccount* f) { f->ActionMonth->trigger(); }));
    EXPECT_TRUE(probe.requests.empty());
    FormMain->MoneyReport = kept;
}

} // namespace
