// A process that runs one of the program's multi-row stores over and over on a database until
// it is killed, for the tests that kill it at random moments and then check the file:
//   tevrano-fault-worker bills|rename|account|handover|pool|counter|backup|restore|upgrade DB [ARG]
// It prints "ready" once the database is open, then works until it is stopped from outside.
//   tevrano-fault-worker race DB COUNT
// stores COUNT bills with their vouchers as one of several PCs on a server would, and ends.
//   tevrano-fault-worker print DB WORKING ROUNDS
// prints the monthly customer report of the month of WORKING (yyyy-MM-dd) ROUNDS times, as a
// PC printing while others print other months, and says what it printed.
// DB is a file's path or a server's connection string ("host=… dbname=… user=…").

#include "data/Backup.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Migrate.h"
#include "data/Query.h"
#include "data/Statement.h"
#include "domain/Accounts.h"
#include "domain/Bills.h"
#include "domain/Customers.h"
#include "domain/Documents.h"
#include "domain/MonthReports.h"
#include "domain/Users.h"
#include "domain/Vouchers.h"
#include "rules/PublicFunction.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

void Ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

[[noreturn]] void Fail(const char* what, Database& db) {
    std::fprintf(stderr, "%s: %s\n", what, qUtf8Printable(db.LastError()));
    std::exit(3);
}

qint64 ScalarInt(Database& db, const QString& sql, const QVariantList& args = {}) {
    ResultSet rs;
    if (!db.Query(sql, args, &rs) || rs.IsEmpty()) Fail("reading", db);
    return rs.At(0, 0).toLongLong();
}

// A bill of the seeded customer with three vouchers naming it; every other one is abandoned,
// which takes the bill and its vouchers away in one transaction.
[[noreturn]] void Bills(Database& db) {
    ResultSet accountRow;
    if (!db.Query(u"SELECT AccountName FROM Account WHERE AccountIndex > 1 ORDER BY AccountIndex LIMIT 1"_s,
                  {}, &accountRow) ||
        accountRow.IsEmpty())
        Fail("reading", db);
    const QString account = accountRow.At(0, 0).toString();
    for (int i = 0;; ++i) {
        BillInput bill;
        bill.kind = i % 3 ? BillKind::Sales : BillKind::Purchase;
        bill.created = bill.recorded = QDate(2024, 1, 1).addDays(i % 300);
        bill.customer = u"甲方"_s;
        bill.amount = QString::number(1000 + i);
        bill.reason = u"中介服务"_s;
        bill.state = u"已签约"_s;
        bill.serial = u"B%1"_s.arg(i);
        const Result<qint64> stored = StoreNewBill(db, bill, std::nullopt);
        if (!stored) Fail("bill", db);
        for (int v = 0; v < 3; ++v) {
            VoucherInput voucher;
            voucher.kind = v == 2 ? VoucherKind::Expense : VoucherKind::Income;
            voucher.account = account;
            voucher.reason = u"中介服务"_s;
            voucher.type = u"服务费"_s;
            voucher.token = u"收据"_s;
            voucher.created = voucher.recorded = bill.created.addDays(v * 20);
            voucher.customer = u"甲方"_s;
            voucher.amount = FormatAmount(10.25 * (v + 1) + i % 7 * 0.0001);
            voucher.bill = stored.value;
            voucher.serial = u"V%1"_s.arg(i * 3 + v);
            if (!StoreNewVoucher(db, voucher)) Fail("voucher", db);
        }
        if (i % 2 && !UndoAbandonedBill(db, stored.value)) Fail("abandon", db);
    }
}

// One PC's day on a database several share: count new bills of the seeded customer, each with
// a voucher naming it, stored as the editors store them (the number shown is the proposal read
// when the editor opened, a moment before the store); every fifth bill is changed afterwards and
// every seventh deleted. Prints what landed, what took another number than shown, and what was
// refused with its words (another PC holding the rows too long), then ends.
// The moment between an editor's opening and its store (a person typing, shortened).
void Typing(int i) {
    QThread::usleep(300 + (i * 7919) % 1200);
}

int Race(Database& db, int count) {
    ResultSet accountRow;
    if (!db.Query(u"SELECT AccountName FROM Account WHERE AccountIndex > 1 ORDER BY AccountIndex"_s, {},
                  &accountRow) ||
        accountRow.IsEmpty())
        Fail("reading", db);
    const QString account = accountRow.At(0, 0).toString();
    int bills = 0, vouchers = 0, renumbered = 0, refused = 0, changed = 0, deleted = 0;
    QStringList refusals;
    const auto refusal = [&](const Outcome& outcome, const char* what) {
        // A store another PC kept waiting too long is refused in words and lands nothing.
        if (outcome.error != DbError::Busy) Fail(what, db);
        ++refused;
        refusals << outcome.Text();
    };
    for (int i = 0; i < count; ++i) {
        BillInput bill;
        bill.kind = i % 4 ? BillKind::Sales : BillKind::Purchase;
        bill.created = bill.recorded = QDate(2024, 1, 1).addDays(i % 300);
        bill.customer = u"甲方"_s;
        bill.amount = FormatAmount(1000 + i + 0.25);
        bill.reason = u"中介服务"_s;
        bill.state = u"已签约"_s;
        const Result<QString> billNumber = ProposedNumber(db, NumberRow(bill.kind));
        if (!billNumber) Fail("proposal", db);
        bill.serial = bill.proposed = billNumber.value;
        Typing(i);
        QString storedNumber;
        const Result<qint64> stored = StoreNewBill(db, bill, std::nullopt, &storedNumber);
        if (!stored) {
            refusal(stored, "bill");
            continue;
        }
        ++bills;
        if (!stored.message.isEmpty()) ++renumbered;

        VoucherInput voucher;
        voucher.kind = bill.kind == BillKind::Sales ? VoucherKind::Income : VoucherKind::Expense;
        voucher.account = account;
        voucher.reason = u"中介服务"_s;
        voucher.type = u"服务费"_s;
        voucher.token = u"收据"_s;
        voucher.created = voucher.recorded = bill.created.addDays(i % 40);
        voucher.customer = u"甲方"_s;
        voucher.amount = FormatAmount(10.25 + i % 97 + 0.0001 * (i % 7));
        voucher.bill = stored.value;
        const Result<QString> voucherNumber = ProposedNumber(db, NumberRow(voucher.kind));
        if (!voucherNumber) Fail("proposal", db);
        voucher.serial = voucher.proposed = voucherNumber.value;
        Typing(i + 1);
        const VoucherOutcome paid = StoreNewVoucher(db, voucher);
        if (!paid) {
            refusal(paid, "voucher");
        } else {
            ++vouchers;
            if (!paid.message.isEmpty()) ++renumbered;
        }

        if (i % 5 == 0) {
            // The editor reopened on the stored bill shows the number it was stored with.
            bill.serial = storedNumber;
            bill.amount = FormatAmount(2000 + i);
            const BillOutcome change = ChangeBill(db, stored.value, bill, std::nullopt);
            if (change)
                ++changed;
            else
                refusal(change, "change");
        }
        if (i % 7 == 0) {
            const Outcome removed = DeleteBill(db, stored.value, std::nullopt);
            if (removed)
                ++deleted;
            else
                refusal(removed, "delete");
        }
    }
    std::printf("bills %d vouchers %d renumbered %d changed %d deleted %d refused %d\n", bills, vouchers,
                renumbered, changed, deleted, refused);
    for (const QString& words : refusals)
        std::printf("refusal %s\n", qUtf8Printable(QString(words).replace(u'\n', u' ')));
    return 0;
}

// The seeded customer renamed back and forth; each rename carries into its bills and vouchers.
[[noreturn]] void Rename(Database& db) {
    const qint64 customer =
        ScalarInt(db, u"SELECT CustomerIndex FROM Customer WHERE CustomerName IN ('甲方', '乙方')"_s);
    for (int i = 0;; ++i) {
        const Result<CustomerRecord> now = LoadCustomer(db, customer);
        if (!now) Fail("load", db);
        CustomerInput in;
        in.name = now.value.name == u"甲方"_s ? u"乙方"_s : u"甲方"_s;
        in.remark = QString::number(i);
        if (!ChangeCustomer(db, customer, in, std::nullopt, {})) Fail("rename", db);
    }
}

// An account given a thousand vouchers, then deleted with them.
[[noreturn]] void Account(Database& db) {
    for (int i = 0;; ++i) {
        // A name of this process's own: an account left by a run killed before its delete stays.
        const QString name = u"临时帐户%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(i);
        if (!StoreNewAccount(db, {name, 100}, u"总经理"_s)) Fail("account", db);
        const qint64 account =
            ScalarInt(db, u"SELECT AccountIndex FROM Account WHERE AccountName = ?"_s, {name});
        const bool filled = db.Transaction([&] {
            PreparedStatement add(db, u"INSERT INTO MoneyTable (MoneyAccount, MoneyUser, MoneyCreateTime, "
                                      "MoneyIn, MoneySum) VALUES (?, '甲方', ?, ?, ?)"_s);
            for (int v = 0; v < 1000 && !add.Failed(); ++v)
                add.Run({account, QDate(2024, 1 + v % 12, 1 + v % 28).toString(u"yyyy-MM-dd"_s), v + 0.5,
                         v + 0.5});
            return !add.Failed();
        });
        if (!filled) Fail("vouchers", db);
        if (!DeleteAccountWithVouchers(db, account, std::nullopt)) Fail("delete", db);
    }
}

// The seeded salesman renamed back and forth with the hand-over of his records.
[[noreturn]] void HandOverLoop(Database& db) {
    const qint64 row = ScalarInt(db, u"SELECT PowerIndex FROM Power WHERE PowerName IN ('李娜', '王强')"_s);
    for (int i = 0;; ++i) {
        ResultSet rs;
        if (!db.Query(u"SELECT PowerName FROM Power WHERE PowerIndex = ?"_s, {row}, &rs)) Fail("read", db);
        SalesmanInput in;
        in.index = row;
        in.name = rs.At(0, 0).toString() == u"李娜"_s ? u"王强"_s : u"李娜"_s;
        in.business = true;
        const Result<SalesmanStored> stored = StoreSalesman(db, in, true);
        if (!stored || !stored.value.handedOver) Fail("hand-over", db);
    }
}

// Two reports of different lengths written into the pool in turn; every row says which.
[[noreturn]] void Pool(Database& db) {
    for (int i = 0;; ++i) {
        const QString tag = i % 2 ? u"乙"_s : u"甲"_s;
        MonthReportRows report;
        for (int r = 0, n = i % 2 ? 150 : 220; r < n; ++r) {
            ReportRow row;
            for (QString& cell : row)
                cell = tag;
            row[1] = QString::number(n);
            report.rows << row;
        }
        report.period = tag;
        report.title = tag;
        if (!StoreMonthReport(db, report)) Fail("pool", db);
    }
}

// The monthly customer report printed again and again: the rows the preview reads, each round
// compared with the first. Prints "rounds N differed D" and the first round's rows.
int Print(Database& db, QDate working, int rounds) {
    QStringList first;
    int differed = 0;
    for (int round = 0; round < rounds; ++round) {
        const Result<QList<CustomerMonthLine>> lines = CustomerMonthFigures(db, {{}, {}, 0, 0}, working);
        if (!lines) Fail("figures", db);
        if (!StoreMonthReport(db, CustomerMonthRows(lines.value, working))) Fail("pool", db);
        QThread::msleep(round % 3 * 25); // the preview opens a moment after the pool is written
        Query rows, period, title;
        if (!OpenMonthReport(db, rows, period, title)) Fail("preview", db);
        QStringList printed;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            QStringList cells;
            for (int c = 1; c <= 6; ++c)
                cells << rows.AsString(u"ReportGrid%1"_s.arg(c));
            printed << cells.join(u" | "_s);
        }
        if (round == 0)
            first = printed;
        else if (printed != first)
            ++differed;
    }
    std::printf("rounds %d differed %d\n", rounds, differed);
    for (const QString& line : first)
        std::printf("row %s\n", qUtf8Printable(line));
    return 0;
}

// Vouchers inserted in transactions that also count them in a row of their own.
[[noreturn]] void Counter(Database& db) {
    for (int i = 0;; ++i) {
        const bool ok = db.Transaction([&] {
            return db.Insert(u"MoneyTable"_s, {{u"MoneyAccount"_s, 2},
                                               {u"MoneyUser"_s, u"甲方"_s},
                                               {u"MoneyCreateTime"_s, u"2024-05-01"_s},
                                               {u"MoneySum"_s, 1.5}}) > 0 &&
                   db.Query(u"UPDATE FaultCounter SET Written = Written + 1"_s, {});
        });
        if (!ok) Fail("counter", db);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tevrano-fault-worker MODE DB [ARG]\n");
        return 2;
    }
    const QString mode = QString::fromUtf8(argv[1]);
    const QString path = QString::fromUtf8(argv[2]);
    const QString arg = argc > 3 ? QString::fromUtf8(argv[3]) : QString();
    Database db(path.startsWith(u"host="_s) ? PostgresDialect() : SqliteDialect());
    if (!db.Open(path)) Fail("open", db);
    if (mode == u"race"_s) return Race(db, arg.toInt());
    if (mode == u"print"_s)
        return Print(db, QDate::fromString(arg, Qt::ISODate),
                     argc > 4 ? QString::fromUtf8(argv[4]).toInt() : 1);
    if (mode == u"upgrade"_s) {
        Ready();
        QString error;
        if (!UpgradeDatabase(db, &error)) {
            std::fprintf(stderr, "upgrade: %s\n", qUtf8Printable(error));
            return 3;
        }
        std::printf("upgraded\n");
        return 0;
    }
    Ready();
    if (mode == u"bills"_s) Bills(db);
    if (mode == u"rename"_s) Rename(db);
    if (mode == u"account"_s) Account(db);
    if (mode == u"handover"_s) HandOverLoop(db);
    if (mode == u"pool"_s) Pool(db);
    if (mode == u"counter"_s) Counter(db);
    if (mode == u"backup"_s || mode == u"restore"_s) {
        // arg: the backup's name; a restore puts it back over the database again and again.
        for (;;) {
            CopyFailure failure;
            if (mode == u"backup"_s ? !BackupDatabase(db, arg, &failure)
                                    : !RestoreDatabase(db, arg, &failure)) {
                std::fprintf(stderr, "%s: %s\n", argv[1], qUtf8Printable(failure.reason));
                return 3;
            }
            if (!db.IsOpen() && !db.Open(path)) Fail("reopen", db);
        }
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
