/*
 * Turns the values a report prints into text. FormatReportValue chooses by the format: a pattern
 * containing 0 or # formats numbers through a parsed, per-thread cached NumberPattern and the
 * program's unit rounding, and any other non-empty format formats dates and times. Without a
 * usable format each type has a fixed default text. ReportNumber reads numbers from numeric
 * variants and from texts, with a fast path for plain decimals. PlainNumber writes a number with
 * at most four decimals and no trailing zeros.
 */
#include "report_engine/ReportFormat.h"

#include "rules/PublicFunction.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// Any 0 or # makes the format a number pattern; a text such as "yyyy-MM-dd" has neither and is
// treated as a date pattern.
bool IsNumberPattern(const QString& format) {
    return format.contains(u'0') || format.contains(u'#');
}

// A number pattern taken apart: what stands before and after the digits, and how the digits
// are written.
struct NumberPattern {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int fixed = 0;    // decimals always written
    int optional = 0; // decimals written when not zero
    bool leadingZero = false;
};

// For "Total #,##0.00 kg" the prefix is "Total ", the digits "#,##0.00" and the suffix " kg";
// everything between the first and last of 0 # , . counts as digits.
NumberPattern ReadNumberPattern(const QString& format) {
    // Split the pattern into prefix, digits and suffix.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'0' || c == u'#' || c == u',' || c == u'.') {
            if (first < 0) first = i;
            last = i;
        }
    }
    NumberPattern p;
    p.prefix = format.left(first);
    p.suffix = format.mid(last + 1);
    const QString digits = format.mid(first, last - first + 1);
    p.grouping = digits.contains(u',');
    const qsizetype point = digits.indexOf(u'.');
    const QString decimals = point < 0 ? QString() : digits.mid(point + 1);
    // Zeros after the point are fixed decimals and # are optional ones: "0.0##" gives fixed 1 and
    // optional 2.
    p.fixed = int(decimals.count(u'0'));
    p.optional = int(decimals.count(u'#'));
    const QString whole = point < 0 ? digits : digits.left(point);
    // A 0 in the whole part keeps the leading zero: "0.00" writes 0.5 as "0.50", while "#.00"
    // writes it as ".50".
    p.leadingZero = whole.contains(u'0');
    return p;
}

// A report writes every row's numbers with the same few patterns: each is taken apart once.
const NumberPattern& PatternOf(const QString& format) {
    // thread_local gives each thread its own cache, so no lock is needed; past 256 patterns it is
    // emptied rather than left to grow.
    thread_local QHash<QString, NumberPattern> patterns;
    auto it = patterns.constFind(format);
    if (it == patterns.cend()) {
        if (patterns.size() > 256) patterns.clear();
        it = patterns.insert(format, ReadNumberPattern(format));
    }
    return *it;
}

QString FormatNumber(double value, const QString& format) {
    const NumberPattern& pattern = PatternOf(format);
    const QString& prefix = pattern.prefix;
    const QString& suffix = pattern.suffix;
    const bool grouping = pattern.grouping;
    const int fixed = pattern.fixed;
    const int optional = pattern.optional;
    const bool leadingZero = pattern.leadingZero;

    // Amounts are rounded by the program's one rule on their exact units (halves away from
    // zero), not by how the nearest binary fraction happens to fall.
    const int places = fixed + optional;
    double rounded = value;
    QString text;
    // Up to four places and below PlainDigitsBelow, the digits come from the absolute rounded
    // units, so the sign is added once at the end.
    if (places <= 4 && std::fabs(value) < PlainDigitsBelow) {
        // The common case: the digits straight from the rounded units.
        const qint64 units = RoundUnits(AmountUnits(value), places);
        rounded = UnitsToAmount(units);
        text = UnitsDecimal(units < 0 ? -units : units, places);
    } else {
        // Beyond four places the value is not rounded here and QString::number writes it as it is.
        if (places <= 4) rounded = RoundAmount(value, places);
        text = QString::number(std::abs(rounded), 'f', places);
    }
    // Drop the optional decimals that are zero.
    if (optional > 0) {
        int drop = 0;
        // At most optional zeros are chopped, so fixed decimals stay: "0.0#" writes 2.50 as "2.5"
        // and 2.00 as "2.0", and "#.##" writes 2.00 as "2".
        while (drop < optional && text.endsWith(u'0')) {
            text.chop(1);
            ++drop;
        }
        if (text.endsWith(u'.')) text.chop(1);
    }
    const qsizetype dot = text.indexOf(u'.');
    QString intPart = dot < 0 ? text : text.left(dot);
    const QString fracPart = dot < 0 ? QString() : text.mid(dot + 1);
    // The zero before the point is dropped only when decimals follow, so a bare 0 keeps its digit.
    if (!leadingZero && intPart == u"0"_s && !fracPart.isEmpty()) intPart.clear();
    if (grouping) {
        // Commas go every three digits counting from the right, stopping before index 0: "1234567"
        // becomes "1,234,567", never ",123".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    QString number = fracPart.isEmpty() ? intPart : intPart + u'.' + fracPart;
    if (number.isEmpty()) number = u"0"_s;
    // The minus is kept only when a nonzero digit remains, so -0.004 with "0.00" prints "0.00"
    // without a sign.
    const bool zero =
        std::none_of(number.cbegin(), number.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    const QString sign = (rounded < 0 && !zero) ? u"-"_s : QString();
    // The sign goes before the prefix: -5 with "$0" gives "-$5".
    return sign + prefix + number + suffix;
}

// A QDate becomes midnight with hasTime false; a QDateTime counts as having a time only when it is
// not midnight.
bool ReadDateTime(const QVariant& value, QDateTime* out, bool* hasTime) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        *out = QDateTime(value.toDate(), QTime(0, 0));
        *hasTime = false;
        return out->isValid();
    case QMetaType::QDateTime:
        *out = value.toDateTime();
        *hasTime = out->time() != QTime(0, 0);
        return out->isValid();
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        // Texts shorter than 8 or longer than 30 characters are not tried as dates, so a short
        // number such as "12345" is left alone.
        if (s.size() < 8 || s.size() > 30) return false;
        // An ISO date is tried first, then an ISO date-time, then "yyyy-MM-dd HH:mm:ss" with a
        // space.
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid()) {
            *out = QDateTime(d, QTime(0, 0));
            *hasTime = false;
            return true;
        }
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) dt = QDateTime::fromString(s, u"yyyy-MM-dd HH:mm:ss"_s);
        if (!dt.isValid()) return false;
        *out = dt;
        *hasTime = dt.time() != QTime(0, 0);
        return true;
    }
    default:
        return false;
    }
}

// A text of an optional minus, digits and at most one point between digits, read as the
// nearest double (as the general reading does); nothing for any other text.
std::optional<double> PlainDecimal(const QString& text) {
    // At most 40 characters fit the stack buffer; longer texts are refused here and take the
    // general path.
    constexpr qsizetype kLongest = 40;
    const qsizetype size = text.size();
    if (size == 0 || size > kLongest) return std::nullopt;
    char latin[kLongest];
    bool point = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            // A point needs a digit before it and a character after it, so ".5", "-.5" and "5."
            // are refused, as is a second point or a lone "-".
            const bool between = i > 0 && latin[i - 1] != '-' && i + 1 < size;
            if (point || !between) return std::nullopt;
            point = true;
        } else if (!(c >= u'0' && c <= u'9') && !(c == u'-' && i == 0 && size > 1)) {
            return std::nullopt;
        }
        latin[i] = char(c);
    }
    double value = 0;
    // from_chars reads the whole buffer without a locale or an allocation; anything left unread or
    // a value out of range is refused.
    const auto [end, error] = std::from_chars(latin, latin + size, value, std::chars_format::fixed);
    if (error != std::errc() || end != latin + size || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

QString PlainNumber(double value) {
    // Non-finite values print as empty text.
    if (!std::isfinite(value)) return QString();
    // Rounded to four places, then trailing zeros and a bare point are dropped: 2.5 gives "2.5",
    // 3.0 gives "3", and a tiny negative that rounds to zero loses its minus.
    QString text = QString::number(RoundAmount(value, 4), 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    if (text == u"-0"_s) text = u"0"_s;
    return text;
}

bool ReportNumber(const QVariant& value, double* number) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        *number = value.toDouble();
        return std::isfinite(*number);
    }
    case QMetaType::QString: {
        // A plain decimal ("-1234.5"), as the pool's texts are, is read without copies.
        const QString& text = *static_cast<const QString*>(value.constData());
        if (const std::optional<double> plain = PlainDecimal(text)) {
            *number = *plain;
            return true;
        }
        // The general path trims, removes thousands commas and reads with the C locale, so "
        // 1,234.5 " gives 1234.5.
        QString s = text.trimmed();
        if (s.isEmpty()) return false;
        s.remove(u',');
        bool ok = false;
        const double d = QLocale::c().toDouble(s, &ok);
        if (!ok || !std::isfinite(d)) return false;
        *number = d;
        return true;
    }
    default:
        return false;
    }
}

QString FormatReportValue(const QVariant& value, const QString& format) {
    // Invalid or null values print as nothing, whatever the format.
    if (!value.isValid() || value.isNull()) return QString();
    const int type = value.typeId();
    if (!format.isEmpty()) {
        if (IsNumberPattern(format)) {
            double d = 0;
            // A value that does not read as a number is not an error here: it falls through to its
            // type's default text.
            if (type != QMetaType::Bool && ReportNumber(value, &d)) return FormatNumber(d, format);
        } else {
            QDateTime dt;
            bool hasTime = false;
            // Likewise a value that is no date is written by its type even under a date pattern.
            if (ReadDateTime(value, &dt, &hasTime)) return dt.toString(format);
        }
    }
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Without a usable format, doubles go through PlainNumber, so 1.5 prints "1.5" and 2.0
        // prints "2".
        return PlainNumber(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? u"是"_s : u"否"_s;
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight is written as a date alone.
        return dt.time() == QTime(0, 0) ? dt.toString(u"yyyy-MM-dd"_s)
                                        : dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    default:
        // Integers, strings and every other type use QVariant's own text.
        return value.toString();
    }
}

} // namespace tev
