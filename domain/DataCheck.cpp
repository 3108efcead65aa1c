/*
 * Checks a database for damage and for data that disagrees with itself, and repairs what can be
 * repaired. Each check adds DataFinding entries to a DataCheckReport, and each finding is marked
 * repairable or not. A failing statement throws Failed, which Checked turns into either a finding
 * about a corrupt file or a failed outcome. StartDataCheck always checks the schema, and checks
 * pages and totals only for a small embedded file. FullDataCheck runs pages, schema, totals,
 * orphans, reserved rows and number rows in that order while reporting progress. RepairData works
 * inside one transaction: it remakes missing objects, counts the totals again, puts back reserved
 * rows, moves number rows forward and records an audit entry.
 */
#include "domain/DataCheck.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Errors.h"
#include "data/Migrate.h"
#include "data/Schema.h"
#include "domain/AuditLog.h"
#include "domain/Documents.h"
#include "domain/Kinds.h"
#include "rules/PublicFunction.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

using Area = DataFinding::Area;

// A statement failed: the check says so rather than reporting a sound database.
struct Failed {};

// Any query failure throws Failed, so a check stops instead of judging the database from rows it
// could not read.
ResultSet Rows(Database& db, const QString& sql, const QVariantList& params = {}) {
    ResultSet rs;
    if (!db.Query(sql, params, &rs)) throw Failed{};
    return rs;
}

// Reads the first column of the first row as an integer; an empty result counts as 0.
qint64 Number(Database& db, const QString& sql, const QVariantList& params = {}) {
    const ResultSet rs = Rows(db, sql, params);
    return rs.IsEmpty() ? 0 : rs.At(0, 0).toLongLong();
}

QString Units(qint64 units) {
    return FormatAmount(UnitsToAmount(units));
}

// "…等 12 处": the examples named, the rest counted.
QString Examples(const QStringList& named, qint64 count) {
    // Example: five names and a count of 12 give "a、b、c、d、e 等 12 处"; when the count equals the
    // number of names, no tail is added.
    QString text = named.join(u"、"_s);
    if (count > named.size()) text += u" 等 %1 处"_s.arg(count);
    return text;
}

// The dialect does the page check. When it did not run (a server), only a note is added. When it
// failed, the check is aborted. Damaged pages give one finding that cannot be repaired, with their
// count.
void CheckPages(Database& db, bool thorough, DataCheckReport* report) {
    const Dialect::PageCheck pages = db.SqlDialect().CheckPages(db, thorough);
    if (!pages.ran) {
        report->notes << u"服务器上的数据库页面由服务器自己检查"_s;
        return;
    }
    if (pages.failed) throw Failed{};
    if (pages.problems.isEmpty()) return;
    // The engine's own words go to the log; the user is told what they mean.
    for (const QString& problem : pages.problems)
        LogEngineError(u"数据检查：页面"_s, problem);
    report->findings.append(
        {Area::Pages, u"数据文件有 %1 处损坏的页面，无法修复，请从备份恢复"_s.arg(pages.problems.size()),
         false});
}

// A missing table whose step is below 0 gets its own finding that cannot be repaired. Every other
// missing object is gathered into at most four repairable findings: tables, indexes, missing
// triggers and changed triggers.
void CheckSchema(Database& db, DataCheckReport* report) {
    const std::optional<QList<SchemaObject>> missing = MissingSchemaObjects(db);
    if (!missing) throw Failed{};
    QStringList tables, indexes, triggers, changed;
    for (const SchemaObject& o : *missing) {
        if (o.kind == SchemaObject::Kind::Table) {
            // A table of the documents themselves cannot be made again from the rest.
            if (o.step < 0)
                report->findings.append(
                    {Area::Schema, u"缺少数据表 %1，无法修复，请从备份恢复"_s.arg(o.name), false});
            else
                tables << o.name;
        } else if (o.kind == SchemaObject::Kind::Index) {
            indexes << o.name;
        } else {
            (o.changed ? changed : triggers) << o.name;
        }
    }
    if (!tables.isEmpty())
        report->findings.append({Area::Schema, u"缺少数据表：%1"_s.arg(tables.join(u"、"_s)), true});
    if (!indexes.isEmpty())
        report->findings.append({Area::Schema, u"缺少索引：%1"_s.arg(indexes.join(u"、"_s)), true});
    if (!triggers.isEmpty())
        report->findings.append(
            {Area::Schema, u"缺少保持合计的触发器：%1"_s.arg(triggers.join(u"、"_s)), true});
    if (!changed.isEmpty())
        report->findings.append(
            {Area::Schema, u"保持合计的触发器已被改动：%1"_s.arg(changed.join(u"、"_s)), true});
}

// True unless a schema finding that starts with "缺少数据表" contains the table's name as a substring.
// The checks use it to skip tables reported missing.
bool HasTable(const DataCheckReport& report, const QString& table) {
    return std::none_of(report.findings.begin(), report.findings.end(), [&](const DataFinding& f) {
        return f.area == Area::Schema && f.text.startsWith(u"缺少数据表"_s) && f.text.contains(table);
    });
}

// Every kept total against its plain recomputation from the vouchers.
// step, when given, hears the share of the part done after each of its statements.
using PartStep = std::function<void(int percent)>;

void CheckTotals(Database& db, DataCheckReport* report, const PartStep& step = {}) {
    const Dialect& d = db.SqlDialect();
    const QString units = u"coalesce(%1, 0)"_s.arg(d.AmountUnits(u"MoneySum"_s));
    // The query unions the kept monthly units with each voucher's units, keyed by account and by
    // the first seven characters of MoneyCreateTime, then keeps only the groups whose two sums
    // differ. This catches kept months that have no vouchers as well as vouchers whose month was
    // kept wrong.
    if (HasTable(*report, u"AccountMonth"_s)) {
        // A month kept but without vouchers, or with vouchers but kept otherwise.
        const QString months =
            u"SELECT MoneyAccount, MonthStart, Sum(Kept) AS Kept, Sum(Counted) AS Counted FROM (SELECT "
            "MoneyAccount, MonthStart, Units AS Kept, 0 AS Counted FROM AccountMonth UNION ALL SELECT "
            "MoneyAccount, substr(MoneyCreateTime, 1, 7), 0, %1 FROM MoneyTable WHERE MoneyAccount IS NOT "
            "NULL "
            "AND MoneyCreateTime IS NOT NULL) AS Together GROUP BY MoneyAccount, MonthStart HAVING Sum(Kept) "
            "<> "
            "Sum(Counted) ORDER BY MoneyAccount, MonthStart"_s.arg(units);
        const ResultSet rs = Rows(db, months);
        if (!rs.IsEmpty()) {
            QStringList named;
            // The account name is looked up only for the first DataFindingExamples rows. An
            // account that is gone is named by its number. simplified() collapses the doubled
            // space left by an empty month.
            for (int r = 0; r < std::min(rs.RecordCount(), DataFindingExamples); ++r) {
                const ResultSet name =
                    Rows(db, u"SELECT AccountName FROM Account WHERE AccountIndex = ?"_s, {rs.At(r, 0)});
                const QString account =
                    name.IsEmpty() ? u"帐户 %1"_s.arg(rs.At(r, 0).toLongLong()) : name.At(0, 0).toString();
                named << u"%1 %2 记为 %3，凭证合计 %4"_s
                             .arg(account, rs.At(r, 1).toString(), Units(rs.At(r, 2).toLongLong()),
                                  Units(rs.At(r, 3).toLongLong()))
                             .simplified();
            }
            report->findings.append(
                {Area::Totals, u"帐户按月合计与凭证不符：%1"_s.arg(Examples(named, rs.RecordCount())), true});
        }
    }
    if (HasTable(*report, u"BillTotals"_s)) {
        // The one row of the bill totals against the bills counted again.
        const ResultSet kept = Rows(
            db, u"SELECT %1 FROM BillTotals WHERE TotalsIndex = 1"_s.arg(BillTotalsColumns().join(u", "_s)));
        const ResultSet counted = Rows(db, BillTotalsCounted(d));
        QStringList differ;
        const QStringList words{u"单据数"_s, u"单据金额"_s, u"已收款"_s, u"销售金额"_s, u"采购金额"_s};
        // An empty recount compares nothing. A missing kept row reports every column as "（无）".
        for (int c = 0; c < BillTotalsColumns().size() && !counted.IsEmpty(); ++c) {
            const qint64 have = kept.IsEmpty() ? 0 : kept.At(0, c).toLongLong();
            const qint64 want = counted.At(0, c).toLongLong();
            if (kept.IsEmpty() || have != want) {
                const bool count = c == 0;
                const auto shown = [&](qint64 v) {
                    // Column 0 is a count shown as a plain number. Column 2 holds cents, so 12345
                    // shows as FormatAmount(123.45). The other columns are units.
                    return count ? QString::number(v) : c == 2 ? FormatAmount(double(v) / 100.0) : Units(v);
                };
                differ << u"%1 记为 %2，实为 %3"_s.arg(words[c], kept.IsEmpty() ? u"（无）"_s : shown(have),
                                                       shown(want));
            }
        }
        if (!differ.isEmpty())
            report->findings.append(
                {Area::Totals, u"单据合计与单据不符：%1"_s.arg(differ.join(u"；"_s)), true});
    }
    if (step) step(50);
    // Lists each bill whose kept BillGetUnits differs from the units of its vouchers, or whose
    // BillGetCents differs from those units converted to cents.
    const QString bills =
        u"SELECT BillSerial, BillGetUnits, coalesce(Counted.Units, 0) AS Units FROM Bill LEFT JOIN (SELECT "
        "MoneyBill, Sum(%1) AS Units FROM MoneyTable GROUP BY MoneyBill) AS Counted ON Counted.MoneyBill = "
        "Bill.BillIndex WHERE BillGetUnits <> coalesce(Counted.Units, 0) OR BillGetCents <> %2 ORDER BY "
        "BillIndex"_s.arg(units, d.UnitsToCents(u"BillGetUnits"_s));
    const ResultSet rs = Rows(db, bills);
    if (!rs.IsEmpty()) {
        QStringList named;
        for (int r = 0; r < std::min(rs.RecordCount(), DataFindingExamples); ++r)
            named << u"%1 记为 %2，凭证合计 %3"_s.arg(rs.At(r, 0).toString(), Units(rs.At(r, 1).toLongLong()),
                                                      Units(rs.At(r, 2).toLongLong()));
        report->findings.append(
            {Area::Totals, u"单据已收款与凭证不符：%1"_s.arg(Examples(named, rs.RecordCount())), true});
    }
}

// Documents that name a bill, account or customer that is not there. Shown, never mended.
void CheckOrphans(Database& db, DataCheckReport* report, const PartStep& step = {}) {
    struct Orphans {
        QString what;
        QString serial;
        QString from;
    };
    // Row index 1 of MoneyTable and Bill is excluded. A customer with CustomerIndex 1 never counts
    // as a match.
    const Orphans kinds[] = {
        {u"凭证关联的开单不存在"_s, u"MoneySerial"_s,
         u"MoneyTable WHERE MoneyIndex <> 1 AND MoneyBill <> 0 AND NOT EXISTS (SELECT 1 FROM Bill WHERE "
         "BillIndex = MoneyTable.MoneyBill)"_s},
        {u"凭证的帐户不存在"_s, u"MoneySerial"_s,
         u"MoneyTable WHERE MoneyIndex <> 1 AND NOT EXISTS (SELECT 1 FROM Account WHERE AccountIndex = "
         "MoneyTable.MoneyAccount)"_s},
        {u"凭证的客户不存在"_s, u"MoneySerial"_s,
         u"MoneyTable WHERE MoneyIndex <> 1 AND NOT EXISTS (SELECT 1 FROM Customer WHERE CustomerName = "
         "MoneyTable.MoneyUser AND CustomerIndex <> 1)"_s},
        {u"开单的客户不存在"_s, u"BillSerial"_s,
         u"Bill WHERE BillIndex <> 1 AND NOT EXISTS (SELECT 1 FROM Customer WHERE CustomerName = "
         u"Bill.BillUser "
         "AND CustomerIndex <> 1)"_s},
    };
    int done = 0;
    for (const Orphans& o : kinds) {
        // Reports 0, 25, 50 and 75 before each of the four kinds.
        if (step) step(100 * done++ / 4);
        // The rows are counted first. The example serials, at most DataFindingExamples of them in
        // serial order, are read only when the count is not zero, and the finding states the full
        // count.
        const qint64 count = Number(db, u"SELECT Count(*) FROM %1"_s.arg(o.from));
        if (count == 0) continue;
        const ResultSet rs = Rows(db, u"SELECT %1 FROM %2 ORDER BY %1"_s.arg(o.serial, o.from) +
                                          db.SqlDialect().LimitOffset(DataFindingExamples, 0));
        QStringList named;
        for (int r = 0; r < rs.RecordCount(); ++r)
            named << rs.At(r, 0).toString();
        report->findings.append(
            {Area::Orphans, u"%1（不会自动删除，请核对）：%2"_s.arg(o.what, Examples(named, count)), false});
    }
}

// Each reserved row that is absent adds its caption. All of them go into one repairable finding.
void CheckReserved(Database& db, DataCheckReport* report) {
    QStringList missing;
    for (const ReservedRow& row : ReservedRows())
        if (Number(db, u"SELECT Count(*) FROM %1 WHERE %2"_s.arg(row.table, row.where), row.params) == 0)
            missing << row.caption;
    if (!missing.isEmpty())
        report->findings.append({Area::Reserved, u"缺少保留行：%1"_s.arg(missing.join(u"、"_s)), true});
}

// The highest number of the documents of a number row that continue its stored number (the
// same letters before the tail); empty when none does.
struct NumberRowState {
    // The Setting value of the number row.
    QString stored;
    // Set only when it is above stored.
    QString highest;
};

// A document number's tail: its value when it continues prefix as a number the row could have
// proposed (digits, the first one not 0, at most ten); -1 otherwise.
qint64 TailValue(const QString& number, const QString& prefix) {
    // With prefix "XS": "XS120" gives 120, while "XS012", "XS" and "XS12A" give -1. Because the
    // first character must be 1–9, no sign or leading zero gets through.
    if (!number.startsWith(prefix) || number.size() == prefix.size()) return -1;
    const QString tail = number.mid(prefix.size());
    if (tail.size() > 10 || tail[0] < u'1' || tail[0] > u'9') return -1;
    bool ok = false;
    const qint64 value = tail.toLongLong(&ok);
    return ok && std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.isDigit(); }) ? value : -1;
}

// Reads the stored number of one row and looks for a used document number that continues it with a
// higher tail.
NumberRowState ReadNumberRow(Database& db, int row) {
    NumberRowState state;
    const ResultSet stored = Rows(db, u"SELECT SettingValue FROM Setting WHERE SettingIndex = ?"_s, {row});
    if (stored.IsEmpty()) return state;
    state.stored = stored.At(0, 0).toString();
    // A stored value that NextSerialNumber cannot continue gets no highest.
    if (NextSerialNumber(state.stored).isEmpty()) return state; // a number the row does not count on
    qsizetype start = 0;
    // The prefix is everything before the first digit from 1 to 9. "XS0100" gives prefix "XS0" and
    // tail 100.
    while (start < state.stored.size() && (state.stored[start] < u'1' || state.stored[start] > u'9'))
        ++start;
    const QString prefix = state.stored.left(start);
    // Rows 1 and 2 are sales and purchase bills. Rows 3 and 4 are vouchers, split by the sign of
    // MoneySum: the income row takes MoneySum >= 0.
    const bool bills = row <= 2;
    const QString serial = bills ? u"BillSerial"_s : u"MoneySerial"_s;
    const QString kind =
        bills ? u"BillKind = ?"_s
              : (row == NumberRow(VoucherKind::Income) ? u"MoneySum >= 0"_s : u"MoneySum < 0"_s);
    QVariantList params;
    if (bills) params << Text(row == NumberRow(BillKind::Sales) ? BillKind::Sales : BillKind::Purchase);
    params << prefix;
    // Keeps numbers of the row's kind that begin with the prefix and are at most ten characters
    // longer than it.
    const QString from = u"FROM %1 WHERE %2 AND substr(%3, 1, %4) = ? AND length(%3) <= %5"_s
                             .arg(bills ? u"Bill"_s : u"MoneyTable"_s, kind, serial)
                             .arg(prefix.size())
                             .arg(prefix.size() + 10);
    // The highest of the longest numbers, by two aggregates (no sort of every number): when its
    // tail is a number it is the highest number used.
    const ResultSet longest = Rows(db, u"SELECT Max(length(%1)) %2"_s.arg(serial, from), params);
    if (longest.IsEmpty() || longest.At(0, 0).isNull()) return state;
    const ResultSet top = Rows(db, u"SELECT Max(%1) %2 AND length(%1) = ?"_s.arg(serial, from),
                               QVariantList(params) << longest.At(0, 0));
    // Letters sort above digits, so a top number with letters falls back to a scan. The scan reads
    // at most 200 numbers and leaves highest empty when none of them has a numeric tail.
    if (!top.IsEmpty() && TailValue(top.At(0, 0).toString(), prefix) >= 0) {
        state.highest = top.At(0, 0).toString();
    } else {
        // A number with letters in its tail is the highest text: the longest numbers first, then
        // the highest, and the first whose tail is a number.
        const ResultSet rs = Rows(db,
                                  u"SELECT %1 %2 ORDER BY length(%1) DESC, %1 DESC"_s.arg(serial, from) +
                                      db.SqlDialect().LimitOffset(200, 0),
                                  params);
        for (int r = 0; r < rs.RecordCount(); ++r) {
            const QString number = rs.At(r, 0).toString();
            if (TailValue(number, prefix) >= 0) {
                state.highest = number;
                break;
            }
        }
    }
    // Only a number beyond the stored one counts. With stored "XS0100", "XS0150" is kept and
    // "XS099" is cleared.
    if (!state.highest.isEmpty() && TailValue(state.highest, prefix) <= TailValue(state.stored, prefix))
        state.highest.clear();
    return state;
}

// The rows checked and repaired; NumberRowCaption indexes its captions by row − 1.
const int kNumberRows[] = {1, 2, 3, 4};

QString NumberRowCaption(int row) {
    static const QString captions[] = {u"销售开单"_s, u"采购开单"_s, u"财务收入单"_s, u"财务支出单"_s};
    return captions[row - 1];
}

// Each row whose used numbers run past its stored number gets one repairable finding.
void CheckNumbers(Database& db, DataCheckReport* report) {
    for (int row : kNumberRows) {
        const NumberRowState state = ReadNumberRow(db, row);
        if (!state.highest.isEmpty())
            report->findings.append({Area::Numbers,
                                     u"%1编号记录为 %2，已用到 %3：新单据的编号会与已有的重复"_s.arg(
                                         NumberRowCaption(row), state.stored, state.highest),
                                     true});
    }
}

// Findings added before a failure stay in the report. A corrupt file logs the engine's message,
// adds a page finding and returns the report as a success. Any other failure returns "数据检查失败"
// without a report.
template <typename Work> Result<DataCheckReport> Checked(Database& db, Work work) {
    DataCheckReport report;
    try {
        work(&report);
    } catch (const Failed&) {
        // A page the engine cannot read is the finding itself.
        if (db.LastErrorKind() == DbError::Corrupt) {
            LogEngineError(u"数据检查"_s, db.LastError());
            report.findings.append({Area::Pages, u"数据文件已损坏，无法读出，请从备份恢复"_s, false});
            return report;
        }
        return Outcome::Fail(u"数据检查失败"_s, db);
    }
    return report;
}

} // namespace

QString DataAreaText(DataFinding::Area area) {
    // Indexed by the value of Area, so the order must follow the enum.
    static const QString texts[] = {u"页面"_s,     u"结构"_s,   u"合计"_s,
                                    u"孤立记录"_s, u"保留行"_s, u"单据编号"_s};
    return texts[int(area)];
}

bool DataCheckReport::Repairable() const {
    return std::any_of(findings.begin(), findings.end(), [](const DataFinding& f) { return f.repairable; });
}

bool DataCheckReport::PagesDamaged() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const DataFinding& f) { return f.area == DataFinding::Area::Pages; });
}

Result<DataCheckReport> StartDataCheck(Database& db, qint64 pageCheckLimit) {
    return Checked(db, [&](DataCheckReport* report) {
        CheckSchema(db, report);
        // A small file is read whole in a fraction of a second: its pages and totals too.
        const bool small = db.SqlDialect().IsEmbedded() && QFileInfo(db.Path()).size() <= pageCheckLimit;
        if (!small) return;
        CheckPages(db, false, report);
        // Totals read past a damaged page could be wrong, so they are skipped.
        if (!report->PagesDamaged()) CheckTotals(db, report);
    });
}

// Progress runs 0–40 for pages, 45 once the schema is checked, 45–75 for totals, 75–90 for
// orphans, and 100 at the end.
Result<DataCheckReport> FullDataCheck(Database& db, const std::function<void(int)>& progress) {
    // The share of the work done; during the page check, estimated from the time a file of this
    // size takes (about 20 MB a second), never past the check's own part.
    int done = 0;
    QElapsedTimer sincePages, sinceTold;
    // A 100 MB file is estimated at 5 seconds. Neither an embedded file nor a server goes below
    // 0.5.
    const double pageSeconds =
        db.SqlDialect().IsEmbedded() ? std::max(0.5, double(QFileInfo(db.Path()).size()) / 20e6) : 0.5;
    bool checkingPages = false;
    // Every report restarts sinceTold, so tick reports again only after a further 50 ms.
    const auto tell = [&](int percent) {
        done = percent;
        sinceTold.restart();
        if (progress) progress(percent);
    };
    // Between the steps too the progress window is repainted: a long statement calls back.
    const std::function<void()> tick = [&] {
        if (!progress || sinceTold.elapsed() < 50) return;
        if (checkingPages)
            done = std::max(done, std::min(39, int(40 * sincePages.elapsed() / (1000 * pageSeconds))));
        tell(done);
    };
    // The destructor removes the callback on every return. tick refers to locals of this function
    // that die with it.
    struct Watch {
        Database& db;
        ~Watch() { db.SqlDialect().WatchLongStatements(db, nullptr); }
    } watch{db};
    db.SqlDialect().WatchLongStatements(db, &tick);
    sinceTold.start();
    return Checked(db, [&](DataCheckReport* report) {
        tell(0);
        checkingPages = true;
        sincePages.start();
        CheckPages(db, true, report);
        checkingPages = false;
        tell(40);
        // Past a damaged page the rest would read wrong rows, or fail.
        if (report->PagesDamaged()) return;
        CheckSchema(db, report);
        tell(45);
        // The totals check's 50 becomes 45 + 15 = 60.
        CheckTotals(db, report, [&](int percent) { tell(45 + 30 * percent / 100); });
        tell(75);
        CheckOrphans(db, report, [&](int percent) { tell(75 + 15 * percent / 100); });
        tell(90);
        CheckReserved(db, report);
        CheckNumbers(db, report);
        tell(100);
    });
}

// A report with nothing repairable, or with damaged pages, is refused before anything is written.
Result<QStringList> RepairData(Database& db, const DataCheckReport& found) {
    if (!found.Repairable()) return Outcome::Refuse(u"没有可以修复的问题"_s);
    if (found.PagesDamaged()) return Outcome::Refuse(u"数据文件有损坏的页面，无法修复，请从备份恢复"_s);
    QStringList changes;
    const bool ok = db.Transaction([&] {
        // Cleared so that the list holds only what this run of the transaction did.
        changes.clear();
        // The missing objects are read again inside the transaction instead of being taken from
        // the report.
        const std::optional<QList<SchemaObject>> missing = MissingSchemaObjects(db);
        if (!missing) return false;
        const bool totalsDiffer = std::any_of(found.findings.begin(), found.findings.end(),
                                              [](const DataFinding& f) { return f.area == Area::Totals; });
        // The tables first: the step that made a table makes its indexes too.
        QStringList remade;
        // A table is remade by the migration step whose from equals its step. A step that is
        // absent or fails rolls back everything.
        for (const SchemaObject& o : *missing)
            if (o.kind == SchemaObject::Kind::Table && o.step >= 0) {
                const auto step = std::find_if(MigrationSteps().begin(), MigrationSteps().end(),
                                               [&](const MigrationStep& s) { return s.from == o.step; });
                if (step == MigrationSteps().end() || !step->apply(db)) return false;
                changes << u"重建数据表 %1"_s.arg(o.name);
                remade << o.name;
            }
        // Indexes of remade tables are skipped because their step made them.
        for (const SchemaObject& o : *missing)
            if (o.kind == SchemaObject::Kind::Index && !remade.contains(o.table)) {
                for (const QString& sql : o.create)
                    if (!db.Query(sql, {})) return false;
                changes << u"重建索引 %1"_s.arg(o.name);
            }
        QStringList triggers;
        for (const SchemaObject& o : *missing)
            if (o.kind == SchemaObject::Kind::Trigger) triggers << o.name;
        // KeepTotals remakes the triggers and counts the totals again. It also runs when only
        // totals differed or when tables were remade.
        if (!triggers.isEmpty() || totalsDiffer || !remade.isEmpty()) {
            // Every trigger made anew and every total counted again from the vouchers.
            if (!KeepTotals(db)) return false;
            if (!triggers.isEmpty()) changes << u"重建保持合计的触发器：%1"_s.arg(triggers.join(u"、"_s));
            changes << u"按凭证重新计算全部帐户按月合计与单据已收款"_s;
            for (const DataFinding& f : found.findings)
                if (f.area == Area::Totals) changes << u"已更正：%1"_s.arg(f.text);
        }
        // A reserved row is inserted with its values only when counting finds none.
        for (const ReservedRow& row : ReservedRows()) {
            ResultSet rs;
            if (!db.Query(u"SELECT Count(*) FROM %1 WHERE %2"_s.arg(row.table, row.where), row.params, &rs) ||
                rs.IsEmpty())
                return false;
            if (rs.At(0, 0).toLongLong() > 0) continue;
            if (db.Insert(row.table, row.values) < 0) return false;
            changes << u"补回保留行：%1"_s.arg(row.caption);
        }
        for (int row : kNumberRows) {
            NumberRowState state;
            // A failed read inside the transaction becomes a rollback instead of an exception.
            try {
                state = ReadNumberRow(db, row);
            } catch (const Failed&) {
                return false;
            }
            if (state.highest.isEmpty()) continue;
            // The stored value becomes the highest number used, so the row continues from there.
            if (db.Update(u"Setting"_s, {{u"SettingValue"_s, state.highest}}, u"SettingIndex = ?"_s, {row}) <
                0)
                return false;
            changes << u"%1编号记录由 %2 改为 %3"_s.arg(NumberRowCaption(row), state.stored, state.highest);
        }
        // The audit entry is written only when something changed, and a failed audit rolls back
        // the repair.
        return changes.isEmpty() ||
               WriteAudit(db, AuditKind::Data, AuditAction::Repair, 0, u"数据检查"_s, changes);
    });
    // Any failure leaves the database as it was.
    if (!ok) return Outcome::Fail(u"数据修复失败，数据未改动"_s, db);
    return changes;
}

} // namespace tev
