/*
 * Builds and reads the names connections give themselves on a server, and reads the server's list
 * of connections through the dialect's statement. SessionName escapes and cuts the parts to fit
 * the server's limits, and SessionFromName undoes that. NoOtherConnections builds on
 * ConnectedSessions.
 */
#include "data/Sessions.h"

#include "data/Database.h"
#include "data/Dialect.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// The longest name the server keeps, in bytes.
constexpr int kNameBytes = 63;

// Printable ASCII as it is, everything else as %XX of its UTF-8 bytes.
QByteArray Escaped(const QString& text) {
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        // '/' is escaped too (as %2F), so the only raw slash in a name is the separator that
        // SessionFromName splits at; for example, "A%B" becomes "A%25B".
        if (byte >= 0x20 && byte < 0x7f && c != '%' && c != '/' && c != '\'' && c != '"' && c != '\\')
            out += c;
        else
            out += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

QString Unescaped(const QString& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
}

// As many whole characters of text, escaped, as fit after out within the server's length.
void AppendWhole(QByteArray& out, const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is escaped as one character, so its UTF-8 bytes are never split at the
        // cut.
        const qsizetype step = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray next = Escaped(text.mid(i, step));
        // Stops at the first character that does not fit, and everything after it is dropped.
        if (out.size() + next.size() > kNameBytes) return;
        out += next;
        i += step;
    }
}

} // namespace

QString SessionName(const QString& machine, const QString& user) {
    QByteArray name;
    AppendWhole(name, machine);
    // The slash goes in only while room is left, so a machine name that fills all 63 bytes carries
    // no user.
    if (!user.isEmpty() && name.size() < kNameBytes) {
        name += '/';
        AppendWhole(name, user);
    }
    return QString::fromLatin1(name);
}

Session SessionFromName(const QString& name) {
    Session s;
    const qsizetype slash = name.indexOf(u'/');
    s.machine = Unescaped(slash < 0 ? name : name.left(slash));
    if (slash >= 0) s.user = Unescaped(name.mid(slash + 1));
    return s;
}

bool ConnectedSessions(Database& db, QList<Session>* sessions) {
    sessions->clear();
    const QString statement = db.SqlDialect().SessionsStatement();
    // An empty statement is the embedded engine's, which has no list, so the call succeeds with no
    // sessions.
    if (statement.isEmpty()) return true;
    ResultSet rs;
    if (!db.Query(statement, {}, &rs)) return false;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        Session s = SessionFromName(rs.AsString(u"name"_s));
        // The machine comes from the name, then from the address, then "?", so it is never left
        // empty.
        if (s.machine.isEmpty()) s.machine = rs.AsString(u"address"_s);
        if (s.machine.isEmpty()) s.machine = u"?"_s;
        if (!rs.Value(u"since"_s).isNull()) s.since = QDateTime::fromSecsSinceEpoch(rs.AsInteger(u"since"_s));
        s.own = rs.AsInteger(u"own"_s) != 0;
        sessions->append(s);
    }
    return true;
}

bool NoOtherConnections(Database& db, QString* refusal) {
    if (refusal) refusal->clear();
    QList<Session> sessions;
    if (!ConnectedSessions(db, &sessions)) return false;
    QStringList machines;
    for (const Session& s : sessions)
        if (!s.own && !machines.contains(s.machine)) machines << s.machine;
    if (machines.isEmpty()) return true;
    if (refusal) *refusal = u"其他电脑正在使用数据库：%1"_s.arg(machines.join(u"、"_s));
    return false;
}

} // namespace tev
