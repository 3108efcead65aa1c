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
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Says why and answers true (a run failed).
bool Fail(const QString& what, const QString& why) {
    std::fprintf(stderr, "tevrano-bench-autobackup: %s: %s\n", qUtf8Printable(what), qUtf8Printable(why));
    return true;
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
    if (!db.Open(path)) return Fail(path, db.LastError()) ? 1 : 0;
    QTemporaryDir folder;
    if (!folder.isValid()) return Fail(u"a folder for the copies"_s, folder.errorString()) ? 1 : 0;

    const QString plain = folder.filePath(u"plain.mdb"_s);
    bool failed = false;
    const double copy = bench::MedianMs(repeats, [&] {
        CopyFailure failure;
        if (!failed && !BackupDatabase(db, plain, &failure)) failed = Fail(u"the copy"_s, failure.reason);
    });
    if (failed) return 1;
    std::printf("the copy (备份数据): %.0f ms, %.1f MB\n", copy, QFileInfo(plain).size() / 1048576.0);

    const std::optional<MainTableCounts> counts = CountMainTables(db);
    const double check = bench::MedianMs(repeats, [&] {
        QString reason;
        if (!failed && !VerifyBackupFile(plain, counts, &reason)) failed = Fail(u"the check"_s, reason);
    });
    if (failed) return 1;
    std::printf("its check (pages, kept totals, rows): %.0f ms\n", check);

    const QDateTime start = QDateTime::currentDateTime();
    int run = 0;
    const double automatic = bench::MedianMs(repeats, [&] {
        AutoBackupRequest request;
        request.folder = folder.filePath(u"auto"_s);
        request.keep = 2;
        request.now = start.addSecs(run++); // a name of its own each run
        const AutoBackupOutcome made = MakeAutoBackup(db, request);
        if (!failed && !made.ok) failed = Fail(u"the automatic backup"_s, made.reason);
    });
    if (failed) return 1;
    std::printf("an automatic backup (copy, check, prune): %.0f ms, %.2fx the copy\n", automatic,
                automatic / copy);
    std::printf("kept in the folder: %lld (2 asked)\n",
                qint64(QDir(folder.filePath(u"auto"_s)).entryList(QDir::Files).size()));
    return 0;
}
