#include "data/Move.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Errors.h"
#include "data/Migrate.h"
#include "data/Schema.h"
#include "data/Statement.h"

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// Rows read and written at a time: a few statements for a large table, few values each.
constexpr int kChunk = 2000;
constexpr int kBatch = 100;

// The key of each table is its first column.
QString KeyOf(Database& db, const QString& table) {
    ResultSet rs;
    if (!db.Query(u"SELECT * FROM %1 WHERE 1 = 0"_s.arg(table), {}, &rs) || rs.Columns().isEmpty()) return {};
    return rs.Columns().first();
}

QString InsertText(const QString& table, const QStringList& columns, int rows) {
    QStringList marks;
    marks.fill(u"?"_s, columns.size());
    const QString one = u"("_s + marks.join(u", "_s) + u")"_s;
    QStringList all;
    all.fill(one, rows);
    return u"INSERT INTO %1 (%2) VALUES %3"_s.arg(table, columns.join(u", "_s), all.join(u", "_s));
}

// Copies one table in key order, in chunks; the counts in *moved.
bool CopyTable(Database& from, Database& to, const QString& table, TableMoved* moved, QString* problem) {
    const QString key = KeyOf(from, table);
    if (key.isEmpty()) {
        *problem = u"无法读取表 %1"_s.arg(table);
        return false;
    }
    const QString read = u"SELECT * FROM %1 WHERE %2 > ? ORDER BY %2"_s.arg(table, key) +
                         from.SqlDialect().LimitOffset(kChunk, 0);
    std::unique_ptr<PreparedStatement> batch;
    QStringList columns;
    QVariant last = std::numeric_limits<qint64>::min();
    for (;;) {
        ResultSet rs;
        if (!from.Query(read, {last}, &rs)) {
            *problem = u"读取表 %1 失败"_s.arg(table);
            return false;
        }
        if (rs.IsEmpty()) return true;
        if (!batch) {
            columns = rs.Columns();
            batch = std::make_unique<PreparedStatement>(to, InsertText(table, columns, kBatch));
        }
        moved->read += rs.RecordCount();
        int r = 0;
        for (; r + kBatch <= rs.RecordCount(); r += kBatch) {
            QVariantList values;
            values.reserve(kBatch * columns.size());
            for (int i = r; i < r + kBatch; ++i)
                values += rs.Row(i);
            batch->Run(values);
            if (batch->Failed()) {
                LogEngineError(u"写入表 %1"_s.arg(table), batch->LastError());
                *problem = u"写入表 %1 失败"_s.arg(table);
                return false;
            }
            moved->written += kBatch;
        }
        if (r < rs.RecordCount()) {
            QVariantList values;
            for (int i = r; i < rs.RecordCount(); ++i)
                values += rs.Row(i);
            int affected = 0;
            if (!to.Query(InsertText(table, columns, rs.RecordCount() - r), values, nullptr, &affected)) {
                LogEngineError(u"写入表 %1"_s.arg(table), to.LastError());
                *problem = u"写入表 %1 失败"_s.arg(table);
                return false;
            }
            moved->written += rs.RecordCount() - r;
        }
        last = rs.At(rs.RecordCount() - 1, 0);
        if (rs.RecordCount() < kChunk) return true;
    }
}

qint64 Count(Database& db, const QString& statement, bool* ok) {
    ResultSet rs;
    if (!db.Query(statement, {}, &rs) || rs.IsEmpty()) {
        *ok = false;
        return -1;
    }
    return rs.At(0, 0).toLongLong();
}

// Whether the rows of a statement ("SELECT key, … FROM … WHERE key > ? ORDER BY key") are the
// same on both databases, read a chunk at a time; the first key that differs in *where.
bool SameRows(Database& a, Database& b, const QString& statement, QString* where) {
    const QString chunked = statement + a.SqlDialect().LimitOffset(kChunk, 0);
    const QString chunkedB = statement + b.SqlDialect().LimitOffset(kChunk, 0);
    QVariant last = std::numeric_limits<qint64>::min();
    for (;;) {
        ResultSet ra, rb;
        if (!a.Query(chunked, {last}, &ra) || !b.Query(chunkedB, {last}, &rb)) {
            *where = u"无法读取"_s;
            return false;
        }
        for (int r = 0; r < std::max(ra.RecordCount(), rb.RecordCount()); ++r) {
            if (r >= ra.RecordCount() || r >= rb.RecordCount()) {
                *where = (r < ra.RecordCount() ? ra : rb).At(r, 0).toString();
                return false;
            }
            for (int c = 0; c < ra.Columns().size(); ++c)
                if (ra.At(r, c).toLongLong() != rb.At(r, c).toLongLong()) {
                    *where = ra.At(r, 0).toString();
                    return false;
                }
        }
        if (ra.RecordCount() < kChunk) return true;
        last = ra.At(ra.RecordCount() - 1, 0);
    }
}

// Every account's months with a total, as text, in one order whatever the engine's collation.
QStringList MonthTotals(Database& db) {
    ResultSet rs;
    QStringList out;
    if (!db.Query(u"SELECT MoneyAccount, MonthStart, Units FROM AccountMonth WHERE Units <> 0"_s, {}, &rs))
        return {u"?"_s};
    for (int r = 0; r < rs.RecordCount(); ++r)
        out << u"%1|%2|%3"_s.arg(rs.At(r, 0).toLongLong())
                   .arg(rs.At(r, 1).toString())
                   .arg(rs.At(r, 2).toLongLong());
    out.sort();
    return out;
}

} // namespace

bool KeptTotalsHold(Database& db, QString* difference) {
    const Dialect& d = db.SqlDialect();
    const QString units = u"coalesce(%1, 0)"_s.arg(d.AmountUnits(u"MoneySum"_s));
    // The months as kept and as counted again; a month whose vouchers add up to nothing may
    // be kept as 0 or not at all.
    const QString kept = u"SELECT MoneyAccount, MonthStart, Units FROM AccountMonth WHERE Units <> 0"_s;
    const QString counted =
        u"SELECT MoneyAccount, substr(MoneyCreateTime, 1, 7) AS MonthStart, Sum(%1) AS Units FROM MoneyTable "
        "WHERE MoneyAccount IS NOT NULL AND MoneyCreateTime IS NOT NULL GROUP BY MoneyAccount, "
        "substr(MoneyCreateTime, 1, 7) HAVING Sum(%1) <> 0"_s.arg(units);
    bool ok = true;
    const qint64 months = Count(db, u"SELECT Count(*) FROM (%1 EXCEPT %2) AS a"_s.arg(kept, counted), &ok) +
                          Count(db, u"SELECT Count(*) FROM (%1 EXCEPT %2) AS b"_s.arg(counted, kept), &ok);
    const qint64 bills = Count(
        db,
        u"SELECT Count(*) FROM Bill WHERE BillGetUnits <> coalesce((SELECT Sum(%1) FROM MoneyTable WHERE "
        "MoneyBill = Bill.BillIndex), 0) OR BillGetCents <> %2"_s.arg(units,
                                                                      d.UnitsToCents(u"BillGetUnits"_s)),
        &ok);
    // The bill totals' one row as kept and as counted again (a file of an older program, such as
    // a backup made before an upgrade, has none).
    const QString keptBills =
        u"SELECT %1 FROM BillTotals WHERE TotalsIndex = 1"_s.arg(BillTotalsColumns().join(u", "_s));
    const qint64 billTotals =
        SchemaVersionOf(db) <= kBillTotalsFrom
            ? 0
            : Count(db, u"SELECT Count(*) FROM (%1 EXCEPT %2) AS c"_s.arg(BillTotalsCounted(d), keptBills),
                    &ok);
    if (!ok) {
        if (difference) *difference = u"无法核对合计"_s;
        return false;
    }
    if (billTotals > 0) {
        if (difference) *difference = u"单据合计与单据不符"_s;
        return false;
    }
    if (months > 0) {
        if (difference) *difference = u"帐户按月合计与凭证不符（%1 处）"_s.arg(months);
        return false;
    }
    if (bills > 0) {
        if (difference) *difference = u"单据已收款合计与凭证不符（%1 张单据）"_s.arg(bills);
        return false;
    }
    return true;
}

bool MoveDatabase(Database& from, Database& to, MoveReport* report,
                  const std::function<void(const TableMoved&)>& progress, bool compareTotals) {
    MoveReport local;
    MoveReport& out = report ? *report : local;
    out = MoveReport();
    // The kept totals are not copied: the target counts them once from the vouchers after the
    // rows arrived (its triggers are off meanwhile: a million vouchers would otherwise change the
    // same monthly rows a million times in one transaction), then they are compared with the
    // totals the source kept.
    const QStringList tables = ProgramTables();
    const bool ok = to.Transaction([&] {
        out = MoveReport(); // afresh if the engine has the transaction run again
        if (!CreateSchema(to) || !StopKeepingTotals(to)) {
            out.problem = u"无法建立数据表"_s;
            return false;
        }
        for (const QString& table : tables) {
            TableMoved moved{table};
            // The rows the schema's steps wrote themselves (the agency's row) make way for the
            // source's.
            if (!to.Query(u"DELETE FROM %1"_s.arg(table), {})) {
                out.problem = u"写入表 %1 失败"_s.arg(table);
                return false;
            }
            if (!CopyTable(from, to, table, &moved, &out.problem)) return false;
            out.tables << moved;
            bool counted = true;
            const qint64 there = Count(to, u"SELECT Count(*) FROM %1"_s.arg(table), &counted);
            if (!counted || there != moved.read || moved.written != moved.read) {
                out.problem = u"表 %1 读出 %2 行，写入 %3 行"_s.arg(table).arg(moved.read).arg(there);
                return false;
            }
            if (progress) progress(moved);
        }
        if (!KeepTotals(to)) {
            out.problem = u"无法计算合计"_s;
            return false;
        }
        // New records continue after the highest key moved (a table whose keys the program
        // gives itself has no count to set: the engine passes it by).
        for (const QString& table : tables)
            for (const QString& sql : to.SqlDialect().ResetIdentity(table, KeyOf(to, table)))
                if (!to.Query(sql, {})) {
                    out.problem = u"无法设置表 %1 的新记录编号"_s.arg(table);
                    return false;
                }
        QString difference;
        if (!KeptTotalsHold(to, &difference)) {
            out.problem = difference;
            return false;
        }
        if (!compareTotals) return true;
        // The totals counted here are those the source kept, month by month and bill by bill.
        QString where;
        if (MonthTotals(from) != MonthTotals(to)) {
            out.problem = u"帐户按月合计与原数据库不符"_s;
            return false;
        }
        if (!SameRows(from, to,
                      u"SELECT BillIndex, BillGetUnits, BillGetCents FROM Bill WHERE BillIndex > ? ORDER BY "
                      "BillIndex"_s,
                      &where)) {
            out.problem = u"单据 %1 的已收款合计与原数据库不符"_s.arg(where);
            return false;
        }
        return true;
    });
    if (!ok && out.problem.isEmpty()) out.problem = u"写入失败"_s;
    if (!ok) out.tables.clear();
    // The engine learns the sizes of what arrived; the move stands whether or not it could.
    if (const QString refresh = to.SqlDialect().RefreshStatistics(); ok && !refresh.isEmpty())
        if (!to.Query(refresh, {})) LogEngineError(u"统计数据表"_s, to.LastError());
    return ok;
}

} // namespace tev
