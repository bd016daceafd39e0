/*
 * Compares ParseInt and ParseFloat with atoi and atof where those have a defined result, and with
 * fixed values where the parsers set their own rule, as for overflow. The two comparison tables
 * are read once as narrow text and once as UTF-16, so both overloads must agree. The remaining
 * cases cover doubled signs, foreign digits, NaN and a C locale with a decimal comma.
 */
#include "Core/Base/ParseNumber.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace base {
namespace {

// The table stays within the range of int, because atoi has no defined result beyond it.
TEST(ParseNumber, ValidIntegersMatchAtoi) {
    // clang-format off
    const char* texts[] = {"0",   "42",  "-42", "+42", "  \t\n7", "12abc", "007", "-0",  "2147483647",
                           "-2147483648", "abc", "",    "-",   "+",      " + 1", "3 4", "1e5", "0x1A"};
    // clang-format on
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseInt(text), std::atoi(text));
        const std::string narrow(text);
        EXPECT_EQ(ParseInt(std::u16string(narrow.begin(), narrow.end())), std::atoi(text));
    }
    // One sign is accepted. The second one ends the number before it has a digit, which gives 0.
    EXPECT_EQ(ParseInt("+-5"), 0);
    EXPECT_EQ(ParseInt(u"9\u0669"), 9);  // other scripts' digits are not digits
}

TEST(ParseNumber, OutOfRangeIntegersSaturate) {
    EXPECT_EQ(ParseInt("2147483648"), INT32_MAX);
    EXPECT_EQ(ParseInt("99999999999999999999999"), INT32_MAX);
    EXPECT_EQ(ParseInt("-2147483649"), INT32_MIN);
    // The trailing letter ends the number but does not undo the saturation.
    EXPECT_EQ(ParseInt("-99999999999999999999x"), INT32_MIN);
}

TEST(ParseNumber, ValidFloatsMatchAtof) {
    // clang-format off
    const char* texts[] = {"0",       "2.5",     "-2.5",   "+2.5",  " \t3.25", ".5",    "5.",     "1e3",
                           "1E-3",    "1e",      "1e+",    "2.5x",  "abc",     "",      ".",      "-",
                           "0x1p3",   "0X1.8P1", "0x",     "0xg",   "-0x10",   "inf",   "-Infinity",
                           "1e-40",   "3.4028234e38",      "0.1",   "123456789", "1.17549435e-38",
                           "7.006492321624085e-46"};
    // clang-format on
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const float expected = static_cast<float>(std::atof(text));
        // Written-out infinities must match atof's and stay infinite, unlike numbers that are
        // merely too large, which saturate.
        EXPECT_EQ(ParseFloat(text), expected);
        const std::string narrow(text);
        EXPECT_EQ(ParseFloat(std::u16string(narrow.begin(), narrow.end())), expected);
    }
    // NaN is not equal to itself, so it cannot go through the table.
    EXPECT_TRUE(std::isnan(ParseFloat("nan")));
    EXPECT_TRUE(std::isnan(ParseFloat("nan(1)")));
    EXPECT_EQ(ParseFloat("+-5"), 0.0f);
    EXPECT_EQ(ParseFloat("0x-1"), 0.0f);
}

TEST(ParseNumber, FloatsIgnoreTheCLocale) {
    // A locale with a decimal comma, where one is installed, must not change reading.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = previous ? previous : "C";
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
    }
    EXPECT_EQ(ParseFloat("2.5"), 2.5f);
    // The comma ends the number even where the locale would read it as the decimal point.
    EXPECT_EQ(ParseFloat("2,5"), 2.0f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ParseNumber, OutOfRangeFloatsSaturateOrGoToZero) {
    struct Case {
        const char* text;
        float expected;
    };
    // 1e39 fits a double but exceeds FLT_MAX, while 1e400 exceeds both, and each must give FLT_MAX
    // rather than infinity. 0.0000000001e-300 is 1e-310, far below the smallest float, so it
    // becomes 0.
    const Case cases[] = {
        {"1e39", FLT_MAX},
        {"-1e39", -FLT_MAX},
        {"1e400", FLT_MAX},
        {"-1e400", -FLT_MAX},
        {"123456789012345678901234567890123456789012345678901234567890e300", FLT_MAX},
        {"0.0000000001e-300", 0.0f},
        {"1e-400", 0.0f},
        {"100000e-400", 0.0f},
        {"0x1p5000", FLT_MAX},
        {"0x1p-5000", 0.0f},
        {"1e99999999999999999999", FLT_MAX},
        {"1e-99999999999999999999", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFloat(c.text), c.expected);
    }
    // Negative zero compares equal to zero, so the kept sign needs its own check.
    EXPECT_TRUE(std::signbit(ParseFloat("-1e-400")));
}

}  // namespace
}  // namespace base
