/*
 * Runs short strings through ToWide and ToNarrow and compares the results with literal bytes and
 * UTF-16 units. Both functions appear in two forms: one returns the converted text, the other
 * fills an output string and returns a result code, which is how bad input is told from good.
 * ENCODING_PLAIN is expected to map units one to one without decoding. ENCODING_ANSI and
 * ENCODING_OEM are held to the same UTF-8 bytes as ENCODING_UTF8, except that they stop at a zero
 * character.
 */
#include "Core/Base/String.h"

#include <gtest/gtest.h>

namespace base {
namespace {

const StringEncoding kAllEncodings[] = {ENCODING_PLAIN, ENCODING_UTF8, ENCODING_ANSI, ENCODING_OEM};

TEST(StringConversion, EmptySourceGivesEmptyResultInEveryEncoding) {
    for (StringEncoding encoding : kAllEncodings) {
        SCOPED_TRACE(encoding);
        EXPECT_EQ(ToWide(encoding, ""), u"");
        EXPECT_EQ(ToNarrow(encoding, u""), "");
    }
}

TEST(StringConversion, UnknownEncodingGivesEmptyResultAndFails) {
    // This number has to stay outside the enumeration; an encoding added with the value 4 would
    // turn this case into a real conversion.
    const auto unknown = static_cast<StringEncoding>(4);
    EXPECT_EQ(ToWide(unknown, "abc"), u"");
    EXPECT_EQ(ToNarrow(unknown, u"abc"), "");
    // Both outputs start with old text, so the checks below prove that a failed conversion clears
    // its output instead of leaving it alone.
    WString wide = u"old";
    String narrow = "old";
    EXPECT_EQ(ToWide(unknown, "abc", wide), RESULT_FAIL);
    EXPECT_EQ(ToNarrow(unknown, u"abc", narrow), RESULT_FAIL);
    EXPECT_EQ(wide, u"");
    EXPECT_EQ(narrow, "");
}

TEST(StringConversion, PlainSignExtendsHighBytesAndRoundTripsEveryByte) {
    EXPECT_EQ(ToWide(ENCODING_PLAIN, "abc"), u"abc");
    // The byte is widened as a signed value: 0xE9 is -23, which becomes 0xFFE9 in 16 bits and not
    // U+00E9. Narrowing drops the upper byte and gives 0xE9 back.
    EXPECT_EQ(ToWide(ENCODING_PLAIN, "\xE9"), WString(1, char16_t(0xFFE9)));
    EXPECT_EQ(ToNarrow(ENCODING_PLAIN, WString(1, char16_t(0xFFE9))), "\xE9");
    EXPECT_EQ(ToNarrow(ENCODING_PLAIN, u"\u0141"), "\x41");  // only the low byte

    String all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // The input includes the zero byte, so a size of 256 shows one unit per byte with no early
    // stop. Bytes from 0x80 up become 0xFF80 to 0xFFFF and still narrow to themselves.
    const WString wide = ToWide(ENCODING_PLAIN, all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(ToNarrow(ENCODING_PLAIN, wide), all);
}

TEST(StringConversion, ZeroCharactersStayInPlainAndUtf8AndEndAnsiAndOem) {
    // The explicit length of 3 keeps the zero and the b; built from the bare literal, the string
    // would end after the a.
    const String narrow("a\0b", 3);
    const WString wide(u"a\0b", 3);
    struct Case {
        StringEncoding encoding;
        std::size_t length;
    };
    for (const Case& c :
         {Case{ENCODING_PLAIN, 3}, Case{ENCODING_UTF8, 3}, Case{ENCODING_ANSI, 1}, Case{ENCODING_OEM, 1}}) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(ToWide(c.encoding, narrow), wide.substr(0, c.length));
        EXPECT_EQ(ToNarrow(c.encoding, wide), narrow.substr(0, c.length));
    }
}

TEST(StringConversion, Utf8AnsiAndOemConvertUnicodeBothWays) {
    struct Case {
        const char* narrow;
        const char16_t* wide;
    };
    // Each row is checked in both directions, so it must be valid text with one exact spelling on
    // either side. For example E2 82 AC carries the bits 2, 02 and 2C, which join to U+20AC.
    const Case cases[] = {
        {"plain ascii", u"plain ascii"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xD0\x9F\xD1\x80\xD0\xB8", u"\u041F\u0440\u0438"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xEF\xBB\xBFx", u"\uFEFFx"},  // a byte-order mark is an ordinary character here
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (StringEncoding encoding : {ENCODING_UTF8, ENCODING_ANSI, ENCODING_OEM}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.narrow);
            WString wide;
            String narrow;
            EXPECT_EQ(ToWide(encoding, c.narrow, wide), RESULT_OK);
            EXPECT_EQ(wide, c.wide);
            EXPECT_EQ(ToNarrow(encoding, c.wide, narrow), RESULT_OK);
            EXPECT_EQ(narrow, c.narrow);
        }
    }
    // A character above U+FFFF takes two units. U+1F600 less 0x10000 is 0xF600; its upper ten
    // bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    const WString pair = ToWide(ENCODING_UTF8, "\xF0\x9F\x98\x80");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], 0xD83D);
    EXPECT_EQ(pair[1], 0xDE00);
}

TEST(StringConversion, MalformedUtf8BecomesReplacementCharacterAndReportsFailure) {
    struct Case {
        const char* what;
        String narrow;
        WString wide;
    };
    // A bad sequence yields one U+FFFD however many bytes it has: F4 90 80 80 gives one, not four.
    // Reading resumes at the first byte that cannot belong to it, so the x after a lone C3
    // survives.
    const Case cases[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
        {"truncated at end", "ab\xE2\x82", u"ab\uFFFD"},
        {"truncated before ascii", "\xC3x", u"\uFFFDx"},
        {"overlong slash", "\xC0\xAF/", u"\uFFFD/"},
        {"overlong zero", String("\xC0\x80", 2), u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"two bad sequences", "\x80\xC3\xA9\xFE", u"\uFFFD\u00E9\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WString wide;
        EXPECT_EQ(ToWide(ENCODING_UTF8, c.narrow, wide), RESULT_FAIL);
        EXPECT_EQ(wide, c.wide);
        EXPECT_EQ(ToWide(ENCODING_UTF8, c.narrow), c.wide);
        EXPECT_EQ(ToWide(ENCODING_ANSI, c.narrow), c.wide);
    }
}

TEST(StringConversion, UnpairedSurrogatesBecomeReplacementCharacterAndReportFailure) {
    struct Case {
        const char* what;
        WString wide;
        String narrow;
    };
    // Two literals are split before b and c because a \x escape takes in all hex digits that
    // follow, so \xBDb would be read as one number. In the reversed pair neither half finds its
    // partner, hence two replacements.
    const Case cases[] = {
        {"lead at end", WString(u"a") + char16_t(0xD83D), "a\xEF\xBF\xBD"},
        {"trail alone", WString(1, char16_t(0xDE00)) + u"b",
         "\xEF\xBF\xBD"
         "b"},
        {"lead before ascii", WString(1, char16_t(0xD800)) + u"c",
         "\xEF\xBF\xBD"
         "c"},
        {"reversed pair", WString{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        String narrow;
        EXPECT_EQ(ToNarrow(ENCODING_UTF8, c.wide, narrow), RESULT_FAIL);
        EXPECT_EQ(narrow, c.narrow);
        EXPECT_EQ(ToNarrow(ENCODING_OEM, c.wide), c.narrow);
    }
}

}  // namespace
}  // namespace base
