/*
 * Splits delimited text into trimmed tokens, reads tokens as numbers, and checks the two
 * space-stripping helpers on their own. A StringTokenizer is read forward with GetNext or the >>
 * operator, which share one position, while GetCount covers the whole text and leaves that
 * position alone. Trimming comes before the test for emptiness, so a token of spaces is skipped
 * like an empty one. Only spaces and tabs are trimmed; carriage returns and line feeds stay.
 */
#include "Core/Base/StringTokenizer.h"

#include <vector>

#include <gtest/gtest.h>

#include "Core/Base/Trim.h"

namespace base {
namespace {

// Drains a tokenizer into a list by calling GetNext until it returns false, then calls once more
// to prove that the end state is stable.
std::vector<std::string> Tokens(const std::string& text, char delimiter, bool skipEmpty) {
    StringTokenizer<char> tokenizer(text, delimiter, skipEmpty);
    std::vector<std::string> tokens;
    std::string token;
    while (tokenizer.GetNext(&token)) tokens.push_back(token);
    EXPECT_FALSE(tokenizer.GetNext(&token));  // stays finished
    return tokens;
}

TEST(StringTokenizer, TokenTable) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        bool skipEmpty;
        V tokens;
        std::int32_t count;
    };
    // Without skipping, n delimiters give n + 1 tokens, so ";;" has three and the empty text has
    // one. With skipping, "a; ;b" has two because its middle token is empty once trimmed.
    const Case cases[] = {
        {"a;b;;c", false, V{"a", "b", "", "c"}, 4},
        {"a;b;;c", true, V{"a", "b", "c"}, 3},
        {" x ;y", false, V{"x", "y"}, 2},
        {"\t x\t; \ty \t", true, V{"x", "y"}, 2},
        {"", false, V{""}, 1},
        {"", true, V{}, 0},
        {"   ", false, V{""}, 1},
        {"a;b;", false, V{"a", "b", ""}, 3},
        {"a;b;", true, V{"a", "b"}, 2},
        {";a", true, V{"a"}, 1},
        {"a; ;b", true, V{"a", "b"}, 2},
        {";;", false, V{"", "", ""}, 3},
        {";;", true, V{}, 0},
        {"one", false, V{"one"}, 1},
        {"x;y\r", false, V{"x", "y\r"}, 2},
        {"a b c", false, V{"a b c"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.skipEmpty ? " (skip)" : ""));
        EXPECT_EQ(Tokens(c.text, ';', c.skipEmpty), c.tokens);
        // A fresh tokenizer is used so that GetCount runs before anything has been read.
        StringTokenizer<char> tokenizer(c.text, ';', c.skipEmpty);
        EXPECT_EQ(tokenizer.GetCount(), c.count);
    }
}

TEST(StringTokenizer, SkippedLastTokenReturnsFalseWithEmptyToken) {
    StringTokenizer<char> tokenizer("a; ", ';', true);
    std::string token;
    EXPECT_TRUE(tokenizer.GetNext(&token));
    EXPECT_EQ(token, "a");
    // The old value shows that GetNext clears the output even when it returns false: the last
    // token of "a; " trims to nothing and is skipped.
    token = "stale";
    EXPECT_FALSE(tokenizer.GetNext(&token));
    EXPECT_EQ(token, "");
}

TEST(StringTokenizer, GetNextWithoutOutputAdvances) {
    // The null call consumes a, and the next call passes over the empty token to reach b.
    StringTokenizer<char> tokenizer("a;;b;c", ';', true);
    EXPECT_TRUE(tokenizer.GetNext(nullptr));
    std::string token;
    EXPECT_TRUE(tokenizer.GetNext(&token));
    EXPECT_EQ(token, "b");
}

TEST(StringTokenizer, GetCountMidwayDoesNotMoveReading) {
    for (bool skip : {false, true}) {
        StringTokenizer<char> tokenizer("a;;b;c", ';', skip);
        std::string token;
        ASSERT_TRUE(tokenizer.GetNext(&token));
        // One token has already been read, yet the count is that of the whole text, not of what
        // remains.
        EXPECT_EQ(tokenizer.GetCount(), skip ? 3 : 4);
        ASSERT_TRUE(tokenizer.GetNext(&token));
        EXPECT_EQ(token, skip ? "b" : "");
        EXPECT_EQ(tokenizer.GetCount(), skip ? 3 : 4);  // cached
    }
}

TEST(StringTokenizer, WideLayerNames) {
    // The double underscore makes an empty token, which is skipped, leaving three names.
    StringTokenizer<char16_t> tokenizer(u"btn__play_\u00E9", u'_', true);
    std::u16string token;
    std::vector<std::u16string> tokens;
    while (tokenizer.GetNext(&token)) tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<std::u16string>{u"btn", u"play", u"\u00E9"}));
    EXPECT_EQ(tokenizer.GetCount(), 3);
}

TEST(StringTokenizer, ReadsNumbersLikeAtoiAndAtof) {
    StringTokenizer<char> tokenizer("12abc;abc; -7 ;+3;2.5;1e3x;.5;junk", ';', false);
    // The targets of "abc" and "junk" start at -1 and 9, so a result of 0 proves that text without
    // a leading number is stored as zero and not ignored.
    std::int32_t a = -1, b = -1, c = 0, d = 0;
    float e = 0, f = 0, g = 0, h = 9;
    tokenizer >> a >> b >> c >> d >> e >> f >> g >> h;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, -7);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(e, 2.5f);
    EXPECT_EQ(f, 1000.0f);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(h, 0.0f);
    // The eight reads above used up the eight tokens. Reading past the end leaves the target
    // unchanged, unlike an unreadable token, which stores zero.
    std::int32_t untouched = 55;
    float untouchedFloat = 5.5f;
    tokenizer >> untouched >> untouchedFloat;
    EXPECT_EQ(untouched, 55);
    EXPECT_EQ(untouchedFloat, 5.5f);

    StringTokenizer<char16_t> wide(u"42,-0.25", u',', false);
    std::int32_t n = 0;
    float x = 0;
    wide >> n >> x;
    EXPECT_EQ(n, 42);
    EXPECT_EQ(x, -0.25f);
}

TEST(Trim, Table) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // A carriage return stops the trimming, so "a\r " loses its space but keeps the return. The
    // last row is built with explicit lengths because a zero character counts as ordinary text
    // here.
    const Case cases[] = {
        {"", ""},           {"   ", ""},
        {" \t ", ""},       {"a", "a"},
        {"  a b  ", "a b"}, {"\ta\t", "a"},
        {"a\r", "a\r"},     {"\r a \n", "\r a \n"},
        {" a\r ", "a\r"},   {std::string("\0 ", 2), std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string narrow = c.text;
        Trim(narrow);
        EXPECT_EQ(narrow, c.expected);
        // Widening character by character is enough because the table holds nothing beyond ASCII.
        std::u16string wide(c.text.begin(), c.text.end());
        Trim(wide);
        EXPECT_EQ(wide, std::u16string(c.expected.begin(), c.expected.end()));
    }
}

// Unlike Trim, this also removes inner spaces and leaves tabs at the ends alone.
TEST(RemoveSpaces, OnlySpacesGo) {
    EXPECT_EQ(RemoveSpaces(""), "");
    EXPECT_EQ(RemoveSpaces("   "), "");
    EXPECT_EQ(RemoveSpaces(" 0 ; 1 ; 3 , 4 \r"), "0;1;3,4\r");
    EXPECT_EQ(RemoveSpaces("a\tb\r\n"), "a\tb\r\n");  // tabs and line ends stay
}

}  // namespace
}  // namespace base
