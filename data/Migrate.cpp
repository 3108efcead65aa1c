#include "data/Migrate.h"

#include "data/Backup.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/Sessions.h"
#include "rules/Passwords.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// A schema statement in the kinds of column of data/Dialect.h.
bool Run(Database& db, const QString& sql) {
    return db.Query(db.SqlDialect().SchemaText(sql), {});
}

} // namespace

// The triggers that keep the accounts' monthly totals and the bills' received amounts, and
// their first count (keep), or only their removal. A voucher counts AmountUnits of its amount;
// a bill's cents are its units rounded by UnitsToCents.
namespace {

// Every bill's part of the totals a list of every bill shows in its footers, kept in one row:
// the bills, their amounts, received cents, and the sales and purchases apart (by the amount's
// sign), each amount counted in units as the footers' own sums count it. The reserved first
// bill row is no bill.
const QString kBillTotalsTable =
    u"CREATE TABLE IF NOT EXISTS BillTotals (TotalsIndex {key}, Bills {integer} NOT NULL DEFAULT 0, "
    "SumUnits {units} NOT NULL DEFAULT 0, GetCents {units} NOT NULL DEFAULT 0, SalesUnits {units} NOT NULL "
    "DEFAULT 0, PurchaseUnits {units} NOT NULL DEFAULT 0)"_s;

// A bill row's parts, row.BillSum's units and so on, in the order of the kept columns.
QStringList BillParts(const Dialect& d, const QString& row) {
    const QString sum = row.isEmpty() ? u"BillSum"_s : row + u".BillSum"_s;
    const QString units = u"coalesce(%1, 0)"_s.arg(d.AmountUnits(sum));
    return {u"1"_s, units, (row.isEmpty() ? QString() : row + u"."_s) + u"BillGetCents"_s,
            u"(CASE WHEN %1 > 0 THEN %2 ELSE 0 END)"_s.arg(sum, units),
            u"(CASE WHEN %1 < 0 THEN %2 ELSE 0 END)"_s.arg(sum, units)};
}
const QStringList kBillTotalsColumns{u"Bills"_s, u"SumUnits"_s, u"GetCents"_s, u"SalesUnits"_s,
                                     u"PurchaseUnits"_s};

// The statement that adds (sign "+") or takes away ("-") a bill row's parts.
QString ChangeBillTotals(const Dialect& d, const QString& row, const QString& sign) {
    const QStringList parts = BillParts(d, row);
    QStringList set;
    for (int i = 0; i < kBillTotalsColumns.size(); ++i)
        set << u"%1 = %1 %2 %3"_s.arg(kBillTotalsColumns[i], sign, parts[i]);
    return u"UPDATE BillTotals SET %1 WHERE TotalsIndex = 1"_s.arg(set.join(u", "_s));
}

} // namespace

QString BillTotalsCounted(const Dialect& d) {
    QStringList sums;
    const QStringList parts = BillParts(d, {});
    for (int i = 0; i < kBillTotalsColumns.size(); ++i)
        sums << u"coalesce(Sum(%1), 0) AS %2"_s.arg(parts[i], kBillTotalsColumns[i]);
    return u"SELECT %1 FROM Bill WHERE BillIndex > 1"_s.arg(sums.join(u", "_s));
}

const QStringList& BillTotalsColumns() {
    return kBillTotalsColumns;
}

namespace {

// The statements that count the bill totals again from the bills.
QStringList CountBillTotals(const Dialect& d) {
    return {u"DELETE FROM BillTotals"_s, u"INSERT INTO BillTotals (TotalsIndex, %1) SELECT 1, %2"_s.arg(
                                             kBillTotalsColumns.join(u", "_s), BillTotalsCounted(d).mid(7))};
}

struct TriggerLists {
    QList<Dialect::Trigger> perRow;       // every engine's
    QList<Dialect::Trigger> perStatement; // in place of the vouchers' per-row ones, where the engine has them
};

TriggerLists TotalsTriggerLists(const Dialect& d) {
    const auto units = [&d](const QString& row) {
        return u"coalesce(%1, 0)"_s.arg(d.AmountUnits(row + u".MoneySum"_s));
    };
    const auto month = [](const QString& row) { return u"substr(%1.MoneyCreateTime, 1, 7)"_s.arg(row); };
    const auto set = [&d](const QString& total) {
        return u"BillGetUnits = %1, BillGetCents = %2"_s.arg(total, d.UnitsToCents(total));
    };
    const QString fromVouchers =
        u"(SELECT coalesce(Sum(%1), 0) FROM MoneyTable WHERE MoneyBill = %2)"_s.arg(units(u"MoneyTable"_s));
    const QString addMonth =
        u"ON CONFLICT (MoneyAccount, MonthStart) DO UPDATE SET Units = AccountMonth.Units "
        "+ excluded.Units"_s;
    const QString subtractMonth =
        u"UPDATE AccountMonth SET Units = Units - %1 WHERE MoneyAccount = "
        "OLD.MoneyAccount AND MonthStart = %2"_s.arg(units(u"OLD"_s), month(u"OLD"_s));
    const QString withOld = u"OLD.MoneyAccount IS NOT NULL AND OLD.MoneyCreateTime IS NOT NULL"_s;
    const QString withNew = u"NEW.MoneyAccount IS NOT NULL AND NEW.MoneyCreateTime IS NOT NULL"_s;
    const QString voucherChange = u"UPDATE OF MoneyAccount, MoneyCreateTime, MoneySum"_s;
    const QList<Dialect::Trigger> triggers = {
        {u"AccountMonthInsert"_s,
         u"MoneyTable"_s,
         u"INSERT"_s,
         withNew,
         {u"INSERT INTO AccountMonth (MoneyAccount, MonthStart, Units) VALUES (NEW.MoneyAccount, %1, %2) "_s
              .arg(month(u"NEW"_s), units(u"NEW"_s)) +
          addMonth}},
        {u"AccountMonthDelete"_s, u"MoneyTable"_s, u"DELETE"_s, withOld, {subtractMonth}},
        {u"AccountMonthUpdate"_s,
         u"MoneyTable"_s,
         voucherChange,
         {},
         {subtractMonth + u" AND "_s + withOld,
          u"INSERT INTO AccountMonth (MoneyAccount, MonthStart, Units) SELECT NEW.MoneyAccount, %1, %2 WHERE %3 "_s
                  .arg(month(u"NEW"_s), units(u"NEW"_s), withNew) +
              addMonth}},
        {u"BillGetInsert"_s,
         u"MoneyTable"_s,
         u"INSERT"_s,
         {},
         {u"UPDATE Bill SET %1 WHERE BillIndex = NEW.MoneyBill"_s.arg(
             set(u"BillGetUnits + "_s + units(u"NEW"_s)))}},
        {u"BillGetDelete"_s,
         u"MoneyTable"_s,
         u"DELETE"_s,
         {},
         {u"UPDATE Bill SET %1 WHERE BillIndex = OLD.MoneyBill"_s.arg(
             set(u"BillGetUnits - "_s + units(u"OLD"_s)))}},
        {u"BillGetUpdate"_s,
         u"MoneyTable"_s,
         u"UPDATE OF MoneyBill, MoneySum"_s,
         {},
         {u"UPDATE Bill SET %1 WHERE BillIndex = OLD.MoneyBill"_s.arg(
              set(u"BillGetUnits - "_s + units(u"OLD"_s))),
          u"UPDATE Bill SET %1 WHERE BillIndex = NEW.MoneyBill"_s.arg(
              set(u"BillGetUnits + "_s + units(u"NEW"_s)))}},
        // A bill row that arrives after its vouchers starts from their sum.
        {u"BillGetArrives"_s,
         u"Bill"_s,
         u"INSERT"_s,
         {},
         {u"UPDATE Bill SET %1 WHERE BillIndex = NEW.BillIndex"_s.arg(
             set(fromVouchers.arg(u"NEW.BillIndex"_s)))}},
        {u"BillGetRenumbered"_s,
         u"Bill"_s,
         u"UPDATE OF BillIndex"_s,
         {},
         {u"UPDATE Bill SET %1 WHERE BillIndex = NEW.BillIndex"_s.arg(
             set(fromVouchers.arg(u"NEW.BillIndex"_s)))}},
        // The bill totals follow every bill written, changed or deleted, and every change of a
        // bill's received cents (the vouchers' triggers above write them).
        {u"BillTotalsInsert"_s,
         u"Bill"_s,
         u"INSERT"_s,
         u"NEW.BillIndex > 1"_s,
         {ChangeBillTotals(d, u"NEW"_s, u"+"_s)}},
        {u"BillTotalsDelete"_s,
         u"Bill"_s,
         u"DELETE"_s,
         u"OLD.BillIndex > 1"_s,
         {ChangeBillTotals(d, u"OLD"_s, u"-"_s)}},
        {u"BillTotalsUpdate"_s,
         u"Bill"_s,
         u"UPDATE OF BillIndex, BillSum, BillGetCents"_s,
         {},
         {ChangeBillTotals(d, u"OLD"_s, u"-"_s) + u" AND OLD.BillIndex > 1"_s,
          ChangeBillTotals(d, u"NEW"_s, u"+"_s) + u" AND NEW.BillIndex > 1"_s}},
    };
    // Where the engine runs a trigger once per statement, the vouchers' totals follow all the
    // rows a statement changed at once: each month and bill changes once by the sum of what its
    // vouchers gained and lost (an account deleted with a hundred thousand vouchers is one
    // grouped change, not a hundred thousand). The bills' own triggers stay as they are.
    const auto changed = [&](const QString& table, const QString& sign) {
        return u"SELECT MoneyAccount, MoneyCreateTime, MoneyBill, %1%2 AS Units FROM %3"_s.arg(
            sign, units(table), table);
    };
    const auto grouped = [&](const QString& rows) {
        return QStringList{
            // A month whose units did not change is not written: an update of other columns
            // (a salesman's hand-over of a hundred thousand vouchers) then locks no month row
            // that other PCs' vouchers add to.
            u"INSERT INTO AccountMonth (MoneyAccount, MonthStart, Units) SELECT MoneyAccount, %1, Sum(Units) "
            "FROM (%2) AS Changed WHERE MoneyAccount IS NOT NULL AND MoneyCreateTime IS NOT NULL GROUP BY 1, "
            "2 "
            "HAVING Sum(Units) <> 0 "_s.arg(month(u"Changed"_s), rows) +
                addMonth,
            u"UPDATE Bill SET %1 FROM (SELECT MoneyBill, Sum(Units) AS Units FROM (%2) AS Changed GROUP BY "
            "MoneyBill HAVING Sum(Units) <> 0) AS Changed WHERE BillIndex = Changed.MoneyBill"_s.arg(
                set(u"BillGetUnits + Changed.Units"_s), rows)};
    };
    // The bill totals once per statement: the rows it wrote added, those it replaced or deleted
    // taken away.
    const auto billRows = [&d](const QString& table, const QString& sign) {
        QStringList parts;
        const QStringList row = BillParts(d, {});
        for (int i = 0; i < kBillTotalsColumns.size(); ++i)
            parts << u"%1%2 AS %3"_s.arg(sign, row[i], kBillTotalsColumns[i]);
        return u"SELECT %1 FROM %2 WHERE BillIndex > 1"_s.arg(parts.join(u", "_s), table);
    };
    // Totals that did not change are not written: an update of other columns (a salesman's
    // hand-over of his bills) then locks no row that other PCs' bills and vouchers add to.
    const auto billTotals = [](const QString& rows) {
        QStringList set, sums, changed;
        for (const QString& c : kBillTotalsColumns) {
            set << u"%1 = BillTotals.%1 + Changed.%1"_s.arg(c);
            sums << u"coalesce(Sum(%1), 0) AS %1"_s.arg(c);
            changed << u"Changed.%1 <> 0"_s.arg(c);
        }
        return u"UPDATE BillTotals SET %1 FROM (SELECT %2 FROM (%3) AS Rows) AS Changed WHERE TotalsIndex = "
               u"1 "
               "AND (%4)"_s.arg(set.join(u", "_s), sums.join(u", "_s), rows, changed.join(u" OR "_s));
    };
    const QList<Dialect::Trigger> perStatement = {
        {u"BillTotalsInserted"_s, u"Bill"_s, u"INSERT"_s, {}, {billTotals(billRows(u"NewRows"_s, {}))}},
        {u"BillTotalsDeleted"_s, u"Bill"_s, u"DELETE"_s, {}, {billTotals(billRows(u"OldRows"_s, u"-"_s))}},
        {u"BillTotalsUpdated"_s,
         u"Bill"_s,
         u"UPDATE"_s,
         {},
         {billTotals(billRows(u"NewRows"_s, {}) + u" UNION ALL "_s + billRows(u"OldRows"_s, u"-"_s))}},
        {u"MoneyTotalsInsert"_s, u"MoneyTable"_s, u"INSERT"_s, {}, grouped(changed(u"NewRows"_s, {}))},
        {u"MoneyTotalsDelete"_s, u"MoneyTable"_s, u"DELETE"_s, {}, grouped(changed(u"OldRows"_s, u"-"_s))},
        {u"MoneyTotalsUpdate"_s,
         u"MoneyTable"_s,
         u"UPDATE"_s,
         {},
         grouped(changed(u"NewRows"_s, {}) + u" UNION ALL "_s + changed(u"OldRows"_s, u"-"_s))},
    };
    return {triggers, perStatement};
}

// A voucher counts AmountUnits of its amount: the statements that count every kept total again.
QStringList CountTotalsAgain(const Dialect& d) {
    const QString units = u"coalesce(%1, 0)"_s.arg(d.AmountUnits(u"MoneyTable.MoneySum"_s));
    return QStringList{
               u"DELETE FROM AccountMonth"_s,
               u"INSERT INTO AccountMonth (MoneyAccount, MonthStart, Units) SELECT MoneyAccount, "
               "substr(MoneyTable.MoneyCreateTime, 1, 7), Sum(%1) FROM MoneyTable WHERE MoneyAccount IS NOT "
               "NULL AND "
               "MoneyCreateTime IS NOT NULL GROUP BY 1, 2"_s.arg(units),
               u"UPDATE Bill SET BillGetUnits = (SELECT coalesce(Sum(%1), 0) FROM MoneyTable WHERE MoneyBill "
               u"= "
               "Bill.BillIndex)"_s.arg(units),
               u"UPDATE Bill SET BillGetCents = %1"_s.arg(d.UnitsToCents(u"BillGetUnits"_s))}
           << CountBillTotals(d);
}

// Triggers that run once per statement where the engine can, in place of their per-row ones.
bool ReplacedByStatementTriggers(const Dialect::Trigger& t) {
    return t.table == u"MoneyTable"_s || t.name.startsWith(u"BillTotals"_s);
}

} // namespace

QList<KeptTrigger> TotalsTriggers(const Dialect& d) {
    const TriggerLists lists = TotalsTriggerLists(d);
    QList<KeptTrigger> out;
    for (const Dialect::Trigger& t : lists.perRow) {
        if (d.HasStatementTriggers() && ReplacedByStatementTriggers(t)) continue;
        out.append({t.name, t.table, d.CreateTrigger(t)});
    }
    if (d.HasStatementTriggers())
        for (const Dialect::Trigger& t : lists.perStatement)
            out.append({t.name, t.table, d.CreateStatementTrigger(t)});
    return out;
}

enum class Totals { Stop, Keep, RenewStatementTriggers };
static bool KeptTotals(Database& db, Totals what) {
    const bool keep = what != Totals::Stop;
    const Dialect& d = db.SqlDialect();
    const auto [triggers, perStatement] = TotalsTriggerLists(d);
    // The totals' tables of later steps are there before any trigger writes into them.
    if (keep && !Run(db, kBillTotalsTable)) return false;
    QStringList statements;
    if (what == Totals::RenewStatementTriggers) {
        // The per-statement triggers written again, the totals they keep left as they are.
        if (!d.HasStatementTriggers()) return true;
        for (const Dialect::Trigger& t : perStatement)
            statements << d.DropTrigger(t.name, t.table) << d.CreateStatementTrigger(t);
        for (const QString& sql : statements)
            if (!db.Query(sql, {})) return false;
        return true;
    }
    for (const QList<Dialect::Trigger>& kind : {triggers, perStatement})
        for (const Dialect::Trigger& t : kind)
            statements << d.DropTrigger(t.name, t.table);
    if (!keep) {
        for (const QString& sql : statements)
            if (!db.Query(sql, {})) return false;
        return true;
    }
    for (const KeptTrigger& t : TotalsTriggers(d))
        statements << t.create;
    statements << CountTotalsAgain(d);
    for (const QString& sql : statements)
        if (!db.Query(sql, {})) return false;
    return true;
}

// The bill totals' table, its triggers and its first count: the other kept totals stay as they
// are (a file of a million bills is not counted again whole for them).
static bool KeepBillTotals(Database& db) {
    const Dialect& d = db.SqlDialect();
    if (!Run(db, kBillTotalsTable)) return false;
    QStringList statements;
    const auto [triggers, perStatement] = TotalsTriggerLists(d);
    for (const QList<Dialect::Trigger>& kind : {triggers, perStatement})
        for (const Dialect::Trigger& t : kind)
            if (t.name.startsWith(u"BillTotals"_s)) statements << d.DropTrigger(t.name, t.table);
    for (const KeptTrigger& t : TotalsTriggers(d))
        if (t.name.startsWith(u"BillTotals"_s)) statements << t.create;
    statements << CountBillTotals(d);
    for (const QString& sql : statements)
        if (!db.Query(sql, {})) return false;
    return true;
}

bool KeepTotals(Database& db) {
    return KeptTotals(db, Totals::Keep);
}

bool StopKeepingTotals(Database& db) {
    return KeptTotals(db, Totals::Stop);
}

const std::vector<MigrationStep>& MigrationSteps() {
    static const std::vector<MigrationStep> steps = {
        // The option lists are read in the order they were entered: the index answers the
        // list of one type in that order without sorting.
        {1, u"选项按录入顺序的索引"_s,
         [](Database& db) { return Run(db, IndexStatement(u"ParameterByTypeInOrder"_s)); }},
        // Each account's vouchers summed per month, kept by the engine itself on every insert,
        // change and delete of a voucher, in the same transaction: a balance up to a date reads
        // the months before the date's month from here and only that month's vouchers. Amounts
        // are counted in ten-thousandths of a yuan (the vouchers' four decimals), so the
        // totals are exact whatever order the vouchers came in. The triggers that keep it and
        // its first count are those of the step of the one rule below.
        {2, u"帐户按月合计"_s,
         [](Database& db) {
             return Run(db,
                        u"CREATE TABLE AccountMonth (MoneyAccount {integer} NOT NULL, MonthStart {text} "
                        "NOT NULL, Units {units} NOT NULL DEFAULT 0, PRIMARY KEY (MoneyAccount, MonthStart))"
                        "{keyed}"_s);
         }},
        // Each bill's received amount, the sum of its own vouchers, kept on the bill's row by
        // the engine in the same transaction as every voucher written, changed or deleted: exact
        // in ten-thousandths of a yuan, and rounded to cents for the lists, which then count,
        // sum and read the bills from the bill table alone (triggers and first count below).
        // The vouchers' date index carries the amounts too, so the footers of a voucher list
        // are summed from the index.
        {3, u"单据已收款合计"_s,
         [](Database& db) {
             return Run(db, u"ALTER TABLE Bill ADD COLUMN BillGetUnits {units} NOT NULL DEFAULT 0"_s) &&
                    Run(db, u"ALTER TABLE Bill ADD COLUMN BillGetCents {units} NOT NULL DEFAULT 0"_s) &&
                    // The footers of a bill list of every bill, summed from the index alone.
                    Run(db, IndexStatement(u"BillByIndexSums"_s)) &&
                    // Files of earlier programs have a narrower index in its place.
                    Run(db, u"DROP INDEX IF EXISTS MoneyByDateAccount"_s) &&
                    Run(db, IndexStatement(u"MoneyByDateSums"_s));
         }},
        // The totals the engine keeps, counted in plain arithmetic that means the same on every
        // connection (files of earlier programs kept them with round(), which another tool on
        // the same file does not share), the cents of a bill's total rounded by the program's
        // one rule, halves away from zero. Every total is counted again from the vouchers.
        {4, u"合计按统一规则计算"_s, [](Database& db) { return KeepTotals(db); }},
        // Every row a user edits carries a version, counted up by each change, and who changed
        // it last and when (the database's clock): a store from a window opened on an older
        // version is refused rather than undoing another PC's change.
        {5, u"记录修改版本"_s,
         [](Database& db) {
             for (const char* table : {"Bill", "MoneyTable", "Customer", "Account", "Power", "Parameter"}) {
                 const QString t = QString::fromLatin1(table);
                 if (!Run(db,
                          u"ALTER TABLE %1 ADD COLUMN RowVersion {integer} NOT NULL DEFAULT 0"_s.arg(t)) ||
                     !Run(db,
                          u"ALTER TABLE %1 ADD COLUMN RowChangedBy {text} NOT NULL DEFAULT ''"_s.arg(t)) ||
                     !Run(db, u"ALTER TABLE %1 ADD COLUMN RowChangedAt {text} NOT NULL DEFAULT ''"_s.arg(t)))
                     return false;
             }
             // The vouchers' totals kept once per statement where the engine can (the first
             // count again, on the server only: the file's triggers are unchanged).
             return db.SqlDialect().HasStatementTriggers() ? KeepTotals(db) : true;
         }},
        // On the server, a voucher change that leaves a month's units as they were writes no
        // row of that month (nothing changes on a file).
        {6, u"合计触发器更新"_s, [](Database& db) { return KeptTotals(db, Totals::RenewStatementTriggers); }},
        // Passwords are kept as salted hashes, never as typed: every one stored in clear is
        // hashed (an empty one stays empty: no password).
        {7, u"密码加密保存"_s,
         [](Database& db) {
             ResultSet rows;
             if (!db.Query(u"SELECT PowerIndex, PowerKey FROM Power WHERE PowerKey <> ''"_s, {}, &rows))
                 return false;
             for (rows.First(); !rows.Eof(); rows.Next()) {
                 const QString key = rows.AsString(u"PowerKey"_s);
                 if (IsPasswordHash(key)) continue;
                 if (db.Update(u"Power"_s, {{u"PowerKey"_s, HashPassword(key)}}, u"PowerIndex = ?"_s,
                               {rows.AsInteger(u"PowerIndex"_s)}) < 0)
                     return false;
             }
             return true;
         }},
        // The log of changes to the books (domain/AuditLog.h): rows are only ever added.
        {8, u"操作日志"_s,
         [](Database& db) {
             return Run(db, u"CREATE TABLE IF NOT EXISTS AuditLog (LogIndex {identity}, LogTime {text} NOT "
                            u"NULL DEFAULT '', "
                            "LogUser {name} NOT NULL DEFAULT '', LogMachine {text} NOT NULL DEFAULT '', "
                            "LogKind {text} NOT NULL DEFAULT '', LogAction {text} NOT NULL DEFAULT '', "
                            "LogKey {integer} NOT NULL DEFAULT 0, LogName {name} NOT NULL DEFAULT '', "
                            "LogChanges {text} NOT NULL DEFAULT '')"_s) &&
                    Run(db, IndexStatement(u"AuditLogByRecord"_s)) &&
                    Run(db, IndexStatement(u"AuditLogByTime"_s));
         }},
        // The agency's own details that every printout shows (domain/Agency.h): one row, kept
        // in the database so that every PC of an office prints the same, with its version. The
        // seal picture is kept in the row too (as base64 text), so a backup carries it along.
        // Run again where the table is there, it changes nothing.
        {9, u"单位信息"_s,
         [](Database& db) {
             return Run(db,
                        u"CREATE TABLE IF NOT EXISTS Agency (AgencyIndex {key}, AgencyName {text} NOT NULL "
                        u"DEFAULT '', "
                        "AgencyAddress {text} NOT NULL DEFAULT '', AgencyPhone {text} NOT NULL DEFAULT '', "
                        "AgencyBank {text} NOT NULL DEFAULT '', AgencyAccount {text} NOT NULL DEFAULT '', "
                        "AgencySeal {text} NOT NULL DEFAULT '', RowVersion {integer} NOT NULL DEFAULT 0, "
                        "RowChangedBy {text} NOT NULL DEFAULT '', RowChangedAt {text} NOT NULL DEFAULT '')"_s) &&
                    Run(db,
                        u"INSERT INTO Agency (AgencyIndex) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM Agency)"_s);
         }},
        // The footers of a list of every bill (its count, amounts, received cents, sales and
        // purchases) kept in one row by the engine in the same transaction as every bill and
        // voucher written: a save with that list on screen reads them instead of a million rows.
        {kBillTotalsFrom, u"单据合计"_s, [](Database& db) { return KeepBillTotals(db); }},
    };
    return steps;
}

int SchemaVersionOf(Database& db) {
    ResultSet rs;
    if (!db.Query(db.SqlDialect().ReadSchemaVersion(), {}, &rs) || rs.IsEmpty()) return 0;
    return int(rs.At(0, 0).toLongLong());
}

bool UpgradeDatabase(Database& db, QString* error, QString* keptCopy,
                     const std::function<void(int)>& progress) {
    const auto tell = [&progress](int percent) {
        if (progress) progress(percent);
    };
    const int version = SchemaVersionOf(db);
    if (version == Database::SchemaVersion) return true;
    if (const QString refusal = Database::VersionRefusal(version); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    // Other PCs must not go on with a schema changing under them (on a file there are none).
    if (QString refusal; !NoOtherConnections(db, &refusal)) {
        if (error)
            *error =
                refusal.isEmpty() ? u"数据库升级失败：%1"_s.arg(ReasonText(db.LastErrorKind())) : refusal;
        return false;
    }
    // The file as it was stays beside it, checked, whatever happens next. (A server's database
    // has no file beside it: its steps run in the one transaction below, all or none.)
    const bool embedded = db.SqlDialect().IsEmbedded();
    const QString copy = embedded ? db.Path() + u".v%1.bak"_s.arg(version) : QString();
    if (embedded) {
        CopyFailure failure;
        if (!BackupDatabase(db, copy, &failure)) {
            if (error) *error = u"升级数据库前无法保留原文件的副本：%1"_s.arg(failure.reason);
            return false;
        }
        if (keptCopy) *keptCopy = copy;
    }
    // The copy takes about as long as the steps together.
    tell(40);
    const int steps = int(MigrationSteps().size()) - (version - 1);
    int done = 0;
    const bool ok = db.Transaction([&] {
        done = 0;
        for (const MigrationStep& step : MigrationSteps()) {
            if (step.from < version) continue;
            if (!step.apply(db)) {
                LogEngineError(u"升级数据库：%1"_s.arg(step.what), db.LastError());
                return false;
            }
            tell(40 + 55 * ++done / std::max(1, steps));
        }
        return db.Query(db.SqlDialect().WriteSchemaVersion(Database::SchemaVersion), {});
    });
    if (!ok) {
        LogEngineError(u"升级数据库"_s, db.LastError());
        const QString reason = ReasonText(db.LastErrorKind());
        if (error)
            *error = (embedded ? u"数据库升级失败，原文件未改动（副本：%1）"_s.arg(copy)
                               : u"数据库升级失败，数据库未改动"_s) +
                     (reason.isEmpty() ? QString() : u"\n"_s + reason);
        return false;
    }
    return true;
}

} // namespace tev
