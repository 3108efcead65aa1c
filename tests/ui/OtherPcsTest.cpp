// Several PCs on one server: what another PC stores reaches the main window's pages (the page
// on screen within a second, the others when shown) and the editor that shows the record,
// and the administrator sees who is connected ("在线电脑").

#include "tests/ui/CustomerFixture.h"
#include "tests/ui/DocumentFixture.h"

#include "accounts/AccountForm2.h"
#include "bills/BuySellForm.h"
#include "cards/CardPage.h"
#include "customers/CustomerForm2.h"
#include "data/Sessions.h"
#include "domain/Customers.h"
#include "maintenance/OnlineForm.h"
#include "ui/Forms.h"
#include "vouchers/GetPayForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTableWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// A second Database connection, OtherPc, is opened on the fixture's DataTarget and writes rows
// while the main window watches through its own connection. The tests then poll with
// tevtest::WaitUntil until the change shows in one of three places: a main-window page, an open
// editor's ChangedElsewhereLine, or the administrator's list of connected sessions. Every test but
// the last skips when the data target is a file, because a file has no second connection; the last
// skips on a server and checks the file-only message instead. S only turns a QString into
// std::string for gtest failure messages.
std::string S(const QString& s) {
    return s.toStdString();
}

// Another PC: its own connection to the same database, named as its sign-in names it.
class OtherPc {
public:
    // The open result is kept in m_ok rather than thrown, so each test must assert Ready() itself
    // and print db.LastError() when it is false.
    explicit OtherPc(const QString& target) : m_ok(db.Open(target)) {}
    bool Ready() const { return m_ok; }
    // Names this connection's session with the dialect's statement for SessionName(machine, user);
    // the online list later shows these as the machine and user columns. An ASSERT inside a void
    // helper returns only from this helper, not from the test.
    void SignIn(const QString& machine, const QString& user) {
        ASSERT_TRUE(db.Query(db.SqlDialect().NameSessionStatement(SessionName(machine, user)), {}))
            << S(db.LastError());
    }
    // Must stay declared before m_ok: members are initialised in declaration order, and m_ok's
    // initializer calls db.Open, so db has to be constructed first.
    Database db{PostgresDialect()};

private:
    bool m_ok;
};

class OtherPcsPagesTest : public tevtest::CustomerFixture {
protected:
    CardPage* BillPage() const { return static_cast<CardPage*>(FormMain->BillCards); }
    // Collects the Tag of each tile visible within the page's Sheet, in tile order. isVisibleTo
    // checks relative to Sheet, so the result does not depend on whether the page itself is on
    // screen.
    static QList<qint64> ShownKeys(const CardPage* page) {
        QList<qint64> keys;
        for (int n = 1; n <= kTilesPerPage; ++n)
            if (page->Tile(n)->isVisibleTo(page->Sheet)) keys << page->Tile(n)->Tag;
        return keys;
    }
};

TEST_F(OtherPcsPagesTest, AStoreOnAnotherPcRefreshesThePageOnScreenWithinASecondAndTheOthersWhenShown) {
    // A file database has a single user, so there is no other connection whose writes could be
    // watched.
    TEV_SKIP_ON_FILE("a file is used by one PC");
    ExpectSignIn(u"总经理"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    // The bills page was shown once (and so is current), the customers page is on screen.
    FormMain->PageControl1->setCurrentIndex(TFormMain::BillPage);
    FormMain->PageControl1->setCurrentIndex(TFormMain::CustomerPage);
    // Both pages start empty: no customer and no bill exists yet.
    ASSERT_EQ(VisibleTiles(), 0);
    ASSERT_TRUE(ShownKeys(BillPage()).isEmpty());

    // The writes below go through pc.db, not the main window's Database, so the pages can only
    // learn of them as changes made elsewhere.
    OtherPc pc(DataTarget());
    ASSERT_TRUE(pc.Ready()) << S(pc.db.LastError());
    CustomerInput customer;
    customer.name = u"华夏贸易"_s;
    customer.openingDebt = u"100"_s;
    // The customer is stored with an opening debt of 100 by the named salesman.
    ASSERT_TRUE(StoreNewCustomer(pc.db, customer, u"李娜"_s));
    // A sales bill of 500 for that customer, inserted as a plain row; the next line treats a key
    // of 0 or less as failure.
    const qint64 bill = pc.db.Insert(u"Bill"_s, {{u"BillKind"_s, u"销售开单"_s},
                                                 {u"BillUser"_s, u"华夏贸易"_s},
                                                 {u"BillSum"_s, 500.0},
                                                 {u"BillCreateTime"_s, u"2024-03-15"_s},
                                                 {u"BillRecordTime"_s, u"2024-03-15"_s},
                                                 {u"BillMan"_s, u"李娜"_s}});
    ASSERT_GT(bill, 0) << S(pc.db.LastError());

    // Name, bill sum, and 600, which is the 100 opening debt plus the 500 bill.
    const QStringList expected = {u"华夏贸易"_s, u"500 元"_s, u"600 元"_s};
    // Polls until the customer page on screen shows exactly this one tile; on failure the message
    // prints what tile 1 holds.
    EXPECT_TRUE(tevtest::WaitUntil([&] { return VisibleTiles() == 1 && TileTexts(1) == expected; }))
        << S(TileTexts(1).join(u" | "_s));
    // The bills page off screen waited; shown, it has caught up.
    EXPECT_TRUE(ShownKeys(BillPage()).isEmpty());
    FormMain->PageControl1->setCurrentIndex(TFormMain::BillPage);
    // The bills page loads only once setCurrentIndex shows it, and its single visible tile then
    // carries the new bill's key.
    EXPECT_EQ(ShownKeys(BillPage()), QList<qint64>{bill});
}

class OtherPcsEditorsTest : public tevtest::DocumentFixture {};

TEST_F(OtherPcsEditorsTest, AnEditorSaysSoWhenAnotherPcChangedItsRecord) {
    TEV_SKIP_ON_FILE("a file is used by one PC");
    // Two bills for one customer: the editors open the first bill and a voucher linked to it,
    // while otherBill is only ever changed to show that unrelated records do not raise the line.
    const qint64 account = AddAccount(u"工商银行"_s);
    const qint64 customer = AddCustomer(u"杭州远洋"_s);
    const qint64 bill = AddBill(u"销售开单"_s, u"杭州远洋"_s, 500, u"XS001"_s);
    const qint64 otherBill = AddBill(u"销售开单"_s, u"杭州远洋"_s, 700, u"XS002"_s);
    const qint64 voucher = AddVoucher(account, u"杭州远洋"_s, 200, bill, u"SR001"_s);
    OtherPc pc(DataTarget());
    ASSERT_TRUE(pc.Ready()) << S(pc.db.LastError());
    int notices = 0;
    // Counts every ChangedElsewhere signal from the main Database, whichever record it is about.
    QObject::connect(&Db(), &Database::ChangedElsewhere, FormMain, [&notices] { ++notices; });

    // One row per editor: how to open it on its record, plus the table, key column and key that
    // identify that record for the update below.
    const struct {
        const char* editor;
        TForm* form;
        std::function<bool()> open;
        QString table, key;
        qint64 record;
    } cases[] = {
        {"bill", FormBuySell,
         [&] {
             FormBuySell->OpenMode = OpenMode::Change;
             FormBuySell->DocKind = BillKind::Sales;
             FormBuySell->CurrentBill = int(bill);
             return FormBuySell->RunFormShow();
         },
         u"Bill"_s, u"BillIndex"_s, bill},
        {"voucher", FormGetPay,
         [&] {
             FormGetPay->OpenMode = OpenMode::Change;
             FormGetPay->DocKind = VoucherKind::Income;
             FormGetPay->CurrentVoucher = int(voucher);
             return FormGetPay->RunFormShow();
         },
         u"MoneyTable"_s, u"MoneyIndex"_s, voucher},
        {"customer", FormCustomer2,
         [&] {
             FormCustomer2->EditMode = 1;
             FormCustomer2->EditIndex = customer;
             return FormCustomer2->RunFormShow();
         },
         u"Customer"_s, u"CustomerIndex"_s, customer},
        {"account", FormAccount2,
         [&] {
             // The account editor is opened by name rather than key; the key column is still used
             // when the record is changed.
             FormAccount2->EditName = u"工商银行"_s;
             return FormAccount2->RunFormShow();
         },
         u"Account"_s, u"AccountIndex"_s, account},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        ASSERT_TRUE(c.open());
        QLabel* line = c.form->ChangedElsewhereLine();
        EXPECT_TRUE(line->isHidden());
        // Another record changed elsewhere is no news to this editor.
        const int before = notices;
        // Update returns the number of rows changed. Writing the editor's name into the remark
        // makes each pass a fresh change to otherBill.
        ASSERT_EQ(pc.db.Update(u"Bill"_s, {{u"BillRemark"_s, QString::fromLatin1(c.editor)}},
                               u"BillIndex = ?"_s, {otherBill}),
                  1);
        // Waiting for the notice count to rise proves the unrelated change has arrived, so the
        // hidden check that follows means something; without this wait it could pass only because
        // nothing had arrived yet.
        ASSERT_TRUE(tevtest::WaitUntil([&] { return notices > before; }));
        EXPECT_TRUE(line->isHidden());
        // Its own record is.
        ASSERT_EQ(pc.db.Update(c.table,
                               {{c.table == u"Customer"_s  ? u"CustomerRemark"_s
                                 : c.table == u"Bill"_s    ? u"BillRemark"_s
                                 : c.table == u"Account"_s ? u"AccountMan"_s
                                                           : u"MoneyRemark"_s,
                                 u"另一台电脑"_s}},
                               c.key + u" = ?"_s, {c.record}),
                  1);
        // The column changed differs by table, but it is always a column of the editor's own
        // record, so the line must appear once that change is noticed.
        EXPECT_TRUE(tevtest::WaitUntil([&] { return !line->isHidden(); }));
        EXPECT_EQ(line->text(), u"该记录已被其他电脑修改"_s);
        // Shown again, the editor shows the record as it is now, and the line is gone.
        ASSERT_TRUE(c.open());
        EXPECT_TRUE(line->isHidden());
        // Closing the editor lets the next case open its form afresh.
        c.form->reject();
    }
}

class OnlinePcsTest : public tevtest::DocumentFixture {
protected:
    // Signs in with an empty password; the maintenance page being enabled confirms that the
    // administrator role took effect.
    void SignInAsAdministrator() {
        ExpectSignIn(u"管理员"_s, u""_s);
        ASSERT_TRUE(FormMain->SignIn());
        ASSERT_TRUE(FormMain->Page(TFormMain::MaintenancePage)->isEnabled());
    }
    // Looked up by object name under FormMain, so both tests depend on that name.
    QToolButton* OnlineButton() { return tevtest::Find<QToolButton>(FormMain, u"SpeedButtonOnline"_s); }
};

TEST_F(OnlinePcsTest, TheAdministratorSeesEveryConnectedPcItsUserAndSinceWhen) {
    TEV_SKIP_ON_FILE("a file is used by one PC");
    SignInAsAdministrator();
    OtherPc pc(DataTarget());
    ASSERT_TRUE(pc.Ready()) << S(pc.db.LastError());
    // The other connection's session is named explicitly; the main window's own session is named
    // by its sign-in.
    pc.SignIn(u"财务室"_s, u"李四"_s);

    QList<QStringList> rows;
    // The dialog is modal, so this handler reads the table and then closes the dialog itself; the
    // collected rows are checked after click() returns.
    ui.ExpectModal<TFormOnline>(u"FormOnline"_s, [&rows](TFormOnline* f) {
        EXPECT_EQ(f->windowTitle(), u"在线电脑"_s);
        QStringList headers;
        for (int c = 0; c < f->SessionList->columnCount(); ++c)
            headers << f->SessionList->horizontalHeaderItem(c)->text();
        EXPECT_EQ(headers, (QStringList{u"机器名"_s, u"用户"_s, u"连接时间"_s}));
        for (int r = 0; r < f->SessionList->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < f->SessionList->columnCount(); ++c)
                row << f->SessionList->item(r, c)->text();
            rows << row;
        }
        f->BitBtn1->click();
    });
    OnlineButton()->click();

    // Exactly two sessions, this PC first and marked as the local machine, then the other one; any
    // further connection to the same database would fail this test.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], QSysInfo::machineHostName() + u"（本机）"_s);
    EXPECT_EQ(rows[0][1], u"管理员"_s);
    EXPECT_EQ(rows[1][0], u"财务室"_s);
    EXPECT_EQ(rows[1][1], u"李四"_s);
    // Only the form of the connect time is checked (a full date and time), since the value depends
    // on when each connection opened.
    static const QRegularExpression time(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s);
    EXPECT_TRUE(time.match(rows[0][2]).hasMatch()) << S(rows[0][2]);
    EXPECT_TRUE(time.match(rows[1][2]).hasMatch()) << S(rows[1][2]);
}

TEST_F(OnlinePcsTest, OnTheFileTheButtonSaysOnlyThisPcUsesIt) {
    // The mirror of the tests above: on a file the button only reports that this PC alone uses the
    // data.
    TEV_SKIP_ON_SERVER("about the file");
    SignInAsAdministrator();
    ui.ExpectMessage(u"单机数据文件，只有本机在使用"_s);
    OnlineButton()->click();
}

} // namespace
