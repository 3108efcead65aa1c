// Vouchers: a new voucher lands with its number or not at all; entries the editor refuses are
// refused by the stores themselves.

#include "tests/domain/DocumentsFixture.h"

#include "domain/Vouchers.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

using VouchersTest = tevtest::DocumentsFixture;

// The input is complete and valid, so the only thing that can fail the first store is the number
// change being refused. The second store, with nothing changed in the input, must then succeed.
TEST_F(VouchersTest, NewVoucherLandsWithItsNumberOrNotAtAll) {
    VoucherInput in;
    in.kind = VoucherKind::Expense;
    AddAccount(u"工商银行"_s);
    in.account = u"工商银行"_s;
    in.created = QDate(2024, 3, 10);
    in.recorded = QDate(2024, 3, 15);
    in.customer = u"杭州远洋"_s;
    in.amount = u"80.5"_s;
    in.reason = u"中介服务"_s;
    in.type = u"服务费"_s;
    in.token = u"收据"_s;
    in.serial = u"ZC0010"_s;
    in.bill = 7;

    // The snapshot is taken before the refused store, so a voucher row written without its number
    // would show up as a difference.
    const QString before = Everything();
    // From here on, recording the serial fails, so the voucher's own insert has to be undone along
    // with it.
    RefuseNumberChanges();
    const Outcome failed = StoreNewVoucher(db, in);
    EXPECT_TRUE(failed.IsFailure());
    EXPECT_EQ(failed.message, u"数据保存失败"_s);
    EXPECT_EQ(Everything(), before);

    // This lifts the refusal, so the same input now stores in full.
    AllowChanges(u"t"_s, u"Setting"_s);
    ASSERT_TRUE(StoreNewVoucher(db, in));
    ResultSet rs;
    ASSERT_TRUE(db.Query(
        u"SELECT MoneySum, MoneyOut, MoneyBill FROM MoneyTable WHERE MoneySerial = 'ZC0010'"_s, {}, &rs));
    ASSERT_EQ(rs.RecordCount(), 1);
    rs.First();
    // An expense is stored with a negative MoneySum and a positive MoneyOut: the amount 80.5
    // becomes -80.5 and 80.5. The bill number 7 is carried into MoneyBill.
    EXPECT_DOUBLE_EQ(rs.AsFloat(u"MoneySum"_s), -80.5);
    EXPECT_DOUBLE_EQ(rs.AsFloat(u"MoneyOut"_s), 80.5);
    EXPECT_EQ(rs.AsInteger(u"MoneyBill"_s), 7);
    // Only after the successful store does Setting(4) hold the serial just used. Setting(3) holds
    // SR100000 at this point.
    EXPECT_EQ(Setting(4), u"ZC0010"_s);
    EXPECT_EQ(Setting(3), u"SR100000"_s);
}

// Every refusal of the editor, in the store of a new voucher and in the change of a stored one:
// said with the entry to mend, nothing written, no number recorded.
TEST_F(VouchersTest, StoresRefuseBadEntriesAndWriteNothing) {
    // The account must exist before the valid voucher is stored, or the account lookup would
    // refuse it.
    AddAccount(u"工商银行"_s);
    VoucherInput valid;
    valid.kind = VoucherKind::Income;
    valid.account = u"工商银行"_s;
    valid.created = valid.recorded = QDate(2024, 3, 10);
    valid.customer = u"杭州远洋"_s;
    valid.reason = u"中介服务"_s;
    valid.amount = u"100"_s;
    valid.type = u"服务费"_s;
    valid.token = u"收据"_s;
    valid.serial = u"SR0010"_s;
    // A valid voucher is stored first so that ChangeVoucher has a row to change. Its MoneyIndex is
    // read back as the largest index in the table.
    ASSERT_TRUE(StoreNewVoucher(db, valid));
    const qint64 stored = Scalar(u"SELECT MAX(MoneyIndex) FROM MoneyTable"_s).toLongLong();

    // Each case has a name for the trace, a spoil that changes one copy of the valid input, the
    // expected message, and the entry to mend. VoucherEntry::None marks the account that does not
    // exist, which has no single entry to point at.
    const struct {
        const char* name;
        std::function<void(VoucherInput&)> spoil;
        QString message;
        VoucherEntry entry;
    } cases[] = {
        {"no account", [](VoucherInput& in) { in.account.clear(); }, u"请选择一个帐户"_s,
         VoucherEntry::Account},
        {"no business kind", [](VoucherInput& in) { in.reason.clear(); }, u"请选择帐款项目"_s,
         VoucherEntry::Reason},
        {"empty amount", [](VoucherInput& in) { in.amount.clear(); }, u"金额格式有误，请重新输入：金额"_s,
         VoucherEntry::Amount},
        {"letters in the amount", [](VoucherInput& in) { in.amount = u"12a"_s; },
         u"金额格式有误，请重新输入：金额"_s, VoucherEntry::Amount},
        {"negative amount", [](VoucherInput& in) { in.amount = u"-5"_s; },
         u"金额格式有误，请重新输入：金额"_s, VoucherEntry::Amount},
        {"five decimals", [](VoucherInput& in) { in.amount = u"1.23456"_s; },
         u"金额内容可能有误，请重新输入"_s, VoucherEntry::Amount},
        {"six decimals, the last ones zeros", [](VoucherInput& in) { in.amount = u"1.500000"_s; },
         u"金额内容可能有误，请重新输入"_s, VoucherEntry::Amount},
        {"no category", [](VoucherInput& in) { in.type.clear(); }, u"请选择帐款类别"_s, VoucherEntry::Type},
        {"no proof", [](VoucherInput& in) { in.token.clear(); }, u"请选择帐款凭证"_s, VoucherEntry::Token},
        {"an account of no such name", [](VoucherInput& in) { in.account = u"建设银行"_s; },
         u"找不到所需要的帐户"_s, VoucherEntry::None},
        {"no customer", [](VoucherInput& in) { in.customer.clear(); }, u"请选择客户名称"_s,
         VoucherEntry::Customer},
        {"letters after the digits", [](VoucherInput& in) { in.serial = u"SR12A"_s; },
         u"单据编号格式有误，字母不能在数字后面"_s, VoucherEntry::Serial},
        // Two faults: the first in the editor's order is said.
        {"no business kind and letters in the amount",
         [](VoucherInput& in) {
             in.reason.clear();
             in.amount = u"x"_s;
         },
         u"请选择帐款项目"_s, VoucherEntry::Reason},
    };
    // There is one snapshot for all the cases. Every refusal, including the one for the change of
    // the stored row, must leave the database identical to it.
    const QString before = Everything();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of the valid input, so one case's spoil never carries
        // into the next.
        VoucherInput in = valid;
        in.serial = u"SR0011"_s;
        in.amount = u"200"_s;
        c.spoil(in);
        // The same spoiled input goes through the check alone, the store of a new voucher, and the
        // change of the stored one. All three must refuse with the same message and entry.
        const VoucherOutcome checked = CheckVoucher(db, in);
        const VoucherOutcome added = StoreNewVoucher(db, in);
        const VoucherOutcome changed = ChangeVoucher(db, stored, in, std::nullopt);
        for (const VoucherOutcome& outcome : {checked, added, changed}) {
            EXPECT_EQ(outcome.kind, Outcome::Refused);
            EXPECT_EQ(outcome.message, c.message);
            EXPECT_EQ(outcome.entry, c.entry);
        }
        EXPECT_EQ(Everything(), before);
    }

    // Four decimals are the most a voucher holds.
    VoucherInput fine = valid;
    // 1.2345 has four written decimals and is accepted. The cases above refused 1.23456 and
    // 1.500000, so the limit counts written digits, trailing zeros included.
    fine.amount = u"1.2345"_s;
    // The change keeps the income kind, so the stored MoneySum reads back positive as 1.2345.
    ASSERT_TRUE(ChangeVoucher(db, stored, fine, std::nullopt));
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT MoneySum FROM MoneyTable WHERE MoneyIndex = ?"_s, {stored}).toDouble(),
                     1.2345);
}

} // namespace
