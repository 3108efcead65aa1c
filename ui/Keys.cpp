/*
 * Maps each MainKey to its fixed shortcut, builds the page shortcuts from Ctrl+1 onward and writes
 * a key into a caption. The main window's bindings and the buttons' tooltips both read from here,
 * so they cannot disagree.
 */
#include "ui/Keys.h"

using namespace Qt::StringLiterals;

namespace tev {

QKeySequence KeyOf(MainKey key) {
    switch (key) {
    case MainKey::NewCustomer:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case MainKey::NewSalesBill:
        return QKeySequence(Qt::CTRL | Qt::Key_B);
    case MainKey::NewPurchaseBill:
        return QKeySequence(Qt::CTRL | Qt::Key_G);
    case MainKey::NewIncome:
        return QKeySequence(Qt::CTRL | Qt::Key_I);
    case MainKey::NewExpense:
        return QKeySequence(Qt::CTRL | Qt::Key_O);
    case MainKey::CustomerSearch:
        return QKeySequence(Qt::CTRL | Qt::Key_F);
    case MainKey::Print:
        return QKeySequence(Qt::CTRL | Qt::Key_P);
    case MainKey::DayBack:
        return QKeySequence(Qt::ALT | Qt::Key_Left);
    case MainKey::DayForward:
        return QKeySequence(Qt::ALT | Qt::Key_Right);
    }
    // Reached only for a value outside the enum; the empty sequence binds nothing.
    return {};
}

QKeySequence PageKey(int index) {
    // Digit key codes are consecutive: index 0 gives Key_1, so Ctrl+1, and index 7 gives Ctrl+8.
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + index));
}

QString WithKey(const QString& text, const QKeySequence& key) {
    // NativeText writes the key as the desktop shows it, for example "客户搜索 (Ctrl+F)".
    return u"%1 (%2)"_s.arg(text, key.toString(QKeySequence::NativeText));
}

} // namespace tev
