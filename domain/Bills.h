#pragma once
// Sales and purchase bills: reading, storing and deleting one, the vouchers linked to it, what
// was received or paid on it, its printout and the bills page's list.
//
// A sales bill is stored positive, a purchase bill negative; the editors show the amount
// unsigned. A bill's vouchers name it in MoneyBill.

#include "data/Database.h"
#include "domain/Documents.h"
#include "domain/Kinds.h"
#include "domain/Outcome.h"
#include "domain/RowVersions.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tev {

// The fields of a bill as the editor reads them.
struct BillInput {
    BillKind kind = BillKind::Sales; // sets the sign of BillSum; written only when the bill is new
    QDate created;                   // BillCreateTime
    QDate recorded;                  // BillRecordTime: the day of the store
    QString serial;                  // BillSerial; a new bill records it as its kind's last number
    QString proposed;                // the number the editor proposed for a new bill (TakeNumber)
    QString customer;                // BillUser
    QString amount;                  // as typed: empty is a bill of 0, else a plain unsigned amount
    QString reason;                  // BillReason
    QString state;                   // BillState
    QString remark;                  // BillRemark
    QString man;                     // BillMan: who stored it last
};

// The entry a refusal of the editor's input is about: the editor puts the cursor there.
enum class BillEntry { Serial, Customer, Reason, State, Amount };

struct BillOutcome : Outcome {
    BillEntry entry = BillEntry::Serial;

    BillOutcome(Outcome outcome, BillEntry about = BillEntry::Serial)
        : Outcome(std::move(outcome)), entry(about) {}
};

// The checks of a bill's entries, in this order: a number whose letters all come before its
// digits ("单据编号格式有误，字母不能在数字后面"), a customer ("请选择客户名称"), a business kind
// ("请选择收支种类"), a progress ("请选择业务进度"), an amount that is empty or plain
// ("金额格式有误，请重新输入：单据金额"). The stores run them first and write nothing when one refuses.
BillOutcome CheckBill(const BillInput& in);
// The checks of a new bill stored ahead of its first voucher, which needs only a bill to name:
// the number and the amount, as CheckBill says them.
BillOutcome CheckBillAhead(const BillInput& in);

// A stored bill as the editor shows it.
struct BillRecord {
    QDate created;
    QString serial, customer;
    double sum = 0; // as stored: negative for a purchase bill
    QString reason, state, remark, man;
    // The CustomerIndex of the customer of that name; 0 when no customer has it.
    qint64 customerIndex = 0;
    RowStamp stamp; // the version shown: a change or delete names it
};

// A stored bill with its customer's key. A failed read of the bill carries "数据读入失败", of
// the customer "数据库打开失败"; a bill gone meanwhile "找不到要修改的记录".
Result<BillRecord> LoadBill(Database& db, qint64 bill);
// The kind a stored bill opens with from its tile: any kind but a sales bill's opens as a
// purchase bill. A failed read carries "单据表打开失败", a bill gone "找不到要修改的记录".
Result<BillKind> StoredBillKind(Database& db, qint64 bill);

// A new bill and its number land together, or nothing does: the number is taken from the
// kind's Setting row (TakeNumber: a proposal another PC took meanwhile becomes the next free
// number), then the bill is inserted, or, when it was stored ahead of its first voucher
// (storedAhead), that row is written again. The bill's key; *number (when given) is the number
// stored, and the outcome's message says so when it is not the one shown (RenumberedWords).
// The refusals of CheckBill; a failure carries "数据保存失败"; a bill stored ahead and deleted
// meanwhile "找不到要修改的记录".
Result<qint64> StoreNewBill(Database& db, const BillInput& in, std::optional<qint64> storedAhead,
                            QString* number = nullptr);
// A new bill stored ahead of its first voucher, so that the voucher can name it: inserted with
// its number as StoreNewBill does, with only the refusals of CheckBillAhead. The bill's key.
Result<qint64> StoreBillAhead(Database& db, const BillInput& in, QString* number = nullptr);
// What another changed on a bill between two readings of it, one line per field in the
// editor's words ("金额：100 → 150"); empty when nothing the editor shows changed.
QStringList BillChanges(const BillRecord& shown, const BillRecord& now);
// A stored bill written again with the editor's fields, when it is still at version (the one
// the editor showed; none: whatever it is now). The kind never changes, nor does the recorded
// number. The refusals of CheckBill; a bill another changed since is refused with who and when
// (ChangedMeanwhile); a failed read carries "数据库打开失败", a bill gone "找不到要修改的记录", a
// failed write "数据保存失败".
BillOutcome ChangeBill(Database& db, qint64 bill, const BillInput& in, std::optional<qint64> version);
// Done when the bill is still there to be deleted (the editor then asks); otherwise
// "找不到要删除的记录", or "数据库打开失败" for a failed read.
Outcome FindBillToDelete(Database& db, qint64 bill);
// Only the bill goes: its vouchers stay, still naming it. A bill changed since version (the
// one shown) is refused as ChangeBill says, and stays. A failure carries "数据删除失败".
Outcome DeleteBill(Database& db, qint64 bill, std::optional<qint64> version);
// A new bill stored only so that its vouchers could name it, then abandoned: it goes with
// every voucher naming it, or nothing goes. A bill already gone is no failure. A failed read
// carries "数据库打开失败", a failed delete "数据删除失败".
Outcome UndoAbandonedBill(Database& db, qint64 bill);
// How many vouchers UndoAbandonedBill would take with the bill: those naming it, none when
// the bill is gone already. A failure carries "数据库打开失败".
Result<int> VouchersGoingWithBill(Database& db, qint64 bill);

// The vouchers naming a bill with their account's name, in the order they were entered:
// MoneyIndex, MoneyCreateTime, MoneySerial, AccountName, MoneyIn, MoneyOut, MoneySum. A
// failure carries "数据库打开失败".
QString LinkedVouchersStatement(qint64 bill);
Result<ResultSet> LinkedVouchers(Database& db, qint64 bill);

// What was received (a sales bill) or paid (a purchase bill) on a bill: the sum of its
// vouchers rounded to cents, 0 when it has none. An expression over Bill left-joined with
// MoneyTable and grouped by bill; every statement that shows a bill's received amount uses it.
QString ReceivedSumExpression(const Dialect& dialect);
// The bill row every list and print shows, up to "Where": the bill's columns with what was
// received or paid on it (BillGet) and what is still owed (BillOwe), over Bill left-joined with
// MoneyTable; and the grouping that folds the join back to one row per bill.
QString BillRowSelect(const Dialect& dialect);
QString BillRowGrouping();
// The bill row of one bill, its received amount read from the total kept on its row.
QString BillPrintStatement(qint64 bill);

// What a bill's printout reads: the bill's row of BillPrintStatement and the rows of
// PrintBigFont, the first holding the bill's amount in capitals as stored; and the amount in
// words (the variable AmountInWords). Both write the amount without its sign, as the boxes do.
struct BillPrint {
    ResultSet bill;
    ResultSet capitals;
    QString amountInWords;
};
// Writes the capitals of the stored bill's amount into PrintBigFont and reads both back. A
// bill gone carries "找不到要打印的单据", a failed read "数据库打开失败", a failed write of the
// capitals "打印数据准备失败".
Result<BillPrint> PrepareBillPrint(Database& db, qint64 bill);

// The bills page. The conditions after "Where": the two bill kinds, the date range and the
// salesman's filter.
QString BillListWhere(const DocumentListOptions& options);
// "Select Count(*) …" of the list.
QString BillCountStatement(const DocumentListOptions& options);
// One screen page of the list, in list order.
QString BillPageStatement(const Dialect& dialect, const DocumentListOptions& options, int offset, int limit);
// The number of bills of the list and one screen page of them; a failure carries
// "获取单据时出错".
Result<int> CountBills(Database& db, const DocumentListOptions& options);
Result<ResultSet> BillPage(Database& db, const DocumentListOptions& options, int offset, int limit);
// What was received (a sales bill) or paid (a purchase bill) on a bill, signed as stored and
// rounded to cents: the total the engine keeps on a row of the bill table (BillPage's rows).
double BillReceived(const ResultSet& billRow);

} // namespace tev
