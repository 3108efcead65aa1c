#pragma once
// An automatic backup of the program's database into the folder the settings name, with the
// progress window shown while it is written and checked.

#include "domain/AutoBackups.h"

#include <QString>
#include <QStringList>

namespace tev {

// what: the progress window's line. spared: backups that must not be pruned this time.
// totalsAsFound: the backup before a repair, of totals that may be damaged.
AutoBackupOutcome RunAutoBackup(const QString& what, const QStringList& spared = {},
                                bool totalsAsFound = false);

} // namespace tev
