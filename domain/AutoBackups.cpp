#include "domain/AutoBackups.h"

#include "data/Backup.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Errors.h"
#include "data/Migrate.h"
#include "data/Move.h"
#include "rules/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

const QString Section = u"AutoBackup"_s;
const QString FolderKey = u"文件夹"_s;
const QString KeepKey = u"保留份数"_s;
const QString FailedAtKey = u"上次失败时间"_s;
const QString FailedReasonKey = u"上次失败原因"_s;

const QString TimePattern = u"yyyyMMdd-HHmmss"_s;

// The first schema whose kept totals follow the rule KeptTotalsHold counts by: an older backup
// (made before an upgrade) is checked for its pages and rows only.
constexpr int FirstVersionWithUniformTotals = 5;

void Tell(const AutoBackupRequest& request, int percent) {
    if (request.progress) request.progress(percent);
}

std::optional<int> KeepCount(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > MaxKeptBackups) return std::nullopt;
    return n;
}

QString DefaultFolder(const QString& dataDir) {
    return QDir(dataDir).filePath(u"Backup"_s);
}

} // namespace

QString AutoBackupName(const QDateTime& when) {
    return u"Tevrano-auto-"_s + when.toString(TimePattern) + u".mdb"_s;
}

std::optional<QDateTime> AutoBackupTime(const QString& fileName) {
    static const QRegularExpression whole(u"\\ATevrano-auto-(\\d{8}-\\d{6})\\.mdb\\z"_s);
    const QRegularExpressionMatch m = whole.match(fileName);
    if (!m.hasMatch()) return std::nullopt;
    const QDateTime when = QDateTime::fromString(m.captured(1), TimePattern);
    if (!when.isValid()) return std::nullopt;
    return when;
}

QList<AutoBackupFile> AutoBackupFiles(const QString& folder) {
    QList<AutoBackupFile> files;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (const std::optional<QDateTime> when = AutoBackupTime(info.fileName()))
            files << AutoBackupFile{info.absoluteFilePath(), *when, info.size()};
    }
    std::sort(files.begin(), files.end(),
              [](const AutoBackupFile& a, const AutoBackupFile& b) { return a.when > b.when; });
    return files;
}

QString AutoBackupCaption(const AutoBackupFile& file) {
    const double mb = double(file.size) / (1024.0 * 1024.0);
    return u"%1  %2 MB"_s.arg(file.when.toString(u"yyyy-MM-dd HH:mm"_s)).arg(mb, 0, 'f', 1);
}

AutoBackupSettings ReadAutoBackupSettings(const QString& iniPath, const QString& dataDir) {
    AutoBackupSettings s;
    s.folder = StoredAutoBackupFolder(iniPath);
    if (s.folder.isEmpty()) s.folder = DefaultFolder(dataDir);
    s.keep = KeepCount(IniReadString(Section, KeepKey, {}, iniPath)).value_or(DefaultKeptBackups);
    return s;
}

QString StoredAutoBackupFolder(const QString& iniPath) {
    return IniReadString(Section, FolderKey, {}, iniPath).trimmed();
}

QString StoreAutoBackupSettings(const QString& iniPath, const QString& folder, const QString& keepText) {
    const std::optional<int> keep = KeepCount(keepText);
    if (!keep) return u"保留份数必须是1到%1之间的整数"_s.arg(MaxKeptBackups);
    const QString place = folder.trimmed();
    if (!place.isEmpty() && QDir::isRelativePath(place))
        return u"自动备份文件夹必须是完整的路径，例如 %1"_s.arg(QDir::toNativeSeparators(QDir::homePath()));
    if (!IniWriteString(Section, FolderKey, QDir::fromNativeSeparators(place), iniPath) ||
        !IniWriteString(Section, KeepKey, QString::number(*keep), iniPath))
        return u"无法写入配置文件：%1"_s.arg(iniPath);
    return {};
}

std::optional<MainTableCounts> CountMainTables(Database& db) {
    MainTableCounts counts;
    const QList<std::pair<QString, qint64*>> tables = {{u"Customer"_s, &counts.customers},
                                                       {u"Bill"_s, &counts.bills},
                                                       {u"MoneyTable"_s, &counts.vouchers},
                                                       {u"Account"_s, &counts.accounts}};
    for (const auto& [table, out] : tables) {
        ResultSet rs;
        if (!db.Query(u"SELECT Count(*) FROM %1"_s.arg(table), {}, &rs) || rs.IsEmpty()) return std::nullopt;
        *out = rs.At(0, 0).toLongLong();
    }
    return counts;
}

bool VerifyBackupFile(const QString& path, const std::optional<MainTableCounts>& counts, QString* reason,
                      bool totalsMustHold) {
    const auto fail = [reason](const QString& why) {
        if (reason) *reason = u"备份文件检查未通过：%1"_s.arg(why);
        return false;
    };
    // A backup is a file of the embedded engine whatever the live database's engine, which is
    // what a connection made without a dialect opens.
    Database copy;
    if (!copy.Open(path, Database::OpenFor::Reading)) {
        LogEngineError(u"检查备份 %1"_s.arg(path), copy.LastError());
        return fail(u"文件无法打开"_s);
    }
    if (QString problem; !copy.SqlDialect().CheckIntact(copy, &problem)) {
        LogEngineError(u"检查备份 %1"_s.arg(path), problem);
        return fail(u"文件已损坏"_s);
    }
    if (totalsMustHold && SchemaVersionOf(copy) >= FirstVersionWithUniformTotals) {
        if (QString difference; !KeptTotalsHold(copy, &difference)) return fail(difference);
    }
    if (counts) {
        const std::optional<MainTableCounts> held = CountMainTables(copy);
        if (!held) return fail(u"无法清点记录"_s);
        if (*held != *counts) return fail(u"记录数与当前数据不符"_s);
    }
    return true;
}

AutoBackupOutcome MakeAutoBackup(Database& live, const AutoBackupRequest& request) {
    AutoBackupOutcome out;
    Tell(request, 0);
    if (!QDir().mkpath(request.folder)) {
        out.reason = u"无法建立备份文件夹：%1"_s.arg(QDir::toNativeSeparators(request.folder));
        return out;
    }
    const QDir dir(request.folder);
    // Two backups within a second (closing right after a restore's backup) get names of their own.
    QDateTime when = request.now;
    while (QFileInfo::exists(dir.filePath(AutoBackupName(when))))
        when = when.addSecs(1);
    const QString target = dir.absoluteFilePath(AutoBackupName(when));

    // On the file no other program writes meanwhile (the database is locked to this PC), so its
    // rows counted now are those the copy must hold. On a server others go on writing and the copy
    // is read in a snapshot of its own that these counts cannot share: there the rows are not
    // compared (the copy's own move already compares every table's rows read and written).
    std::optional<MainTableCounts> counts;
    if (live.SqlDialect().IsEmbedded()) {
        counts = CountMainTables(live);
        if (!counts) {
            out.reason = u"无法清点当前数据的记录：%1"_s.arg(ReasonText(live.LastErrorKind()));
            return out;
        }
    }
    CopyFailure failure;
    if (!BackupDatabase(live, target, &failure, request.totalsAsFound)) {
        out.reason = failure.reason;
        return out;
    }
    Tell(request, 60);
    if (request.written) request.written(target);
    if (QString reason; !VerifyBackupFile(target, counts, &reason, !request.totalsAsFound)) {
        // Only a verified backup counts: this one is gone, and the older ones all stay.
        QFile::remove(target);
        QFile::remove(target + u"-journal"_s);
        out.reason = reason;
        return out;
    }
    Tell(request, 90);
    out.ok = true;
    out.path = target;
    // Newest first: the new backup and the newest others up to keep stay; a spared one stays too.
    int kept = 1;
    for (const AutoBackupFile& file : AutoBackupFiles(request.folder)) {
        if (QFileInfo(file.path) == QFileInfo(target)) continue;
        const bool spared = std::any_of(request.spared.begin(), request.spared.end(), [&](const QString& s) {
            return QFileInfo(s) == QFileInfo(file.path);
        });
        if (spared || kept < request.keep) {
            ++kept;
            continue;
        }
        if (QFile::remove(file.path)) out.pruned << file.path;
    }
    Tell(request, 100);
    return out;
}

bool AutoBackupDue(const QString& folder, const QDateTime& now, const QDateTime& lastTried) {
    constexpr qint64 Day = 24 * 60 * 60;
    if (lastTried.isValid() && lastTried.secsTo(now) < Day) return false;
    const QList<AutoBackupFile> files = AutoBackupFiles(folder);
    return files.isEmpty() || files.first().when.secsTo(now) >= Day;
}

bool NoteAutoBackupFailure(const QString& iniPath, const QDateTime& when, const QString& reason) {
    QString oneLine = reason;
    oneLine.replace(u"\r\n"_s, u"；"_s).replace(u'\n', u"；"_s).replace(u'\r', u"；"_s);
    return IniWriteString(Section, FailedAtKey, when.toString(u"yyyy-MM-dd HH:mm"_s), iniPath) &&
           IniWriteString(Section, FailedReasonKey, oneLine.left(1000), iniPath);
}

QString TakeAutoBackupFailure(const QString& iniPath) {
    const QString at = IniReadString(Section, FailedAtKey, {}, iniPath);
    const QString reason = IniReadString(Section, FailedReasonKey, {}, iniPath);
    if (at.isEmpty() && reason.isEmpty()) return {};
    IniWriteString(Section, FailedAtKey, {}, iniPath);
    IniWriteString(Section, FailedReasonKey, {}, iniPath);
    return u"上次自动备份失败（%1）：%2"_s.arg(at, reason);
}

} // namespace tev
