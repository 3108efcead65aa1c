#include "data/Statement.h"

#include "data/Database.h"
#include "data/Dialect.h"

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

} // namespace tev
