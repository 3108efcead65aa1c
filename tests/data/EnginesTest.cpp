// What the second engine must answer exactly as the first: the pinyin order of names, names
// equal but for case, the count of an amount in ten-thousandths and its cents; and what only a
// server has: a database that is not empty, a refused password, a database that is not there.

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Migrate.h"
#include "data/Schema.h"
#include "rules/PublicFunction.h"
#include "tests/support/TestEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tev::Database;
using tev::DbError;
using tev::ResultSet;

namespace {

// Adds nothing to its base: each test uses the base's fresh database as db, and the tests further
// down also use fresh.Target() and dir.
class EnginesTest : public tevtest::FreshDatabaseTest {};

// The names of customers in the order the engine gives them by pinyin.
QStringList PinyinOrdered(Database& db, const QStringList& names) {
    // Each name goes in as a new customer, and a negative result from Insert counts as a failure.
    // Two callers pass the same names to two engines, so both hold the same rows.
    for (const QString& name : names)
        EXPECT_GE(db.Insert(u"Customer"_s, {{u"CustomerName"_s, name}}), 0) << db.LastError().toStdString();
    ResultSet rs;
    // Only rows whose CustomerIndex is above 1 are read back. The order expression comes from the
    // engine's own dialect, so each engine sorts by its own means.
    EXPECT_TRUE(db.Select(u"Select CustomerName From Customer Where CustomerIndex > 1 Order By "_s +
                              db.SqlDialect().PinyinOrder(u"CustomerName"_s),
                          rs))
        << db.LastError().toStdString();
    QStringList ordered;
    // The result set is walked from First until Eof, which keeps the rows in the order the engine
    // returned them.
    for (rs.First(); !rs.Eof(); rs.Next())
        ordered << rs.AsString(u"CustomerName"_s);
    return ordered;
}

TEST_F(EnginesTest, BothEnginesOrderNamesByPinyinAlike) {
    // A second engine, a file database, is opened next to the server's db, so the test is
    // meaningful only on a server run.
    if (!tevtest::OnServer()) GTEST_SKIP() << "compares the server with the file: runs with the server tests";
    // Upper and lower case Latin, numbers of different length, an apostrophe and Chinese names are
    // mixed, so the two engines must agree on more than plain pinyin.
    const QStringList names = {u"张三"_s,  u"李四"_s,   u"王五"_s,    u"阿里"_s,  u"Zebra"_s,
                               u"apple"_s, u"Banana"_s, u"张Alpha"_s, u"2号楼"_s, u"10号楼"_s,
                               u"赵六"_s,  u"重庆"_s,   u"长城"_s,    u"bank"_s,  u"O'Brien"_s};
    QTemporaryDir fileDir;
    QString error;
    const QString path = fileDir.path() + u"/file.mdb"_s;
    // The file database is built at a path inside the temporary directory, which is removed with
    // fileDir when the test ends.
    ASSERT_TRUE(tev::CreateEmptyDatabase(path, &error)) << error.toStdString();
    Database file(tev::SqliteDialect());
    ASSERT_TRUE(file.Open(path)) << file.LastError().toStdString();
    const QStringList onServer = PinyinOrdered(db, names);
    // The whole list is compared position by position, so every Latin, digit and Chinese name must
    // land at the same place in both engines.
    EXPECT_EQ(onServer, PinyinOrdered(file, names));
    // Chinese by its pinyin: 阿里 (a) before 李四 (li) before 王五 (wang) before 张三 (zhang).
    EXPECT_LT(onServer.indexOf(u"阿里"_s), onServer.indexOf(u"李四"_s));
    EXPECT_LT(onServer.indexOf(u"李四"_s), onServer.indexOf(u"王五"_s));
    EXPECT_LT(onServer.indexOf(u"王五"_s), onServer.indexOf(u"张三"_s));
}

TEST_F(EnginesTest, NamesDifferingOnlyInCaseAreOneName) {
    ASSERT_GE(db.Insert(u"Customer"_s, {{u"CustomerName"_s, u"Acme Trading"_s}}), 0);
    // A second customer whose name differs only in case must be refused. The Account pair below
    // must be refused the same way.
    EXPECT_LT(db.Insert(u"Customer"_s, {{u"CustomerName"_s, u"ACME trading"_s}}), 0);
    ASSERT_GE(db.Insert(u"Account"_s, {{u"AccountName"_s, u"Bank"_s}}), 0);
    EXPECT_LT(db.Insert(u"Account"_s, {{u"AccountName"_s, u"bank"_s}}), 0);
    // Found by either spelling, and a search inside the text ignores case too.
    ResultSet rs;
    // Equality with a differently cased literal still finds the single row.
    ASSERT_TRUE(db.Select(u"Select Count(*) As N From Customer Where CustomerName = 'acme TRADING'"_s, rs));
    EXPECT_EQ(rs.AsInteger(u"N"_s), 1);
    // InStr returns a position, and any position other than 0 counts as true in the Where clause.
    ASSERT_TRUE(db.Select(u"Select Count(*) As N From Customer Where (InStr(CustomerName,'TRAD'))"_s, rs))
        << db.LastError().toStdString();
    EXPECT_EQ(rs.AsInteger(u"N"_s), 1);
    ASSERT_TRUE(db.Select(u"Select InStr(CustomerName,'me t') As At, InStr(CustomerName,'x') As Nowhere "
                          "From Customer Where CustomerIndex > 1"_s,
                          rs));
    // Positions count from 1 and ignore case: 'me t' begins at the m of "Acme Trading", which is
    // position 3. A text that is not found gives 0.
    EXPECT_EQ(rs.AsInteger(u"At"_s), 3);
    EXPECT_EQ(rs.AsInteger(u"Nowhere"_s), 0);
}

TEST_F(EnginesTest, UnitsAndCentsAreThoseOfTheProgram) {
    // The values sit on or beside half-way points of units and cents, and both signs are tested.
    // 0.1 + 0.2 carries a binary error. 214748.3647 is 2147483647 units, the largest 32-bit
    // integer, and the next two values pass it.
    const double amounts[] = {0,
                              0.00005,
                              -0.00005,
                              0.00015,
                              -0.00015,
                              0.005,
                              -0.005,
                              0.015,
                              -0.015,
                              1.2345,
                              -1.2345,
                              12.34565,
                              99.99995,
                              0.1 + 0.2,
                              1e-9,
                              214748.3647,
                              214748.3648,
                              -214748.3649,
                              1234567.891,
                              98765432.10995,
                              -98765432.10995,
                              4503599627.3705,
                              900000000000.5};
    for (double amount : amounts) {
        // Seventeen significant digits name the exact double in any failure message.
        SCOPED_TRACE(QString::number(amount, 'g', 17).toStdString());
        const tev::Dialect& d = db.SqlDialect();
        const QString sql = u"SELECT %1 AS Units, %2 AS Cents, %3 AS RoundedTo2, %4 AS RoundedTo4"_s.arg(
            d.AmountUnits(u"v.a"_s), d.UnitsToCents(d.AmountUnits(u"v.a"_s)), u"round(v.a, 2)"_s,
            u"round(v.a, 4)"_s);
        ResultSet rs;
        // The amount as a stored one: read from a column of amounts.
        ASSERT_TRUE(db.Query(u"UPDATE Account SET AccountBase = ? WHERE AccountIndex = 1"_s, {amount}));
        // The subquery is named v, so the dialect's expressions for v.a work on the stored column
        // value.
        ASSERT_TRUE(db.Query(
            sql + u" FROM (SELECT AccountBase AS a FROM Account WHERE AccountIndex = 1) AS v"_s, {}, &rs))
            << db.LastError().toStdString();
        // The program's own conversion is the reference. Cents are expected to be its units
        // rounded to two places and then divided by 100.
        const qint64 units = tev::AmountUnits(amount);
        EXPECT_EQ(rs.AsInteger(u"Units"_s), units);
        EXPECT_EQ(rs.AsInteger(u"Cents"_s), tev::RoundUnits(units, 2) / 100);
        // These are exact double comparisons, so the engine's round must produce the very same
        // value as RoundAmount.
        EXPECT_EQ(rs.AsFloat(u"RoundedTo2"_s), tev::RoundAmount(amount, 2));
        EXPECT_EQ(rs.AsFloat(u"RoundedTo4"_s), tev::RoundAmount(amount, 4));
    }
}

TEST_F(EnginesTest, AServerDatabaseThatHoldsTablesIsNotTakenAsANewOne) {
    TEV_SKIP_ON_FILE("a new file is made where none is");
    // db is closed before a second Database tries to create a new database on the same target, and
    // it is reopened afterwards to inspect that target.
    db.Close();
    Database again(tev::PostgresDialect());
    // Creating on a target that already holds tables must fail, give this message and leave the
    // connection closed.
    EXPECT_FALSE(again.CreateNew(fresh.Target()));
    EXPECT_EQ(again.LastError(), u"数据库不是空的"_s);
    EXPECT_FALSE(again.IsOpen());
    // What it holds is as it was.
    ASSERT_TRUE(db.Open(fresh.Target())) << db.LastError().toStdString();
    // The schema version is unchanged, which shows that the failed create rebuilt nothing.
    EXPECT_EQ(tev::SchemaVersionOf(db), Database::SchemaVersion);
}

TEST_F(EnginesTest, ARefusedPasswordAndAMissingDatabaseAreToldApart) {
    TEV_SKIP_ON_FILE("only a server asks for a password");
    Database wrong(tev::PostgresDialect());
    EXPECT_FALSE(
        wrong.Open(tevtest::ServerTargetFor(u"postgres"_s, u"tevpassword"_s) + u" password=wrong"_s));
    EXPECT_EQ(wrong.LastErrorKind(), DbError::NoPermission) << wrong.LastError().toStdString();
    // The password typed is never shown: not in the target messages name, not in the error.
    EXPECT_FALSE(wrong.Path().contains(u"wrong"_s)) << wrong.Path().toStdString();
    EXPECT_TRUE(wrong.Path().contains(u"tevpassword"_s)); // the user, named
    EXPECT_FALSE(wrong.LastError().contains(u"password=wrong"_s));
    Database missing(tev::PostgresDialect());
    EXPECT_FALSE(missing.Open(tevtest::ServerTargetFor(u"no_such_database"_s)));
    EXPECT_EQ(missing.LastErrorKind(), DbError::NotFound) << missing.LastError().toStdString();
    Database away(tev::PostgresDialect());
    // A host that starts with a slash names a socket directory to libpq. No server listens under
    // this path, so the failure is ServerAway rather than NotFound.
    EXPECT_FALSE(away.Open(u"host=%1/nowhere dbname=postgres user=tevtest"_s.arg(dir.path())));
    EXPECT_EQ(away.LastErrorKind(), DbError::ServerAway) << away.LastError().toStdString();
    // The user's message for ServerAway is checked as well.
    EXPECT_EQ(tev::ReasonText(DbError::ServerAway), u"无法连接数据库服务器"_s);
}

} // namespace
