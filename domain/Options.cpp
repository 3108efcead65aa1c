/*
 * Reads, looks up, adds, changes and deletes the entries of the option lists, all kept in the
 * Parameter table with ParameterType holding the list's number and ParameterValue its text; it
 * also counts the bill and voucher rows whose field holds an option's text. Adding runs
 * InsertLogged inside db.Transaction. Changing and deleting pass the version the page read to
 * ChangeLogged or DeleteLogged, and a count of zero rows goes to ChangedMeanwhile with the Gone
 * message. Database failures come back through Outcome::Fail with the operation's words.
 */
#include "domain/Options.h"

#include "data/Database.h"
#include "domain/AuditLog.h"
#include "domain/Lists.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace tev {

Result<std::vector<OptionEntry>> OptionEntries(Database& db, OptionList list) {
    ResultSet rs;
    if (!db.Select(OptionListStatement(list), rs)) return Outcome::Fail(u"LoadCombo失败"_s, db);
    std::vector<OptionEntry> entries;
    // Each row becomes its text with its key and the stamp StampOf reads, in the order the
    // statement returns them.
    for (rs.First(); !rs.Eof(); rs.Next())
        entries.push_back(
            {rs.AsString(u"ParameterValue"_s), {rs.AsInteger(u"ParameterIndex"_s), StampOf(rs)}});
    return entries;
}

Result<std::optional<OptionRow>> FindOption(Database& db, OptionList list, const QString& text) {
    const int type = int(list);
    ResultSet rs;
    // The text goes in quoted, so an option with a quote is looked up like any other.
    if (!db.Select(
            u"Select * From Parameter Where (ParameterType =  %1) And (ParameterValue = '%2')"_s.arg(type)
                .arg(SqlText(text)),
            rs))
        return Outcome::Fail(u"读入帐款参数失败"_s, db);
    // No match is a Done result holding an empty optional, not a failure; when several rows match,
    // the first is taken.
    if (rs.IsEmpty()) return std::optional<OptionRow>();
    rs.First();
    return std::optional<OptionRow>(OptionRow{rs.AsInteger(u"ParameterIndex"_s), StampOf(rs)});
}

Outcome AddOption(Database& db, OptionList list, const QString& text) {
    const FieldValues values{{u"ParameterType"_s, int(list)}, {u"ParameterValue"_s, text}};
    // A result below 0 from InsertLogged is the failure case that makes the transaction report not
    // ok.
    const bool ok = db.Transaction([&] { return InsertLogged(db, AuditKind::Option, values, text) >= 0; });
    if (!ok) return Outcome::Fail(u"数据保存失败"_s, db);
    return Outcome::Ok();
}

Outcome ChangeOption(Database& db, qint64 key, const QString& text, std::optional<qint64> version,
                     const QString& who) {
    // Below 0 is a database failure; 0 means no row matched the key, or the version when one is
    // given.
    const int rows = ChangeLogged(db, AuditKind::Option, key, {{u"ParameterValue"_s, text}}, who, version);
    if (rows < 0) return Outcome::Fail(u"数据保存失败"_s, db);
    if (rows == 0)
        return ChangedMeanwhile(db, u"Parameter"_s, u"ParameterIndex"_s, key, u"该参数已经被删除"_s);
    return Outcome::Ok();
}

Outcome DeleteOption(Database& db, qint64 key, std::optional<qint64> version) {
    const int rows = DeleteLogged(db, AuditKind::Option, key, version);
    if (rows < 0) return Outcome::Fail(u"数据删除失败"_s, db);
    if (rows == 0) return ChangedMeanwhile(db, u"Parameter"_s, u"ParameterIndex"_s, key, u"该记录已不存在"_s);
    return Outcome::Ok();
}

Result<int> DocumentsUsingOption(Database& db, OptionList list, const QString& text) {
    const int type = int(list);
    struct Use {
        const char16_t* table;
        const char16_t* column;
    };
    // Indexed by the list's number minus one: list 1 is looked for in bills and vouchers, lists 2
    // and 3 in vouchers, list 4 in bills. For list 1, 3 bills and 2 vouchers holding the text give
    // 5.
    static const std::vector<Use> uses[4] = {
        {{u"Bill", u"BillReason"}, {u"MoneyTable", u"MoneyReason"}},
        {{u"MoneyTable", u"MoneyType"}},
        {{u"MoneyTable", u"MoneyToken"}},
        {{u"Bill", u"BillState"}},
    };
    // A number outside 1 to 4 has no table to look in and counts 0 without a query.
    if (type < 1 || type > 4) return 0;
    int count = 0;
    for (const Use& use : uses[type - 1]) {
        ResultSet rs;
        if (!db.Select(u"Select Count(*) As RecordCount From %1 Where %2 = '%3'"_s.arg(
                           QString::fromUtf16(use.table), QString::fromUtf16(use.column), SqlText(text)),
                       rs))
            return Outcome::Fail(u"读入帐款参数失败"_s, db);
        rs.First();
        count += int(rs.AsInteger(u"RecordCount"_s));
    }
    return count;
}

} // namespace tev
