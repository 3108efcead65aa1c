#pragma once
// Sums of amount columns in statements, counted the way the program counts amounts: each value
// as whole ten-thousandths of a yuan (AmountUnits), added exactly, and rounded by the one rule
// of rules/PublicFunction.h (RoundAmount) where a figure is shown in cents. A sum over no rows
// stays null, as Sum does. The engine's spelling comes from the connection's dialect.

#include "data/Dialect.h"

#include <QString>

namespace tev {

// The exact sum of an amount column, in yuan.
inline QString ExactSum(const Dialect& dialect, const QString& amount) {
    return QStringLiteral("(%1 / 10000.0)").arg(dialect.AmountUnitsSum(amount));
}

// The sum of an amount column rounded to cents, in yuan: RoundAmount(sum, 2).
inline QString CentsSum(const Dialect& dialect, const QString& amount) {
    const QString units = dialect.AmountUnitsSum(amount);
    return QStringLiteral("(%1 / 100.0)").arg(dialect.UnitsToCents(units));
}

} // namespace tev
