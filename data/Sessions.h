#pragma once
// Who is connected to a server's database: the server's own list of connections, each
// named by the machine it comes from and, once signed in, the user ("machine/user"). Nothing
// is kept in a table, so a PC that died leaves nothing behind. A database in a file is used
// by one PC only: its list is empty.

#include <QDateTime>
#include <QList>
#include <QString>

namespace tev {

class Database;

struct Session {
    QString machine;  // the machine's name, or where it connects from when it gave none
    QString user;     // empty before the sign-in (and for the program's tools)
    QDateTime since;  // when it connected, in local time
    bool own = false; // this connection
};

// The name a connection gives itself: "machine/user", or the machine alone. The server keeps
// only printable ASCII in it, so every other character (and %, / and the quotes) is written
// as %XX of its UTF-8 bytes; the user's name is cut, whole characters at a time, where the
// server would cut the whole (63 bytes).
QString SessionName(const QString& machine, const QString& user);
// The machine and the user of such a name.
Session SessionFromName(const QString& name);

// Every connection to the database, the oldest first, this one among them; empty for a
// database in a file. False, with the failure on db, when the list cannot be read.
bool ConnectedSessions(Database& db, QList<Session>* sessions);

// Whether no other connection uses the database, before a change of the whole of it (an
// upgrade, a restore, a move onto it). False while another one does, with the words the user
// sees in *refusal: "其他电脑正在使用数据库：{machines}" (each machine once, in the order they
// connected); false with *refusal empty when the list cannot be read (the failure on db).
// Always true for a database in a file.
bool NoOtherConnections(Database& db, QString* refusal);

} // namespace tev
