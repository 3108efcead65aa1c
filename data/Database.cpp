#include "data/Database.h"

#include "data/RowCursor.h"

#include "data/Dialect.h"
#include "data/Errors.h"
#include "data/Schema.h"
#include "data/Sessions.h"
#include "rules/PublicFunction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace tev {

QString SqlText(const QString& text) {
    QString out = text;
    out.replace(u'\'', u"''"_s);
    return out;
}

QString SqlDate(const QDate& date) {
    return u"#"_s + date.toString(u"yyyy-M-d"_s) + u"#"_s;
}

namespace {

std::atomic<qint64> g_statements{0};

// The names of a result's columns as the program spells them, for an engine that folds them to
// lower case: as the statement writes them (its columns and aliases), else as the schema does.
QStringList ProgramSpelling(const QStringList& folded, const QString& sql) {
    static const QRegularExpression word(u"[A-Za-z_][A-Za-z0-9_]*"_s);
    QHash<QString, QString> spelled;
    for (const QString& name : SchemaColumnNames())
        spelled.insert(name.toLower(), name);
    for (const QRegularExpressionMatch& m : word.globalMatch(sql))
        spelled.insert(m.captured(0).toLower(), m.captured(0));
    QStringList out;
    out.reserve(folded.size());
    for (const QString& name : folded)
        out << spelled.value(name, name);
    return out;
}

// A connection target as messages and the log may show it: a server's password left out.
QString WithoutPassword(const QString& target) {
    static const QRegularExpression password(u"\\s*password\\s*=\\s*('([^'\\\\]|\\\\.)*'|\\S*)"_s);
    QString out = target;
    return out.remove(password);
}

} // namespace

qint64 Database::StatementsSent() {
    return g_statements.load(std::memory_order_relaxed);
}

void Database::NoteStatement() {
    g_statements.fetch_add(1, std::memory_order_relaxed);
}

QString WrittenTable(const QString& sql) {
    static const QRegularExpression write(u"^\\s*(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+\"?(\\w+)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString TranslateStatement(const QString& jetSql) {
    return SqliteDialect().Translate(jetSql);
}

// ---------------------------------------------------------------- ResultSet

void ResultSet::MoveBy(int n) {
    m_pos = std::clamp(m_pos + n, 0, int(m_rows.size()));
}

int ResultSet::ColumnIndex(const QString& column) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    // "Table.Column" asked as "Column", or the other way round.
    const QString bare = column.section(u'.', -1);
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].section(u'.', -1).compare(bare, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ResultSet::Value(const QString& column) const {
    if (m_pos < 0 || m_pos >= m_rows.size()) return {};
    const int c = ColumnIndex(column);
    if (c < 0) return {};
    return m_rows[m_pos][c];
}

QString ResultSet::AsString(const QString& column) const {
    const QVariant v = Value(column);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) {
        // Whole numbers read as text without a trailing ".0".
        const double d = v.toDouble();
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

qint64 ResultSet::AsInteger(const QString& column) const {
    const QVariant v = Value(column);
    if (v.isNull()) return 0;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok) return i;
    const double d = v.toDouble(&ok);
    return ok ? qint64(d) : 0;
}

double ResultSet::AsFloat(const QString& column) const {
    const QVariant v = Value(column);
    if (v.isNull()) return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

bool ResultSet::AsBoolean(const QString& column) const {
    const QVariant v = Value(column);
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(u"true"_s, Qt::CaseInsensitive) == 0 || (s.toLongLong() != 0);
    }
    return v.toLongLong() != 0;
}

QDate ResultSet::AsDate(const QString& column) const {
    return AsDateTime(column).date();
}

QDateTime ResultSet::AsDateTime(const QString& column) const {
    const QVariant v = Value(column);
    if (v.isNull()) return {};
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, u"yyyy-MM-dd HH:mm:ss"_s);
    if (dt.isValid()) return dt;
    const QDate d = QDate::fromString(s.left(10), u"yyyy-MM-dd"_s);
    if (d.isValid()) return QDateTime(d, QTime(0, 0));
    return {};
}

QVariant ResultSet::At(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size()) return {};
    return m_rows[row][column];
}

// ---------------------------------------------------------------- Database

namespace {

std::atomic<int> g_connectionCounter{0};

// The engine's own words, without the driver's wrapping.
QString EngineText(const QSqlError& e) {
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// An empty text box gives a null QString, which the driver would bind as NULL; the
// system's text columns hold empty text instead.
// Flags are integer columns: a yes or no is stored as 1 or 0 on every engine.
QVariant Bindable(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QStringLiteral("");
    if (v.typeId() == QMetaType::Bool) return QVariant(v.toBool() ? 1 : 0);
    return v;
}

// The table as NoticedTables() spells it and its key column; empty when other PCs are not told
// of its changes.
QPair<QString, QString> Noticed(const QString& table) {
    for (const auto& noticed : NoticedTables())
        if (noticed.first.compare(table, Qt::CaseInsensitive) == 0) return noticed;
    return {};
}

// The one row a change reaches by the table's key ("BillIndex = ?" with its value); 0 when
// it is not one row known by its key.
qint64 KeyOf(const QString& keyColumn, const QString& where, const QVariantList& whereArgs) {
    if (keyColumn.isEmpty() || whereArgs.size() != 1) return 0;
    const QString condition = where.simplified();
    if (condition.compare(keyColumn + u" = ?"_s, Qt::CaseInsensitive) != 0) return 0;
    return whereArgs[0].toLongLong();
}

// The notice of the changes: "Bill:12,Bill:13,Customer", a table alone when a change reached
// rows not known by their keys or too many to name.
QString NoticeText(const QMap<QString, QSet<qint64>>& changes) {
    constexpr qsizetype kMostKeys = 20;
    QStringList records;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().contains(0) || it.value().size() > kMostKeys) {
            records << it.key();
            continue;
        }
        QList<qint64> keys(it.value().cbegin(), it.value().cend());
        std::sort(keys.begin(), keys.end());
        for (const qint64 key : keys)
            records << u"%1:%2"_s.arg(it.key()).arg(key);
    }
    return records.join(u',');
}

} // namespace

Database::Database() : Database(SqliteDialect()) {}

Database::Database(const Dialect& dialect)
    : m_dialect(&dialect), m_name(u"tevrano-%1"_s.arg(++g_connectionCounter)) {}

void Database::UseDialect(const Dialect& dialect) {
    Close();
    m_dialect = &dialect;
}

Database::~Database() {
    Close();
}

bool Database::Fail(const QString& error, DbError kind) {
    m_error = error;
    m_errorKind = kind;
    if (m_depth > 0) m_failedInTransaction = true;
    return false;
}

bool Database::Fail(const QSqlError& error) {
    if (m_dialect->MayRetry(error)) m_mayRetry = true;
    DbError kind = m_dialect->ErrorKindOf(error);
    const bool connected = QSqlDatabase::contains(m_name);
    // Whatever the words, a failure on a connection the server has closed is the server's absence.
    if (kind != DbError::ServerAway && connected && m_dialect->ConnectionLost(Connection()))
        kind = DbError::ServerAway;
    if (kind == DbError::ServerAway && connected && !m_dialect->IsEmbedded()) m_lost = true;
    return Fail(EngineText(error), kind);
}

bool Database::NoteFailure(const QSqlError& error) {
    return Fail(error);
}

bool Database::Ready() {
    if (m_dialect->IsEmbedded()) return true;
    // Inside a transaction the lost connection took the transaction with it.
    if (m_depth > 0) return !m_lost || Fail(m_error, DbError::ServerAway);
    // A connection the driver closed after a failure is as lost as one the server closed.
    if (!m_lost && QSqlDatabase::contains(m_name) &&
        (!Connection().isOpen() || m_dialect->ConnectionLost(Connection()))) {
        LogEngineError(u"连接 %1"_s.arg(m_path), u"the server closed the connection"_s);
        m_lost = true;
    }
    return !m_lost || Reconnect();
}

// The connection again, to the database of the last open, with its settings. While the server
// is still away it stays lost, and the next statement tries again.
bool Database::Reconnect() {
    Close();
    m_lost = true;
    ++m_connectionNumber;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->DriverName(), m_name);
        m_dialect->SetUpConnection(db, m_target, true, m_reading, m_busyTimeout);
        if (!db.open()) {
            const QSqlError err = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            LogEngineError(u"连接 %1"_s.arg(m_path), EngineText(err));
            const DbError kind = m_dialect->ErrorKindOf(err);
            return Fail(EngineText(err),
                        kind == DbError::None || kind == DbError::Other ? DbError::ServerAway : kind);
        }
        m_dialect->RegisterFunctions(db);
    }
    m_lost = false;
    if (ApplySettings(m_reading)) {
        Listen();
        return true;
    }
    // A connection that cannot take its settings is as good as none.
    const QString error = m_error;
    const DbError kind = m_errorKind;
    Close();
    m_lost = true;
    return Fail(error, kind);
}

QSqlDatabase Database::Connection() const {
    return QSqlDatabase::database(m_name, false);
}

bool Database::DriverAvailable() {
    return QSqlDatabase::isDriverAvailable(SqliteDialect().DriverName());
}

bool Database::IsOpen() const {
    return QSqlDatabase::contains(m_name) && Connection().isOpen();
}

void Database::Close() {
    m_lost = false;
    if (!QSqlDatabase::contains(m_name)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Database::KeepPrivate(const QStringList& tables) {
    if (!IsOpen()) return Fail(u"数据库没有打开"_s, DbError::NotOpen);
    // After the connection was opened anew its private tables are gone.
    if (m_privateOn != m_connectionNumber) m_private.clear();
    for (const QString& table : tables) {
        if (m_private.contains(table)) continue;
        for (const QString& statement : m_dialect->PrivateTable(table))
            if (!Query(statement, {})) return false;
        m_private << table;
        m_privateOn = m_connectionNumber;
    }
    return true;
}

bool Database::DropPrivate() {
    for (const QString& statement : m_dialect->DropPrivateTables())
        if (!Query(statement, {})) return false;
    m_private.clear();
    return true;
}

void Database::SetBusyTimeout(int milliseconds) {
    m_busyTimeout = std::max(0, milliseconds);
    if (!IsOpen()) return;
    QSqlQuery q(Connection());
    if (!q.exec(m_dialect->BusyTimeoutStatement(m_busyTimeout))) Fail(q.lastError());
}

bool Database::OpenConnection(const QString& path, bool mustExist, bool readOnly) {
    Close();
    // What messages and the log may show: a server's password never.
    m_path = m_dialect->IsEmbedded() ? path : WithoutPassword(path);
    m_target = path;
    m_reading = readOnly;
    ++m_connectionNumber;
    m_error.clear();
    m_errorKind = DbError::None;
    if (m_dialect->IsEmbedded()) {
        const QFileInfo info(path);
        if (mustExist && !info.isFile()) return Fail(u"数据库文件不存在：%1"_s.arg(path), DbError::NotFound);
        if (!mustExist && info.exists()) return Fail(u"文件已经存在：%1"_s.arg(path), DbError::Other);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->DriverName(), m_name);
    m_dialect->SetUpConnection(db, path, mustExist, readOnly, m_busyTimeout);
    if (!db.open()) {
        const QSqlError err = db.lastError();
        Close();
        return Fail(err);
    }
    m_dialect->RegisterFunctions(db);
    return true;
}

bool Database::ApplySettings(bool reading) {
    QSqlQuery q(Connection());
    // A connection that only reads needs no durability settings, and must not change the
    // file's journal.
    QStringList statements = reading ? QStringList() : m_dialect->SessionStatements();
    statements << m_dialect->BusyTimeoutStatement(m_busyTimeout);
    // The name the sign-in gave the connection, again on a new one.
    if (!m_sessionUser.isEmpty())
        statements << m_dialect->NameSessionStatement(
            SessionName(QSysInfo::machineHostName(), m_sessionUser));
    statements.removeAll(QString());
    for (const QString& statement : statements) {
        if (!q.exec(statement)) return Fail(q.lastError());
    }
    return true;
}

// Takes the write lock and changes the file's stamp to what it is, then rolls back: a file
// the system lets the engine open only for reading (its permissions, a read-only disk)
// refuses the lock, and a folder that cannot be written refuses the journal the change
// needs. Nothing of it stays in the file. Another program's lock and a full disk are no
// reason to refuse the database: the saves say so when they meet them.
bool Database::CheckWritable(int version) {
    QSqlQuery q(Connection());
    const bool ok = q.exec(m_dialect->BeginWrite()) && q.exec(m_dialect->WriteSchemaVersion(version));
    const QSqlError err = q.lastError();
    q.exec(u"ROLLBACK"_s);
    if (ok) return true;
    const DbError kind = m_dialect->ErrorKindOf(err);
    if (kind == DbError::Busy || kind == DbError::DiskFull) return true;
    LogEngineError(u"写入 %1"_s.arg(m_path), EngineText(err));
    const QString file = QDir::toNativeSeparators(m_path);
    switch (kind) {
    case DbError::ReadOnly:
    case DbError::NoPermission:
    case DbError::NotFound: // the journal could not be made beside the file
        return Fail(u"%1：%2"_s.arg(ReasonText(DbError::ReadOnly), file), DbError::ReadOnly);
    default: {
        const QString reason = ReasonText(kind);
        return Fail(u"数据库文件无法写入：%1"_s.arg(file) + (reason.isEmpty() ? QString() : u"\n"_s + reason),
                    kind);
    }
    }
}

bool Database::Open(const QString& path, OpenFor purpose) {
    const bool reading = purpose == OpenFor::Reading;
    if (!OpenConnection(path, true, reading)) {
        if (m_errorKind == DbError::NotFound && m_dialect->IsEmbedded()) return false;
        LogEngineError(u"打开 %1"_s.arg(m_path), m_error);
        const DbError kind = m_errorKind;
        return Fail(u"数据库文件无法打开：%1"_s.arg(ReasonText(kind)), kind);
    }
    QSqlQuery q(Connection());
    // The first read of the file tells a database from any other file.
    if (!q.exec(m_dialect->ReadApplicationId()) || !q.next()) {
        const QSqlError err = q.lastError();
        DbError kind = m_dialect->ErrorKindOf(err);
        if (kind == DbError::None || kind == DbError::Other) kind = DbError::NotADatabase;
        LogEngineError(u"打开 %1"_s.arg(m_path), EngineText(err));
        Close();
        return Fail(u"数据库文件无法打开：%1"_s.arg(ReasonText(kind)), kind);
    }
    const int appId = q.value(0).toInt();
    q.finish();
    if (appId != ApplicationId) {
        Close();
        return Fail(u"文件 %1 不是本程序的数据库"_s.arg(path), DbError::NotADatabase);
    }
    if (!q.exec(m_dialect->ReadSchemaVersion()) || !q.next()) {
        const QSqlError err = q.lastError();
        Close();
        return Fail(err);
    }
    const int version = q.value(0).toInt();
    q.finish();
    DbError versionKind = DbError::None;
    if (const QString refusal = VersionRefusal(version, &versionKind); !refusal.isEmpty()) {
        Close();
        return Fail(refusal, versionKind);
    }
    const QStringList missing = MissingTables(*this);
    if (!missing.isEmpty()) {
        const QString err =
            m_error.isEmpty() ? u"数据库缺少数据表：%1"_s.arg(missing.join(u", "_s)) : m_error;
        Close();
        return Fail(err, DbError::NotADatabase);
    }
    if (!ApplySettings(reading)) {
        LogEngineError(u"打开 %1"_s.arg(m_path), m_error);
        const DbError kind = m_errorKind;
        Close();
        return Fail(u"数据库文件无法打开：%1"_s.arg(ReasonText(kind)), kind);
    }
    // A server answers for its own storage: its refusals come with the saves.
    if (!reading && m_dialect->IsEmbedded() && !CheckWritable(version)) {
        const QString error = m_error;
        const DbError kind = m_errorKind;
        Close();
        return Fail(error, kind);
    }
    Listen();
    return true;
}

QString Database::VersionRefusal(int version, DbError* kind) {
    const auto refuse = [kind](DbError why, const QString& words) {
        if (kind) *kind = why;
        return words;
    };
    if (version > SchemaVersion)
        return refuse(DbError::TooNew, u"数据库版本 %1 比本程序新，请升级程序"_s.arg(version));
    if (version < BaseSchemaVersion)
        return refuse(DbError::TooOld, u"数据库版本 %1 无法由本程序升级"_s.arg(version));
    if (kind) *kind = DbError::None;
    return {};
}

bool Database::CreateNew(const QString& path) {
    const bool embedded = m_dialect->IsEmbedded();
    // A server's database is made by its administrator; the program takes it only while it
    // holds nothing.
    if (!OpenConnection(path, !embedded)) return false;
    QSqlQuery q(Connection());
    if (!embedded) {
        if (!q.exec(m_dialect->TableListStatement())) {
            const QSqlError err = q.lastError();
            Close();
            return Fail(err);
        }
        const bool holdsTables = q.next();
        q.finish();
        if (holdsTables) {
            Close();
            return Fail(u"数据库不是空的"_s, DbError::Other);
        }
        // Nobody else may be working on it while it is being made.
        if (QString refusal; !NoOtherConnections(*this, &refusal)) {
            const QString error = refusal.isEmpty() ? m_error : refusal;
            const DbError kind = refusal.isEmpty() ? m_errorKind : DbError::Busy;
            Close();
            return Fail(error, kind);
        }
    }
    if (!q.exec(m_dialect->WriteApplicationId(ApplicationId)) ||
        !q.exec(m_dialect->WriteSchemaVersion(BaseSchemaVersion))) {
        const QSqlError err = q.lastError();
        Close();
        return Fail(err);
    }
    return ApplySettings();
}

namespace {

// A statement that only reads: run again, it changes nothing.
bool OnlyReads(const QString& sql) {
    return sql.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive);
}

} // namespace

bool Database::Query(const QString& sql, const QVariantList& args, ResultSet* out, int* affected) {
    // A read without values, whose changed rows nobody counts, steps through the dialect's
    // cursor (RunQuery); anything else through the driver, counting what it changed.
    if (out && args.isEmpty() && !affected && OnlyReads(sql)) return Send(sql, args, out, nullptr);
    int rows = -1;
    if (!Send(sql, args, out, &rows)) return false;
    if (affected) *affected = rows;
    if (rows != 0 && !m_dialect->ChangeChannel().isEmpty() && !OnlyReads(sql)) NoteChange(WrittenTable(sql));
    return true;
}

bool Database::Send(const QString& sql, const QVariantList& args, ResultSet* out, int* affected) {
    if (!Ready()) return false;
    if (!IsOpen()) return Fail(u"数据库没有打开"_s, DbError::NotOpen);
    if (RunQuery(sql, args, out, affected)) return true;
    // The connection went while a read ran, outside a transaction: it runs once more on a new
    // one. A change is never sent again: it may have landed before the answer was lost.
    if (!m_lost || m_depth > 0 || !OnlyReads(sql) || !Reconnect()) return false;
    return RunQuery(sql, args, out, affected);
}

namespace {

// Marks a statement of the connection as running for as long as it lives.
struct Running {
    bool& running;
    explicit Running(bool& flag) : running(flag) { running = true; }
    ~Running() { running = false; }
};

} // namespace

bool Database::RunQuery(const QString& sql, const QVariantList& args, ResultSet* out, int* affected) {
    if (m_inStatement) return Fail(u"数据库正忙：另一条语句尚未结束"_s, DbError::Busy);
    const Running running(m_inStatement);
    if (out && args.isEmpty() && !affected) {
        // A read: its rows stepped through the dialect's cursor.
        std::unique_ptr<RowCursor> cursor = m_dialect->OpenCursor(Connection());
        NoteStatement();
        if (!cursor->Start(sql)) return Fail(cursor->Error());
        *out = ResultSet();
        out->m_columns = cursor->Columns();
        if (m_dialect->FoldsNames()) out->m_columns = ProgramSpelling(out->m_columns, sql);
        QVector<QVariant> row;
        while (cursor->Next(row))
            out->m_rows.push_back(row);
        if (cursor->Error().isValid()) return Fail(cursor->Error());
        out->m_pos = 0;
        return true;
    }
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    // A statement without values runs as it is: a server prepares only queries and changes of
    // rows, never a change of the schema.
    NoteStatement();
    if (args.isEmpty()) {
        if (!q.exec(sql)) return Fail(q.lastError());
    } else {
        if (!q.prepare(sql)) return Fail(q.lastError());
        for (int i = 0; i < args.size(); ++i)
            q.bindValue(i, Bindable(args[i]));
        if (!q.exec()) return Fail(q.lastError());
    }
    if (affected) *affected = q.numRowsAffected();
    if (out) {
        *out = ResultSet();
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            out->m_columns << rec.fieldName(i);
        if (m_dialect->FoldsNames()) out->m_columns = ProgramSpelling(out->m_columns, sql);
        const int cols = rec.count();
        while (q.next()) {
            QVector<QVariant> row(cols);
            for (int i = 0; i < cols; ++i)
                row[i] = q.value(i);
            out->m_rows.push_back(std::move(row));
        }
        if (q.lastError().isValid()) return Fail(q.lastError());
        out->m_pos = 0;
    }
    return true;
}

bool Database::Select(const QString& jetSql, ResultSet& out) {
    ResultSet result;
    if (!Query(m_dialect->Translate(jetSql), {}, &result)) return false;
    out = std::move(result);
    return true;
}

bool Database::StepEach(const QString& jetSql, const std::function<int(RowCursor& cursor)>& next) {
    const QString sql = m_dialect->Translate(jetSql);
    for (int attempt = 0;; ++attempt) {
        if (!Ready()) return false;
        if (!IsOpen()) return Fail(u"数据库没有打开"_s, DbError::NotOpen);
        bool delivered = false;
        {
            std::unique_ptr<RowCursor> cursor = m_dialect->OpenCursor(Connection());
            NoteStatement();
            if (cursor->Start(sql)) {
                for (;;) {
                    const int step = next(*cursor);
                    if (step < 0) return true;
                    if (step == 0) break;
                    delivered = true;
                }
                if (!cursor->Error().isValid()) return true;
            }
            Fail(cursor->Error());
        }
        // A read that met a server gone runs once more on a new connection, as Select does,
        // unless rows were handed on already: those would come twice.
        if (attempt > 0 || delivered || !m_lost || m_depth > 0 || !Reconnect()) return false;
    }
}

bool Database::SelectEach(const QString& jetSql,
                          const std::function<bool(const QVector<QVariant>& row)>& each) {
    QVector<QVariant> row;
    return StepEach(jetSql, [&](RowCursor& cursor) {
        if (!cursor.Next(row)) return 0;
        return each(row) ? 1 : -1;
    });
}

bool Database::SelectEachRaw(const QString& jetSql, const std::function<bool(const RawCell* cells)>& each) {
    std::vector<RawCell> cells;
    return StepEach(jetSql, [&](RowCursor& cursor) {
        cells.resize(size_t(cursor.Columns().size()));
        if (!cursor.NextRaw(cells.data())) return 0;
        return each(cells.data()) ? 1 : -1;
    });
}

int Database::Execute(const QString& jetSql) {
    int affected = 0;
    if (!Query(m_dialect->Translate(jetSql), {}, nullptr, &affected)) return -1;
    return affected;
}

qint64 Database::Insert(const QString& table, const FieldValues& values) {
    QStringList cols, marks;
    QVariantList args;
    for (const auto& [col, value] : values) {
        cols << col;
        marks << u"?"_s;
        args << value;
    }
    const QString sql = (cols.isEmpty() ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table)
                                        : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, cols.join(u", "_s),
                                                                                   marks.join(u", "_s))) +
                        m_dialect->InsertReturningKey();
    if (!Ready()) return -1;
    if (!IsOpen()) return Fail(u"数据库没有打开"_s, DbError::NotOpen), -1;
    const qint64 key = RunInsert(sql, args);
    if (key >= 0) NoteChange(table, key > 0 ? key : 0);
    return key;
}

qint64 Database::InsertFollowed(const QString& table, const QString& keyColumn, const FieldValues& values,
                                const QString& follower, const QString& followerKey,
                                const FieldValues& followerValues,
                                const QList<QPair<QString, QString>>& followerTexts) {
    if (!m_dialect->ChainsInserts()) {
        const qint64 key = Insert(table, values);
        if (key < 0) return -1;
        FieldValues next = followerValues;
        next.append({followerKey, key});
        QStringList cols, marks;
        QVariantList args;
        for (const auto& [col, text] : followerTexts) {
            cols << col;
            marks << text;
        }
        for (const auto& [col, value] : next) {
            cols << col;
            marks << u"?"_s;
            args << value;
        }
        return Query(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(follower, cols.join(u", "_s),
                                                              marks.join(u", "_s)),
                     args)
                   ? key
                   : -1;
    }
    QStringList cols, marks, followerCols, followerMarks;
    QVariantList args;
    for (const auto& [col, value] : values) {
        cols << col;
        marks << u"?"_s;
        args << value;
    }
    for (const auto& [col, text] : followerTexts) {
        followerCols << col;
        followerMarks << text;
    }
    for (const auto& [col, value] : followerValues) {
        followerCols << col;
        followerMarks << u"?"_s;
        args << value;
    }
    followerCols << followerKey;
    followerMarks << u"(SELECT %1 FROM Added)"_s.arg(keyColumn);
    const QString sql =
        u"WITH Added AS (INSERT INTO %1 (%2) VALUES (%3) RETURNING %4) INSERT INTO %5 (%6) VALUES "
        "(%7) RETURNING %8"_s.arg(table, cols.join(u", "_s), marks.join(u", "_s), keyColumn, follower,
                                  followerCols.join(u", "_s), followerMarks.join(u", "_s), followerKey);
    if (!Ready()) return -1;
    if (!IsOpen()) return Fail(u"数据库没有打开"_s, DbError::NotOpen), -1;
    const qint64 key = RunInsert(sql, args);
    if (key >= 0) NoteChange(table, key > 0 ? key : 0);
    return key;
}

qint64 Database::RunInsert(const QString& sql, const QVariantList& args) {
    if (m_inStatement) return Fail(u"数据库正忙：另一条语句尚未结束"_s, DbError::Busy), -1;
    const Running running(m_inStatement);
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) return Fail(q.lastError()), -1;
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, Bindable(args[i]));
    NoteStatement();
    if (!q.exec()) return Fail(q.lastError()), -1;
    if (m_dialect->InsertReturningKey().isEmpty()) return q.lastInsertId().toLongLong();
    return q.next() ? q.value(0).toLongLong() : 0;
}

int Database::Update(const QString& table, const FieldValues& values, const QString& where,
                     const QVariantList& whereArgs) {
    QStringList sets;
    QVariantList args;
    for (const auto& [col, value] : values) {
        sets << col + u" = ?"_s;
        args << value;
    }
    args += whereArgs;
    QString sql = u"UPDATE %1 SET %2"_s.arg(table, sets.join(u", "_s));
    if (!where.isEmpty()) sql += u" WHERE "_s + where;
    int affected = 0;
    if (!Send(sql, args, nullptr, &affected)) return -1;
    if (affected != 0) NoteChange(table, KeyOf(Noticed(table).second, where, whereArgs));
    return affected;
}

int Database::Delete(const QString& table, const QString& where, const QVariantList& whereArgs) {
    QString sql = u"DELETE FROM %1"_s.arg(table);
    if (!where.isEmpty()) sql += u" WHERE "_s + where;
    int affected = 0;
    if (!Send(sql, whereArgs, nullptr, &affected)) return -1;
    if (affected != 0) NoteChange(table, KeyOf(Noticed(table).second, where, whereArgs));
    return affected;
}

// BEGIN changes nothing: when the server had closed the connection meanwhile, it runs once
// more on a new one.
bool Database::Begin() {
    QSqlError err;
    {
        QSqlQuery q(Connection());
        NoteStatement();
        if (q.exec(m_dialect->BeginWrite())) return true;
        err = q.lastError();
    }
    Fail(err);
    if (!m_lost || !Reconnect()) return false;
    QSqlQuery q(Connection());
    NoteStatement();
    return q.exec(m_dialect->BeginWrite()) || Fail(q.lastError());
}

bool Database::Transaction(const std::function<bool()>& work) {
    if (m_depth > 0) return TransactionOnce(work);
    // A transaction the engine rolled back to break a deadlock or a conflict with another PC's
    // is run again from its start, a few times, before its failure is reported. Everything it
    // did was undone, and work sets what it reports afresh each time.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        m_mayRetry = false;
        if (TransactionOnce(work)) return true;
        if (!m_mayRetry || attempt == kAttempts) return false;
        ++m_retried;
    }
}

bool Database::TransactionOnce(const std::function<bool()>& work) {
    if (m_depth > 0) { // joins the outer transaction
        ++m_depth;
        const bool ok = work();
        --m_depth;
        if (!ok) m_failedInTransaction = true;
        return ok && !m_failedInTransaction;
    }
    if (!Ready()) return false;
    if (!IsOpen()) return Fail(u"数据库没有打开"_s, DbError::NotOpen);
    if (!Begin()) return false;
    QSqlQuery q(Connection());
    m_depth = 1;
    NoteStatement(); // its end: COMMIT or ROLLBACK
    m_failedInTransaction = false;
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
        m_depth = 0;
        m_changes.clear();
        q.exec(u"ROLLBACK"_s);
        throw;
    }
    // The other PCs hear of the changes with the commit, and of none rolled back.
    if (ok && !m_failedInTransaction && !m_changes.isEmpty()) ok = Announce();
    m_depth = 0;
    m_changes.clear();
    if (ok && !m_failedInTransaction) {
        if (q.exec(u"COMMIT"_s)) return true;
        // A COMMIT whose answer was lost with the connection may have landed or not: it is
        // reported as failed (ServerAway) and never sent again. Whether it landed is for the
        // user to look at once the server is back.
        const QSqlError err = q.lastError();
        q.exec(u"ROLLBACK"_s);
        m_failedInTransaction = false;
        return Fail(err);
    }
    const QString err = m_error;
    const DbError kind = m_errorKind;
    q.exec(u"ROLLBACK"_s);
    m_failedInTransaction = false;
    m_error = err;
    m_errorKind = kind;
    return false;
}

void Database::NoteChange(const QString& table, qint64 key) {
    if (m_dialect->ChangeChannel().isEmpty()) return;
    const QString noticed = Noticed(table).first;
    if (noticed.isEmpty()) return;
    m_changes[noticed].insert(key);
    // A statement outside a transaction has committed already.
    if (m_depth == 0) Announce();
}

bool Database::Announce() {
    const QString notice = NoticeText(m_changes);
    m_changes.clear();
    if (notice.isEmpty()) return true;
    QSqlQuery q(Connection());
    NoteStatement();
    if (q.exec(m_dialect->NoticeStatement(notice))) return true;
    const QSqlError err = q.lastError();
    LogEngineError(u"通知其他电脑 %1"_s.arg(m_path), EngineText(err));
    // Within a transaction the failed statement took the transaction with it; after a change
    // that has landed, the change stands and only the notice is lost.
    return m_depth > 0 ? Fail(err) : false;
}

void Database::Listen() {
    const QString channel = m_dialect->ChangeChannel();
    if (channel.isEmpty() || m_reading || !IsOpen()) return;
    QSqlDriver* driver = Connection().driver();
    NoteStatement();
    if (!driver->subscribeToNotification(channel)) {
        // The program works on without hearing of the others' changes.
        LogEngineError(u"监听 %1"_s.arg(m_path), EngineText(driver->lastError()));
        return;
    }
    connect(
        driver, &QSqlDriver::notification, this,
        [this, channel](const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload) {
            // A connection hears its own notices too: those are no news to it.
            if (name != channel || source == QSqlDriver::SelfSource) return;
            Q_EMIT ChangedElsewhere(payload.toString().split(u',', Qt::SkipEmptyParts));
        });
}

bool Database::NameSession(const QString& user) {
    m_sessionUser = user;
    const QString statement = m_dialect->NameSessionStatement(SessionName(QSysInfo::machineHostName(), user));
    if (statement.isEmpty() || !IsOpen()) return true;
    return Query(statement, {});
}

} // namespace tev
