// Two PCs open the same document; the first stores. The second's change and delete, naming the
// version it showed, are refused with who changed it and when, and write nothing; opened again,
// it stores. The same for bills, vouchers, customers and accounts, on both engines.

#include "tests/domain/DocumentsFixture.h"

#include "domain/Accounts.h"
#include "domain/Bills.h"
#include "domain/Customers.h"
#include "domain/Vouchers.h"
#include "rules/PublicFunction.h"

#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Each test starts with the account 工商银行 and the customer 杭州远洋, which every bill and voucher built
// here names.
class RowVersionsTest : public tevtest::DocumentsFixture {
protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        // Stops when the base setup failed or was skipped, so no rows are added without a usable
        // database.
        if (HasFatalFailure() || IsSkipped()) return;
        account = AddAccount(u"工商银行"_s);
        Sql(u"INSERT INTO Customer (CustomerName) VALUES ('杭州远洋')"_s);
    }
    // Builds a sales bill in which only the remark and the man change between calls. Each store
    // therefore writes different text while naming the same customer and amount.
    static BillInput Bill(const QString& remark, const QString& man) {
        BillInput in;
        in.kind = BillKind::Sales;
        in.created = in.recorded = QDate(2024, 3, 10);
        in.serial = u"XS1"_s;
        in.customer = u"杭州远洋"_s;
        in.amount = u"100"_s;
        in.reason = u"中介服务"_s;
        in.state = u"已签约"_s;
        in.remark = remark;
        in.man = man;
        return in;
    }
    // Builds an income voucher on the account from SetUp. As with Bill, only the remark and the
    // man vary.
    static VoucherInput Voucher(const QString& remark, const QString& man) {
        VoucherInput in;
        in.kind = VoucherKind::Income;
        in.account = u"工商银行"_s;
        in.created = in.recorded = QDate(2024, 3, 10);
        in.customer = u"杭州远洋"_s;
        in.reason = u"中介服务"_s;
        in.amount = u"50"_s;
        in.type = u"服务费"_s;
        in.token = u"收据"_s;
        in.remark = remark;
        in.serial = u"SR1"_s;
        in.man = man;
        return in;
    }

    // The key of the account added in SetUp, which the account kind changes and deletes.
    qint64 account = 0;
};

TEST_F(RowVersionsTest, TheSecondPcsChangeAndDeleteAreRefusedWithWhoAndWhenAndWriteNothing) {
    const qint64 bill = AddBill(100);
    const qint64 voucher = AddVoucher(account, 50, bill);
    Sql(u"INSERT INTO Customer (CustomerName) VALUES ('宁波海运')"_s);
    const qint64 customer =
        Scalar(u"SELECT CustomerIndex FROM Customer WHERE CustomerName = '宁波海运'"_s).toLongLong();
    const auto customerInput = [](const QString& remark) {
        CustomerInput in;
        in.name = u"宁波海运"_s;
        in.remark = remark;
        return in;
    };
    // Each kind bundles its table and key column, the row under test, and closures that read the
    // version an editor would now show and that change or delete while naming a version. The
    // closures capture by reference, so they act on the fixture's db and rows.
    struct Kind {
        const char* name;
        QString table, key;
        qint64 row;
        std::function<qint64()> version; // what an editor opened now shows
        std::function<Outcome(const QString& remark, const QString& man, qint64 version)> change;
        std::function<Outcome(qint64 version)> remove;
    } kinds[] = {
        {"bill", u"Bill"_s, u"BillIndex"_s, bill, [&] { return LoadBill(db, bill).value.stamp.version; },
         [&](const QString& r, const QString& m, qint64 v) {
             return Outcome(ChangeBill(db, bill, Bill(r, m), v));
         },
         [&](qint64 v) { return DeleteBill(db, bill, v); }},
        {"voucher", u"MoneyTable"_s, u"MoneyIndex"_s, voucher,
         [&] { return LoadVoucher(db, voucher).value.stamp.version; },
         [&](const QString& r, const QString& m, qint64 v) {
             return Outcome(ChangeVoucher(db, voucher, Voucher(r, m), v));
         },
         [&](qint64 v) { return DeleteVoucher(db, voucher, v); }},
        {"customer", u"Customer"_s, u"CustomerIndex"_s, customer,
         [&] { return LoadCustomer(db, customer).value.stamp.version; },
         [&](const QString& r, const QString& m, qint64 v) {
             return Outcome(ChangeCustomer(db, customer, customerInput(r), v, m));
         },
         [&](qint64 v) { return DeleteCustomer(db, customer, v); }},
        {"account", u"Account"_s, u"AccountIndex"_s, account,
         [&] { return FindAccount(db, u"工商银行"_s).value->stamp.version; },
         [&](const QString& r, const QString& m, qint64 v) {
             // An account holds a name and a number rather than a remark. The remark's length
             // becomes the number, and m is passed as the one who changes it.
             return ChangeAccount(db, u"工商银行"_s, {u"工商银行"_s, double(r.size())}, v, m);
         },
         [&](qint64 v) { return DeleteAccountWithVouchers(db, account, v); }},
    };
    // The refusal names who stored first and when, to the minute. The pattern requires the first
    // store's 王会计 and accepts any date and time.
    const QRegularExpression refusal(
        u"^该记录已被王会计于\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d修改，请重新打开后再修改$"_s);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Both PCs opened the row before either stored, so both show this same version.
        const qint64 shownOnBoth = k.version();
        ASSERT_TRUE(k.change(u"第一台"_s, u"王会计"_s, shownOnBoth));
        // A snapshot of every row after the first store, to prove the refused calls below leave
        // all rows untouched.
        const QString afterFirst = Everything();

        const Outcome second = k.change(u"第二台"_s, u"李明"_s, shownOnBoth);
        EXPECT_EQ(second.kind, Outcome::Stale);
        EXPECT_TRUE(refusal.match(second.message).hasMatch()) << second.message.toStdString();
        const Outcome removed = k.remove(shownOnBoth);
        EXPECT_EQ(removed.kind, Outcome::Stale);
        // A refused delete gives the same who-and-when message as a refused change.
        EXPECT_EQ(removed.message, second.message);
        EXPECT_EQ(Everything(), afterFirst) << "a refused change or delete wrote something";

        // Opened again, the second PC stores over the first's change, and then deletes.
        const qint64 fresh = k.version();
        // The first store raised the version by exactly one.
        EXPECT_EQ(fresh, shownOnBoth + 1);
        EXPECT_TRUE(k.change(u"第二台"_s, u"李明"_s, fresh));
        EXPECT_EQ(
            Scalar(u"SELECT RowChangedBy FROM %1 WHERE %2 = ?"_s.arg(k.table, k.key), {k.row}).toString(),
            u"李明"_s);
        // The second PC's store raised the version once more, so the delete must name fresh + 1.
        EXPECT_TRUE(k.remove(fresh + 1));
        // Gone: a change says so, as before.
        const Outcome gone = k.change(u"第三台"_s, u"李明"_s, fresh + 2);
        // With the row deleted, the outcome is Missing rather than Stale.
        EXPECT_EQ(gone.kind, Outcome::Missing);
    }
}

// A customer's rename is written into its bills, and that counts as a change to the bill: the
// bill's version moves, so an editor still showing the older version is refused.
TEST_F(RowVersionsTest, ARenameCarriedIntoADocumentMakesAnEditorsCopyOfItStale) {
    const qint64 bill = AddBill(100);
    const qint64 shown = LoadBill(db, bill).value.stamp.version;
    const qint64 customer =
        Scalar(u"SELECT CustomerIndex FROM Customer WHERE CustomerName = '杭州远洋'"_s).toLongLong();
    CustomerInput renamed;
    renamed.name = u"杭州远洋集团"_s;
    ASSERT_TRUE(ChangeCustomer(db, customer, renamed, std::nullopt, u"王会计"_s));
    // The editor opened before the rename would write the old customer name back.
    const Outcome stale = ChangeBill(db, bill, Bill(u"备注"_s, u"李明"_s), shown);
    EXPECT_EQ(stale.kind, Outcome::Stale);
    // The refused change wrote nothing, so the bill keeps the name the rename carried into it.
    EXPECT_EQ(Scalar(u"SELECT BillUser FROM Bill WHERE BillIndex = ?"_s, {bill}).toString(),
              u"杭州远洋集团"_s);
}

} // namespace
