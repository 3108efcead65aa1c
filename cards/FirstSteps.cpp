/*
 * Builds the first-steps guide frame that the customers page lays over its empty list, and decides
 * from the signed-in role which steps can be taken. The constructor lays out a title, three step
 * lines each with a button, and a help link in a grid, then leaves the frame hidden. ShowFor shows
 * or hides the guide and, when it shows it, enables each button from RightsOfSignedIn. The buttons
 * open the password window, the salesman list, and the new customer and then new account editors
 * through callbacks the pages set.
 */
#include "cards/FirstSteps.h"

#include "access/LoginForm.h"
#include "domain/Kinds.h"
#include "maintenance/PasswordsForm.h"
#include "ui/Form.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Help.h"
#include "ui/Ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// All three flags start off, and a role text that doesn't parse leaves them off.
struct Rights {
    bool administration = false; // passwords and salesmen, behind the administrator's password
    bool customers = false;
    bool accounts = false;
};

// What the signed-in user may do of the three steps.
Rights RightsOfSignedIn() {
    Rights r;
    const std::optional<Role> role = RoleFromText(CurrentRole);
    if (!role) return r;
    // Administrator is tested before IsManagement, so it gets only the administration step,
    // whatever IsManagement says of it.
    if (*role == Role::Administrator) {
        r.administration = true;
    } else if (IsManagement(*role)) {
        r.administration = true;
        r.customers = true;
        r.accounts = true;
    } else if (*role == Role::Salesman) {
        // A salesman's steps follow the range names found in CurrentRange; the administration step
        // stays off for a salesman.
        r.customers = CurrentRange.contains(u"业务管理"_s);
        r.accounts = CurrentRange.contains(u"财务管理"_s);
    }
    return r;
}

QLabel* StepLine(QWidget* parent, const QString& number, const QString& text, const QString& name) {
    // The step number in bold, then a full-width space, then the step's text.
    auto* label = new QLabel(u"<b>%1</b>　%2"_s.arg(number, text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

FirstStepsGuide::FirstStepsGuide(QWidget* sheet, const QRect& where) : QFrame(sheet) {
    setObjectName(u"FirstSteps"_s);
    setGeometry(where);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(u"#FirstSteps { background: #f4f8fd; border: 1px solid #9db6d6; }"
                  "#FirstSteps QLabel { background: transparent; }"_s);

    Title =
        new QLabel(u"欢迎使用 %1！数据库中还没有客户和单据，请按以下三步开始："_s.arg(ProgramTitle), this);
    Title->setObjectName(u"Title"_s);
    Title->setFont(HeiFont(11, true));
    Title->setWordWrap(true);

    SetPasswords = new QPushButton(u"设置密码"_s, this);
    SetPasswords->setObjectName(u"SetPasswords"_s);
    AddSalesmen = new QPushButton(u"添加业务员"_s, this);
    AddSalesmen->setObjectName(u"AddSalesmen"_s);
    AddCustomer = new QPushButton(u"添加客户和帐户"_s, this);
    AddCustomer->setObjectName(u"AddCustomer"_s);
    for (QPushButton* b : {SetPasswords, AddSalesmen, AddCustomer}) {
        b->setFixedSize(120, 30);
        b->setCursor(Qt::PointingHandCursor);
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 18, 24, 14);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);
    grid->addWidget(Title, 0, 0, 1, 2);
    grid->addWidget(StepLine(this, u"第一步"_s,
                             u"设置管理员、财务主管、财务总监、总经理的登录密码和资料修改密码。"
                             "首次使用时这些密码都是空的。"_s,
                             u"Step1"_s),
                    1, 0);
    grid->addWidget(SetPasswords, 1, 1);
    grid->addWidget(
        StepLine(this, u"第二步"_s,
                 u"在“权限管理”中给业务员起名、设置登录密码、头像和权限（业务管理、财务管理）。"_s,
                 u"Step2"_s),
        2, 0);
    grid->addWidget(AddSalesmen, 2, 1);
    grid->addWidget(
        StepLine(
            this, u"第三步"_s,
            u"录入第一个客户，再建立收付款用的帐户（现金、银行帐户）。之后就可以开业务单据和财务单据了。"_s,
            u"Step3"_s),
        3, 0);
    grid->addWidget(AddCustomer, 3, 1);

    auto* foot = new QLabel(u"录入第一个客户或单据后，本向导自动消失。"_s, this);
    foot->setObjectName(u"Foot"_s);
    foot->setStyleSheet(u"color: #5a6a80;"_s);
    HelpLink = new QToolButton(this);
    HelpLink->setObjectName(u"HelpLink"_s);
    HelpLink->setText(u"使用说明"_s);
    HelpLink->setAutoRaise(true);
    HelpLink->setCursor(Qt::PointingHandCursor);
    grid->addWidget(foot, 4, 0);
    grid->addWidget(HelpLink, 4, 1, Qt::AlignHCenter);
    // Column 0 takes the spare width and row 5 the spare height, so the buttons keep their fixed
    // size and the rows stay at the top.
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(5, 1);

    connect(SetPasswords, &QPushButton::clicked, this, &FirstStepsGuide::SetPasswordsClick);
    connect(AddSalesmen, &QPushButton::clicked, this, &FirstStepsGuide::AddSalesmenClick);
    connect(AddCustomer, &QPushButton::clicked, this, &FirstStepsGuide::AddCustomerClick);
    connect(HelpLink, &QToolButton::clicked, this, [this] { OpenHelpPage(window()); });
    // The guide starts hidden; only ShowFor makes it visible.
    hide();
}

void FirstStepsGuide::ShowFor(bool booksEmpty) {
    setVisible(booksEmpty);
    if (!booksEmpty) return;
    // Raised so it lies over the empty-list picture whose rectangle it shares.
    raise();
    const Rights r = RightsOfSignedIn();
    const QString managersOnly = u"请由管理人员（财务主管、财务总监、总经理）登录后设置"_s;
    SetAvailable(SetPasswords, r.administration, managersOnly);
    // Setting passwords and adding salesmen share the administration right and the same reason.
    SetAvailable(AddSalesmen, r.administration, managersOnly);
    SetAvailable(AddCustomer, r.customers, u"没有“业务管理”权限，不能添加客户"_s);
}

void FirstStepsGuide::SetPasswordsClick() {
    if (!FormLogin->AskAdministrator(u"密码设置登录"_s)) return;
    TheUi().ShowModal(FormPasswords);
}

void FirstStepsGuide::AddSalesmenClick() {
    // The sign-in window's own entry: the administrator's password, then the salesman list.
    FormLogin->ActionManageExecute();
}

void FirstStepsGuide::AddCustomerClick() {
    if (!NewCustomer || !NewCustomer()) return;
    // The account step runs only after a customer was stored, only for a user with the accounts
    // right, and only when NewAccount is set.
    if (RightsOfSignedIn().accounts && NewAccount) NewAccount();
}

} // namespace tev
