#pragma once
// A statement prepared once and run for many rows: bulk writes (the demo business, the
// monthly report's rows) without preparing the same text again for every row.

#include "data/Errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlQuery;

namespace tev {

class Database;
class Dialect;

class PreparedStatement {
public:
    // sql is in the engine's own dialect with ? for the values. The first failure is kept
    // (LastError, with its kind for the user in LastErrorKind) and later runs do nothing. A run
    // outside a transaction after the connection was opened anew prepares it again there.
    PreparedStatement(Database& db, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Runs with the values bound in order; the key of an inserted row, or -1.
    qint64 Run(const QVariantList& values);
    bool Failed() const { return !m_error.isEmpty(); }
    const QString& LastError() const { return m_error; }
    DbError LastErrorKind() const { return m_errorKind; }

private:
    bool Prepare();
    void Fail();

    Database* m_db;
    const Dialect* m_dialect;
    QString m_sql;
    QString m_written; // the table it changes that the other PCs hear of; empty when none
    std::unique_ptr<QSqlQuery> m_query;
    quint64 m_connection = 0; // the connection it is prepared on
    QString m_error;
    DbError m_errorKind = DbError::None;
};

// Texts of many rows of one table, each row found by its integer key. On an engine with a
// writer of its own (a file) each row is one statement the engine runs itself; on a server
// the rows go in batches, each batch one statement (one round trip) joined to the table by key.
struct KeyedTexts {
    QString table;
    QString key;         // the integer key column
    QStringList columns; // the text columns set from the rows
    QString alsoSet;     // set on every row besides, in the engine's words ("Column = 1")
};
// Sets rows rows: row r is found by key(r) and takes text(r, c) in columns[c] (a null text as
// empty text). progress(done) is told the rows written now and then. False when the engine
// refused, with its failure as the connection's (LastError); run it inside a transaction, which
// then undoes the rows written before.
bool UpdateTextsByKey(Database& db, const KeyedTexts& target, int rows,
                      const std::function<qint64(int row)>& key,
                      const std::function<const QString&(int row, int column)>& text,
                      const std::function<void(int done)>& progress = {});

} // namespace tev
