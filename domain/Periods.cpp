/*
 * Works out the first and last days of the day, month and year periods, and the one-year bound the
 * editors check.
 */
#include "domain/Periods.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace tev {

QDate MonthStart(QDate date) {
    return QDate(date.year(), date.month(), 1);
}

QDate MonthEnd(QDate date) {
    // For 2024-2-10: start 2024-2-1, a month on is 2024-3-1, a day back is 2024-2-29.
    return MonthStart(date).addMonths(1).addDays(-1);
}

Period DayOf(QDate date) {
    return {date, date};
}

Period MonthOf(QDate date) {
    return {MonthStart(date), MonthEnd(date)};
}

Period YearOf(QDate date) {
    return {QDate(date.year(), 1, 1), QDate(date.year(), 12, 31)};
}

Period AllTime() {
    return {};
}

bool MoreThanAYearFrom(QDate date, QDate working) {
    return date < working.addYears(-1) || date > working.addYears(1);
}

QString MonthWords(QDate date) {
    return u"本月（%1年%2月）"_s.arg(date.year()).arg(date.month());
}

} // namespace tev
