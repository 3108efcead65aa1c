#pragma once
// A box for a password that is kept as a hash: it never shows the password, only whether one
// is set (a masked stand-in), and tells what the user typed in its place.

#include <QString>

#include <optional>

class QLineEdit;

namespace tev {

// Makes box masked; its first edit replaces the stand-in with what was typed.
void MakePasswordBox(QLineEdit* box);
// Shows whether a password is set: a masked stand-in when set, empty when not.
void ShowPasswordSet(QLineEdit* box, bool set);
// What the user typed since ShowPasswordSet: none when the box was left as shown; empty when
// the user emptied it (no password).
std::optional<QString> TypedPassword(const QLineEdit* box);

} // namespace tev
