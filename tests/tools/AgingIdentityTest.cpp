// The aging report and the statements on generated business (the bulk and the demo contents), on
// the engine under test: for every customer the bands add up to the balance the customers page
// shows at the same date, they are what the rule gives when it is applied the plain way (payments
// to their linked bill, the rest to the oldest debts, oldest first), and the statement's closing
// balance is that balance too.

#include "tests/support/TestEngine.h"
#include "tools/DemoData.h"

#include "domain/Aging.h"
#include "domain/Customers.h"
#include "domain/Statements.h"
#include "rules/PublicFunction.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Before the latest documents, so that some are dated after it.
const QDate kToday(2024, 9, 30);
const QDate kAt(2024, 8, 15);

struct Doc {
    qint64 key = 0;
    QDate date;
    qint64 units = 0;
    qint64 bill = 0; // a voucher's linked bill
};

// The rule applied the plain way, oldest first, for one customer: the bands and the unallocated
// amount in the direction of its balance.
AgedAmount PlainRule(qint64 opening, qint64 balance, const QList<Doc>& bills, const QList<Doc>& vouchers) {
    const qint64 sign = balance < 0 ? -1 : 1;
    struct Debt {
        QDate date; // invalid: the opening debt
        qint64 key;
        qint64 open;
    };
    QList<Debt> debts;
    qint64 credits = 0;
    if (sign * opening > 0)
        debts.append({QDate(), 0, sign * opening});
    else
        credits -= sign * opening;
    QHash<qint64, int> debtOf;
    for (const Doc& b : bills) {
        if (b.date > kAt) continue;
        if (sign * b.units > 0) {
            debtOf.insert(b.key, int(debts.size()));
            debts.append({b.date, b.key, sign * b.units});
        } else {
            credits -= sign * b.units;
        }
    }
    // Linked payments first, each bill taking at most its amount.
    QHash<qint64, qint64> linked;
    for (const Doc& v : vouchers) {
        if (v.date > kAt) continue;
        credits += sign * v.units;
        if (debtOf.contains(v.bill)) linked[v.bill] += sign * v.units;
    }
    for (auto it = linked.cbegin(); it != linked.cend(); ++it) {
        Debt& d = debts[debtOf.value(it.key())];
        const qint64 applied = std::clamp<qint64>(it.value(), 0, d.open);
        d.open -= applied;
        credits -= applied;
    }
    // The rest to the oldest: the opening debt, then by date and entry.
    std::stable_sort(debts.begin(), debts.end(), [](const Debt& a, const Debt& b) {
        if (a.date.isValid() != b.date.isValid()) return !a.date.isValid();
        return a.date != b.date ? a.date < b.date : a.key < b.key;
    });
    AgedAmount aged;
    for (Debt& d : debts) {
        const qint64 taken = std::clamp<qint64>(credits, 0, d.open);
        d.open -= taken;
        credits -= taken;
        if (d.open == 0) continue;
        const int band =
            d.date.isValid() ? AgingBand(AgingLimits(), int(d.date.daysTo(kAt))) : kAgingBands - 1;
        aged.bands[size_t(band)] += d.open;
        aged.total += d.open;
    }
    aged.unallocated = credits < 0 ? -credits : 0;
    aged.total += aged.unallocated;
    return aged;
}

class AgingIdentity : public tevtest::FreshDatabaseTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        FreshDatabaseTest::SetUp();
        if (IsSkipped()) return;
        QString error;
        // More customers than the statements read at a time.
        const bool filled = QByteArray(GetParam()) == "bulk"
                                ? FillBulkData(db, 260, 3000, 2500, kToday, &error)
                                : FillDemoData(db, kToday, &error);
        ASSERT_TRUE(filled) << error.toStdString();
    }
    ResultSet Rows(const QString& sql) {
        ResultSet rs;
        EXPECT_TRUE(db.Query(sql, {}, &rs)) << sql.toStdString() << db.LastError().toStdString();
        return rs;
    }
};

TEST_P(AgingIdentity, BandsAddUpToThePagesBalanceAndFollowThePlainRule) {
    // Every customer with the documents named by it, as the page finds them (the names compare
    // without regard to case).
    QStringList names;
    QList<double> openings;
    QHash<QString, int> customerOf;
    const ResultSet customers =
        Rows(u"SELECT CustomerName, CustomerOwe FROM Customer WHERE CustomerIndex > 1 "
             "ORDER BY CustomerIndex"_s);
    for (int r = 0; r < customers.RecordCount(); ++r) {
        customerOf.insert(customers.At(r, 0).toString().toLower(), int(names.size()));
        names << customers.At(r, 0).toString();
        openings << customers.At(r, 1).toDouble();
    }
    QList<QList<Doc>> bills(names.size()), vouchers(names.size());
    const ResultSet billRows =
        Rows(u"SELECT BillIndex, BillUser, BillCreateTime, BillSum FROM Bill WHERE BillIndex > 1 "
             "AND BillKind IN ('销售开单', '采购开单')"_s);
    for (int r = 0; r < billRows.RecordCount(); ++r) {
        const int c = customerOf.value(billRows.At(r, 1).toString().toLower(), -1);
        if (c >= 0)
            bills[c].append({billRows.At(r, 0).toLongLong(),
                             QDate::fromString(billRows.At(r, 2).toString().left(10), Qt::ISODate),
                             AmountUnits(billRows.At(r, 3).toDouble()), 0});
    }
    const ResultSet moneyRows =
        Rows(u"SELECT MoneyIndex, MoneyUser, MoneyCreateTime, MoneySum, MoneyBill FROM MoneyTable "
             "WHERE MoneyIndex > 1"_s);
    int linked = 0;
    for (int r = 0; r < moneyRows.RecordCount(); ++r) {
        const int c = customerOf.value(moneyRows.At(r, 1).toString().toLower(), -1);
        linked += moneyRows.At(r, 4).toLongLong() > 0;
        if (c >= 0)
            vouchers[c].append({moneyRows.At(r, 0).toLongLong(),
                                QDate::fromString(moneyRows.At(r, 2).toString().left(10), Qt::ISODate),
                                AmountUnits(moneyRows.At(r, 3).toDouble()), moneyRows.At(r, 4).toLongLong()});
    }
    // The bulk maker links payments to their bills on the file; on a server its statements learn no
    // new keys, and its payments stay unlinked.
    if (!tevtest::OnServer() || QByteArray(GetParam()) != "bulk") {
        ASSERT_GT(linked, 10) << "the contents link payments to bills";
    }

    const Result<QList<CustomerSums>> page = CustomerPageSums(db, names, kAt);
    ASSERT_TRUE(page);
    const Result<QList<AgingLine>> lines = AgingFigures(db, Viewer(), kAt, AgingLimits());
    ASSERT_TRUE(lines) << lines.message.toStdString();
    QHash<QString, const AgingLine*> lineOf;
    for (const AgingLine& line : lines.value)
        lineOf.insert(line.name, &line);

    int receivable = 0, payable = 0, unallocated = 0, openingOpen = 0;
    for (int c = 0; c < names.size(); ++c) {
        SCOPED_TRACE(names[c].toStdString());
        const qint64 balance = AmountUnits(page.value[c].Owing(openings[c]));
        const AgingLine* line = lineOf.value(names[c]);
        if (balance == 0) {
            EXPECT_EQ(line, nullptr) << "a customer without a balance is in neither report";
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->balance, balance);
        EXPECT_EQ(line->side, balance > 0 ? AgingSide::Receivable : AgingSide::Payable);
        qint64 sum = line->aged.unallocated;
        for (const qint64 band : line->aged.bands) {
            EXPECT_GE(band, 0);
            sum += band;
        }
        EXPECT_EQ(sum, balance > 0 ? balance : -balance) << "the bands add up to the page's balance";
        EXPECT_EQ(FormatAmount(UnitsToAmount(balance > 0 ? sum : -sum)),
                  FormatAmount(page.value[c].Owing(openings[c])));

        const AgedAmount plain = PlainRule(AmountUnits(openings[c]), balance, bills[c], vouchers[c]);
        EXPECT_EQ(line->aged.bands, plain.bands);
        EXPECT_EQ(line->aged.unallocated, plain.unallocated);
        (balance > 0 ? receivable : payable) += 1;
        unallocated += line->aged.unallocated > 0;
        openingOpen += line->aged.openingOpen;
    }
    // The contents reach every kind of line.
    EXPECT_GT(receivable, 0);
    EXPECT_GT(payable, 0);
    EXPECT_GT(unallocated, 0);
    EXPECT_GT(openingOpen, 0);

    // The statements of the month up to the date: one for every customer with a balance, each
    // closing on it and aged as the report ages it; every line's balance follows from the last.
    const Period period{QDate(2024, 8, 1), kAt};
    int statements = 0;
    QHash<qint64, const AgingLine*> lineByIndex;
    for (const AgingLine& line : lines.value)
        lineByIndex.insert(line.index, &line);
    const Outcome done =
        EachCustomerStatement(db, Viewer(), period, AgingLimits(), [&](const CustomerStatement& s) {
            ++statements;
            const AgingLine* line = lineByIndex.value(s.customer.index);
            EXPECT_NE(line, nullptr) << s.customer.name.toStdString();
            if (!line) return true;
            EXPECT_EQ(s.closing, line->balance) << s.customer.name.toStdString();
            EXPECT_EQ(s.aging.aged.bands, line->aged.bands);
            qint64 running = s.opening;
            for (const StatementLine& l : s.lines) {
                running += l.increase - l.decrease;
                EXPECT_EQ(l.balance, running);
                EXPECT_TRUE(l.date >= period.first && l.date <= period.last);
            }
            EXPECT_EQ(running, s.closing);
            EXPECT_EQ(s.opening + s.increases - s.decreases, s.closing);
            return true;
        });
    ASSERT_TRUE(done) << done.message.toStdString();
    EXPECT_EQ(statements, lines.value.size());
}

INSTANTIATE_TEST_SUITE_P(Contents, AgingIdentity, ::testing::Values("bulk", "demo"));

} // namespace
