// Times the report lists, a save and the card pages on large databases, as ratios to one pass
// over the same table in the same run, with the resident memory after each step:
//   tevrano-bench-lists [FOLDER] [REPEATS]
//   tevrano-bench-lists --server "host=… dbname=… user=…" [REPEATS]
// FOLDER keeps the two bulk databases between runs (made when missing): 1,000 customers with
// 100,000 bills and 100,000 vouchers, and 10,000 customers with 1,000,000 of each. A server's
// database is measured as it is (made with tevrano-makedb --bulk … --server, or moved there).

#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "bench/BenchApp.h"
#include "cards/AccountCards.h"
#include "cards/CustomerCards.h"
#include "data/Migrate.h"
#include "data/Schema.h"
#include "domain/AuditLog.h"
#include "domain/Bills.h"
#include "domain/Reports.h"
#include "reports/ReportLists.h"
#include "tools/DemoData.h"
#include "ui/Globals.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

using bench::MedianMs;
using bench::RatioRow;

void Measure(const QString& path, int repeats) {
    if (!bench::OpenProgramDatabase(path)) return;
    Database& db = ShareDM->ADOConnection1;
    ResultSet rs;
    db.Select(u"Select (Select Count(*) From Customer) As C, (Select Count(*) From Bill) As B, "
              "(Select Count(*) From MoneyTable) As V, (Select Count(*) From Account) As A"_s,
              rs);
    std::printf("\n%s: %lld customers, %lld bills, %lld vouchers, %lld accounts\n", qUtf8Printable(path),
                rs.AsInteger(u"C"_s) - 1, rs.AsInteger(u"B"_s) - 1, rs.AsInteger(u"V"_s) - 1,
                rs.AsInteger(u"A"_s) - 1);
    FormMain->SetWorkingDate(QDate(2026, 12, 10));

    auto scalar = [&db](const QString& sql) {
        ResultSet r;
        db.Select(sql, r);
    };
    const double billPass = MedianMs(repeats, [&] { scalar(u"Select Sum(BillSum) From Bill"_s); });
    const double moneyPass = MedianMs(repeats, [&] { scalar(u"Select Sum(MoneySum) From MoneyTable"_s); });
    std::printf("  one pass: Sum(BillSum) %.1f ms, Sum(MoneySum) %.1f ms   rss %.1f MB\n", billPass,
                moneyPass, bench::ResidentMb());

    const QDate working = FormMain->WorkingDate();
    struct List {
        const char* name;
        bool bills;
        ListRequest request;
    } lists[] = {
        {"bill list, the working month", true, {ListRequest::BillMonth{working}}},
        {"bill list, every bill", true, {ListRequest::BillSearch{}}},
        {"voucher list, the working month", false, {ListRequest::MoneyMonth{working}}},
        {"voucher list, every voucher", false, {ListRequest::MoneySearch{}}},
    };
    for (const List& l : lists) {
        const ListStatements st = l.bills ? BillListStatements(db, l.request, {}, BillListOrder::ByTime)
                                          : MoneyListStatements(db, l.request, {}, MoneyListOrder::ByTime);
        const double pass = l.bills ? billPass : moneyPass;
        std::printf(" %s\n", l.name);
        RatioRow("first screen (a block of 256 rows)", MedianMs(repeats, [&] { scalar(st.page(0, 256)); }),
                 pass);
        RatioRow("footers (count and sums, one statement)", MedianMs(repeats, [&] { scalar(st.aggregate); }),
                 pass);
        int count = 0;
        RatioRow("opened: footers and first screen",
                 MedianMs(repeats,
                          [&] {
                              Result<ListRows> opened = OpenListRows(db, st);
                              count = opened ? opened.value.count : -1;
                          }),
                 pass);
        Result<ListRows> opened = OpenListRows(db, st);
        if (opened && count > 0) {
            const auto rows = opened.value.rows;
            RatioRow("scrolled to the last row", MedianMs(1, [&] { rows->Value(count - 1, 0); }), pass);
            RatioRow("every row read in order (printing, export)",
                     MedianMs(1,
                              [&] {
                                  for (int r = 0; r < count; ++r)
                                      rows->Value(r, 0);
                              }),
                     pass);
        }
        std::printf("  rows: %d\n", count);
    }

    // A save refreshes every view: with both "every …" lists kept and off screen they only note
    // that they are out of date; with the bill list on screen it runs again.
    FormMain->RunBillReport(ListRequest{ListRequest::BillSearch{}});
    FormMain->RunMoneyReport(ListRequest{ListRequest::MoneySearch{}});
    FormMain->PageControl1->setCurrentIndex(TFormMain::CustomerPage);
    std::printf(" a save (every view refreshed)\n");
    RatioRow("both lists kept, off screen", MedianMs(repeats, [&] { FormMain->RefreshAllViews(); }),
             billPass);
    FormMain->PageControl1->setCurrentIndex(TFormMain::BillReportPage);
    RatioRow("the every-bill list on screen", MedianMs(repeats, [&] { FormMain->RefreshAllViews(); }),
             billPass);
    FormMain->PageControl1->setCurrentIndex(TFormMain::CustomerPage);

    // A new bill stored as the editor stores it (its number taken under the row's lock, the
    // other PCs told on a server), alone and with two other PCs connected; the bills go again.
    std::printf(" a bill stored (the editor's store)\n");
    BillInput bill;
    bill.kind = BillKind::Sales;
    bill.created = bill.recorded = working;
    bill.customer = u"甲方"_s;
    bill.amount = u"100"_s;
    bill.reason = u"中介服务"_s;
    bill.state = u"已签约"_s;
    bill.serial = u"BENCH"_s;
    const auto store = [&] {
        if (!StoreNewBill(db, bill, std::nullopt))
            std::fprintf(stderr, "%s\n", qUtf8Printable(db.LastError()));
    };
    ResultSet lastNumber; // the sales bills' last number, put back afterwards
    db.Query(u"SELECT SettingValue FROM Setting WHERE SettingIndex = 1"_s, {}, &lastNumber);
    store(); // the first prepares what the later ones reuse
    const double alone = MedianMs(repeats * 5, store);
    RatioRow("alone", alone, billPass);
    {
        Database first(db.SqlDialect()), second(db.SqlDialect());
        if (first.Open(path) && second.Open(path)) {
            const double others = MedianMs(repeats * 5, store);
            RatioRow("two other PCs connected", others, billPass);
            std::printf("  with two other PCs / alone: %.2fx\n", others / alone);
        }
    }
    // What the log of changes adds to it: the bill's row written as the store writes it, with its
    // log row (on a server in the same statement) and without.
    {
        const FieldValues row{{u"BillKind"_s, u"销售开单"_s},
                              {u"BillSerial"_s, u"BENCH"_s},
                              {u"BillUser"_s, u"甲方"_s},
                              {u"BillSum"_s, 100.0},
                              {u"BillCreateTime"_s, working.toString(Qt::ISODate)}};
        // A row costs its statement, not a commit of its own: 200 in one transaction, divided.
        constexpr int kRows = 200;
        const auto rows = [&](bool log) {
            return MedianMs(repeats,
                            [&] {
                                db.Transaction([&] {
                                    for (int i = 0; i < kRows; ++i)
                                        if ((log ? InsertLogged(db, AuditKind::Bill, row, u"BENCH"_s)
                                                 : db.Insert(u"Bill"_s, row)) < 0)
                                            return false;
                                    return true;
                                });
                            }) /
                   kRows;
        };
        const double bare = rows(false);
        const double logged = std::max(rows(true) - bare, 0.0);
        RatioRow("its log row", logged, billPass);
        std::printf("  the store with its log row / without: %.2fx\n",
                    alone / std::max(alone - logged, 1e-6));
        db.Query(u"DELETE FROM AuditLog WHERE LogName = 'BENCH'"_s, {});
    }
    db.Query(u"DELETE FROM Bill WHERE BillSerial = 'BENCH'"_s, {});
    if (!lastNumber.IsEmpty())
        db.Query(u"UPDATE Setting SET SettingValue = ? WHERE SettingIndex = 1"_s, {lastNumber.At(0, 0)});

    std::printf(" card pages\n");
    RatioRow("customers page", MedianMs(repeats, [&] { FormMain->CustomerCards->Refresh(); }), billPass);
    RatioRow("bills page", MedianMs(repeats, [&] { FormMain->BillCards->Refresh(); }), billPass);
    RatioRow("vouchers page", MedianMs(repeats, [&] { FormMain->VoucherCards->Refresh(); }), billPass);
    RatioRow("accounts page", MedianMs(repeats, [&] { FormMain->AccountCards->Refresh(); }), billPass);
    ShareDM->ADOConnection1.Close();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int repeats = 3;
    const QStringList databases = bench::DatabasesFromArguments(args, u"/tmp/tevrano-bench"_s, &repeats);
    if (databases.isEmpty()) return 1;

    bench::BenchUi ui;
    const bench::BenchForms forms(ui);
    CurrentRole = u"总经理"_s;
    std::printf("median of %d; ratios to one pass over the list's own table; rss = resident memory\n",
                repeats);
    for (const QString& path : databases)
        Measure(path, repeats);
    return 0;
}
