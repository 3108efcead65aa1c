#include "data/Dialect.h"

#include "data/Backup.h"
#include "data/Database.h"
#include "data/Move.h"
#include "data/ProgramSql.h"
#include "data/Sessions.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSysInfo>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// The collation of the name columns: equal when only the case differs, so that =, a unique
// index, GROUP BY and DISTINCT treat "ABC" and "abc" as one name.
const QString kNoCase = u"name_nocase"_s;

// "host=/run/db port=5432 dbname='my db' user=tev" as its keys and values, in libpq's
// syntax: a value in single quotes may hold spaces, and \ takes the next character as it is.
QList<QPair<QString, QString>> ConnectionWords(const QString& target) {
    QList<QPair<QString, QString>> words;
    const qsizetype n = target.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && target[i].isSpace())
            ++i;
        const qsizetype eq = target.indexOf(u'=', i);
        if (i >= n || eq < 0) break;
        const QString key = target.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && target[i].isSpace())
            ++i;
        QString value;
        if (i < n && target[i] == u'\'') {
            for (++i; i < n && target[i] != u'\''; ++i) {
                if (target[i] == u'\\' && i + 1 < n) ++i;
                value += target[i];
            }
            ++i; // the closing quote
        } else {
            for (; i < n && !target[i].isSpace(); ++i) {
                if (target[i] == u'\\' && i + 1 < n) ++i;
                value += target[i];
            }
        }
        words.append({key, value});
    }
    return words;
}

// A word of the connection for the driver's options, quoted as libpq reads it.
QString OptionWord(const QString& key, const QString& value) {
    QString quoted = value;
    quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return u"%1='%2'"_s.arg(key, quoted);
}

// An amount as whole ten-thousandths, halves away from zero, held at the ends of the 64-bit
// range: the C++ AmountUnits. A double cast to an integer rounds on this engine, so the value
// is cut toward zero first, as the C++ cast does.
QString UnitsOf(const QString& amount) {
    // LEAST and GREATEST pass over a null: a null amount is kept null first. The half takes the
    // amount's sign through sign() (0 for a zero, where either half cuts to 0): the engine
    // evaluates it a good deal faster per row than a second CASE, which counts in a list's
    // footers over a million rows.
    return u"(CASE WHEN (%1) IS NULL THEN NULL ELSE CAST(trunc(LEAST(GREATEST((%1) * 10000 + sign(%1) * 0.5, "
           "-9223372036854775808), 9223372036854774784)) AS BIGINT) END)"_s.arg(amount);
}

// The end of the text literal that starts at i (the index past its closing quote).
qsizetype PastLiteral(const QString& sql, qsizetype i) {
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != u'\'') continue;
        if (i + 1 < sql.size() && sql[i + 1] == u'\'') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return i;
}

// The program's statements test a search as "(InStr(column,'text'))", a number where a
// condition stands: this engine takes no number for a condition, so it becomes "… <> 0".
QString InStrAsCondition(const QString& sql) {
    static const QString call = u"InStr("_s;
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql[i] == u'\'') {
            const qsizetype end = PastLiteral(sql, i);
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        out += sql[i];
        if (sql[i] != u'(') {
            ++i;
            continue;
        }
        ++i;
        qsizetype at = i;
        while (at < sql.size() && sql[at].isSpace())
            ++at;
        if (sql.mid(at, call.size()).compare(call, Qt::CaseInsensitive) != 0) continue;
        // The call's own closing parenthesis, past any literal among its arguments.
        qsizetype j = at + call.size();
        int depth = 1;
        while (j < sql.size() && depth > 0) {
            if (sql[j] == u'\'') {
                j = PastLiteral(sql, j);
                continue;
            }
            if (sql[j] == u'(') ++depth;
            if (sql[j] == u')') --depth;
            ++j;
        }
        qsizetype next = j;
        while (next < sql.size() && sql[next].isSpace())
            ++next;
        if (depth != 0 || next >= sql.size() || sql[next] != u')') continue;
        out += sql.mid(i, j - i) + u" <> 0"_s;
        i = j;
    }
    return out;
}

class Postgres final : public Dialect {
public:
    QString DriverName() const override { return u"QPSQL"_s; }
    void SetUpConnection(QSqlDatabase& connection, const QString& target, bool, bool readOnly,
                         int) const override {
        QStringList options;
        bool timeoutGiven = false;
        for (const auto& [key, value] : ConnectionWords(target)) {
            if (key == u"host"_s)
                connection.setHostName(value);
            else if (key == u"port"_s)
                connection.setPort(value.toInt());
            else if (key == u"dbname"_s)
                connection.setDatabaseName(value);
            else if (key == u"user"_s)
                connection.setUserName(value);
            else if (key == u"password"_s) // none given: libpq reads ~/.pgpass
                connection.setPassword(value);
            else {
                timeoutGiven = timeoutGiven || key == u"connect_timeout"_s;
                options << OptionWord(key, value);
            }
        }
        // A server that does not answer is reported in a few seconds, not after minutes.
        if (!timeoutGiven) options << u"connect_timeout=10"_s;
        // The server shows other connections by the machine each comes from.
        options << OptionWord(u"application_name"_s, SessionName(QSysInfo::machineHostName(), {}));
        if (readOnly) options << u"options='-c default_transaction_read_only=on'"_s;
        connection.setConnectOptions(options.join(u';'));
    }
    bool FoldsNames() const override { return true; }
    bool IsEmbedded() const override { return false; }
    QStringList SessionStatements() const override {
        return {u"SET client_encoding = 'UTF8'"_s, u"SET client_min_messages = warning"_s};
    }
    QString BusyTimeoutStatement(int milliseconds) const override {
        return u"SET lock_timeout = %1"_s.arg(milliseconds);
    }
    // The functions and collations are made with the schema and live in the database.
    bool RegisterFunctions(const QSqlDatabase&) const override { return true; }
    QString BeginWrite() const override { return u"BEGIN"_s; }
    QString BeginSnapshot() const override { return u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s; }
    bool MayRetry(const QSqlError& error) const override {
        // A serialization failure or a deadlock the server broke by rolling this one back.
        const QString code = error.nativeErrorCode();
        return code == u"40001"_s || code == u"40P01"_s;
    }
    QStringList PrivateTable(const QString& table) const override {
        // A temporary table of the session, found before the shared one of the same name; its
        // identity column counts on from the highest key copied.
        return {u"DO $$ DECLARE shared text := quote_ident(current_schema()) || '.%1'; identity_column name; "
                "BEGIN DROP TABLE IF EXISTS pg_temp.%1; "
                "EXECUTE 'CREATE TEMPORARY TABLE %1 (LIKE ' || shared || ' INCLUDING DEFAULTS INCLUDING "
                "IDENTITY)'; "
                "EXECUTE 'INSERT INTO pg_temp.%1 SELECT * FROM ' || shared; "
                "FOR identity_column IN SELECT attname FROM pg_attribute WHERE attrelid = "
                "to_regclass('pg_temp.%1') "
                "AND attidentity <> '' LOOP "
                "EXECUTE format('SELECT setval(pg_get_serial_sequence(''pg_temp.%1'', %L), coalesce((SELECT "
                "max(%I) FROM pg_temp.%1), 0) + 1, false)', identity_column, identity_column); "
                "END LOOP; END $$"_s.arg(table)};
    }
    QStringList DropPrivateTables() const override { return {u"DISCARD TEMP"_s}; }
    QString SessionsStatement() const override {
        // Every connection names itself (application_name): its machine when it connects, its
        // machine and user after the sign-in. A connection of another role shows the server's
        // processes no kind (nor when it started) unless the role may read them all: it counts
        // when it gave a name.
        return u"SELECT application_name AS name, CAST(client_addr AS text) AS address, CAST(extract(epoch "
               "FROM backend_start) AS BIGINT) AS since, CASE WHEN pid = pg_backend_pid() THEN 1 ELSE 0 END "
               "AS "
               "own FROM pg_stat_activity WHERE datname = current_database() AND (backend_type = 'client "
               "backend' OR (backend_type IS NULL AND application_name <> '')) ORDER BY backend_start, pid"_s;
    }
    QString NameSessionStatement(const QString& name) const override {
        return u"SET application_name = '%1'"_s.arg(SqlText(name));
    }
    // Sent within the transaction: the server delivers it on commit only, to every connection
    // that listens, the sender too (which knows its own by its process).
    QString ChangeChannel() const override { return u"tevrano_changes"_s; }
    QString NoticeStatement(const QString& notice) const override {
        return u"NOTIFY %1, '%2'"_s.arg(ChangeChannel(), SqlText(notice));
    }

    QString Translate(const QString& programSql) const override {
        return InStrAsCondition(TranslateProgramSql(programSql));
    }
    QString PinyinOrder(const QString& column) const override {
        return column + u" COLLATE \"zh-Hans-x-icu\""_s;
    }
    QString AmountUnits(const QString& amount) const override { return UnitsOf(amount); }
    QString AmountUnitsSum(const QString& amount) const override {
        // The sum of integers is a numeric here: back to an integer, so that the division of
        // UnitsToCents stays an integer one.
        return u"CAST(Sum(%1) AS BIGINT)"_s.arg(UnitsOf(amount));
    }
    QString UnitsToCents(const QString& units) const override {
        // Integer division goes toward zero; a sum of integers is a numeric here, made an integer
        // again first.
        const QString whole = u"CAST((%1) AS BIGINT)"_s.arg(units);
        return u"(CASE WHEN %1 < 0 THEN (%1 - 50) / 100 ELSE (%1 + 50) / 100 END)"_s.arg(whole);
    }
    QString NowText() const override { return u"to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI')"_s; }
    QString NowSecondsText() const override { return u"to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS')"_s; }
    QString TableListStatement() const override {
        return u"SELECT table_name AS name FROM information_schema.tables WHERE table_schema = "
               "current_schema() AND table_type = 'BASE TABLE'"_s;
    }

    DbError ErrorKind(const QString& code) const override {
        if (code.isEmpty() || code == u"00000"_s) return DbError::None;
        if (code == u"40001"_s || code == u"40P01"_s || code == u"55P03"_s || code == u"57014"_s)
            return DbError::Busy;
        if (code == u"53100"_s) return DbError::DiskFull;
        if (code == u"25006"_s) return DbError::ReadOnly;
        if (code == u"42501"_s || code == u"28000"_s || code == u"28P01"_s) return DbError::NoPermission;
        if (code == u"3D000"_s) return DbError::NotFound;
        if (code == u"XX001"_s || code == u"XX002"_s) return DbError::Corrupt;
        // 08…: the connection failed; 57P01, 57P02: the server shut down or lost another
        // process, and ends every connection; 57P03: it is not taking connections yet; 57P05:
        // it ended a connection idle too long.
        if (code.startsWith(u"08"_s) || code == u"57P01"_s || code == u"57P02"_s || code == u"57P03"_s ||
            code == u"57P05"_s)
            return DbError::ServerAway;
        return DbError::Other;
    }
    DbError ErrorKindOf(const QSqlError& error) const override {
        if (!error.nativeErrorCode().isEmpty()) return ErrorKind(error.nativeErrorCode());
        // A connection refused before any statement: libpq gives its reason in words only.
        const QString text = error.databaseText();
        if (error.type() == QSqlError::ConnectionError) {
            if (text.contains(u"authentication failed"_s) || text.contains(u"no password supplied"_s) ||
                text.contains(u"permission denied"_s) ||
                (text.contains(u"role \""_s) && text.contains(u"does not exist"_s)))
                return DbError::NoPermission;
            if (text.contains(u"database \""_s) && text.contains(u"does not exist"_s))
                return DbError::NotFound;
            return DbError::ServerAway;
        }
        // A connection lost during work: libpq's own words, without a code ("server closed the
        // connection unexpectedly", "no connection to the server", "could not send data to
        // server", "could not receive data from server", "SSL SYSCALL error: EOF detected").
        static const QString lostWords[] = {u"connection"_s, u"could not send data"_s,
                                            u"could not receive data"_s, u"EOF detected"_s,
                                            u"lost synchronization"_s};
        for (const QString& words : lostWords)
            if (text.contains(words, Qt::CaseInsensitive)) return DbError::ServerAway;
        return error.isValid() ? DbError::Other : DbError::None;
    }
    bool ConnectionLost(const QSqlDatabase& connection) const override {
        if (!connection.isValid() || !connection.driver()) return false;
        const QVariant handle = connection.driver()->handle();
        // The driver names the type by its typedef or by its struct.
        if (!handle.isValid() ||
            (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
            return false;
        PGconn* pg = *static_cast<PGconn* const*>(handle.constData());
        if (!pg) return false;
        // Reads what the server sent meanwhile without waiting: a server that closed the
        // connection has left its last words there, then the end of the connection, which the
        // read after them meets.
        for (int read = 0; read < 2 && PQstatus(pg) == CONNECTION_OK; ++read)
            if (!PQconsumeInput(pg)) break;
        return PQstatus(pg) == CONNECTION_BAD;
    }
    int FailureNumber(DbError kind) const override {
        // The program's own numbers, one for each kind: the server has none for these.
        return 9000 + int(kind);
    }

    QString ColumnType(Column column) const override {
        switch (column) {
        case Column::Identity:
            return u"BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s;
        case Column::Key:
            return u"BIGINT PRIMARY KEY"_s;
        case Column::Integer:
        case Column::Units:
            return u"BIGINT"_s;
        case Column::Amount: // 8 bytes; REAL is 4 here
            return u"DOUBLE PRECISION"_s;
        case Column::Text:
            return u"TEXT"_s;
        case Column::Name:
            return u"TEXT COLLATE "_s + kNoCase;
        }
        return {};
    }
    QString KeyedTableOptions() const override { return {}; }
    QStringList SchemaPreamble() const override {
        return {
            u"CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'und-u-ks-level2', "
            "deterministic = false)"_s.arg(kNoCase),
            // The 1-based place of needle in haystack without regard to case, 0 when it is not
            // there. A search inside text needs a collation that compares character by
            // character, whatever the column's own.
            u"CREATE OR REPLACE FUNCTION instr(haystack text, needle text) RETURNS bigint LANGUAGE sql "
            "IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT strpos(lower(haystack COLLATE \"und-x-icu\") "
            "COLLATE \"C\", lower(needle COLLATE \"und-x-icu\") COLLATE \"C\") $$"_s,
            // The program's one rounding: at most four places on the value's units, halves away
            // from zero; beyond what units count, the value as it is.
            u"CREATE OR REPLACE FUNCTION round(x double precision, places integer) RETURNS double "
            "precision LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT CASE WHEN NOT (abs(x) < "
            "9e14) THEN x ELSE (SELECT CAST((CASE WHEN r * 2 >= s THEN w + 1 WHEN r * 2 <= -s THEN w - 1 "
            "ELSE w END) * s AS double precision) / 10000 FROM (SELECT u / s AS w, u % s AS r, s FROM "
            "(SELECT %1 AS u, CAST((ARRAY[10000, 1000, 100, 10, 1])[LEAST(GREATEST(places, 0), 4) + 1] "
            "AS BIGINT) AS s) AS units) AS parts) END $$"_s.arg(UnitsOf(u"x"_s)),
        };
    }
    QStringList ResetIdentity(const QString& table, const QString& column) const override {
        // The sequence's next value is the highest key plus one.
        return {u"SELECT setval(pg_get_serial_sequence('%1', '%2'), coalesce((SELECT max(%3) FROM %1), 0) "
                "+ 1, false)"_s.arg(table, column.toLower(), column)};
    }
    QString InsertReturningKey() const override { return u" RETURNING *"_s; }
    bool ChainsInserts() const override { return true; }

    QStringList CreateTrigger(const Trigger& t) const override {
        const QString body = t.body.join(u"; "_s) + u";"_s;
        const QString run = t.when.isEmpty() ? body : u"IF %1 THEN %2 END IF;"_s.arg(t.when, body);
        return {u"CREATE OR REPLACE FUNCTION %1_Run() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 "
                "RETURN NULL; END $$"_s.arg(t.name, run),
                u"CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_Run()"_s.arg(
                    t.name, t.event, t.table)};
    }
    bool HasStatementTriggers() const override { return true; }
    QStringList CreateStatementTrigger(const Trigger& t) const override {
        // The rows the statement changed, as tables (a trigger with transition tables may not
        // name columns: an update of any column runs it).
        const QString rows = t.event == u"INSERT"_s   ? u"NEW TABLE AS NewRows"_s
                             : t.event == u"DELETE"_s ? u"OLD TABLE AS OldRows"_s
                                                      : u"OLD TABLE AS OldRows NEW TABLE AS NewRows"_s;
        return {
            u"CREATE OR REPLACE FUNCTION %1_Run() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2; "
            "RETURN NULL; END $$"_s.arg(t.name, t.body.join(u"; "_s)),
            u"CREATE TRIGGER %1 AFTER %2 ON %3 REFERENCING %4 FOR EACH STATEMENT EXECUTE FUNCTION %1_Run()"_s
                .arg(t.name, t.event, t.table, rows)};
    }
    // Until its tables are analysed, the server plans without their columns' statistics: a
    // freshly moved million bills made the customers page take 0.8 s instead of 5 ms.
    QString RefreshStatistics() const override { return u"ANALYZE"_s; }
    QString DropTrigger(const QString& name, const QString& table) const override {
        return u"DROP TRIGGER IF EXISTS %1 ON %2"_s.arg(name, table);
    }
    // A trigger's definition is the body of the function it runs.
    QString SchemaObjectsStatement() const override {
        return u"SELECT 'table' AS kind, table_name AS name, '' AS definition FROM information_schema.tables "
               "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
               "UNION ALL SELECT 'index', indexname, '' FROM pg_indexes WHERE schemaname = current_schema() "
               "UNION ALL SELECT 'trigger', t.tgname, p.prosrc FROM pg_trigger t JOIN pg_proc p ON p.oid = "
               "t.tgfoid JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
               "WHERE NOT t.tgisinternal AND n.nspname = current_schema()"_s;
    }
    QString TriggerDefinition(const QStringList& create) const override {
        const QString function = create.value(0);
        const qsizetype from = function.indexOf(u"$$"_s);
        const qsizetype to = function.lastIndexOf(u"$$"_s);
        return from < 0 || to <= from ? QString() : function.mid(from + 2, to - from - 2);
    }

    // The stamp is a table of one row, made by the first write of a new database.
    QString ReadApplicationId() const override { return u"SELECT Application FROM TevranoStamp"_s; }
    QString WriteApplicationId(int id) const override {
        return u"CREATE TABLE TevranoStamp AS SELECT CAST(%1 AS BIGINT) AS Application, CAST(0 AS BIGINT) "
               "AS Version"_s.arg(id);
    }
    QString ReadSchemaVersion() const override { return u"SELECT Version FROM TevranoStamp"_s; }
    QString WriteSchemaVersion(int version) const override {
        return u"UPDATE TevranoStamp SET Version = %1"_s.arg(version);
    }

    // A new file of the embedded engine at target holding every table, read in one snapshot of
    // the server while others go on writing: a server's backup opens on a single PC too.
    bool CopyDatabase(Database& source, const QString& target, CopyFailure* failure,
                      bool totalsAsFound) const override {
        MoveReport report;
        bool moved = false;
        {
            Database file(SqliteDialect());
            if (!file.CreateNew(target)) {
                LogEngineError(u"备份到 %1"_s.arg(target), file.LastError());
                QFile::remove(target);
                if (failure)
                    *failure = {FailureNumber(file.LastErrorKind()), file.LastErrorKind(),
                                ReasonText(file.LastErrorKind())};
                return false;
            }
            if (source.Query(BeginSnapshot(), {})) {
                moved = MoveDatabase(source, file, &report, {}, !totalsAsFound);
                source.Query(u"COMMIT"_s, {}); // it only read
            } else {
                report.problem = source.LastError();
            }
        }
        if (moved) return true;
        LogEngineError(u"备份到 %1"_s.arg(target), report.problem);
        QFile::remove(target);
        if (failure)
            *failure = {FailureNumber(DbError::Other), DbError::Other,
                        u"数据库备份失败：%1"_s.arg(report.problem)};
        return false;
    }
    // The server checks its own pages; the program checks only the files it reads (backups).
    bool CheckIntact(Database&, QString* problem) const override {
        if (problem) *problem = u"服务器上的数据库由服务器自己检查"_s;
        return false;
    }
};

} // namespace

const Dialect& PostgresDialect() {
    static const Postgres dialect;
    return dialect;
}

} // namespace tev
