/*
 * Makes and checks the stored password text "scheme$rounds$salt$key". HashPassword draws a fresh
 * 16-byte salt from the system generator and derives a 32-byte PBKDF2-SHA256 key with
 * kPasswordRounds. Parse splits a stored text and refuses any form it cannot verify, so
 * IsPasswordHash and PasswordMatches share one test of the form. PasswordMatches derives again
 * with the salt and rounds the stored text names, so a hash made with other rounds still checks.
 */
#include "rules/Passwords.h"

#include <QByteArray>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

constexpr auto kScheme = u"pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored hash names its own rounds; anything beyond this is not one of ours.
constexpr int kMostRounds = 10000000;

QByteArray Derive(const QString& password, const QByteArray& salt, int rounds) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds,
                                              kKeyBytes);
}

struct Parsed {
    int rounds = 0;
    QByteArray salt, key;
};

bool Parse(const QString& stored, Parsed& out) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    out.rounds = parts[1].toInt(&ok);
    // A count that is not a number, is 0 or below, or is above kMostRounds means the text is not
    // taken as a hash.
    if (!ok || out.rounds < 1 || out.rounds > kMostRounds) return false;
    const auto decode = [](const QString& text, QByteArray& bytes) {
        const auto result =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        bytes = result.decoded;
        // Bad base64, or an empty salt or key, fails.
        return bool(result) && !bytes.isEmpty();
    };
    // The key must be exactly kKeyBytes long, because the compare loop in PasswordMatches reads
    // that many bytes from it.
    return decode(parts[2], out.salt) && decode(parts[3], out.key) && out.key.size() == kKeyBytes;
}

} // namespace

QString HashPassword(const QString& password) {
    // An empty password is stored empty, and it matches only empty typed text.
    if (password.isEmpty()) return QString();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // kSaltBytes is 16, exactly four quint32 words, so generate fills the whole salt.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + kSaltBytes));
    return u"%1$%2$%3$%4"_s.arg(QString::fromUtf16(kScheme))
        .arg(kPasswordRounds)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(Derive(password, salt, kPasswordRounds).toBase64()));
}

bool IsPasswordHash(const QString& stored) {
    Parsed parsed;
    return Parse(stored, parsed);
}

bool PasswordMatches(const QString& stored, const QString& typed) {
    if (stored.isEmpty()) return typed.isEmpty();
    Parsed parsed;
    if (!Parse(stored, parsed)) return stored == typed; // kept from before hashing
    // A hashed password never matches empty typed text.
    if (typed.isEmpty()) return false;
    const QByteArray key = Derive(typed, parsed.salt, parsed.rounds);
    // Every byte compared, whatever the first difference.
    unsigned char differ = 0;
    // Both keys are kKeyBytes long: Derive asks for that length, and Parse requires it.
    for (int i = 0; i < kKeyBytes; ++i)
        differ |= static_cast<unsigned char>(key[i] ^ parsed.key[i]);
    return differ == 0;
}

} // namespace tev
