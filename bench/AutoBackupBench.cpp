// Times an automatic backup of a large database, against the engine's own consistent copy of
// the same database measured in the same run:
//   tevrano-bench-autobackup DATABASE [REPEATS]
//   tevrano-bench-autobackup --server "host=… dbname=… user=…" [REPEATS]
// The database is made with "tevrano-makedb --bulk 10000 1000000 1000000 PATH". The floor is
// "备份数据" (the copy written and opened once); an automatic backup adds the check of the copy
// (its pages, the kept totals against their sums, the row counts) and the pruning. Each figure
// is a median; the ratio is the automatic backup over the floor.

#include "bench/BenchSupport.h"
#include "data/Backup.h"
#include "data/Database.h"
#include "domain/AutoBackups.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

int Fail(const QString& what, const QString& why) {
    std::fprintf(stderr, "tevrano-bench-autobackup: %s: %s\n", qUtf8Printable(what), qUtf8Printable(why));
    return 1;
}

// The median of repeats runs, in milliseconds; negative when a run failed.
double Median(int repeats, const std::function<bool(int)>& run) {
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run(i)) return -1;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int next = 0;
    const QString path = bench::TargetFromArguments(args, &next);
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: tevrano-bench-autobackup DATABASE|--server CONNECTION [REPEATS]\n");
        return 2;
    }
    const int repeats = args.size() > next ? std::max(1, args[next].toInt()) : 3;
    Database db;
    bench::UseEngineOf(db, path);
    if (!db.Open(path)) return Fail(path, db.LastError());
    QTemporaryDir folder;
    if (!folder.isValid()) return Fail(u"a folder for the copies"_s, folder.errorString());

    const QString plain = folder.filePath(u"plain.mdb"_s);
    const double copy = Median(repeats, [&](int) {
        CopyFailure failure;
        if (BackupDatabase(db, plain, &failure)) return true;
        Fail(u"the copy"_s, failure.reason);
        return false;
    });
    if (copy < 0) return 1;
    std::printf("the copy (备份数据): %.0f ms, %.1f MB\n", copy, QFileInfo(plain).size() / 1048576.0);

    const std::optional<MainTableCounts> counts = CountMainTables(db);
    const double check = Median(repeats, [&](int) {
        QString reason;
        if (VerifyBackupFile(plain, counts, &reason)) return true;
        Fail(u"the check"_s, reason);
        return false;
    });
    if (check < 0) return 1;
    std::printf("its check (pages, kept totals, rows): %.0f ms\n", check);

    const QDateTime start = QDateTime::currentDateTime();
    const double automatic = Median(repeats, [&](int i) {
        AutoBackupRequest request;
        request.folder = folder.filePath(u"auto"_s);
        request.keep = 2;
        request.now = start.addSecs(i); // a name of its own each run
        const AutoBackupOutcome made = MakeAutoBackup(db, request);
        if (made.ok) return true;
        Fail(u"the automatic backup"_s, made.reason);
        return false;
    });
    if (automatic < 0) return 1;
    std::printf("an automatic backup (copy, check, prune): %.0f ms, %.2fx the copy\n", automatic,
                automatic / copy);
    std::printf("kept in the folder: %lld (2 asked)\n",
                qint64(QDir(folder.filePath(u"auto"_s)).entryList(QDir::Files).size()));
    return 0;
}
