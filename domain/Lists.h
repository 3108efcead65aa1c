#pragma once
// The texts the editors' and search forms' drop-down lists offer.

#include "domain/Access.h"
#include "domain/Kinds.h"
#include "domain/Outcome.h"

#include <QStringList>

namespace tev {

class Database;

// The options of one list in the order they were entered, so that a new option comes last.
QString OptionListStatement(OptionList list);
Result<QStringList> OptionTexts(Database& db, OptionList list);
// The names of the customers the viewer may see.
Result<QStringList> CustomerNames(Database& db, const Viewer& viewer);
// The names of the accounts the viewer may see.
Result<QStringList> AccountNames(Database& db, const Viewer& viewer);
// One column of a statement as texts, in the statement's order; a failure carries
// "LoadCombo失败", the drop-down lists' own message.
Result<QStringList> ColumnTexts(Database& db, const QString& statement, const QString& column);

} // namespace tev
