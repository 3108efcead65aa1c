/*
 * Holds the process state: the pointer behind Db and SetDb, and the folder and sign-in strings,
 * which stay empty until set.
 */
#include "ui/Globals.h"

#include <QtGlobal>

namespace tev {

namespace {
Database* g_db = nullptr;
} // namespace

Database& Db() {
    Q_ASSERT_X(g_db, "Db", "the data module is not made yet");
    return *g_db;
}

void SetDb(Database* db) {
    g_db = db;
}

QString ProgramDir;
QString DataDir;
QString IniFileName;
QString CurrentRole;
QString CurrentUser;
QString CurrentRange;
Viewer CurrentViewer;

} // namespace tev
