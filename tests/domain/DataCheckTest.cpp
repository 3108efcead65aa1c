// The data check on databases damaged as another tool or a failing disk would damage them: each
// damage found, and the repair bringing back the figures of a plain recomputation.

#include "domain/DataCheck.h"
#include "data/Dialect.h"
#include "data/Migrate.h"
#include "domain/AuditLog.h"
#include "domain/Vouchers.h"
#include "tests/domain/BusinessRows.h"

#include <QFile>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Area = tev::DataFinding::Area;
using tevtest::OnServer;

// Each test starts from a database filled by Fill. Renew swaps in a new file with the same rows,
// so each damage in the loop starts undamaged.
class DataCheckTest : public tevtest::BusinessRows {
protected:
    void SetUp() override {
        BusinessRows::SetUp();
        // Returns early when the base fixture skipped or failed, so Fill never writes to a
        // database that did not open.
        if (IsSkipped() || HasFatalFailure()) return;
        Fill();
    }
    // Another fresh database with the same rows, in place of the one open now.
    void Renew() {
        // The old database is closed before the new one opens. Each FreshDatabase stays owned by
        // others, and its file is named by the list's size: case1.mdb, case2.mdb … bills is
        // cleared because Fill appends to it and the damages index bills[0] to bills[2].
        db.Close();
        others.push_back(std::make_unique<tevtest::FreshDatabase>());
        QString error;
        ASSERT_TRUE(others.back()->Create(dir.path() + u"/case%1.mdb"_s.arg(others.size()), &error))
            << error.toStdString();
        ASSERT_TRUE(db.Open(others.back()->Target())) << db.LastError().toStdString();
        bills.clear();
        Fill();
    }
    // Adds two customers, 李四 with opening debt 50, and two accounts, 现金 with base 100. It then
    // adds three sales bills of 张三 for 1000, 2000 and 3000, dated 2026-01-05, 2026-02-05 and
    // 2026-03-05, keeping their keys in bills.
    void Fill() {
        AddCustomer(u"张三"_s);
        AddCustomer(u"李四"_s, 50);
        cash = AddAccount(u"现金"_s, 100);
        bank = AddAccount(u"银行"_s);
        for (int i = 1; i <= 3; ++i) {
            Sql(u"INSERT INTO Bill (BillKind, BillSerial, BillUser, BillSum, BillCreateTime) VALUES "
                u"('销售开单', "
                "?, '张三', ?, ?)"_s,
                {u"XS10000%1"_s.arg(i), 1000.0 * i, u"2026-0%1-05"_s.arg(i)});
            bills << LastKey();
        }
        // Setting rows 1, 3 and 4 are set to the last numbers used (XS100003 for bills, SR100003
        // for income vouchers, ZC100001 for expense vouchers), so the number check starts sound.
        Sql(u"UPDATE Setting SET SettingValue = 'XS100003' WHERE SettingIndex = 1"_s);
        Sql(u"UPDATE Setting SET SettingValue = 'SR100003' WHERE SettingIndex = 3"_s);
        Sql(u"UPDATE Setting SET SettingValue = 'ZC100001' WHERE SettingIndex = 4"_s);
        // 张三 gets 300.25 in cash on bill 1 and 2000 in the bank on bill 2. 李四 gets a cash expense
        // of −80.5 and a cash income of 0.0001, neither on a bill. The 0.0001 is one unit: adding
        // 7 units turns 300.25 into 300.2507.
        Voucher(u"SR100001"_s, u"张三"_s, 300.25, u"2026-01-09"_s, cash, bills[0]);
        Voucher(u"SR100002"_s, u"张三"_s, 2000, u"2026-02-10"_s, bank, bills[1]);
        Voucher(u"ZC100001"_s, u"李四"_s, -80.5, u"2026-02-11"_s, cash, 0);
        Voucher(u"SR100003"_s, u"李四"_s, 0.0001, u"2026-03-01"_s, cash, 0);
    }
    void Voucher(const QString& serial, const QString& customer, double sum, const QString& date,
                 qint64 account, qint64 bill) {
        // MoneyIn and MoneyOut are split by the sign of the sum, as in AddVoucher; the date is
        // passed as text.
        Sql(u"INSERT INTO MoneyTable (MoneySerial, MoneyAccount, MoneyBill, MoneyUser, MoneyIn, MoneyOut, "
            u"MoneySum, "
            "MoneyCreateTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {serial, account, bill, customer, sum >= 0 ? sum : 0.0, sum < 0 ? -sum : 0.0, sum, date});
    }
    // Runs the whole check and returns its report, marking the test failed but going on if the
    // check itself could not run.
    tev::DataCheckReport Full() {
        const tev::Result<tev::DataCheckReport> report = tev::FullDataCheck(db);
        EXPECT_TRUE(report) << report.Text().toStdString();
        return report.value;
    }
    // One line per finding: the area's text, a full-width colon, then the finding. It is used only
    // in failure messages.
    static QString Lines(const tev::DataCheckReport& r) {
        QString all;
        for (const tev::DataFinding& f : r.findings)
            all += tev::DataAreaText(f.area) + u"："_s + f.text + u"\n"_s;
        return all;
    }
    // Matches a finding by its area and a part of its text, so the expected words may sit inside a
    // longer message.
    static bool Has(const tev::DataCheckReport& r, Area area, const QString& words) {
        return std::any_of(r.findings.begin(), r.findings.end(), [&](const tev::DataFinding& f) {
            return f.area == area && f.text.contains(words);
        });
    }
    // The kept totals as a plain recomputation from the vouchers gives them (a month of no units
    // may be kept as 0 or not at all).
    void ExpectTotalsRecomputed() {
        // Compares both ways with EXCEPT. Each account's monthly unit sums are grouped by the
        // first 7 characters of the date (e.g. "2026-02") and set against AccountMonth; zero sums
        // are left out on both sides. Each bill's BillGetUnits must equal the unit sum of its
        // vouchers, or 0 when it has none.
        const tev::Dialect& d = db.SqlDialect();
        const QString units = u"coalesce(%1, 0)"_s.arg(d.AmountUnits(u"MoneySum"_s));
        const QString counted =
            u"SELECT MoneyAccount, substr(MoneyCreateTime, 1, 7), Sum(%1) FROM MoneyTable GROUP "
            "BY 1, 2 HAVING Sum(%1) <> 0"_s.arg(units);
        const QString kept = u"SELECT MoneyAccount, MonthStart, Units FROM AccountMonth WHERE Units <> 0"_s;
        EXPECT_EQ(Scalar(u"SELECT Count(*) FROM (%1 EXCEPT %2) AS x"_s.arg(counted, kept)).toLongLong(), 0);
        EXPECT_EQ(Scalar(u"SELECT Count(*) FROM (%1 EXCEPT %2) AS x"_s.arg(kept, counted)).toLongLong(), 0);
        EXPECT_EQ(Scalar(u"SELECT Count(*) FROM Bill WHERE BillGetUnits <> (SELECT coalesce(Sum(%1), 0) FROM "
                         "MoneyTable WHERE MoneyBill = Bill.BillIndex)"_s.arg(units))
                      .toLongLong(),
                  0);
    }

    // The two account keys are set by Fill and used by the vouchers written in the damages.
    qint64 cash = 0, bank = 0;
    QList<qint64> bills;
    // Keeps every database made by Renew alive until the fixture ends.
    std::vector<std::unique_ptr<tevtest::FreshDatabase>> others;
};

TEST_F(DataCheckTest, AWholeDatabaseIsSoundAtStartAndInFull) {
    // 1LL << 40 is far above the file's size, so the start check reads the file whole; the pages
    // test uses 4096 for the other side.
    const tev::Result<tev::DataCheckReport> start = tev::StartDataCheck(db, 1LL << 40);
    ASSERT_TRUE(start) << start.Text().toStdString();
    EXPECT_TRUE(start.value.Sound()) << Lines(start.value).toStdString();
    const tev::DataCheckReport full = Full();
    EXPECT_TRUE(full.Sound()) << Lines(full).toStdString();
    // Notes are expected on the server and none on the file engine. Repairing a sound report gives
    // a false result.
    EXPECT_EQ(full.notes.isEmpty(), !OnServer()) << "the server checks its own pages";
    EXPECT_FALSE(tev::RepairData(db, full)) << "nothing to mend";
}

TEST_F(DataCheckTest, EachDamageIsFoundAndTheRepairRestoresThePlainFigures) {
    const tev::Dialect& d = db.SqlDialect();
    // The first kept trigger's name and table, used to replace that trigger with one whose body
    // changes nothing.
    const QString firstTrigger = tev::TotalsTriggers(d).first().name;
    const QString triggerTable = tev::TotalsTriggers(d).first().table;
    struct Damage {
        const char* what;
        std::function<void()> apply;
        Area area;
        QString words;
        // The last two damages are marked false: only the full check finds them.
        bool foundAtStart; // by the start's check of a small file
    };
    // Each damage's words must appear in a finding of its area. For example, adding 7 units to
    // every month row makes cash January, 300.25 from the vouchers, read as 300.2507.
    const QList<Damage> damages = {
        {"every trigger dropped, then a voucher and a changed amount",
         [&] {
             // With every trigger gone, the new 77 voucher and the change of SR100001 from 300.25
             // to 400 leave the monthly totals and the bills' received amounts stale.
             for (const tev::KeptTrigger& t : tev::TotalsTriggers(d))
                 Sql(d.DropTrigger(t.name, t.table));
             Voucher(u"SR100009"_s, u"张三"_s, 77, u"2026-03-02"_s, bank, bills[2]);
             Sql(u"UPDATE MoneyTable SET MoneySum = 400, MoneyIn = 400 WHERE MoneySerial = 'SR100001'"_s);
         },
         Area::Totals, u"单据已收款与凭证不符"_s, true},
        {"a trigger made over with another body",
         [&] {
             Sql(d.DropTrigger(firstTrigger, triggerTable));
             // CreateTrigger gives a list of statements, each run in turn. The body's WHERE 1 = 0
             // updates nothing, so only comparing trigger definitions can find the change.
             for (const QString& sql :
                  d.CreateTrigger({firstTrigger,
                                   triggerTable,
                                   u"INSERT"_s,
                                   {},
                                   {u"UPDATE Setting SET SettingValue = SettingValue WHERE 1 = 0"_s}}))
                 Sql(sql);
         },
         Area::Schema, u"触发器已被改动"_s, true},
        {"monthly totals edited", [&] { Sql(u"UPDATE AccountMonth SET Units = Units + 7"_s); }, Area::Totals,
         u"现金 2026-01 记为 300.2507，凭证合计 300.25"_s, true},
        {"a month's row deleted", [&] { Sql(u"DELETE FROM AccountMonth WHERE MonthStart = '2026-02'"_s); },
         Area::Totals, u"现金 2026-02 记为 0，凭证合计 -80.5、银行 2026-02 记为 0，凭证合计 2000"_s, true},
        {"a bill's received amount edited",
         [&] { Sql(u"UPDATE Bill SET BillGetUnits = 5, BillGetCents = 0"_s); }, Area::Totals,
         u"XS100001 记为"_s, true},
        {"the monthly totals table dropped", [&] { Sql(u"DROP TABLE AccountMonth"_s); }, Area::Schema,
         u"缺少数据表：AccountMonth"_s, true},
        {"an index dropped", [&] { Sql(u"DROP INDEX MoneyByAccount"_s); }, Area::Schema, u"MoneyByAccount"_s,
         true},
        {"reserved rows deleted",
         [&] {
             // The three deleted reserved rows must be named together in one finding, in the order
             // the words show.
             Sql(u"DELETE FROM Setting WHERE SettingIndex = 3"_s);
             Sql(u"DELETE FROM Customer WHERE CustomerIndex = 1"_s);
             Sql(u"DELETE FROM Power WHERE PowerName = '修改'"_s);
         },
         Area::Reserved, u"客户表保留行、修改密码、财务收入单编号"_s, false},
        {"a number row behind its bills",
         [&] {
             // Row 1 is set back to XS100001 while bills up to XS100003 exist. "XS10000Z" is the
             // highest text but no number, so the finding names XS100003, and after the repairs
             // row 1 must read XS100003.
             Sql(u"UPDATE Setting SET SettingValue = 'XS100001' WHERE SettingIndex = 1"_s);
             // A typed number with a letter in its tail is the highest text but no number.
             Sql(u"INSERT INTO Bill (BillKind, BillSerial, BillUser, BillSum, BillCreateTime) VALUES "
                 u"('销售开单', "
                 "'XS10000Z', '张三', 1, '2026-03-09')"_s);
         },
         Area::Numbers, u"销售开单编号记录为 XS100001，已用到 XS100003"_s, false},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // ASSERT inside Renew or apply returns only from that function, so HasFatalFailure stops
        // the loop body here.
        Renew();
        ASSERT_FALSE(HasFatalFailure());
        damage.apply();
        ASSERT_FALSE(HasFatalFailure());

        const tev::Result<tev::DataCheckReport> start = tev::StartDataCheck(db, 1LL << 40);
        ASSERT_TRUE(start) << start.Text().toStdString();
        // The server's start looks at its tables, indexes and triggers only.
        const bool schemaDamage =
            damage.area == Area::Schema || std::string(damage.what).find("trigger") != std::string::npos;
        EXPECT_EQ(!start.value.Sound(), damage.foundAtStart && (!OnServer() || schemaDamage))
            << Lines(start.value).toStdString();

        const tev::DataCheckReport found = Full();
        EXPECT_TRUE(Has(found, damage.area, damage.words)) << Lines(found).toStdString();
        // Every damage in this list must be repairable, unlike the missing documents in the next
        // test.
        ASSERT_TRUE(found.Repairable());

        const tev::Result<QStringList> repaired = tev::RepairData(db, found);
        ASSERT_TRUE(repaired) << repaired.Text().toStdString();
        EXPECT_FALSE(repaired.value.isEmpty());
        const tev::DataCheckReport after = Full();
        EXPECT_TRUE(after.Sound()) << Lines(after).toStdString();
        // After the repair the figures match a plain recomputation; the voucher of 11 below then
        // shows the triggers are back and keeping the totals.
        ExpectTotalsRecomputed();
        // The repair is in the log of changes, with what it changed.
        EXPECT_EQ(
            Scalar(u"SELECT Count(*) FROM AuditLog WHERE LogKind = '数据' AND LogAction = '修复'"_s).toInt(),
            1);
        // The triggers keep the totals again from here on.
        Voucher(u"SR100010"_s, u"张三"_s, 11, u"2026-03-03"_s, bank, bills[2]);
        ExpectTotalsRecomputed();
    }
    // A restored reserved row is the one the empty database ships; a number row counts on from
    // the highest number used.
    EXPECT_EQ(Scalar(u"SELECT SettingValue FROM Setting WHERE SettingIndex = 1"_s).toString(), u"XS100003"_s);
}

// Deleting bill XS100002, account 现金 and customer 李四 leaves vouchers pointing at nothing: SR100002
// at the bill, three vouchers at the account, two at the customer. No bill loses its customer,
// since 张三 stays. Findings like these make the report unrepairable, and the repair is Refused with
// nothing changed.
TEST_F(DataCheckTest, DocumentsOfAGoneBillAccountOrCustomerAreShownNeverDeleted) {
    Sql(u"DELETE FROM Bill WHERE BillSerial = 'XS100002'"_s);
    Sql(u"DELETE FROM Account WHERE AccountName = '现金'"_s);
    Sql(u"DELETE FROM Customer WHERE CustomerName = '李四'"_s);
    const tev::DataCheckReport found = Full();
    EXPECT_TRUE(Has(found, Area::Orphans, u"凭证关联的开单不存在（不会自动删除，请核对）：SR100002"_s))
        << Lines(found).toStdString();
    EXPECT_TRUE(Has(found, Area::Orphans,
                    u"凭证的帐户不存在（不会自动删除，请核对）：SR100001、SR100003、ZC100001"_s))
        << Lines(found).toStdString();
    EXPECT_TRUE(Has(found, Area::Orphans, u"凭证的客户不存在（不会自动删除，请核对）：SR100003、ZC100001"_s))
        << Lines(found).toStdString();
    EXPECT_FALSE(Has(found, Area::Orphans, u"开单的客户不存在"_s));
    // The months of the deleted account stay as kept: the vouchers are still there.
    EXPECT_FALSE(found.Repairable()) << Lines(found).toStdString();
    const QString before = Everything();
    EXPECT_EQ(tev::RepairData(db, found).kind, tev::Outcome::Refused);
    EXPECT_EQ(Everything(), before);
}

// The repair must also leave the +7 units unchanged (summed in kept) and write no AuditLog row, so
// the totals step is undone together with the failed index.
TEST_F(DataCheckTest, ARepairThatCannotFinishChangesNothing) {
    // Two customers of one name make the unique index impossible to make again: the totals
    // found wrong beside it stay as they were too.
    Sql(u"DROP INDEX CustomerByName"_s);
    Sql(u"INSERT INTO Customer (CustomerName) VALUES ('张三')"_s);
    Sql(u"UPDATE AccountMonth SET Units = Units + 7"_s);
    const tev::DataCheckReport found = Full();
    ASSERT_TRUE(Has(found, Area::Schema, u"CustomerByName"_s)) << Lines(found).toStdString();
    ASSERT_TRUE(Has(found, Area::Totals, u"帐户按月合计"_s)) << Lines(found).toStdString();
    const QString before = Everything();
    const qint64 kept = Scalar(u"SELECT Sum(Units) FROM AccountMonth"_s).toLongLong();
    const tev::Result<QStringList> repaired = tev::RepairData(db, found);
    EXPECT_TRUE(repaired.IsFailure());
    EXPECT_EQ(repaired.message, u"数据修复失败，数据未改动"_s);
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(Scalar(u"SELECT Sum(Units) FROM AccountMonth"_s).toLongLong(), kept);
    EXPECT_EQ(Scalar(u"SELECT Count(*) FROM AuditLog"_s).toInt(), 0);
}

TEST_F(DataCheckTest, DamagedPagesAreFoundAndLeftToABackup) {
    TEV_SKIP_ON_SERVER("the server checks its own pages");
    // Enough rows that the file has pages past the schema's.
    ASSERT_TRUE(db.Transaction([&] {
        // 3000 vouchers in one transaction grow the file past 40 pages of 4096 bytes; serials are
        // zero-padded to five digits, e.g. i = 7 gives "SR200007".
        for (int i = 0; i < 3000; ++i)
            Voucher(u"SR2%1"_s.arg(i, 5, 10, QChar(u'0')), u"张三"_s, i, u"2026-04-01"_s, cash, 0);
        return true;
    }));
    db.Close();
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 40 * 4096);
        // Pages of the vouchers written last: the schema the opening reads stays whole.
        f.seek(f.size() - 6 * 4096);
        f.write(QByteArray(4096 * 3, '\x5a'));
    }
    ASSERT_TRUE(db.Open(Path())) << db.LastError().toStdString();
    const tev::Result<tev::DataCheckReport> start = tev::StartDataCheck(db, 1LL << 40);
    ASSERT_TRUE(start) << start.Text().toStdString();
    EXPECT_TRUE(start.value.PagesDamaged()) << Lines(start.value).toStdString();
    // Beyond the size the start reads whole, only the tables, indexes and triggers are looked at.
    const tev::Result<tev::DataCheckReport> large = tev::StartDataCheck(db, 4096);
    ASSERT_TRUE(large);
    EXPECT_FALSE(large.value.PagesDamaged());
    const tev::DataCheckReport full = Full();
    EXPECT_TRUE(full.PagesDamaged()) << Lines(full).toStdString();
    EXPECT_TRUE(Has(full, Area::Pages, u"请从备份恢复"_s)) << Lines(full).toStdString();
    EXPECT_EQ(tev::RepairData(db, full).kind, tev::Outcome::Refused);
}

} // namespace
