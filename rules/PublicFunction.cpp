#include "rules/PublicFunction.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Writes a number in exponent form ("1.5e+20") out in plain digits ("150000000000000000000").
// Only amounts of 1e15 and more reach this; a rounded amount is never small enough for a
// negative exponent.
QString ExpandExponent(const QString& text) {
    const qsizetype e = text.indexOf(u'e');
    if (e < 0) return text;
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    QString sign;
    if (mantissa.startsWith(u'-')) {
        sign = u"-"_s;
        mantissa.remove(0, 1);
    }
    const qsizetype point = mantissa.indexOf(u'.');
    const qsizetype integerDigits = point < 0 ? mantissa.size() : point;
    mantissa.remove(u'.');
    const qsizetype newIntegerDigits = integerDigits + exponent;
    if (exponent < 0 || newIntegerDigits <= 0) return text;
    if (newIntegerDigits >= mantissa.size())
        return sign + mantissa + QString(newIntegerDigits - mantissa.size(), u'0');
    return sign + mantissa.left(newIntegerDigits) + u'.' + mantissa.mid(newIntegerDigits);
}

const char* const GbkName = "GBK";

// Amounts from here on are written as they are: their units would not fit in 64 bits.
constexpr double MaxCountedAmount = 9e14;

} // namespace

qint64 AmountUnits(double amount) {
    if (std::isnan(amount)) return 0;
    // The engine's CAST of a real: toward zero, held at the ends of the 64-bit range.
    const double scaled = amount * 10000.0 + (amount < 0 ? -0.5 : 0.5);
    if (scaled >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (scaled <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(scaled);
}

qint64 RoundUnits(qint64 units, int places) {
    static constexpr qint64 Steps[] = {10000, 1000, 100, 10, 1};
    const qint64 step = Steps[std::clamp(places, 0, 4)];
    if (step == 1) return units;
    const qint64 whole = units / step;
    const qint64 rest = units % step;
    if (rest * 2 >= step) return (whole + 1) * step;
    if (rest * 2 <= -step) return (whole - 1) * step;
    return whole * step;
}

double UnitsToAmount(qint64 units) {
    return double(units) / double(UnitsPerYuan);
}

double RoundAmount(double amount, int places) {
    if (!std::isfinite(amount)) return amount;
    // Beyond what units can count the value has no fourth decimal to round.
    if (std::fabs(amount) >= MaxCountedAmount) return amount + 0.0;
    return UnitsToAmount(RoundUnits(AmountUnits(amount), places)) + 0.0; // -0 becomes 0
}

bool IsDigitString(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (!IsAsciiDigit(c)) return false;
    }
    return true;
}

bool IsDecimalString(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (!IsAsciiDigit(c) && c != u'.') return false;
    }
    return true;
}

std::optional<double> ParseAmount(const QString& text) {
    if (text.isEmpty() || !IsDecimalString(text)) return 0.0;
    // Only ASCII digits and points are left, so the Latin-1 form is the text itself; from_chars
    // reads "." as the point whatever the user's locale.
    const QByteArray bytes = text.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

AmountEntry ReadAmountEntry(const QString& text) {
    AmountEntry entry;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return entry;
    entry.state = AmountEntry::Invalid;
    int points = 0;
    int digits = 0;
    for (QChar c : trimmed) {
        if (c == u'.') {
            ++points;
        } else if (IsAsciiDigit(c)) {
            ++digits;
            if (points == 1) ++entry.decimals;
        } else {
            return entry;
        }
    }
    if (points > 1 || digits == 0) return entry;
    const std::optional<double> value = ParseAmount(trimmed);
    if (!value || !std::isfinite(*value)) return entry;
    entry.state = AmountEntry::Amount;
    entry.value = *value;
    return entry;
}

QString UnitsDecimal(qint64 units, int places) {
    static constexpr quint64 Divisors[] = {10000, 1000, 100, 10, 1};
    places = std::clamp(places, 0, 4);
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* at = end;
    quint64 fraction = magnitude % 10000 / Divisors[places];
    for (int i = 0; i < places; ++i) {
        *--at = char('0' + fraction % 10);
        fraction /= 10;
    }
    if (places > 0) *--at = '.';
    quint64 whole = magnitude / 10000;
    do {
        *--at = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (units < 0) *--at = '-';
    return QString::fromLatin1(at, end - at);
}

QString FormatAmount(double value) {
    // The common case, without the general conversion: the four decimals of the units, their
    // trailing zeros dropped as 'g' drops them.
    if (std::fabs(value) < PlainDigitsBelow) {
        QString text = UnitsDecimal(AmountUnits(value), 4);
        qsizetype size = text.size();
        while (text[size - 1] == u'0')
            --size;
        if (text[size - 1] == u'.') --size;
        text.truncate(size);
        return text;
    }
    return ExpandExponent(QString::number(RoundAmount(value, 4), 'g', 15));
}

double ShownAmount(double amount) {
    return RoundAmount(amount, 4);
}

QString MakeConnectionString(const QString& databasePath, const QString& password) {
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s + databasePath +
           u";Persist Security Info=False;Jet OLEDB:Database Password="_s + password;
}

namespace {

// Index of the first "1" to "9", where a document number's tail begins; -1 when there is none.
qsizetype SerialTailStart(const QString& number) {
    for (qsizetype i = 0; i < number.size(); ++i) {
        if (number[i] >= u'1' && number[i] <= u'9') return i;
    }
    return -1;
}

} // namespace

QString NextSerialNumber(const QString& number) {
    const qsizetype start = SerialTailStart(number);
    if (start < 0) return {};
    const QString tail = number.mid(start);
    if (!IsDigitString(tail) || tail.size() > 10) return {};
    const qint64 value = tail.toLongLong();
    if (value > 2147483647) return {};
    return number.left(start) + QString::number(value + 1);
}

bool IsValidSerialNumber(const QString& number) {
    const qsizetype start = SerialTailStart(number);
    return start < 0 || IsDigitString(number.mid(start));
}

namespace {

// Bytes one character (a code point, given as its UTF-16 units) takes in GBK. A character
// GBK cannot hold is counted as two bytes, the width of every other non-ASCII character.
int GbkWidth(QStringView character) {
    if (character.size() == 1 && character[0].unicode() < 0x80) return 1;
    // A fresh encoder each time: its error flag stays set once raised.
    QStringEncoder encoder(GbkName);
    const QByteArray bytes = encoder.encode(character);
    if (encoder.hasError() || bytes.isEmpty()) return 2;
    return int(bytes.size());
}

} // namespace

QString GbkLeft(const QString& text, int maxBytes) {
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const int width = GbkWidth(QStringView(text).mid(i, length));
        if (used + width > maxBytes) break;
        used += width;
        i += length;
    }
    return text.left(i);
}

QByteArray ToGbk(const QString& text) {
    QStringEncoder encoder(GbkName);
    Q_ASSERT_X(encoder.isValid(), "ToGbk", "Qt has no GBK converter (built without ICU)");
    return encoder.encode(text);
}

QString FromGbk(const QByteArray& bytes) {
    QStringDecoder decoder(GbkName);
    Q_ASSERT_X(decoder.isValid(), "FromGbk", "Qt has no GBK converter (built without ICU)");
    return decoder.decode(bytes);
}

} // namespace tev
