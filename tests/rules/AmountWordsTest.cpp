#include "rules/AmountWords.h"

#include "rules/Capitals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace tev;

TEST(AmountWords, ConventionalForm) {
    struct Case {
        double amount;
        QString words;
    };
    const Case cases[] = {
        // Whole yuan take 整; jiao and fen none.
        {0, u"零元整"_s},
        {1, u"壹元整"_s},
        {10, u"壹拾元整"_s},
        {100000, u"壹拾万元整"_s},
        {200000000, u"贰亿元整"_s},
        {0.5, u"伍角"_s},
        {0.05, u"伍分"_s},
        {0.55, u"伍角伍分"_s},
        {10.5, u"壹拾元伍角"_s},
        {1001.5, u"壹仟零壹元伍角"_s},
        {1.05, u"壹元零伍分"_s},
        {1001.05, u"壹仟零壹元零伍分"_s},
        {1234567.89, u"壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"_s},
        // A run of zeros inside the yuan is one 零, within a group and across 万 and 亿.
        {1010, u"壹仟零壹拾元整"_s},
        {10005, u"壹万零伍元整"_s},
        {10010, u"壹万零壹拾元整"_s},
        {100100, u"壹拾万零壹佰元整"_s},
        {101000, u"壹拾万壹仟元整"_s},
        {1000001, u"壹佰万零壹元整"_s},
        {10001000, u"壹仟万壹仟元整"_s},
        {100010000, u"壹亿零壹万元整"_s},
        {100001000, u"壹亿零壹仟元整"_s},
        {150000000, u"壹亿伍仟万元整"_s},
        {1000000001, u"壹拾亿零壹元整"_s},
        {1000000000000, u"壹万亿元整"_s},
        {1234567890123.45, u"壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分"_s},
        {9999999999999.99, u"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"_s},
        // Below zero: 负 first; what rounds to nothing is 零元整.
        {-0.5, u"负伍角"_s},
        {-100010000, u"负壹亿零壹万元整"_s},
        {-0.004, u"零元整"_s},
        // Cents by the program's one rule: halves away from zero, on the exact units.
        {0.125, u"壹角叁分"_s},
        {-0.125, u"负壹角叁分"_s},
        {2.999, u"叁元整"_s},
        {0.995, u"壹元整"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(c.amount), c.words) << c.amount;
}

TEST(AmountWords, BeyondExactCentsIsEmpty) {
    // Where the boxed form gives no digits, the words are empty too.
    for (double amount :
         {1e13, -1e13, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(AmountToCentDigits(std::fabs(amount)), u""_s) << amount;
        EXPECT_EQ(AmountInWords(amount), u""_s) << amount;
    }
    EXPECT_EQ(CentsInWords(999999999999999),
              u"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"_s);
    EXPECT_EQ(CentsInWords(1000000000000000), u""_s);
    EXPECT_EQ(CentsInWords(-1000000000000000), u""_s);
    EXPECT_EQ(CentsInWords(std::numeric_limits<qint64>::min()), u""_s);
}
