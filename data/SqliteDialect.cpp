#include "data/Dialect.h"

#include "data/Backup.h"
#include "data/Database.h"
#include "data/ProgramSql.h"
#include "data/RowCursor.h"
#include "data/RowWriter.h"
#include "rules/PublicFunction.h"

#include <QCollator>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// Orders Chinese text as a Chinese reader expects (by pinyin); registered on every
// connection under the name PINYIN. Columns keep NOCASE, so the file stays readable
// by tools that know nothing of this collation.
int PinyinCompare(void* arg, int len1, const void* s1, int len2, const void* s2) {
    auto* collator = static_cast<QCollator*>(arg);
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), len1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), len2);
    return collator->compare(a, b);
}

void DestroyCollator(void* arg) {
    delete static_cast<QCollator*>(arg);
}

// InStr as the system's statements expect it: the 1-based position of the second text in
// the first, compared without regard to case, 0 when it is not there.
void InStrFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto text = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    };
    const qsizetype at = text(argv[0]).indexOf(text(argv[1]), 0, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at + 1);
}

// Round as the system's statements expect it, by the program's one rule: to at most four
// places on the value's exact units, halves away from zero.
void RoundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int places = argc > 1 ? std::clamp(sqlite3_value_int(argv[1]), 0, 4) : 0;
    sqlite3_result_double(ctx, RoundAmount(sqlite3_value_double(argv[0]), places));
}

// The exact sum of amounts for the program's own statements: each value counted in whole
// ten-thousandths (AmountUnits) and added as a 64-bit integer; null over no values, as Sum.
// Much cheaper per row than the same count written as an expression.
struct UnitsTotal {
    qint64 units;
    bool any;
};

void AmountUnitsSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    auto* total = static_cast<UnitsTotal*>(sqlite3_aggregate_context(ctx, sizeof(UnitsTotal)));
    if (!total) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    total->units += AmountUnits(sqlite3_value_double(argv[0]));
    total->any = true;
}

void AmountUnitsSumFinal(sqlite3_context* ctx) {
    const auto* total = static_cast<UnitsTotal*>(sqlite3_aggregate_context(ctx, 0));
    if (total && total->any)
        sqlite3_result_int64(ctx, total->units);
    else
        sqlite3_result_null(ctx);
}

sqlite3* NativeHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

sqlite3* HandleOf(const Database& db) {
    return db.IsOpen() ? NativeHandle(db.Connection()) : nullptr;
}

void RemoveCopy(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + u"-journal"_s);
}

// What an engine result code (primary or extended) means for the user.
DbError KindOfCode(int code) {
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return DbError::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Busy;
    case SQLITE_FULL:
        return DbError::DiskFull;
    case SQLITE_READONLY:
        return DbError::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return DbError::NoPermission;
    case SQLITE_NOTADB:
        return DbError::NotADatabase;
    case SQLITE_CORRUPT:
        return DbError::Corrupt;
    case SQLITE_CANTOPEN:
        return DbError::NotFound;
    default:
        return DbError::Other;
    }
}

bool CopyFailed(CopyFailure* failure, int code, DbError kind) {
    if (failure) *failure = {code, kind, ReasonText(kind)};
    return false;
}

// Rows stepped with the engine's own interface, each value made as the driver makes it
// (whole numbers as 64-bit integers, fractions as doubles, blobs as bytes, an empty value as a
// null string, texts as strings) without the driver's per-row cache. Used for reads only.
class SteppedRows final : public RowCursor {
public:
    explicit SteppedRows(sqlite3* handle) : m_handle(handle) {}
    ~SteppedRows() override { sqlite3_finalize(m_statement); }
    bool Start(const QString& sql) override {
        if (!m_handle) {
            m_error = QSqlError(u"Unable to fetch row"_s, u"No query"_s, QSqlError::ConnectionError);
            return false;
        }
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, &tail);
        if (rc != SQLITE_OK) return Failed(u"Unable to execute statement"_s, rc);
        // One statement at a time, as the driver takes them.
        if (tail && !QByteArray(tail).trimmed().isEmpty()) {
            m_error = QSqlError(u"Unable to execute multiple statements at a time"_s, {},
                                QSqlError::StatementError, QString::number(SQLITE_MISUSE));
            return false;
        }
        const int columns = sqlite3_column_count(m_statement);
        for (int i = 0; i < columns; ++i) {
            // As the driver names them: no quotes, no table in front.
            QString name = QString::fromUtf8(sqlite3_column_name(m_statement, i)).remove(u'"');
            const qsizetype dot = name.lastIndexOf(u'.');
            m_columns << (dot < 0 ? name : name.mid(dot + 1));
        }
        return true;
    }
    const QStringList& Columns() const override { return m_columns; }
    bool NextInto(QVariant* row) override {
        if (!Step()) return false;
        const int columns = int(m_columns.size());
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                row[i] = QVariant(qint64(sqlite3_column_int64(m_statement, i)));
                break;
            case SQLITE_FLOAT:
                row[i] = QVariant(sqlite3_column_double(m_statement, i));
                break;
            case SQLITE_NULL:
                row[i] = QVariant(QMetaType::fromType<QString>());
                break;
            case SQLITE_BLOB:
                row[i] = QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, i)),
                                             sqlite3_column_bytes(m_statement, i)));
                break;
            default: {
                const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
                row[i] = QVariant(QString::fromUtf8(chars, sqlite3_column_bytes(m_statement, i)));
                break;
            }
            }
        }
        return true;
    }
    bool NextRaw(RawCell* cells) override {
        if (!Step()) return false;
        const int columns = int(m_columns.size());
        for (int i = 0; i < columns; ++i) {
            RawCell& cell = cells[i];
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                cell.kind = RawCell::Kind::Integer;
                cell.integer = sqlite3_column_int64(m_statement, i);
                break;
            case SQLITE_FLOAT:
                cell.kind = RawCell::Kind::Real;
                cell.real = sqlite3_column_double(m_statement, i);
                break;
            case SQLITE_NULL:
                cell.kind = RawCell::Kind::Null;
                break;
            case SQLITE_BLOB:
                cell.kind = RawCell::Kind::Bytes;
                cell.data = static_cast<const char*>(sqlite3_column_blob(m_statement, i));
                cell.size = sqlite3_column_bytes(m_statement, i);
                break;
            default:
                cell.kind = RawCell::Kind::Text;
                cell.data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
                cell.size = sqlite3_column_bytes(m_statement, i);
                break;
            }
        }
        return true;
    }
    QSqlError Error() const override { return m_error; }

private:
    // The next row; false at the end or on a failure (kept in m_error).
    bool Step() {
        if (!m_statement || m_done) return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            m_done = true;
            return false;
        }
        if (rc != SQLITE_ROW) {
            m_done = true;
            Failed(u"Unable to fetch row"_s, rc);
            return false;
        }
        return true;
    }
    bool Failed(const QString& what, int rc) {
        // As the driver reports it: the engine's message and its result code.
        m_error = QSqlError(what, QString::fromUtf8(sqlite3_errmsg(m_handle)), QSqlError::StatementError,
                            QString::number(rc));
        return false;
    }

    sqlite3* m_handle;
    sqlite3_stmt* m_statement = nullptr;
    QStringList m_columns;
    bool m_done = false;
    QSqlError m_error;
};

// A change statement run row by row with its values bound through the engine's own interface,
// as the driver binds them (texts as UTF-16, whole numbers as 64-bit integers).
class BoundRows final : public RowWriter {
public:
    explicit BoundRows(sqlite3* handle) : m_handle(handle) {}
    ~BoundRows() override { sqlite3_finalize(m_statement); }
    bool Start(const QString& sql) override {
        if (!m_handle) {
            m_error = QSqlError(u"Unable to execute statement"_s, u"No query"_s, QSqlError::ConnectionError);
            return false;
        }
        const QByteArray text = sql.toUtf8();
        const int rc =
            sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr);
        if (rc != SQLITE_OK) return Failed(rc);
        m_texts.resize(sqlite3_bind_parameter_count(m_statement));
        return true;
    }
    void BindText(int index, const QString& text) override {
        // Held here (shared, not copied) until the next run, so the engine may read it in place.
        QString& held = m_texts[size_t(index)];
        held = text.isNull() ? QString(u""_s) : text;
        sqlite3_bind_text16(m_statement, index + 1, held.utf16(), int(held.size() * sizeof(char16_t)),
                            SQLITE_STATIC);
    }
    void BindInteger(int index, qint64 value) override { sqlite3_bind_int64(m_statement, index + 1, value); }
    bool Run() override {
        const int rc = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        return rc == SQLITE_DONE || rc == SQLITE_ROW || Failed(rc);
    }
    QSqlError Error() const override { return m_error; }

private:
    bool Failed(int rc) {
        // As the driver reports it: the engine's message and its result code.
        m_error = QSqlError(u"Unable to execute statement"_s, QString::fromUtf8(sqlite3_errmsg(m_handle)),
                            QSqlError::StatementError, QString::number(rc));
        return false;
    }

    sqlite3* m_handle;
    sqlite3_stmt* m_statement = nullptr;
    std::vector<QString> m_texts;
    QSqlError m_error;
};

class Sqlite final : public Dialect {
public:
    QString DriverName() const override { return u"QSQLITE"_s; }
    void SetUpConnection(QSqlDatabase& connection, const QString& target, bool mustExist, bool readOnly,
                         int busyTimeout) const override {
        connection.setDatabaseName(target);
        // Never create a file by accident when it must exist.
        const QString wait = u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(busyTimeout);
        if (readOnly)
            connection.setConnectOptions(u"QSQLITE_OPEN_READONLY;"_s + wait);
        else
            connection.setConnectOptions(mustExist ? u"QSQLITE_OPEN_READWRITE_NOCREATE;"_s + wait : wait);
    }
    bool FoldsNames() const override { return false; }
    bool IsEmbedded() const override { return true; }
    QStringList SessionStatements() const override {
        // A rollback journal with full syncs: a crash or power loss leaves either the whole
        // change or none of it, and the database stays one file that backups can copy.
        return {u"PRAGMA journal_mode = DELETE"_s, u"PRAGMA synchronous = FULL"_s,
                u"PRAGMA foreign_keys = OFF"_s};
    }
    QString BusyTimeoutStatement(int milliseconds) const override {
        return u"PRAGMA busy_timeout = %1"_s.arg(milliseconds);
    }
    bool RegisterFunctions(const QSqlDatabase& connection) const override {
        sqlite3* h = NativeHandle(connection);
        if (!h) return false;
        auto* collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
        collator->setCaseSensitivity(Qt::CaseInsensitive);
        bool ok = sqlite3_create_collation_v2(h, "PINYIN", SQLITE_UTF8, collator, PinyinCompare,
                                              DestroyCollator) == SQLITE_OK;
        for (int args : {1, 2})
            ok = sqlite3_create_function_v2(h, "round", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                            RoundFunction, nullptr, nullptr, nullptr) == SQLITE_OK &&
                 ok;
        ok = sqlite3_create_function_v2(h, "instr", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        InStrFunction, nullptr, nullptr, nullptr) == SQLITE_OK &&
             ok;
        ok = sqlite3_create_function_v2(h, "AmountUnitsSum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        nullptr, AmountUnitsSumStep, AmountUnitsSumFinal,
                                        nullptr) == SQLITE_OK &&
             ok;
        return ok;
    }
    QString BeginWrite() const override { return u"BEGIN IMMEDIATE"_s; }
    // A reading transaction holds the file's shared lock from its first read to its end.
    QString BeginSnapshot() const override { return u"BEGIN"_s; }
    QString SessionsStatement() const override { return {}; }

    QString Translate(const QString& programSql) const override { return TranslateProgramSql(programSql); }
    QString PinyinOrder(const QString& column) const override { return column + u" Collate PINYIN"_s; }
    QString AmountUnits(const QString& amount) const override {
        // CAST of a real goes toward zero: adding half with the value's sign first rounds
        // halves away from zero, as the program's AmountUnits does with the same doubles.
        return u"CAST((%1) * 10000 + (CASE WHEN (%1) < 0 THEN -0.5 ELSE 0.5 END) AS INTEGER)"_s.arg(amount);
    }
    QString AmountUnitsSum(const QString& amount) const override {
        // The connection's own aggregate: the same count as AmountUnits, row by row.
        return u"AmountUnitsSum(%1)"_s.arg(amount);
    }
    QString UnitsToCents(const QString& units) const override {
        // Integer division goes toward zero too.
        return u"(CASE WHEN (%1) < 0 THEN ((%1) - 50) / 100 ELSE ((%1) + 50) / 100 END)"_s.arg(units);
    }
    QString NowText() const override { return u"strftime('%Y-%m-%d %H:%M', 'now', 'localtime')"_s; }
    QString NowSecondsText() const override { return u"strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')"_s; }
    QString TableListStatement() const override {
        return u"SELECT name FROM sqlite_master WHERE type = 'table'"_s;
    }

    DbError ErrorKind(const QString& engineCode) const override { return KindOfCode(engineCode.toInt()); }
    int FailureNumber(DbError kind) const override {
        switch (kind) {
        case DbError::NotADatabase:
        case DbError::TooNew:
        case DbError::TooOld:
            return SQLITE_NOTADB;
        case DbError::Corrupt:
            return SQLITE_CORRUPT;
        default:
            return SQLITE_MISUSE;
        }
    }

    QString ColumnType(Column column) const override {
        switch (column) {
        case Column::Identity: // AUTOINCREMENT: a deleted row's key is never given again
            return u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
        case Column::Key:
            return u"INTEGER PRIMARY KEY"_s;
        case Column::Integer:
        case Column::Units: // the engine's integers are 64 bits
            return u"INTEGER"_s;
        case Column::Amount: // 8-byte floating point
            return u"REAL"_s;
        case Column::Text:
            return u"TEXT"_s;
        case Column::Name:
            return u"TEXT COLLATE NOCASE"_s;
        }
        return {};
    }
    QString KeyedTableOptions() const override { return u" WITHOUT ROWID"_s; }
    // The functions and the collation live on the connection (RegisterFunctions), and a key
    // given by hand moves the engine's count on by itself.
    QStringList SchemaPreamble() const override { return {}; }
    QStringList ResetIdentity(const QString&, const QString&) const override { return {}; }
    QString InsertReturningKey() const override { return {}; }
    QStringList CreateTrigger(const Trigger& t) const override {
        QString sql = u"CREATE TRIGGER %1 AFTER %2 ON %3 "_s.arg(t.name, t.event, t.table);
        if (!t.when.isEmpty()) sql += u"WHEN %1 "_s.arg(t.when);
        return {sql + u"BEGIN "_s + t.body.join(u"; "_s) + u"; END"_s};
    }
    QString DropTrigger(const QString& name, const QString&) const override {
        return u"DROP TRIGGER IF EXISTS %1"_s.arg(name);
    }
    QString SchemaObjectsStatement() const override {
        return u"SELECT type AS kind, name, CASE WHEN type = 'trigger' THEN sql ELSE '' END AS definition "
               "FROM sqlite_master WHERE type IN ('table', 'index', 'trigger')"_s;
    }
    QString TriggerDefinition(const QStringList& create) const override { return create.join(u"; "_s); }

    QString ReadApplicationId() const override { return u"PRAGMA application_id"_s; }
    QString WriteApplicationId(int id) const override { return u"PRAGMA application_id = %1"_s.arg(id); }
    QString ReadSchemaVersion() const override { return u"PRAGMA user_version"_s; }
    QString WriteSchemaVersion(int version) const override {
        return u"PRAGMA user_version = %1"_s.arg(version);
    }

    // The engine's backup: every page in one step under one read lock, so the copy is one
    // committed state even while other connections write.
    bool CopyDatabase(Database& source, const QString& target, CopyFailure* failure, bool) const override {
        sqlite3* from = HandleOf(source);
        if (!from) return CopyFailed(failure, SQLITE_MISUSE, DbError::NotOpen);
        sqlite3* dest = nullptr;
        int rc = sqlite3_open_v2(target.toUtf8().constData(), &dest,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            if (sqlite3_backup* backup = sqlite3_backup_init(dest, "main", from, "main")) {
                // Another program writing holds the file for the moment of its commit: the step
                // is tried again for as long as a statement waits for a busy database.
                QElapsedTimer waited;
                waited.start();
                rc = sqlite3_backup_step(backup, -1);
                while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) &&
                       waited.elapsed() < source.BusyTimeout()) {
                    sqlite3_sleep(10);
                    rc = sqlite3_backup_step(backup, -1);
                }
                const int finished = sqlite3_backup_finish(backup);
                rc = rc == SQLITE_DONE ? finished : rc;
            } else {
                rc = sqlite3_errcode(dest);
            }
        }
        if (rc != SQLITE_OK) {
            // The operating system's own error number where there is one (a folder that cannot
            // be written, a full disk), the engine's result code otherwise.
            const int system = dest ? sqlite3_system_errno(dest) : 0;
            const QString engine =
                dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString::fromUtf8(sqlite3_errstr(rc));
            LogEngineError(u"复制数据库到 %1"_s.arg(target), engine);
            sqlite3_close(dest);
            RemoveCopy(target);
            DbError kind = system != 0 ? ErrorFromSystemError(system) : KindOfCode(rc);
            if (kind == DbError::Other) kind = KindOfCode(rc);
            return CopyFailed(failure, system != 0 ? system : rc, kind);
        }
        rc = sqlite3_close(dest);
        if (rc != SQLITE_OK) {
            LogEngineError(u"关闭 %1"_s.arg(target), QString::fromUtf8(sqlite3_errstr(rc)));
            RemoveCopy(target);
            return CopyFailed(failure, rc, KindOfCode(rc));
        }
        return true;
    }
    std::unique_ptr<RowCursor> OpenCursor(const QSqlDatabase& connection) const override {
        return std::make_unique<SteppedRows>(NativeHandle(connection));
    }
    std::unique_ptr<RowWriter> OpenWriter(const QSqlDatabase& connection) const override {
        return std::make_unique<BoundRows>(NativeHandle(connection));
    }
    qint64 StepEveryCell(const QSqlDatabase& connection, const QString& sql) const override {
        sqlite3* handle = NativeHandle(connection);
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (!handle ||
            sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
            return -1;
        const int columns = sqlite3_column_count(statement);
        qint64 rows = 0, touched = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    touched += sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    touched += qint64(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    touched +=
                        sqlite3_column_bytes(statement, c) + (sqlite3_column_text(statement, c) ? 1 : 0);
                }
            }
        }
        sqlite3_finalize(statement);
        // The cells are used, so that nothing of the stepping is left out.
        return touched == -42 ? -1 : rows;
    }
    void WatchLongStatements(Database& db, const std::function<void()>* tick) const override {
        sqlite3* handle = HandleOf(db);
        if (!handle) return;
        if (!tick) {
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
            return;
        }
        // About every millisecond of the engine's work; 0: the statement goes on.
        sqlite3_progress_handler(
            handle, 20000,
            [](void* watched) {
                (*static_cast<const std::function<void()>*>(watched))();
                return 0;
            },
            const_cast<std::function<void()>*>(tick));
    }
    PageCheck CheckPages(Database& db, bool thorough) const override {
        PageCheck check;
        check.ran = true;
        ResultSet rs;
        if (!db.Query(thorough ? u"PRAGMA integrity_check"_s : u"PRAGMA quick_check"_s, {}, &rs)) {
            // A page the engine cannot even read is damage too.
            check.failed = db.LastErrorKind() != DbError::Corrupt;
            if (!check.failed) check.problems << db.LastError();
            return check;
        }
        for (rs.First(); !rs.Eof(); rs.Next())
            if (const QString line = rs.At(rs.Position(), 0).toString(); line != u"ok"_s)
                check.problems << line;
        return check;
    }
    bool CheckIntact(Database& db, QString* problem) const override {
        ResultSet rs;
        if (!db.Query(u"PRAGMA quick_check"_s, {}, &rs)) {
            if (problem) *problem = db.LastError();
            return false;
        }
        if (rs.IsEmpty() || rs.At(0, 0).toString() != u"ok"_s) {
            if (problem) *problem = rs.At(0, 0).toString();
            return false;
        }
        return true;
    }
};

} // namespace

const Dialect& SqliteDialect() {
    static const Sqlite dialect;
    return dialect;
}

} // namespace tev
