// A connection the server ends during work (its own backend ended, as by a restart or an
// administrator): every statement that meets it fails as ServerAway, the next one outside a
// transaction runs on a new connection, and nothing that may have landed is sent twice.

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/RowSource.h"
#include "data/Statement.h"
#include "tests/support/TestEngine.h"

#include <QSqlError>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tev::Database;
using tev::DbError;
using tev::ResultSet;

namespace {

TEST(LostConnectionKinds, TheServersWordsForALostConnectionAreServerAway) {
    const struct {
        const char* code;
        const char* text;
        QSqlError::ErrorType type;
        DbError kind;
    } cases[] = {
        {"57P01", "FATAL:  terminating connection due to administrator command", QSqlError::StatementError,
         DbError::ServerAway},
        {"57P02", "terminating connection because of crash of another server process",
         QSqlError::StatementError, DbError::ServerAway},
        {"08006", "connection failure", QSqlError::StatementError, DbError::ServerAway},
        {"", "server closed the connection unexpectedly", QSqlError::StatementError, DbError::ServerAway},
        {"", "no connection to the server", QSqlError::StatementError, DbError::ServerAway},
        {"", "could not receive data from server: Connection reset by peer", QSqlError::StatementError,
         DbError::ServerAway},
        {"", "SSL SYSCALL error: EOF detected", QSqlError::StatementError, DbError::ServerAway},
        {"", "could not connect to server: No such file or directory", QSqlError::ConnectionError,
         DbError::ServerAway},
        {"42601", "syntax error at or near \"Selec\"", QSqlError::StatementError, DbError::Other},
        {"23505", "duplicate key value violates unique constraint", QSqlError::StatementError,
         DbError::Other},
    };
    for (const auto& c : cases) {
        const QSqlError error(u"Unable to create query"_s, QString::fromUtf8(c.text), c.type,
                              QString::fromLatin1(c.code));
        EXPECT_EQ(tev::PostgresDialect().ErrorKindOf(error), c.kind) << c.code << " " << c.text;
    }
}

class LostConnectionTest : public tevtest::FreshDatabaseTest {
protected:
    void SetUp() override {
        TEV_SKIP_ON_FILE("only a server ends a connection");
        FreshDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(db.Query(u"CREATE TABLE Tally (Id INTEGER PRIMARY KEY, N INTEGER NOT NULL)"_s, {}));
        ASSERT_TRUE(db.Query(u"INSERT INTO Tally VALUES (1, 0)"_s, {}));
        ASSERT_TRUE(db.Query(u"CREATE SEQUENCE Tries"_s, {}));
    }

    qint64 Backend() {
        ResultSet rs;
        EXPECT_TRUE(db.Query(u"SELECT pg_backend_pid()"_s, {}, &rs)) << db.LastError().toStdString();
        return rs.IsEmpty() ? 0 : rs.At(0, 0).toLongLong();
    }
    // Ends the connection's server process from another connection, and waits until it is gone.
    void EndConnection(qint64 backend) {
        QString error;
        ASSERT_TRUE(tevtest::ServerAdmin({u"SELECT pg_terminate_backend(%1, 5000)"_s.arg(backend)}, &error))
            << error.toStdString();
    }
    qint64 Number(const QString& sql) {
        ResultSet rs;
        EXPECT_TRUE(db.Query(sql, {}, &rs)) << sql.toStdString() << ": " << db.LastError().toStdString();
        return rs.IsEmpty() ? -1 : rs.At(0, 0).toLongLong();
    }
};

TEST_F(LostConnectionTest, StatementsAfterTheServerEndedAnIdleConnectionRunOnANewOne) {
    const qint64 before = Backend();
    EndConnection(before);
    // A read, then a change: each once, on a connection opened anew with its settings.
    EXPECT_EQ(Number(u"SELECT N FROM Tally"_s), 0);
    EXPECT_NE(Backend(), before);
    ResultSet settings;
    ASSERT_TRUE(db.Query(u"SELECT current_setting('lock_timeout'), current_setting('client_min_messages')"_s,
                         {}, &settings));
    EXPECT_EQ(settings.At(0, 0).toString(), u"5s"_s);
    EXPECT_EQ(settings.At(0, 1).toString(), u"warning"_s);
    EndConnection(Backend());
    EXPECT_EQ(db.Execute(u"UPDATE Tally SET N = N + 1"_s), 1) << db.LastError().toStdString();
    EndConnection(Backend());
    EXPECT_TRUE(db.Transaction([&] { return db.Execute(u"UPDATE Tally SET N = N + 1"_s) == 1; }))
        << db.LastError().toStdString();
    EXPECT_EQ(Number(u"SELECT N FROM Tally"_s), 2);
}

TEST_F(LostConnectionTest, AChangeCutByTheServerFailsAndIsNotSentAgain) {
    // The change draws from a sequence (which no rollback gives back), then its own server
    // process ends under it.
    EXPECT_EQ(db.Execute(u"UPDATE Tally SET N = N + 1 WHERE nextval('Tries') > 0 AND "
                         "pg_terminate_backend(pg_backend_pid())"_s),
              -1);
    EXPECT_EQ(db.LastErrorKind(), DbError::ServerAway) << db.LastError().toStdString();
    EXPECT_EQ(Number(u"SELECT last_value FROM Tries"_s), 1) << "the change was sent twice";
    EXPECT_EQ(Number(u"SELECT N FROM Tally"_s), 0);
}

TEST_F(LostConnectionTest, ATransactionCutInTheMiddleFailsWholeAndTheNextOneConnectsAnew) {
    const qint64 backend = Backend();
    const bool stored = db.Transaction([&] {
        if (db.Execute(u"UPDATE Tally SET N = 5"_s) != 1) return false;
        EndConnection(backend);
        // Every later statement of the transaction meets the lost connection.
        EXPECT_EQ(db.Execute(u"UPDATE Tally SET N = 6"_s), -1);
        EXPECT_EQ(db.LastErrorKind(), DbError::ServerAway) << db.LastError().toStdString();
        ResultSet rs;
        EXPECT_FALSE(db.Query(u"SELECT N FROM Tally"_s, {}, &rs));
        return true;
    });
    EXPECT_FALSE(stored);
    EXPECT_EQ(db.LastErrorKind(), DbError::ServerAway) << db.LastError().toStdString();
    EXPECT_EQ(Number(u"SELECT N FROM Tally"_s), 0) << "half of the transaction landed";
    EXPECT_TRUE(db.Transaction([&] { return db.Execute(u"UPDATE Tally SET N = 7"_s) == 1; }))
        << db.LastError().toStdString();
    EXPECT_EQ(Number(u"SELECT N FROM Tally"_s), 7);
}

TEST_F(LostConnectionTest, ACommitWhoseAnswerWasLostIsReportedAsFailedAndNotSentAgain) {
    const qint64 backend = Backend();
    const bool stored = db.Transaction([&] {
        EndConnection(backend);
        return true; // the work did not notice: COMMIT is the first to meet the lost connection
    });
    EXPECT_FALSE(stored);
    EXPECT_EQ(db.LastErrorKind(), DbError::ServerAway) << db.LastError().toStdString();
    EXPECT_EQ(Number(u"SELECT N FROM Tally"_s), 0);
}

TEST_F(LostConnectionTest, PreparedStatementsAndPagedRowsMeetTheLostConnection) {
    // Inside a transaction a prepared statement fails as ServerAway, and the transaction with it.
    const qint64 backend = Backend();
    EXPECT_FALSE(db.Transaction([&] {
        tev::PreparedStatement add(db, u"INSERT INTO Tally VALUES (?, ?)"_s);
        if (add.Run({2, 1}) < 0) return false;
        EndConnection(backend);
        EXPECT_LT(add.Run({3, 1}), 0);
        EXPECT_EQ(add.LastErrorKind(), DbError::ServerAway) << add.LastError().toStdString();
        return !add.Failed();
    }));
    EXPECT_EQ(db.LastErrorKind(), DbError::ServerAway);
    // Outside one, a statement prepared before the server ended the connection runs on the new one.
    tev::PreparedStatement add(db, u"INSERT INTO Tally VALUES (?, ?)"_s);
    EndConnection(Backend());
    for (int id = 2; id < 20; ++id)
        ASSERT_GE(add.Run({id, id}), 0) << add.LastError().toStdString();
    EXPECT_EQ(Number(u"SELECT COUNT(*) FROM Tally"_s), 19);

    // Rows read in order from one open statement: the server ends it between two blocks, and the
    // rest is read on a new connection, every row in its place.
    auto rows = tev::PagedRows::Open(
        db, u"SELECT COUNT(*) FROM Tally"_s,
        [](int offset, int limit) {
            return u"SELECT Id FROM Tally ORDER BY Id LIMIT %1 OFFSET %2"_s.arg(limit).arg(offset);
        },
        4, 2);
    ASSERT_TRUE(rows) << db.LastError().toStdString();
    EXPECT_EQ(rows->Value(0, 0).toInt(), 1);
    EXPECT_EQ(rows->Value(4, 0).toInt(), 5); // the second block in order opens the statement
    EndConnection(Backend());
    for (int row = 8; row < 19; ++row)
        EXPECT_EQ(rows->Value(row, 0).toInt(), row + 1) << row;
    EXPECT_FALSE(rows->Failed()) << db.LastError().toStdString();

    // One pass over every row (the export's) that meets an ended connection, before it starts
    // or half-way, reads the rest on a new one: every row once, in order.
    QList<int> every;
    for (int id = 1; id <= 19; ++id)
        every << id;
    for (const int endAt : {0, 5}) {
        SCOPED_TRACE(endAt);
        if (endAt == 0) EndConnection(Backend());
        QList<int> passed;
        EXPECT_TRUE(rows->EachRow([&](int row, const tev::RawCell* cells) {
            EXPECT_EQ(row, passed.size());
            passed << cells[0].ToVariant().toInt();
            if (row == endAt && endAt > 0) EndConnection(Backend());
            return true;
        })) << db.LastError().toStdString();
        EXPECT_EQ(passed, every);
        EXPECT_FALSE(rows->Failed());
    }
}

} // namespace
