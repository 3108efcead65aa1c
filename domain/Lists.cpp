/*
 * Reads the texts of the drop-down lists: each public function builds a statement and passes it to
 * ColumnTexts, which walks the whole result from its first row and collects one named column.
 * Every failure, whatever the list, carries the same message.
 */
#include "domain/Lists.h"

#include "data/Database.h"

using namespace Qt::StringLiterals;

namespace tev {

QString OptionListStatement(OptionList list) {
    // ParameterIndex order puts options in the order they were added.
    return u"Select * From Parameter Where ParameterType = %1 Order By ParameterIndex"_s.arg(int(list));
}

Result<QStringList> ColumnTexts(Database& db, const QString& statement, const QString& column) {
    ResultSet rs;
    if (!db.Select(statement, rs)) return Outcome::Fail(u"LoadCombo失败"_s, db);
    QStringList texts;
    for (rs.First(); !rs.Eof(); rs.Next())
        texts << rs.AsString(column);
    return texts;
}

Result<QStringList> OptionTexts(Database& db, OptionList list) {
    return ColumnTexts(db, OptionListStatement(list), u"ParameterValue"_s);
}

Result<QStringList> CustomerNames(Database& db, const Viewer& viewer) {
    return ColumnTexts(db,
                       u"Select * From Customer Where (CustomerIndex > 1)"_s + FiltersFor(viewer).customer,
                       u"CustomerName"_s);
}

Result<QStringList> AccountNames(Database& db, const Viewer& viewer) {
    // As with customers, account keys 1 and below are left out and the viewer's account filter is
    // appended.
    return ColumnTexts(db, u"Select * From Account Where (AccountIndex > 1)"_s + FiltersFor(viewer).account,
                       u"AccountName"_s);
}

} // namespace tev
