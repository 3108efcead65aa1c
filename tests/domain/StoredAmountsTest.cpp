// The stored amounts the bulk writer fills in are the ones the stores write.

#include "tests/domain/DocumentsFixture.h"

#include "domain/Bills.h"
#include "domain/StoredAmounts.h"
#include "domain/Vouchers.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

class StoredAmountsTest : public tevtest::DocumentsFixture {
protected:
    // The 0 is there so that a negated zero shows up: a purchase of 0 stored as -0.0 passes
    // EXPECT_DOUBLE_EQ but not the std::signbit check below, and 99.5 checks that a fraction
    // survives the text input.
    static constexpr double kAmounts[] = {250, 99.5, 0};
};

TEST_F(StoredAmountsTest, BillSumIsWhatTheStoreWrites) {
    for (const BillKind kind : {BillKind::Sales, BillKind::Purchase}) {
        for (const double amount : kAmounts) {
            SCOPED_TRACE(Text(kind).toStdString() + " " + std::to_string(amount));
            BillInput in;
            in.kind = kind;
            in.amount = QString::number(amount);
            in.customer = u"杭州远洋"_s;
            in.reason = u"中介服务"_s;
            in.state = u"已签约"_s;
            in.created = in.recorded = QDate(2024, 3, 10);
            // The amount goes in as text, as a form would give it; the store's own rule then turns
            // it into the stored BillSum, which is read straight back from the table.
            const Result<qint64> key = StoreNewBill(db, in, std::nullopt);
            ASSERT_TRUE(key) << key.Text().toStdString();
            const double stored =
                Scalar(u"SELECT BillSum FROM Bill WHERE BillIndex = ?"_s, {key.value}).toDouble();
            const double built = StoredBillSum(kind, amount);
            EXPECT_DOUBLE_EQ(built, stored);
            // EXPECT_DOUBLE_EQ counts 0.0 and -0.0 as equal, so the sign is compared on its own.
            EXPECT_EQ(std::signbit(built), std::signbit(stored));
        }
    }
    // A purchase is stored negated: 250 in gives -250 in BillSum.
    EXPECT_DOUBLE_EQ(StoredBillSum(BillKind::Purchase, 250), -250);
}

TEST_F(StoredAmountsTest, VoucherColumnsAreWhatTheStoreWrites) {
    // Every voucher below names the account 现金, which must exist before StoreNewVoucher is called.
    AddAccount(u"现金"_s);
    int n = 0;
    for (const VoucherKind kind : {VoucherKind::Income, VoucherKind::Expense}) {
        for (const double amount : kAmounts) {
            SCOPED_TRACE(Text(kind).toStdString() + " " + std::to_string(amount));
            VoucherInput in;
            in.kind = kind;
            in.account = u"现金"_s;
            in.amount = QString::number(amount);
            in.customer = u"杭州远洋"_s;
            in.reason = u"房屋买卖"_s;
            in.type = u"定金"_s;
            in.token = u"转帐"_s;
            // Each voucher gets its own serial (V1 to V6), so the query by MoneySerial finds only
            // the one just stored.
            in.serial = u"V%1"_s.arg(++n);
            in.created = in.recorded = QDate(2024, 3, 10);
            const Outcome stored = StoreNewVoucher(db, in);
            ASSERT_TRUE(stored) << stored.Text().toStdString();
            ResultSet rs;
            ASSERT_TRUE(
                db.Query(u"SELECT MoneyIn, MoneyOut, MoneySum FROM MoneyTable WHERE MoneySerial = ?"_s,
                         {in.serial}, &rs));
            rs.First();
            const StoredVoucherAmounts built = StoredVoucherSums(kind, amount);
            EXPECT_DOUBLE_EQ(built.in, rs.AsFloat(u"MoneyIn"_s));
            EXPECT_DOUBLE_EQ(built.out, rs.AsFloat(u"MoneyOut"_s));
            EXPECT_DOUBLE_EQ(built.sum, rs.AsFloat(u"MoneySum"_s));
            EXPECT_EQ(std::signbit(built.sum), std::signbit(rs.AsFloat(u"MoneySum"_s)));
        }
    }
    // An expense of 80.5 gives MoneyOut 80.5, MoneyIn 0 and a negated MoneySum of -80.5.
    const StoredVoucherAmounts expense = StoredVoucherSums(VoucherKind::Expense, 80.5);
    EXPECT_DOUBLE_EQ(expense.sum, -80.5);
    EXPECT_DOUBLE_EQ(expense.out, 80.5);
    EXPECT_DOUBLE_EQ(expense.in, 0);
}

} // namespace
