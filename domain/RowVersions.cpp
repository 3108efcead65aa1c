/*
 * Optimistic locking for edited rows. UpdateStamped and DeleteStamped match both the key and the
 * version the window read, so a row changed meanwhile matches nothing and 0 comes back. After a 0,
 * ChangedMeanwhile reads the row again to tell "gone" from "changed by someone". CarryName counts
 * up the version of every renamed row, so windows still open on those rows are refused when they
 * save.
 */
#include "domain/RowVersions.h"

#include "data/Dialect.h"

using namespace Qt::StringLiterals;

namespace tev {

RowStamp StampOf(const ResultSet& rs) {
    // The rs row must carry the RowVersion, RowChangedBy and RowChangedAt columns.
    return {rs.AsInteger(u"RowVersion"_s), rs.AsString(u"RowChangedBy"_s), rs.AsString(u"RowChangedAt"_s)};
}

int UpdateStamped(Database& db, const QString& table, const QString& keyColumn, qint64 key,
                  const FieldValues& values, const QString& who, qint64 version) {
    QStringList sets;
    QVariantList args;
    for (const auto& [column, value] : values) {
        sets << column + u" = ?"_s;
        args << value;
    }
    // The time is inlined from the dialect, not bound, so the database's own clock stamps the row.
    sets << u"RowVersion = RowVersion + 1"_s << u"RowChangedBy = ?"_s
         << u"RowChangedAt = %1"_s.arg(db.SqlDialect().NowText());
    // The bound values follow the placeholders: each field value, then who, then key, then
    // version.
    args << who << key << version;
    int changed = 0;
    if (!db.Query(
            u"UPDATE %1 SET %2 WHERE %3 = ? AND RowVersion = ?"_s.arg(table, sets.join(u", "_s), keyColumn),
            args, nullptr, &changed))
        return -1;
    return changed;
}

int DeleteStamped(Database& db, const QString& table, const QString& keyColumn, qint64 key, qint64 version) {
    return db.Delete(table, u"%1 = ? AND RowVersion = ?"_s.arg(keyColumn), {key, version});
}

QStringList ChangeLines(std::initializer_list<FieldChange> fields) {
    const auto shown = [](const QString& text) { return text.isEmpty() ? u"（空）"_s : text; };
    QStringList lines;
    // Unchanged fields give no line; before "" and after "5" give "…：（空） → 5".
    for (const FieldChange& f : fields)
        if (f.before != f.after)
            lines << u"%1：%2 → %3"_s.arg(QString::fromUtf16(f.field), shown(f.before), shown(f.after));
    return lines;
}

int CarryName(Database& db, const QString& table, const QString& column, const QString& from,
              const QString& to) {
    int changed = 0;
    // %2 appears twice, once to set the column and once to match it.
    if (!db.Query(u"UPDATE %1 SET %2 = ?, RowVersion = RowVersion + 1 WHERE %2 = ?"_s.arg(table, column),
                  {to, from}, nullptr, &changed))
        return -1;
    return changed;
}

Outcome ChangedMeanwhile(Database& db, const QString& table, const QString& keyColumn, qint64 key,
                         const QString& missing) {
    ResultSet rs;
    if (!db.Query(u"SELECT RowChangedBy, RowChangedAt FROM %1 WHERE %2 = ?"_s.arg(table, keyColumn), {key},
                  &rs))
        return Outcome::Fail(u"数据库打开失败"_s, db);
    // No row means it was deleted.
    if (rs.IsEmpty()) return Outcome::Gone(missing);
    const QString who = rs.At(0, 0).toString();
    const QString when = rs.At(0, 1).toString();
    // Blank stamps fall back to generic words.
    return Outcome::ChangedSince(u"该记录已被%1于%2修改，请重新打开后再修改"_s.arg(
        who.isEmpty() ? u"其他用户"_s : who, when.isEmpty() ? u"刚才"_s : when));
}

} // namespace tev
