#pragma once
// Income and expense vouchers on the money accounts: reading, storing and deleting one, its
// printout and the vouchers page's list.
//
// An income voucher is stored positive (MoneyIn), an expense voucher negative (MoneyOut holds
// the amount unsigned); the kind of a stored voucher is the sign of MoneySum.

#include "data/Database.h"
#include "domain/Documents.h"
#include "domain/Kinds.h"
#include "domain/Outcome.h"
#include "domain/RowVersions.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tev {

// The fields of a voucher as the editor reads them.
struct VoucherInput {
    VoucherKind kind = VoucherKind::Income; // sets the sign of MoneySum and which of In/Out holds it
    QString account;  // the account's name as the list offered it (MoneyAccount: its key)
    QDate created;    // MoneyCreateTime
    QString customer; // MoneyUser
    QString reason;   // MoneyReason
    QString amount;   // as typed: a plain unsigned amount of at most four decimals
    QString type;     // MoneyType: the money category
    QString token;    // MoneyToken: the proof
    QString remark;   // MoneyRemark
    QString serial;   // MoneySerial; a new voucher records it as its kind's last number
    QString proposed; // the number the editor proposed for a new voucher (TakeNumber)
    QString man;      // MoneyMan
    // Written only when the voucher is new: the bill it belongs to (0: none) and the day of the store.
    qint64 bill = 0;
    QDate recorded;
};

// The entry a refusal of the editor's input is about: the editor puts the cursor there. None for
// a refusal no entry can mend (the account renamed or deleted since the list was filled).
enum class VoucherEntry { None, Account, Reason, Amount, Type, Token, Customer, Serial };

struct VoucherOutcome : Outcome {
    VoucherEntry entry = VoucherEntry::None;

    VoucherOutcome(Outcome outcome, VoucherEntry about = VoucherEntry::None)
        : Outcome(std::move(outcome)), entry(about) {}
};

// The checks of a voucher's entries, in this order: an account ("请选择一个帐户"), a business
// kind ("请选择帐款项目"), the amount (empty or no plain amount "金额格式有误，请重新输入：金额", more
// than four decimals "金额内容可能有误，请重新输入"), a category ("请选择帐款类别"), a proof
// ("请选择帐款凭证"), the account still there by that name ("找不到所需要的帐户"; a failed read
// "数据库打开失败"), a customer ("请选择客户名称"), a number whose letters all come before its
// digits ("单据编号格式有误，字母不能在数字后面"). Both stores run them first and write nothing
// when one refuses.
VoucherOutcome CheckVoucher(Database& db, const VoucherInput& in);

// A stored voucher as the editor shows it.
struct VoucherRecord {
    QString accountName;
    QDate created;
    QString customer, reason;
    double sum = 0; // as stored: negative for an expense voucher
    QString type, token, remark, serial, man;
    RowStamp stamp; // the version shown: a change or delete names it
};

// What another changed on a voucher between two readings of it, one line per field in the
// editor's words ("金额：100 → 150"); empty when nothing the editor shows changed.
QStringList VoucherChanges(const VoucherRecord& shown, const VoucherRecord& now);
// A stored voucher with its account's name. A failed read carries "帐款读入失败", a voucher
// gone meanwhile (or one whose account is gone) "找不到要修改的记录".
Result<VoucherRecord> LoadVoucher(Database& db, qint64 voucher);
// The kind a stored voucher opens with from its tile. A failed read carries "单据表打开失败",
// a voucher gone "找不到要修改的记录".
Result<VoucherKind> StoredVoucherKind(Database& db, qint64 voucher);
// The AccountIndex of the account a voucher is entered on, found by its name as the list
// offered it. An account renamed or deleted since is refused with "找不到所需要的帐户"; a
// failed read carries "数据库打开失败".
Result<qint64> VoucherAccount(Database& db, const QString& accountName);

// A new voucher and its number land together, or nothing does: the number is taken from the
// kind's Setting row (TakeNumber: a proposal another PC took meanwhile becomes the next free
// number), then the voucher is inserted. The outcome's message says when the number stored is
// not the one shown (RenumberedWords). The refusals of CheckVoucher; a failure carries
// "数据保存失败".
VoucherOutcome StoreNewVoucher(Database& db, const VoucherInput& in);
// A stored voucher written again with the editor's fields; its bill and its record date stay.
// The refusals of CheckVoucher; a failed read carries "数据库打开失败", a voucher gone
// "找不到要修改的记录", a failed write "数据保存失败". The number is not recorded again.
VoucherOutcome ChangeVoucher(Database& db, qint64 voucher, const VoucherInput& in,
                             std::optional<qint64> version);
// Done when the voucher is still there to be deleted (the editor then asks); otherwise
// "找不到要删除的记录", or "数据库打开失败" for a failed read.
Outcome FindVoucherToDelete(Database& db, qint64 voucher);
// A voucher changed since version (the one shown; none: whatever it is now) is refused with who
// and when (ChangedMeanwhile), and stays. A failure carries "数据删除失败".
Outcome DeleteVoucher(Database& db, qint64 voucher, std::optional<qint64> version);

// What a voucher's printout reads: its row with the unsigned amount as MSum, and that amount
// in capitals (boxed, MoneyCN) and in words (AmountInWords).
struct VoucherPrint {
    ResultSet voucher;
    QString capitals;
    QString amountInWords;
};
// A voucher gone carries "找不到要打印的单据", a failed read "数据库打开失败".
Result<VoucherPrint> PrepareVoucherPrint(Database& db, qint64 voucher);

// The vouchers page. The conditions after "Where": the date range and the salesman's filter.
QString VoucherListWhere(const DocumentListOptions& options);
// "Select Count(*) …" of the list.
QString VoucherCountStatement(const DocumentListOptions& options);
// One screen page of the list, in list order.
QString VoucherPageStatement(const Dialect& dialect, const DocumentListOptions& options, int offset,
                             int limit);
// The number of vouchers of the list and one screen page of them; a failure carries
// "获取财务单据时出错".
Result<int> CountVouchers(Database& db, const DocumentListOptions& options);
Result<ResultSet> VoucherPage(Database& db, const DocumentListOptions& options, int offset, int limit);

} // namespace tev
