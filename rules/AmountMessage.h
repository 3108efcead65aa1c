#pragma once
// The one refusal of an amount box that holds no plain amount (see ReadAmountEntry), naming
// the box by its caption so that a window with several amounts says which one is wrong.

#include <QString>

namespace tev {

// "金额格式有误，请重新输入：单据金额".
inline QString BadAmountMessage(const QString& field) {
    return QStringLiteral("金额格式有误，请重新输入：") + field;
}

} // namespace tev
