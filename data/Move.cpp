#include "data/Move.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Errors.h"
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
    if (!ok) {
        if (difference) *difference = u"无法核对合计"_s;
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
                  const std::function<void(const TableMoved&)>& progress) {
    MoveReport local;
    MoveReport& out = report ? *report : local;
    out = MoveReport();
    // The vouchers go first and the kept monthly totals are not copied: the target's triggers
    // count both kept totals again as the rows arrive (a bill counts the vouchers already there).
    QStringList tables = RequiredTables();
    tables.move(tables.indexOf(u"MoneyTable"_s), 0);
    const bool ok = to.Transaction([&] {
        if (!CreateSchema(to)) {
            out.problem = u"无法建立数据表"_s;
            return false;
        }
        for (const QString& table : tables) {
            TableMoved moved{table};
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
        return true;
    });
    if (!ok && out.problem.isEmpty()) out.problem = u"写入失败"_s;
    if (!ok) out.tables.clear();
    return ok;
}

} // namespace tev
