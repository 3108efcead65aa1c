#pragma once
// Automatic backups: written into a folder beside the data under names of the program's own
// ("Tevrano-auto-20261213-154500.mdb", local time), each one opened again and checked before it
// counts (the engine's page check, the kept totals against their plain sums, the rows of the
// main tables against the live database), the oldest pruned so that a set number remain. Only
// files whose whole name has the program's pattern are ever pruned. The settings (folder, how
// many to keep) and the note of a failure on closing live in the [AutoBackup] section of the
// settings file.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tev {

class Database;

inline constexpr int DefaultKeptBackups = 30;
inline constexpr int MaxKeptBackups = 999;

// The name of an automatic backup made at local time when.
QString AutoBackupName(const QDateTime& when);
// The time an automatic backup's file name stands for; none unless the whole name has the
// pattern (a ".bak" added, a prefix or a time that is no time are foreign files).
std::optional<QDateTime> AutoBackupTime(const QString& fileName);

struct AutoBackupFile {
    QString path;
    QDateTime when;
    qint64 size = 0;
};
// The automatic backups in folder, newest first; other files are not listed.
QList<AutoBackupFile> AutoBackupFiles(const QString& folder);
// "2026-12-13 15:45  12.3 MB": a backup as the restore list shows it.
QString AutoBackupCaption(const AutoBackupFile& file);

// The settings. An empty or missing folder is dataDir's "Backup" subfolder; a count that is
// missing or no whole number from 1 to MaxKeptBackups is DefaultKeptBackups.
struct AutoBackupSettings {
    QString folder;
    int keep = DefaultKeptBackups;
};
AutoBackupSettings ReadAutoBackupSettings(const QString& iniPath, const QString& dataDir);
// The folder as the settings file keeps it (empty for the default).
QString StoredAutoBackupFolder(const QString& iniPath);
// Checks and stores what the maintenance page's boxes hold. The refusal in Chinese, empty when
// both were stored.
QString StoreAutoBackupSettings(const QString& iniPath, const QString& folder, const QString& keepText);

struct AutoBackupOutcome {
    bool ok = false;
    QString path;       // the verified backup; empty on a failure
    QString reason;     // why it failed, in Chinese
    QStringList pruned; // the older backups removed
};

struct AutoBackupRequest {
    QString folder;
    int keep = DefaultKeptBackups;
    QDateTime now;      // names the file (local time)
    QStringList spared; // never pruned this time (a backup about to be restored)
    // Hears the share of the work done (0 to 100).
    std::function<void(int percent)> progress;
    // A backup before a repair: the kept totals are taken as they are, not checked.
    bool totalsAsFound = false;
    // Runs on the written file before it is checked (tests damage it here).
    std::function<void(const QString& path)> written;
};

// Writes a backup of live into the folder (made when missing), checks it and prunes the oldest
// so that at most request.keep remain. A backup that fails its check is deleted and nothing is
// pruned.
AutoBackupOutcome MakeAutoBackup(Database& live, const AutoBackupRequest& request);

// Whether the written copy at path is sound: it opens, its pages are intact, its kept totals equal
// their sums and, when counts is given, its main tables hold those rows. The failure in Chinese.
struct MainTableCounts {
    qint64 customers = -1, bills = -1, vouchers = -1, accounts = -1;
    bool operator==(const MainTableCounts&) const = default;
};
std::optional<MainTableCounts> CountMainTables(Database& db);
bool VerifyBackupFile(const QString& path, const std::optional<MainTableCounts>& counts, QString* reason,
                      bool totalsMustHold = true);

// Whether the timer of a running program makes its backup now: none made or tried in this run for
// 24 hours, and the newest backup of the folder older than that.
bool AutoBackupDue(const QString& folder, const QDateTime& now, const QDateTime& lastTried);

// The note of an automatic backup that failed on closing, said at the next start.
bool NoteAutoBackupFailure(const QString& iniPath, const QDateTime& when, const QString& reason);
// The words of the noted failure ("上次自动备份失败（2026-12-13 15:45）：…"), and the note cleared;
// empty when none was noted.
QString TakeAutoBackupFailure(const QString& iniPath);

} // namespace tev
