/*
 * Checks, reads, stores, deletes and prints vouchers of MoneyTable, and builds the statements of
 * the vouchers page. Both stores run Check first, which hands the account key and the parsed
 * amount on through CheckedVoucher to VoucherValues, the one place the stored columns are built. A
 * new voucher takes its number and is inserted inside one transaction. A change first confirms the
 * row is still there, then writes against the version the editor read, and ChangedMeanwhile
 * explains a write that hit no row. The count and page statements share VoucherListWhere, so both
 * see the same vouchers.
 */
#include "domain/Vouchers.h"

#include "domain/AuditLog.h"

#include "data/Dialect.h"
#include "domain/StoredAmounts.h"

#include "rules/AmountMessage.h"
#include "rules/AmountWords.h"
#include "rules/Capitals.h"
#include "rules/PublicFunction.h"

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// Messages shared by several methods below, so each failure of the same kind reads the same.
const QString kOpenFailed = u"数据库打开失败"_s;
const QString kSaveFailed = u"数据保存失败"_s;

// The whole row by its key; StoredVoucherKind reads its MoneySum and VoucherThere only asks
// whether it exists.
QString VoucherRowStatement(qint64 voucher) {
    return u"Select * From MoneyTable Where MoneyIndex = %1"_s.arg(voucher);
}

// What the checks make of the entries: the account's key and the amount.
struct CheckedVoucher {
    // AccountIndex as VoucherAccount found it by name.
    qint64 account = 0;
    // Parsed from the typed text and unsigned; the kind supplies the sign later.
    double amount = 0;
};

// Pairs the refusal with the entry at fault, so the editor can put the cursor there.
VoucherOutcome Refuse(const QString& message, VoucherEntry entry) {
    return {Outcome::Refuse(message), entry};
}

// The checks in the editor's order; the account and the amount when all passed.
VoucherOutcome Check(Database& db, const VoucherInput& in, CheckedVoucher& checked) {
    // Each check returns at the first failure, so the editor shows one message at a time, and
    // checked is filled only once every check has passed.
    if (in.account.isEmpty()) return Refuse(u"请选择一个帐户"_s, VoucherEntry::Account);
    if (in.reason.isEmpty()) return Refuse(u"请选择帐款项目"_s, VoucherEntry::Reason);
    // An empty box is as malformed as letters: a voucher always moves money.
    const AmountEntry amount = ReadAmountEntry(in.amount);
    // An empty box and one that is not a plain amount both land here.
    if (amount.state != AmountEntry::Amount) return Refuse(BadAmountMessage(u"金额"_s), VoucherEntry::Amount);
    // For example, "1.23456" has five decimals and is refused, while "1.2345" passes.
    if (amount.decimals > 4) return Refuse(u"金额内容可能有误，请重新输入"_s, VoucherEntry::Amount);
    if (in.type.isEmpty()) return Refuse(u"请选择帐款类别"_s, VoucherEntry::Type);
    if (in.token.isEmpty()) return Refuse(u"请选择帐款凭证"_s, VoucherEntry::Token);
    // The account is found by the name the list offered: one renamed or deleted since is refused.
    const Result<qint64> account = VoucherAccount(db, in.account);
    // The outcome converts with entry None: no entry of the editor can mend an account that is
    // gone.
    if (!account) return Outcome(account);
    if (in.customer.isEmpty()) return Refuse(u"请选择客户名称"_s, VoucherEntry::Customer);
    if (!IsValidSerialNumber(in.serial))
        return Refuse(u"单据编号格式有误，字母不能在数字后面"_s, VoucherEntry::Serial);
    // Written only here, after the last check, so a refused input never leaves a half-filled
    // result.
    checked = {account.value, amount.value};
    return Outcome::Ok();
}

// The columns written on every store. Written as +0, never -0: a voucher of 0 reads back as
// income.
FieldValues VoucherValues(const VoucherInput& in, const CheckedVoucher& checked) {
    // For example, an expense of 100 gives in 0, out 100, sum -100; an income of 0 gives in 0, out
    // 0, sum 0.
    const StoredVoucherAmounts stored = StoredVoucherSums(in.kind, checked.amount);
    return {
        {u"MoneyAccount"_s, checked.account},
        {u"MoneyCreateTime"_s, in.created.toString(Qt::ISODate)},
        {u"MoneyUser"_s, in.customer},
        {u"MoneyReason"_s, in.reason},
        {u"MoneyIn"_s, stored.in},
        {u"MoneyOut"_s, stored.out},
        {u"MoneySum"_s, stored.sum},
        {u"MoneyType"_s, in.type},
        {u"MoneyToken"_s, in.token},
        {u"MoneyRemark"_s, in.remark},
        {u"MoneySerial"_s, in.serial},
        {u"MoneyMan"_s, in.man},
    };
}

// Lets each caller choose the message for a voucher that has vanished.
Outcome VoucherThere(Database& db, qint64 voucher, const QString& missing) {
    return RowThere(db, VoucherRowStatement(voucher), missing);
}

} // namespace

QStringList VoucherChanges(const VoucherRecord& shown, const VoucherRecord& now) {
    // Dates compare as day text, so a change of time alone shows no line; amounts compare
    // unsigned, so switching the kind at the same amount shows no amount line.
    return ChangeLines({
        {u"帐户", shown.accountName, now.accountName},
        {u"日期", shown.created.toString(u"yyyy-M-d"_s), now.created.toString(u"yyyy-M-d"_s)},
        {u"单据编号", shown.serial, now.serial},
        {u"客户名称", shown.customer, now.customer},
        {u"金额", FormatAmount(std::abs(shown.sum)), FormatAmount(std::abs(now.sum))},
        {u"收支项目", shown.reason, now.reason},
        {u"款项类别", shown.type, now.type},
        {u"款项凭证", shown.token, now.token},
        {u"备注", shown.remark, now.remark},
        {u"经办人", shown.man, now.man},
    });
}

Result<VoucherRecord> LoadVoucher(Database& db, qint64 voucher) {
    ResultSet rs;
    // Both tables carry a row version: the voucher's is the one shown.
    if (!db.Select(
            u"Select AccountName,MoneyTable.* From Account,MoneyTable Where (AccountIndex = MoneyAccount) "
            "And (MoneyIndex = %1)"_s.arg(voucher),
            rs))
        return Outcome::Fail(u"帐款读入失败"_s, db);
    // Because the query joins Account, a voucher whose account is gone also ends here.
    if (rs.IsEmpty()) return Outcome::Gone(u"找不到要修改的记录"_s);
    rs.First();
    VoucherRecord r;
    r.accountName = rs.AsString(u"AccountName"_s);
    r.created = rs.AsDate(u"MoneyCreateTime"_s);
    r.customer = rs.AsString(u"MoneyUser"_s);
    r.reason = rs.AsString(u"MoneyReason"_s);
    // Kept signed, so the kind can be read back from it.
    r.sum = rs.AsFloat(u"MoneySum"_s);
    r.type = rs.AsString(u"MoneyType"_s);
    r.token = rs.AsString(u"MoneyToken"_s);
    r.remark = rs.AsString(u"MoneyRemark"_s);
    r.serial = rs.AsString(u"MoneySerial"_s);
    r.man = rs.AsString(u"MoneyMan"_s);
    r.stamp = StampOf(rs);
    return r;
}

Result<VoucherKind> StoredVoucherKind(Database& db, qint64 voucher) {
    ResultSet rs;
    if (!db.Select(VoucherRowStatement(voucher), rs)) return Outcome::Fail(u"单据表打开失败"_s, db);
    if (rs.IsEmpty()) return Outcome::Gone(u"找不到要修改的记录"_s);
    rs.First();
    // The kind follows from the sign of the stored sum alone.
    return VoucherKindOfSum(rs.AsFloat(u"MoneySum"_s));
}

Result<qint64> VoucherAccount(Database& db, const QString& accountName) {
    ResultSet rs;
    if (!db.Select(u"Select * From Account Where AccountName = '%1'"_s.arg(SqlText(accountName)), rs))
        return Outcome::Fail(kOpenFailed, db);
    // A refusal rather than a failure: the user can pick another account from a refreshed list.
    if (rs.IsEmpty()) return Outcome::Refuse(u"找不到所需要的帐户"_s);
    rs.First();
    // If several accounts share the name, the first row read is used.
    return rs.AsInteger(u"AccountIndex"_s);
}

VoucherOutcome CheckVoucher(Database& db, const VoucherInput& in) {
    CheckedVoucher checked;
    // Only the outcome matters here; the checked values are thrown away.
    return Check(db, in, checked);
}

VoucherOutcome StoreNewVoucher(Database& db, const VoucherInput& in) {
    CheckedVoucher checked;
    // Refusals return before any transaction starts, so nothing is written or numbered.
    if (VoucherOutcome refused = Check(db, in, checked); !refused) return refused;
    QString stored;
    const bool ok = db.Transaction([&] {
        // Taking the number inside the transaction means that a failed insert also gives the
        // number back; an empty optional rolls everything back.
        const std::optional<QString> taken = TakeNumber(db, NumberRow(in.kind), in.serial, in.proposed);
        if (!taken) return false;
        stored = *taken;
        // A copy carrying the number actually taken, which may differ from the one typed.
        VoucherInput numbered = in;
        numbered.serial = stored;
        FieldValues values = VoucherValues(numbered, checked);
        // Only a new voucher writes these two columns, which is why ChangeVoucher leaves the bill
        // and record date as they were.
        values.append({u"MoneyBill"_s, in.bill});
        values.append({u"MoneyRecordTime"_s, in.recorded.toString(Qt::ISODate)});
        // A negative count is the failure signal; zero or more counts as stored.
        return InsertLogged(db, AuditKind::Voucher, values, stored) >= 0;
    });
    if (!ok) return Outcome::Fail(kSaveFailed, db);
    VoucherOutcome done = Outcome::Ok();
    // Compares the typed number with the stored one to tell the user of a renumbering.
    done.message = RenumberedWords(in.serial, stored);
    return done;
}

VoucherOutcome ChangeVoucher(Database& db, qint64 voucher, const VoucherInput& in,
                             std::optional<qint64> version) {
    CheckedVoucher checked;
    if (VoucherOutcome refused = Check(db, in, checked); !refused) return refused;
    // A failed read or a vanished voucher returns here, before any write.
    if (Outcome there = VoucherThere(db, voucher, u"找不到要修改的记录"_s); !there) return there;
    const FieldValues values = VoucherValues(in, checked);
    const int changed = ChangeLogged(db, AuditKind::Voucher, voucher, values, in.man, version);
    if (changed < 0) return Outcome::Fail(kSaveFailed, db);
    // No row matched: the version moved on or the row went away, and ChangedMeanwhile tells which.
    if (changed == 0)
        return ChangedMeanwhile(db, u"MoneyTable"_s, u"MoneyIndex"_s, voucher, u"找不到要修改的记录"_s);
    return Outcome::Ok();
}

Outcome FindVoucherToDelete(Database& db, qint64 voucher) {
    return VoucherThere(db, voucher, u"找不到要删除的记录"_s);
}

Outcome DeleteVoucher(Database& db, qint64 voucher, std::optional<qint64> version) {
    const int deleted = DeleteLogged(db, AuditKind::Voucher, voucher, version);
    if (deleted < 0) return Outcome::Fail(u"数据删除失败"_s, db);
    // Without a version, a voucher already gone counts as deleted and returns Ok.
    if (deleted == 0 && version)
        return ChangedMeanwhile(db, u"MoneyTable"_s, u"MoneyIndex"_s, voucher, u"找不到要删除的记录"_s);
    return Outcome::Ok();
}

Result<VoucherPrint> PrepareVoucherPrint(Database& db, qint64 voucher) {
    VoucherPrint print;
    // The printout also names the voucher's account and says whether it is income or expense,
    // by the sign of its sum as the editors do.
    if (!db.Select(u"Select ABS(MoneySum) As MSum,Case When MoneySum < 0 Then '支出' Else '收入' End As "
                   u"MoneyKindText,"
                   "(Select AccountName From Account Where AccountIndex = MoneyAccount) As AccountName,* "
                   "From MoneyTable Where MoneyIndex = %1"_s.arg(voucher),
                   print.voucher))
        return Outcome::Fail(kOpenFailed, db);
    // A voucher deleted meanwhile is reported, not printed as an empty form.
    if (print.voucher.IsEmpty()) return Outcome::Gone(u"找不到要打印的单据"_s);
    print.voucher.First();
    // Both the capitals and the words come from the unsigned MSum, so an expense prints without a
    // minus sign.
    print.capitals = AmountToCapitals(AmountToCentDigits(print.voucher.AsFloat(u"MSum"_s)));
    print.amountInWords = AmountInWords(print.voucher.AsFloat(u"MSum"_s));
    return print;
}

QString VoucherListWhere(const DocumentListOptions& options) {
    // The date condition and the filter are appended directly after the first condition, so each
    // must be empty or begin with its own connective.
    return u" Where (MoneyIndex > 1)"_s +
           DocumentDateCondition(u"Money"_s, options.workingDate, options.dateRange) +
           FiltersFor(options.viewer).voucher;
}

QString VoucherCountStatement(const DocumentListOptions& options) {
    // Uses the same condition as the page statement, so the count matches the pages.
    return u"Select Count(*) As RecordCount From MoneyTable"_s + VoucherListWhere(options);
}

QString VoucherPageStatement(const Dialect& dialect, const DocumentListOptions& options, int offset,
                             int limit) {
    // LimitOffset takes the limit first, which is the reverse of this method's parameters.
    return u"Select * From MoneyTable"_s + VoucherListWhere(options) +
           DocumentOrderClause(dialect, u"Money"_s, options.sortField, options.sortDirection) +
           dialect.LimitOffset(limit, offset);
}

Result<int> CountVouchers(Database& db, const DocumentListOptions& options) {
    ResultSet rs;
    if (!db.Select(VoucherCountStatement(options), rs)) return Outcome::Fail(u"获取财务单据时出错"_s, db);
    // An empty result counts as 0; the first column of the first row is read as a 64-bit value and
    // then narrowed to int.
    return rs.IsEmpty() ? 0 : int(rs.At(0, 0).toLongLong());
}

Result<ResultSet> VoucherPage(Database& db, const DocumentListOptions& options, int offset, int limit) {
    ResultSet rs;
    // The statement is built for the dialect of the database it runs on.
    if (!db.Select(VoucherPageStatement(db.SqlDialect(), options, offset, limit), rs))
        return Outcome::Fail(u"获取财务单据时出错"_s, db);
    return rs;
}

} // namespace tev
