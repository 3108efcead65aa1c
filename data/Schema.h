#pragma once
// The tables of Tevrano.mdb, their reserved rows and the indexes the views use.

#include "data/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tev {

class Database;
class Dialect;

// The ten tables every database of this program holds.
QStringList RequiredTables();
// The tables of the current schema that hold the program's data and move with it (a move, a
// server's restore): RequiredTables(), the log of changes and the agency's details. The kept totals are
// counted again rather than moved.
QStringList ProgramTables();
// The tables whose changes other PCs on the same server are told of (what their pages and
// editors show: customers, bills, vouchers, accounts, salesmen and passwords, options, the
// agency's details), each
// with its key column.
const QList<QPair<QString, QString>>& NoticedTables();
// Every column name of the current schema, in the program's spelling.
const QStringList& SchemaColumnNames();
// A table, index or trigger of the current schema: the statements that make it on the engine
// of the dialect it was listed for (a table an upgrade step added is made by that step).
struct SchemaObject {
    enum class Kind { Table, Index, Trigger };
    Kind kind = Kind::Table;
    QString name;
    QString table;
    QStringList create;
    int step = -1;        // the MigrationStep that makes a later table, -1 for the others
    bool changed = false; // there, but not as this version makes it (a trigger's text)
};
// Every table, index and trigger of the current schema on the dialect's engine.
QList<SchemaObject> SchemaObjects(const Dialect& dialect);
// Those the open database lacks, and its triggers whose text is not this version's; none
// when a statement failed.
std::optional<QList<SchemaObject>> MissingSchemaObjects(Database& db);
// The statement that makes an index an upgrade step added.
QString IndexStatement(const QString& name);

// Tables of RequiredTables() that the open database lacks (sets LastError on a read failure).
QStringList MissingTables(Database& db);

// A row the program relies on: the reserved key-1 rows, the role rows, the "修改" row, the
// four number rows and the print settings' rows, in the order the empty database writes them.
struct ReservedRow {
    QString table;
    QString where; // finds it, with params
    QVariantList params;
    FieldValues values; // writes it again as the empty database has it
    QString caption;    // names it to a user
};
const QList<ReservedRow>& ReservedRows();

// Creates the tables and indexes of the current schema in a freshly created database, inside
// one transaction: the first schema and every upgrade step since.
bool CreateSchema(Database& db);
// Writes the rows the empty database ships with: the reserved key-1 rows, the role rows,
// the "修改" row, the free salesman slots, the four number rows, the heading rows, the
// capitals row and a few default options.
bool FillShippedRows(Database& db);
// Drops every table of the database, in one transaction: a server database that a failed
// making or moving had begun is empty again, as its administrator gave it.
bool DropAllTables(Database& db);
// Creates path as the empty database that ships with the program. Fails if path exists.
bool CreateEmptyDatabase(const QString& path, QString* error);

// Number of free salesman slots the empty database ships with.
constexpr int ShippedSalesmanSlots = 24;

} // namespace tev
