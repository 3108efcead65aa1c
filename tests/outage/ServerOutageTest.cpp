// The server stopped during work and started again (tests/pgserver.sh down and up on the
// throwaway server TEV_TEST_SERVER_DIR holds): a store while it is away fails as ServerAway,
// in words the user can act on, and changes nothing; after its return the next store lands on
// the same connection object; a transaction it cut leaves nothing half-written. These tests
// stop the server every other test uses: they run alone.

#include "data/Database.h"
#include "domain/Accounts.h"
#include "tests/domain/DomainFixture.h"
#include "tests/outage/ServerSwitch.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tev::DbError;
using tev::Outcome;

namespace {

class ServerOutageTest : public tevtest::DomainFixture {
protected:
    void SetUp() override {
        TEV_SKIP_ON_FILE("only a server goes away");
        if (!tevtest::ServerSwitch::Known())
            GTEST_SKIP() << "TEV_TEST_SERVER_DIR names no folder of the server (test.sh sets it)";
        DomainFixture::SetUp();
    }
    void TearDown() override {
        server.UpIfDown();
        DomainFixture::TearDown();
    }
    qint64 AccountsNamed(const QString& name) {
        return Scalar(u"SELECT COUNT(*) FROM Account WHERE AccountName = ?"_s, {name}).toLongLong();
    }

    tevtest::ServerSwitch server;
};

TEST_F(ServerOutageTest, AStoreWhileTheServerIsAwayFailsAndTheNextOneAfterItsReturnLands) {
    ASSERT_TRUE(tev::StoreNewAccount(db, {u"工商银行"_s, 100}, u"甲"_s));
    const QString before = Everything();

    server.Down();
    const Outcome away = tev::StoreNewAccount(db, {u"现金"_s, 10}, u"甲"_s);
    EXPECT_TRUE(away.IsFailure());
    EXPECT_EQ(away.error, DbError::ServerAway) << db.LastError().toStdString();
    EXPECT_TRUE(away.Text().endsWith(u"\n无法连接数据库服务器，请检查网络或联系管理员，恢复后可直接重试"_s))
        << away.Text().toStdString();
    // Reads fail alike, however often they are tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto found = tev::FindAccount(db, u"工商银行"_s);
        EXPECT_EQ(found.error, DbError::ServerAway);
    }

    server.Up();
    EXPECT_EQ(Everything(), before) << "the store during the outage changed something";
    const Outcome back = tev::StoreNewAccount(db, {u"现金"_s, 10}, u"甲"_s);
    EXPECT_TRUE(back) << back.Text().toStdString();
    EXPECT_EQ(AccountsNamed(u"现金"_s), 1);
    EXPECT_EQ(AccountsNamed(u"工商银行"_s), 1);
}

TEST_F(ServerOutageTest, ATransactionTheServerCutLeavesNothingHalfWritten) {
    ASSERT_TRUE(tev::StoreNewAccount(db, {u"工商银行"_s, 100}, u"甲"_s));
    const QString before = Everything();

    const bool stored = db.Transaction([&] {
        if (db.Update(u"Account"_s, {{u"AccountBase"_s, 500}}, u"AccountName = ?"_s, {u"工商银行"_s}) != 1)
            return false;
        server.Down();
        return db.Insert(u"Account"_s, {{u"AccountName"_s, u"现金"_s}, {u"AccountMan"_s, u"甲"_s}}) >= 0;
    });
    EXPECT_FALSE(stored);
    EXPECT_EQ(db.LastErrorKind(), DbError::ServerAway) << db.LastError().toStdString();

    server.Up();
    EXPECT_EQ(Everything(), before) << "half of the transaction landed";
    EXPECT_TRUE(tev::StoreNewAccount(db, {u"现金"_s, 10}, u"甲"_s));
    EXPECT_EQ(AccountsNamed(u"现金"_s), 1);
}

} // namespace
