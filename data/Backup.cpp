#include "data/Backup.h"

#include "data/Dialect.h"
#include "data/Migrate.h"
#include "data/Move.h"
#include "data/Schema.h"
#include "data/Sessions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

bool Fail(CopyFailure* failure, int code, DbError kind, const QString& detail = {}) {
    if (failure) {
        const QString words = ReasonText(kind);
        *failure = {code, kind, detail.isEmpty() ? words : words + u"："_s + detail};
    }
    return false;
}

bool SameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A name beside path that no file has yet, for a copy being written.
QString FreshNameBeside(const QString& path) {
    for (;;) {
        const QString name =
            path + u"."_s + QString::number(QRandomGenerator::global()->generate(), 16) + u".tmp"_s;
        if (!QFileInfo::exists(name)) return name;
    }
}

void RemoveCopy(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + u"-journal"_s);
}

// Replaces to by from in one step: a reader of to sees the old file or the new one, never a part.
bool MoveOver(const QString& from, const QString& to, CopyFailure* failure) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
    if (ec) {
        LogEngineError(u"移动 %1 到 %2"_s.arg(from, to), QString::fromLocal8Bit(ec.message()));
        return Fail(failure, ec.value(), ErrorFromSystemError(ec.value()));
    }
    return true;
}

// Opens path as a database of this program and reads every page once, so that a damaged or
// truncated file is found before it replaces anything. Only reads: a backup on a disk that
// cannot be written is as good as any.
bool OpenChecked(Database& db, const QString& path, CopyFailure* failure) {
    if (!QFileInfo(path).isFile())
        return Fail(failure, int(std::errc::no_such_file_or_directory), DbError::NotFound, path);
    if (!db.Open(path, Database::OpenFor::Reading)) {
        LogEngineError(u"检查 %1"_s.arg(path), db.LastError());
        const DbError kind =
            db.LastErrorKind() == DbError::Other ? DbError::NotADatabase : db.LastErrorKind();
        // A version the start would refuse is said in the start's words.
        if (kind == DbError::TooNew || kind == DbError::TooOld) {
            if (failure)
                *failure = {db.SqlDialect().FailureNumber(kind), kind, db.LastError() + u"："_s + path};
            return false;
        }
        return Fail(failure, db.SqlDialect().FailureNumber(DbError::NotADatabase), kind, path);
    }
    QString problem;
    if (!db.SqlDialect().CheckIntact(db, &problem)) {
        LogEngineError(u"检查 %1"_s.arg(path), problem);
        const DbError kind = db.LastErrorKind() == DbError::Other || db.LastErrorKind() == DbError::None
                                 ? DbError::Corrupt
                                 : db.LastErrorKind();
        return Fail(failure, db.SqlDialect().FailureNumber(DbError::Corrupt), kind, path);
    }
    return true;
}

// Copies source into a fresh file beside target, checks the copy and moves it over target.
bool CopyChecked(Database& source, const QString& target, CopyFailure* failure, bool totalsAsFound = false) {
    const QString fresh = FreshNameBeside(target);
    if (!source.SqlDialect().CopyDatabase(source, fresh, failure, totalsAsFound)) return false;
    bool ok;
    {
        Database check;
        ok = OpenChecked(check, fresh, failure);
    }
    ok = ok && MoveOver(fresh, target, failure);
    if (!ok) RemoveCopy(fresh);
    return ok;
}

// The tables of the program on a server, gone so that a restored database takes their place.
bool DropProgramTables(Database& db) {
    QStringList tables = ProgramTables();
    tables << u"AccountMonth"_s << u"BillTotals"_s;
    for (const QString& table : tables)
        if (!db.Query(u"DROP TABLE IF EXISTS %1"_s.arg(table), {})) return false;
    return true;
}

// Replaces every table of a server's database by those of the file source, in one transaction,
// when no other machine is connected; the server's data as it was is first kept in a file
// beside source.
bool RestoreServer(Database& live, const QString& source, CopyFailure* failure) {
    const Dialect& d = live.SqlDialect();
    if (QString refusal; !NoOtherConnections(live, &refusal)) {
        if (refusal.isEmpty())
            return Fail(failure, d.FailureNumber(live.LastErrorKind()), live.LastErrorKind());
        if (failure) *failure = {d.FailureNumber(DbError::Busy), DbError::Busy, refusal};
        return false;
    }
    // The backup, checked, and brought to this program's version on a copy when it is older.
    QTemporaryDir work;
    Database candidate;
    if (!OpenChecked(candidate, source, failure)) return false;
    if (SchemaVersionOf(candidate) != Database::SchemaVersion) {
        candidate.Close();
        const QString copy = work.filePath(u"restore.mdb"_s);
        QString error;
        if (!work.isValid() || !QFile::copy(source, copy) ||
            !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner) || !candidate.Open(copy) ||
            !UpgradeDatabase(candidate, &error)) {
            if (failure)
                *failure = {d.FailureNumber(DbError::Other), DbError::Other,
                            u"备份文件无法升级：%1"_s.arg(error)};
            return false;
        }
    }
    // What the server holds now stays recoverable in a file beside the backup.
    const QString kept = QFileInfo(source).absoluteDir().filePath(u"Tevrano-before-restore.mdb"_s);
    if (!CopyChecked(live, kept, failure)) return false;
    MoveReport report;
    // The connection's own print pool would stand in for the shared tables being replaced.
    if (!live.DropPrivate())
        return Fail(failure, d.FailureNumber(live.LastErrorKind()), live.LastErrorKind());
    const bool ok =
        live.Transaction([&] { return DropProgramTables(live) && MoveDatabase(candidate, live, &report); });
    if (!ok) {
        LogEngineError(u"恢复 %1"_s.arg(source),
                       report.problem.isEmpty() ? live.LastError() : report.problem);
        if (failure)
            *failure = {d.FailureNumber(live.LastErrorKind()), live.LastErrorKind(),
                        u"数据库恢复失败，服务器上的数据未改动"_s +
                            (report.problem.isEmpty() ? QString() : u"：%1"_s.arg(report.problem))};
        return false;
    }
    // Nothing read before the restore may go on being shown or written.
    live.Close();
    return true;
}

} // namespace

bool BackupDatabase(Database& live, const QString& target, CopyFailure* failure, bool totalsAsFound) {
    if (!live.IsOpen())
        return Fail(failure, live.SqlDialect().FailureNumber(DbError::NotOpen), DbError::NotOpen);
    // Renaming a copy over the open file would cut the connection off from its own file.
    if (SameFile(target, live.Path())) {
        if (failure)
            *failure = {live.SqlDialect().FailureNumber(DbError::Other), DbError::Other,
                        u"不能备份到正在使用的数据库文件：%1"_s.arg(target)};
        return false;
    }
    return CopyChecked(live, target, failure, totalsAsFound);
}

bool RestoreDatabase(Database& live, const QString& source, CopyFailure* failure) {
    if (!live.IsOpen())
        return Fail(failure, live.SqlDialect().FailureNumber(DbError::NotOpen), DbError::NotOpen);
    if (!live.SqlDialect().IsEmbedded()) return RestoreServer(live, source, failure);
    const QString target = live.Path();

    // The whole new database is written and checked beside the live one first.
    const QString fresh = FreshNameBeside(target);
    {
        Database candidate;
        if (!OpenChecked(candidate, source, failure)) return false;
        if (!candidate.SqlDialect().CopyDatabase(candidate, fresh, failure)) return false;
    }
    {
        Database check;
        if (!OpenChecked(check, fresh, failure)) {
            check.Close();
            RemoveCopy(fresh);
            return false;
        }
    }
    // The database being replaced stays recoverable beside it.
    if (!CopyChecked(live, target + u".bak"_s, failure)) {
        RemoveCopy(fresh);
        return false;
    }
    // Nothing written through the old connection may land in the restored file.
    live.Close();
    if (!MoveOver(fresh, target, failure)) {
        RemoveCopy(fresh);
        if (!live.Open(target)) {
            LogEngineError(u"重新打开 %1"_s.arg(target), live.LastError());
            if (failure) failure->reason += u"\n"_s + u"数据库无法重新打开，请重新启动软件"_s;
        }
        return false;
    }
    return true;
}

} // namespace tev
