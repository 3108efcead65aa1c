#pragma once
// The one database layer: the connection, the dialect step that lets the system's
// SELECT statements run as written, the quoting helper, the materialised result,
// parameterised writes and transactions. No other folder opens a connection.

#include "data/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QSqlDatabase;
class QSqlError;

namespace tev {

class Dialect;
class RowCursor;
struct RawCell;

// Doubles every single quote so that a text can be spliced between '…' in a
// statement. Every text value that comes from a user goes through this.
QString SqlText(const QString& text);

// A date written as the system writes dates in statements: #yyyy-M-d#.
QString SqlDate(const QDate& date);

// Rewrites a statement written in the Jet dialect for the engine underneath:
// #date# literals become ISO text, True/False become 1/0. Text inside '…' is left alone.
QString TranslateStatement(const QString& jetSql);

// The table a statement writes to ("INSERT INTO Bill …", "UPDATE Bill …", "DELETE FROM Bill …");
// empty for any other statement.
QString WrittenTable(const QString& sql);

// A materialised result: every row is read at once, so the record count is known
// and the result stays valid after other statements run.
class ResultSet {
public:
    ResultSet() = default;

    int RecordCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    bool Eof() const { return m_pos >= m_rows.size(); }
    bool Bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    void First() { m_pos = 0; }
    void Last() { m_pos = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1; }
    void Next() {
        if (m_pos < m_rows.size()) ++m_pos;
    }
    void Prior() {
        if (m_pos >= 0) --m_pos;
    }
    void MoveBy(int n);
    int Position() const { return m_pos; }
    void SetPosition(int row) { m_pos = row; }

    const QStringList& Columns() const { return m_columns; }
    int ColumnIndex(const QString& column) const;
    bool HasColumn(const QString& column) const { return ColumnIndex(column) >= 0; }

    // Field of the current row. A missing value (NULL, no such column, past the end)
    // reads as empty text, 0, false or an invalid date.
    QVariant Value(const QString& column) const;
    QString AsString(const QString& column) const;
    qint64 AsInteger(const QString& column) const;
    double AsFloat(const QString& column) const;
    bool AsBoolean(const QString& column) const;
    QDate AsDate(const QString& column) const;
    QDateTime AsDateTime(const QString& column) const;

    // Direct access for grids and reports.
    QVariant At(int row, int column) const;
    const QVector<QVariant>& Row(int row) const { return m_rows[row]; }

private:
    friend class Database;
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};

// Column name and value pairs for an insert or update.
using FieldValues = QList<QPair<QString, QVariant>>;

class Database : public QObject {
    Q_OBJECT
public:
    // A connection of the program's engine (SqliteDialect()), or of the engine a dialect names:
    // every statement, setting and added function of the connection comes from it.
    Database();
    explicit Database(const Dialect& dialect);
    // The engine of the next open (the program's connection is made before it knows which
    // database the settings name); closes the connection first.
    void UseDialect(const Dialect& dialect);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // What a database is opened for: to work on it, which needs the file and its folder to
    // take writes, or only to read it (a backup being checked), which never writes to it.
    enum class OpenFor { Work, Reading };

    // Opens an existing database of this program. Fails with a readable error for a
    // missing file, a file that is no database, a database of another program or one
    // missing tables, and, opened for work, for a file or folder that cannot be written
    // (the message names the file): a program that went on with such a file would fail
    // at every save. Never creates a file, and the check writes nothing that stays.
    bool Open(const QString& path, OpenFor purpose = OpenFor::Work);
    // Creates a new file (which must not exist) and opens it; the caller creates the schema.
    bool CreateNew(const QString& path);
    void Close();
    bool IsOpen() const;
    QString Path() const { return m_path; }
    // The engine's own words of the last failure (for the log), and what kind of failure it
    // was (for the user: ReasonText).
    QString LastError() const { return m_error; }
    DbError LastErrorKind() const { return m_errorKind; }

    // Runs a SELECT written in the Jet dialect. On failure returns false and keeps
    // the engine's text in LastError().
    bool Select(const QString& jetSql, ResultSet& out);
    // Runs a statement without rows written in the Jet dialect; rows affected, -1 on failure.
    int Execute(const QString& jetSql);
    // Runs a SELECT written in the Jet dialect and hands its rows to each one at a time, in the
    // statement's order, holding none of them: a pass over a million rows keeps only the row at
    // hand. each returns false to stop reading. The values come in the order of the statement's
    // columns. each must run no statement of its own on this connection. On failure returns
    // false and keeps the engine's text in LastError(), as Select (a server gone before the first
    // row is asked again on a connection opened anew).
    bool SelectEach(const QString& jetSql, const std::function<bool(const QVector<QVariant>& row)>& each);
    // The same with each row's cells as the engine holds them (data/RowCursor.h), valid until
    // each returns: for a pass that only adds and groups, with no value made for a cell.
    bool SelectEachRaw(const QString& jetSql, const std::function<bool(const RawCell* cells)>& each);

    // Parameterised statement in the engine's own dialect: values are bound, never spliced.
    bool Query(const QString& sql, const QVariantList& args, ResultSet* out = nullptr,
               int* affected = nullptr);
    // Inserts a row; returns the new key, or -1.
    qint64 Insert(const QString& table, const FieldValues& values);
    // Inserts a row into table (its key column keyColumn) and with it a row into follower whose
    // column followerKey takes the new row's key; followerTexts are statement texts of the
    // engine (the database's clock, say). Where the engine chains both in one statement (a
    // server: one round trip, not two) it does. The new key, or -1; run it inside a transaction
    // so that neither row stays without the other.
    qint64 InsertFollowed(const QString& table, const QString& keyColumn, const FieldValues& values,
                          const QString& follower, const QString& followerKey,
                          const FieldValues& followerValues,
                          const QList<QPair<QString, QString>>& followerTexts);
    // Updates the rows matching where (with ? placeholders bound to whereArgs); rows affected, -1.
    int Update(const QString& table, const FieldValues& values, const QString& where,
               const QVariantList& whereArgs = {});
    int Delete(const QString& table, const QString& where, const QVariantList& whereArgs = {});

    // Runs work inside one transaction: everything lands, or nothing does when work
    // returns false or a statement inside it failed. Nested calls join the outer one. A
    // transaction the engine rolled back to break a deadlock or a conflict with another
    // connection runs again from its start, up to three times in all: work must set what it
    // reports afresh each time it runs.
    bool Transaction(const std::function<bool()>& work);
    // The transactions run again after the engine rolled them back to break a deadlock or a
    // conflict (see Transaction), since this connection was made.
    int TransactionsRetried() const { return m_retried; }

    // A server that went away (a restart, a cut network) fails the statements that meet it
    // with DbError::ServerAway. Outside a transaction, and at the start of one, the connection
    // is opened again (the same database, the same settings) and the statement tried once more,
    // but only when it cannot have landed: the server had closed the connection before it was
    // sent, or it only reads, or it is the transaction's BEGIN. A change that may have landed is
    // never sent twice; inside a transaction the lost connection fails the transaction (the
    // server rolled it back) and the next one connects anew.
    //
    // Ready() does the same for the data layer's own statements on Connection(): outside a
    // transaction, opens the connection again when the server closed it; false, with the
    // failure, when it cannot. NoteFailure records a failure of such a statement as Query's
    // own (its kind, the connection lost, the transaction failed); always false.
    bool Ready();
    bool NoteFailure(const QSqlError& error);
    // Counts the connections made: a statement prepared on Connection() before it changed
    // belongs to a connection that is gone.
    quint64 ConnectionNumber() const { return m_connectionNumber; }

    // Tables this connection keeps to itself from here on, each starting with the shared
    // table's rows as they stand: on a server, where several PCs share the database, a scratch
    // table one PC fills and then reads (the print pool) would otherwise show another PC's rows.
    // Nothing on an embedded file, which one program uses at a time. Called before each use;
    // made again after the connection was opened anew. Not inside a transaction.
    bool KeepPrivate(const QStringList& tables);
    // The private copies dropped: the shared tables are seen again (before the whole database
    // is replaced).
    bool DropPrivate();

    // How long a statement waits for another program's lock on the file before it fails as
    // busy (DbError::Busy). Applies at once and to every later open of this connection.
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return m_busyTimeout; }
    static constexpr int DefaultBusyTimeout = 5000;

    // The engine's connection, for the data layer's own use (the dialect, prepared statements).
    QSqlDatabase Connection() const;
    // The engine's particulars, as given at construction.
    const Dialect& SqlDialect() const { return *m_dialect; }
    // The statements every connection of the process has sent to its engine so far, each one
    // a round trip on a server: what an action costs beside its time. NoteStatement counts one
    // (for the data layer's own statements outside Query).
    static qint64 StatementsSent();
    static void NoteStatement();
    // Whether the driver of the program's engine is installed.
    static bool DriverAvailable();

    // Several PCs on one server. Every committed change of the records the pages show (the
    // tables of NoticedTables(), data/Schema.h) is announced on the dialect's channel
    // (Dialect::ChangeChannel), as one notice naming the records: a transaction's at its end,
    // within it (so it is delivered on commit only, and never for a rollback), a statement's
    // outside a transaction right after it. A connection opened for work listens on the channel
    // (again after a reconnect) and hears, while the event loop runs, the changes the others
    // committed, never its own: ChangedElsewhere. Nothing of it on an engine without a channel.
    //
    // Gives this connection the signed-in user's name among the sessions (data/Sessions.h):
    // "machine/user", kept after a reconnect; nothing on an engine without sessions. False,
    // with the failure, when the server refused it.
    bool NameSession(const QString& user);
    // The signed-in user's name given to NameSession (empty before sign-in), on every engine.
    const QString& SessionUser() const { return m_sessionUser; }
    // A change the data layer wrote through its own statements (a statement prepared once for
    // many rows): of table, of the row with key, or of rows not known one by one (key 0).
    void NoteChange(const QString& table, qint64 key = 0);

Q_SIGNALS:
    // Another connection committed a change of these records: "Bill:123" for a row known by
    // its key, the table alone ("Bill") for rows not known one by one.
    void ChangedElsewhere(const QStringList& records);

public:
    static constexpr int ApplicationId = 0x54455652; // "TEVR"
    // The schema this program writes; older files are upgraded by the steps of Migrate.h.
    static constexpr int SchemaVersion = 11;
    // The version of the first schema, the one CreateSchema starts from.
    static constexpr int BaseSchemaVersion = 1;

    // Whether this program works on a database whose schema has this version: the current
    // one, or an older one from BaseSchemaVersion on, which the start upgrades. Empty when it
    // does; otherwise why not, in the words the start and the restore both show, and its kind
    // (TooNew, TooOld) in *kind. Open refuses a file by it, so a restore accepts no file the
    // next start would refuse.
    static QString VersionRefusal(int version, DbError* kind = nullptr);

private:
    bool OpenConnection(const QString& path, bool mustExist, bool readOnly = false);
    bool ApplySettings(bool reading = false);
    bool CheckWritable(int version);
    bool Fail(const QString& error, DbError kind);
    bool Fail(const QSqlError& error);
    bool Reconnect();
    bool Begin();
    bool TransactionOnce(const std::function<bool()>& work);
    // Query without noting what it changed.
    bool Send(const QString& sql, const QVariantList& args, ResultSet* out, int* affected);
    // Listens on the dialect's channel for the changes of other connections.
    void Listen();
    // Sends the notice of the changes noted since the last one; false when it failed.
    bool Announce();
    bool RunQuery(const QString& sql, const QVariantList& args, ResultSet* out, int* affected);
    // Steps a read's rows through the dialect's cursor: next steps one row and hands it on,
    // giving 1 to go on, 0 at the end of the rows, -1 to stop reading.
    bool StepEach(const QString& jetSql, const std::function<int(RowCursor& cursor)>& next);
    qint64 RunInsert(const QString& sql, const QVariantList& args);

    const Dialect* m_dialect;
    QString m_name;
    QString m_path;
    QString m_target; // as given to the open, the password too: for opening again
    bool m_reading = false;
    quint64 m_connectionNumber = 0;
    // The tables kept private, and the connection they were made on.
    QStringList m_private;
    quint64 m_privateOn = 0;
    bool m_lost = false; // the server closed the connection: open it again before the next statement
    QString m_error;
    DbError m_errorKind = DbError::None;
    int m_busyTimeout = DefaultBusyTimeout;
    int m_depth = 0;
    // A statement of this connection is running: one started meanwhile (by a repaint while a
    // long statement calls back) is refused, never run inside it.
    bool m_inStatement = false;
    bool m_failedInTransaction = false;
    bool m_mayRetry = false; // a failure of this attempt the engine asks to be retried
    int m_retried = 0;
    QString m_sessionUser;
    // The changes not announced yet: the keys of each table's rows, 0 for rows not known.
    QMap<QString, QSet<qint64>> m_changes;
};

} // namespace tev
