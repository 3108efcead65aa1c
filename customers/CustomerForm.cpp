/*
 * Shows one customer's stored data and balance up to the working date, and starts the work done
 * for that customer. The constructor builds three groups and the buttons once. FormShow runs on
 * each opening: it sets button visibility from the role, clears every field, then
 * LoadCustomerStatus reads CurrentCustomer and its balance. The new-document buttons open the
 * shared bill or voucher editor preset to CurrentCustomer, and the month buttons pass a list
 * request to the shell's reports. When one of these succeeds, the shell switches to the matching
 * page and the window closes with reject, while a changed customer closes it with accept.
 */
#include "customers/CustomerForm.h"

#include "access/ModifyPassword.h"
#include "bills/BuySellForm.h"
#include "customers/CustomerForm2.h"
#include "reports/StatementForm.h"
#include "reports/StatementPrint.h"
#include "rules/PublicFunction.h"
#include "ui/ClickableLabel.h"
#include "ui/EditorPictures.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Shell.h"
#include "ui/Ui.h"
#include "vouchers/GetPayForm.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// A closed yellow folder, drawn to the edge given.
QPixmap FolderPicture(int edge) {
    QPixmap pixmap(edge, edge);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn on a 16-unit grid scaled to the edge. For 44 pixels u is 2.75, so the
    // front face runs from y 17.875 to 37.125.
    const qreal u = edge / 16.0;
    QPainterPath back;
    back.moveTo(1 * u, 3 * u);
    back.lineTo(6 * u, 3 * u);
    back.lineTo(7.5 * u, 4.5 * u);
    back.lineTo(15 * u, 4.5 * u);
    back.lineTo(15 * u, 13.5 * u);
    back.lineTo(1 * u, 13.5 * u);
    back.closeSubpath();
    // The pen width scales with u as well, 1.65 pixels at edge 44.
    p.setPen(QPen(QColor(0xB0, 0x80, 0x10), u * 0.6));
    p.setBrush(QColor(0xE8, 0xB4, 0x30));
    p.drawPath(back);
    QLinearGradient front(0, 6 * u, 0, 13.5 * u);
    front.setColorAt(0, QColor(0xFF, 0xE0, 0x80));
    front.setColorAt(1, QColor(0xF4, 0xC4, 0x40));
    p.setBrush(front);
    p.drawRect(QRectF(1 * u, 6.5 * u, 14 * u, 7 * u));
    return pixmap;
}

QLabel* Caption(QWidget* parent, const QString& text, const QRect& geometry, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    // Vertical centring is always added to the alignment given.
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

} // namespace

TFormCustomer::TFormCustomer(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormCustomer"_s);
    setWindowTitle(u"客户信息"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(560, 420);
    BuildDataGroup();
    BuildBalanceGroup();
    BuildButtons();
}

void TFormCustomer::BuildDataGroup() {
    // The customer's data, read only, and the folder picture.
    GroupBox1 = new QGroupBox(u"客户基本资料"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    GroupBox1->setGeometry(10, 8, 540, 100);
    // Each field has a 72-wide caption, with its 150-wide read-only edit 2 pixels to the right.
    auto edit = [this](const QString& name, const QString& caption, int x, int y) {
        Caption(GroupBox1, caption, QRect(x, y, 72, 26), Qt::AlignRight);
        auto* e = new QLineEdit(GroupBox1);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setGeometry(x + 74, y, 150, 26);
        return e;
    };
    Edit1 = edit(u"Edit1"_s, u"客户名称："_s, 8, 26);
    Edit2 = edit(u"Edit2"_s, u"电话号码："_s, 236, 26);
    Edit3 = edit(u"Edit3"_s, u"联 系 人："_s, 8, 62);
    Edit4 = edit(u"Edit4"_s, u"联系手机："_s, 236, 62);

    Shape1 = new QFrame(GroupBox1);
    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setGeometry(470, 24, 60, 64);
    Shape1->setFrameShape(QFrame::Box);
    // Auto fill makes the frame paint its palette's window colour, which SetFrameColour changes on
    // hover.
    Shape1->setAutoFillBackground(true);
    Image1 = new ClickableLabel(Shape1);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(2, 2, 56, 60);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(FolderPicture(44));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(u"打开客户目录"_s);
    connect(Image1, &ClickableLabel::clicked, this, &TFormCustomer::Image1Click);
    // The hover attribute and this filter bring the frame's enter and leave events to eventFilter.
    Shape1->setAttribute(Qt::WA_Hover);
    Shape1->installEventFilter(this);
    SetFrameColour(Qt::white);
}

void TFormCustomer::BuildBalanceGroup() {
    // The balance, read as a formula: opening debt + sales - purchases - received = debt.
    GroupBox2 = new QGroupBox(u"客户业务状况"_s, this);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    GroupBox2->setGeometry(10, 116, 540, 84);
    constexpr int amountWidth = 88;
    constexpr int signWidth = 20;
    auto amount = [this](const QString& name, const QString& caption, int column) {
        // Each column is 108 pixels wide, an amount and then a sign. Column 4, the debt, starts at
        // 12 + 4 × 108 = 444 and ends at 532, inside the 540-wide group.
        const int x = 12 + column * (amountWidth + signWidth);
        Caption(GroupBox2, caption, QRect(x, 22, amountWidth, 22), Qt::AlignHCenter);
        auto* label = new QLabel(GroupBox2);
        label->setObjectName(name);
        label->setGeometry(x, 48, amountWidth, 24);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(HeiFont(10, true));
        label->setStyleSheet(u"color: #0000ff"_s);
        return label;
    };
    LabelFirstOwe = amount(u"LabelFirstOwe"_s, u"起初欠款"_s, 0);
    LabelSell = amount(u"LabelSell"_s, u"销售总额"_s, 1);
    LabelBuy = amount(u"LabelBuy"_s, u"采购总额"_s, 2);
    LabelGet = amount(u"LabelGet"_s, u"已收总额"_s, 3);
    LabelOwe = amount(u"LabelOwe"_s, u"客户欠款"_s, 4);
    // The debt alone is red, replacing the blue that the lambda set.
    LabelOwe->setStyleSheet(u"color: #c00000"_s);
    auto sign = [this](const QString& name, const QString& text, int column) {
        auto* label = new QLabel(text, GroupBox2);
        label->setObjectName(name);
        // A sign sits right after the amount in its column: the "=" after column 3 spans 424 to
        // 444, where the debt begins.
        label->setGeometry(12 + column * (amountWidth + signWidth) + amountWidth, 48, signWidth, 24);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(HeiFont(11, true));
        return label;
    };
    Label2 = sign(u"Label2"_s, u"+"_s, 0);
    Label4 = sign(u"Label4"_s, u"-"_s, 1);
    Label6 = sign(u"Label6"_s, u"-"_s, 2);
    Label8 = sign(u"Label8"_s, u"="_s, 3);
}

// New documents for the customer, this month's documents, changing the customer and leaving.
void TFormCustomer::BuildButtons() {
    auto action = [this](const QString& name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    auto button = [](QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setGeometry(geometry);
        b->setAutoDefault(false);
        return b;
    };
    // A button made here only triggers its action, so a click and any other trigger of the action
    // reach the same slot.
    auto actionButton = [&](QWidget* parent, const QString& name, QAction* a, const QRect& geometry) {
        auto* b = button(parent, name, a->text(), geometry);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        return b;
    };

    // New documents for the customer.
    GroupBox3 = new QGroupBox(u"业务开单，财务开单"_s, this);
    GroupBox3->setObjectName(u"GroupBox3"_s);
    GroupBox3->setGeometry(10, 208, 540, 76);
    ActionSell = action(u"ActionSell"_s, u"销售开单"_s);
    ActionBuy = action(u"ActionBuy"_s, u"采购开单"_s);
    ActionGet = action(u"ActionGet"_s, u"财务收入"_s);
    ActionPay = action(u"ActionPay"_s, u"财务支出"_s);
    const struct {
        QPushButton** target;
        const char16_t* name;
        QAction* action;
        EditorIcon icon;
    } newButtons[] = {{&SellButton, u"SellButton", ActionSell, EditorIcon::Sell},
                      {&BuyButton, u"BuyButton", ActionBuy, EditorIcon::Buy},
                      {&GetButton, u"GetButton", ActionGet, EditorIcon::Income},
                      {&PayButton, u"PayButton", ActionPay, EditorIcon::Expense}};
    // The buttons are 130 pixels apart, so the fourth spans 404 to 526; each one is stored into
    // its member through the table's pointer.
    for (int i = 0; i < 4; ++i) {
        auto* b = actionButton(GroupBox3, QString::fromUtf16(newButtons[i].name), newButtons[i].action,
                               QRect(14 + i * 130, 26, 122, 38));
        b->setIcon(DrawEditorIcon(newButtons[i].icon, 24));
        b->setIconSize(QSize(24, 24));
        *newButtons[i].target = b;
    }

    // This month's documents, then changing the customer and leaving.
    const QString months[] = {u"本月销售单"_s, u"本月采购单"_s, u"本月收入单"_s, u"本月支出单"_s};
    QPushButton** monthButtons[] = {&Button1, &Button2, &Button3, &Button4};
    // The names Button1 to Button4 match the captions and the member pointers by index.
    for (int i = 0; i < 4; ++i)
        *monthButtons[i] =
            button(this, u"Button%1"_s.arg(i + 1), months[i], QRect(24 + i * 130, 298, 122, 32));
    connect(Button1, &QPushButton::clicked, this, &TFormCustomer::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormCustomer::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFormCustomer::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFormCustomer::Button4Click);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(10, 344, 540, 4);

    ActionEdit = action(u"ActionEdit"_s, u"资料修改"_s);
    ActionCancel = action(u"ActionCancel"_s, u"取消操作"_s);
    StatementButton = button(this, u"StatementButton"_s, u"对账单"_s, QRect(170, 364, 116, 36));
    StatementButton->setToolTip(u"打印客户对账单：期初余额、单据明细、期末余额、账龄及回执"_s);
    StatementButton->setIcon(DrawEditorIcon(EditorIcon::Printer, 20));
    connect(StatementButton, &QPushButton::clicked, this, &TFormCustomer::StatementClick);
    CustomerEdit = actionButton(this, u"CustomerEdit"_s, ActionEdit, QRect(300, 364, 116, 36));
    Cancel = actionButton(this, u"Cancel"_s, ActionCancel, QRect(430, 364, 116, 36));
    CustomerEdit->setIcon(DrawEditorIcon(EditorIcon::Tool, 20));
    Cancel->setIcon(DrawEditorIcon(EditorIcon::Cancel, 20));

    connect(ActionSell, &QAction::triggered, this, &TFormCustomer::ActionSellExecute);
    connect(ActionBuy, &QAction::triggered, this, &TFormCustomer::ActionBuyExecute);
    connect(ActionGet, &QAction::triggered, this, &TFormCustomer::ActionGetExecute);
    connect(ActionPay, &QAction::triggered, this, &TFormCustomer::ActionPayExecute);
    connect(ActionEdit, &QAction::triggered, this, &TFormCustomer::ActionEditExecute);
    // Cancel closes with reject, so the customers page does not refresh its views.
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
}

void TFormCustomer::FormShow() {
    // A role text that doesn't parse compares unequal to Salesman, so it sees both groups, as the
    // other roles do.
    const bool salesman = RoleFromText(CurrentRole) == Role::Salesman;
    const bool business = !salesman || CurrentRange.contains(u"业务管理"_s);
    const bool finance = !salesman || CurrentRange.contains(u"财务管理"_s);
    for (QPushButton* b : {Button1, Button2, SellButton, BuyButton})
        b->setVisible(business);
    for (QPushButton* b : {Button3, Button4, GetButton, PayButton})
        b->setVisible(finance);
    // The frame may still carry the hover colour from the last time the window closed.
    SetFrameColour(Qt::white);

    // Nothing of the customer shown last time may stay in view: a statement that fails
    // leaves its amount empty rather than another customer's.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    for (QLabel* l : {LabelFirstOwe, LabelSell, LabelBuy, LabelGet, LabelOwe})
        l->clear();

    // A customer deleted since its tile was drawn: the window closes with OK, so that the
    // customers page is refreshed and drops the tile.
    if (LoadCustomerStatus() == Status::Missing) accept();
}

TFormCustomer::Status TFormCustomer::LoadCustomerStatus() {
    const Result<CustomerRecord> customer = LoadCustomerInfo(Db(), CurrentCustomer);
    if (!customer) {
        ShowOutcome(this, customer);
        // Only a missing customer gives Missing. Any other failure gives Failed and leaves the
        // window open with its fields cleared.
        return customer.kind == Outcome::Missing ? Status::Missing : Status::Failed;
    }
    const CustomerRecord& c = customer.value;
    Edit1->setText(c.name);
    Edit2->setText(c.phone);
    Edit3->setText(c.contact);
    Edit4->setText(c.handPhone);
    // The opening debt comes from the record, so it shows even when the balance read fails.
    LabelFirstOwe->setText(FormatAmount(c.openingDebt));

    // The balance is read by the customer's stored name, up to the working date.
    const Result<CustomerBalance> balance = CustomerBalanceAt(Db(), c.name, TheShell().WorkingDate());
    // The sums read before a failing statement are shown; the ones after it stay empty.
    const std::pair<QLabel*, std::optional<double>> sums[] = {{LabelSell, balance.value.sales},
                                                              {LabelBuy, balance.value.purchases},
                                                              {LabelGet, balance.value.received}};
    // Sums left unset are skipped, so their labels stay as FormShow cleared them.
    for (const auto& [label, sum] : sums)
        if (sum) label->setText(FormatAmount(*sum));
    if (!balance) {
        ShowOutcome(this, balance);
        return Status::Failed;
    }
    // The debt is shown only when the whole balance was read.
    LabelOwe->setText(FormatAmount(CustomerDebt(c.openingDebt, balance.value)));
    return Status::Loaded;
}

void TFormCustomer::NewBill(BillKind kind) {
    FormBuySell->OpenMode = OpenMode::New;
    FormBuySell->DocKind = kind;
    FormBuySell->CurrentBill = 1;
    // The editor opens for a new bill with this customer preset and fixed.
    FormBuySell->PresetCustomer = CurrentCustomer;
    FormBuySell->CustomerFixed = true;
    if (TheUi().ShowModal(FormBuySell) != QDialog::Accepted) return;
    // The views are refreshed here and the window closes with reject. The customers page's
    // OpenTile refreshes only on accept, so it doesn't refresh them a second time.
    TheShell().RefreshAllViews();
    TheShell().ShowPage(Shell::BillPage);
    reject();
}

void TFormCustomer::NewVoucher(VoucherKind kind) {
    FormGetPay->OpenMode = OpenMode::New;
    FormGetPay->DocKind = kind;
    FormGetPay->LinkedBill = 0;
    FormGetPay->PresetCustomer = CurrentCustomer;
    FormGetPay->CustomerFixed = true;
    // FormGetPay is shared with the voucher page, so these presets are cleared to keep nothing
    // from its last use.
    FormGetPay->PresetCustomerName.clear();
    FormGetPay->PresetReason.clear();
    FormGetPay->PresetAmount.clear();
    FormGetPay->PresetRemark.clear();
    if (TheUi().ShowModal(FormGetPay) != QDialog::Accepted) return;
    TheShell().RefreshAllViews();
    TheShell().ShowPage(Shell::VoucherPage);
    reject();
}

void TFormCustomer::ActionSellExecute() {
    NewBill(BillKind::Sales);
}

void TFormCustomer::ActionBuyExecute() {
    NewBill(BillKind::Purchase);
}

void TFormCustomer::ActionGetExecute() {
    NewVoucher(VoucherKind::Income);
}

void TFormCustomer::ActionPayExecute() {
    NewVoucher(VoucherKind::Expense);
}

void TFormCustomer::ActionEditExecute() {
    // The data-change password is asked first; without it the editor doesn't open.
    if (!AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, QString())) return;
    FormCustomer2->EditMode = 1;
    FormCustomer2->EditIndex = CurrentCustomer;
    // Closing with accept makes the customers page refresh every view, so a change shows at once.
    if (TheUi().ShowModal(FormCustomer2) == QDialog::Accepted) accept();
}

void TFormCustomer::ShowMonth(CustomerDocs kind) {
    const Result<ListRequest> request =
        CustomerMonthDocuments(Db(), CurrentCustomer, kind, TheShell().WorkingDate());
    if (!request) {
        ShowOutcome(this, request);
        return;
    }
    if (request.value.IsEmpty()) return; // the customer is gone
    // Sales and purchase documents go to the bill report; income and expense go to the money
    // report.
    if (kind == CustomerDocs::Sales || kind == CustomerDocs::Purchases) {
        TheShell().RunBillReport(request.value);
        TheShell().ShowPage(Shell::BillReportPage);
    } else {
        TheShell().RunMoneyReport(request.value);
        TheShell().ShowPage(Shell::MoneyReportPage);
    }
    // The window closes with reject, and the shell already shows the report page.
    reject();
}

void TFormCustomer::Button1Click() {
    ShowMonth(CustomerDocs::Sales);
}

void TFormCustomer::Button2Click() {
    ShowMonth(CustomerDocs::Purchases);
}

void TFormCustomer::Button3Click() {
    ShowMonth(CustomerDocs::Income);
}

void TFormCustomer::Button4Click() {
    ShowMonth(CustomerDocs::Expense);
}

void TFormCustomer::Image1Click() {
    // The folder is keyed by the name shown; renaming a customer leaves its folder as it is.
    const QString path = CustomerFolderPath(DataDir, Edit1->text());
    // An empty path means the name cannot serve as a folder name.
    if (path.isEmpty()) {
        TheUi().Message(this, u"客户名称不能用作目录名"_s);
        return;
    }
    // The folder is made when absent, and it must be a directory before it is opened.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        TheUi().Message(this, u"无法创建客户目录：%1"_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!TheUi().OpenUrl(QUrl::fromLocalFile(path)))
        TheUi().Message(this, u"无法打开客户目录：%1"_s.arg(QDir::toNativeSeparators(path)));
}

void TFormCustomer::StatementClick() {
    // The statement window is told the customer by the name shown.
    FormStatement->ForCustomer(Edit1->text());
    if (TheUi().ShowModal(FormStatement) != QDialog::Accepted) return;
    // The statement is previewed for CurrentCustomer over the period the statement window
    // returned; a cancel there shows nothing.
    PreviewCustomerStatement(this, CurrentCustomer, FormStatement->ChosenPeriod());
}

void TFormCustomer::SetFrameColour(const QColor& colour) {
    QPalette palette = Shape1->palette();
    palette.setColor(QPalette::Window, colour);
    Shape1->setPalette(palette);
}

bool TFormCustomer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Shape1) {
        // Only the frame's enter and leave events change its colour. Every event still goes on to
        // the base filter, so none is consumed.
        if (event->type() == QEvent::Enter) SetFrameColour(HoverColour());
        if (event->type() == QEvent::Leave) SetFrameColour(Qt::white);
    }
    return TForm::eventFilter(watched, event);
}

} // namespace tev
