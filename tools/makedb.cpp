// Writes the empty database that ships with the program, a demo database, or a large
// database for measuring; into a new file, or into an empty database on a server. Moves the
// database of a file onto a server.
//
//   tevrano-makedb PATH                              the empty database
//   tevrano-makedb --demo [--today yyyy-MM-dd] PATH  the empty database with the demo business
//   tevrano-makedb --bulk CUSTOMERS BILLS VOUCHERS [--today yyyy-MM-dd] PATH
//   … --server "host=… dbname=… user=…" in place of PATH: the same into an empty server database
//   tevrano-makedb --move FILE --server "host=… dbname=… user=…"
//                                                    every table of FILE (any version of it,
//                                                    upgraded on a copy first) onto the server
//
// PATH must not exist; a server database must hold no table. On any failure nothing is left
// at PATH or in the server database and the exit code is 1; wrong arguments give exit code 2.

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Migrate.h"
#include "data/Move.h"
#include "data/Schema.h"
#include "tools/DemoData.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tevrano-makedb PATH\n"
                         "       tevrano-makedb --demo [--today yyyy-MM-dd] PATH\n"
                         "       tevrano-makedb --bulk CUSTOMERS BILLS VOUCHERS [--today yyyy-MM-dd] PATH\n"
                         "       (--server \"host=... dbname=... user=...\" in place of PATH: into an empty "
                         "server database)\n"
                         "       tevrano-makedb --move FILE --server \"host=... dbname=... user=...\"\n");
    return 2;
}

int Fail(const QString& text) {
    std::fprintf(stderr, "tevrano-makedb: %s\n", qUtf8Printable(text));
    return 1;
}

qint64 Count(tev::Database& db, const QString& table, const QString& key) {
    tev::ResultSet rs;
    if (!db.Query(u"SELECT COUNT(*) AS n FROM %1 WHERE %2 > 1"_s.arg(table, key), {}, &rs)) return -1;
    return rs.AsInteger(u"n"_s);
}

// The file's database at the current version: a copy upgraded in dir when it is older, the file
// itself (opened only to read) when it is current.
bool OpenCurrent(const QString& file, const QTemporaryDir& dir, tev::Database& db, QString* error) {
    if (!db.Open(file, tev::Database::OpenFor::Reading)) {
        *error = db.LastError();
        return false;
    }
    if (tev::SchemaVersionOf(db) == tev::Database::SchemaVersion) return true;
    db.Close();
    const QString copy = dir.filePath(u"upgraded.mdb"_s);
    if (!QFile::copy(file, copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner)) {
        *error = u"cannot copy %1 to upgrade it"_s.arg(file);
        return false;
    }
    return db.Open(copy) && tev::UpgradeDatabase(db, error);
}

int Move(const QString& file, const QString& server) {
    QTemporaryDir dir;
    tev::Database from;
    QString error;
    if (!dir.isValid() || !OpenCurrent(file, dir, from, &error)) return Fail(error);
    tev::Database to(tev::PostgresDialect());
    if (!to.CreateNew(server)) return Fail(to.LastError());
    tev::MoveReport report;
    const bool ok = tev::MoveDatabase(from, to, &report, [](const tev::TableMoved& t) {
        std::printf("%-14s read %10lld  written %10lld\n", qUtf8Printable(t.table), t.read, t.written);
        std::fflush(stdout);
    });
    if (!ok) {
        tev::DropAllTables(to); // the server database is empty again, as it was given
        return Fail(u"nothing was kept: %1"_s.arg(report.problem));
    }
    std::printf("tevrano-makedb: moved %s onto the server; every kept total equals its recomputation\n",
                qUtf8Printable(file));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    enum class Mode { Empty, Demo, Bulk, Move } mode = Mode::Empty;
    int counts[3] = {0, 0, 0};
    QString moved;
    if (!args.isEmpty() && args.first() == u"--demo"_s) {
        mode = Mode::Demo;
        args.removeFirst();
    } else if (!args.isEmpty() && args.first() == u"--move"_s) {
        mode = Mode::Move;
        args.removeFirst();
        if (args.isEmpty()) return Usage();
        moved = args.takeFirst();
    } else if (!args.isEmpty() && args.first() == u"--bulk"_s) {
        mode = Mode::Bulk;
        args.removeFirst();
        if (args.size() < 4) return Usage();
        for (int& count : counts) {
            bool ok = false;
            count = args.takeFirst().toInt(&ok);
            if (!ok || count < 0) return Usage();
        }
        if (counts[0] < 1) return Fail(u"at least one customer is needed"_s);
    }
    // The working date of the demo; by default the day the database is made.
    QDate today = QDate::currentDate();
    if ((mode == Mode::Demo || mode == Mode::Bulk) && args.size() >= 2 && args.first() == u"--today"_s) {
        args.removeFirst();
        today = QDate::fromString(args.takeFirst(), u"yyyy-MM-dd"_s);
        if (!today.isValid()) return Usage();
    }
    const bool server = args.size() == 2 && args.first() == u"--server"_s;
    if (server) args.removeFirst();
    if (args.size() != 1 || args.first().startsWith(u"--"_s)) return Usage();
    if (mode == Mode::Move) return server ? Move(moved, args.first()) : Usage();

    const QString path = args.first();
    tev::Database db(server ? tev::PostgresDialect() : tev::SqliteDialect());
    QString error;
    if (server) {
        if (!db.CreateNew(path)) return Fail(db.LastError());
        if (!db.Transaction([&] { return tev::CreateSchema(db) && tev::FillShippedRows(db); })) {
            error = db.LastError();
            tev::DropAllTables(db);
            return Fail(error);
        }
    } else {
        if (QFileInfo::exists(path)) return Fail(u"%1 already exists; it is left as it is"_s.arg(path));
        if (!tev::CreateEmptyDatabase(path, &error)) return Fail(error);
        if (!db.Open(path)) return Fail(db.LastError());
    }
    const QString where = server ? db.Path() : path;
    if (mode == Mode::Empty) {
        std::printf("tevrano-makedb: created the empty database %s\n", qUtf8Printable(where));
        return 0;
    }

    bool ok = true;
    if (mode == Mode::Demo) ok = tev::FillDemoData(db, today, &error);
    if (mode == Mode::Bulk) ok = tev::FillBulkData(db, counts[0], counts[1], counts[2], today, &error);
    if (!ok) {
        if (server) {
            tev::DropAllTables(db);
        } else {
            db.Close();
            QFile::remove(path); // never leave a half-made database behind
        }
        return Fail(error);
    }
    const qint64 customers = Count(db, u"Customer"_s, u"CustomerIndex"_s);
    const qint64 bills = Count(db, u"Bill"_s, u"BillIndex"_s);
    const qint64 vouchers = Count(db, u"MoneyTable"_s, u"MoneyIndex"_s);
    const qint64 accounts = Count(db, u"Account"_s, u"AccountIndex"_s);
    db.Close();
    std::printf("tevrano-makedb: created %s database %s up to %s: %lld customers, %lld accounts, %lld bills, "
                "%lld vouchers\n",
                mode == Mode::Demo ? "the demo" : "a bulk", qUtf8Printable(where),
                qUtf8Printable(today.toString(u"yyyy-MM-dd"_s)), customers, accounts, bills, vouchers);
    return 0;
}
