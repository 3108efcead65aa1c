// One rounding rule, one value on every screen: a bill's received amount, an account's balance
// and month, a customer's sums and the monthly reports give the figure that the exact sum of the
// stored amounts gives, rounded once by the program's rule — whatever order the vouchers were
// stored, changed and deleted in, and whoever wrote them.

#include "tests/domain/DocumentsFixture.h"
#include "tests/support/FaultVfs.h"

#include "domain/Accounts.h"
#include "domain/Analysis.h"
#include "domain/Bills.h"
#include "domain/Customers.h"
#include "domain/MonthReports.h"
#include "domain/Reports.h"
#include "domain/Vouchers.h"
#include "rules/PublicFunction.h"

#include <cstdlib>
#include <map>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

const QDate kWorking(2024, 3, 20);
const QStringList kCustomers{u"杭州远洋"_s, u"宁波港务"_s, u"温州鞋业"_s};

// A figure as a screen writes it.
QString Shown(double amount) {
    return FormatAmount(amount);
}
QString ShownUnits(qint64 units) {
    return FormatAmount(UnitsToAmount(units));
}
QString ShownCents(qint64 units) {
    return FormatAmount(UnitsToAmount(RoundUnits(units, 2)));
}

struct Voucher {
    qint64 account = 0, bill = 0;
    QString customer;
    QDate date;
    qint64 units = 0; // signed as stored
};

struct Bill {
    QString customer;
    QDate date;
    qint64 units = 0; // signed as stored
};

class FiguresTest : public tevtest::DocumentsFixture {
protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        for (const QString& name : kCustomers)
            ASSERT_GT(db.Insert(u"Customer"_s, {{u"CustomerName"_s, name}, {u"CustomerOwe"_s, 0.0}}), 0);
        for (const char* name : {"现金", "工商银行", "建设银行"})
            accounts.push_back(AddAccount(QString::fromUtf8(name)));
    }

    qint64 NewBill(const QString& customer, qint64 units, QDate date) {
        BillInput in;
        in.kind = units >= 0 ? BillKind::Sales : BillKind::Purchase;
        in.created = date;
        in.recorded = date;
        in.customer = customer;
        in.amount = FormatAmount(UnitsToAmount(std::abs(units)));
        in.reason = u"中介服务"_s;
        in.state = u"已签约"_s;
        const Result<qint64> key = StoreNewBill(db, in, std::nullopt);
        EXPECT_TRUE(key) << key.Text().toStdString();
        bills[key.value] = {customer, date, units};
        return key.value;
    }

    VoucherInput Input(const Voucher& v) {
        VoucherInput in;
        in.kind = v.units >= 0 ? VoucherKind::Income : VoucherKind::Expense;
        in.account =
            Scalar(u"SELECT AccountName FROM Account WHERE AccountIndex = ?"_s, {v.account}).toString();
        in.created = v.date;
        in.recorded = v.date;
        in.customer = v.customer;
        in.amount = FormatAmount(UnitsToAmount(std::abs(v.units)));
        in.reason = u"中介服务"_s;
        in.type = u"服务费"_s;
        in.token = u"收据"_s;
        in.bill = v.bill;
        return in;
    }

    qint64 NewVoucher(const Voucher& v) {
        const Outcome stored = StoreNewVoucher(db, Input(v));
        EXPECT_TRUE(stored) << stored.Text().toStdString();
        const qint64 key = Scalar(u"SELECT MAX(MoneyIndex) FROM MoneyTable"_s).toLongLong();
        vouchers[key] = v;
        return key;
    }

    // Every screen's figure against the exact sums of the model, rounded once by the rule.
    void CheckEveryFigure(const std::string& when) {
        SCOPED_TRACE(when);
        std::map<qint64, qint64> billUnits;
        for (const auto& [key, v] : vouchers)
            if (v.bill) billUnits[v.bill] += v.units;

        // The bills: the tile, the printout, the list (row and footers), the grouped statement.
        const QString kept = BillQueryStatement(db.SqlDialect(), {}, {});
        Result<ListRows> list = OpenBillList(db, {ListRequest::BillSearch{}}, {}, BillListOrder::ByTime);
        ASSERT_TRUE(list) << list.Text().toStdString();
        ASSERT_EQ(list.value.count, int(bills.size()));
        ResultSet grouped;
        ASSERT_TRUE(db.Select(kept + BillRowGrouping(), grouped));
        qint64 getTotal = 0, sumTotal = 0;
        RowSource& rows = *list.value.rows;
        for (int r = 0; r < rows.RowCount(); ++r) {
            const qint64 key = rows.Value(r, u"BillIndex"_s).toLongLong();
            const qint64 cents = RoundUnits(billUnits[key], 2);
            getTotal += cents;
            sumTotal += bills.at(key).units;
            const QString expected = ShownUnits(cents);
            EXPECT_EQ(Shown(rows.Value(r, u"BillGet"_s).toDouble()), expected) << "list, bill " << key;
            EXPECT_EQ(Shown(rows.Value(r, u"BillOwe"_s).toDouble()), ShownUnits(bills.at(key).units - cents))
                << "list, bill " << key;
            Result<BillPrint> print = PrepareBillPrint(db, key);
            ASSERT_TRUE(print);
            EXPECT_EQ(Shown(print.value.bill.AsFloat(u"BillGet"_s)), expected) << "printout, bill " << key;
        }
        int billTiles = 0;
        for (int month = 2; month <= 4; ++month) {
            DocumentListOptions options;
            options.workingDate = QDate(2024, month, 15);
            options.dateRange = 1;
            Result<ResultSet> page = BillPage(db, options, 0, 1000);
            ASSERT_TRUE(page);
            for (page.value.First(); !page.value.Eof(); page.value.Next(), ++billTiles) {
                const qint64 key = page.value.AsInteger(u"BillIndex"_s);
                EXPECT_EQ(Shown(BillReceived(page.value)), ShownCents(billUnits[key]))
                    << "tile, bill " << key;
            }
        }
        EXPECT_EQ(billTiles, int(bills.size()));
        for (int r = 0; r < grouped.RecordCount(); ++r) {
            const qint64 key = grouped.At(r, 0).toLongLong();
            EXPECT_EQ(Shown(grouped.At(r, grouped.ColumnIndex(u"BillGet"_s)).toDouble()),
                      ShownCents(billUnits[key]))
                << "grouped statement, bill " << key;
        }
        EXPECT_EQ(Shown(list.value.sums.value(u"BillGet"_s)), ShownUnits(getTotal)) << "list footer";
        EXPECT_EQ(Shown(list.value.sums.value(u"BillSum"_s)), ShownUnits(sumTotal)) << "list footer";
        EXPECT_EQ(Shown(list.value.sums.value(u"BillOwe"_s)), ShownUnits(sumTotal - getTotal))
            << "list footer";

        // The analysis of the same list adds what the list shows.
        Result<BillAnalysis> analysis = AnalyseBills(rows, {ChartPeriod::Month, QDate(2024, 1, 1), kWorking});
        ASSERT_TRUE(analysis);
        qint64 received = 0;
        for (const auto& [key, b] : bills)
            if (b.units >= 0) received += RoundUnits(billUnits[key], 2);
        EXPECT_EQ(Shown(analysis.value.figures.received), ShownUnits(received)) << "analysis";

        // The accounts: the tile's balance and month, the account window, the monthly report.
        const Period month = MonthOf(kWorking);
        const Result<AccountFigures> figures = AccountBalances(db, {}, kWorking);
        ASSERT_TRUE(figures);
        Result<QList<AccountMonthLine>> report = AccountMonthFigures(db, {}, kWorking, {});
        ASSERT_TRUE(report);
        ASSERT_EQ(report.value.size(), qsizetype(accounts.size()));
        for (int a = 0; a < int(accounts.size()); ++a) {
            const qint64 account = accounts[size_t(a)];
            qint64 upTo = 0, inMonth = 0, before = 0, income = 0, expense = 0;
            for (const auto& [key, v] : vouchers) {
                if (v.account != account) continue;
                if (v.date <= kWorking) upTo += v.units;
                if (v.date < month.first) before += v.units;
                if (v.date >= month.first && v.date <= month.last) {
                    inMonth += v.units;
                    (v.units > 0 ? income : expense) += v.units;
                }
            }
            EXPECT_EQ(Shown(figures.value.balance.value(account)), ShownCents(upTo)) << "tile balance " << a;
            EXPECT_EQ(Shown(figures.value.month.value(account)), ShownCents(inMonth)) << "tile month " << a;
            const Result<double> window = AccountBalanceAt(db, account, kWorking);
            ASSERT_TRUE(window);
            EXPECT_EQ(Shown(window.value), ShownCents(upTo)) << "account window " << a;
            const AccountMonthLine& line = report.value[a];
            EXPECT_EQ(line.index, account);
            EXPECT_EQ(Shown(line.start), ShownUnits(before)) << "month report " << a;
            EXPECT_EQ(Shown(line.income), ShownUnits(income)) << "month report " << a;
            EXPECT_EQ(Shown(line.expense), ShownUnits(-expense)) << "month report " << a;
            EXPECT_EQ(Shown(line.end), ShownUnits(before + inMonth)) << "month report " << a;
        }

        // The customers: the window, the tile, the monthly report.
        const Result<QList<CustomerSums>> tiles = CustomerPageSums(db, kCustomers, kWorking);
        ASSERT_TRUE(tiles);
        CustomerListOptions options;
        options.sortDirection = 0;
        Result<QList<CustomerMonthLine>> customerReport = CustomerMonthFigures(db, options, kWorking, {});
        ASSERT_TRUE(customerReport);
        for (int c = 0; c < kCustomers.size(); ++c) {
            const QString& name = kCustomers[c];
            qint64 sales = 0, purchases = 0, paid = 0, payments = 0;
            for (const auto& [key, b] : bills)
                if (b.customer == name && b.date <= kWorking) (b.units >= 0 ? sales : purchases) += b.units;
            for (const auto& [key, v] : vouchers) {
                if (v.customer != name) continue;
                if (v.date <= kWorking) paid += v.units;
                if (v.date >= month.first && v.date <= month.last) payments += v.units;
            }
            const Result<CustomerBalance> window = CustomerBalanceAt(db, name, kWorking);
            ASSERT_TRUE(window);
            EXPECT_EQ(Shown(window.value.sales.value_or(0)), ShownCents(sales)) << "customer window " << c;
            EXPECT_EQ(Shown(window.value.purchases.value_or(0)), ShownCents(-purchases))
                << "customer window " << c;
            EXPECT_EQ(Shown(window.value.received.value_or(0)), ShownUnits(paid)) << "customer window " << c;
            EXPECT_EQ(Shown(tiles.value[c].bills), ShownUnits(sales + purchases)) << "customer tile " << c;
            EXPECT_EQ(Shown(tiles.value[c].paid), ShownUnits(paid)) << "customer tile " << c;
            for (const CustomerMonthLine& line : customerReport.value) {
                if (line.name == name) {
                    EXPECT_EQ(Shown(line.payments), ShownUnits(payments)) << "customer report " << c;
                }
            }
        }
    }

    std::vector<qint64> accounts;
    std::map<qint64, Bill> bills;
    std::map<qint64, Voucher> vouchers;
};

// The cases people met: one voucher of half a cent shows its bill's received amount rounded
// up on every screen, as do vouchers whose sum lands on half a cent; a negative half goes down.
TEST_F(FiguresTest, HalfACentRoundsTheSameWayOnEveryScreen) {
    const struct {
        std::vector<qint64> units; // the vouchers of one bill, signed
        qint64 cents;              // what every screen shows, in cents
    } cases[] = {
        {{410623950}, 4106240},              // 41062.3950
        {{386682450}, 3866825},              // 38668.2450
        {{50}, 1},                           // 0.005
        {{150}, 2},                          // 0.015
        {{49}, 0},                           // 0.0049
        {{51}, 1},                           // 0.0051
        {{-50}, -1},                         // −0.005
        {{1001, 2024, 25}, 31},              // 0.1001 + 0.2024 + 0.0025 = 0.3050
        {{123456785, -100000, 15}, 1233568}, // 12345.6785 − 10 + 0.0015 = 12335.6800
        {{33335, 33335, 33330}, 1000},       // three thirds of 10.0000
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString customer = kCustomers[n % kCustomers.size()];
        const qint64 bill = NewBill(customer, 10000000 + n, QDate(2024, 3, 1 + n));
        for (qint64 u : c.units)
            NewVoucher({accounts[size_t(n % 3)], bill, customer, QDate(2024, 3, 2 + n), u});
        EXPECT_EQ(RoundUnits(std::accumulate(c.units.begin(), c.units.end(), qint64(0)), 2), c.cents * 100);
        ++n;
    }
    CheckEveryFigure("the cases");
}

// Thousands of vouchers stored, changed and deleted at random through the domain, with four
// decimals and many half cents: every figure stays the exact sum rounded once. The seed is
// printed; TEV_FIGURES_SEED repeats a run.
TEST_F(FiguresTest, RandomStoresKeepEveryFigureExact) {
    const char* given = std::getenv("TEV_FIGURES_SEED");
    const unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10)) : 20261213u;
    std::printf("figures seed: %u\n", seed);
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const auto amount = [&] {
        // Up to 50,000 yuan with four decimals: a quarter of them any ten-thousandths, the rest
        // whole cents or half a cent, so that many sums land exactly on half a cent.
        qint64 units = std::uniform_int_distribution<qint64>(1, 500000000)(rng);
        if (pick(4) != 0) units = units / 100 * 100 + (pick(2) == 0 ? 50 : 0);
        return pick(3) == 0 ? -units : units;
    };
    const auto date = [&] { return QDate(2024, 2, 1).addDays(pick(80)); }; // February to April

    std::vector<qint64> billKeys;
    for (int i = 0; i < 150; ++i)
        billKeys.push_back(NewBill(kCustomers[pick(3)], amount(), date()));
    constexpr int kOperations = 3000;
    int stored = 0, changed = 0, deleted = 0;
    for (int op = 1; op <= kOperations; ++op) {
        const int what = vouchers.size() < 20 ? 0 : pick(4);
        if (what <= 1) {
            const qint64 bill = pick(5) < 3 ? billKeys[size_t(pick(int(billKeys.size())))] : 0;
            const QString customer = bill ? bills.at(bill).customer : kCustomers[pick(3)];
            NewVoucher({accounts[size_t(pick(3))], bill, customer, date(), amount()});
            ++stored;
        } else {
            auto it = vouchers.begin();
            std::advance(it, pick(int(vouchers.size())));
            if (what == 2) {
                Voucher v = it->second; // its bill and customer stay
                v.account = accounts[size_t(pick(3))];
                v.date = date();
                v.units = amount();
                const Outcome result = ChangeVoucher(db, it->first, Input(v), std::nullopt);
                ASSERT_TRUE(result) << result.Text().toStdString();
                it->second = v;
                ++changed;
            } else {
                const Outcome result = DeleteVoucher(db, it->first, std::nullopt);
                ASSERT_TRUE(result) << result.Text().toStdString();
                vouchers.erase(it);
                ++deleted;
            }
        }
        if (op % 1000 == 0) CheckEveryFigure("after operation " + std::to_string(op));
        if (HasFatalFailure()) return;
    }
    std::printf("figures: stored %d, changed %d, deleted %d, vouchers left %zu\n", stored, changed, deleted,
                vouchers.size());
}

// The totals the engine keeps do not depend on who writes: another program's voucher (none of
// the program's functions on its connection, five decimals) changed and deleted by the program,
// and the program's vouchers deleted by the other program, leave every total equal to a count
// of the vouchers themselves.
TEST_F(FiguresTest, KeptTotalsDoNotDependOnWhoWrites) {
    TEV_SKIP_ON_SERVER("the other program here writes the file through the engine's own library");
    const qint64 bill = NewBill(kCustomers[0], 1000000, QDate(2024, 3, 1));
    const qint64 account = accounts[0];
    const auto otherInserts = [&](const QString& sum) {
        const QString error = tevtest::OtherProgramRun(
            Path(), u"INSERT INTO MoneyTable (MoneyAccount, MoneyBill, MoneyUser, MoneyCreateTime, MoneyIn, "
                    "MoneyOut, MoneySum) VALUES (%1, %2, '杭州远洋', '2024-03-05', 0, 0, %3)"_s.arg(account)
                        .arg(bill)
                        .arg(sum));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return Scalar(u"SELECT MAX(MoneyIndex) FROM MoneyTable"_s).toLongLong();
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // The exact count, worked out here from the stored values with the program's rule.
        ResultSet rs;
        ASSERT_TRUE(db.Query(u"SELECT MoneySum, MoneyBill, MoneyAccount FROM MoneyTable"_s, {}, &rs));
        qint64 onBill = 0, onAccount = 0;
        for (int r = 0; r < rs.RecordCount(); ++r) {
            const qint64 units = AmountUnits(rs.At(r, 0).toDouble());
            if (rs.At(r, 1).toLongLong() == bill) onBill += units;
            if (rs.At(r, 2).toLongLong() == account) onAccount += units;
        }
        EXPECT_EQ(Scalar(u"SELECT BillGetUnits FROM Bill WHERE BillIndex = ?"_s, {bill}).toLongLong(),
                  onBill);
        EXPECT_EQ(Scalar(u"SELECT BillGetCents FROM Bill WHERE BillIndex = ?"_s, {bill}).toLongLong() * 100,
                  RoundUnits(onBill, 2));
        EXPECT_EQ(
            Scalar(u"SELECT coalesce(Sum(Units), 0) FROM AccountMonth WHERE MoneyAccount = ?"_s, {account})
                .toLongLong(),
            onAccount);
    };
    // Five and more decimals, ties of the engine's own round() and the program's alike.
    const qint64 a = otherInserts(u"0.00005"_s);
    const qint64 b = otherInserts(u"2.50005"_s);
    const qint64 c = otherInserts(u"-0.00015"_s);
    check("written by the other program");
    const qint64 mine = NewVoucher({account, bill, kCustomers[0], QDate(2024, 3, 6), 12345});
    Voucher v = vouchers.at(mine);
    v.units = 98765;
    ASSERT_TRUE(ChangeVoucher(db, mine, Input(v), std::nullopt));
    ASSERT_TRUE(DeleteVoucher(db, a, std::nullopt));
    ASSERT_TRUE(DeleteVoucher(db, c, std::nullopt));
    check("changed and deleted by the program");
    for (qint64 key : {b, mine}) {
        const QString error =
            tevtest::OtherProgramRun(Path(), u"DELETE FROM MoneyTable WHERE MoneyIndex = %1"_s.arg(key));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    check("deleted by the other program");
    EXPECT_EQ(Scalar(u"SELECT BillGetUnits FROM Bill WHERE BillIndex = ?"_s, {bill}).toLongLong(), 0);
    EXPECT_EQ(Scalar(u"SELECT coalesce(Sum(Units), 0) FROM AccountMonth"_s).toLongLong(), 0);
}

} // namespace
