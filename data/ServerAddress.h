#pragma once
// Where the office's database lives when it is on a server, and the password kept for it. The
// password is never kept in the program's settings: the server's client reads it from its own
// password file in the user's home, readable by the user alone.

#include "data/Errors.h"

#include <QString>

namespace tev {

struct ServerAddress {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password; // only while it is typed; never written to the settings

    bool operator==(const ServerAddress&) const = default;
};

// "host=… port=… dbname=… user=…", each value quoted as the server's client reads it; the
// password only when withPassword (the client finds it in its password file otherwise).
QString ConnectionTarget(const ServerAddress& address, bool withPassword = false);

// The client's password file: PGPASSFILE when set, else ".pgpass" in the home folder.
QString PasswordFilePath();
// Writes the line of this host, port, database and user into the password file at path,
// replacing an earlier line for them and keeping every other line; the file is readable and
// writable by its owner alone. False, with the reason in *error, when it cannot be written.
bool RememberPassword(const ServerAddress& address, const QString& path, QString* error);

// What a try of a server address found, in words for a message box: the server reached and a
// database of this program found (usable), or why not (unreachable, refused sign-in, an empty
// database or one of another program, a newer version).
struct ServerCheck {
    bool usable = false;
    QString words;
};
ServerCheck CheckServer(const ServerAddress& address);
// Why a database on the server could not be opened, in words naming the server, from the kind
// of failure and the connection's words for it (said as they are for a version refused).
QString ServerOpenFailure(const ServerAddress& address, DbError kind, const QString& engineWords);

} // namespace tev
