#include "data/Statement.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/RowWriter.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace tev {

PreparedStatement::PreparedStatement(Database& db, const QString& sql)
    : m_db(&db), m_dialect(&db.SqlDialect()), m_sql(sql),
      // The table whose changes the other PCs hear of, read from the text once, not per row.
      m_written(db.SqlDialect().ChangeChannel().isEmpty() ? QString() : WrittenTable(sql)) {
    Prepare();
}

bool PreparedStatement::Prepare() {
    m_query.reset();
    if (!m_db->Ready()) {
        m_error = m_db->LastError();
        m_errorKind = m_db->LastErrorKind();
        return false;
    }
    m_connection = m_db->ConnectionNumber();
    m_query = std::make_unique<QSqlQuery>(m_db->Connection());
    if (m_query->prepare(m_sql)) return true;
    Fail();
    return false;
}

PreparedStatement::~PreparedStatement() = default;

qint64 PreparedStatement::Run(const QVariantList& values) {
    if (Failed()) return -1;
    // Outside a transaction the connection may have been opened anew since (the server went
    // away and came back), or the server may have closed it meanwhile.
    if (!m_db->Ready()) {
        m_error = m_db->LastError();
        m_errorKind = m_db->LastErrorKind();
        return -1;
    }
    if (m_connection != m_db->ConnectionNumber() && !Prepare()) return -1;
    // The text columns are NOT NULL: an absent text is stored as empty text.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const bool nullText = v.typeId() == QMetaType::QString && v.toString().isNull();
        m_query->bindValue(i, nullText ? QVariant(u""_s) : v);
    }
    Database::NoteStatement();
    if (!m_query->exec()) {
        Fail();
        return -1;
    }
    // An engine whose driver reports no new key gives it as a row, when the statement asks for it
    // (asking the driver would fail the transaction there).
    qint64 key = 0;
    if (!m_dialect->InsertReturningKey().isEmpty())
        key = m_query->next() ? m_query->value(0).toLongLong() : 0;
    else
        key = m_query->lastInsertId().toLongLong();
    // Its answer read: a notice to the other PCs may follow on the connection.
    if (!m_written.isEmpty()) m_db->NoteChange(m_written);
    return key;
}

void PreparedStatement::Fail() {
    if (!m_error.isEmpty()) return;
    const QSqlError error = m_query->lastError();
    m_error = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (m_error.isEmpty()) m_error = u"语句执行失败"_s;
    // The connection learns of it too: a lost one is opened again before its next statement.
    m_db->NoteFailure(error);
    m_errorKind = m_db->LastErrorKind();
    if (m_errorKind == DbError::None) m_errorKind = DbError::Other;
}

namespace {

// The rows of a batch on a server: each batch one statement.
constexpr int kKeyedBatch = 200;

// The statement that sets batch rows: for each, its key then its texts, as a table of values
// joined to the target by key.
QString KeyedBatch(const KeyedTexts& target, int batch) {
    QStringList sets = {target.alsoSet};
    QStringList first{u"CAST(? AS BIGINT) AS RowKey"_s};
    for (int c = 0; c < target.columns.size(); ++c) {
        sets << u"%1 = Batch.Value%2"_s.arg(target.columns[c]).arg(c);
        first << u"CAST(? AS TEXT) AS Value%1"_s.arg(c);
    }
    sets.removeAll(QString());
    QStringList rows{u"SELECT "_s + first.join(u", "_s)};
    const QString plain = u"SELECT ?"_s + u", ?"_s.repeated(target.columns.size());
    for (int r = 1; r < batch; ++r)
        rows << plain;
    return u"UPDATE %1 SET %2 FROM (%3) AS Batch WHERE %4 = Batch.RowKey"_s.arg(
        target.table, sets.join(u", "_s), rows.join(u" UNION ALL "_s), target.key);
}

} // namespace

bool UpdateTextsByKey(Database& db, const KeyedTexts& target, int rows,
                      const std::function<qint64(int row)>& key,
                      const std::function<const QString&(int row, int column)>& text,
                      const std::function<void(int done)>& progress) {
    const int columns = int(target.columns.size());
    if (rows <= 0) return true;
    if (!db.Ready()) return false;
    if (std::unique_ptr<RowWriter> writer = db.SqlDialect().OpenWriter(db.Connection())) {
        QStringList sets = {target.alsoSet};
        for (const QString& column : target.columns)
            sets << column + u" = ?"_s;
        sets.removeAll(QString());
        if (!writer->Start(
                u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(target.table, sets.join(u", "_s), target.key)))
            return db.NoteFailure(writer->Error());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                writer->BindText(c, text(r, c));
            writer->BindInteger(columns, key(r));
            Database::NoteStatement();
            if (!writer->Run()) return db.NoteFailure(writer->Error());
            if (progress && ((r + 1) % kKeyedBatch == 0 || r + 1 == rows)) progress(r + 1);
        }
        if (!db.SqlDialect().ChangeChannel().isEmpty()) db.NoteChange(target.table);
        return true;
    }
    std::unique_ptr<PreparedStatement> write;
    for (int written = 0; written < rows;) {
        const int batch = std::min(kKeyedBatch, rows - written);
        if (!write || batch < kKeyedBatch)
            write = std::make_unique<PreparedStatement>(db, KeyedBatch(target, batch));
        QVariantList values;
        values.reserve(batch * (columns + 1));
        for (int r = written; r < written + batch; ++r) {
            values << key(r);
            for (int c = 0; c < columns; ++c)
                values << text(r, c);
        }
        write->Run(values);
        if (write->Failed()) return false;
        written += batch;
        if (progress) progress(written);
    }
    return true;
}

} // namespace tev
