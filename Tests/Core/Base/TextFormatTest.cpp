/*
 * Fills printf-like patterns one argument at a time with the % operator and compares the text. The
 * conversion letter sets the radix or style but does not have to match the argument's type, and
 * precision is read but has no effect. GetOutput shows what is written so far, up to the directive
 * still waiting, and GetText gives the text with the tail added.
 */
#include "Core/Base/TextFormat.h"

#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Base/String.h"

namespace base {
namespace {

using Arg = std::variant<std::int32_t, std::uint32_t, const char16_t*>;

// The visit hands each argument to the % operator with its real type, so the overload is chosen as
// in a direct call.
std::u16string Format(const char16_t* pattern, const std::vector<Arg>& args) {
    TextFormat<char16_t> format(pattern);
    for (const Arg& arg : args) std::visit([&format](auto value) { format % value; }, arg);
    return format.GetText();
}

TEST(TextFormat, PatternTable) {
    struct Case {
        const char16_t* pattern;
        std::vector<Arg> args;
        const char16_t* expected;
    };
    // Width counts sign and prefix: "%#010x" gives 0x and eight digits. A malformed directive
    // loses its percent sign and what was read so far, and the rest becomes text, so "%5-d" gives
    // "-d" and ignores its argument. Surplus arguments are ignored too.
    const Case cases[] = {
        {u"b_%02d_in", {5}, u"b_05_in"},
        {u"p%d", {12}, u"p12"},
        {u"enemy%dhit", {3}, u"enemy3hit"},
        {u"100%%", {}, u"100%"},
        {u"100%", {}, u"100%"},
        {u"x%5", {}, u"x5"},
        {u"%k", {}, u"k"},
        {u"%5-d", {1}, u"-d"},
        {u"%-4d|", {7}, u"7   |"},
        {u"%=6d", {42}, u"  42  "},
        {u"%#X", {255}, u"0XFF"},
        {u"%#x", {255}, u"0xff"},
        {u"%08X", {0xBEEF}, u"0000BEEF"},
        {u"%#010x", {255}, u"0x000000ff"},
        {u"%o", {8}, u"10"},
        {u"%#o", {8}, u"010"},
        {u"%b", {5}, u"101"},
        {u"%+d", {3}, u"+3"},
        {u"% d", {3}, u" 3"},
        {u"%u", {4294967295u}, u"4294967295"},
        {u"%d", {-1}, u"-1"},
        {u"%5s", {u"ab"}, u"   ab"},
        {u"%-5s|", {u"ab"}, u"ab   |"},
        {u"%.2s", {u"abcdef"}, u"abcdef"},
        {u"%s", {42}, u"42"},
        {u"%c%p", {7, 8}, u"78"},
        {u"%x", {u"text"}, u"text"},
        {u"%d", {u"text"}, u"text"},
        {u"%hd %ld %lld", {1, 2, 3}, u"1 2 3"},
        {u"%10d", {5}, u"         5"},
        {u"%.3d", {5}, u"5"},
        {u"%d-%d", {1, 2, 3}, u"1-2"},
        {u"no directives", {1, u"x"}, u"no directives"},
        {u"a=%d b=%d", {1}, u"a=1 b="},
        {u"a=%d b=%d", {}, u"a= b=%d"},
        {u"%*d", {4}, u"*d"},
        {u"%1.2.3d", {4}, u".3d"},
        {u"%l5d", {4}, u"5d"},
        {u"caf\u00E9 %d \u20AC", {9}, u"caf\u00E9 9 \u20AC"},
        {u"%\u00E9d", {9}, u"\u00E9d"},
        {u"", {1}, u""},
    };
    for (const Case& c : cases) {
        // The trace needs narrow text, so the UTF-16 pattern is converted first.
        SCOPED_TRACE(ToNarrow(ENCODING_UTF8, c.pattern));
        EXPECT_EQ(Format(c.pattern, c.args), c.expected);
    }
}

// Flags are cleared before every directive, so one directive's padding or radix
// never leaks into the next.
TEST(TextFormat, EachDirectiveStartsFromDefaultSettings) {
    EXPECT_EQ(Format(u"[%-5d][%d][%x][%d]", {1, 2, 255, 255}), u"[1    ][2][ff][255]");
    EXPECT_EQ(Format(u"%+05d,%d", {3, 3}), u"+0003,3");
}

TEST(TextFormat, StringArgumentsAndFlushTail) {
    TextFormat<char16_t> format(std::u16string(u"%s=%d;"));
    // A string object keeps its embedded zero, so the result is six units long.
    format % std::u16string(u"n\0m", 3) % 4;
    EXPECT_TRUE(format.IsDone());
    EXPECT_EQ(format.GetText(), std::u16string(u"n\0m=4;", 6));

    TextFormat<char16_t> waiting(u"%d and %d%%");
    waiting % 1;
    EXPECT_FALSE(waiting.IsDone());
    EXPECT_EQ(waiting.GetOutput(), u"1 and ");
    // The second call must add nothing. The tail is copied raw, so its %% stays doubled, whereas
    // "100%%" in the table shrinks to one sign.
    waiting.FlushTail();
    waiting.FlushTail();
    EXPECT_EQ(waiting.GetOutput(), u"1 and %%");  // the waiting directive writes nothing
    EXPECT_EQ(waiting.GetText(), u"1 and %%");
}

TEST(TextFormat, ZeroTerminatedTextStopsAtItsZero) {
    // Passed as a pointer, the text carries no length and ends at the zero, unlike a string
    // object.
    const char16_t text[] = u"ab\0cd";
    EXPECT_EQ(Format(u"<%s>", {text}), u"<ab>");
}

TEST(TextFormat, NarrowInstanceAndCopies) {
    TextFormat<char> format("profile%d/%s");
    format % 2;
    // The copy takes over the text written so far and the position in the pattern; after that the
    // two are filled independently.
    TextFormat<char> copy(format);
    copy % "x";
    format % "y";
    EXPECT_EQ(copy.GetText(), "profile2/x");
    EXPECT_EQ(format.GetText(), "profile2/y");
}

// A pattern from a data file must not make the formatter allocate gigabytes.
TEST(TextFormat, HugeWidthInPatternIsBounded) {
    // The width is cut to 4096, and the number is still right-aligned: 4095 fill characters, then
    // the 1.
    const std::u16string out = Format(u"%999999999999d", {1});
    EXPECT_EQ(out.size(), 4096u);
    EXPECT_EQ(out.back(), u'1');
}

}  // namespace
}  // namespace base
