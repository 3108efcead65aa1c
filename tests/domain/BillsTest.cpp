// Bills: a new bill with its number, the bill stored ahead of its first voucher, the abandoned
// bill undone with its vouchers, and what a bill's printout reads.

#include "tests/domain/DocumentsFixture.h"

#include "domain/Bills.h"
#include "domain/Reports.h"
#include "rules/PublicFunction.h"

#include <cmath>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Setting(n) reads one of the fixture's numbered settings; in these tests setting 1 holds the last
// sales serial and setting 2 the last purchase serial.
class BillsTest : public tevtest::DocumentsFixture {
protected:
    // Builds a bill that passes every check; the amount is always positive text, and the kind
    // alone decides the sign it is stored with.
    static BillInput Input(BillKind kind, double amount, const QString& serial) {
        BillInput in;
        in.kind = kind;
        in.created = QDate(2024, 3, 10);
        in.recorded = QDate(2024, 3, 15);
        in.serial = serial;
        in.customer = u"杭州远洋"_s;
        in.amount = FormatAmount(amount);
        in.reason = u"中介服务"_s;
        in.state = u"已签约"_s;
        in.remark = u"备注"_s;
        in.man = u"张伟"_s;
        return in;
    }
    // Returns a null value once the bill row is gone, which the undo test relies on.
    QVariant BillField(qint64 bill, const QString& column) {
        return Scalar(u"SELECT %1 FROM Bill WHERE BillIndex = ?"_s.arg(column), {bill});
    }
};

TEST_F(BillsTest, NewBillLandsWithItsNumberAndItsSign) {
    const struct {
        BillKind kind;
        double amount, stored;
        int row;
    } cases[] = {
        {BillKind::Purchase, 250, -250, 2},
        {BillKind::Sales, 99.5, 99.5, 1},
        {BillKind::Purchase, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // row is the setting the kind records its serial in, so 3 - row is the other kind's: 1
        // gives 2 and 2 gives 1; it must be the same after the store.
        const QString otherKind = Setting(3 - c.row);
        // The serial is N followed by ten times the amount: 250 gives N2500, 99.5 gives N995, 0
        // gives N0, so each case has its own number.
        const Result<qint64> key =
            StoreNewBill(db, Input(c.kind, c.amount, u"N%1"_s.arg(std::lround(c.amount * 10))), std::nullopt);
        ASSERT_TRUE(key) << key.Text().toStdString();
        EXPECT_EQ(key.value, Scalar(u"SELECT MAX(BillIndex) FROM Bill"_s).toLongLong());
        EXPECT_EQ(BillField(key.value, u"BillKind"_s).toString(), Text(c.kind));
        EXPECT_DOUBLE_EQ(BillField(key.value, u"BillSum"_s).toDouble(), c.stored);
        EXPECT_EQ(BillField(key.value, u"BillCreateTime"_s).toString(), u"2024-03-10"_s);
        EXPECT_EQ(BillField(key.value, u"BillRecordTime"_s).toString(), u"2024-03-15"_s);
        EXPECT_EQ(Setting(c.row), u"N%1"_s.arg(std::lround(c.amount * 10)));
        EXPECT_EQ(Setting(3 - c.row), otherKind);
    }
    // After the three bill stores, settings 3 and 4 are expected to hold these values.
    EXPECT_EQ(Setting(3), u"SR100000"_s);
    EXPECT_EQ(Setting(4), u"ZC100000"_s);
}

// Every refusal of the editor, in the store of a new bill and in the change of a stored one:
// said with the entry to mend, nothing written, no number recorded. A bill stored ahead of its
// first voucher is refused only a bad number or amount.
TEST_F(BillsTest, StoresRefuseBadEntriesAndWriteNothing) {
    // The stored bill is the one ChangeBill tries to change, and also the row key passed to
    // StoreNewBill as a bill stored ahead.
    const Result<qint64> stored = StoreNewBill(db, Input(BillKind::Sales, 70, u"XS1"_s), std::nullopt);
    ASSERT_TRUE(stored);
    const struct {
        const char* name;
        std::function<void(BillInput&)> spoil;
        QString message;
        BillEntry entry;
        bool refusedAhead;
    } cases[] = {
        {"letters after the digits", [](BillInput& in) { in.serial = u"XS12A"_s; },
         u"单据编号格式有误，字母不能在数字后面"_s, BillEntry::Serial, true},
        {"no customer", [](BillInput& in) { in.customer.clear(); }, u"请选择客户名称"_s, BillEntry::Customer,
         false},
        {"no business kind", [](BillInput& in) { in.reason.clear(); }, u"请选择收支种类"_s, BillEntry::Reason,
         false},
        {"no progress", [](BillInput& in) { in.state.clear(); }, u"请选择业务进度"_s, BillEntry::State,
         false},
        {"letters in the amount", [](BillInput& in) { in.amount = u"12a"_s; },
         u"金额格式有误，请重新输入：单据金额"_s, BillEntry::Amount, true},
        {"negative amount", [](BillInput& in) { in.amount = u"-5"_s; },
         u"金额格式有误，请重新输入：单据金额"_s, BillEntry::Amount, true},
        {"two points", [](BillInput& in) { in.amount = u"1.2.3"_s; }, u"金额格式有误，请重新输入：单据金额"_s,
         BillEntry::Amount, true},
        // Two faults: the first in the editor's order is said.
        {"no customer and no progress",
         [](BillInput& in) {
             in.customer.clear();
             in.state.clear();
         },
         u"请选择客户名称"_s, BillEntry::Customer, false},
    };
    // A snapshot of every table; each refused call, in every form, must leave it as it is.
    const QString before = Everything();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BillInput in = Input(BillKind::Sales, 90, u"XS2"_s);
        c.spoil(in);
        // CheckBill gives the same message and entry as the stores, so the editor can send the
        // user to the entry to mend before any write.
        const BillOutcome checked = CheckBill(in);
        EXPECT_EQ(checked.kind, Outcome::Refused);
        EXPECT_EQ(checked.message, c.message);
        EXPECT_EQ(checked.entry, c.entry);
        const BillOutcome changed = ChangeBill(db, stored.value, in, std::nullopt);
        EXPECT_EQ(changed.kind, Outcome::Refused);
        EXPECT_EQ(changed.message, c.message);
        EXPECT_EQ(changed.entry, c.entry);
        const Result<qint64> added = StoreNewBill(db, in, std::nullopt);
        EXPECT_EQ(added.kind, Outcome::Refused);
        EXPECT_EQ(added.message, c.message);
        const Result<qint64> rewritten = StoreNewBill(db, in, stored.value);
        EXPECT_EQ(rewritten.kind, Outcome::Refused);
        EXPECT_EQ(Everything(), before);

        // Only a bad serial or amount fails CheckBillAhead; missing customer, kind or progress do
        // not.
        EXPECT_EQ(!CheckBillAhead(in), c.refusedAhead);
        if (c.refusedAhead) {
            const Result<qint64> ahead = StoreBillAhead(db, in);
            EXPECT_EQ(ahead.kind, Outcome::Refused);
            EXPECT_EQ(ahead.message, c.message);
            EXPECT_EQ(Everything(), before);
        }
    }

    // An empty amount is a bill of 0; a bill stored ahead needs neither customer nor options.
    BillInput bare = Input(BillKind::Purchase, 0, u"CG5"_s);
    bare.amount.clear();
    bare.customer.clear();
    bare.reason.clear();
    bare.state.clear();
    // The bare bill is accepted ahead: the empty amount is stored as 0 and the serial CG5 is still
    // recorded in setting 2.
    const Result<qint64> ahead = StoreBillAhead(db, bare);
    ASSERT_TRUE(ahead) << ahead.Text().toStdString();
    EXPECT_DOUBLE_EQ(BillField(ahead.value, u"BillSum"_s).toDouble(), 0);
    EXPECT_EQ(BillField(ahead.value, u"BillKind"_s).toString(), u"采购开单"_s);
    EXPECT_EQ(Setting(2), u"CG5"_s);
}

TEST_F(BillsTest, BillStoredAheadIsWrittenAgainInPlace) {
    const Result<qint64> ahead = StoreNewBill(db, Input(BillKind::Sales, 70, u"XS1"_s), std::nullopt);
    ASSERT_TRUE(ahead);
    const int bills = Count(u"Bill"_s);
    // Passing ahead.value rewrites that same row instead of adding one: key and row count
    // unchanged, amount and serial replaced, and setting 1 advanced to XS2.
    const Result<qint64> stored = StoreNewBill(db, Input(BillKind::Sales, 1200, u"XS2"_s), ahead.value);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value, ahead.value);
    EXPECT_EQ(Count(u"Bill"_s), bills);
    EXPECT_DOUBLE_EQ(BillField(ahead.value, u"BillSum"_s).toDouble(), 1200);
    EXPECT_EQ(BillField(ahead.value, u"BillSerial"_s).toString(), u"XS2"_s);
    EXPECT_EQ(Setting(1), u"XS2"_s);

    // Deleted meanwhile by another window: said so, and the number is not recorded.
    Sql(u"DELETE FROM Bill WHERE BillIndex = ?"_s, {ahead.value});
    const QString before = Everything();
    // The ahead row was deleted by the statement above, so the rewrite finds nothing: Missing, and
    // setting 1 still reads XS2.
    const Result<qint64> gone = StoreNewBill(db, Input(BillKind::Sales, 5, u"XS3"_s), ahead.value);
    EXPECT_EQ(gone.kind, Outcome::Missing);
    EXPECT_EQ(gone.message, u"找不到要修改的记录"_s);
    EXPECT_EQ(Everything(), before);
}

TEST_F(BillsTest, NewBillFailingAtItsNumberLeavesEveryTableAsItWas) {
    const Result<qint64> ahead = StoreNewBill(db, Input(BillKind::Purchase, 70, u"CG1"_s), std::nullopt);
    ASSERT_TRUE(ahead);
    // With the number's record refused, the bill's own write must be undone too, both as a new row
    // and as the rewrite of a row stored ahead.
    RefuseNumberChanges();
    const QString before = Everything();
    for (const std::optional<qint64> storedAhead :
         {std::optional<qint64>(), std::optional<qint64>(ahead.value)}) {
        SCOPED_TRACE(storedAhead.has_value());
        const Result<qint64> key = StoreNewBill(db, Input(BillKind::Purchase, 300, u"CG2"_s), storedAhead);
        EXPECT_TRUE(key.IsFailure());
        EXPECT_EQ(key.message, u"数据保存失败"_s);
        EXPECT_EQ(Everything(), before);
    }
}

TEST_F(BillsTest, AbandonedBillGoesWithEveryVoucherNamingItAndNothingElse) {
    const qint64 bank = AddAccount(u"工商银行"_s);
    // other and its voucher kept are the controls: neither may go with the abandoned bill.
    const qint64 other = AddBill(90);
    const qint64 kept = AddVoucher(bank, 90, other);
    const qint64 abandoned = AddBill(-40);
    AddVoucher(bank, -40, abandoned);
    AddVoucher(bank, -10, abandoned);
    // The count the editor says before the undo: exactly what goes.
    EXPECT_EQ(VouchersGoingWithBill(db, abandoned).value, 2);
    EXPECT_EQ(VouchersGoingWithBill(db, other).value, 1);

    // Failing half-way, after the vouchers' delete: nothing goes.
    RefuseChanges(u"t"_s, u"BEFORE DELETE"_s, u"Bill"_s);
    const QString before = Everything();
    const Outcome failed = UndoAbandonedBill(db, abandoned);
    EXPECT_TRUE(failed.IsFailure());
    EXPECT_EQ(failed.message, u"数据删除失败"_s);
    EXPECT_EQ(Everything(), before);

    AllowChanges(u"t"_s, u"Bill"_s);
    ASSERT_TRUE(UndoAbandonedBill(db, abandoned));
    EXPECT_TRUE(BillField(abandoned, u"BillIndex"_s).isNull());
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyBill = ?"_s, {abandoned}).toInt(), 0);
    EXPECT_FALSE(BillField(other, u"BillIndex"_s).isNull());
    EXPECT_EQ(Scalar(u"SELECT MoneyBill FROM MoneyTable WHERE MoneyIndex = ?"_s, {kept}).toLongLong(), other);

    // Gone already (another window deleted it): nothing to undo, and no failure; a voucher
    // still naming it does not go, so it is not counted either.
    AddVoucher(bank, 5, abandoned);
    EXPECT_EQ(VouchersGoingWithBill(db, abandoned).value, 0);
    EXPECT_TRUE(UndoAbandonedBill(db, abandoned));
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyBill = ?"_s, {abandoned}).toInt(), 1);
}

TEST_F(BillsTest, PrintoutReadsReceivedAndOwedAndTheCapitalsOfTheAmount) {
    const qint64 bank = AddAccount(u"工商银行"_s);
    const struct {
        double sum;
        QList<double> vouchers;
        double received, owed;
        QString capitals;
    } cases[] = {
        {1000, {300.004, 200}, 500, 500, u"壹仟　零佰　零拾　零元　零角　零分　"_s},
        {-800, {-500, -300}, -800, 0, u"捌佰　零拾　零元　零角　零分　"_s},
        {250, {}, 0, 250, u"贰佰　伍拾　零元　零角　零分　"_s}, // no vouchers: nothing received
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sum);
        const qint64 bill = AddBill(c.sum);
        for (double v : c.vouchers)
            AddVoucher(bank, v, bill);
        const Result<BillPrint> print = PrepareBillPrint(db, bill);
        ASSERT_TRUE(print) << print.Text().toStdString();
        ASSERT_EQ(print.value.bill.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(print.value.bill.AsFloat(u"BillGet"_s), c.received);
        EXPECT_DOUBLE_EQ(print.value.bill.AsFloat(u"BillOwe"_s), c.owed);
        ASSERT_FALSE(print.value.capitals.IsEmpty());
        EXPECT_EQ(print.value.capitals.AsString(u"BigFontValue"_s), c.capitals);
        // The capitals are also written to the PrintBigFont table, which must hold the current
        // case's text.
        EXPECT_EQ(Scalar(u"SELECT BigFontValue FROM PrintBigFont"_s).toString(), c.capitals);
    }

    // 999 names no stored bill.
    const Result<BillPrint> gone = PrepareBillPrint(db, 999);
    EXPECT_EQ(gone.kind, Outcome::Missing);
    EXPECT_EQ(gone.message, u"找不到要打印的单据"_s);
}

// The bill list reads each bill's received amount from the total the engine keeps on the bill's
// row: after vouchers written, moved to another bill, changed, deleted, without an amount, with
// four decimals, and a bill row that arrives after its vouchers, every row and every footer is
// the figure of the grouped statement over the vouchers themselves.
TEST_F(BillsTest, ListReadsTheReceivedAmountsTheVouchersGive) {
    const qint64 bank = AddAccount(u"工商银行"_s);
    // After the statements below: sale 200 + 300.25 = 500.25 once 99.99 moves away; rent 12.3456 +
    // 99.99, with the 50 deleted and the amountless voucher adding nothing, = 112.3356, shown as
    // 112.34; purchase -100 changed to -250.5; none 0; bill 900 40.4 + 0.06 = 40.46.
    const qint64 sale = AddBill(1000), rent = AddBill(500), purchase = AddBill(-800), none = AddBill(300);
    AddVoucher(bank, 200, sale);
    AddVoucher(bank, 300.25, sale);
    AddVoucher(bank, 12.3456, rent);
    const qint64 moved = AddVoucher(bank, 99.99, sale);
    const qint64 changed = AddVoucher(bank, -100, purchase);
    const qint64 removed = AddVoucher(bank, 50, rent);
    // Bill 0 is not listed, so this 7 adds to no row and no footer.
    AddVoucher(bank, 7, 0); // on no bill
    Sql(u"INSERT INTO MoneyTable (MoneyAccount, MoneyBill, MoneyCreateTime) VALUES (?, ?, '2024-03-02')"_s,
        {bank, rent}); // no amount
    Sql(u"UPDATE MoneyTable SET MoneyBill = ? WHERE MoneyIndex = ?"_s, {rent, moved});
    Sql(u"UPDATE MoneyTable SET MoneySum = -250.5, MoneyOut = 250.5 WHERE MoneyIndex = ?"_s, {changed});
    Sql(u"DELETE FROM MoneyTable WHERE MoneyIndex = ?"_s, {removed});
    Sql(u"UPDATE MoneyTable SET MoneyRemark = 'x' WHERE MoneyBill = ?"_s, {sale}); // not a figure
    // A bill that comes back (a restored or merged row) after its vouchers.
    AddVoucher(bank, 40.4, 900);
    AddVoucher(bank, 0.06, 900);
    Sql(u"INSERT INTO Bill (BillIndex, BillKind, BillUser, BillSum, BillCreateTime) "
        "VALUES (900, '销售开单', '杭州远洋', 60, '2024-03-05')"_s);

    // kept is the list's statement with no filter; adding the grouping over the vouchers and the
    // same order makes row r of both lists name the same bill.
    const QString kept = BillQueryStatement(db.SqlDialect(), {}, {});
    Result<ListRows> list = OpenBillList(db, {ListRequest::BillSearch{}}, {}, BillListOrder::ByTime);
    ASSERT_TRUE(list);
    ResultSet grouped;
    ASSERT_TRUE(db.Select(
        kept + BillRowGrouping() + BillListOrderClause(db.SqlDialect(), BillListOrder::ByTime), grouped));
    RowSource& rows = *list.value.rows;
    // Four bills from AddBill and bill 900; the voucher on bill 0 brings no row.
    ASSERT_EQ(rows.RowCount(), 5);
    ASSERT_EQ(grouped.RecordCount(), 5);
    const int get = rows.ColumnIndex(u"BillGet"_s), owe = rows.ColumnIndex(u"BillOwe"_s);
    const std::map<qint64, double> received{
        {sale, 500.25}, {rent, 112.34}, {purchase, -250.5}, {none, 0}, {900, 40.46}};
    for (int r = 0; r < rows.RowCount(); ++r) {
        const qint64 bill = rows.Value(r, rows.ColumnIndex(u"BillIndex"_s)).toLongLong();
        SCOPED_TRACE(bill);
        EXPECT_EQ(bill, grouped.At(r, grouped.Columns().indexOf(u"BillIndex"_s)).toLongLong());
        EXPECT_DOUBLE_EQ(rows.Value(r, get).toDouble(),
                         grouped.At(r, grouped.Columns().indexOf(u"BillGet"_s)).toDouble());
        EXPECT_DOUBLE_EQ(rows.Value(r, owe).toDouble(),
                         grouped.At(r, grouped.Columns().indexOf(u"BillOwe"_s)).toDouble());
        EXPECT_DOUBLE_EQ(rows.Value(r, get).toDouble(), received.at(bill));
    }
    // The received footer is 500.25 + 112.34 - 250.5 + 40.46 = 402.55, and the owed footer is the
    // 1060 of the amounts less that.
    EXPECT_DOUBLE_EQ(list.value.sums.value(u"BillGet"_s), 500.25 + 112.34 - 250.5 + 40.46);
    EXPECT_DOUBLE_EQ(list.value.sums.value(u"BillOwe"_s),
                     1000 + 500 - 800 + 300 + 60 - (500.25 + 112.34 - 250.5 + 40.46));
    // The sales and the purchases apart, as the grouped statement's rows add up by sign.
    double sales = 0, purchases = 0;
    // Sales 1000 + 500 + 300 + 60 = 1860 and purchases -800; no amount here is zero, so the sign
    // alone sorts every row.
    for (int r = 0; r < grouped.RecordCount(); ++r) {
        const double sum = grouped.At(r, grouped.Columns().indexOf(u"BillSum"_s)).toDouble();
        (sum > 0 ? sales : purchases) += sum;
    }
    EXPECT_DOUBLE_EQ(list.value.sums.value(u"Sales"_s), sales);
    EXPECT_DOUBLE_EQ(list.value.sums.value(u"Purchases"_s), purchases);
    EXPECT_DOUBLE_EQ(list.value.sums.value(u"Sales"_s) + list.value.sums.value(u"Purchases"_s),
                     list.value.sums.value(u"BillSum"_s));
}

} // namespace
