/*
 * Implements the aging rules: checking, writing and reading the band limits, choosing a debt's
 * band and caption, and spreading one customer's owed amount over debts given newest first.
 * ParseAgingLimits ends with ValidAgingLimits, so text and struct pass the same test. AgingSpread
 * keeps what is still unplaced in m_left. Each Add takes from m_left until it reaches zero. Result
 * reports whatever remains as unallocated.
 */
#include "rules/Aging.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

bool ValidAgingLimits(const AgingLimits& limits) {
    // previous starts at 0, so the first limit must be at least 1. {30,60,60} fails at the third,
    // since 60 <= 60.
    int previous = 0;
    for (const int day : limits.days) {
        if (day <= previous || day > kMaxAgingDays) return false;
        previous = day;
    }
    return true;
}

QString AgingLimitsText(const AgingLimits& limits) {
    QStringList parts;
    for (const int day : limits.days)
        parts << QString::number(day);
    return parts.join(u',');
}

std::optional<AgingLimits> ParseAgingLimits(const QString& text) {
    const QStringList parts = text.split(u',');
    AgingLimits limits;
    // Exactly three parts are needed: "30,60" and "30,60,90,120" both give nothing.
    if (parts.size() != int(limits.days.size())) return std::nullopt;
    for (size_t i = 0; i < limits.days.size(); ++i) {
        bool ok = false;
        limits.days[i] = parts[qsizetype(i)].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (!ValidAgingLimits(limits)) return std::nullopt;
    return limits;
}

int AgingBand(const AgingLimits& limits, int ageDays) {
    // With the default limits, age 45 fails 30 and passes 60, giving band 1. A negative age (a
    // later date) lands in band 0, and age 91 falls through to band 3.
    for (size_t i = 0; i < limits.days.size(); ++i)
        if (ageDays <= limits.days[i]) return int(i);
    return kAgingBands - 1;
}

QString AgingBandCaption(const AgingLimits& limits, int band) {
    if (band >= kAgingBands - 1) return u"%1天以上"_s.arg(limits.days.back());
    // With band 2 and the default limits, the range runs from 60 + 1 = 61 to 90, giving "61-90天".
    const int from = band == 0 ? 0 : limits.days[size_t(band) - 1] + 1;
    return u"%1-%2天"_s.arg(from).arg(limits.days[size_t(band)]);
}

qint64 OpenAfterLinked(qint64 bill, qint64 linked) {
    if (bill <= 0) return 0;
    // A bill of 100 with 130 linked clamps to 100 and leaves 0 open. With -5 linked, it clamps to
    // 0 and leaves 100 open.
    return bill - std::clamp<qint64>(linked, 0, bill);
}

AgingSpread::AgingSpread(qint64 owed, QDate at, const AgingLimits& limits)
    : m_at(at), m_limits(limits), m_owed(std::max<qint64>(owed, 0)), m_left(m_owed) {}

void AgingSpread::Add(const QDate& date, qint64 units) {
    if (units <= 0 || m_left <= 0) return;
    // With 100 owed and debts of 70 then 50, the first debt takes 70 and leaves 30. The second
    // takes only 30.
    const qint64 open = std::min(units, m_left);
    m_left -= open;
    const int band = date.isValid() ? AgingBand(m_limits, int(date.daysTo(m_at))) : kAgingBands - 1;
    m_aged.bands[size_t(band)] += open;
    // Debts come newest first: the last one with something open is the oldest.
    if (date.isValid()) {
        m_aged.oldest = date;
    } else {
        m_aged.openingOpen = true;
    }
}

AgedAmount AgingSpread::Result() const {
    AgedAmount aged = m_aged;
    aged.unallocated = m_left;
    aged.total = m_owed;
    return aged;
}

} // namespace tev
