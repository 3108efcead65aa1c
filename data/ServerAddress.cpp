/*
 * Turns a server address into a client connection string and a password-file line, writes that
 * file, and puts an open failure into words for the user. CheckServer ties these together: it
 * opens the server for reading and reports either success or ServerOpenFailure's text.
 */
#include "data/ServerAddress.h"

#include "data/Database.h"
#include "data/Dialect.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// A value of a connection string: in single quotes, with quotes and backslashes escaped.
QString Quoted(const QString& value) {
    QString out = value;
    out.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return u"'"_s + out + u"'"_s;
}

// A field of a password file line: colons and backslashes escaped.
QString PassField(const QString& value) {
    // Uses the same order as Quoted: a:b\c becomes a\:b\\c, so a field holding a colon does not
    // split the line.
    QString out = value;
    return out.replace(u"\\"_s, u"\\\\"_s).replace(u":"_s, u"\\:"_s);
}

} // namespace

// The port goes in as a number, unquoted. The password is added only when asked for and non-empty;
// otherwise the client is left to look in its password file.
QString ConnectionTarget(const ServerAddress& address, bool withPassword) {
    QString target = u"host=%1 port=%2 dbname=%3 user=%4"_s.arg(Quoted(address.host))
                         .arg(address.port)
                         .arg(Quoted(address.database), Quoted(address.user));
    if (withPassword && !address.password.isEmpty()) target += u" password="_s + Quoted(address.password);
    return target;
}

QString PasswordFilePath() {
    const QString set = qEnvironmentVariable("PGPASSFILE");
    return set.isEmpty() ? QDir::homePath() + u"/.pgpass"_s : set;
}

// Drops each line that starts with the same host:port:database:user: prefix, along with empty
// lines, then appends the new line, so remembering an address again leaves one line for it.
// QSaveFile replaces the old file only on commit, so a failure at any step leaves the old file as
// it was.
bool RememberPassword(const ServerAddress& address, const QString& path, QString* error) {
    const QString prefix = u"%1:%2:%3:%4:"_s.arg(PassField(address.host))
                               .arg(address.port)
                               .arg(PassField(address.database), PassField(address.user));
    QStringList lines;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly | QIODevice::Text)) {
            if (error) *error = u"无法读取密码文件 %1"_s.arg(QDir::toNativeSeparators(path));
            return false;
        }
        for (const QString& line : QString::fromUtf8(old.readAll()).split(u'\n'))
            if (!line.isEmpty() && !line.startsWith(prefix)) lines << line;
    }
    lines << prefix + PassField(address.password);
    QSaveFile file(path);
    // Readable by its owner alone, as the client insists before it reads the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 || !file.commit()) {
        if (error) *error = u"无法写入密码文件 %1"_s.arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// TooNew and TooOld hand back the engine's words unchanged. Any kind not named gets a general
// line, plus ReasonText when that is non-empty.
QString ServerOpenFailure(const ServerAddress& address, DbError kind, const QString& engineWords) {
    const QString server = u"%1:%2"_s.arg(address.host).arg(address.port);
    switch (kind) {
    case DbError::ServerAway:
        return u"无法连接数据库服务器 %1，请检查服务器地址、端口和网络。"_s.arg(server);
    case DbError::NoPermission:
        return u"数据库服务器 %1 拒绝了用户“%2”：用户名或密码错误。"_s.arg(server, address.user);
    case DbError::NotFound:
        return u"数据库服务器 %1 上没有名为“%2”的数据库。"_s.arg(server, address.database);
    case DbError::NotADatabase:
        return u"数据库服务器 %1 上的数据库“%2”不是本软件的数据库。\n新建的空数据库请先由管理员用 "
               "tevrano-makedb --server 写入数据表。"_s.arg(server, address.database);
    case DbError::TooNew:
    case DbError::TooOld:
        return engineWords;
    default: {
        const QString reason = ReasonText(kind);
        return u"无法打开数据库服务器 %1 上的数据库“%2”。"_s.arg(server, address.database) +
               (reason.isEmpty() ? QString() : u"\n"_s + reason);
    }
    }
}

// usable is set only when the open succeeds. On failure the words come from ServerOpenFailure,
// with LastError passed as the engine's words.
ServerCheck CheckServer(const ServerAddress& address) {
    ServerCheck check;
    const QString server = u"%1:%2"_s.arg(address.host).arg(address.port);
    Database db(PostgresDialect());
    if (db.Open(ConnectionTarget(address, true), Database::OpenFor::Reading)) {
        check.usable = true;
        check.words =
            u"连接成功：服务器 %1 上的数据库“%2”是本软件的数据库，可以使用。"_s.arg(server, address.database);
        return check;
    }
    check.words = ServerOpenFailure(address, db.LastErrorKind(), db.LastError());
    return check;
}

} // namespace tev
