#pragma once
// What every bench program shares: the process's memory and the median of timed runs.

#include "data/Database.h"
#include "data/Dialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace tev::bench {

// A server's connection string ("host=… dbname=… user=…") rather than a file's path.
inline bool IsServerTarget(const QString& target) {
    return target.startsWith(QStringLiteral("host="));
}

// The engine of target set on db: a server's connection string or a file's path.
inline void UseEngineOf(Database& db, const QString& target) {
    db.UseDialect(IsServerTarget(target) ? PostgresDialect() : SqliteDialect());
}

// The database of a bench's arguments, "DATABASE" or "--server "host=… dbname=… user=…"", and
// the index of the argument after it.
inline QString TargetFromArguments(const QStringList& args, int* next) {
    if (args.size() > 2 && args[1] == QStringLiteral("--server")) {
        *next = 3;
        return args[2];
    }
    *next = 2;
    return args.size() > 1 ? args[1] : QString();
}

// The database and the number of runs of a bench's arguments "DATABASE|--server CONNECTION
// [REPEATS]" (3 unless given); false, with the usage said, when no database is named.
inline bool DatabaseAndRepeats(const QStringList& args, const char* bench, QString* target, int* repeats) {
    int next = 0;
    *target = TargetFromArguments(args, &next);
    if (target->isEmpty()) {
        std::fprintf(stderr, "usage: %s DATABASE|--server CONNECTION [REPEATS]\n", bench);
        return false;
    }
    *repeats = args.size() > next ? std::max(1, args[next].toInt()) : 3;
    return true;
}

// Says on the error stream what failed and why, after the bench's name; true (a run failed).
inline bool Failed(const QString& what, const QString& why) {
    std::fprintf(stderr, "%s: %s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                 qUtf8Printable(what), qUtf8Printable(why));
    return true;
}

// The resident memory now, in MB.
inline double ResidentMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM": resident now, and at its peak).
inline double StatusMb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ')[0].toDouble() / 1024.0;
    return 0;
}

inline double Median(std::vector<double> ms) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The statements one run of the last timed action sent (each a round trip on a server); -1 when
// none was timed since the last row printed.
inline qint64& LastStatements() {
    static qint64 statements = -1;
    return statements;
}

// Milliseconds of each of repeats runs, in the order run.
inline std::vector<double> TimeRuns(int repeats, const std::function<void()>& run) {
    std::vector<double> ms;
    const qint64 before = Database::StatementsSent();
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (repeats > 0) LastStatements() = (Database::StatementsSent() - before) / repeats;
    return ms;
}

// The median of repeats runs, in milliseconds.
inline double MedianMs(int repeats, const std::function<void()>& run) {
    return Median(TimeRuns(repeats, run));
}

// A line of a bench's table: the time, its ratio to the reference pass, the statements one run
// sent (when it was timed just before), the memory now.
inline void RatioRow(const char* what, double ms, double pass) {
    char statements[32] = "     -";
    if (LastStatements() >= 0) std::snprintf(statements, sizeof statements, "%6lld", LastStatements());
    LastStatements() = -1;
    std::printf("  %-52s %9.1f ms  %6.2fx  %s stmts  rss %7.1f MB\n", what, ms, ms / pass, statements,
                ResidentMb());
}

} // namespace tev::bench
