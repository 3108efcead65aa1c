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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString path;
    int repeats = 3;
    if (!bench::DatabaseAndRepeats(args, "tevrano-bench-autobackup", &path, &repeats)) return 2;
    Database db;
    bench::UseEngineOf(db, path);
    if (!db.Open(path)) return bench::Failed(path, db.LastError()) ? 1 : 0;
    QTemporaryDir folder;
    if (!folder.isValid()) return bench::Failed(u"a folder for the copies"_s, folder.errorString()) ? 1 : 0;

    const QString plain = folder.filePath(u"plain.mdb"_s);
    bool failed = false;
    const double copy = bench::MedianMs(repeats, [&] {
        CopyFailure failure;
        if (!failed && !BackupDatabase(db, plain, &failure))
            failed = bench::Failed(u"the copy"_s, failure.reason);
    });
    if (failed) return 1;
    std::printf("the copy (备份数据): %.0f ms, %.1f MB\n", copy, QFileInfo(plain).size() / 1048576.0);

    const std::optional<MainTableCounts> counts = CountMainTables(db);
    const double check = bench::MedianMs(repeats, [&] {
        QString reason;
        if (!failed && !VerifyBackupFile(plain, counts, &reason))
            failed = bench::Failed(u"the check"_s, reason);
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
        if (!failed && !made.ok) failed = bench::Failed(u"the automatic backup"_s, made.reason);
    });
    if (failed) return 1;
    std::printf("an automatic backup (copy, check, prune): %.0f ms, %.2fx the copy\n", automatic,
                automatic / copy);
    std::printf("kept in the folder: %lld (2 asked)\n",
                qint64(QDir(folder.filePath(u"auto"_s)).entryList(QDir::Files).size()));
    return 0;
}
