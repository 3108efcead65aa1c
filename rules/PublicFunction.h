#pragma once
// The shared routines every window uses that are plain rules: text checks, amount
// parsing and formatting, document numbers, and the connection string.

#include <QString>

#include <optional>

namespace tev {

// True when text is non-empty and every character is "0" to "9".
bool IsDigitString(const QString& text);
// True when text is non-empty and every character is "0" to "9" or "." (any number of points).
bool IsDecimalString(const QString& text);

// Amount typed by a user. Empty text and text failing IsDecimalString give 0 (so -5,
// 1,000 and 12元 give 0). Text that passes the check but is no number ("." or "1.2.3")
// gives no value: callers refuse it with their amount-format message before writing.
std::optional<double> ParseAmount(const QString& text);

// What an amount box holds. A plain amount is digits with at most one decimal point (blanks
// at either end aside): "99.5", "007", ".5". Everything else — a sign, a separator, a unit,
// letters, a second point — is Invalid: the box's owner refuses it with "金额格式有误，请重新
// 输入" and writes nothing, never stores 0 in its place. What an Empty box means is the box's
// own rule (0 for a bill's amount or a customer's opening debt, no bound for a search).
struct AmountEntry {
    enum State { Empty, Amount, Invalid } state = Empty;
    double value = 0;
    // Digits after the point as typed (the voucher editor limits them to four).
    int decimals = 0;
};
AmountEntry ReadAmountEntry(const QString& text);

// Amounts are exact decimals of at most four places. The program counts them in units of a
// ten-thousandth of a yuan and rounds every figure it shows with one rule, halves away from
// zero (四舍五入: 0.005 gives 0.01, -0.005 gives -0.01), on those exact units: a sum of
// vouchers that lands on half a cent rounds the same on every screen.
constexpr qint64 UnitsPerYuan = 10000;
// An amount's units: its stored value times 10000 to the nearest whole number, halves away from
// zero. The engine computes the same with the same arithmetic (the dialect's AmountUnits): a value is
// counted alike by every statement and every window. Values beyond the range of a 64-bit count
// are held at its ends, as the engine holds them.
qint64 AmountUnits(double amount);
// Units rounded to places decimals (0 to 4), halves away from zero.
qint64 RoundUnits(qint64 units, int places);
// Units as yuan.
double UnitsToAmount(qint64 units);
// A running total of amounts, added exactly in units: the total of many rows is the exact sum
// of what each row holds, whatever their order.
class AmountTotal {
public:
    void Add(double amount) { m_units += AmountUnits(amount); }
    double Value() const { return UnitsToAmount(m_units); }
    qint64 Units() const { return m_units; }

private:
    qint64 m_units = 0;
};
// An amount rounded to places decimals (0 to 4) by the one rule: the figure every window,
// list, footer, printout, report and export shows. RoundAmount(x, 2) is the rounding to cents.
double RoundAmount(double amount, int places);

// Amounts below this in size have at most 15 significant digits in units: the double nearest
// to such a decimal is written back as exactly that decimal.
constexpr double PlainDigitsBelow = 1e11;
// Units already rounded to places decimals (0 to 4), written with exactly that many decimals
// and "." as the point: what QString::number(RoundAmount(x, places), 'f', places) writes for an
// amount x below PlainDigitsBelow in size, without taking the double apart.
QString UnitsDecimal(qint64 units, int places);

// Rounded to four decimals by the one rule (RoundAmount), written in the shortest form with up
// to 15 significant digits, no separators and no trailing zeros. "." is the point, there is
// never an exponent (1e15 gives 1000000000000000) and minus zero gives "0".
QString FormatAmount(double value);
// An amount as a page shows it: rounded at four decimals, like FormatAmount. A sum of many
// amounts can carry a floating-point residue (0.1 + 0.2 − 0.3); the sign and the icon of a
// tile follow the figure shown, never the residue.
double ShownAmount(double amount);

// The connection string of the original engine; kept for the places that show it.
QString MakeConnectionString(const QString& databasePath, const QString& password);

// The next document number: the tail starts at the first "1" to "9"; it is increased by one.
// Empty text, text without such a digit, or a tail that is not all digits gives empty text.
// A tail beyond 2147483647 (the signed 32-bit range) also gives empty text: no number is
// proposed. Leading zeros stay in the prefix, so BL0009 gives BL00010.
QString NextSerialNumber(const QString& number);
// Empty text and text without "1" to "9" are valid; otherwise the tail must be all digits.
bool IsValidSerialNumber(const QString& number);

// The first maxBytes bytes of text in the GBK code page, never splitting a character.
// A character GBK cannot hold is kept and counted as two bytes.
QString GbkLeft(const QString& text, int maxBytes);
// Text encoded in GBK, and back. A character GBK cannot hold is written as "?"; bytes that are
// no GBK text are read as U+FFFD.
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);

} // namespace tev
