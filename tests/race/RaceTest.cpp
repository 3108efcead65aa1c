// Several PCs at once on one server database: four processes store bills with their vouchers as
// the editors do, change and delete some, all at the same time. No number is stored twice, every
// store either landed whole or was refused in words, and every total the engine keeps equals a
// plain recomputation. A PC switched off in the middle of its stores (killed) leaves nothing
// half-written and no lock behind. Two PCs printing different months at once each print their
// own month. The figures are printed.

#include "tests/support/TestEngine.h"

#include "data/Database.h"
#include "data/Move.h"
#include "data/Query.h"
#include "domain/Bills.h"
#include "domain/MonthReports.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

constexpr int kClients = 4;
constexpr int kBillsEach = 500;

class RaceTest : public tevtest::FreshDatabaseTest {
protected:
    void SetUp() override {
        TEV_SKIP_ON_FILE("one program at a time uses a file");
        FreshDatabaseTest::SetUp();
    }
    qint64 Int(const QString& sql) {
        ResultSet rs;
        EXPECT_TRUE(db.Query(sql, {}, &rs)) << sql.toStdString() << ": " << db.LastError().toStdString();
        return rs.IsEmpty() ? -1 : rs.At(0, 0).toLongLong();
    }
};

TEST_F(RaceTest, FourPcsStoringAtOnceNeverShareANumberAndKeepEveryTotal) {
    ASSERT_TRUE(db.Query(u"INSERT INTO Customer (CustomerName, CustomerMan) VALUES ('甲方', '王强')"_s, {}));
    ASSERT_TRUE(db.Query(u"INSERT INTO Account (AccountName, AccountMan) VALUES ('工商银行', '王强')"_s, {}));
    // The numbers start from the shipped last ones (XS100000 …).

    std::vector<std::unique_ptr<QProcess>> clients;
    for (int c = 0; c < kClients; ++c) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(TEV_BIN_DIR "/tevrano-fault-worker"),
                 {u"race"_s, fresh.Target(), QString::number(kBillsEach)});
        clients.push_back(std::move(p));
    }
    int bills = 0, vouchers = 0, renumbered = 0, changed = 0, deleted = 0, refused = 0;
    const QRegularExpression figures(
        u"bills (\\d+) vouchers (\\d+) renumbered (\\d+) changed (\\d+) deleted (\\d+) refused (\\d+)"_s);
    for (auto& p : clients) {
        ASSERT_TRUE(p->waitForFinished(600000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        ASSERT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
        const QRegularExpressionMatch m = figures.match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        bills += m.captured(1).toInt();
        vouchers += m.captured(2).toInt();
        renumbered += m.captured(3).toInt();
        changed += m.captured(4).toInt();
        deleted += m.captured(5).toInt();
        refused += m.captured(6).toInt();
        // A refusal says why in words a user can act on.
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith(u"refusal "_s)) {
                EXPECT_TRUE(line.contains(u"数据库正忙，请稍后再试"_s)) << line.toStdString();
            }
    }

    // What landed is all there.
    EXPECT_EQ(Int(u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1"_s), bills - deleted);
    EXPECT_EQ(Int(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1"_s), vouchers);
    // No number twice: the bills' and the vouchers' (a deleted bill's voucher keeps its own).
    const qint64 twice =
        Int(u"SELECT COUNT(*) FROM (SELECT BillSerial FROM Bill WHERE BillIndex > 1 GROUP BY BillSerial "
            "HAVING COUNT(*) > 1) AS twice"_s) +
        Int(u"SELECT COUNT(*) FROM (SELECT MoneySerial FROM MoneyTable WHERE MoneyIndex > 1 GROUP BY "
            "MoneySerial HAVING COUNT(*) > 1) AS twice"_s);
    EXPECT_EQ(twice, 0);
    // The vouchers' numbers run without a gap: every proposal taken meanwhile became the next
    // one, and the last one recorded is the count of the kind's vouchers.
    for (const auto& [row, prefix] : {std::pair{3, u"SR"_s}, std::pair{4, u"ZC"_s}}) {
        const qint64 ofKind =
            Int(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1 AND substr(MoneySerial, 1, 2) = '%1'"_s
                    .arg(prefix));
        ResultSet last;
        ASSERT_TRUE(db.Query(u"SELECT SettingValue FROM Setting WHERE SettingIndex = ?"_s, {row}, &last));
        EXPECT_EQ(last.At(0, 0).toString(), prefix + QString::number(100000 + ofKind));
    }
    QString difference;
    EXPECT_TRUE(KeptTotalsHold(db, &difference)) << difference.toStdString();
    EXPECT_EQ(bills + refused, kClients * kBillsEach);

    std::cout << kClients << " clients: bills stored " << bills << ", vouchers " << vouchers
              << ", stored with the next number " << renumbered << ", changed " << changed << ", deleted "
              << deleted << ", refused " << refused << "; numbers stored twice " << twice << std::endl;
}

TEST_F(RaceTest, APcKilledMidStoreLeavesNothingHalfWrittenAndNoLockBehind) {
    ASSERT_TRUE(db.Query(u"INSERT INTO Customer (CustomerName, CustomerMan) VALUES ('甲方', '王强')"_s, {}));
    ASSERT_TRUE(db.Query(u"INSERT INTO Account (AccountName, AccountMan) VALUES ('工商银行', '王强')"_s, {}));
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> after(0, 150);
    std::vector<double> waits;
    for (int run = 0; run < 50; ++run) {
        QProcess pc;
        pc.start(QStringLiteral(TEV_BIN_DIR "/tevrano-fault-worker"), {u"bills"_s, fresh.Target()});
        ASSERT_TRUE(pc.waitForStarted(10000));
        while (!pc.canReadLine() && pc.state() == QProcess::Running)
            pc.waitForReadyRead(100);
        ASSERT_FALSE(pc.waitForFinished(after(random))) << pc.readAllStandardError().toStdString();
        pc.kill(); // the power cut: no goodbye to the server
        pc.waitForFinished(10000);

        // The next store of another PC takes the same number row the killed one may have held.
        BillInput next;
        next.kind = BillKind::Sales;
        next.created = next.recorded = QDate(2024, 6, 1);
        next.customer = u"甲方"_s;
        next.amount = u"10"_s;
        next.reason = u"中介服务"_s;
        next.state = u"已签约"_s;
        next.serial = u"K%1"_s.arg(run);
        QElapsedTimer t;
        t.start();
        const Result<qint64> stored = StoreNewBill(db, next, std::nullopt);
        waits.push_back(double(t.nsecsElapsed()) / 1e6);
        ASSERT_TRUE(stored) << stored.Text().toStdString();

        QString difference;
        ASSERT_TRUE(KeptTotalsHold(db, &difference)) << "run " << run << ": " << difference.toStdString();
        // Every voucher names a bill that is there, or none: a bill abandoned went with its vouchers.
        EXPECT_EQ(Int(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyBill > 1 AND MoneyBill NOT IN (SELECT "
                      "BillIndex FROM Bill)"_s),
                  0)
            << "run " << run;
    }
    std::sort(waits.begin(), waits.end());
    EXPECT_LT(waits.back(), db.BusyTimeout());
    std::cout << "50 PCs killed mid-store: the next store of another waited median "
              << waits[waits.size() / 2] << " ms, longest " << waits.back() << " ms; bills "
              << Int(u"SELECT COUNT(*) FROM Bill WHERE BillIndex > 1"_s) << ", vouchers "
              << Int(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1"_s) << std::endl;
}

// Two PCs print the monthly customer report of different months over and over at the same
// time: every round of each prints exactly what one PC alone prints for its month.
TEST_F(RaceTest, TwoPcsPrintingDifferentMonthsAtOnceEachPrintTheirOwn) {
    ASSERT_TRUE(db.Transaction([&] {
        for (int i = 0; i < 300; ++i) {
            const QString name = u"客户%1"_s.arg(i, 3, 10, QChar(u'0'));
            if (!db.Query(
                    u"INSERT INTO Customer (CustomerName, CustomerOwe, CustomerMan) VALUES (?, ?, '')"_s,
                    {name, (i % 7) * 100.25}))
                return false;
            for (const auto& [sum, day] : {std::pair{500 + i * 0.37, QDate(2024, 5, 10)},
                                           std::pair{120.05 * (i % 9), QDate(2024, 4, 30)},
                                           std::pair{-88.8, QDate(2024, 4, 2 + i % 28)}})
                if (!db.Query(
                        u"INSERT INTO Bill (BillKind, BillUser, BillSum, BillCreateTime) VALUES (?, ?, ?, ?)"_s,
                        {sum >= 0 ? u"销售开单"_s : u"采购开单"_s, name, sum, day.toString(Qt::ISODate)}))
                    return false;
        }
        return true;
    })) << db.LastError().toStdString();
    const QDate months[] = {QDate(2024, 5, 31), QDate(2024, 4, 30)};
    // What one PC alone prints for each month.
    QStringList alone[2];
    for (int m = 0; m < 2; ++m) {
        const Result<QList<CustomerMonthLine>> lines = CustomerMonthFigures(db, {{}, {}, 0, 0}, months[m]);
        ASSERT_TRUE(lines);
        ASSERT_TRUE(StoreMonthReport(db, CustomerMonthRows(lines.value, months[m])));
        Query rows, period, title;
        ASSERT_TRUE(OpenMonthReport(db, rows, period, title));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            QStringList cells;
            for (int c = 1; c <= 6; ++c)
                cells << rows.AsString(u"ReportGrid%1"_s.arg(c));
            alone[m] << cells.join(u" | "_s);
        }
        ASSERT_EQ(alone[m].size(), 301);
    }
    ASSERT_NE(alone[0], alone[1]);

    constexpr int kRounds = 40;
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (const QDate& month : months) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(TEV_BIN_DIR "/tevrano-fault-worker"),
                 {u"print"_s, fresh.Target(), month.toString(Qt::ISODate), QString::number(kRounds)});
        pcs.push_back(std::move(p));
    }
    for (int m = 0; m < 2; ++m) {
        QProcess& p = *pcs[m];
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains(u"rounds %1 differed 0\n"_s.arg(kRounds))) << out.toStdString();
        QStringList printed;
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith(u"row "_s)) printed << line.mid(4);
        EXPECT_EQ(printed, alone[m]) << months[m].toString(Qt::ISODate).toStdString();
        std::cout << "printing " << months[m].toString(u"yyyy-MM"_s).toStdString()
                  << " alongside the other month: " << kRounds << " rounds of " << printed.size()
                  << " rows, each its own month's\n";
    }
}

} // namespace
