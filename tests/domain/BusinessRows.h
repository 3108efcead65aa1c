#pragma once
// A fresh empty database with helpers that write customers, accounts, bills and vouchers
// straight into it, as the editors would store them.

#include "tests/domain/DomainFixture.h"

#include "domain/Bills.h"
#include "domain/Vouchers.h"

#include <QDate>

namespace tevtest {

class BusinessRows : public DomainFixture {
protected:
    // The columns are NOT NULL: a null text is stored as empty text.
    static QString Text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
    // The key the engine counted for the row inserted last.
    qint64 LastKey() {
        return Scalar(OnServer() ? QStringLiteral("SELECT lastval()")
                                 : QStringLiteral("SELECT last_insert_rowid()"))
            .toLongLong();
    }

    // A sales bill of 甲方 and a voucher of his, as the editors hand them to the stores.
    static tev::BillInput Bill(const QString& amount) {
        tev::BillInput in;
        in.created = in.recorded = QDate(2024, 3, 10);
        in.serial = QStringLiteral("XS9");
        in.customer = QStringLiteral("甲方");
        in.amount = amount;
        in.reason = QStringLiteral("中介服务");
        in.state = QStringLiteral("已签约");
        in.man = QStringLiteral("张三");
        return in;
    }
    static tev::VoucherInput Voucher(const QString& amount, qint64 bill) {
        tev::VoucherInput in;
        in.account = QStringLiteral("工商银行");
        in.created = in.recorded = QDate(2024, 3, 12);
        in.customer = QStringLiteral("甲方");
        in.reason = QStringLiteral("中介服务");
        in.amount = amount;
        in.type = QStringLiteral("服务费");
        in.token = QStringLiteral("收据");
        in.serial = QStringLiteral("SR9");
        in.man = QStringLiteral("张三");
        in.bill = bill;
        return in;
    }

    qint64 AddCustomer(const QString& name, double owe = 0, const QString& man = {}) {
        Sql(QStringLiteral("INSERT INTO Customer (CustomerName, CustomerOwe, CustomerMan) VALUES (?, ?, ?)"),
            {name, owe, Text(man)});
        return LastKey();
    }
    qint64 AddAccount(const QString& name, double base = 0, const QString& man = QStringLiteral("总经理")) {
        Sql(QStringLiteral("INSERT INTO Account (AccountName, AccountBase, AccountMan) VALUES (?, ?, ?)"),
            {name, base, man});
        return LastKey();
    }
    // A sales bill is stored positive, a purchase bill negative.
    void AddBill(const QString& customer, double sum, const QDate& date) {
        const QString kind = sum >= 0 ? QStringLiteral("销售开单") : QStringLiteral("采购开单");
        Sql(QStringLiteral(
                "INSERT INTO Bill (BillKind, BillUser, BillSum, BillCreateTime) VALUES (?, ?, ?, ?)"),
            {kind, customer, sum, date.toString(QStringLiteral("yyyy-MM-dd"))});
    }
    // An income voucher is stored positive, an expense voucher negative.
    void AddVoucher(const QString& customer, double sum, const QDate& date, qint64 account = 2) {
        Sql(QStringLiteral("INSERT INTO MoneyTable (MoneyAccount, MoneyUser, MoneyIn, MoneyOut, MoneySum, "
                           "MoneyCreateTime) VALUES (?, ?, ?, ?, ?, ?)"),
            {account, customer, sum >= 0 ? sum : 0.0, sum < 0 ? -sum : 0.0, sum,
             date.toString(QStringLiteral("yyyy-MM-dd"))});
    }
};

} // namespace tevtest
