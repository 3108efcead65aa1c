#pragma once
// Money accounts: the record and its stores (an account is deleted with every voucher booked
// on it), the balances at the end of the working date with the movement of the working month,
// and an account's vouchers of a period for the voucher report list.

#include "data/Database.h"
#include "domain/Access.h"
#include "domain/ListRequest.h"
#include "domain/Outcome.h"
#include "domain/Periods.h"
#include "domain/RowVersions.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

namespace tev {

struct AccountRecord {
    qint64 index = 0;
    QString name;
    QString man;     // who made the account; a salesman sees his own and the finance supervisor's
    double base = 0; // AccountBase: the opening amount
    RowStamp stamp;  // the version read: a change or delete names it
};

// The account editor's entries: the name as typed and the opening amount it accepted.
struct AccountInput {
    QString name;
    double base = 0;
};

// The account of a name (the database's comparison, letter case ignored); none when no account
// has it. A failure carries "数据库打开失败".
Result<std::optional<AccountRecord>> FindAccount(Database& db, const QString& name);

// A new account made by man. Refused: an empty name ("帐户名不得为空"), a name taken
// ("该帐户名已经存在，请重新操作"). Failures: "无法打开数据库" (the duplicate check), "数据保存失败".
Outcome StoreNewAccount(Database& db, const AccountInput& in, const QString& man);
// Changes the account now called name to the input's name and opening amount; the man who made
// it stays. Refused: a name of blanks only ("帐户名不得为空"; the reserved row's empty name would
// otherwise make it a duplicate, which is no reason a user can act on), a new name another
// account has ("该帐户名已经存在，请重新操作"; the account itself does not count, so a change of
// letter case only is no duplicate). The account gone: Gone "找不到要修改的帐户". Failures:
// "无法打开数据库", "数据保存失败". With the version the editor read, an account another (who)
// changed since is refused with who and when (ChangedMeanwhile); none: whatever it is now.
Outcome ChangeAccount(Database& db, const QString& name, const AccountInput& in,
                      std::optional<qint64> version, const QString& who);
// The account and every voucher booked on it go together in one transaction, or neither does
// ("数据删除失败"). An account changed since version (the one read) is refused as ChangeAccount
// says, and stays with its vouchers.
Outcome DeleteAccountWithVouchers(Database& db, qint64 index, std::optional<qint64> version);

// The voucher statement of an account over a period (all time: every voucher).
QString AccountStatement(qint64 accountIndex, const Period& period = AllTime());
// The vouchers of the account now called name over a period, for the voucher report list. A
// failure carries "数据库打开失败"; the account gone gives an empty request (nothing to list).
Result<ListRequest> AccountVouchers(Database& db, const QString& name, const Period& period);
// What such a list shows, in words: "帐户“{name}”{2024年3月|2024年|全部}财务单据" with the
// account's name read at every run, so a kept list follows a rename (the name the request was
// made with when the account can no longer be read).
QString AccountVouchersDescription(Database& db, const ListRequest::AccountVoucherList& list);

// The accounts the viewer may see, oldest first.
QString AccountListStatement(const Viewer& viewer);

// The figures of the accounts page.
struct AccountFigures {
    int count = 0;                 // the accounts the user may see
    QHash<qint64, double> balance; // per AccountIndex: the opening amount + the vouchers up to the date
    QHash<qint64, double> month;   // per AccountIndex: the vouchers of the date's month
    double total = 0;              // the balances of every account the user may see
};
// The figures at the end of the working date, from the list and two grouped statements rather
// than two statements per account: the balances from the kept monthly totals and the working
// month's vouchers, the month's movement from that month's vouchers (date index). The figures
// are those of the plain per-account sums, counted exactly in ten-thousandths. Failures:
// "刷新帐户时出错" (the list), "统计帐户金额时出错" (the sums).
Result<AccountFigures> AccountBalances(Database& db, const Viewer& viewer, QDate working);
// One account's balance at the end of the date, the figure its tile shows. "统计帐户金额时出错";
// the account gone: Gone "找不到该帐户".
Result<double> AccountBalanceAt(Database& db, qint64 index, QDate date);
// At most limit accounts of the list from row offset on. "刷新帐户时出错".
Result<ResultSet> AccountPageRows(Database& db, const Viewer& viewer, int offset, int limit);

} // namespace tev
