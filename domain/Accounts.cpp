#include "domain/Accounts.h"

#include "domain/AuditLog.h"

#include "domain/Amounts.h"
#include "rules/PublicFunction.h"

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// A null text would reach the database as "no value"; the columns hold empty text instead.
QString Stored(const QString& text) {
    return text.isNull() ? u""_s : text;
}

QString ByNameStatement(const QString& name) {
    return u"Select * From Account Where AccountName = '%1'"_s.arg(SqlText(name));
}

AccountRecord RecordOf(const ResultSet& rs) {
    AccountRecord a;
    a.index = rs.AsInteger(u"AccountIndex"_s);
    a.name = rs.AsString(u"AccountName"_s);
    a.man = rs.AsString(u"AccountMan"_s);
    a.base = rs.AsFloat(u"AccountBase"_s);
    a.stamp = StampOf(rs);
    return a;
}

// The account of a name; failure carries the words of the operation that asked.
Result<std::optional<AccountRecord>> ReadAccount(Database& db, const QString& name, const QString& failure) {
    ResultSet rs;
    if (!db.Select(ByNameStatement(name), rs)) return Outcome::Fail(failure, db);
    if (rs.IsEmpty()) return std::optional<AccountRecord>();
    rs.First();
    return std::optional<AccountRecord>(RecordOf(rs));
}

} // namespace

Result<std::optional<AccountRecord>> FindAccount(Database& db, const QString& name) {
    return ReadAccount(db, name, u"数据库打开失败"_s);
}

Outcome StoreNewAccount(Database& db, const AccountInput& in, const QString& man) {
    const QString name = Stored(in.name);
    if (name.isEmpty()) return Outcome::Refuse(u"帐户名不得为空"_s);
    const Result<std::optional<AccountRecord>> taken = ReadAccount(db, name, u"无法打开数据库"_s);
    if (!taken) return Outcome(taken);
    if (taken.value) return Outcome::Refuse(u"该帐户名已经存在，请重新操作"_s);
    const FieldValues values{
        {u"AccountName"_s, name}, {u"AccountBase"_s, in.base}, {u"AccountMan"_s, Stored(man)}};
    const bool ok = db.Transaction([&] { return InsertLogged(db, AuditKind::Account, values, name) >= 0; });
    if (!ok) return Outcome::Fail(u"数据保存失败"_s, db);
    return Outcome::Ok();
}

Outcome ChangeAccount(Database& db, const QString& name, const AccountInput& in,
                      std::optional<qint64> version, const QString& who) {
    const QString newName = Stored(in.name);
    if (newName.trimmed().isEmpty()) return Outcome::Refuse(u"帐户名不得为空"_s);
    const Result<std::optional<AccountRecord>> stored = ReadAccount(db, name, u"无法打开数据库"_s);
    if (!stored) return Outcome(stored);
    const qint64 index = stored.value ? stored.value->index : -1;

    if (newName != name) {
        // Names compare without regard to case, so the account itself does not count: a
        // change of case only is no duplicate.
        ResultSet rs;
        // One arg() for both: a name holding "%1" must not take the key's place.
        if (!db.Select(u"Select * From Account Where (AccountName = '%1') And (AccountIndex <> %2)"_s.arg(
                           SqlText(newName), QString::number(index)),
                       rs))
            return Outcome::Fail(u"无法打开数据库"_s, db);
        if (!rs.IsEmpty()) return Outcome::Refuse(u"该帐户名已经存在，请重新操作"_s);
    }
    if (index < 0) return Outcome::Gone(u"找不到要修改的帐户"_s);
    const FieldValues values{{u"AccountName"_s, newName}, {u"AccountBase"_s, in.base}};
    const int changed = ChangeLogged(db, AuditKind::Account, index, values, who, version);
    if (changed < 0) return Outcome::Fail(u"数据保存失败"_s, db);
    if (changed == 0 && version)
        return ChangedMeanwhile(db, u"Account"_s, u"AccountIndex"_s, index, u"找不到要修改的帐户"_s);
    if (changed == 0) return Outcome::Gone(u"找不到要修改的帐户"_s);
    return Outcome::Ok();
}

Outcome DeleteAccountWithVouchers(Database& db, qint64 index, std::optional<qint64> version) {
    std::optional<Outcome> stale;
    const bool ok = db.Transaction([&] {
        stale.reset();
        // Its vouchers go first (all of it rolls back when the account changed meanwhile); the
        // account's own log row says how many went with it.
        const int vouchers = db.Delete(u"MoneyTable"_s, u"MoneyAccount = ?"_s, {index});
        if (vouchers < 0) return false;
        const QStringList more =
            vouchers > 0 ? QStringList{u"连同凭证：%1张"_s.arg(vouchers)} : QStringList();
        const int deleted = DeleteLogged(db, AuditKind::Account, index, version, more);
        if (deleted < 0) return false;
        if (deleted == 0 && version) {
            // Changed by another since it was read, or gone: nothing goes, its vouchers stay.
            stale = ChangedMeanwhile(db, u"Account"_s, u"AccountIndex"_s, index, u"找不到要删除的记录"_s);
            return false;
        }
        return true;
    });
    // An account gone meanwhile is no failure.
    if (stale && stale->kind == Outcome::Missing) return Outcome::Ok();
    if (stale && !stale->IsFailure()) return *stale;
    if (!ok) return Outcome::Fail(u"数据删除失败"_s, db);
    return Outcome::Ok();
}

QString AccountStatement(qint64 accountIndex, const Period& period) {
    QString sql = u"Select MoneyIndex,MoneySerial,MoneyCreateTime,AccountName,MoneyUser,MoneyIn,MoneyOut,"
                  "MoneySum,MoneyMan,MoneyReason,MoneyType,MoneyToken,MoneyRemark From Account,MoneyTable "
                  "Where (AccountIndex = MoneyAccount) And (MoneyAccount = %1)"_s.arg(accountIndex);
    if (!period.IsAllTime())
        sql += u" And (MoneyCreateTime Between %1 And %2)"_s.arg(SqlDate(period.first), SqlDate(period.last));
    return sql;
}

Result<ListRequest> AccountVouchers(Database& db, const QString& name, const Period& period) {
    const Result<std::optional<AccountRecord>> account = FindAccount(db, name);
    if (!account) return Outcome(account);
    if (!account.value) return ListRequest();
    return ListRequest{ListRequest::AccountVoucherList{account.value->index, account.value->name, period}};
}

QString AccountVouchersDescription(Database& db, const ListRequest::AccountVoucherList& list) {
    const Period& period = list.period;
    const QString words = period.IsAllTime() ? u"全部"_s
                          : period.first.month() == period.last.month()
                              ? u"%1年%2月"_s.arg(period.first.year()).arg(period.first.month())
                              : u"%1年"_s.arg(period.first.year());
    // The account's name as it is at each run: a renamed account keeps its list.
    ResultSet rs;
    QString now = list.name;
    if (db.Query(u"SELECT AccountName FROM Account WHERE AccountIndex = ?"_s, {list.account}, &rs) &&
        !rs.IsEmpty())
        now = rs.AsString(u"AccountName"_s);
    return u"帐户“%1”%2财务单据"_s.arg(now, words);
}

QString AccountListStatement(const Viewer& viewer) {
    return u"Select * From Account Where (AccountIndex > 1)"_s + FiltersFor(viewer).account +
           u" Order By AccountIndex"_s;
}

namespace {

// Per MoneyAccount the ten-thousandths of its vouchers up to the end of the date: the months
// before the date's month from the kept monthly totals, that month's vouchers up to the date
// from the vouchers themselves (the date index). Every text a voucher's date may hold falls in
// exactly one of the two parts, as it would in one "up to the date" comparison. With them, each
// account's sum of the date's month (the voucher list's figure), the month's vouchers read once
// for both: a sum only for the accounts (a voucher without one under 0) that have vouchers in
// the month.
struct UpToAndMonth {
    QHash<qint64, qint64> upTo;
    QHash<qint64, double> month;
};
Result<UpToAndMonth> UnitsUpToAndMonth(Database& db, QDate date) {
    const Dialect& d = db.SqlDialect();
    const Period month = MonthOf(date);
    const QString statement =
        u"Select MoneyAccount, Sum(Units) As Units, %6 As TotalMoney From ("
        "Select MoneyAccount, Units, Null As InMonth From AccountMonth Where MonthStart < '%1' "
        "Union All Select MoneyAccount, Case When (MoneyCreateTime <= %2) And (MoneyAccount Is Not Null) "
        "Then Coalesce(%3, 0) Else 0 End, Case When (MoneyCreateTime Between %4 And %5) Then MoneySum End "
        "From MoneyTable Where (MoneyCreateTime >= '%1') And (MoneyCreateTime <= %5)) "
        "As Parts Group By MoneyAccount"_s.arg(date.toString(u"yyyy-MM"_s), SqlDate(date),
                                               d.AmountUnits(u"MoneySum"_s), SqlDate(month.first),
                                               SqlDate(month.last), CentsSum(d, u"InMonth"_s));
    ResultSet rs;
    if (!db.Select(statement, rs)) return Outcome::Fail(u"统计帐户金额时出错"_s, db);
    UpToAndMonth out;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        const qint64 account = rs.AsInteger(u"MoneyAccount"_s);
        if (!rs.Value(u"MoneyAccount"_s).isNull()) out.upTo.insert(account, rs.AsInteger(u"Units"_s));
        if (!rs.Value(u"TotalMoney"_s).isNull()) out.month.insert(account, rs.AsFloat(u"TotalMoney"_s));
    }
    return out;
}

// An account's balance: its opening amount and its vouchers up to the date, those rounded to
// the cent by the one rule. The tile, the page's total and the account window all use it.
double Balance(double base, qint64 unitsUpTo) {
    return base + UnitsToAmount(RoundUnits(unitsUpTo, 2));
}

} // namespace

Result<AccountFigures> AccountBalances(Database& db, const Viewer& viewer, QDate working) {
    ResultSet all;
    if (!db.Select(AccountListStatement(viewer), all)) return Outcome::Fail(u"刷新帐户时出错"_s, db);
    const Result<UpToAndMonth> counted = UnitsUpToAndMonth(db, working);
    if (!counted) return Outcome(counted);
    AccountFigures figures;
    figures.count = all.RecordCount();
    figures.month = counted.value.month;
    AmountTotal total; // added exactly
    for (all.First(); !all.Eof(); all.Next()) {
        const qint64 index = all.AsInteger(u"AccountIndex"_s);
        const double balance = Balance(all.AsFloat(u"AccountBase"_s), counted.value.upTo.value(index));
        figures.balance.insert(index, balance);
        total.Add(balance);
    }
    figures.total = total.Value();
    return figures;
}

Result<double> AccountBalanceAt(Database& db, qint64 index, QDate date) {
    ResultSet account;
    if (!db.Select(u"Select * From Account Where AccountIndex = %1"_s.arg(index), account))
        return Outcome::Fail(u"统计帐户金额时出错"_s, db);
    if (account.IsEmpty()) return Outcome::Gone(u"找不到该帐户"_s);
    account.First();
    // The page's figure for one account, from the same counts.
    const Result<UpToAndMonth> counted = UnitsUpToAndMonth(db, date);
    if (!counted) return Outcome(counted);
    return Balance(account.AsFloat(u"AccountBase"_s), counted.value.upTo.value(index));
}

Result<ResultSet> AccountPageRows(Database& db, const Viewer& viewer, int offset, int limit) {
    ResultSet rs;
    if (!db.Select(AccountListStatement(viewer) + db.SqlDialect().LimitOffset(limit, offset), rs))
        return Outcome::Fail(u"刷新帐户时出错"_s, db);
    return rs;
}

} // namespace tev
