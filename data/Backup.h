#pragma once
// Backup and restore of the whole database. Both write a complete copy beside its final
// place first and move it there in one rename, so a failure never leaves half a file
// where a database is expected.

#include "data/Database.h"

#include <QString>

namespace tev {

// Why a backup or restore failed: the operating system's error number where the system
// gave one (the engine's result code otherwise), what kind of failure it was and the reason
// in Chinese words. The engine's own text goes to the log.
struct CopyFailure {
    int code = 0;
    DbError kind = DbError::None;
    QString reason;
};

// Writes a consistent copy of the open database live to target, replacing a file of that
// name. A server's database is written into a file of the embedded engine, read in one snapshot
// of the server, so a server's backup opens on a single PC and restores onto a server alike. The copy is
// taken through the engine while the connection stays open, so it holds exactly the committed data. Refuses
// the live database file itself as the target.
// totalsAsFound: a copy of a database whose kept totals may be damaged (taken before a repair).
bool BackupDatabase(Database& live, const QString& target, CopyFailure* failure = nullptr,
                    bool totalsAsFound = false);

// Replaces the database file of live with the database in source. Refuses a source that is
// missing, damaged or no database of this program, before anything is replaced; so too a
// version the next start would refuse (Database::VersionRefusal), in the start's words. The
// replaced database is kept beside it as "<file>.bak". On success live is left closed (its
// windows must not go on with data read from the replaced file); on failure the database
// is as it was and live is open again.
// On a server: refused while another machine is connected ("其他电脑正在使用数据库：…"); the
// server's data as it was is kept in "Tevrano-before-restore.mdb" beside source; an older
// backup is upgraded on a copy; every table is replaced in one transaction, all or nothing.
bool RestoreDatabase(Database& live, const QString& source, CopyFailure* failure = nullptr);

} // namespace tev
