/*
 * Fills the accounts card page. CountRecords fetches, in one call, the count and the balance and
 * month figures of every account the user may see, and keeps them in m_figures. OpenPageRows reads
 * one screen page of rows, and FillTile looks each row's figures up by its AccountIndex. A tile
 * click passes the shown name and balance to FormAccount, and the new-account button runs
 * FormAccount2 and then stores the account.
 */
#include "cards/AccountCards.h"

#include "accounts/AccountForm.h"
#include "accounts/AccountForm2.h"
#include "reports/MonthReportPrint.h"
#include "rules/PublicFunction.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Keys.h"
#include "ui/Messages.h"
#include "ui/Ui.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tev {

// Accounts have no label under the picture, because under is left empty. The icon gains a second
// '+' above 30000 and a third above 100000 in absolute value, so -50000 gives "Yellow++.ico".
CardKind AccountCardPage::Kind() {
    CardKind k;
    k.keyColumn = u"AccountIndex"_s;
    k.panel = u"AccountPanel"_s;
    k.image = u"AccountImage"_s;
    k.captions = {u"名称："_s, u"金额："_s, u"当月："_s};
    k.values = {u"AccountName"_s, u"AccountMoney"_s, u"AccountMonth"_s};
    k.prior = u"AccountPrior"_s;
    k.next = u"AccountNext"_s;
    k.status = u"AccountSum"_s;
    k.emptyImage = u"Image12"_s;
    k.newButton = u"NewAccount"_s;
    k.newCaption = u"新增帐户"_s;
    k.colourWord = u"Yellow"_s;
    k.threshold1 = 30000;
    k.threshold2 = 100000;
    return k;
}

AccountCardPage::AccountCardPage(QWidget* sheet) : CardPage(sheet, Kind()) {
    NewAccount = NewRecord;
    // This text is shown only until the first refresh replaces it with StatusText's total.
    Status->setText(u"总金额：0 元"_s);
    MoneyMonth = new QPushButton(u"帐户报表"_s, Sheet);
    MoneyMonth->setObjectName(u"MoneyMonth"_s);
    // NewRecord is placed at x 8 with width 96, so adding 102 leaves a 6-pixel gap between the two
    // buttons on the second row.
    MoneyMonth->setGeometry(NewAccount->x() + 102, 477, 96, 26);
    MoneyMonth->setToolTip(
        WithKey(u"打印各帐户本月的期初余额、收入、支出和期末余额"_s, KeyOf(MainKey::Print)));
    connect(MoneyMonth, &QPushButton::clicked, this, &AccountCardPage::ActionAccountReportExecute);
}

QAbstractButton* AccountCardPage::PrintButton() const {
    return MoneyMonth;
}

void AccountCardPage::ActionAccountReportExecute() {
    PrintAccountMonthReport(CurrentViewer);
}

// Refresh calls this before FillTile and StatusText, which read m_figures. On failure m_figures
// keeps the figures of the previous refresh.
bool AccountCardPage::CountRecords(int& count) {
    Result<AccountFigures> figures = AccountBalances(Db(), CurrentViewer, TheShell().WorkingDate());
    if (!figures) {
        ShowOutcome(TheShell().Window(), figures);
        return false;
    }
    m_figures = std::move(figures.value);
    count = m_figures.count;
    return true;
}

bool AccountCardPage::OpenPageRows(int offset, int limit, ResultSet& rows) {
    Result<ResultSet> page = AccountPageRows(Db(), CurrentViewer, offset, limit);
    if (!page) {
        ShowOutcome(TheShell().Window(), page);
        return false;
    }
    rows = std::move(page.value);
    return true;
}

bool AccountCardPage::FillTile(CardTile& tile, const ResultSet& row) {
    const qint64 index = row.AsInteger(u"AccountIndex"_s);
    // Rounded as the tile shows it, so that the sign and the icon follow the figure shown.
    const double balance = ShownAmount(m_figures.balance.value(index));
    const double month = ShownAmount(m_figures.month.value(index));
    const QString name = row.AsString(u"AccountName"_s);
    tile.SetValue(0, name);
    tile.SetValue(1, FormatAmount(balance) + u" 元"_s);
    tile.SetValue(2, FormatAmount(month) + u" 元"_s);
    SetTileIcon(tile, balance);
    tile.SetTextColour(balance >= 0 ? TileBlue : TileRed);
    tile.setToolTip(name);
    return true;
}

// The count and page are unused, so this page's status line shows no page position.
QString AccountCardPage::StatusText(int, int, int) {
    return u"合计："_s + FormatAmount(ShownAmount(m_figures.total)) + u" 元"_s;
}

void AccountCardPage::OpenAccountTile(int n) {
    OpenTile(n, Tile(n)->Tag);
}

// The key is unused. The form gets the account name and the balance text exactly as the tile's
// labels show them, " 元" included.
void AccountCardPage::OpenTile(int n, qint64) {
    FormAccount->CurrentAccount = Tile(n)->Values[0]->text();
    FormAccount->BalanceText = Tile(n)->Values[1]->text();
    TheUi().ShowModal(FormAccount);
}

// EditName is cleared so the dialog opens blank, and anything but Accepted stores nothing. A
// failed store shows its message and refreshes nothing.
void AccountCardPage::NewAccountClick() {
    FormAccount2->EditName.clear();
    if (TheUi().ShowModal(FormAccount2) != QDialog::Accepted) return;
    const AccountInput in{FormAccount2->EditName, FormAccount2->EditBase};
    const Outcome stored = StoreNewAccount(Db(), in, CurrentUser);
    if (!stored) {
        ShowOutcome(TheShell().Window(), stored);
        return;
    }
    TheUi().Message(TheShell().Window(), u"帐户　%1　新增成功"_s.arg(in.name));
    TheShell().RefreshAllViews();
}

} // namespace tev
