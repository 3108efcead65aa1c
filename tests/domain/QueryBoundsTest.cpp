// The amount bounds of the two searches: the rows they choose follow the kind's sign, and a
// bound is written into the statement as a number the program reads, never as the typed text.

#include "tests/domain/DocumentsFixture.h"

#include "domain/Bills.h"
#include "domain/Reports.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

class QueryBoundsTest : public tevtest::DocumentsFixture {
protected:
    // Runs the statement and returns the key column's values in rising order, so each case
    // compares with its expected keys whatever order the rows come back in. A failed select is
    // reported as a test failure.
    QList<qint64> Rows(const QString& statement, const QString& key) {
        ResultSet rs;
        EXPECT_TRUE(db.Select(statement, rs))
            << statement.toStdString() << ": " << db.LastError().toStdString();
        QList<qint64> keys;
        for (rs.First(); !rs.Eof(); rs.Next())
            keys << rs.AsInteger(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

TEST_F(QueryBoundsTest, BoundsFollowTheKindsSignAndNeverCarryTypedText) {
    // Purchases are stored as negative amounts and sales as positive ones, so a bound applies to
    // the amount's size along the kind's sign. A purchase lower bound of 100 picks -200 and not
    // -80.
    const qint64 sale50 = AddBill(50), sale150 = AddBill(150), buy80 = AddBill(-80), buy200 = AddBill(-200);
    const qint64 account = AddAccount(u"现金"_s);
    const qint64 in50 = AddVoucher(account, 50), in150 = AddVoucher(account, 150);
    const qint64 out80 = AddVoucher(account, -80), out200 = AddVoucher(account, -200);
    const struct {
        QString kind, lower, upper;
        QList<qint64> bills;
    } billCases[] = {
        {u"销售开单"_s, u"100"_s, u""_s, {sale150}},
        {u"采购开单"_s, u"100"_s, u""_s, {buy200}},
        {u"采购开单"_s, u""_s, u"100"_s, {buy80}},
        {u"销售开单"_s, u"40.5"_s, u" 99.99 "_s, {sale50}},
        {kAllItems, u"100"_s, u""_s, {sale50, sale150, buy80, buy200}}, // a lower bound over all kinds: none
        {u"销售开单"_s, u"1) Or (1=1"_s, u"0) Or (1=1"_s, {sale50, sale150}}, // no amount: no bound
    };
    // Typed text must never reach the statement, so the "1=1" of the bounds shaped like statement
    // text may not appear. Those bounds are not numbers, so they set no bound, and both sales come
    // back. " 99.99 " is read as 99.99 despite its spaces. A bound over all kinds has no sign to
    // follow, so it chooses nothing out and all four bills return.
    for (const auto& c : billCases) {
        BillQueryInput in;
        in.kind = c.kind;
        in.amounts = true;
        in.lower = c.lower;
        in.upper = c.upper;
        const QString statement = BillQueryStatement(db.SqlDialect(), in, {});
        EXPECT_FALSE(statement.contains(u"1=1"_s)) << statement.toStdString();
        // The bill query is run with BillRowGrouping appended, the same way the program runs it.
        EXPECT_EQ(Rows(statement + BillRowGrouping(), u"BillIndex"_s), c.bills)
            << c.kind.toStdString() << " " << c.lower.toStdString();
    }
    const struct {
        QString kind, lower, upper;
        QList<qint64> vouchers;
    } moneyCases[] = {
        {u"财务收入单"_s, u"100"_s, u""_s, {in150}},
        {u"财务支出单"_s, u"100"_s, u""_s, {out200}},
        {u"财务支出单"_s, u""_s, u"100"_s, {out80}},
        {u"财务收入单"_s, u"x"_s, u"60"_s, {in50}},
    };
    // Vouchers follow the same rule. The bound "x" is no number and is dropped, so only the upper
    // bound of 60 applies, and of the incomes 50 and 150 only 50 is chosen.
    for (const auto& c : moneyCases) {
        MoneyQueryInput in;
        in.kind = c.kind;
        in.amounts = true;
        in.lower = c.lower;
        in.upper = c.upper;
        EXPECT_EQ(Rows(MoneyQueryStatement(in, {}), u"MoneyIndex"_s), c.vouchers)
            << c.kind.toStdString() << " " << c.lower.toStdString();
    }
}

} // namespace
