/*
 * Reads and writes the Power table, where each row is a user in a role with a hashed password.
 * SignInNames runs SignInListStatement and collects the names. FindPower reads one row by name
 * into a PowerRow, and the other lookups build on it: ModifyPasswordKey and NoteModifyPasswordUse
 * look up the "修改" row, and StorePassword looks up the named row. FiltersFor builds SQL suffixes
 * that hold the user's name, quoted by SqlText.
 */
#include "domain/Access.h"

#include "data/Database.h"
#include "domain/AuditLog.h"
#include "rules/Passwords.h"

using namespace Qt::StringLiterals;

namespace tev {

// The row with an empty name and the "修改" row, which holds the modification password, are kept out
// of the sign-in list.
QString SignInListStatement() {
    return u"Select * From Power Where (PowerName <> '') And (PowerName <> '修改')"_s;
}

Result<QStringList> SignInNames(Database& db) {
    ResultSet rs;
    if (!db.Select(SignInListStatement(), rs)) return Outcome::Fail(u"LoadCombo失败"_s, db);
    QStringList names;
    for (rs.First(); !rs.Eof(); rs.Next())
        names << rs.AsString(u"PowerName"_s);
    return names;
}

Result<std::optional<PowerRow>> FindPower(Database& db, const QString& name) {
    ResultSet rs;
    if (!db.Select(u"Select * From Power Where PowerName = '%1'"_s.arg(SqlText(name)), rs))
        return Outcome::Fail(u"数据库打开失败"_s, db);
    // Having no row is not a failure; the caller gets an empty optional.
    if (rs.IsEmpty()) return std::optional<PowerRow>();
    // When several rows share the name, only the first one read is used.
    rs.First();
    PowerRow row;
    row.index = rs.AsInteger(u"PowerIndex"_s);
    row.name = rs.AsString(u"PowerName"_s);
    row.key = rs.AsString(u"PowerKey"_s);
    row.role = rs.AsString(u"PowerRole"_s);
    row.range = rs.AsString(u"PowerRange"_s);
    row.picture = rs.AsString(u"PowerPicture"_s);
    return std::optional<PowerRow>(row);
}

Result<std::optional<QString>> ModifyPasswordKey(Database& db) {
    const Result<std::optional<PowerRow>> row = FindPower(db, u"修改"_s);
    if (!row) return Outcome(row);
    if (!row.value) return std::optional<QString>();
    return std::optional<QString>(row.value->key);
}

Outcome StorePassword(Database& db, const QString& name, const QString& password,
                      const QString& missingMessage) {
    const Result<std::optional<PowerRow>> row = FindPower(db, name);
    if (!row) return row;
    if (!row.value) return Outcome::Gone(missingMessage);
    // Only the hash is written. With std::nullopt no version is checked, so the row is written
    // whatever it holds now; a negative count means the write failed.
    const int rows = ChangeLogged(db, AuditKind::Password, row.value->index,
                                  {{u"PowerKey"_s, HashPassword(password)}}, db.SessionUser(), std::nullopt);
    if (rows < 0) return Outcome::Fail(u"数据保存失败"_s, db);
    if (rows == 0) return Outcome::Gone(missingMessage); // the row went away after it was read
    return Outcome::Ok();
}

Outcome NoteModifyPasswordUse(Database& db, bool granted) {
    const Result<std::optional<PowerRow>> row = FindPower(db, u"修改"_s);
    if (!row) return row;
    // The use is logged even when the "修改" row is missing, with 0 as its index.
    if (!WriteAudit(db, AuditKind::ModifyPassword, granted ? AuditAction::Granted : AuditAction::Refused,
                    row.value ? row.value->index : 0, u"修改"_s, {}))
        return Outcome::Fail(u"数据保存失败"_s, db);
    return Outcome::Ok();
}

SalesmanFilters FiltersFor(const QString& user) {
    const QString quoted = SqlText(user);
    return {
        u" And (CustomerMan = '%1')"_s.arg(quoted),
        u" And (AccountMan = '财务主管' Or AccountMan = '%1')"_s.arg(quoted),
        u" And (BillMan = '%1')"_s.arg(quoted),
        u" And (MoneyMan = '%1')"_s.arg(quoted),
    };
}

bool SeesOnlyHisOwn(const Viewer& viewer) {
    return viewer.role == Role::Salesman;
}

SalesmanFilters FiltersFor(const Viewer& viewer) {
    return SeesOnlyHisOwn(viewer) ? FiltersFor(viewer.user) : SalesmanFilters{};
}

} // namespace tev
