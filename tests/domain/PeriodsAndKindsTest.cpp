// The periods the program counts in and the texts of its kinds.

#include "domain/Kinds.h"
#include "domain/Periods.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Each case pairs a working date with the month and year it falls in: the leap day 2024-02-29, a
// non-leap February 2023 and a year's last day test the ends of months and years.
TEST(Periods, MonthsAndYearsOfAWorkingDate) {
    const struct {
        QDate date;
        Period month, year;
    } cases[] = {
        {QDate(2024, 2, 29),
         {QDate(2024, 2, 1), QDate(2024, 2, 29)},
         {QDate(2024, 1, 1), QDate(2024, 12, 31)}},
        {QDate(2023, 2, 1),
         {QDate(2023, 2, 1), QDate(2023, 2, 28)},
         {QDate(2023, 1, 1), QDate(2023, 12, 31)}},
        {QDate(2023, 12, 31),
         {QDate(2023, 12, 1), QDate(2023, 12, 31)},
         {QDate(2023, 1, 1), QDate(2023, 12, 31)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonthOf(c.date), c.month);
        EXPECT_EQ(YearOf(c.date), c.year);
        // A day period starts and ends on the date itself, so its first and last dates are equal.
        EXPECT_EQ(DayOf(c.date), (Period{c.date, c.date}));
        // MonthStart and MonthEnd must agree with the bounds of MonthOf; for example, 2023-02-01
        // gives 2023-02-01 and 2023-02-28.
        EXPECT_EQ(MonthStart(c.date), c.month.first);
        EXPECT_EQ(MonthEnd(c.date), c.month.last);
    }
    EXPECT_TRUE(AllTime().IsAllTime());
    // The month words name the date's year and month without the day, so 2024-03-15 reads
    // 本月（2024年3月）.
    EXPECT_EQ(MonthWords(QDate(2024, 3, 15)), u"本月（2024年3月）"_s);
}

// Each case says whether the date lies more than a year from the working date, in either
// direction, and a date exactly one calendar year away is not far. From the leap day 2024-02-29,
// both 2025-02-28 and 2023-02-28 are within a year, while 2025-03-01 and 2023-02-27 are beyond it.
TEST(Periods, MoreThanAYearFromTheWorkingDate) {
    const struct {
        QDate date, working;
        bool far;
    } cases[] = {
        {QDate(2024, 3, 10), QDate(2024, 3, 10), false},
        {QDate(2025, 3, 10), QDate(2024, 3, 10), false}, // exactly a year after
        {QDate(2025, 3, 11), QDate(2024, 3, 10), true},
        {QDate(2023, 3, 10), QDate(2024, 3, 10), false}, // exactly a year before
        {QDate(2023, 3, 9), QDate(2024, 3, 10), true},
        {QDate(2099, 12, 31), QDate(2024, 3, 10), true},
        {QDate(1999, 1, 1), QDate(2024, 3, 10), true},
        {QDate(2025, 2, 28), QDate(2024, 2, 29), false}, // a year from a leap day
        {QDate(2025, 3, 1), QDate(2024, 2, 29), true},
        {QDate(2023, 2, 28), QDate(2024, 2, 29), false},
        {QDate(2023, 2, 27), QDate(2024, 2, 29), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoreThanAYearFrom(c.date, c.working), c.far)
            << c.date.toString(Qt::ISODate).toStdString() << " from "
            << c.working.toString(Qt::ISODate).toStdString();
}

// Every listed kind's text must read back to the same kind, so Text and each FromText function
// stay inverse.
TEST(Kinds, EveryKindReadsBackFromItsText) {
    for (BillKind k : {BillKind::Sales, BillKind::Purchase})
        EXPECT_EQ(BillKindFromText(Text(k)), k);
    for (VoucherKind k : {VoucherKind::Income, VoucherKind::Expense})
        EXPECT_EQ(VoucherKindFromText(Text(k)), k);
    for (OpenMode m : {OpenMode::New, OpenMode::Change})
        EXPECT_EQ(OpenModeFromText(Text(m)), m);
    for (Role r : {Role::Administrator, Role::FinanceSupervisor, Role::FinanceDirector, Role::GeneralManager,
                   Role::Salesman})
        EXPECT_EQ(RoleFromText(Text(r)), r);
    EXPECT_EQ(Text(BillKind::Sales), u"销售开单"_s);
    EXPECT_EQ(Text(VoucherKind::Expense), u"财务支出单"_s);
    // A text that is only part of a kind's text, or a word that is no kind, reads back as no kind
    // rather than as the nearest one.
    EXPECT_FALSE(BillKindFromText(u"销售"_s).has_value());
    EXPECT_FALSE(RoleFromText(u"访客"_s).has_value());
    // A voucher of 0 is income.
    EXPECT_EQ(VoucherKindOfSum(0), VoucherKind::Income);
    // Any sum below zero is an expense, even when it is only one cent below.
    EXPECT_EQ(VoucherKindOfSum(-0.01), VoucherKind::Expense);
}

} // namespace
