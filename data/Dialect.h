#pragma once
// What is particular to one database engine, in one object: how a connection is opened and
// set up, how the program's statements (dates as #yyyy-M-d#, True/False) become the
// engine's, the engine's spelling of the few things the statements need beyond plain SQL
// (ordering names by pinyin, a row limit, an upsert, the catalogue of tables, the file's
// stamp), the functions the program adds to the engine (InStr, Round, the pinyin order) and
// the hooks that copy and check a whole database for backup and restore.
//
// Everything above the data layer writes statements in the program's own dialect and asks
// this object for the rest; a second engine is a second implementation of this class.

#include "data/Errors.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;

namespace tev {

class Database;
class RowCursor;
class RowWriter;
struct CopyFailure;

class Dialect {
public:
    virtual ~Dialect() = default;

    // The Qt SQL driver, and what a connection of it is told before it opens: the database at
    // target (a file's path for an embedded engine; "host=… port=… dbname=… user=…
    // [password=…]" for a server), mustExist: never create a file; readOnly: never write to
    // it; busyTimeout: how long to wait for another's lock, in ms.
    virtual QString DriverName() const = 0;
    virtual void SetUpConnection(QSqlDatabase& connection, const QString& target, bool mustExist,
                                 bool readOnly, int busyTimeout) const = 0;
    // Whether the database is a file the program opens itself (its existence, its folder's
    // permissions, a read-only open and a copy of the file mean something), rather than one
    // kept by a server the program connects to.
    virtual bool IsEmbedded() const = 0;
    // Whether the engine gives the names of a result's columns folded to lower case (unquoted
    // names are case-blind); the connection then gives them back in the program's spelling.
    virtual bool FoldsNames() const = 0;
    // Run after every open: durability and locking settings.
    virtual QStringList SessionStatements() const = 0;
    // Sets how long a statement waits for another connection's lock, in milliseconds.
    virtual QString BusyTimeoutStatement(int milliseconds) const = 0;
    // Adds the program's functions and collations to an open connection (an engine that keeps
    // them in the database itself creates them with the schema: SchemaPreamble).
    virtual bool RegisterFunctions(const QSqlDatabase& connection) const = 0;
    // The statements that give the connection a private table of its own in place of table,
    // holding the shared table's rows, for the rest of the connection's life; and those that
    // drop every such table. None on an engine where one program uses the database at a time.
    virtual QStringList PrivateTable(const QString& table) const;
    virtual QStringList DropPrivateTables() const;
    // The statement that starts a writing transaction (taking the write lock at once).
    virtual QString BeginWrite() const = 0;
    // The statement that starts a transaction which reads one committed state of the whole
    // database however long it runs, while others go on writing (a backup's snapshot).
    virtual QString BeginSnapshot() const = 0;
    // Every connection to the database, this one among them, one per row: "name" (the name
    // each gave itself, SessionName of data/Sessions.h), "address" (where it comes from),
    // "since" (when it connected, in seconds since 1970 UTC) and "own" (1 for this
    // connection); empty text for an engine where the database is one file another copy
    // cannot share.
    virtual QString SessionsStatement() const = 0;
    // The statement that gives this connection a name (what the sessions show: after the
    // sign-in "machine/user"); empty where there are no sessions.
    virtual QString NameSessionStatement(const QString& name) const;

    // The channel on which the server tells every connection that listens of a change another
    // one committed; empty for an engine without one (the embedded file: nobody else writes).
    virtual QString ChangeChannel() const;
    // The statement that sends notice on the channel, delivered only when the transaction it
    // runs in commits.
    virtual QString NoticeStatement(const QString& notice) const;

    // A statement in the program's dialect in the engine's own.
    virtual QString Translate(const QString& programSql) const = 0;
    // A date as the engine compares stored dates. By default ISO text ('2024-03-05'): both
    // engines store dates so.
    virtual QString DateLiteral(const QDate& date) const;
    // "{column} Collate PINYIN": names in the order a Chinese reader expects.
    virtual QString PinyinOrder(const QString& column) const = 0;
    // " Limit {limit} Offset {offset}", as both engines read it by default.
    virtual QString LimitOffset(int limit, int offset) const;
    // Inserts a row or, when its key exists, replaces its other columns; by default with the
    // "ON CONFLICT … DO UPDATE" both engines read.
    virtual QString Upsert(const QString& table, const QString& keyColumn, const QStringList& columns) const;
    // An amount column or expression as a whole number of ten-thousandths of a yuan, halves
    // away from zero, computed alike on every connection (no added function): the same count
    // as the program's AmountUnits. Null stays null.
    virtual QString AmountUnits(const QString& amount) const = 0;
    // The exact sum of an amount column as a whole number of ten-thousandths: AmountUnits of
    // every value, added as integers; null over no values, as Sum. For the program's own
    // statements only (it may use what the program adds to its connection).
    virtual QString AmountUnitsSum(const QString& amount) const = 0;
    // A whole number of ten-thousandths rounded to whole cents, halves away from zero, in
    // integer arithmetic: the program's RoundUnits(units, 2) / 100.
    virtual QString UnitsToCents(const QString& units) const = 0;
    // The database's clock as text "yyyy-MM-dd HH:mm" (local time), one clock for every PC.
    virtual QString NowText() const = 0;
    // The same to the second ("2026-12-13 15:45:07"), as a log writes it.
    virtual QString NowSecondsText() const = 0;
    // The names of the tables in the database, one per row in column "name".
    virtual QString TableListStatement() const = 0;

    // What a failure the engine reported means for the user, from the engine's own code for
    // it (as the driver gives it).
    virtual DbError ErrorKind(const QString& engineCode) const = 0;
    // The same from the driver's whole report, for failures that come without a code (a
    // connection refused before any statement ran).
    virtual DbError ErrorKindOf(const QSqlError& error) const;
    // Whether a failure is one the engine asks to be retried: the transaction lost a deadlock
    // or a conflict with another's (it was rolled back whole, and the same work may well pass
    // the next time). Never for a lock that was merely held too long.
    virtual bool MayRetry(const QSqlError& error) const;
    // Whether the connection is known to be gone without asking the server: the server closed
    // it (a restart, an administrator's shutdown) while it was idle. Nothing is sent. Always
    // false for an engine without a server.
    virtual bool ConnectionLost(const QSqlDatabase& connection) const;
    // The number a failed backup or restore shows for a failure the program found itself (a
    // file that is no database of this program, a damaged one, nothing open): the engine's
    // own number for it, as for the failures the engine reports.
    virtual int FailureNumber(DbError kind) const = 0;

    // The schema in the engine's words. The kinds of column the tables use: a key the engine
    // counts up for each new row and never gives twice; a key the program gives; a whole
    // number (counts, references to keys); money in ten-thousandths of a yuan (64 bits); an
    // amount of money; text; a name, compared without regard to case (so a unique index on
    // it refuses "ABC" beside "abc").
    enum class Column { Identity, Key, Integer, Units, Amount, Text, Name };
    // What the schema needs before its first table: collations and the program's functions
    // for an engine that keeps them in the database.
    virtual QStringList SchemaPreamble() const = 0;
    // After rows were written with keys of their own into a table whose key column is an
    // Identity: the statements that make the next counted key follow the highest one there.
    virtual QStringList ResetIdentity(const QString& table, const QString& column) const = 0;
    // What tells the engine how large the tables are after many rows arrived at once (a move,
    // a restore), so that its first plans are as good as later ones; empty when it needs none.
    virtual QString RefreshStatistics() const { return {}; }
    // What follows an INSERT so that it returns the new row with its key as the first column;
    // empty when the driver reports the new key itself.
    virtual QString InsertReturningKey() const = 0;
    // Whether one statement may insert a row and, after it, a row that names its key (a
    // data-modifying WITH).
    virtual bool ChainsInserts() const { return false; }
    virtual QString ColumnType(Column column) const = 0;
    // What follows the column list of a table that is only ever reached by its key.
    virtual QString KeyedTableOptions() const = 0;
    // A schema statement written with the kinds of column as {identity}, {key}, {integer},
    // {units}, {amount}, {text} and {name}, and {keyed} after a table only reached by its
    // key, in the engine's words.
    QString SchemaText(const QString& text) const;
    // A trigger: after event ("INSERT", "DELETE", "UPDATE OF a, b") on table, for each row
    // for which the condition holds (none: every row), the statements of body in order;
    // they read the row as NEW and OLD. The statements that create it, and the one that
    // removes it when it exists.
    struct Trigger {
        QString name;
        QString table;
        QString event;
        QString when;
        QStringList body;
    };
    virtual QStringList CreateTrigger(const Trigger& trigger) const = 0;
    // Whether the engine runs a trigger once per statement over all the rows it changed (read
    // as the tables NewRows and OldRows), so that the kept totals follow a statement that
    // changes many vouchers with one aggregate instead of one change per voucher. The statements
    // that create such a trigger (event: "INSERT", "DELETE" or "UPDATE"); none where the engine
    // has none.
    virtual bool HasStatementTriggers() const;
    virtual QStringList CreateStatementTrigger(const Trigger& trigger) const;
    virtual QString DropTrigger(const QString& name, const QString& table) const = 0;
    // The tables, indexes and triggers of the open database: rows of kind ("table", "index",
    // "trigger"), name and definition (a trigger's text as the engine keeps it, empty for the
    // others).
    virtual QString SchemaObjectsStatement() const = 0;
    // What that definition holds for a trigger made by the statements create.
    virtual QString TriggerDefinition(const QStringList& create) const = 0;

    // The file's stamp: which program made it, and the version of its schema. Writing the
    // program's stamp is the first write to a new database; reading it on a database without
    // one fails.
    virtual QString ReadApplicationId() const = 0;
    virtual QString WriteApplicationId(int id) const = 0;
    virtual QString ReadSchemaVersion() const = 0;
    virtual QString WriteSchemaVersion(int version) const = 0;

    // Backup hooks. A consistent copy of the open database into a new file at target (nothing
    // left there on failure); and a check that reads every page of an open database.
    // totalsAsFound: the totals the source keeps may differ from their sums (a copy taken before
    // a repair); a copy that is not byte for byte counts them again rather than comparing.
    virtual bool CopyDatabase(Database& source, const QString& target, CopyFailure* failure,
                              bool totalsAsFound = false) const = 0;
    virtual bool CheckIntact(Database& db, QString* problem) const = 0;
    // The engine's own check of every page of the open database (thorough: each index against
    // its table too): the problems it names, at most a hundred. ran is false where the engine
    // checks its pages by itself (a server); failed when the check could not run.
    struct PageCheck {
        bool ran = false;
        bool failed = false;
        QStringList problems;
    };
    virtual PageCheck CheckPages(Database& db, bool thorough) const;
    // While a long statement runs on this connection, tick is called now and then (every few
    // milliseconds), so that a progress window can be repainted; none clears it. Where the engine
    // cannot call back during a statement, nothing is called.
    virtual void WatchLongStatements(Database& db, const std::function<void()>* tick) const;
    // A cursor for read statements on the connection (data/RowCursor.h). The driver's own query
    // unless the engine can be stepped more directly with the same values.
    virtual std::unique_ptr<RowCursor> OpenCursor(const QSqlDatabase& connection) const;
    // Steps a read statement's rows with the engine's own interface, every cell taken as the
    // engine holds it and no value made: the floor a cursor is measured against. The rows
    // stepped; -1 where the engine is read through its driver only, or the statement failed.
    virtual qint64 StepEveryCell(const QSqlDatabase& connection, const QString& sql) const;
    // A writer that runs a change statement row by row with its values bound through the
    // engine's own interface (data/RowWriter.h); none where the engine is written through its
    // driver only (a server, where each run would be a round trip: such rows go in batches).
    virtual std::unique_ptr<RowWriter> OpenWriter(const QSqlDatabase& connection) const;
};

// The engine the program runs on: one file.
const Dialect& SqliteDialect();
// A database on a PostgreSQL server.
const Dialect& PostgresDialect();

} // namespace tev
