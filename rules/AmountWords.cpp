#include "rules/AmountWords.h"

#include "rules/PublicFunction.h"

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

constexpr qint64 CentLimit = 1000000000000000; // 10^15: beyond it a double misses cents
constexpr double FenLimit = 1e15;

QChar Digit(qint64 d) {
    return QStringView(u"零壹贰叁肆伍陆柒捌玖")[qsizetype(d)];
}

// 1 to 9999: each place with its unit, a run of zeros between places as one 零, none after
// the last place that holds a digit.
QString Section(qint64 n) {
    static const char16_t* const units[] = {u"仟", u"佰", u"拾", u""};
    QString text;
    bool zero = false;
    for (int place = 0; place < 4; ++place) {
        qint64 scale = 1;
        for (int i = place; i < 3; ++i)
            scale *= 10;
        const qint64 d = n / scale % 10;
        if (d == 0) {
            zero = !text.isEmpty();
            continue;
        }
        if (zero) text += u'零';
        zero = false;
        text += Digit(d);
        text += QString::fromUtf16(units[place]);
    }
    return text;
}

// A whole number of yuan above zero. The part above 亿 (or 万) is written first with its unit;
// a lower part that does not fill the highest place below the unit starts with 零.
QString Yuan(qint64 n) {
    const struct {
        qint64 scale;
        char16_t unit;
    } groups[] = {{100000000, u'亿'}, {10000, u'万'}};
    for (const auto& g : groups) {
        if (n < g.scale) continue;
        const qint64 high = n / g.scale, low = n % g.scale;
        QString text = Yuan(high) + g.unit;
        if (low == 0) return text;
        if (low < g.scale / 10) text += u'零';
        return text + Yuan(low);
    }
    return Section(n);
}

} // namespace

QString CentsInWords(qint64 cents) {
    if (cents <= -CentLimit || cents >= CentLimit) return {};
    if (cents == 0) return u"零元整"_s;
    QString text = cents < 0 ? u"负"_s : QString();
    const qint64 whole = std::abs(cents);
    const qint64 yuan = whole / 100, jiao = whole / 10 % 10, fen = whole % 10;
    if (yuan > 0) text += Yuan(yuan) + u'元';
    if (jiao == 0 && fen == 0) return text + u'整';
    if (jiao > 0) {
        text += Digit(jiao);
        text += u'角';
    } else if (yuan > 0) {
        text += u'零';
    }
    if (fen > 0) {
        text += Digit(fen);
        text += u'分';
    }
    return text;
}

QString AmountInWords(double amount) {
    if (!std::isfinite(amount) || std::fabs(amount / 0.01) >= FenLimit) return {};
    return CentsInWords(RoundUnits(AmountUnits(amount), 2) / 100);
}

} // namespace tev
