/*
 * Shared steps of bills and vouchers: the date condition and order clause of their lists, reading
 * and taking document numbers from the Setting rows, and looking up a customer or testing that a
 * row exists. Every read that fails returns a failure carrying the database's reason rather than
 * an empty answer. TakeNumber is meant to run inside a store's transaction, before the document is
 * written, so the row it locks stays locked until that transaction ends.
 */
#include "domain/Documents.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "domain/Periods.h"
#include "rules/PublicFunction.h"

using namespace Qt::StringLiterals;

namespace tev {

QString DocumentDateCondition(const QString& stem, const QDate& workingDate, int dateRange) {
    // Only 1 selects the month; 0 and any other value fall through to the single working day.
    if (dateRange == 1) {
        const Period month = MonthOf(workingDate);
        return u" And (%1CreateTime Between %2 And %3)"_s.arg(stem, SqlDate(month.first),
                                                              SqlDate(month.last));
    }
    return u" And (%1CreateTime = %2)"_s.arg(stem, SqlDate(workingDate));
}

QString DocumentOrderClause(const Dialect& dialect, const QString& stem, int sortField, int sortDirection) {
    // 0 gives Asc; every other value gives Desc.
    const QString direction = sortDirection == 0 ? u"Asc"_s : u"Desc"_s;
    switch (sortField) {
    case 1:
        return u" Order By %1Serial %2, %1Index %2"_s.arg(stem, direction);
    case 2:
        // Example: stem "Bill", field 2, descending gives the pinyin order of BillUser with no
        // direction word, so ascending, then "BillCreateTime Desc, BillIndex Desc".
        return u" Order By %1,%2CreateTime %3, %2Index %3"_s.arg(dialect.PinyinOrder(stem + u"User"_s), stem,
                                                                 direction);
    case 3:
        return u" Order By %1CreateTime,%1Index %2"_s.arg(stem, direction);
    // Field 0 and any unknown value order by record number alone.
    default:
        return u" Order By %1Index %2"_s.arg(stem, direction);
    }
}

int NumberRow(BillKind kind) {
    // Any kind other than Sales maps to row 2, as any voucher kind other than Income maps to row 4
    // below.
    return kind == BillKind::Sales ? 1 : 2;
}

int NumberRow(VoucherKind kind) {
    return kind == VoucherKind::Income ? 3 : 4;
}

Result<QString> ProposedNumber(Database& db, int row) {
    ResultSet rs;
    if (!db.Select(u"Select * From Setting Where SettingIndex = %1"_s.arg(row), rs))
        return Outcome::Fail(u"数据库打开失败"_s, db);
    // A missing row proposes nothing rather than failing.
    if (rs.IsEmpty()) return QString();
    rs.First();
    return NextSerialNumber(rs.AsString(u"SettingValue"_s));
}

std::optional<QString> TakeNumber(Database& db, int row, const QString& typed, const QString& proposed) {
    // Writing the row unchanged takes its lock on every engine; the read after it sees the
    // number the last store committed.
    int locked = 0;
    // locked receives the count of rows the update touched; zero means the Setting row is missing.
    if (!db.Query(u"UPDATE Setting SET SettingValue = SettingValue WHERE SettingIndex = ?"_s, {row}, nullptr,
                  &locked))
        return std::nullopt;
    // With no row the typed number is returned unrecorded.
    if (locked == 0) return typed;
    QString number = typed;
    // Only an untouched proposal is counted on again from the row as committed now; a number the
    // user changed is kept even when it repeats one already used. When NextSerialNumber gives
    // empty, the typed text stays.
    if (!proposed.isEmpty() && typed == proposed) {
        ResultSet rs;
        if (!db.Query(u"SELECT SettingValue FROM Setting WHERE SettingIndex = ?"_s, {row}, &rs))
            return std::nullopt;
        if (!rs.IsEmpty()) {
            const QString next = NextSerialNumber(rs.At(0, 0).toString());
            if (!next.isEmpty()) number = next;
        }
    }
    // The kept number becomes the row's last one, so the next proposal counts on from it.
    if (db.Update(u"Setting"_s, {{u"SettingValue"_s, number}}, u"SettingIndex = ?"_s, {row}) < 0)
        return std::nullopt;
    return number;
}

QString RenumberedWords(const QString& shown, const QString& stored) {
    if (shown == stored) return {};
    return u"单据编号%1已被其他电脑使用，本单据编号为%2"_s.arg(shown, stored);
}

Result<std::optional<QString>> CustomerNameOf(Database& db, qint64 customer) {
    ResultSet rs;
    if (!db.Select(u"Select * From Customer Where CustomerIndex = %1"_s.arg(customer), rs))
        return Outcome::Fail(u"客户数据读入失败"_s, db);
    if (rs.IsEmpty()) return std::optional<QString>();
    rs.First();
    return std::optional<QString>(rs.AsString(u"CustomerName"_s));
}

Outcome RowThere(Database& db, const QString& statement, const QString& missing) {
    ResultSet rs;
    if (!db.Select(statement, rs)) return Outcome::Fail(u"数据库打开失败"_s, db);
    if (rs.IsEmpty()) return Outcome::Gone(missing);
    return Outcome::Ok();
}

} // namespace tev
