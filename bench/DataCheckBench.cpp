// Times the data check on a large database, against floors measured in the same run:
//   tevrano-bench-datacheck DATABASE [REPEATS]
//   tevrano-bench-datacheck --server "host=… dbname=… user=…" [REPEATS]
// The database is made with "tevrano-makedb --bulk 10000 1000000 1000000 PATH". The start's
// check is timed as it runs at every start; the whole check against the engine's own page check
// plus one grouped pass over the vouchers (what recounting the kept totals must read at least).
// The longest stretch between two steps of the progress window is how long the window waits
// for a repaint. Each figure is a median.

#include "bench/BenchSupport.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "domain/DataCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tev;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString path;
    int repeats = 3;
    if (!bench::DatabaseAndRepeats(args, "tevrano-bench-datacheck", &path, &repeats)) return 2;
    Database db;
    bench::UseEngineOf(db, path);
    if (!db.Open(path)) return bench::Failed(path, db.LastError()) ? 1 : 0;
    bool failed = false;

    const double start = bench::MedianMs(repeats, [&] {
        const Result<DataCheckReport> r = StartDataCheck(db);
        if (!failed && !r) failed = bench::Failed(u"the start's check"_s, r.Text());
        if (!failed && !r.value.Sound())
            failed = bench::Failed(u"the start's check"_s, r.value.findings.first().text);
    });
    if (failed) return 1;
    std::printf("the start's check: %.1f ms\n", start);

    const double pages = bench::MedianMs(repeats, [&] {
        const Dialect::PageCheck check = db.SqlDialect().CheckPages(db, true);
        if (!failed && check.failed) failed = bench::Failed(u"the page check"_s, db.LastError());
    });
    const QString units = u"coalesce(%1, 0)"_s.arg(db.SqlDialect().AmountUnits(u"MoneySum"_s));
    const double pass = bench::MedianMs(repeats, [&] {
        ResultSet rs;
        if (!failed &&
            !db.Query(u"SELECT MoneyAccount, substr(MoneyCreateTime, 1, 7), Sum(%1) FROM MoneyTable "
                      "GROUP BY 1, 2"_s.arg(units),
                      {}, &rs))
            failed = bench::Failed(u"the pass over the vouchers"_s, db.LastError());
    });
    if (failed) return 1;
    std::printf("floor: the engine's page check %.0f ms + one grouped pass over the vouchers %.0f ms\n",
                pages, pass);

    double longestGap = 0;
    const double full = bench::MedianMs(repeats, [&] {
        QElapsedTimer sinceStep;
        sinceStep.start();
        const Result<DataCheckReport> r = FullDataCheck(db, [&](int) {
            longestGap = std::max(longestGap, double(sinceStep.nsecsElapsed()) / 1e6);
            sinceStep.restart();
        });
        longestGap = std::max(longestGap, double(sinceStep.nsecsElapsed()) / 1e6);
        if (!failed && !r) failed = bench::Failed(u"the whole check"_s, r.Text());
        if (!failed && !r.value.Sound())
            failed = bench::Failed(u"the whole check"_s, r.value.findings.first().text);
    });
    if (failed) return 1;
    std::printf("the whole check: %.0f ms, %.2fx the floor; the progress window's longest wait %.0f ms\n",
                full, full / (pages + pass), longestGap);
    return 0;
}
