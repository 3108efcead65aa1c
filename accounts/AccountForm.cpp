/*
 * Offers actions on the account named by the global CurrentAccount, showing it with the caller-set
 * BalanceText. Each of six buttons triggers a QAction laid out in a 3-by-2 grid. The three
 * statement actions build a voucher list for a period of the shell's working date, or for all
 * time. They fill the money report page, switch to it and close. Edit and delete both require the
 * modify password first. Edit goes through FormAccount2 and ChangeAccount with the version it
 * read. Delete reads the account afresh, confirms, and deletes it with its vouchers. Both refresh
 * every view before closing.
 */
#include "accounts/AccountForm.h"

#include "access/ModifyPassword.h"
#include "accounts/AccountForm2.h"
#include "domain/Accounts.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Shell.h"
#include "ui/Ui.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace tev {

TFormAccount::TFormAccount(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormAccount"_s);
    setWindowTitle(u"帐户操作"_s);
    // There are no title-bar buttons, so the window closes through the cancel action or after an
    // action completes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(360, 210);

    // Captions are right-aligned at x 20 and end where the value labels start at x 104.
    auto caption = [this](const QString& text, int top) {
        auto* label = new QLabel(text, this);
        label->setGeometry(20, top, 80, 24);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(HeiFont(10));
    };
    caption(u"帐户名称："_s, 18);
    caption(u"帐户余额："_s, 50);
    auto value = [this](const QString& name, int top) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setGeometry(104, top, 236, 24);
        label->setFont(HeiFont(10, true));
        label->setStyleSheet(u"color: #0000ff"_s);
        return label;
    };
    Label3 = value(u"Label3"_s, 18);
    Label4 = value(u"Label4"_s, 50);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(16, 86, 328, 4);

    // Button position comes from index: the column is index % 3 and the row is index / 3, so index
    // 4 lands at x 130, y 148. Turning off autoDefault keeps Enter from pressing any of them.
    auto action = [this](const QString& name, const QString& text, int index) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        auto* button = new QPushButton(text, this);
        button->setObjectName(u"SpeedButton%1"_s.arg(index + 1));
        button->setGeometry(20 + (index % 3) * 110, 100 + (index / 3) * 48, 100, 36);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        return a;
    };
    ActionMonth = action(u"ActionMonth"_s, u"当月记录"_s, 0);
    ActionYear = action(u"ActionYear"_s, u"当年记录"_s, 1);
    ActionAll = action(u"ActionAll"_s, u"所有记录"_s, 2);
    ActionEdit = action(u"ActionEdit"_s, u"修改帐户"_s, 3);
    ActionDelete = action(u"ActionDelete"_s, u"删除帐户"_s, 4);
    ActionCancel = action(u"ActionCancel"_s, u"取消操作"_s, 5);

    connect(ActionMonth, &QAction::triggered, this, &TFormAccount::ActionMonthExecute);
    connect(ActionYear, &QAction::triggered, this, &TFormAccount::ActionYearExecute);
    connect(ActionAll, &QAction::triggered, this, &TFormAccount::ActionAllExecute);
    connect(ActionEdit, &QAction::triggered, this, &TFormAccount::ActionEditExecute);
    connect(ActionDelete, &QAction::triggered, this, &TFormAccount::ActionDeleteExecute);
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
}

void TFormAccount::FormShow() {
    // The globals are read on every show, so the caller must set them before showing the form.
    Label3->setText(CurrentAccount);
    Label4->setText(BalanceText);
}

void TFormAccount::RunStatement(const Period& period) {
    const Result<ListRequest> request = AccountVouchers(Db(), CurrentAccount, period);
    if (!request) {
        ShowOutcome(this, request);
        return;
    }
    if (request.value.IsEmpty()) return; // the account is gone
    // The report is filled before its page is shown, and the dialog closes only after both.
    TheShell().RunMoneyReport(request.value);
    TheShell().ShowPage(Shell::MoneyReportPage);
    reject();
}

void TFormAccount::ActionMonthExecute() {
    // The month is taken from the shell's working date, so the statement follows that date, not
    // the clock.
    RunStatement(MonthOf(TheShell().WorkingDate()));
}

void TFormAccount::ActionYearExecute() {
    RunStatement(YearOf(TheShell().WorkingDate()));
}

void TFormAccount::ActionAllExecute() {
    RunStatement(AllTime());
}

void TFormAccount::ActionEditExecute() {
    // Nothing is edited unless the modify password is granted or none is required.
    if (!AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, QString())) return;
    // A non-empty EditName makes FormAccount2 open in edit mode and load that account.
    FormAccount2->EditName = CurrentAccount;
    if (TheUi().ShowModal(FormAccount2) != QDialog::Accepted) return;
    const AccountInput in{FormAccount2->EditName, FormAccount2->EditBase};
    // The version FormAccount2 read is passed on, so a change made elsewhere since then comes back
    // as Stale.
    const Outcome changed = ChangeAccount(Db(), CurrentAccount, in, FormAccount2->EditVersion, CurrentUser);
    // A refusal, a change another PC made meanwhile or a failure leaves the window open; an
    // account gone meanwhile closes it like a change, so that the pages drop it.
    if (changed.kind == Outcome::Refused || changed.kind == Outcome::Stale ||
        changed.kind == Outcome::Failed) {
        ShowOutcome(this, changed);
        return;
    }
    // Success is announced; any remaining outcome kind is shown, then the window still refreshes
    // the views and closes.
    if (changed)
        TheUi().Message(this, u"帐户　%1　修改成功"_s.arg(in.name));
    else
        ShowOutcome(this, changed);
    TheShell().RefreshAllViews();
    reject();
}

void TFormAccount::ActionDeleteExecute() {
    if (!AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, QString())) return;
    // An account that cannot be read, or is gone, has nothing to delete; nothing is asked.
    const Result<std::optional<AccountRecord>> account = FindAccount(Db(), CurrentAccount);
    // A read failure or a missing account returns silently, before the deletion question.
    if (!account || !account.value) return;
    if (!TheUi().AskYesNo(this, u"删除帐户将删除该帐户下所有记录，确实要删除吗？"_s, u"删除警告"_s)) return;
    const Outcome deleted =
        DeleteAccountWithVouchers(Db(), account.value->index, account.value->stamp.version);
    if (!deleted) {
        ShowOutcome(this, deleted);
        return;
    }
    TheShell().RefreshAllViews();
    reject();
}

} // namespace tev
