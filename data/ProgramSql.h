#pragma once
// The part of reading the program's statements that every engine shares: dates written as
// #yyyy-M-d# become ISO text ('yyyy-MM-dd', the form the dates are stored in, so they compare
// as dates), True and False become 1 and 0 (the flags are integer columns). Text inside '…'
// is left alone.

#include <QString>

namespace tev {

QString TranslateProgramSql(const QString& programSql);

} // namespace tev
