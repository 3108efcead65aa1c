#pragma once
// The engine the tests of the data layer and the business rules run on: the program's own file
// unless TEV_TEST_ENGINE=server, then a PostgreSQL server whose connection string
// TEV_TEST_SERVER holds ("host=… dbname=postgres user=…", a role that may create databases).
// Every test gets a fresh empty database of the program: on the server a copy of a template
// made once per server with CreateSchema and FillShippedRows, dropped when the test ends.

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/ServerAddress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace tevtest {

inline bool OnServer() {
    return qgetenv("TEV_TEST_ENGINE") == "server";
}

// Runs the event loop (the server's notices, timers) until done holds or ms have passed;
// whether it holds.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 1000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

inline QString ServerTarget() {
    return QString::fromLocal8Bit(qgetenv("TEV_TEST_SERVER"));
}

inline const tev::Dialect& TestDialect() {
    return OnServer() ? tev::PostgresDialect() : tev::SqliteDialect();
}

// Why a test of the server cannot run here; empty when it can.
inline QString ServerMissing() {
    if (!OnServer() || !ServerTarget().isEmpty()) return {};
    return QStringLiteral("TEV_TEST_ENGINE=server, but TEV_TEST_SERVER names no server "
                          "(test.sh starts one with tests/pgserver.sh)");
}

// The server's connection string with another database (or, when user is given, another role).
inline QString ServerTargetFor(const QString& database, const QString& user = {}) {
    QString target = ServerTarget();
    static const QRegularExpression dbname(QStringLiteral("\\bdbname=\\S*"));
    static const QRegularExpression role(QStringLiteral("\\buser=\\S*"));
    target.replace(dbname, QStringLiteral("dbname=") + database);
    if (!user.isEmpty()) target.replace(role, QStringLiteral("user=") + user);
    return target;
}

// The address a connection string of the server names, as the program's settings keep it.
inline tev::ServerAddress ServerAddressOf(const QString& target) {
    tev::ServerAddress address;
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(\\S*)"));
    for (auto it = pair.globalMatch(target); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString key = m.captured(1);
        if (key == QStringLiteral("host"))
            address.host = m.captured(2);
        else if (key == QStringLiteral("port"))
            address.port = m.captured(2).toInt();
        else if (key == QStringLiteral("dbname"))
            address.database = m.captured(2);
        else if (key == QStringLiteral("user"))
            address.user = m.captured(2);
    }
    return address;
}

// Runs statements on the server's administration database, each tried again for a while when
// another connection still holds the database it copies or drops (SQLSTATE 55006).
inline bool ServerAdmin(const QStringList& statements, QString* error = nullptr) {
    const QString name = QStringLiteral("tevtest-admin-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(tev::PostgresDialect().DriverName(), name);
        tev::PostgresDialect().SetUpConnection(admin, ServerTarget(), true, false, 0);
        ok = admin.open();
        if (!ok && error) *error = admin.lastError().text();
        QSqlQuery q(admin);
        for (const QString& sql : statements) {
            if (!ok) break;
            for (int attempt = 0;; ++attempt) {
                if (q.exec(sql)) break;
                if (q.lastError().nativeErrorCode() != QStringLiteral("55006") || attempt >= 100) {
                    if (error) *error = sql + QStringLiteral(": ") + q.lastError().text();
                    ok = false;
                    break;
                }
                QThread::msleep(20);
            }
        }
        q.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The template every test's database is copied from, made once per server.
inline bool EnsureServerTemplate(const QString& name, QString* error) {
    const QString build = name + QStringLiteral("_making");
    QString made;
    {
        // One test program at a time looks for the template and makes it.
        const QString lockName = QStringLiteral("tevtest-lock-") + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase lock = QSqlDatabase::addDatabase(tev::PostgresDialect().DriverName(), lockName);
        tev::PostgresDialect().SetUpConnection(lock, ServerTarget(), true, false, 0);
        if (!lock.open()) {
            if (error) *error = lock.lastError().text();
            lock = {};
            QSqlDatabase::removeDatabase(lockName);
            return false;
        }
        QSqlQuery q(lock);
        q.exec(QStringLiteral("SELECT pg_advisory_lock(73059)"));
        q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name));
        const bool there = q.next();
        bool ok = true;
        if (!there) {
            ok = ServerAdmin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(build),
                              QStringLiteral("CREATE DATABASE %1").arg(build)},
                             error);
            if (ok) {
                tev::Database db(tev::PostgresDialect());
                ok =
                    db.CreateNew(ServerTargetFor(build)) && tev::CreateSchema(db) && tev::FillShippedRows(db);
                if (!ok && error) *error = db.LastError();
                db.Close();
            }
            ok =
                ok && ServerAdmin({QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(build, name)}, error);
        }
        q.exec(QStringLiteral("SELECT pg_advisory_unlock(73059)"));
        q.finish();
        lock.close();
        lock = {};
        QSqlDatabase::removeDatabase(lockName);
        return ok;
    }
}

// A fresh empty database of the program in the engine under test, gone with this object.
class FreshDatabase {
public:
    FreshDatabase() = default;
    FreshDatabase(const FreshDatabase&) = delete;
    FreshDatabase& operator=(const FreshDatabase&) = delete;
    ~FreshDatabase() {
        if (!m_serverName.isEmpty())
            ServerAdmin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverName)});
    }

    // filePath: where the file goes on the program's own engine.
    bool Create(const QString& filePath, QString* error) {
        if (!OnServer()) {
            m_target = filePath;
            return tev::CreateEmptyDatabase(filePath, error);
        }
        const QString templ = QStringLiteral("tevtemplate_v%1").arg(tev::Database::SchemaVersion);
        if (!EnsureServerTemplate(templ, error)) return false;
        static int counter = 0;
        m_serverName = QStringLiteral("tevtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        m_target = ServerTargetFor(m_serverName);
        return ServerAdmin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverName),
                            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_serverName, templ)},
                           error);
    }
    // A database with nothing in it yet, for Database::CreateNew: on the program's own engine the
    // file's path (not made yet), on the server a new empty database.
    bool CreateEmpty(const QString& filePath, QString* error) {
        if (!OnServer()) {
            m_target = filePath;
            return true;
        }
        static int counter = 0;
        m_serverName =
            QStringLiteral("tevempty_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        m_target = ServerTargetFor(m_serverName);
        return ServerAdmin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverName),
                            QStringLiteral("CREATE DATABASE %1").arg(m_serverName)},
                           error);
    }
    // What Database::Open takes: the file's path, or the server's connection string.
    QString Target() const { return m_target; }

private:
    QString m_target;
    QString m_serverName;
};

// A test with a fresh empty database of the program on the engine under test, open in db.
class FreshDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString missing = ServerMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(fresh.Create(dir.path() + QStringLiteral("/Tevrano.mdb"), &error)) << error.toStdString();
        ASSERT_TRUE(db.Open(fresh.Target())) << db.LastError().toStdString();
    }
    void TearDown() override { db.Close(); }

    QTemporaryDir dir;
    FreshDatabase fresh;
    tev::Database db{TestDialect()};
};

} // namespace tevtest

// Skips a test that is about the database file itself when the tests run on the server.
#define TEV_SKIP_ON_SERVER(why)                                                                              \
    do {                                                                                                     \
        if (::tevtest::OnServer()) GTEST_SKIP() << "on the server: " << (why);                               \
    } while (0)

// Skips a test that is only about the server when the tests run on the file.
#define TEV_SKIP_ON_FILE(why)                                                                                \
    do {                                                                                                     \
        if (!::tevtest::OnServer()) GTEST_SKIP() << "on the file: " << (why);                                \
    } while (0)
