#pragma once
// Passwords are kept as salted, slow hashes (PBKDF2 with SHA-256), never as typed. An empty
// password is no password and is kept empty: it is asked for by nobody.
//
// The stored form: "pbkdf2-sha256$<rounds>$<salt, base64>$<key, base64>". A stored text not of
// that form is a password from before hashing (a file a hand or an old program wrote); it is
// compared as typed until it is stored again.

#include <QString>

namespace tev {

// The rounds a new hash is made with: about a sixth of a second at sign-in on an office PC.
inline constexpr int kPasswordRounds = 100000;

// The stored form of a password typed: empty for none, a fresh salt for each call.
QString HashPassword(const QString& password);
// Whether what was typed is the password stored (in constant time over the key).
bool PasswordMatches(const QString& stored, const QString& typed);
// Whether a stored text is the hashed form (and not a password from before hashing).
bool IsPasswordHash(const QString& stored);
// Whether a password is set: what a list shows in its place ("已设置"/"未设置").
inline bool PasswordSet(const QString& stored) {
    return !stored.isEmpty();
}

} // namespace tev
