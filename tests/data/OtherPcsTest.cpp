// Several PCs on one server: a change committed on one connection is heard on the others
// (never on its own), and who is connected is read from the server's own list of sessions,
// which also refuses an upgrade or the making of a database while another PC is there.

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Migrate.h"
#include "data/Sessions.h"
#include "tests/support/TestEngine.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

QT_BEGIN_NAMESPACE
// Names in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toUtf8().constData() << '"';
}
QT_END_NAMESPACE

using namespace Qt::StringLiterals;
using tev::Database;
using tev::DbError;
using tev::ResultSet;
using tev::Session;

namespace {

std::string S(const QString& s) {
    return s.toStdString();
}

// What a connection heard of the others' changes, one notice after the other.
class Heard {
public:
    explicit Heard(Database& db) {
        QObject::connect(&db, &Database::ChangedElsewhere, &db,
                         [this](const QStringList& r) { notices << r; });
    }
    // "Bill,Customer:2 | Parameter:5"
    std::string Text() const {
        QStringList out;
        for (const QStringList& n : notices)
            out << n.join(u',');
        return S(out.join(u" | "_s));
    }
    QList<QStringList> notices;
};

class OtherPcsTest : public tevtest::FreshDatabaseTest {
protected:
    void SetUp() override {
        TEV_SKIP_ON_FILE("a file is used by one PC: nobody else to tell, no sessions");
        FreshDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(other.Open(fresh.Target())) << S(other.LastError());
    }
    void TearDown() override {
        other.Close();
        FreshDatabaseTest::TearDown();
    }

    qint64 AddCustomer(Database& on, const QString& name) {
        const qint64 key = on.Insert(u"Customer"_s, {{u"CustomerName"_s, name}});
        EXPECT_GT(key, 0) << S(on.LastError());
        return key;
    }
    // Names a connection as another PC would after its sign-in.
    void NameAs(Database& on, const QString& machine, const QString& user) {
        ASSERT_TRUE(on.Query(on.SqlDialect().NameSessionStatement(tev::SessionName(machine, user)), {}))
            << S(on.LastError());
    }
    // Ends a connection's server process, as a restart or a cut network would.
    void EndConnection(Database& on) {
        ResultSet rs;
        ASSERT_TRUE(on.Query(u"SELECT pg_backend_pid()"_s, {}, &rs));
        QString error;
        ASSERT_TRUE(tevtest::ServerAdmin(
            {u"SELECT pg_terminate_backend(%1, 5000)"_s.arg(rs.At(0, 0).toLongLong())}, &error))
            << S(error);
    }

    Database other{tev::PostgresDialect()};
};

TEST_F(OtherPcsTest, ACommittedChangeIsHeardOnTheOtherConnectionOnceAndNotOnItsOwn) {
    Heard here(db), there(other);
    qint64 customer = 0;
    ASSERT_TRUE(db.Transaction([&] {
        customer = AddCustomer(db, u"华夏贸易"_s);
        return db.Update(u"Customer"_s, {{u"CustomerPhone"_s, u"123"_s}}, u"CustomerIndex = ?"_s,
                         {customer}) == 1 &&
               // Rows reached by anything but their key are named by their table.
               db.Update(u"Bill"_s, {{u"BillUser"_s, u"华夏贸易"_s}}, u"BillUser = ?"_s, {u""_s}) >= 0 &&
               db.Query(u"UPDATE MoneyTable SET MoneyRemark = '' WHERE MoneyIndex = 1"_s, {});
    }));
    ASSERT_TRUE(tevtest::WaitUntil([&] { return !there.notices.isEmpty(); }));
    EXPECT_EQ(there.Text(), S(u"Bill,Customer:%1,MoneyTable"_s.arg(customer)));

    // A statement outside a transaction is heard on its own, the other way round; and the
    // first connection never heard its own transaction (the notices arrive in order).
    ASSERT_EQ(other.Delete(u"Customer"_s, u"CustomerIndex = ?"_s, {customer}), 1);
    ASSERT_TRUE(tevtest::WaitUntil([&] { return !here.notices.isEmpty(); }));
    EXPECT_EQ(here.Text(), S(u"Customer:%1"_s.arg(customer)));
    tevtest::WaitUntil([] { return false; }, 200);
    EXPECT_EQ(there.notices.size(), 1);
}

TEST_F(OtherPcsTest, NothingIsHeardOfARollbackOfAStatementThatChangedNothingOrOfTablesNoPageShows) {
    Heard there(other);
    EXPECT_FALSE(db.Transaction([&] {
        AddCustomer(db, u"华夏贸易"_s);
        return false;
    }));
    EXPECT_EQ(db.Update(u"Customer"_s, {{u"CustomerPhone"_s, u"1"_s}}, u"CustomerIndex = ?"_s, {999999}), 0);
    EXPECT_EQ(db.Update(u"PrintList"_s, {{u"ListValue"_s, u"x"_s}}, u"ListIndex = 1"_s), 1);
    // More keys of a table than a notice names: the table.
    ASSERT_TRUE(db.Transaction([&] {
        for (int i = 0; i < 21; ++i)
            AddCustomer(db, u"客户%1"_s.arg(i));
        return true;
    }));
    // A marker: whatever was sent before it arrives before it.
    const qint64 option =
        db.Insert(u"Parameter"_s, {{u"ParameterType"_s, 1}, {u"ParameterValue"_s, u"新"_s}});
    ASSERT_TRUE(tevtest::WaitUntil([&] { return there.notices.size() >= 2; }));
    EXPECT_EQ(there.Text(), S(u"Customer | Parameter:%1"_s.arg(option)));
}

TEST_F(OtherPcsTest, ANoticeThatArrivesWhileAStatementRunsIsHeardAfterIt) {
    Heard there(other);
    const qint64 customer = AddCustomer(db, u"华夏贸易"_s);
    QThread::msleep(100); // the notice is at the other connection's door
    ResultSet rs;
    ASSERT_TRUE(other.Query(u"SELECT COUNT(*) FROM Customer"_s, {}, &rs)); // and read with the answer
    ASSERT_TRUE(tevtest::WaitUntil([&] { return !there.notices.isEmpty(); }));
    EXPECT_EQ(there.Text(), S(u"Customer:%1"_s.arg(customer)));
}

TEST_F(OtherPcsTest, AConnectionOpenedAnewListensAgainAndKeepsItsName) {
    other.NameSession(u"李四"_s);
    EndConnection(other);
    ResultSet rs;
    ASSERT_TRUE(other.Query(u"SELECT 1"_s, {}, &rs)) << S(other.LastError()); // opened anew
    Heard there(other);
    const qint64 customer = AddCustomer(db, u"华夏贸易"_s);
    ASSERT_TRUE(tevtest::WaitUntil([&] { return !there.notices.isEmpty(); }));
    EXPECT_EQ(there.Text(), S(u"Customer:%1"_s.arg(customer)));

    QList<Session> sessions;
    ASSERT_TRUE(tev::ConnectedSessions(db, &sessions)) << S(db.LastError());
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[1].machine, QSysInfo::machineHostName());
    EXPECT_EQ(sessions[1].user, u"李四"_s);
}

TEST_F(OtherPcsTest, TheSessionsNameEachMachineAndUserSinceTheyConnected) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    db.NameSession(u"张三"_s);
    NameAs(other, u"财务室"_s, u"李四"_s);
    QList<Session> sessions;
    ASSERT_TRUE(tev::ConnectedSessions(db, &sessions)) << S(db.LastError());
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].machine, QSysInfo::machineHostName());
    EXPECT_EQ(sessions[0].user, u"张三"_s);
    EXPECT_TRUE(sessions[0].own);
    EXPECT_EQ(sessions[1].machine, u"财务室"_s);
    EXPECT_EQ(sessions[1].user, u"李四"_s);
    EXPECT_FALSE(sessions[1].own);
    for (const Session& s : sessions) {
        EXPECT_GE(s.since, before);
        EXPECT_LE(s.since, QDateTime::currentDateTime().addSecs(1));
    }

    QString refusal;
    EXPECT_FALSE(tev::NoOtherConnections(db, &refusal));
    EXPECT_EQ(refusal, u"其他电脑正在使用数据库：财务室"_s);
    // The other PC gone, nothing stays behind.
    other.Close();
    EXPECT_TRUE(tevtest::WaitUntil([&] { return tev::NoOtherConnections(db, &refusal); }));
    EXPECT_EQ(refusal, QString());
}

TEST_F(OtherPcsTest, TwoPcsThatDeadlockBothLandTheLoserRunningAgain) {
    ASSERT_TRUE(
        db.Query(u"INSERT INTO Account (AccountName, AccountMan) VALUES ('甲', ''), ('乙', '')"_s, {}));
    other.Close(); // the other PC works in a thread of its own, on a connection of its own
    std::atomic<int> firstDone{0};
    // Each changes its own account first, then waits (on its first run only) for the other to
    // have done the same before it changes the other's: the engine sees a deadlock and rolls
    // one of them back.
    const auto crossed = [&firstDone](Database& on, const QString& mine, const QString& theirs, int& runs) {
        return on.Transaction([&] {
            ++runs;
            if (on.Update(u"Account"_s, {{u"AccountBase"_s, 1}}, u"AccountName = ?"_s, {mine}) != 1)
                return false;
            if (runs == 1) {
                ++firstDone;
                for (int i = 0; i < 500 && firstDone < 2; ++i)
                    QThread::msleep(10);
            }
            return on.Update(u"Account"_s, {{u"AccountMan"_s, mine}}, u"AccountName = ?"_s, {theirs}) == 1;
        });
    };
    int runsHere = 0, runsThere = 0, retriedThere = 0;
    bool landedThere = false;
    std::unique_ptr<QThread> there(QThread::create([&] {
        Database pc(tevtest::TestDialect());
        if (!pc.Open(fresh.Target())) return;
        landedThere = crossed(pc, u"乙"_s, u"甲"_s, runsThere);
        retriedThere = pc.TransactionsRetried();
    }));
    there->start();
    const bool landedHere = crossed(db, u"甲"_s, u"乙"_s, runsHere);
    there->wait();
    EXPECT_TRUE(landedHere) << S(db.LastError());
    EXPECT_TRUE(landedThere);
    EXPECT_EQ(runsHere + runsThere, 3);
    EXPECT_EQ(db.TransactionsRetried() + retriedThere, 1);
    // Both changes are whole: one of them ran last and wrote both names.
    ResultSet rs;
    ASSERT_TRUE(db.Query(
        u"SELECT AccountMan FROM Account WHERE AccountName IN ('甲', '乙') ORDER BY AccountName"_s, {}, &rs));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_NE(rs.At(0, 0).toString(), QString());
    EXPECT_NE(rs.At(1, 0).toString(), QString());
}

TEST_F(OtherPcsTest, AnUpgradeIsRefusedWhileAnotherPcIsConnectedAndChangesNothing) {
    NameAs(other, u"财务室"_s, u"李四"_s);
    // The database as the program before the row versions left it.
    for (const char* table : {"Bill", "MoneyTable", "Customer", "Account", "Power", "Parameter"})
        for (const char* column : {"RowVersion", "RowChangedBy", "RowChangedAt"})
            ASSERT_TRUE(db.Query(
                u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(QLatin1String(table), QLatin1String(column)), {}));
    ASSERT_TRUE(db.Query(db.SqlDialect().WriteSchemaVersion(Database::SchemaVersion - 1), {}));
    QString error;
    EXPECT_FALSE(tev::UpgradeDatabase(db, &error));
    EXPECT_EQ(error, u"其他电脑正在使用数据库：财务室"_s);
    EXPECT_EQ(tev::SchemaVersionOf(db), Database::SchemaVersion - 1);
    // Alone, the same upgrade runs.
    other.Close();
    ASSERT_TRUE(tevtest::WaitUntil([&] { return tev::NoOtherConnections(db, nullptr); }));
    EXPECT_TRUE(tev::UpgradeDatabase(db, &error)) << S(error);
    EXPECT_EQ(tev::SchemaVersionOf(db), Database::SchemaVersion);
}

TEST_F(OtherPcsTest, AnEmptyDatabaseIsNotMadeWhileAnotherPcIsConnectedToIt) {
    tevtest::FreshDatabase empty;
    QString error;
    ASSERT_TRUE(empty.CreateEmpty(dir.filePath(u"empty.mdb"_s), &error)) << S(error);
    const QString name = u"other-pc"_s;
    {
        // A program of another PC, connected before anything was made there.
        QSqlDatabase pc = QSqlDatabase::addDatabase(tev::PostgresDialect().DriverName(), name);
        tev::PostgresDialect().SetUpConnection(pc, empty.Target(), true, false, 0);
        ASSERT_TRUE(pc.open());
        QSqlQuery q(pc);
        ASSERT_TRUE(q.exec(tev::PostgresDialect().NameSessionStatement(tev::SessionName(u"财务室"_s, {}))));

        Database made(tev::PostgresDialect());
        EXPECT_FALSE(made.CreateNew(empty.Target()));
        EXPECT_EQ(made.LastError(), u"其他电脑正在使用数据库：财务室"_s);
        EXPECT_EQ(made.LastErrorKind(), DbError::Busy);
        ASSERT_TRUE(q.exec(tev::PostgresDialect().TableListStatement()));
        EXPECT_FALSE(q.next()); // nothing was written there
        q.finish();
        pc.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(SessionNames, EveryCharacterComesBackAndALongNameIsCutWhole) {
    const struct {
        QString machine, user, name;
    } cases[] = {
        {u"PC-01"_s, {}, u"PC-01"_s},
        {u"PC-01"_s, u"张三"_s, u"PC-01/%E5%BC%A0%E4%B8%89"_s},
        {u"财务室"_s, u"O'Brien 50%/x"_s, u"%E8%B4%A2%E5%8A%A1%E5%AE%A4/O%27Brien 50%25%2Fx"_s},
    };
    for (const auto& c : cases) {
        const QString name = tev::SessionName(c.machine, c.user);
        EXPECT_EQ(name, c.name);
        const Session back = tev::SessionFromName(name);
        EXPECT_EQ(back.machine, c.machine);
        EXPECT_EQ(back.user, c.user);
    }
    // 30 characters of 9 escaped bytes each: as many whole ones as the server keeps (63 bytes).
    const QString longName = QString(30, QChar(0x5F20));
    const QString name = tev::SessionName(u"PC-01"_s, longName);
    EXPECT_LE(name.toLatin1().size(), 63);
    EXPECT_EQ(tev::SessionFromName(name).user, QString(6, QChar(0x5F20)));
}

TEST(SessionsOfAFile, AFileHasNoOtherConnections) {
    TEV_SKIP_ON_SERVER("about the file");
    QTemporaryDir dir;
    tevtest::FreshDatabase fresh;
    QString error;
    ASSERT_TRUE(fresh.Create(dir.filePath(u"Tevrano.mdb"_s), &error)) << S(error);
    Database db;
    ASSERT_TRUE(db.Open(fresh.Target()));
    EXPECT_TRUE(db.NameSession(u"张三"_s));
    QList<Session> sessions{Session{}};
    EXPECT_TRUE(tev::ConnectedSessions(db, &sessions));
    EXPECT_TRUE(sessions.isEmpty());
    QString refusal = u"x"_s;
    EXPECT_TRUE(tev::NoOtherConnections(db, &refusal));
    EXPECT_TRUE(refusal.isEmpty());
}

} // namespace
