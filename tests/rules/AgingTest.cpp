// The bands of days and the spread of one customer's open amount over its debts.

#include "rules/Aging.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

const QDate kAt(2024, 3, 31);

TEST(AgingLimitsTest, BandsCaptionsAndTheSettingsText) {
    const AgingLimits limits;
    // The last day of a band is in it; a later bill (none should come) is in the first.
    const std::pair<int, int> ages[] = {{-3, 0}, {0, 0},  {30, 0}, {31, 1},  {60, 1},
                                        {61, 2}, {90, 2}, {91, 3}, {4000, 3}};
    for (const auto& [age, band] : ages)
        EXPECT_EQ(AgingBand(limits, age), band) << age;
    EXPECT_EQ(AgingBandCaption(limits, 0), u"0-30天"_s);
    EXPECT_EQ(AgingBandCaption(limits, 1), u"31-60天"_s);
    EXPECT_EQ(AgingBandCaption(limits, 2), u"61-90天"_s);
    EXPECT_EQ(AgingBandCaption(limits, 3), u"90天以上"_s);

    const AgingLimits weekly{{7, 14, 365}};
    EXPECT_EQ(AgingBandCaption(weekly, 1), u"8-14天"_s);
    EXPECT_EQ(AgingLimitsText(weekly), u"7,14,365"_s);
    EXPECT_EQ(ParseAgingLimits(u" 7, 14 ,365"_s), weekly);
    for (const QString& bad : {u""_s, u"30,60"_s, u"30,60,90,120"_s, u"60,30,90"_s, u"30,30,90"_s,
                               u"0,30,60"_s, u"30,60,x"_s, u"30,60,10000"_s})
        EXPECT_FALSE(ParseAgingLimits(bad)) << bad.toStdString();
}

TEST(AgingLimitsTest, WhatALinkedPaymentLeavesOpen) {
    EXPECT_EQ(OpenAfterLinked(1000, 0), 1000);
    EXPECT_EQ(OpenAfterLinked(1000, 400), 600);
    EXPECT_EQ(OpenAfterLinked(1000, 1500), 0) << "the rest of an overpayment goes to the older debts";
    EXPECT_EQ(OpenAfterLinked(1000, -200), 1000) << "a refund linked to the bill reopens nothing of it";
    EXPECT_EQ(OpenAfterLinked(-1000, 0), 0) << "a bill of the other side is no debt";
}

struct Debt {
    QDate date; // invalid: the opening debt
    qint64 units;
};

struct SpreadCase {
    const char* what;
    qint64 owed;
    std::vector<Debt> newestFirst;
    std::array<qint64, kAgingBands> bands;
    qint64 unallocated;
    std::optional<QDate> oldest;
    bool openingOpen;
};

class AgingSpreadTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(AgingSpreadTest, TheNewestDebtsStayOpenForWhatIsOwed) {
    const SpreadCase& c = GetParam();
    AgingSpread spread(c.owed, kAt, AgingLimits());
    for (const Debt& d : c.newestFirst)
        spread.Add(d.date, d.units);
    const AgedAmount aged = spread.Result();
    EXPECT_EQ(aged.bands, c.bands);
    EXPECT_EQ(aged.unallocated, c.unallocated);
    EXPECT_EQ(aged.total, c.owed);
    EXPECT_EQ(aged.oldest, c.oldest);
    EXPECT_EQ(aged.openingOpen, c.openingOpen);
    qint64 sum = aged.unallocated;
    for (const qint64 band : aged.bands)
        sum += band;
    EXPECT_EQ(sum, aged.total) << "the bands and the unallocated amount make the total";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AgingSpreadTest,
    ::testing::Values(
        // Owed 1,500 of bills of 1,000 (10 days old), 1,000 (45 days) and 1,000 (100 days): the
        // newest is open whole, half of the next, the oldest is settled.
        SpreadCase{"partly paid",
                   1500,
                   {{kAt.addDays(-10), 1000}, {kAt.addDays(-45), 1000}, {kAt.addDays(-100), 1000}},
                   {1000, 500, 0, 0},
                   0,
                   kAt.addDays(-45),
                   false},
        // Owed more than the bills: the opening debt is the oldest, in the last band.
        SpreadCase{"opening debt open",
                   2500,
                   {{kAt.addDays(-61), 1000}, {QDate(), 2000}},
                   {0, 0, 1000, 1500},
                   0,
                   kAt.addDays(-61),
                   true},
        // Owed more than every debt: an advance paid out, with no debt for it.
        SpreadCase{"unallocated", 800, {{kAt, 300}}, {300, 0, 0, 0}, 500, kAt, false},
        // Nothing but money paid out.
        SpreadCase{"no debts", 800, {}, {0, 0, 0, 0}, 800, std::nullopt, false},
        // A debt settled by its linked payment (0 left) is skipped, not taken for the oldest.
        SpreadCase{"settled debt skipped",
                   400,
                   {{kAt.addDays(-5), 0}, {kAt.addDays(-31), 400}, {kAt.addDays(-95), 900}},
                   {0, 400, 0, 0},
                   0,
                   kAt.addDays(-31),
                   false}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

} // namespace
