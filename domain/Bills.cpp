/*
 * Checks, stores, changes, deletes, loads, lists and prepares for print the sales and purchase
 * bills. Input is checked first (CheckBill, or CheckBillAhead for a bill stored ahead), then each
 * write goes through the audit log helpers so that the bill's row and its log row land or fail
 * together. StoreNew takes the bill's number and inserts or rewrites in one transaction;
 * ChangeBill and DeleteBill go through ChangeLogged and DeleteLogged with an optional row version,
 * and a zero count becomes ChangedMeanwhile's answer. The list, count and print statements are
 * built as text for the Database to run.
 */
#include "domain/Bills.h"

#include "domain/AuditLog.h"

#include "domain/Amounts.h"
#include "domain/StoredAmounts.h"
#include "rules/AmountMessage.h"
#include "rules/AmountWords.h"
#include "rules/Capitals.h"
#include "rules/PublicFunction.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

const QString kOpenFailed = u"数据库打开失败"_s;
const QString kSaveFailed = u"数据保存失败"_s;

// The key is formatted as a number, so only a qint64 reaches the statement; LoadBill,
// StoredBillKind and BillThere all read the row through it.
QString BillRowStatement(qint64 bill) {
    return u"Select * From Bill Where BillIndex = %1"_s.arg(bill);
}

// Carries which entry box the refusal concerns, so the caller can point the user at it.
BillOutcome Refuse(const QString& message, BillEntry entry) {
    return {Outcome::Refuse(message), entry};
}

BillOutcome CheckSerial(const BillInput& in) {
    if (!IsValidSerialNumber(in.serial))
        return Refuse(u"单据编号格式有误，字母不能在数字后面"_s, BillEntry::Serial);
    return Outcome::Ok();
}

// An empty box is a bill of 0; anything but a plain amount is refused, never stored as 0.
Result<double> Amount(const BillInput& in) {
    // Only the Invalid state is refused; any other state hands back entry.value as the amount.
    const AmountEntry entry = ReadAmountEntry(in.amount);
    if (entry.state == AmountEntry::Invalid) return Outcome::Refuse(BadAmountMessage(u"单据金额"_s));
    return entry.value;
}

// The columns written on every store (BillKind apart). A purchase bill is stored negative;
// a bill of 0 as +0, never -0, so that it reads back as a sales amount.
FieldValues BillValues(const BillInput& in, double amount) {
    const double sum = StoredBillSum(in.kind, amount);
    return {
        {u"BillRecordTime"_s, in.recorded.toString(Qt::ISODate)},
        {u"BillCreateTime"_s, in.created.toString(Qt::ISODate)},
        {u"BillSerial"_s, in.serial},
        {u"BillUser"_s, in.customer},
        {u"BillSum"_s, sum},
        {u"BillReason"_s, in.reason},
        {u"BillState"_s, in.state},
        {u"BillRemark"_s, in.remark},
        {u"BillMan"_s, in.man},
    };
}

// Whether the bill's row is there: Done, Gone with missing, or the failed read.
Outcome BillThere(Database& db, qint64 bill, const QString& missing) {
    return RowThere(db, BillRowStatement(bill), missing);
}

} // namespace

Result<BillRecord> LoadBill(Database& db, qint64 bill) {
    ResultSet rs;
    if (!db.Select(BillRowStatement(bill), rs)) return Outcome::Fail(u"数据读入失败"_s, db);
    // Gone rather than Fail, so the caller can tell a row that is no longer there from a read that
    // failed.
    if (rs.IsEmpty()) return Outcome::Gone(u"找不到要修改的记录"_s);
    rs.First();
    BillRecord r;
    r.created = rs.AsDate(u"BillCreateTime"_s);
    r.serial = rs.AsString(u"BillSerial"_s);
    r.customer = rs.AsString(u"BillUser"_s);
    r.sum = rs.AsFloat(u"BillSum"_s);
    r.reason = rs.AsString(u"BillReason"_s);
    r.state = rs.AsString(u"BillState"_s);
    r.remark = rs.AsString(u"BillRemark"_s);
    r.man = rs.AsString(u"BillMan"_s);
    r.stamp = StampOf(rs);

    ResultSet customer;
    if (!db.Select(u"Select * From Customer Where CustomerName = '%1'"_s.arg(SqlText(r.customer)), customer))
        return Outcome::Fail(kOpenFailed, db);
    // A customer with no row under that name leaves customerIndex as BillRecord's default instead
    // of failing the load.
    if (!customer.IsEmpty()) {
        customer.First();
        r.customerIndex = customer.AsInteger(u"CustomerIndex"_s);
    }
    return r;
}

Result<BillKind> StoredBillKind(Database& db, qint64 bill) {
    ResultSet rs;
    if (!db.Select(BillRowStatement(bill), rs)) return Outcome::Fail(u"单据表打开失败"_s, db);
    if (rs.IsEmpty()) return Outcome::Gone(u"找不到要修改的记录"_s);
    rs.First();
    // A BillKind text that names no kind is read as a purchase.
    return BillKindFromText(rs.AsString(u"BillKind"_s)).value_or(BillKind::Purchase);
}

namespace {

// Inserts the new bill, or writes again the one stored ahead, and records its number.
Result<qint64> StoreNew(Database& db, const BillInput& in, double amount, std::optional<qint64> storedAhead,
                        QString* number) {
    FieldValues values;
    // Set inside the transaction so that afterwards a row that vanished (Update touched 0 rows) is
    // told apart from a failed statement: Gone instead of Fail.
    bool vanished = false;
    // The key of the row stored ahead, or -1 until the insert gives one.
    qint64 key = storedAhead.value_or(-1);
    QString stored;
    const bool ok = db.Transaction([&] {
        // The number is taken inside the same transaction as the write; when none is taken the
        // whole store fails. It can differ from in.serial, so the written values carry the taken
        // number and RenumberedWords tells the difference.
        const std::optional<QString> taken = TakeNumber(db, NumberRow(in.kind), in.serial, in.proposed);
        if (!taken) return false;
        stored = *taken;
        BillInput numbered = in;
        numbered.serial = stored;
        values = BillValues(numbered, amount);
        // BillKind is added only on an insert, because BillValues leaves it out; rewriting a bill
        // stored ahead never changes its kind.
        if (!storedAhead) {
            FieldValues withKind = values;
            withKind.prepend({u"BillKind"_s, Text(in.kind)});
            key = InsertLogged(db, AuditKind::Bill, withKind, stored);
            return key >= 0;
        }
        // Read before the update so that AuditLines can list each field as it was against what is
        // written.
        QVariantMap before;
        if (!AuditRead(db, AuditKind::Bill, *storedAhead, &before)) return false;
        const int changed = db.Update(u"Bill"_s, values, u"BillIndex = ?"_s, {*storedAhead});
        // A negative count is a failed statement; only 0 means the row is gone.
        if (changed <= 0) {
            vanished = changed == 0;
            return false;
        }
        return WriteAudit(db, AuditKind::Bill, AuditAction::Change, key, stored,
                          AuditLines(AuditKind::Bill, before, values));
    });
    if (vanished) return Outcome::Gone(u"找不到要修改的记录"_s);
    if (!ok) return Outcome::Fail(kSaveFailed, db);
    if (number) *number = stored;
    Result<qint64> done(key);
    // The renumbering words travel with a successful result as well.
    done.message = RenumberedWords(in.serial, stored);
    return done;
}

} // namespace

BillOutcome CheckBill(const BillInput& in) {
    // The order of the checks decides which box is named first: number, customer, reason,
    // progress, amount.
    if (BillOutcome serial = CheckSerial(in); !serial) return serial;
    if (in.customer.isEmpty()) return Refuse(u"请选择客户名称"_s, BillEntry::Customer);
    if (in.reason.isEmpty()) return Refuse(u"请选择收支种类"_s, BillEntry::Reason);
    if (in.state.isEmpty()) return Refuse(u"请选择业务进度"_s, BillEntry::State);
    if (const Result<double> amount = Amount(in); !amount) return {amount, BillEntry::Amount};
    return Outcome::Ok();
}

// A bill stored ahead needs only a valid number and amount; customer, reason and progress may
// still be empty.
BillOutcome CheckBillAhead(const BillInput& in) {
    if (BillOutcome serial = CheckSerial(in); !serial) return serial;
    if (const Result<double> amount = Amount(in); !amount) return {amount, BillEntry::Amount};
    return Outcome::Ok();
}

Result<qint64> StoreNewBill(Database& db, const BillInput& in, std::optional<qint64> storedAhead,
                            QString* number) {
    if (Outcome refused = CheckBill(in); !refused) return refused;
    // Amount is read again after CheckBill, which has already refused an invalid one.
    return StoreNew(db, in, Amount(in).value, storedAhead, number);
}

Result<qint64> StoreBillAhead(Database& db, const BillInput& in, QString* number) {
    if (Outcome refused = CheckBillAhead(in); !refused) return refused;
    // Always an insert: nothing is passed as stored ahead.
    return StoreNew(db, in, Amount(in).value, std::nullopt, number);
}

QStringList BillChanges(const BillRecord& shown, const BillRecord& now) {
    return ChangeLines({
        {u"日期", shown.created.toString(u"yyyy-M-d"_s), now.created.toString(u"yyyy-M-d"_s)},
        {u"单据编号", shown.serial, now.serial},
        {u"客户名称", shown.customer, now.customer},
        {u"金额", FormatAmount(std::abs(shown.sum)), FormatAmount(std::abs(now.sum))},
        {u"收支种类", shown.reason, now.reason},
        {u"业务进度", shown.state, now.state},
        {u"备注", shown.remark, now.remark},
        {u"经办人", shown.man, now.man},
    });
}

BillOutcome ChangeBill(Database& db, qint64 bill, const BillInput& in, std::optional<qint64> version) {
    if (BillOutcome refused = CheckBill(in); !refused) return refused;
    // Checked before writing, so a missing bill gives the change's own message; a 0 from
    // ChangeLogged afterwards means the version or the row went meanwhile.
    if (Outcome there = BillThere(db, bill, u"找不到要修改的记录"_s); !there) return there;
    const FieldValues values = BillValues(in, Amount(in).value);
    // The input's man is passed as who for the stamped change.
    const int changed = ChangeLogged(db, AuditKind::Bill, bill, values, in.man, version);
    if (changed < 0) return Outcome::Fail(kSaveFailed, db);
    if (changed == 0) return ChangedMeanwhile(db, u"Bill"_s, u"BillIndex"_s, bill, u"找不到要修改的记录"_s);
    return Outcome::Ok();
}

Outcome FindBillToDelete(Database& db, qint64 bill) {
    return BillThere(db, bill, u"找不到要删除的记录"_s);
}

Outcome DeleteBill(Database& db, qint64 bill, std::optional<qint64> version) {
    const int deleted = DeleteLogged(db, AuditKind::Bill, bill, version);
    if (deleted < 0) return Outcome::Fail(u"数据删除失败"_s, db);
    // Without a version a delete that finds nothing is taken as done: the bill is already gone.
    if (deleted == 0 && version)
        return ChangedMeanwhile(db, u"Bill"_s, u"BillIndex"_s, bill, u"找不到要删除的记录"_s);
    return Outcome::Ok();
}

Outcome UndoAbandonedBill(Database& db, qint64 bill) {
    // A bill already gone counts as undone, so the undo can run again without failing.
    const Outcome there = BillThere(db, bill, QString());
    if (there.kind == Outcome::Missing) return Outcome::Ok();
    if (!there) return there;
    const bool ok = db.Transaction([&] {
        // Its vouchers go first; the bill's own log row says how many went with it.
        const int vouchers = db.Delete(u"MoneyTable"_s, u"MoneyBill = ?"_s, {bill});
        // The vouchers go first and inside the same transaction; when either delete fails both are
        // rolled back. Delete gives a negative count on failure.
        return vouchers >= 0 && DeleteLogged(db, AuditKind::Bill, bill, std::nullopt,
                                             vouchers > 0 ? QStringList{u"连同凭证：%1张"_s.arg(vouchers)}
                                                          : QStringList()) >= 0;
    });
    if (!ok) return Outcome::Fail(u"数据删除失败"_s, db);
    return Outcome::Ok();
}

Result<int> VouchersGoingWithBill(Database& db, qint64 bill) {
    ResultSet rs;
    // The subquery counts vouchers only while their bill still exists, so a missing bill gives 0.
    if (!db.Select(u"Select Count(*) As RecordCount From MoneyTable Where (MoneyBill = %1) And "
                   "(MoneyBill In (Select BillIndex From Bill))"_s.arg(bill),
                   rs))
        return Outcome::Fail(kOpenFailed, db);
    // A Count query gives one row even when nothing matches.
    rs.First();
    return int(rs.AsInteger(u"RecordCount"_s));
}

QString LinkedVouchersStatement(qint64 bill) {
    // The voucher's version too: a delete from the list names the version the list showed.
    return u"Select MoneyIndex,MoneyCreateTime,MoneySerial,AccountName,MoneyIn,MoneyOut,MoneySum,"
           "MoneyTable.RowVersion As RowVersion From Account,MoneyTable Where (AccountIndex = MoneyAccount) "
           "And "
           "(MoneyBill = %1) Order By MoneyIndex"_s.arg(bill);
}

Result<ResultSet> LinkedVouchers(Database& db, qint64 bill) {
    ResultSet rs;
    if (!db.Select(LinkedVouchersStatement(bill), rs)) return Outcome::Fail(kOpenFailed, db);
    return rs;
}

QString ReceivedSumExpression(const Dialect& dialect) {
    // Coalesce turns the NULL sum of a bill with no vouchers into 0, so such a bill shows 0
    // received and owes its whole sum.
    return u"Coalesce(%1, 0)"_s.arg(CentsSum(dialect, u"MoneySum"_s));
}

QString BillRowSelect(const Dialect& dialect) {
    const QString received = ReceivedSumExpression(dialect);
    // The left join keeps bills without vouchers; the sum is an aggregate, so this select needs
    // BillRowGrouping after it.
    return u"Select BillIndex,BillCreateTime,BillSerial,BillKind,BillUser,BillSum,"_s + received +
           u" As BillGet,BillSum-"_s + received +
           u" As BillOwe,BillMan,BillReason,BillState,BillRemark From (Bill Left Join MoneyTable On "
           "Bill.BillIndex = MoneyTable.MoneyBill)"_s;
}

QString BillRowGrouping() {
    // Names every plain column of BillRowSelect; a column added to one must be added to the other.
    return u" Group By BillIndex,BillCreateTime,BillSerial,BillKind,BillUser,BillSum,BillMan,BillReason,"
           "BillState,BillRemark"_s;
}

QString BillPrintStatement(qint64 bill) {
    // The received amount the engine keeps on the bill's row: the figure every list shows.
    return u"Select BillIndex,BillCreateTime,BillSerial,BillKind,BillUser,BillSum,BillGetCents / 100.0 As "
           u"BillGet,"
           "BillSum-BillGetCents / 100.0 As BillOwe,BillMan,BillReason,BillState,BillRemark From Bill "
           "Where (BillIndex = %1)"_s.arg(bill);
}

Result<BillPrint> PrepareBillPrint(Database& db, qint64 bill) {
    BillPrint print;
    if (!db.Select(BillPrintStatement(bill), print.bill)) return Outcome::Fail(kOpenFailed, db);
    if (print.bill.IsEmpty()) return Outcome::Gone(u"找不到要打印的单据"_s);
    print.bill.First();
    // The absolute value makes a purchase's negative sum print as a positive amount in figures,
    // capitals and words.
    const double amount = std::abs(print.bill.AsFloat(u"BillSum"_s));
    const QString capitals = AmountToCapitals(AmountToCentDigits(amount));
    print.amountInWords = AmountInWords(amount);

    // The row is this PC's own: another printing a bill at once does not change it.
    if (!db.KeepPrivate({u"PrintBigFont"_s})) return Outcome::Fail(kOpenFailed, db);
    const QString capitalsRows = u"Select * From PrintBigFont"_s;
    if (!db.Select(capitalsRows, print.capitals)) return Outcome::Fail(kOpenFailed, db);
    // With no PrintBigFont row the print goes ahead without capitals written.
    if (print.capitals.IsEmpty()) return print;
    print.capitals.First();
    // Only the first row read gets the capitals, by its BigFontIndex.
    if (db.Update(u"PrintBigFont"_s, {{u"BigFontValue"_s, capitals}}, u"BigFontIndex = ?"_s,
                  {print.capitals.AsInteger(u"BigFontIndex"_s)}) < 0)
        return Outcome::Fail(u"打印数据准备失败"_s, db);
    // The report reads the row as stored.
    if (!db.Select(capitalsRows, print.capitals)) return Outcome::Fail(kOpenFailed, db);
    return print;
}

QString BillListWhere(const DocumentListOptions& options) {
    // Only sales and purchase bills are listed; the date condition and the viewer's filter are
    // appended after.
    return u" Where (BillIndex > 1) And (BillKind = '销售开单' Or BillKind = '采购开单')"_s +
           DocumentDateCondition(u"Bill"_s, options.workingDate, options.dateRange) +
           FiltersFor(options.viewer).bill;
}

QString BillCountStatement(const DocumentListOptions& options) {
    return u"Select Count(*) As RecordCount From Bill"_s + BillListWhere(options);
}

QString BillPageStatement(const Dialect& dialect, const DocumentListOptions& options, int offset, int limit) {
    // Count and page share BillListWhere, so the total always matches the pages shown; the dialect
    // supplies the limit and offset.
    return u"Select * From Bill"_s + BillListWhere(options) +
           DocumentOrderClause(dialect, u"Bill"_s, options.sortField, options.sortDirection) +
           dialect.LimitOffset(limit, offset);
}

Result<int> CountBills(Database& db, const DocumentListOptions& options) {
    ResultSet rs;
    if (!db.Select(BillCountStatement(options), rs)) return Outcome::Fail(u"获取单据时出错"_s, db);
    // An empty result counts as no bills.
    return rs.IsEmpty() ? 0 : int(rs.At(0, 0).toLongLong());
}

Result<ResultSet> BillPage(Database& db, const DocumentListOptions& options, int offset, int limit) {
    ResultSet rs;
    if (!db.Select(BillPageStatement(db.SqlDialect(), options, offset, limit), rs))
        return Outcome::Fail(u"获取单据时出错"_s, db);
    return rs;
}

double BillReceived(const ResultSet& billRow) {
    // The engine-kept cents on the bill's row, the same figure the print shows: 12345 gives
    // 123.45.
    return billRow.AsInteger(u"BillGetCents"_s) / 100.0;
}

} // namespace tev
