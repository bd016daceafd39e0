/*
 * Pins down the exact text that the formatter produces for integers, text and floats under
 * combinations of width, precision, sign, padding, alignment and radix. A table row names its
 * value and only the settings that differ from the defaults; Apply copies them into a fresh
 * ValueFormatter, one writer runs, and the text is compared as a whole. The later tests cover very
 * large fixed values, NaN and infinity, and the independence of copied formatters. Writers append
 * to their output, so a formatter used twice would carry over earlier text.
 */
#include "Core/Base/FormatDirective.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Core/Base/ValueFormatter.h"

namespace base {
namespace {

using Spec = FormatSpec<char>;

// Defaults here stand for an unadorned directive. The tables use designated initialisers, which
// must follow the declaration order, so moving a field breaks rows that name it together with
// others.
struct Settings {
    std::int32_t width = 0;
    std::int32_t precision = 0;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    bool upper = false;
    bool alternate = false;
    std::int32_t floatStyle = Spec::FLOAT_GENERAL;
    std::int32_t alignment = Spec::ALIGN_RIGHT;
    std::int32_t radix = Spec::RADIX_DECIMAL;
};

template <typename Char>
void Apply(FormatSpec<Char>& spec, const Settings& s) {
    // Every setting is copied by hand: a field added to Settings but not here would be ignored by
    // the tables without any error.
    spec.width = s.width;
    spec.precision = s.precision;
    spec.zeroPad = s.zeroPad;
    spec.plus = s.plus;
    spec.space = s.space;
    spec.upper = s.upper;
    spec.alternate = s.alternate;
    spec.floatStyle = s.floatStyle;
    spec.alignment = s.alignment;
    spec.radix = s.radix;
}

std::string WriteInt(std::int32_t value, const Settings& s) {
    ValueFormatter<char> f;
    Apply(f, s);
    f.WriteInt(value);
    return f.GetText();
}

std::string WriteFloat(float value, const Settings& s) {
    ValueFormatter<char> f;
    Apply(f, s);
    f.WriteFloat(value);
    return f.GetText();
}

// Signs and prefixes: plus wins over space, and neither changes a negative number. Hex, octal and
// binary show the 32-bit pattern, so -1 in hex is "ffffffff", and hex ignores plus. The alternate
// form adds "0x" in hex and a "0" in octal, even for zero, which gives "00"; in binary it adds
// nothing.
TEST(FormatSpec, WriteIntTable) {
    struct Case {
        std::int32_t value;
        Settings settings;
        const char* expected;
    };
    // Width is a minimum, so 123456 in width 3 stays whole. Zero padding goes between sign or
    // prefix and digits: 255 in width 8 is "0X", four zeros and "FF". It also wins over left
    // alignment, giving "000042". When centring leaves an odd number of spaces, the extra one goes
    // to the right: 42 in width 5 has one before and two after.
    const Case cases[] = {
        {42, {}, "42"},
        {42, {.plus = true}, "+42"},
        {-42, {}, "-42"},
        {-42, {.plus = true}, "-42"},
        {42, {.space = true}, " 42"},
        {42, {.plus = true, .space = true}, "+42"},
        {0, {}, "0"},
        {INT32_MIN, {}, "-2147483648"},
        {INT32_MAX, {}, "2147483647"},
        {255, {.upper = true, .alternate = true, .radix = Spec::RADIX_HEX}, "0XFF"},
        {255, {.alternate = true, .radix = Spec::RADIX_HEX}, "0xff"},
        {255, {.radix = Spec::RADIX_HEX}, "ff"},
        {255,
         {.width = 8, .zeroPad = true, .upper = true, .alternate = true, .radix = Spec::RADIX_HEX},
         "0X0000FF"},
        {255, {.width = 8, .alternate = true, .radix = Spec::RADIX_HEX}, "    0xff"},
        {255, {.plus = true, .radix = Spec::RADIX_HEX}, "ff"},
        {-1, {.radix = Spec::RADIX_HEX}, "ffffffff"},
        {-1, {.radix = Spec::RADIX_BINARY}, "11111111111111111111111111111111"},
        {-1, {.radix = Spec::RADIX_OCTAL}, "37777777777"},
        {0, {.alternate = true, .radix = Spec::RADIX_OCTAL}, "00"},
        {8, {.alternate = true, .radix = Spec::RADIX_OCTAL}, "010"},
        {8, {.width = 5, .zeroPad = true, .alternate = true, .radix = Spec::RADIX_OCTAL}, "00010"},
        {5, {.radix = Spec::RADIX_BINARY}, "101"},
        {0, {.radix = Spec::RADIX_BINARY}, "0"},
        {5, {.alternate = true, .radix = Spec::RADIX_BINARY}, "101"},
        {-42, {.width = 6, .zeroPad = true}, "-00042"},
        {42, {.width = 6, .zeroPad = true, .space = true}, " 00042"},
        {42, {.width = 6, .zeroPad = true, .plus = true}, "+00042"},
        {5, {.width = 2, .zeroPad = true}, "05"},
        {42, {.width = 6, .zeroPad = true, .alignment = Spec::ALIGN_LEFT}, "000042"},
        {42, {.width = 6}, "    42"},
        {42, {.width = 6, .alignment = Spec::ALIGN_LEFT}, "42    "},
        {42, {.width = 6, .alignment = Spec::ALIGN_CENTER}, "  42  "},
        {42, {.width = 5, .alignment = Spec::ALIGN_CENTER}, " 42  "},
        {123456, {.width = 3}, "123456"},
        {-123456, {.width = 3, .zeroPad = true}, "-123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(WriteInt(c.value, c.settings), c.expected);
    }
}

// Both sign settings are on and must have no effect. The values have their top bit set, so passing
// through a signed integer would show up as a minus sign.
TEST(FormatSpec, WriteUnsignedHasNoSign) {
    ValueFormatter<char> f;
    f.plus = true;
    f.space = true;
    f.WriteUnsigned(4294967295u);
    EXPECT_EQ(f.GetText(), "4294967295");
    ValueFormatter<char> hex;
    hex.radix = Spec::RADIX_HEX;
    hex.upper = true;
    hex.WriteUnsigned(0xDEADBEEFu);
    EXPECT_EQ(hex.GetText(), "DEADBEEF");
}

TEST(FormatSpec, WriteTextPadsButNeverCuts) {
    struct Case {
        const char* text;
        Settings settings;
        const char* expected;
    };
    // Text is padded with spaces even when zeroPad is set, and precision doesn't shorten it:
    // "abcdef" with width 2 and precision 2 comes out whole.
    const Case cases[] = {
        {"ab", {.width = 5}, "   ab"},
        {"ab", {.width = 5, .alignment = Spec::ALIGN_LEFT}, "ab   "},
        {"ab", {.width = 5, .alignment = Spec::ALIGN_CENTER}, " ab  "},
        {"ab", {.width = 5, .zeroPad = true}, "   ab"},
        {"abcdef", {.width = 2, .precision = 2}, "abcdef"},
        {"", {.width = 2}, "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ValueFormatter<char> f;
        Apply(f, c.settings);
        f.WriteText(c.text, std::char_traits<char>::length(c.text));
        EXPECT_EQ(f.GetText(), c.expected);
    }
}

TEST(FormatSpec, WritersAppendWithoutClearing) {
    std::u16string out = u"x=";
    FormatSpec<char16_t> spec;
    // A bare FormatSpec writes into a string supplied by the caller, so the existing "x=" must
    // survive and the three pieces must follow it in order.
    spec.output = &out;
    spec.WriteInt(-7);
    spec.WriteText(u",", 1);
    spec.WriteFloat(12.5f);
    EXPECT_EQ(out, u"x=-7,12.5");
}

// Precision counts significant digits here. 0 means six, so 1234567 becomes "1.23457e+006", and 7
// and 9 give the same seven digits. Trailing zeros are dropped, and exponents have at least three
// digits.
TEST(FormatSpec, WriteFloatGeneral) {
    struct Case {
        float value;
        Settings settings;
        const char* expected;
    };
    // The notation is chosen after rounding: 99.5 with two digits rounds to 100, which needs
    // three, so it becomes "1e+002", while 999.99994 with six digits rounds to plain "1000". On
    // the small side 0.0001 is still written out and 0.00001 isn't. Zero takes no sign, not even
    // -0.0 with plus set, and zeroPad pads floats with spaces.
    const Case cases[] = {
        {3.14159265f, {}, "3.14159"},
        {100.0f, {}, "100"},
        {25.0f, {}, "25"},
        {12.5f, {}, "12.5"},
        {0.5f, {}, "0.5"},
        {0.01f, {}, "0.01"},
        {0.0001f, {}, "0.0001"},
        {0.00001f, {}, "1e-005"},
        {999.99994f, {}, "1000"},
        {1e10f, {}, "1e+010"},
        {1e10f, {.upper = true}, "1E+010"},
        {123456.0f, {}, "123456"},
        {1234567.0f, {}, "1.23457e+006"},
        {-2.75f, {}, "-2.75"},
        {0.0f, {}, "0"},
        {-0.0f, {.plus = true}, "0"},
        {2.5f, {.plus = true}, "+2.5"},
        {2.5f, {.space = true}, " 2.5"},
        {12.5f, {.precision = 2}, "13"},
        {99.5f, {.precision = 2}, "1e+002"},
        {3.14159265f, {.precision = 9}, "3.141593"},
        {3.14159265f, {.precision = 7}, "3.141593"},
        {3.14159265f, {.precision = 1}, "3"},
        {2.5f, {.width = 6}, "   2.5"},
        {2.5f, {.width = 6, .zeroPad = true}, "   2.5"},
        {2.5f, {.width = 6, .alignment = Spec::ALIGN_LEFT}, "2.5   "},
        {std::numeric_limits<float>::max(), {}, "3.40282e+038"},
        {std::numeric_limits<float>::denorm_min(), {}, "1.4013e-045"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(WriteFloat(c.value, c.settings), c.expected);
    }
}

TEST(FormatSpec, WriteFloatScientificAndFixed) {
    // In these two styles precision counts the digits after the point, with 0 again meaning six,
    // and trailing zeros are kept: 1.0 in fixed style is "1.000000".
    struct Case {
        float value;
        Settings settings;
        const char* expected;
    };
    constexpr std::int32_t kSci = Spec::FLOAT_SCIENTIFIC;
    constexpr std::int32_t kFixed = Spec::FLOAT_FIXED;
    // The float nearest 0.0001 lies just below it, so its exponent is -5; the mantissa 9.9999997
    // then rounds to 10.000000 and isn't scaled again, hence "10.000000e-005". In fixed style an
    // exact half rounds away from zero: 0.125 with two digits gives "0.13".
    const Case cases[] = {
        {1.5f, {.floatStyle = kSci}, "1.500000e+000"},
        {1.5f, {.upper = true, .floatStyle = kSci}, "1.500000E+000"},
        {0.0f, {.floatStyle = kSci}, "0.000000e+000"},
        {0.0f, {.upper = true, .floatStyle = kSci}, "0.000000E+000"},
        {0.0001f, {.floatStyle = kSci}, "10.000000e-005"},
        {0.0099999998f, {.floatStyle = kSci}, "10.000000e-003"},
        {123456.0f, {.precision = 2, .floatStyle = kSci}, "1.23e+005"},
        {-2.5e-12f, {.precision = 3, .floatStyle = kSci}, "-2.500e-012"},
        {3e38f, {.precision = 1, .plus = true, .floatStyle = kSci}, "+3.0e+038"},
        {3.14159f, {.precision = 2, .floatStyle = kFixed}, "3.14"},
        {-2.5f, {.precision = 2, .floatStyle = kFixed}, "-2.50"},
        {0.0f, {.precision = 2, .floatStyle = kFixed}, "0.00"},
        {0.125f, {.precision = 2, .floatStyle = kFixed}, "0.13"},
        {0.0f, {.floatStyle = kFixed}, "0.000000"},
        {1.0f, {.floatStyle = kFixed}, "1.000000"},
        {16777216.0f, {.precision = 1, .floatStyle = kFixed}, "16777216.0"},
        {2.5f, {.width = 7, .precision = 2, .floatStyle = kFixed}, "   2.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(WriteFloat(c.value, c.settings), c.expected);
    }
}

// The fixed style's integer part is a 64-bit integer below 2^64; above it the
// float's exact value is written rather than a wrapped or saturated number.
TEST(FormatSpec, WriteFixedAboveTwoToThe64WritesExactDigits) {
    const Settings fixed{.precision = 2, .floatStyle = Spec::FLOAT_FIXED};
    // Still below 2^64 but above the largest signed 64-bit value, so the integer part must be held
    // unsigned. The digits are those of the float nearest to 1e19.
    EXPECT_EQ(WriteFloat(1e19f, fixed), "9999999980506447872.00");
    // Exactly 2^64, the first value that no longer fits the 64-bit integer part.
    EXPECT_EQ(WriteFloat(18446744073709551616.0f, fixed), "18446744073709551616.00");
    EXPECT_EQ(WriteFloat(1e20f, fixed), "100000002004087734272.00");
    EXPECT_EQ(WriteFloat(-std::numeric_limits<float>::max(), fixed),
              "-340282346638528859811704183484516925440.00");
}

// Neither value has digits to format, so the style makes no difference. NaN drops its sign and
// ignores plus, whereas infinity shows its sign even when plus is off. Zero padding turns into
// spaces: "+INF" in width 6 gets two in front.
TEST(FormatSpec, NanAndInfinityInEveryStyle) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (std::int32_t style : {Spec::FLOAT_GENERAL, Spec::FLOAT_SCIENTIFIC, Spec::FLOAT_FIXED}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(WriteFloat(nan, {.floatStyle = style}), "NaN");
        EXPECT_EQ(WriteFloat(-nan, {.plus = true, .floatStyle = style}), "NaN");
        EXPECT_EQ(WriteFloat(inf, {.floatStyle = style}), "+INF");
        EXPECT_EQ(WriteFloat(-inf, {.space = true, .floatStyle = style}), "-INF");
        EXPECT_EQ(WriteFloat(inf, {.width = 6, .zeroPad = true, .floatStyle = style}), "  +INF");
    }
}

TEST(ValueFormatter, StartsWithDefaultsAndCopiesWriteToTheirOwnText) {
    ValueFormatter<char16_t> f;
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.floatStyle, FormatSpec<char16_t>::FLOAT_GENERAL);
    f.WriteInt(-5);
    // The copy takes over the text "-5" but must write to its own string. If its output still
    // pointed at the original's text, the 1 and the 2 would both land there, instead of giving
    // "-51" and "-52".
    ValueFormatter<char16_t> copy(f);
    copy.WriteInt(1);
    f.WriteInt(2);
    EXPECT_EQ(f.GetText(), u"-52");
    EXPECT_EQ(copy.GetText(), u"-51");
    // Assignment replaces the copy's "-51" with "-52" and has to keep the two apart as well: the
    // 0.5 written next appears only in the copy.
    copy = f;
    copy.WriteFloat(0.5f);
    EXPECT_EQ(copy.GetText(), u"-520.5");
    EXPECT_EQ(f.GetText(), u"-52");
}

}  // namespace
}  // namespace base
