// Passwords kept as salted PBKDF2 hashes: what matches, what does not, and what is read as a
// password from before hashing.

#include "rules/Passwords.h"

#include <QPasswordDigestor>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

TEST(Passwords, AHashMatchesItsPasswordOnly) {
    // Each derivation takes a noticeable moment by design: a few cases only.
    for (const QString& password : {u"1234"_s, u"O'Neil 密码$一"_s}) {
        SCOPED_TRACE(password.toStdString());
        const QString stored = HashPassword(password);
        EXPECT_TRUE(IsPasswordHash(stored));
        EXPECT_FALSE(stored.contains(password));
        EXPECT_TRUE(PasswordMatches(stored, password));
        for (const QString& wrong : {password + u" "_s, password.left(1), QString()})
            if (wrong != password) {
                EXPECT_FALSE(PasswordMatches(stored, wrong)) << wrong.toStdString();
            }
        // A fresh salt each time: two hashes of one password differ and both match.
        const QString again = HashPassword(password);
        EXPECT_NE(again, stored);
        EXPECT_TRUE(PasswordMatches(again, password));
    }
}

TEST(Passwords, TheStoredFormIsTheStandardDerivation) {
    const QStringList parts = HashPassword(u"1234"_s).split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], u"pbkdf2-sha256"_s);
    EXPECT_EQ(parts[1].toInt(), kPasswordRounds);
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    EXPECT_EQ(salt.size(), 16);
    EXPECT_EQ(
        QByteArray::fromBase64(parts[3].toLatin1()),
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "1234", salt, kPasswordRounds, 32));
    // A hash names its rounds: one made with fewer still matches.
    const QByteArray fewSalt("0123456789abcdef");
    const QString few = u"pbkdf2-sha256$1000$%1$%2"_s.arg(
        QString::fromLatin1(fewSalt.toBase64()),
        QString::fromLatin1(
            QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "1234", fewSalt, 1000, 32)
                .toBase64()));
    EXPECT_TRUE(PasswordMatches(few, u"1234"_s));
    EXPECT_FALSE(PasswordMatches(few, u"1235"_s));
}

// An empty password is none; a stored text not of the hashed form is a password from before
// hashing, compared as it stands (never read as a hash with missing parts).
TEST(Passwords, NoneAndPasswordsFromBeforeHashing) {
    EXPECT_EQ(HashPassword(QString()), QString());
    EXPECT_EQ(HashPassword(u""_s), QString());
    EXPECT_TRUE(PasswordMatches(u""_s, u""_s));
    EXPECT_FALSE(PasswordMatches(u""_s, u"x"_s));
    EXPECT_FALSE(PasswordSet(u""_s));
    EXPECT_TRUE(PasswordSet(HashPassword(u"x"_s)));
    const QString good = HashPassword(u"k"_s);
    const QStringList parts = good.split(u'$');
    const struct {
        QString stored;
    } notHashes[] = {
        {u"1234"_s},
        {u"pbkdf2-sha256"_s},
        {u"pbkdf2-sha256$$$"_s},
        {u"pbkdf2-sha1$%1$%2$%3"_s.arg(parts[1], parts[2], parts[3])},
        {u"pbkdf2-sha256$0$%1$%2"_s.arg(parts[2], parts[3])},
        {u"pbkdf2-sha256$-5$%1$%2"_s.arg(parts[2], parts[3])},
        {u"pbkdf2-sha256$99999999999$%1$%2"_s.arg(parts[2], parts[3])},
        {u"pbkdf2-sha256$%1$%2$%3"_s.arg(parts[1], u"!!"_s, parts[3])},
        {u"pbkdf2-sha256$%1$%2$%3"_s.arg(parts[1], parts[2], parts[3].left(8))},
        {good + u"$extra"_s},
    };
    for (const auto& c : notHashes) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_FALSE(IsPasswordHash(c.stored));
        EXPECT_TRUE(PasswordMatches(c.stored, c.stored));
        EXPECT_FALSE(PasswordMatches(c.stored, u"k"_s));
        EXPECT_FALSE(PasswordMatches(c.stored, u""_s));
    }
}

} // namespace
