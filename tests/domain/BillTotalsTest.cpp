// The footers of a list of every bill come from the totals the engine keeps: after every kind of
// change, by the program's stores and by statements that change many rows at once, they equal
// the footers counted afresh from the bills.

#include "tests/domain/BusinessRows.h"

#include "data/Migrate.h"
#include "data/Move.h"
#include "domain/Accounts.h"
#include "domain/Amounts.h"
#include "domain/Bills.h"
#include "domain/Reports.h"
#include "domain/Users.h"
#include "domain/Vouchers.h"

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

class BillTotalsTest : public tevtest::BusinessRows {
protected:
    static BillInput Bill(BillKind kind, const QString& amount, const QString& serial) {
        BillInput in = BusinessRows::Bill(amount);
        in.kind = kind;
        in.serial = serial;
        return in;
    }
    // The list's footers as shown, and the same counted afresh over the bills.
    void ExpectFootersFresh(const std::string& after) {
        const Result<ListRows> list =
            OpenBillList(db, {ListRequest::BillSearch{}}, {}, BillListOrder::ByTime);
        ASSERT_TRUE(list) << after;
        const Dialect& d = db.SqlDialect();
        ResultSet fresh;
        ASSERT_TRUE(
            db.Select(u"Select Count(*) As N, %1 As S, Sum(BillGetCents) / 100.0 As G, %2 As Sales, %3 "
                      "As Purchases From Bill Where BillIndex > 1"_s.arg(
                          ExactSum(d, u"BillSum"_s), ExactSum(d, u"Case When BillSum > 0 Then BillSum End"_s),
                          ExactSum(d, u"Case When BillSum < 0 Then BillSum End"_s)),
                      fresh));
        EXPECT_EQ(list.value.count, fresh.AsInteger(u"N"_s)) << after;
        EXPECT_EQ(list.value.sums.value(u"BillSum"_s), fresh.AsFloat(u"S"_s)) << after;
        EXPECT_EQ(list.value.sums.value(u"BillGet"_s), fresh.AsFloat(u"G"_s)) << after;
        EXPECT_EQ(list.value.sums.value(u"BillOwe"_s), fresh.AsFloat(u"S"_s) - fresh.AsFloat(u"G"_s))
            << after;
        EXPECT_EQ(list.value.sums.value(u"Sales"_s), fresh.AsFloat(u"Sales"_s)) << after;
        EXPECT_EQ(list.value.sums.value(u"Purchases"_s), fresh.AsFloat(u"Purchases"_s)) << after;
    }
};

TEST_F(BillTotalsTest, EveryBillListsFootersFollowEveryKindOfChange) {
    AddCustomer(u"甲方"_s);
    AddCustomer(u"乙方"_s);
    const qint64 account = AddAccount(u"工商银行"_s);
    ExpectFootersFresh("no bill");

    const Result<qint64> sale =
        StoreNewBill(db, Bill(BillKind::Sales, u"1000.005"_s, u"XS1"_s), std::nullopt);
    ASSERT_TRUE(sale) << sale.Text().toStdString();
    const Result<qint64> purchase =
        StoreNewBill(db, Bill(BillKind::Purchase, u"300.25"_s, u"CG1"_s), std::nullopt);
    ASSERT_TRUE(purchase) << purchase.Text().toStdString();
    ExpectFootersFresh("a sale and a purchase stored");

    ASSERT_TRUE(ChangeBill(db, sale.value, Bill(BillKind::Sales, u"1500.5"_s, u"XS1"_s), std::nullopt));
    ExpectFootersFresh("an amount changed");

    ASSERT_TRUE(StoreNewVoucher(db, Voucher(u"400.004"_s, sale.value)));
    const qint64 voucher = Scalar(u"SELECT MAX(MoneyIndex) FROM MoneyTable"_s).toLongLong();
    ExpectFootersFresh("a voucher of the sale");
    ASSERT_TRUE(ChangeVoucher(db, voucher, Voucher(u"250"_s, purchase.value), std::nullopt));
    ExpectFootersFresh("the voucher moved to the purchase with another amount");
    ASSERT_TRUE(DeleteVoucher(db, voucher, std::nullopt));
    ExpectFootersFresh("the voucher deleted");

    ASSERT_TRUE(StoreNewVoucher(db, Voucher(u"100"_s, sale.value)));
    ASSERT_TRUE(DeleteBill(db, purchase.value, std::nullopt));
    ExpectFootersFresh("a bill deleted");

    // Statements over many rows at once: bills written, changed across the sign, renumbered
    // onto the reserved row's side and away, vouchers of many bills, an account with its vouchers.
    for (int i = 0; i < 30; ++i)
        AddBill(i % 3 ? u"甲方"_s : u"乙方"_s, (i % 4 ? 1 : -1) * (10.5 + i), QDate(2024, 4, 1 + i % 28));
    Sql(u"INSERT INTO MoneyTable (MoneyAccount, MoneyUser, MoneyIn, MoneySum, MoneyCreateTime, MoneyBill) "
        "SELECT ?, BillUser, 1.5, 1.5, '2024-05-01', BillIndex FROM Bill WHERE BillIndex > 1"_s,
        {account});
    ExpectFootersFresh("thirty bills and a voucher for every bill");
    Sql(u"UPDATE Bill SET BillSum = -BillSum * 2 WHERE BillUser = '乙方'"_s);
    ExpectFootersFresh("many amounts changed across the sign");
    Sql(u"UPDATE MoneyTable SET MoneySum = MoneySum + 0.01"_s);
    ExpectFootersFresh("every voucher changed");
    ASSERT_TRUE(HandOver(db, u"张三"_s, u"李四"_s));
    ExpectFootersFresh("a hand-over");
    ASSERT_TRUE(DeleteAccountWithVouchers(db, account, std::nullopt));
    ExpectFootersFresh("an account deleted with its vouchers");
    Sql(u"DELETE FROM Bill WHERE BillUser = '乙方'"_s);
    ExpectFootersFresh("many bills deleted");
    Sql(u"UPDATE Bill SET BillSum = 77 WHERE BillIndex = 1"_s);
    ExpectFootersFresh("the reserved row changed");
}

// The kept row wrong or gone is found by the check of the kept totals, and counting them again
// mends it.
TEST_F(BillTotalsTest, AWrongKeptRowIsFoundAndCountedAgain) {
    AddCustomer(u"甲方"_s);
    AddBill(u"甲方"_s, 120.5, QDate(2024, 3, 1));
    AddBill(u"甲方"_s, -20, QDate(2024, 3, 2));
    QString difference;
    EXPECT_TRUE(KeptTotalsHold(db, &difference)) << difference.toStdString();
    for (const QString& damage :
         {u"UPDATE BillTotals SET SalesUnits = SalesUnits + 1"_s, u"DELETE FROM BillTotals"_s}) {
        Sql(damage);
        EXPECT_FALSE(KeptTotalsHold(db, &difference)) << damage.toStdString();
        EXPECT_EQ(difference, u"单据合计与单据不符"_s);
        ASSERT_TRUE(KeepTotals(db));
        EXPECT_TRUE(KeptTotalsHold(db, &difference)) << difference.toStdString();
        ExpectFootersFresh(damage.toStdString());
    }
}

} // namespace
