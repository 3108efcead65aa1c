/*
 * The program's main window. It has a side bar with sign-in, chat, backup and log buttons and the
 * working date, a thin strip that hides or shows the side bar, and a tab control whose page
 * contents are supplied from outside. FormShow runs the start sequence: open the embedded file or
 * the server, upgrade an older schema only after an automatic backup, check the data, sign in,
 * then start the backup timer. SignIn decides by role which tabs are visible and enabled. Date
 * changes, sort choices and changes made elsewhere all end in RefreshAllViews, which refreshes the
 * visible card page at once and marks hidden ones stale until their tab is shown. Closing runs one
 * last automatic backup.
 */
#include "app/MainForm.h"

#include "access/ConnectionForm.h"
#include "access/LoginForm.h"
#include "access/OnlineChatForm.h"
#include "app/DataLocation.h"
#include "app/Forms.h"
#include "app/ShareDM.h"
#include "bills/BillForm.h"
#include "cards/BillCards.h"
#include "cards/CustomerCards.h"
#include "cards/VoucherCards.h"
#include "customers/CustomerForm3.h"
#include "data/Backup.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Migrate.h"
#include "data/Schema.h"
#include "data/ServerAddress.h"
#include "domain/Access.h"
#include "domain/AutoBackups.h"
#include "domain/Connection.h"
#include "domain/Kinds.h"
#include "domain/MonthReports.h"
#include "maintenance/AuditLogForm.h"
#include "maintenance/AutoBackupRun.h"
#include "maintenance/SettingsPage.h"
#include "report_designer/ReportDesigner.h"
#include "reports/ProgressForm.h"
#include "rules/IniFile.h"
#include "ui/Form.h"
#include "ui/Globals.h"
#include "ui/Keys.h"
#include "ui/Messages.h"
#include "ui/Ui.h"
#include "vouchers/BillForm2.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace tev {

namespace {
// The side bar's width when it is shown. Image7Click sets it back to this value after hiding the
// bar at width 0.
constexpr int kSideBarWidth = 97;
constexpr int kStripWidth = 9;
constexpr int kClientWidth = 786;
// The window starts fixed at 786 by 538. FormResize switches it to 884 by 571 only when the height
// goes above 600.
constexpr int kClientHeight = 538;
} // namespace

// Withdraws the window from InstallShell, matching the constructor's InstallShell(this).
TFormMain::~TFormMain() {
    InstallShell(nullptr);
}

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
    InstallShell(this);
    setObjectName(u"FormMain"_s);
    setWindowTitle(ProgramTitle);
    setFont(SongFont());
    // A fixed border: the size changes only by the rule of FormResize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(kClientWidth, kClientHeight);
    // With a fixed size the user cannot resize the window; only FormResize changes it.
    setFixedSize(kClientWidth, kClientHeight);

    auto* central = new QWidget(this);
    central->setObjectName(u"Central"_s);
    setCentralWidget(central);

    BuildSideBar();
    BuildPages();
    BuildKeys();

    // Combines bursts of change notices into one refresh. ChangedElsewhere starts this single-shot
    // timer only when it is idle, so every notice within one ChangedElsewhereDelay leads to a
    // single RefreshAllViews.
    m_elsewhere = new QTimer(this);
    m_elsewhere->setSingleShot(true);
    m_elsewhere->setInterval(ChangedElsewhereDelay);
    connect(m_elsewhere, &QTimer::timeout, this, [this] {
        // A page is not rebuilt under an editor opened from it: it waits until the editor is closed.
        if (QApplication::activeModalWidget()) {
            // Restarts the delay instead of refreshing, and keeps doing so while any modal dialog
            // is open.
            m_elsewhere->start();
            return;
        }
        RefreshAllViews();
    });

    // A repeating timer that is started only at the end of a successful FormShow and stopped first
    // thing in closeEvent.
    m_autoBackup = new QTimer(this);
    m_autoBackup->setInterval(AutoBackupCheckInterval);
    connect(m_autoBackup, &QTimer::timeout, this, &TFormMain::AutoBackupTimer);

    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Panel1);
    row->addWidget(Panel2);
    // Panel3 takes the width that is left: 786 − 97 − 9 = 680 at start, and 786 − 9 = 777 while
    // the side bar is hidden.
    row->addWidget(Panel3, 1);

    // Centred on the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window's size is centred on the screen's available area, and its top-left corner
        // becomes the window's position.
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TFormMain::BuildSideBar() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFixedWidth(kSideBarWidth);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(
        u"#Panel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dfe9f5,"
        " stop:1 #b9cde6); }"
        "#Panel1 QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 2px; }"
        "#Panel1 QToolButton:hover { border-color: #7f9db9; background: #eef4fb; }"_s);

    auto* col = new QVBoxLayout(Panel1);
    col->setContentsMargins(4, 8, 4, 8);
    col->setSpacing(6);

    Login = new QToolButton(Panel1);
    Login->setObjectName(u"Login"_s);
    Login->setText(u"软件导航"_s);
    Login->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Login->setIconSize(QSize(56, 56));
    Login->setFixedSize(88, 92);
    col->addWidget(Login, 0, Qt::AlignHCenter);

    OnlineChat = new QToolButton(Panel1);
    OnlineChat->setObjectName(u"OnlineChat"_s);
    OnlineChat->setText(u"在线服务"_s);
    OnlineChat->setFixedSize(88, 30);
    col->addWidget(OnlineChat, 0, Qt::AlignHCenter);

    ActionButtonSave2 = new QToolButton(Panel1);
    ActionButtonSave2->setObjectName(u"ActionButtonSave2"_s);
    ActionButtonSave2->setText(u"备份数据"_s);
    ActionButtonSave2->setFixedSize(88, 30);
    col->addWidget(ActionButtonSave2, 0, Qt::AlignHCenter);

    AuditLogButton = new QToolButton(Panel1);
    AuditLogButton->setObjectName(u"AuditLogButton"_s);
    AuditLogButton->setText(u"操作日志"_s);
    AuditLogButton->setFixedSize(88, 30);
    // SignIn shows this button only for the administrator and the general manager.
    AuditLogButton->setVisible(false); // shown to those who may read it, once signed in
    col->addWidget(AuditLogButton, 0, Qt::AlignHCenter);
    connect(AuditLogButton, &QToolButton::clicked, this, [] {
        // ShowAll comes before ShowModal so that the log opens on every record rather than on the
        // single record ShowHistory last chose.
        FormAuditLog->ShowAll();
        TheUi().ShowModal(FormAuditLog);
    });

    col->addStretch(1);

    Label2 = new QLabel(u"当前日期"_s, Panel1);
    Label2->setObjectName(u"Label2"_s);
    Label2->setAlignment(Qt::AlignCenter);
    col->addWidget(Label2);

    DateTimePicker1 = new QDateEdit(Panel1);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"yyyy-M-d"_s);
    DateTimePicker1->setFixedWidth(89);
    col->addWidget(DateTimePicker1, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    BitBtn1 = new QPushButton(u"◀ 前一天"_s, Panel1);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setToolTip(WithKey(u"前一天"_s, KeyOf(MainKey::DayBack)));
    BitBtn2 = new QPushButton(u"后一天 ▶"_s, Panel1);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setToolTip(WithKey(u"后一天"_s, KeyOf(MainKey::DayForward)));
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setFixedHeight(26);
    // The buttons show only arrows; their tooltips keep the words and the keys.
    BitBtn1->setText(u"◀"_s);
    BitBtn2->setText(u"▶"_s);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    col->addLayout(buttons);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setFixedWidth(kStripWidth);
    auto* strip = new QVBoxLayout(Panel2);
    strip->setContentsMargins(0, 0, 0, 0);
    // Clicking the strip's picture calls Image7Click, which hides or shows the side bar.
    Image7 = new ClickableLabel(Panel2);
    Image7->setObjectName(u"Image7"_s);
    Image7->setScaledContents(true);
    Image7->setCursor(Qt::PointingHandCursor);
    Image7->setToolTip(u"隐藏/显示导航栏"_s);
    strip->addWidget(Image7);
    Image7->setPixmap(QPixmap(ProgramDir + u"Res/LeftBar.bmp"_s));
    Login->setIcon(QIcon(QPixmap(ProgramDir + u"Res/Tevrano.png"_s)));

    connect(Login, &QToolButton::clicked, this, &TFormMain::ActionLoginExecute);
    connect(OnlineChat, &QToolButton::clicked, this, &TFormMain::ActionOlineChatExecute);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMain::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormMain::BitBtn2Click);
    // m_settingDate is set only inside SetWorkingDate. A date set in code therefore does not
    // refresh here; the day buttons refresh once themselves.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        if (!m_settingDate) DateTimePicker1Change();
    });
    connect(Image7, &ClickableLabel::clicked, this, &TFormMain::Image7Click);
}

// Every sort box sits on its page at y 478, 24 pixels high, placed by absolute geometry and not by
// a layout.
QComboBox* TFormMain::MakeCombo(QWidget* page, const QString& name, const QStringList& items, int x,
                                int width) {
    auto* combo = new QComboBox(page);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setGeometry(x, 478, width, 24);
    // Only a user's choice writes the key and refreshes; setting the index in code does not.
    connect(combo, &QComboBox::activated, this, [this, combo] { SortComboChange(combo); });
    return combo;
}

void TFormMain::BuildPages() {
    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(u"PageControl1"_s);
    layout->addWidget(PageControl1);
    // A report list refreshed while off screen catches up when its page is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // remove returns true only if RefreshWhenShown marked this page stale while it was hidden;
        // the page is refreshed once and the mark is cleared.
        if (m_staleCards.remove(page)) {
            if (View* cards = CardsOf(page)) cards->Refresh();
        }
        // A card page takes the keys at once: the arrows, Enter and the page keys.
        if (CardsOf(page)) Page(page)->setFocus(Qt::OtherFocusReason);
        // The report lists are never marked stale; they get EnsureFresh instead.
        if (page == BillReportPage && BillReport) BillReport->EnsureFresh();
        if (page == MoneyReportPage && MoneyReport) MoneyReport->EnsureFresh();
    });
    // What a user with no page to use sees instead: nothing of the business.
    NoPageLabel = new QLabel(u"当前用户没有可以使用的功能页面，请与管理员联系。"_s, Panel3);
    NoPageLabel->setObjectName(u"NoPageLabel"_s);
    NoPageLabel->setAlignment(Qt::AlignCenter);
    NoPageLabel->setFont(SongFont(11));
    NoPageLabel->hide();
    layout->addWidget(NoPageLabel);

    // The order of this list sets the tab indices 0 to 7, and SignIn's ranges depend on it.
    // Indices below AccountPage are the business pages (customers, bills, bill report). Indices
    // from AccountPage up to, but not including, SettingsPage are the finance pages (accounts,
    // vouchers, money report). SettingsPage and above are the settings and maintenance pages.
    const QList<QPair<QWidget**, QPair<QString, QString>>> pages = {
        {&TabSheet8, {u"TabSheet8"_s, u"客户管理"_s}}, {&TabSheet1, {u"TabSheet1"_s, u"业务单据"_s}},
        {&TabSheet2, {u"TabSheet2"_s, u"业务报表"_s}}, {&TabSheet3, {u"TabSheet3"_s, u"帐户管理"_s}},
        {&TabSheet7, {u"TabSheet7"_s, u"财务单据"_s}}, {&TabSheet4, {u"TabSheet4"_s, u"财务报表"_s}},
        {&TabSheet5, {u"TabSheet5"_s, u"软件设置"_s}}, {&TabSheet6, {u"TabSheet6"_s, u"数据维护"_s}},
    };
    for (const auto& [slot, names] : pages) {
        auto* page = new QWidget;
        page->setObjectName(names.first);
        const int index = PageControl1->addTab(page, names.second);
        // The tooltip names the same PageKey that BuildKeys binds to switch to this tab.
        PageControl1->setTabToolTip(index, WithKey(names.second, PageKey(index)));
        *slot = page;
    }

    const QStringList sortFields = {u"按记录号"_s, u"按单据号"_s, u"按客户名"_s, u"按日期时间"_s};
    const QStringList directions = {u"按升序排"_s, u"按降序排"_s};
    const QStringList ranges = {u"当天单据"_s, u"当月单据"_s};
    // The boxes sit at x 384, 480 and 576 with a width of 90, which leaves 6 pixels between them.
    ComboBox6 = MakeCombo(TabSheet8, u"ComboBox6"_s, {u"按编号排"_s, u"按名称排"_s}, 480, 90);
    ComboBox7 = MakeCombo(TabSheet8, u"ComboBox7"_s, directions, 576, 90);
    ComboBox3 = MakeCombo(TabSheet1, u"ComboBox3"_s, ranges, 384, 90);
    ComboBox8 = MakeCombo(TabSheet1, u"ComboBox8"_s, sortFields, 480, 90);
    ComboBox10 = MakeCombo(TabSheet1, u"ComboBox10"_s, directions, 576, 90);
    ComboBox4 = MakeCombo(TabSheet7, u"ComboBox4"_s, ranges, 384, 90);
    ComboBox11 = MakeCombo(TabSheet7, u"ComboBox11"_s, sortFields, 480, 90);
    ComboBox12 = MakeCombo(TabSheet7, u"ComboBox12"_s, directions, 576, 90);
    // These match RestoreSortCombos' defaults: the first item everywhere except the directions,
    // which default to index 1 (descending). The boxes not set here stay at index 0 from addItems.
    ComboBox6->setCurrentIndex(0);
    ComboBox7->setCurrentIndex(1);
    ComboBox10->setCurrentIndex(1);
    ComboBox12->setCurrentIndex(1);

    // Settings page: the print layout of the report lists and the template designer,
    // each in its own group.
    auto* printGroup = new QGroupBox(u"报表打印方式设置"_s, TabSheet5);
    printGroup->setObjectName(u"GroupBox5"_s);
    printGroup->setGeometry(16, 16, 300, 64);
    auto* printLabel = new QLabel(u"打印方向："_s, printGroup);
    printLabel->setObjectName(u"Label15"_s);
    printLabel->setGeometry(16, 26, 70, 24);
    // The print direction chosen here is written only when Button15 is clicked.
    ComboBox5 = new QComboBox(printGroup);
    ComboBox5->setObjectName(u"ComboBox5"_s);
    ComboBox5->addItems({u"纵向打印"_s, u"横向打印"_s});
    ComboBox5->setGeometry(86, 26, 110, 24);
    Button15 = new QPushButton(u"确定"_s, printGroup);
    Button15->setObjectName(u"Button15"_s);
    Button15->setGeometry(206, 25, 78, 26);
    connect(Button15, &QPushButton::clicked, this, &TFormMain::Button15Click);

    auto* designGroup = new QGroupBox(u"单据模板设计"_s, TabSheet5);
    designGroup->setObjectName(u"GroupBox6"_s);
    designGroup->setGeometry(16, 92, 300, 64);
    auto* designLabel = new QLabel(u"报表模板："_s, designGroup);
    designLabel->setObjectName(u"Label16"_s);
    designLabel->setGeometry(16, 26, 70, 24);
    DesignButton = new QPushButton(u"单据设计"_s, designGroup);
    DesignButton->setObjectName(u"DesignButton"_s);
    DesignButton->setGeometry(86, 25, 110, 26);
    connect(DesignButton, &QPushButton::clicked, this, &TFormMain::ActionDesignExecute);
}

void TFormMain::BuildKeys() {
    // Each key is a QAction on the main window with WindowShortcut context. It fires from any
    // widget in this window, but not while a separate dialog window is active.
    const auto bind = [this](const QString& name, const QKeySequence& key, const std::function<void()>& run) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, run);
    };
    // The page pointers are set after BuildKeys runs, so each key press does its own cast; the
    // result is null while the pointer is empty or holds another kind of View.
    const auto customers = [this] { return dynamic_cast<CustomerCardPage*>(CustomerCards); };
    bind(u"KeyNewCustomer"_s, KeyOf(MainKey::NewCustomer), [this, customers] {
        // Pressable limits a key to what a click could do: the button exists, its tab is shown,
        // and the button is enabled and visible on its page.
        if (CustomerCardPage* page = customers(); page && Pressable(CustomerPage, page->NewCustomer))
            page->NewCustomerClick();
    });
    bind(u"KeyCustomerSearch"_s, KeyOf(MainKey::CustomerSearch), [this, customers] {
        if (CustomerCardPage* page = customers(); page && Pressable(CustomerPage, page->CustomerSearch)) {
            // The search switches to the customer page before it opens, so the results are on
            // screen.
            ShowPage(CustomerPage);
            page->ActionCustomerSearchExecute();
        }
    });
    // A new bill by key depends on the bill page's NewBill button being pressable; the bill itself
    // is made by FormBill, not by the page.
    const auto newBill = [this](BillKind kind) {
        const auto* page = dynamic_cast<BillCardPage*>(BillCards);
        if (!page || !Pressable(BillPage, page->NewBill)) return;
        if (kind == BillKind::Sales)
            FormBill->ActionSellExecute();
        else
            FormBill->ActionBuyExecute();
    };
    bind(u"KeyNewSalesBill"_s, KeyOf(MainKey::NewSalesBill), [newBill] { newBill(BillKind::Sales); });
    bind(u"KeyNewPurchaseBill"_s, KeyOf(MainKey::NewPurchaseBill),
         [newBill] { newBill(BillKind::Purchase); });
    // The same rule as for bills, tested against the voucher page's NewMoney button; FormBill2
    // does the work.
    const auto newVoucher = [this](VoucherKind kind) {
        const auto* page = dynamic_cast<VoucherCardPage*>(VoucherCards);
        if (!page || !Pressable(VoucherPage, page->NewMoney)) return;
        if (kind == VoucherKind::Income)
            FormBill2->ActionGetExecute();
        else
            FormBill2->ActionPayExecute();
    };
    bind(u"KeyNewIncome"_s, KeyOf(MainKey::NewIncome), [newVoucher] { newVoucher(VoucherKind::Income); });
    bind(u"KeyNewExpense"_s, KeyOf(MainKey::NewExpense), [newVoucher] { newVoucher(VoucherKind::Expense); });
    // Print follows the current tab. Report tabs give their list and card tabs their cards; the
    // settings and maintenance tabs have no view, so nothing happens.
    bind(u"KeyPrint"_s, KeyOf(MainKey::Print), [this] {
        const int page = PageControl1->currentIndex();
        const View* view = ViewOf(page);
        if (QAbstractButton* print = view ? view->PrintButton() : nullptr; Pressable(page, print))
            print->click();
    });
    bind(u"KeyDayBack"_s, KeyOf(MainKey::DayBack), [this] { BitBtn1Click(); });
    bind(u"KeyDayForward"_s, KeyOf(MainKey::DayForward), [this] { BitBtn2Click(); });
    // One key per tab index. A key for a hidden tab does nothing, so a user cannot reach a page
    // that SignIn hid.
    for (int page = 0; page < PageCount; ++page)
        bind(u"KeyPage%1"_s.arg(page + 1), PageKey(page), [this, page] {
            if (!PageShown(page)) return;
            PageControl1->setCurrentIndex(page);
            Page(page)->setFocus(Qt::OtherFocusReason);
        });
}

// False for every tab while the whole tab control is hidden, which is what ShowAllowedPagesOnly
// does when no tab is allowed.
bool TFormMain::PageShown(int page) const {
    return PageControl1->isVisibleTo(this) && PageControl1->isTabVisible(page);
}

bool TFormMain::Pressable(int page, const QAbstractButton* button) const {
    // The button's visibility is judged relative to its own page, so a button on a tab that is not
    // current can still count as pressable.
    return button && PageShown(page) && button->isEnabled() && button->isVisibleTo(Page(page));
}

// The report tabs are tested first; any other tab falls through to CardsOf, which returns null for
// the settings and maintenance tabs.
View* TFormMain::ViewOf(int page) const {
    if (page == BillReportPage) return BillReport;
    if (page == MoneyReportPage) return MoneyReport;
    return CardsOf(page);
}

QWidget* TFormMain::Page(int index) const {
    return PageControl1->widget(index);
}

QDate TFormMain::WorkingDate() const {
    return DateTimePicker1->date();
}

// The flag brackets setDate so that the dateChanged handler skips its refresh.
void TFormMain::SetWorkingDate(const QDate& date) {
    m_settingDate = true;
    DateTimePicker1->setDate(date);
    m_settingDate = false;
}

// Opens either the server or the embedded file. Every failure sets ExitCode to 1 and shows a
// message, except a cancelled first-start connection dialog, which returns false with ExitCode
// left at FormShow's 0.
bool TFormMain::OpenData() {
    const QString path = DataDir + u"Tevrano.mdb"_s;
    DataConnection chosen = ReadDataConnection(IniFileName);
    // Nothing chosen yet and no file here (or only the empty one this start made): where the
    // data is comes first.
    const bool first = chosen.engine == Engine::Unset && (!QFileInfo(path).isFile() || FreshDatabaseMade);
    if (first) {
        FormConnection->Connection = chosen;
        if (TheUi().ShowModal(FormConnection) != QDialog::Accepted) return false;
        chosen = FormConnection->Connection;
    }
    Database& db = ShareDM->ADOConnection1;
    // The server path takes no file lock and makes no file check; a failed Open reports the
    // server, the kind of error and its text.
    if (chosen.engine == Engine::Server) {
        db.UseDialect(PostgresDialect());
        if (db.Open(ConnectionTarget(chosen.server))) return true;
        TheUi().Message(this, ServerOpenFailure(chosen.server, db.LastErrorKind(), db.LastError()),
                        ProgramTitle, MsgIcon::Error);
        ExitCode = 1;
        return false;
    }
    db.UseDialect(SqliteDialect());
    // The empty file is made only at a first start. On a later start a missing file falls through
    // to the not-found message below.
    if (first && !QFileInfo::exists(path)) {
        // The embedded file chosen at the first start: the empty database is made for it.
        QString error;
        if (!CreateEmptyDatabase(path, &error)) {
            TheUi().Message(this, u"无法建立数据库文件 %1：%2"_s.arg(QDir::toNativeSeparators(path), error),
                            ProgramTitle, MsgIcon::Error);
            ExitCode = 1;
            return false;
        }
    }
    if (!QFileInfo(path).isFile()) {
        TheUi().Message(this, u"数据库文件找不到，请联系Corvina软件有限公司"_s + VendorPhone, ProgramTitle,
                        MsgIcon::Error);
        ExitCode = 1;
        return false;
    }
    QString lockRefusal;
    // The lock is taken before Open and released again if Open fails. After a successful open it
    // stays held; FormShow's later failure paths release it.
    if (!ShareDM->DatabaseLock1.Take(path, &lockRefusal)) {
        TheUi().Message(this, lockRefusal, ProgramTitle, MsgIcon::Error);
        ExitCode = 1;
        return false;
    }
    if (!db.Open(path)) {
        ShareDM->DatabaseLock1.Release();
        // A file that is there but is no database of this program, or of a newer one.
        TheUi().Message(this, db.LastError(), ProgramTitle);
        ExitCode = 1;
        return false;
    }
    return true;
}

// Each failure after OpenData closes the connection and releases the lock before returning, except
// the sign-in and start-check exits, which return with ExitCode 0.
bool TFormMain::FormShow() {
    ExitCode = 0;
    if (!OpenData()) return false;
    // A database of an older program is upgraded, after a copy of it was kept beside it.
    QString upgradeError;
    std::optional<ProgressScope> upgrading;
    // A backup and a progress window are made only when the version differs and VersionRefusal has
    // no text. A refused version skips both and still reaches UpgradeDatabase below.
    if (const int version = SchemaVersionOf(ShareDM->ADOConnection1);
        version != Database::SchemaVersion && Database::VersionRefusal(version).isEmpty()) {
        // The data as it is stays recoverable in the automatic backups: no upgrade without one.
        if (const AutoBackupOutcome before = RunAutoBackup(u"正在备份数据库，请稍候……"_s); !before.ok) {
            TheUi().Message(this, u"升级数据库前的自动备份失败，数据库未升级：\n"_s + before.reason,
                            ProgramTitle);
            ShareDM->ADOConnection1.Close();
            ShareDM->DatabaseLock1.Release();
            ExitCode = 1;
            return false;
        }
        // Held in an optional so that the progress callback steps a dialog only while an upgrade
        // is under way.
        upgrading.emplace(FormProgress, u"正在升级数据库，请稍候……"_s);
    }
    // Called on every start, including at the current version; the callback reaches the progress
    // window only when one was made.
    const bool upgraded = UpgradeDatabase(ShareDM->ADOConnection1, &upgradeError, nullptr, [&](int percent) {
        if (upgrading) upgrading->Step(percent);
    });
    // Closes the progress window before any message is shown.
    upgrading.reset();
    if (!upgraded) {
        TheUi().Message(this, upgradeError, ProgramTitle);
        ShareDM->ADOConnection1.Close();
        ShareDM->DatabaseLock1.Release();
        ExitCode = 1;
        return false;
    }
    // Whether the data is whole enough to use: looked at now, said once the user is known (the
    // administrator may restore a backup).
    const Result<DataCheckReport> startCheck = StartDataCheck(ShareDM->ADOConnection1);
    // Before the sign-in reads the settings: a damaged file is said once and set aside.
    if (const QString problem = CheckSettingsFile(IniFileName); !problem.isEmpty())
        TheUi().Message(this, problem, ProgramTitle, MsgIcon::Warning);
    // The date is set before SignIn, since SignIn refreshes the views.
    SetWorkingDate(TheUi().Today());
    if (!SignIn()) {
        ExitCode = 0;
        return false;
    }
    // False only after a restore succeeded and the user was asked to restart.
    if (!SayStartCheck(startCheck)) {
        ExitCode = 0;
        return false;
    }
    // An automatic backup that failed as the program closed last time is said once.
    if (const QString failed = TakeAutoBackupFailure(IniFileName); !failed.isEmpty())
        TheUi().Message(this, failed, ProgramTitle, MsgIcon::Warning);
    // m_started gates both the timer's backups and the closing backup, so a start that failed
    // never writes one.
    m_started = true;
    m_autoBackup->start();
    return true;
}

// Returns true to go on with the current data in every case except a successful restore.
bool TFormMain::SayStartCheck(const Result<DataCheckReport>& check) {
    // A check that could not run says nothing more than the windows will when they read.
    if (!check || check.value.Sound()) return true;
    QStringList lines;
    for (const DataFinding& f : check.value.findings)
        lines << u"· "_s + f.text;
    const QString found = u"数据检查发现问题：\n"_s + lines.join(u"\n"_s);
    // An unknown role is not the administrator, so it gets the warning that tells the user to ask
    // the administrator.
    if (RoleFromText(CurrentRole) != Role::Administrator) {
        TheUi().Message(this, found + u"\n\n请通知管理员在“数据维护”页运行“数据检查”。"_s, ProgramTitle,
                        MsgIcon::Warning);
        return true;
    }
    const QString repair = u"可在“数据维护”页运行“数据检查”修复。"_s;
    const QList<AutoBackupFile> backups =
        AutoBackupFiles(ReadAutoBackupSettings(IniFileName, DataDir).folder);
    if (backups.isEmpty()) {
        TheUi().Message(this, found + u"\n\n"_s + repair, ProgramTitle, MsgIcon::Warning);
        return true;
    }
    // The newest automatic backup was checked when it was written.
    const AutoBackupFile& newest = backups.first();
    // Answering No continues with the current data; only Yes goes on to the restore.
    if (!TheUi().AskYesNo(this,
                          found +
                              u"\n\n是否从最新的自动备份（%1）恢复数据？恢复后，备份之后录入的数据将丢失。\n"
                              "选择“否”继续使用当前数据，"_s.arg(AutoBackupCaption(newest)) +
                              repair,
                          ProgramTitle))
        return true;
    // The data as it is cannot pass a backup's check; the restore keeps it beside itself instead.
    CopyFailure failure;
    // A failed restore shows its code and reason, then continues with the current data.
    if (!RestoreDatabase(Db(), newest.path, &failure)) {
        TheUi().Message(this, u"数据库恢复失败，失败号为：%1\n%2"_s.arg(failure.code).arg(failure.reason),
                        ProgramTitle);
        return true;
    }
    TheUi().Message(this, u"恭喜您，数据库恢复成功，请重新启动软件"_s, ProgramTitle);
    return false;
}

void TFormMain::SetLoginFace(const QString& caption, const QString& picture) {
    Login->setText(caption);
    Login->setIcon(QIcon(QPixmap(ProgramDir + picture)));
}

// Each box is paired with its settings key and its default index, the same defaults BuildPages
// sets.
void TFormMain::RestoreSortCombos() {
    const QList<QPair<QComboBox*, QPair<QString, int>>> boxes = {
        {ComboBox6, {ini::CustomerSortField, 0}},  {ComboBox7, {ini::CustomerSortDirection, 1}},
        {ComboBox3, {ini::BillDateRange, 0}},      {ComboBox8, {ini::BillSortField, 0}},
        {ComboBox10, {ini::BillSortDirection, 1}}, {ComboBox4, {ini::VoucherDateRange, 0}},
        {ComboBox11, {ini::VoucherSortField, 0}},  {ComboBox12, {ini::VoucherSortDirection, 1}},
    };
    // A hand-edited value that is no whole number or no item of its box falls back to the default.
    for (const auto& [combo, key] : boxes)
        combo->setCurrentIndex(
            IniReadIndex(ini::Section, key.first, key.second, combo->count(), IniFileName));
}

// A cancelled dialog returns false before anything changes. At start this ends the program; from
// the side bar it keeps the current user as they were.
bool TFormMain::SignIn() {
    if (TheUi().ShowModal(FormLogin) != QDialog::Accepted) return false;
    // The server's list of connections names the user from now on.
    Db().NameSession(CurrentUser);
    // A new user starts without the previous user's customer search.
    if (FormCustomer3) FormCustomer3->ClearSearch();

    const std::optional<Role> role = RoleFromText(CurrentRole);
    // The log of changes is the administrator's and the general manager's to read.
    AuditLogButton->setVisible(role == Role::Administrator || role == Role::GeneralManager);
    if (role == Role::Administrator) {
        // The administrator sees only the settings and maintenance tabs. No CurrentViewer is set
        // and no business view is refreshed; the settings lists are loaded instead.
        for (int i = 0; i < PageCount; ++i)
            PageControl1->setTabVisible(i, i >= SettingsPage);
        PageControl1->setCurrentIndex(SettingsPage);
        if (Settings) {
            Settings->LoadReasonList();
            Settings->LoadMoneyTypeList();
            Settings->LoadTokenList();
            Settings->LoadStateList();
            Settings->LoadPasswords();
            Settings->ShowConnection();
            Settings->ShowAgency();
        }
        SetLoginFace(u"管理员"_s, u"Res/BlueFish.bmp"_s);
    } else if (role && IsManagement(*role)) {
        // Management roles see every tab below SettingsPage and start on the customer tab.
        for (int i = 0; i < PageCount; ++i)
            PageControl1->setTabVisible(i, i < SettingsPage);
        PageControl1->setCurrentIndex(CustomerPage);
        CurrentViewer = {*role, CurrentUser};
        RestoreSortCombos();
        RefreshAllViews();
        // The finance supervisor and the finance director each have their own picture; every other
        // management role gets the green one.
        const QString picture = role == Role::FinanceSupervisor ? u"Res/YellowFish.bmp"_s
                                : role == Role::FinanceDirector ? u"Res/OrangeFish.bmp"_s
                                                                : u"Res/GreenFish.bmp"_s;
        SetLoginFace(CurrentRole, picture);
    } else if (role == Role::Salesman) {
        // The range text is searched for each of the two areas. With only the finance area, for
        // example, the account, voucher and money report tabs are shown and the account tab is
        // opened. A salesman never sees the settings or maintenance tabs.
        const bool business = CurrentRange.contains(u"业务管理"_s);
        const bool finance = CurrentRange.contains(u"财务管理"_s);
        for (int i = 0; i < PageCount; ++i) {
            const bool visible = i < AccountPage ? business : (i < SettingsPage ? finance : false);
            PageControl1->setTabVisible(i, visible);
        }
        // With neither area the current index points at a hidden tab; ShowAllowedPagesOnly then
        // hides the whole tab control.
        PageControl1->setCurrentIndex(business ? CustomerPage : AccountPage);
        CurrentViewer = {Role::Salesman, CurrentUser};
        RestoreSortCombos();
        RefreshAllViews();
        // A failed lookup shows its outcome. When no row is found, the face keeps its caption and
        // picture from before.
        const Result<std::optional<PowerRow>> row = FindPower(Db(), CurrentUser);
        if (!row)
            ShowOutcome(nullptr, row);
        else if (row.value)
            SetLoginFace(row.value->name, row.value->picture);
    } else {
        // A role the program does not know may use no page at all, rather than keep what
        // the previous user saw.
        for (int i = 0; i < PageCount; ++i)
            PageControl1->setTabVisible(i, false);
    }
    // Every branch ends here, so enabled pages always follow the visible tabs.
    ShowAllowedPagesOnly();
    return true;
}

// Disables each hidden tab's page and shows the message label in place of the tab control when no
// tab is left.
void TFormMain::ShowAllowedPagesOnly() {
    bool any = false;
    for (int i = 0; i < PageCount; ++i) {
        const bool allowed = PageControl1->isTabVisible(i);
        // A hidden tab's content must not be reachable by any other way either.
        Page(i)->setEnabled(allowed);
        any = any || allowed;
    }
    PageControl1->setVisible(any);
    NoPageLabel->setVisible(!any);
}

// Called for changes stored by other PCs; it starts the coalescing timer only when it is idle.
void TFormMain::ChangedElsewhere() {
    if (!m_elsewhere->isActive()) m_elsewhere->start();
}

// The card pages go through RefreshWhenShown; the two report lists refresh at once, visible or
// not.
void TFormMain::RefreshAllViews() {
    // A page that is not on screen is refreshed when it is shown next, with the same figures.
    RefreshWhenShown(CustomerPage, CustomerCards);
    RefreshWhenShown(BillPage, BillCards);
    RefreshWhenShown(VoucherPage, VoucherCards);
    RefreshWhenShown(AccountPage, AccountCards);
    if (MoneyReport) MoneyReport->Refresh();
    if (BillReport) BillReport->Refresh();
}

// Only the four card pages have card views; every other index gives null.
View* TFormMain::CardsOf(int page) const {
    switch (page) {
    case CustomerPage:
        return CustomerCards;
    case BillPage:
        return BillCards;
    case VoucherPage:
        return VoucherCards;
    case AccountPage:
        return AccountCards;
    default:
        return nullptr;
    }
}

// Only the current tab's page is visible within the window, so only that page refreshes now and
// loses any stale mark; the others are marked for the currentChanged handler.
void TFormMain::RefreshWhenShown(int page, View* view) {
    if (!view) return;
    if (Page(page)->isVisibleTo(this)) {
        m_staleCards.remove(page);
        view->Refresh();
    } else {
        m_staleCards.insert(page);
    }
}

// These direct refreshes neither check visibility nor clear a stale mark.
void TFormMain::RefreshCustomerCards() {
    if (CustomerCards) CustomerCards->Refresh();
}
void TFormMain::RefreshBillCards() {
    if (BillCards) BillCards->Refresh();
}
void TFormMain::RefreshVoucherCards() {
    if (VoucherCards) VoucherCards->Refresh();
}
void TFormMain::RefreshAccountCards() {
    if (AccountCards) AccountCards->Refresh();
}
void TFormMain::RunMoneyReport(const ListRequest& request) {
    if (MoneyReport) MoneyReport->Run(request);
}
void TFormMain::RunBillReport(const ListRequest& request) {
    if (BillReport) BillReport->Run(request);
}

void TFormMain::ShowPage(Shell::Page page) {
    PageControl1->setCurrentIndex(page);
}

// Closing the window runs closeEvent and its final backup.
void TFormMain::EndProgram() {
    close();
}

void TFormMain::ShowHistory(AuditKind kind, qint64 key, const QString& caption) {
    FormAuditLog->ShowRecord(kind, key, caption);
    TheUi().ShowModal(FormAuditLog);
}

// Skipped before the start finishes, while the database is closed, or while any modal dialog is
// open; the next tick tries again.
void TFormMain::AutoBackupTimer() {
    if (!m_started || !Db().IsOpen() || QApplication::activeModalWidget()) return;
    const QDateTime now = TheUi().Now();
    if (!AutoBackupDue(ReadAutoBackupSettings(IniFileName, DataDir).folder, now, m_autoBackupTried)) return;
    // Tried once a day at most: a failure is said now and not again at every look of the timer.
    m_autoBackupTried = now;
    if (const AutoBackupOutcome made = RunAutoBackup(u"正在自动备份数据，请稍候……"_s); !made.ok)
        TheUi().Message(this, u"自动备份失败：%1"_s.arg(made.reason), ProgramTitle, MsgIcon::Warning);
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // The timer stops first so that no tick can start a backup during the closing one.
    m_autoBackup->stop();
    // After a restore the connection is closed: the restored file is no backup of this run's data.
    if (m_started && !m_closingBackupMade && Db().IsOpen()) {
        // Set before the backup runs, so a second close event does not repeat it.
        m_closingBackupMade = true;
        const AutoBackupOutcome made = RunAutoBackup(u"正在自动备份数据，请稍候……"_s);
        // Nothing can be shown while the program closes: the next start says it.
        if (!made.ok) NoteAutoBackupFailure(IniFileName, TheUi().Now(), made.reason);
    }
    QMainWindow::closeEvent(event);
    // The close is always accepted, whether or not the backup worked.
    event->accept();
}

// QDate::addDays moves across months and years, so the first of a month steps back to the last day
// of the previous month. SetWorkingDate keeps the picker from refreshing, so the views refresh
// just once here.
void TFormMain::BitBtn1Click() {
    SetWorkingDate(WorkingDate().addDays(-1));
    RefreshAllViews();
}

void TFormMain::BitBtn2Click() {
    SetWorkingDate(WorkingDate().addDays(1));
    RefreshAllViews();
}

void TFormMain::DateTimePicker1Change() {
    RefreshAllViews();
}

// The hint toggles the bar: the value "LeftBar" hides it, and any other value shows it again and
// sets the hint back to "LeftBar".
void TFormMain::Image7Click() {
    if (Image7Hint == u"LeftBar"_s) {
        // A fixed width of 0, as well as hiding it, leaves the strip and the pages all the width.
        Panel1->setFixedWidth(0);
        Panel1->hide();
        Image7->setPixmap(QPixmap(ProgramDir + u"Res/RightBar.bmp"_s));
        Image7Hint = u"RightBar"_s;
    } else {
        Panel1->setFixedWidth(kSideBarWidth);
        Panel1->show();
        Image7->setPixmap(QPixmap(ProgramDir + u"Res/LeftBar.bmp"_s));
        Image7Hint = u"LeftBar"_s;
    }
}

void TFormMain::ActionLoginExecute() {
    // A cancelled sign-in keeps the current user, pages and filters.
    SignIn();
}

void TFormMain::ActionOlineChatExecute() {
    TheUi().ShowModal(FormOnlineChat);
}

// Every resize passes through FormResize's height rule.
void TFormMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Acts only when the height is over 600. It clears the maximised and full-screen states, then
// fixes the window at 884 by 571 at position (75, 90); heights up to 600 are left alone.
void TFormMain::FormResize() {
    if (height() > 600) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        setFixedSize(884, 571);
        move(75, 90);
    }
}

// The box's displayed text is written, not its index. A failed write shows the file name and skips
// the confirmation.
void TFormMain::Button15Click() {
    if (!IniWriteString(ini::Section, ini::PrintType, ComboBox5->currentText(), IniFileName)) {
        TheUi().Message(this, u"无法写入配置文件：%1"_s.arg(IniFileName));
        return;
    }
    TheUi().Message(this, u"打印方式设置为：%1"_s.arg(ComboBox5->currentText()));
}

// The designer opens even after OpenMonthReport fails; the failure is only shown first.
void TFormMain::ActionDesignExecute() {
    // The designer previews a monthly template with the last monthly report's rows and headings.
    if (const Outcome opened =
            OpenMonthReport(Db(), MonthPrint.ADOQueryBig, MonthPrint.ADOQueryTemp, MonthPrint.ADOQueryTemp2);
        !opened)
        ShowOutcome(this, opened);
    DesignReport(frReport1, this, DataDir + u"Frf"_s);
}

// The index is written as text, for example "1" for descending, and only the page that owns the
// box refreshes. The last branch covers ComboBox4, 11 and 12; ComboBox5 is not made by MakeCombo,
// so it never reaches here.
void TFormMain::SortComboChange(QComboBox* combo) {
    const QString index = QString::number(combo->currentIndex());
    if (combo == ComboBox6 || combo == ComboBox7) {
        IniWriteString(ini::Section, combo == ComboBox6 ? ini::CustomerSortField : ini::CustomerSortDirection,
                       index, IniFileName);
        RefreshCustomerCards();
    } else if (combo == ComboBox3 || combo == ComboBox8 || combo == ComboBox10) {
        const QString key = combo == ComboBox3   ? ini::BillDateRange
                            : combo == ComboBox8 ? ini::BillSortField
                                                 : ini::BillSortDirection;
        IniWriteString(ini::Section, key, index, IniFileName);
        RefreshBillCards();
    } else {
        const QString key = combo == ComboBox4    ? ini::VoucherDateRange
                            : combo == ComboBox11 ? ini::VoucherSortField
                                                  : ini::VoucherSortDirection;
        IniWriteString(ini::Section, key, index, IniFileName);
        RefreshVoucherCards();
    }
}

} // namespace tev
