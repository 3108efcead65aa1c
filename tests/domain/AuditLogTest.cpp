// The log of changes: each store, change and delete writes one row in the transaction of the
// change, naming who, on which PC, what and the values before and after; a change that does
// not land writes none; a password is never written.

#include "tests/domain/BusinessRows.h"

#include "domain/Access.h"
#include "domain/Accounts.h"
#include "domain/AuditLog.h"
#include "domain/Bills.h"
#include "domain/Customers.h"
#include "domain/Options.h"
#include "domain/Users.h"
#include "domain/Vouchers.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tev;

// Texts shown as text when a comparison fails.
void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

class AuditLogTest : public tevtest::BusinessRows {
protected:
    void SetUp() override {
        BusinessRows::SetUp();
        db.NameSession(u"张三"_s);
    }
    int Rows() { return Scalar(u"SELECT COUNT(*) FROM AuditLog"_s).toInt(); }
    // The newest row: "kind action key name | changes" and who and where.
    QString Last() {
        ResultSet rs;
        EXPECT_TRUE(db.Query(u"SELECT * FROM AuditLog ORDER BY LogIndex DESC"_s, {}, &rs));
        if (rs.IsEmpty()) return {};
        rs.First();
        EXPECT_EQ(rs.AsString(u"LogUser"_s), u"张三"_s);
        EXPECT_EQ(rs.AsString(u"LogMachine"_s), QSysInfo::machineHostName());
        EXPECT_EQ(rs.AsString(u"LogTime"_s).size(), 19) << rs.AsString(u"LogTime"_s).toStdString();
        return u"%1 %2 %3 %4 | %5"_s.arg(rs.AsString(u"LogKind"_s), rs.AsString(u"LogAction"_s))
            .arg(rs.AsInteger(u"LogKey"_s))
            .arg(rs.AsString(u"LogName"_s), rs.AsString(u"LogChanges"_s).replace(u'\n', u"; "_s));
    }
};

// Every kind of change, in the order a day's work brings them, with the row each writes.
TEST_F(AuditLogTest, EveryChangeWritesOneRowWithWhatChanged) {
    AddCustomer(u"甲方"_s);
    const qint64 account = AddAccount(u"工商银行"_s);
    const qint64 customer =
        Scalar(u"SELECT CustomerIndex FROM Customer WHERE CustomerName = '甲方'"_s).toLongLong();

    // A bill: stored, changed, deleted.
    const Result<qint64> bill = StoreNewBill(db, Bill(u"100"_s), std::nullopt);
    ASSERT_TRUE(bill) << bill.Text().toStdString();
    EXPECT_EQ(
        Last(),
        u"开单 新增 %1 XS9 | 类型：销售开单; 单据编号：XS9; 日期：2024-03-10; 客户名称：甲方; 金额：100; "
        "收支种类：中介服务; 业务进度：已签约; 经办人：张三; 录入日期：2024-03-10"_s.arg(bill.value));
    BillInput changed = Bill(u"150.5"_s);
    changed.remark = u"加急"_s;
    ASSERT_TRUE(ChangeBill(db, bill.value, changed, std::nullopt));
    EXPECT_EQ(Last(), u"开单 修改 %1 XS9 | 金额：100 → 150.5; 备注：（空） → 加急"_s.arg(bill.value));
    // Stored again unchanged: a row saying nothing changed field by field.
    const int before = Rows();
    ASSERT_TRUE(ChangeBill(db, bill.value, changed, std::nullopt));
    EXPECT_EQ(Rows(), before + 1);
    EXPECT_EQ(Last(), u"开单 修改 %1 XS9 | "_s.arg(bill.value));

    // A voucher of the bill: stored, changed, deleted.
    ASSERT_TRUE(StoreNewVoucher(db, Voucher(u"80"_s, bill.value)));
    const qint64 voucher = Scalar(u"SELECT MAX(MoneyIndex) FROM MoneyTable"_s).toLongLong();
    EXPECT_TRUE(Last().startsWith(
        u"凭证 新增 %1 SR9 | 单据编号：SR9; 日期：2024-03-12; 帐户编号：%2; 客户名称：甲方; "
        "关联开单：%3; 金额：80"_s.arg(voucher)
            .arg(account)
            .arg(bill.value)))
        << Last().toStdString();
    ASSERT_TRUE(ChangeVoucher(db, voucher, Voucher(u"90"_s, bill.value), std::nullopt));
    EXPECT_EQ(Last(), u"凭证 修改 %1 SR9 | 金额：80 → 90"_s.arg(voucher));
    ASSERT_TRUE(DeleteVoucher(db, voucher, std::nullopt));
    EXPECT_TRUE(Last().startsWith(u"凭证 删除 %1 SR9 | 单据编号：SR9; "_s.arg(voucher)))
        << Last().toStdString();
    ASSERT_TRUE(DeleteBill(db, bill.value, std::nullopt));
    EXPECT_TRUE(Last().startsWith(u"开单 删除 %1 XS9 | 类型：销售开单; "_s.arg(bill.value)))
        << Last().toStdString();
    EXPECT_TRUE(Last().contains(u"金额：150.5; "_s));

    // A customer, an account, an option, a salesman and the passwords.
    CustomerInput c;
    c.name = u"乙方"_s;
    c.phone = u"0571-1234"_s;
    ASSERT_TRUE(StoreNewCustomer(db, c, u"张三"_s));
    const qint64 second =
        Scalar(u"SELECT CustomerIndex FROM Customer WHERE CustomerName = '乙方'"_s).toLongLong();
    EXPECT_EQ(Last(), u"客户 新增 %1 乙方 | 客户名称：乙方; 电话：0571-1234; 期初欠款：0; 业务员：张三"_s.arg(
                          second));
    c.name = u"乙方公司"_s;
    ASSERT_TRUE(ChangeCustomer(db, second, c, std::nullopt, u"张三"_s));
    EXPECT_EQ(Last(), u"客户 修改 %1 乙方公司 | 客户名称：乙方 → 乙方公司"_s.arg(second));
    ASSERT_TRUE(DeleteCustomer(db, second, std::nullopt));
    EXPECT_TRUE(
        Last().startsWith(u"客户 删除 %1 乙方公司 | 客户名称：乙方公司; 电话：0571-1234"_s.arg(second)));

    ASSERT_TRUE(ChangeAccount(db, u"工商银行"_s, {u"工行"_s, 500}, std::nullopt, u"张三"_s));
    EXPECT_EQ(Last(), u"帐户 修改 %1 工行 | 帐户名称：工商银行 → 工行; 起初金额：0 → 500"_s.arg(account));
    AddVoucher(u"甲方"_s, 5, QDate(2024, 3, 1), account);
    AddVoucher(u"甲方"_s, 6, QDate(2024, 3, 2), account);
    ASSERT_TRUE(DeleteAccountWithVouchers(db, account, std::nullopt));
    EXPECT_EQ(
        Last(),
        u"帐户 删除 %1 工行 | 帐户名称：工行; 起初金额：500; 建立人：总经理; 连同凭证：2张"_s.arg(account));
    ASSERT_TRUE(StoreNewAccount(db, {u"现金"_s, 0}, u"张三"_s));
    EXPECT_TRUE(Last().startsWith(u"帐户 新增 "_s));

    ASSERT_TRUE(AddOption(db, OptionList::MoneyProof, u"POS机"_s));
    const qint64 option = FindOption(db, OptionList::MoneyProof, u"POS机"_s).value->key;
    EXPECT_EQ(Last(), u"参数 新增 %1 POS机 | 列表：3; 名称：POS机"_s.arg(option));
    ASSERT_TRUE(ChangeOption(db, option, u"刷卡"_s));
    EXPECT_EQ(Last(), u"参数 修改 %1 刷卡 | 名称：POS机 → 刷卡"_s.arg(option));
    ASSERT_TRUE(DeleteOption(db, option));
    EXPECT_EQ(Last(), u"参数 删除 %1 刷卡 | 列表：3; 名称：刷卡"_s.arg(option));

    // Passwords: never the password nor its hash, only that it was set, changed or cleared.
    const qint64 boss = FindPower(db, u"总经理"_s).value->index;
    ASSERT_TRUE(StorePassword(db, u"总经理"_s, u"secret"_s, u"gone"_s));
    EXPECT_EQ(Last(), u"密码 修改 %1 总经理 | 密码：已设置"_s.arg(boss));
    ASSERT_TRUE(StorePassword(db, u"总经理"_s, u"other"_s, u"gone"_s));
    EXPECT_EQ(Last(), u"密码 修改 %1 总经理 | 密码：已修改"_s.arg(boss));
    ASSERT_TRUE(StorePassword(db, u"总经理"_s, u""_s, u"gone"_s));
    EXPECT_EQ(Last(), u"密码 修改 %1 总经理 | 密码：已清除"_s.arg(boss));
    const qint64 slot =
        Scalar(u"SELECT MIN(PowerIndex) FROM Power WHERE PowerRole = '业务员' AND PowerName = ''"_s)
            .toLongLong();
    SalesmanInput man;
    man.index = slot;
    man.name = u"李四"_s;
    man.key = u"pw"_s;
    man.business = true;
    man.picture = Scalar(u"SELECT PowerPicture FROM Power WHERE PowerIndex = ?"_s, {slot}).toString();
    ASSERT_TRUE(StoreSalesman(db, man, false));
    EXPECT_EQ(
        Last().toStdString(),
        u"业务员 修改 %1 李四 | 业务员名称：（空） → 李四; 登录密码：已设置; 管理权限：（空） → 业务管理；"_s
            .arg(slot)
            .toStdString());
    EXPECT_EQ(
        Scalar(
            u"SELECT COUNT(*) FROM AuditLog WHERE LogChanges LIKE '%secret%' OR LogChanges LIKE '%pbkdf2%' "
            "OR LogChanges LIKE '%pw%'"_s)
            .toInt(),
        0);
    ASSERT_TRUE(NoteModifyPasswordUse(db, false));
    EXPECT_EQ(Last(), u"修改密码 拒绝 %1 修改 | "_s.arg(FindPower(db, u"修改"_s).value->index));
    ASSERT_TRUE(NoteModifyPasswordUse(db, true));
    EXPECT_TRUE(Last().startsWith(u"修改密码 通过 "_s));

    // A deleted bill's history stays readable, oldest first.
    const Result<QList<AuditRow>> history = AuditHistory(db, AuditKind::Bill, bill.value);
    ASSERT_TRUE(history);
    QStringList actions;
    for (const AuditRow& row : history.value)
        actions << row.action;
    EXPECT_EQ(actions, (QStringList{u"新增"_s, u"修改"_s, u"修改"_s, u"删除"_s}));
    (void)customer;
}

// A change that does not land writes no row; a row that cannot be written stops the change.
TEST_F(AuditLogTest, AChangeThatDoesNotLandLeavesNoRowAndNoRowMeansNoChange) {
    AddCustomer(u"甲方"_s);
    AddAccount(u"工商银行"_s);
    const Result<qint64> bill = StoreNewBill(db, Bill(u"100"_s), std::nullopt);
    ASSERT_TRUE(bill);
    const int rows = Rows();
    const qint64 version =
        Scalar(u"SELECT RowVersion FROM Bill WHERE BillIndex = ?"_s, {bill.value}).toLongLong();

    // Another PC changed it since: refused, nothing logged.
    Sql(u"UPDATE Bill SET RowVersion = RowVersion + 1 WHERE BillIndex = ?"_s, {bill.value});
    EXPECT_EQ(ChangeBill(db, bill.value, Bill(u"5"_s), version).kind, Outcome::Stale);
    EXPECT_EQ(DeleteBill(db, bill.value, version).kind, Outcome::Stale);
    // Refused by the database half-way: nothing logged.
    RefuseChanges(u"refuse_bill"_s, u"BEFORE UPDATE"_s, u"Bill"_s);
    EXPECT_EQ(ChangeBill(db, bill.value, Bill(u"5"_s), std::nullopt).kind, Outcome::Failed);
    EXPECT_EQ(Rows(), rows);

    // The log refuses its row: the change does not land either, for every kind of store.
    Sql(u"DROP TRIGGER refuse_bill"_s + (tevtest::OnServer() ? u" ON Bill"_s : QString()));
    RefuseChanges(u"refuse_log"_s, u"BEFORE INSERT"_s, u"AuditLog"_s);
    const QString before = Everything();
    const std::function<bool()> stores[] = {
        [&] { return bool(StoreNewBill(db, Bill(u"7"_s), std::nullopt)); },
        [&] { return bool(ChangeBill(db, bill.value, Bill(u"8"_s), std::nullopt)); },
        [&] { return bool(DeleteBill(db, bill.value, std::nullopt)); },
        [&] { return bool(StoreNewVoucher(db, Voucher(u"9"_s, bill.value))); },
        [&] {
            CustomerInput c;
            c.name = u"丙方"_s;
            return bool(StoreNewCustomer(db, c, u"张三"_s));
        },
        [&] {
            return bool(StoreNewAccount(db, {u"现金"_s, 0}, u"张三"_s));
        },
        [&] { return bool(AddOption(db, OptionList::MoneyProof, u"POS机"_s)); },
        [&] { return bool(StorePassword(db, u"总经理"_s, u"x"_s, u"gone"_s)); },
        [&] { return bool(UndoAbandonedBill(db, bill.value)); },
    };
    for (const auto& store : stores)
        EXPECT_FALSE(store());
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(Rows(), rows);
}

} // namespace
