#pragma once
// The age of what a customer owes: the bands of days it is counted in (the limits the user
// sets, 0–30, 31–60, 61–90 and over 90 days unless changed) and how one customer's open amount
// is spread over its debts. Every amount is in ten-thousandths of a yuan (AmountUnits), so the
// bands add up to the amount owed exactly.
//
// The rule: a payment settles first the bill it is linked to, and what is left of it the
// customer's oldest open debts; the opening debt is the oldest of them. So what stays open is
// the newest part of the debts, after each bill's linked payments: given newest first, each
// debt stays open for as much as the amount owed still needs, and the older ones are settled.
// A payment that no debt can take (money received or paid with no bill for it) stays as the
// unallocated amount.

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace tev {

inline constexpr int kAgingBands = 4;

// The last day of each of the first three bands, counted from the day of the debt: a bill of
// the aging date itself is 0 days old; 30 days old is still in 0–30.
struct AgingLimits {
    std::array<int, kAgingBands - 1> days = {30, 60, 90};

    bool operator==(const AgingLimits&) const = default;
};

inline constexpr int kMaxAgingDays = 9999;

// Whether the limits are whole days rising strictly from 1 to kMaxAgingDays.
bool ValidAgingLimits(const AgingLimits& limits);
// "30,60,90", and back; nothing for a text that is no valid set of limits.
QString AgingLimitsText(const AgingLimits& limits);
std::optional<AgingLimits> ParseAgingLimits(const QString& text);
// The band of a debt ageDays old (0 to kAgingBands - 1); a debt of a later day is in the first.
int AgingBand(const AgingLimits& limits, int ageDays);
// "0-30天", "31-60天", "61-90天", "90天以上".
QString AgingBandCaption(const AgingLimits& limits, int band);

// One customer's open amount spread over its bands.
struct AgedAmount {
    std::array<qint64, kAgingBands> bands{};
    qint64 unallocated = 0;      // owed, but by no debt that is open (see above)
    qint64 total = 0;            // the bands and the unallocated amount
    std::optional<QDate> oldest; // the oldest open bill
    bool openingOpen = false;    // the opening debt is (partly) open
};

// What is left open of a bill after the payments linked to it: the linked amount settles at
// most the bill (never below 0 and never more than the bill); the rest goes to the older debts.
qint64 OpenAfterLinked(qint64 bill, qint64 linked);

// Spreads an amount owed over the debts it is made of, given newest first.
class AgingSpread {
public:
    // owed: the customer's balance turned so that it is positive (what is owed in the direction
    // of the report); at: the day the ages are counted to.
    AgingSpread(qint64 owed, QDate at, const AgingLimits& limits);

    // A debt of date (invalid: the opening debt, in the oldest band) open for units after its
    // linked payments; debts of 0 or less are skipped. Debts come newest first.
    void Add(const QDate& date, qint64 units);
    // Whether the debts given so far cover the amount owed: every older one is settled.
    bool Covered() const { return m_left <= 0; }
    AgedAmount Result() const;

private:
    QDate m_at;
    AgingLimits m_limits;
    qint64 m_owed;
    qint64 m_left;
    AgedAmount m_aged;
};

} // namespace tev
