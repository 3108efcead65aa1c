#pragma once
// Which database the program works on, as the settings file keeps it: the embedded file in
// the data folder, or a database on the office's server (its address without the password).

#include "data/ServerAddress.h"
#include "data/Sessions.h"
#include "domain/Outcome.h"

#include <QList>
#include <QString>

namespace tev {

enum class Engine { Unset, File, Server };

struct DataConnection {
    Engine engine = Engine::Unset;
    ServerAddress server;
};

// The keys of the "Tevrano" section: Engine ("file" or "server"), ServerHost, ServerPort,
// ServerDatabase, ServerUser. A missing or unknown engine reads as Unset.
DataConnection ReadDataConnection(const QString& iniFile);
// Writes the choice; the server's address only for a server, the password never. False when
// the settings file cannot be written.
bool WriteDataConnection(const DataConnection& connection, const QString& iniFile);

// Who works on the database: every PC connected to the server, this one among them, the
// oldest first, each with its user once signed in; empty for the embedded file, which only
// this PC uses.
Result<QList<Session>> ConnectedPcs(Database& db);

// Why a server choice cannot be kept as typed ("请输入服务器地址", …); empty when it can.
QString ServerAddressRefusal(const ServerAddress& address);

} // namespace tev
