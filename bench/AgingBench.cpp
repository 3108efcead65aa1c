// Times the aging report and the statements of every customer on a large database:
//   tevrano-bench-aging [DATABASE] [REPEATS]
//   tevrano-bench-aging --server "host=… dbname=… user=…" [REPEATS]
// DATABASE (by default tevrano-bench-aging.mdb in the temporary folder) is made on the first run
// with the bulk contents of 10,000 customers, a million bills and a million vouchers and kept for
// the next runs; a bulk database made before with tevrano-makedb --bulk (any numbers) can be given
// instead, or a server's. The working date is the latest bill date.
//
// Each figure is the median of REPEATS runs (3 unless told):
// - the aging figures (AgingFigures) and the best single set-based statement that computes the
//   same bands, measured in turn in the same run, with how many customers' bands differ;
// - the report from the click on "账龄分析" to the first page of its preview painted, as a ratio
//   to that best statement;
// - the statements of every customer with a balance written as PDF files (once), with the time,
//   the files, the resident memory at each quarter of the run and its peak.

#include "app/Forms.h"
#include "app/MainForm.h"
#include "bench/BenchApp.h"
#include "cards/CustomerCards.h"
#include "domain/Aging.h"
#include "report_designer/ReportPreview.h"
#include "reports/AgingForm.h"
#include "reports/ProgressForm.h"
#include "reports/StatementForm.h"
#include "ui/Globals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// The aging window computes its figures as it opens and prints at once; the preview paints its
// first page into an image and closes: the time of that is the time to the first page. The
// statements' period is the one proposed.
class BenchUi : public bench::BenchUi {
public:
    int ShowModal(QDialog* form) override {
        if (auto* aging = qobject_cast<TFormAging*>(form)) {
            const bool shown = aging->RunFormShow();
            opened.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (shown) aging->PrintButton->click();
            lines = int(aging->Shown().size());
            return QDialog::Rejected;
        }
        if (auto* period = qobject_cast<TFormStatement*>(form)) {
            period->RunFormShow();
            return QDialog::Accepted;
        }
        if (auto* preview = qobject_cast<ReportPreview*>(form)) {
            prepared.push_back(double(clock.nsecsElapsed()) / 1e6);
            const QImage page = preview->TheReport()->PageImage(0, 96);
            firstPages.push_back(double(clock.nsecsElapsed()) / 1e6);
            pages = preview->PageCount();
            painted = !page.isNull();
        }
        return QDialog::Rejected;
    }
    void Message(QWidget*, const QString& text, const QString&, MsgIcon) override { said = text; }

    QElapsedTimer clock;
    std::vector<double> opened, prepared, firstPages;
    int pages = 0, lines = 0;
    bool painted = false;
    QString said;
};

void Print(const char* what, double ms, const QString& note = {}) {
    std::printf("%-62s %9.1f ms   %s\n", what, ms, qUtf8Printable(note));
}

// The bands of every customer with a balance in one statement: the balance of each, its debts
// (the opening debt and the bills of its side, less their linked payments), and of each debt what
// the newer ones leave of the amount owed, summed per band. Two ways of reaching the linked
// payments: a correlated sum per bill, or every linked payment summed once and joined.
QStringList SingleStatements(const Dialect& d, const QDate& at, const AgingLimits& limits) {
    const QString day = u"'%1'"_s.arg(at.toString(Qt::ISODate));
    const QString kinds = u"(BillKind = '销售开单' Or BillKind = '采购开单')"_s;
    const QString balances =
        u"Bal As (Select CustomerIndex As Idx, CustomerName As Name, %1 As Owe, %1 + Coalesce((Select %2 "
        u"From Bill "
        "Where %4 And BillUser = CustomerName And BillCreateTime <= %5), 0) - Coalesce((Select %3 From "
        "MoneyTable "
        "Where MoneyUser = CustomerName And MoneyCreateTime <= %5), 0) As B From Customer Where "
        "CustomerIndex > 1), "
        "S As (Select Idx, Name, Owe, B, Case When B < 0 Then -1 Else 1 End As Sg From Bal Where B <> 0)"_s
            .arg(d.AmountUnits(u"CustomerOwe"_s), d.AmountUnitsSum(u"BillSum"_s),
                 d.AmountUnitsSum(u"MoneySum"_s), kinds, day);
    // What a bill leaves open after its linked payments: its amount less the linked sum, kept
    // between 0 and the amount.
    const auto afterLinked = [&](const QString& linked) {
        const QString amount = u"(S.Sg * %1)"_s.arg(d.AmountUnits(u"BillSum"_s));
        const QString paid = u"(S.Sg * Coalesce(%1, 0))"_s.arg(linked);
        return u"%1 - Case When %2 < 0 Then 0 When %2 > %1 Then %1 Else %2 End"_s.arg(amount, paid);
    };
    const QString correlated = u"(Select %1 From MoneyTable Where MoneyBill = BillIndex And MoneyUser = "
                               u"BillUser And MoneyCreateTime <= "
                               "%2)"_s.arg(d.AmountUnitsSum(u"MoneySum"_s), day);
    QString bands;
    for (int band = 0; band < kAgingBands; ++band) {
        QString when;
        if (band < kAgingBands - 1)
            when = u"Day >= '%1'"_s.arg(at.addDays(-limits.days[size_t(band)]).toString(Qt::ISODate));
        if (band > 0)
            when += (when.isEmpty() ? QString() : u" And "_s) +
                    u"Day < '%1'"_s.arg(at.addDays(-limits.days[size_t(band) - 1]).toString(Qt::ISODate));
        bands += u", Coalesce(Sum(Case When %1 Then Rest Else 0 End), 0) As Band%2"_s.arg(when).arg(band + 1);
    }
    const auto statement = [&](const QString& linked, const QString& join) {
        return u"With %1, Debts As (Select S.Idx, S.B * S.Sg As Owed, BillCreateTime As Day, BillIndex As K, "
               u"%2 As "
               "Amt From S Join Bill On BillUser = S.Name %3 Where %4 And BillCreateTime <= %5 And S.Sg * "
               "BillSum > 0 "
               "Union All Select Idx, B * Sg, '0000-00-00', 0, Owe * Sg From S Where Owe * Sg > 0), "
               "Newer As (Select Idx, Owed, Day, Amt, Sum(Amt) Over (Partition By Idx Order By Day Desc, K "
               "Desc Rows "
               "Between Unbounded Preceding And Current Row) - Amt As NewerSum From Debts), "
               "Aged As (Select Idx, Day, Case When Owed - NewerSum <= 0 Then 0 When Owed - NewerSum < Amt "
               "Then Owed - "
               "NewerSum Else Amt End As Rest From Newer) "
               "Select S.Idx, S.B%6 From S Left Join Aged On Aged.Idx = S.Idx Group By S.Idx, S.B Order By S.Idx"_s
                   .arg(balances, afterLinked(linked), join, kinds, day, bands);
    };
    return {
        statement(correlated, QString()),
        statement(
            u"L.Linked"_s,
            u"Left Join (Select MoneyBill, MoneyUser, %1 As Linked From MoneyTable Where MoneyBill > 0 And "
            "MoneyCreateTime <= %2 Group By MoneyBill, MoneyUser) L On L.MoneyBill = BillIndex And "
            "L.MoneyUser = "
            "BillUser"_s.arg(d.AmountUnitsSum(u"MoneySum"_s), day)),
    };
}

// How many customers' bands the statement's rows give otherwise than the lines.
int Differences(const ResultSet& rs, const QList<AgingLine>& lines) {
    QHash<qint64, const AgingLine*> byIndex;
    for (const AgingLine& line : lines)
        byIndex.insert(line.index, &line);
    int differ = std::abs(int(rs.RecordCount()) - int(lines.size()));
    for (int r = 0; r < rs.RecordCount(); ++r) {
        const AgingLine* line = byIndex.value(rs.At(r, 0).toLongLong());
        bool same = line && line->balance == rs.At(r, 1).toLongLong();
        for (int band = 0; same && band < kAgingBands; ++band)
            same = line->aged.bands[size_t(band)] == rs.At(r, 2 + band).toLongLong();
        differ += same ? 0 : 1;
    }
    return differ;
}

// Forgets the peak of the resident memory so far: VmHWM counts from here.
void ResetPeak() {
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int next = 0;
    QString path = bench::TargetFromArguments(args, &next);
    if (path.isEmpty()) path = QDir::tempPath() + u"/tevrano-bench-aging.mdb"_s;
    const int repeats = args.size() > next ? std::max(1, args[next].toInt()) : 3;
    if (!bench::IsServerTarget(path) && !bench::MakeBulkDatabase(path, 10000, 1000000, 1000000)) return 1;

    BenchUi ui;
    const bench::BenchForms forms(ui, QDir::tempPath() + u"/tevrano-bench-aging.ini"_s);
    if (!bench::OpenProgramDatabase(path)) return 1;
    Database& db = ShareDM->ADOConnection1;
    ResultSet rs;
    db.Select(u"Select Max(BillCreateTime) As Latest, (Select Count(*) From Bill) As Bills, "
              "(Select Count(*) From MoneyTable) As Vouchers, (Select Count(*) From MoneyTable Where "
              "MoneyBill > 0) "
              "As Linked, (Select Count(*) From Customer) As Customers From Bill"_s,
              rs);
    const QDate working = QDate::fromString(rs.AsString(u"Latest"_s).left(10), Qt::ISODate);
    ui.today = working;
    FormMain->SetWorkingDate(working);
    std::printf(
        "%lld customers, %lld bills, %lld vouchers (%lld linked to a bill), working date %s, median of %d\n",
        rs.AsInteger(u"Customers"_s) - 1, rs.AsInteger(u"Bills"_s) - 1, rs.AsInteger(u"Vouchers"_s) - 1,
        rs.AsInteger(u"Linked"_s), qUtf8Printable(working.toString(u"yyyy-M-d"_s)), repeats);
    std::fflush(stdout);

    // The figures and the single statements in turn, so that the load of the machine falls on all.
    const AgingLimits limits;
    const QStringList candidates = SingleStatements(db.SqlDialect(), working, limits);
    db.Query(candidates.first(), {}, &rs); // warms the file cache
    std::vector<std::vector<double>> ms(size_t(candidates.size()) + 1);
    QList<AgingLine> lines;
    QList<int> differ(candidates.size(), 0);
    for (int r = 0; r < repeats; ++r) {
        for (int i = 0; i <= candidates.size(); ++i) {
            QElapsedTimer t;
            t.start();
            if (i < candidates.size()) {
                if (!db.Query(candidates[i], {}, &rs))
                    return bench::Failed(u"statement %1"_s.arg(i + 1), db.LastError());
                ms[size_t(i)].push_back(double(t.nsecsElapsed()) / 1e6);
                differ[i] = lines.isEmpty() ? -1 : Differences(rs, lines);
            } else {
                const Result<QList<AgingLine>> figures = AgingFigures(db, CurrentViewer, working, limits);
                if (!figures) return bench::Failed(u"AgingFigures"_s, figures.message);
                ms[size_t(i)].push_back(double(t.nsecsElapsed()) / 1e6);
                lines = figures.value;
            }
        }
    }
    double best = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        const double median = bench::Median(ms[size_t(i)]);
        Print(qUtf8Printable(u"single set-based statement %1"_s.arg(i + 1)), median,
              differ[i] < 0 ? QString() : u"%1 customers' bands differ from ours"_s.arg(differ[i]));
        if (best < 0 || median < best) best = median;
    }
    const double mine = bench::Median(ms.back());
    Print("aging figures (AgingFigures)", mine,
          u"%1 customers with a balance, %2x the best single statement"_s.arg(lines.size())
              .arg(mine / best, 0, 'f', 2));

    // The button's whole way: the window, its figures with the progress window, the report
    // prepared and its first page painted.
    auto* customers = static_cast<CustomerCardPage*>(FormMain->CustomerCards);
    ui.opened.clear();
    ui.prepared.clear();
    ui.firstPages.clear();
    for (int i = 0; i < repeats; ++i) {
        ui.clock.start();
        customers->AgingReport->click();
    }
    if (ui.firstPages.empty()) {
        Print("aging report, click to the preview's first page", 0, u"no preview: %1"_s.arg(ui.said));
    } else {
        const double opened = bench::Median(ui.opened);
        const double prepared = bench::Median(ui.prepared);
        const double first = bench::Median(ui.firstPages);
        Print("  the window open with its figures and list", opened);
        Print("  the report prepared (from the click on 打印)", prepared - opened);
        Print("  its first page painted", first - prepared);
        Print("aging report, click to the preview's first page", first,
              u"%1 lines, %2 pages, first page painted: %3; %4x the best single statement"_s.arg(ui.lines)
                  .arg(ui.pages)
                  .arg(ui.painted ? u"yes"_s : u"no"_s)
                  .arg(first / best, 0, 'f', 2));
    }

    // Every customer's statement of the working month, a PDF file each, once.
    QTemporaryDir out;
    ui.folderTarget = out.path();
    std::vector<QPair<int, double>> memory;
    QObject::connect(FormProgress->ProgressBar1, &QProgressBar::valueChanged, FormProgress, [&](int value) {
        if (memory.empty() || value >= memory.back().first + 25)
            memory.push_back({value, bench::ResidentMb()});
    });
    const double before = bench::ResidentMb();
    ResetPeak();
    QElapsedTimer t;
    t.start();
    FormAging->StatementsButton->click();
    const double took = double(t.nsecsElapsed()) / 1e6;
    const int files = int(QDir(out.path()).entryList({u"*.pdf"_s}, QDir::Files).size());
    QString samples;
    for (const auto& [percent, mb] : memory)
        samples += u" %1%: %2 MB"_s.arg(percent).arg(mb, 0, 'f', 1);
    Print("every customer's statement as a PDF file", took,
          u"%1 files, %2 ms each; %3"_s.arg(files).arg(files ? took / files : 0, 0, 'f', 1).arg(ui.said));
    std::printf("  resident memory: %.1f MB before,%s; peak during the run %.1f MB\n", before,
                qUtf8Printable(samples), bench::StatusMb("VmHWM"));
    return 0;
}
