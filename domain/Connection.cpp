/*
 * Reads and writes the database choice and server address in the settings file's "Tevrano"
 * section, checks a typed server address, and lists the sessions connected to the database.
 * Reading never fails: an unknown engine becomes Unset and a bad port becomes 5432. Writing stores
 * Engine last, so a choice that was only half written is never taken up.
 */
#include "domain/Connection.h"

#include "data/Database.h"
#include "rules/IniFile.h"

using namespace Qt::StringLiterals;

namespace tev {

namespace {
const QString kSection = u"Tevrano"_s;
} // namespace

DataConnection ReadDataConnection(const QString& iniFile) {
    DataConnection c;
    const QString engine = IniReadString(kSection, u"Engine"_s, {}, iniFile).trimmed().toLower();
    // Trimmed and lowercased first, so "Server" or " FILE " are accepted; any other text, empty
    // included, reads as Unset.
    c.engine = engine == u"server"_s ? Engine::Server : engine == u"file"_s ? Engine::File : Engine::Unset;
    c.server.host = IniReadString(kSection, u"ServerHost"_s, {}, iniFile).trimmed();
    bool ok = false;
    const int port = IniReadString(kSection, u"ServerPort"_s, u"5432"_s, iniFile).trimmed().toInt(&ok);
    // A port of "70000", "0" or "abc" reads as 5432, as a missing key does.
    c.server.port = ok && port > 0 && port < 65536 ? port : 5432;
    c.server.database = IniReadString(kSection, u"ServerDatabase"_s, {}, iniFile).trimmed();
    c.server.user = IniReadString(kSection, u"ServerUser"_s, {}, iniFile).trimmed();
    return c;
}

bool WriteDataConnection(const DataConnection& c, const QString& iniFile) {
    // Only Engine is written for a file, so any server keys already there stay in the file.
    if (c.engine == Engine::File) return IniWriteString(kSection, u"Engine"_s, u"file"_s, iniFile);
    if (c.engine != Engine::Server) return false;
    // && stops at the first failed write, so Engine keeps its old value whenever an address key
    // could not be written.
    return IniWriteString(kSection, u"ServerHost"_s, c.server.host, iniFile) &&
           IniWriteString(kSection, u"ServerPort"_s, QString::number(c.server.port), iniFile) &&
           IniWriteString(kSection, u"ServerDatabase"_s, c.server.database, iniFile) &&
           IniWriteString(kSection, u"ServerUser"_s, c.server.user, iniFile) &&
           IniWriteString(kSection, u"Engine"_s, u"server"_s, iniFile); // last: a half-written choice is none
}

QString ServerAddressRefusal(const ServerAddress& a) {
    if (a.host.trimmed().isEmpty()) return u"请输入服务器地址"_s;
    // Checked in this order; only the first gap is reported.
    if (a.port <= 0 || a.port >= 65536) return u"端口应在1到65535之间"_s;
    if (a.database.trimmed().isEmpty()) return u"请输入数据库名称"_s;
    if (a.user.trimmed().isEmpty()) return u"请输入用户名"_s;
    return {};
}

} // namespace tev

namespace tev {

Result<QList<Session>> ConnectedPcs(Database& db) {
    QList<Session> sessions;
    if (!ConnectedSessions(db, &sessions)) return Outcome::Fail(u"在线电脑读取失败"_s, db);
    return sessions;
}

} // namespace tev
