/*
 * Builds customer statements by reading customers in key order, each row carrying its balance
 * before the period and at its end as SQL subtotals. It then fetches every document of the
 * customers' key range in one union query and folds the documents into running balances. Finally
 * it ages the closing balances. LoadCustomerStatement runs this path for one customer;
 * EachCustomerStatement pages through the viewer's customers, keeps those whose closing balance is
 * not 0 and hands each completed statement on. The remaining functions format the period, the
 * closing sentence and the file name.
 */
#include "domain/Statements.h"

#include "data/Dialect.h"
#include "domain/Kinds.h"
#include "rules/AmountWords.h"
#include "rules/PublicFunction.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

const QString kOpenFailed = u"数据库打开失败"_s;

// The customers are read this many at a time, each time with their documents and bills.
constexpr int kChunk = 100;

// where (" Where …") as further conditions after another where-clause.
QString AndAlso(const QString& where) {
    // mid(7) drops the seven characters of " Where ", so " Where (A)" becomes " And (A)"; any
    // other text, empty included, comes back unchanged.
    return where.startsWith(u" Where "_s) ? u" And "_s + where.mid(7) : where;
}

// The customers of where after the one keyed after, at most limit, with their details, the
// balance before the period (BillsBefore, PaidBefore) and at its end (BillUnits, PaidUnits).
QString CustomersStatement(const Dialect& dialect, const QString& where, const Period& period, qint64 after,
                           int limit) {
    const QString bills = dialect.AmountUnitsSum(u"BillSum"_s);
    const QString paid = dialect.AmountUnitsSum(u"MoneySum"_s);
    // Only bills whose BillUser is this customer's name and whose kind is one of DebtBillKinds
    // count towards the balance.
    const QString mine = u"(BillUser = CustomerName) And "_s + DebtBillKinds();
    // Keyset paging: rows keyed after `after`, in key order, at most `limit`; the caller passes
    // the last key it read to get the next chunk.
    return u"Select CustomerIndex, CustomerName, CustomerContact, CustomerPhone, CustomerHandPhone, "
           u"CustomerFax, "
           "CustomerAddress, CustomerOwe, "
           "(Select %1 From Bill Where %3 And (BillCreateTime < %4)) As BillsBefore, "
           "(Select %2 From MoneyTable Where (MoneyUser = CustomerName) And (MoneyCreateTime < %4)) As "
           "PaidBefore, "
           "(Select %1 From Bill Where %3 And (BillCreateTime <= %5)) As BillUnits, "
           "(Select %2 From MoneyTable Where (MoneyUser = CustomerName) And (MoneyCreateTime <= %5)) As "
           "PaidUnits "
           "From Customer"_s.arg(bills, paid, mine, SqlDate(period.first), SqlDate(period.last)) +
           where + u" And (CustomerIndex > %1) Order By CustomerIndex"_s.arg(after) +
           dialect.LimitOffset(limit, 0);
}

// The documents of the period of the customers of where keyed first..last, per customer in the
// statement's order: CustomerIndex, the date, 0 for a bill and 1 for a voucher, the key, the
// bill's kind, the number, the business kind or item, the remark and the amount in units.
QString DocumentsStatement(const Dialect& dialect, const QString& where, const Period& period, qint64 first,
                           qint64 last) {
    // first..last are the chunk's first and last kept keys, so customers in between that were
    // dropped for a zero balance also return documents; CompleteStatements ignores them.
    const QString customers =
        AndAlso(where) + u" And (CustomerIndex Between %1 And %2)"_s.arg(first).arg(last);
    const QString days = u"Between %1 And %2"_s.arg(SqlDate(period.first), SqlDate(period.last));
    // Order By 1, 2, 3, 4 sorts by customer, date, DocOrder (bills 0 before vouchers 1 on the same
    // date) and key; voucher rows carry '' as their kind.
    return u"Select CustomerIndex, BillCreateTime As DocDate, 0 As DocOrder, BillIndex As DocIndex, "
           "BillKind As DocKind, BillSerial As DocSerial, BillReason As DocReason, BillRemark As DocRemark, "
           "%1 As DocUnits From Customer Join Bill On (BillUser = CustomerName) Where %3 And (BillCreateTime "
           "%4)%5 "
           "Union All "
           "Select CustomerIndex, MoneyCreateTime, 1, MoneyIndex, '', MoneySerial, MoneyReason, MoneyRemark, "
           "%2 "
           "From Customer Join MoneyTable On (MoneyUser = CustomerName) Where (MoneyCreateTime %4)%5 "
           "Order By 1, 2, 3, 4"_s.arg(dialect.AmountUnits(u"BillSum"_s), dialect.AmountUnits(u"MoneySum"_s),
                                       DebtBillKinds(), days, customers);
}

CustomerStatement StatementHead(const ResultSet& rs, const Period& period) {
    CustomerStatement s;
    s.customer.index = rs.AsInteger(u"CustomerIndex"_s);
    s.customer.name = rs.AsString(u"CustomerName"_s);
    s.customer.contact = rs.AsString(u"CustomerContact"_s);
    s.customer.phone = rs.AsString(u"CustomerPhone"_s);
    s.customer.handPhone = rs.AsString(u"CustomerHandPhone"_s);
    s.customer.fax = rs.AsString(u"CustomerFax"_s);
    s.customer.address = rs.AsString(u"CustomerAddress"_s);
    s.customer.openingDebt = rs.AsFloat(u"CustomerOwe"_s);
    s.period = period;
    const qint64 owe = AmountUnits(s.customer.openingDebt);
    // Opening = CustomerOwe in units plus the bills dated before the first day, minus the vouchers
    // dated before it.
    s.opening = owe + UnitsOrNone(rs.Value(u"BillsBefore"_s)) - UnitsOrNone(rs.Value(u"PaidBefore"_s));
    s.closing = BalanceOf(rs).balance;
    return s;
}

void AddDocument(CustomerStatement& s, const QVector<QVariant>& row) {
    StatementLine line;
    // left(10) keeps the date part of a date-time such as "2024-03-05 14:30:00".
    line.date = QDate::fromString(row[1].toString().left(10), Qt::ISODate);
    const bool bill = row[2].toInt() == 0;
    const qint64 units = UnitsOrNone(row[8]);
    // A bill adds to what the customer owes, a voucher takes off it.
    const qint64 effect = bill ? units : -units;
    // Example: a voucher of 500 units gives effect −500, increase 0, decrease 500; an expense
    // voucher stored as −200 gives effect 200, increase 200, and kind 付款.
    line.increase = std::max<qint64>(effect, 0);
    line.decrease = std::max<qint64>(-effect, 0);
    line.kind = bill ? row[4].toString() : units >= 0 ? u"收款"_s : u"付款"_s;
    line.serial = row[5].toString();
    const QString reason = row[6].toString().trimmed();
    const QString remark = row[7].toString().trimmed();
    // Both present are joined by a full-width semicolon; otherwise the plain concatenation yields
    // whichever one is present, or "".
    line.summary = reason.isEmpty() || remark.isEmpty() ? reason + remark : reason + u"；"_s + remark;
    // The running balance starts from the opening and relies on the documents arriving sorted by
    // date, DocOrder and key.
    const qint64 before = s.lines.isEmpty() ? s.opening : s.lines.last().balance;
    line.balance = before + effect;
    s.increases += line.increase;
    s.decreases += line.decrease;
    s.lines.append(line);
}

// The statements of the customers read, with their documents and the aging of their closing
// balances: the customers of where keyed heads' first to last.
Outcome CompleteStatements(Database& db, const QString& where, const Period& period,
                           const AgingLimits& limits, QList<CustomerStatement>& heads) {
    // Nothing to complete; this also keeps first() and last() off an empty list.
    if (heads.isEmpty()) return Outcome::Ok();
    const qint64 first = heads.first().customer.index;
    const qint64 last = heads.last().customer.index;
    QHash<qint64, int> headOf;
    for (int i = 0; i < heads.size(); ++i)
        headOf.insert(heads[i].customer.index, i);
    const bool read =
        db.SelectEach(DocumentsStatement(db.SqlDialect(), where, period, first, last), [&](const auto& row) {
            // Documents of customers not in heads map to −1 and are skipped.
            const int at = headOf.value(row[0].toLongLong(), -1);
            if (at >= 0) AddDocument(heads[at], row);
            return true;
        });
    if (!read) return Outcome::Fail(kOpenFailed, db);

    // The balances follow the order of heads, and the aged lines are assigned back by position.
    QList<AgingBalance> balances;
    for (const CustomerStatement& s : heads)
        balances.append({s.customer.index, s.customer.name, AmountUnits(s.customer.openingDebt), s.closing});
    const QString range = where + u" And (CustomerIndex Between %1 And %2)"_s.arg(first).arg(last);
    const Result<QList<AgingLine>> aged = AgeBalances(db, balances, range, period.last, limits);
    if (!aged) return aged;
    for (int i = 0; i < heads.size(); ++i)
        heads[i].aging = aged.value[i];
    return Outcome::Ok();
}

// Amounts as the printouts write them: "1,234.50".
QString Money(qint64 units) {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    // Uses the C locale with default options, so group separators stay on and the decimal point is
    // ".": 1234.5 becomes "1,234.50".
    return c.toString(RoundAmount(UnitsToAmount(units), 2), 'f', 2);
}

QString LongDate(const QDate& date) {
    // No zero padding: 2024-03-05 gives "2024年3月5日".
    return u"%1年%2月%3日"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace

Result<CustomerStatement> LoadCustomerStatement(Database& db, qint64 customer, const Period& period,
                                                const AgingLimits& limits) {
    const QString where = u" Where (CustomerIndex = %1)"_s.arg(customer);
    ResultSet rs;
    // Paging after key 0 with a limit of 1 reads just this customer.
    if (!db.Select(CustomersStatement(db.SqlDialect(), where, period, 0, 1), rs))
        return Outcome::Fail(kOpenFailed, db);
    if (rs.IsEmpty()) return Outcome::Gone(u"该客户记录已被删除"_s);
    rs.First();
    QList<CustomerStatement> one{StatementHead(rs, period)};
    if (const Outcome done = CompleteStatements(db, where, period, limits, one); !done) return done;
    return one.first();
}

Outcome EachCustomerStatement(Database& db, const Viewer& viewer, const Period& period,
                              const AgingLimits& limits,
                              const std::function<bool(const CustomerStatement&)>& each,
                              const ProgressStep& progress, int* count) {
    if (count) *count = 0;
    TellProgress(progress, 0);
    const QString where = AgingCustomersWhere(viewer);
    ResultSet counted;
    if (!db.Select(u"Select Count(*) As Customers From Customer"_s + where, counted))
        return Outcome::Fail(kOpenFailed, db);
    // The count is clamped to at least 1, so the percentages below never divide by zero.
    const qint64 customers = std::max<qint64>(1, counted.AsInteger(u"Customers"_s));
    // after is the last key read; passed counts the customers read so far, including those dropped
    // for a zero balance.
    qint64 after = 0, passed = 0;
    for (;;) {
        ResultSet rs;
        if (!db.Select(CustomersStatement(db.SqlDialect(), where, period, after, kChunk), rs))
            return Outcome::Fail(kOpenFailed, db);
        if (rs.IsEmpty()) break;
        QList<CustomerStatement> heads;
        for (rs.First(); !rs.Eof(); rs.Next()) {
            // after moves on for every row, dropped ones too, so the next chunk starts past all of
            // them.
            after = rs.AsInteger(u"CustomerIndex"_s);
            CustomerStatement head = StatementHead(rs, period);
            if (head.closing != 0) heads.append(std::move(head));
        }
        if (const Outcome done = CompleteStatements(db, where, period, limits, heads); !done) return done;
        // The bar moves with every statement handed on (each may take a while: a file written).
        for (qsizetype i = 0; i < heads.size(); ++i) {
            if (count) ++*count;
            // A false from each ends the walk as a success; *count already includes that
            // statement.
            if (!each(heads[i])) return Outcome::Ok();
            // Spreads the chunk's share over its statements. With 250 customers, passed 100, a
            // chunk of 100 with 4 kept and i = 1: 100·(100 + 100·2/4)/250 = 60.
            TellProgress(progress,
                         int(100 * (passed + rs.RecordCount() * (i + 1) / heads.size()) / customers));
        }
        passed += rs.RecordCount();
        TellProgress(progress, int(100 * passed / customers));
        // A short chunk is the last one; a full chunk asks again, and an empty answer then ends
        // the loop.
        if (rs.RecordCount() < kChunk) break;
    }
    TellProgress(progress, 100);
    return Outcome::Ok();
}

QString StatementPeriodText(const Period& period) {
    // Months and days are not padded: "2024-3-1至2024-3-31".
    return u"%1至%2"_s.arg(period.first.toString(u"yyyy-M-d"_s), period.last.toString(u"yyyy-M-d"_s));
}

QString StatementClosingWords(const CustomerStatement& statement) {
    const QString day = LongDate(statement.period.last);
    if (statement.closing == 0) return u"截至%1，双方账目已结清。"_s.arg(day);
    // The sentence states the amount unsigned; the sign only chooses which party owes.
    const qint64 owed = statement.closing > 0 ? statement.closing : -statement.closing;
    const QString who = statement.closing > 0 ? u"贵方尚欠我方"_s : u"我方尚欠贵方"_s;
    return u"截至%1，%2人民币%3（¥%4）。"_s.arg(day, who, AmountInWords(UnitsToAmount(owed)), Money(owed));
}

QString StatementFileName(const CustomerRecord& customer, const Period& period) {
    QString name = CustomerFolderName(customer.name);
    // A name that CustomerFolderName changed takes the customer's key; an empty result uses 客户,
    // e.g. "客户_12".
    if (name != customer.name) name = u"%1_%2"_s.arg(name.isEmpty() ? u"客户"_s : name).arg(customer.index);
    return u"%1_对账单_%2-%3.pdf"_s.arg(name, period.first.toString(u"yyyyMMdd"_s),
                                        period.last.toString(u"yyyyMMdd"_s));
}

} // namespace tev
