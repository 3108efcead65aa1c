#include "ui/PasswordBox.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// A character nobody types (private use), shown masked like any other.
constexpr QChar kStandIn(0xE000);
constexpr int kStandInLength = 8;

} // namespace

void MakePasswordBox(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    // Typing into the stand-in (after it, over part of it, or deleting from it) leaves only what
    // was typed.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        if (!text.contains(kStandIn)) return;
        QString typed = text;
        typed.remove(kStandIn);
        box->setText(typed);
        box->setModified(true);
    });
}

void ShowPasswordSet(QLineEdit* box, bool set) {
    box->setText(set ? QString(kStandInLength, kStandIn) : QString());
    box->setModified(false);
}

std::optional<QString> TypedPassword(const QLineEdit* box) {
    const QString text = box->text();
    if (text.contains(kStandIn) || (text.isEmpty() && !box->isModified())) return std::nullopt;
    return text;
}

} // namespace tev
