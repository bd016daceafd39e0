/*
 * Checks a bitmap font from its XML description to the vertices it draws. Most tests feed
 * generated XML to BMFont::Parse through a memory stream while a fake loader supplies the page
 * textures; two groups go through real files and the resource manager instead. With the font
 * loaded, the text path is followed stage by stage: LayoutLines splits text into lines,
 * BuildPageRuns groups the drawn glyphs by page, and whole frames show the quads and draw calls.
 * The expected numbers come from the metrics in FontXml, so a change to those metrics shifts
 * expectations in nearly all of the tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Core/Base/MemoryStream.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/FontPageLoader.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Core/Render/GraphicsFixture.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Core/Resource/TextureFixture.h"

namespace {

using render::BMFont;
using render::Graphics;
using render::TextLayout;
using rendertest::FrameResult;
using ::testing::ElementsAre;

// Pages are 128 x 64 fake textures named after their path.
class FakePageLoader : public render::FontPageLoader {
public:
    explicit FakePageLoader(rendertest::RecordingRender* render) : mRender(render) {}
    // The path is recorded before the failure check, so a refused page still shows up in paths. On
    // success the handle written to out is a raw new object that this loader keeps no pointer to.
    ZMResultEnum LoadPage(render::Render*, const base::WString& path, render::ImageHandle** out) override {
        paths.push_back(path);
        if (fail) {
            return RESULT_FAIL;
        }
        auto* texture = new rendertest::SizedTexture(mRender, 128, 64);
        // The name lets a test turn a texture bound during a draw back into its page file, through
        // NameOf.
        mRender->Name(texture, base::ToNarrow(base::ENCODING_UTF8, path));
        *out = new render::ImageHandle();
        (*out)->BindOwnedTexture(texture);
        return RESULT_OK;
    }
    std::vector<base::WString> paths;
    bool fail = false;

private:
    rendertest::RecordingRender* mRender;
};

// Size 16, base 12. Lower-case letters advance 10 (8 x 12 quads, offset (1, 2)), laid
// out in a row on page 0; "A" and "B" are on page 1; space and tab advance 5; "W"
// advances 30; "`" advances 0. "b" after "a" is kerned by -2.
std::string FontXml() {
    std::string chars;
    // Every glyph shares y, size, offsets and channel; only id, x, advance and page vary, which
    // keeps expected widths a plain sum of advances.
    auto add = [&chars](int id, int x, int advance, int page) {
        chars += "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) +
                 "\" y=\"4\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"2\" xadvance=\"" +
                 std::to_string(advance) + "\" page=\"" + std::to_string(page) + "\" chnl=\"15\"/>\n";
    };
    for (int c = 'a'; c <= 'z'; ++c) {
        // Four texels per letter puts "b" at x = 4, the value the glyph and texture coordinate
        // checks rely on. The 8 wide quads therefore overlap on the page, which does not matter
        // since no test looks at the pixels under them.
        add(c, (c - 'a') * 4, 10, 0);
    }
    add('A', 0, 10, 1);
    add('B', 8, 10, 1);
    add(' ', 0, 5, 0);
    add('\t', 0, 5, 0);
    add('W', 0, 30, 0);
    add('`', 0, 0, 0);
    // Attribute spelling and order matter here: the failure cases edit this text by exact
    // substring, so reformatting an attribute makes Replace report that its search text is gone.
    return "<?xml version=\"1.0\"?>\n<font>\n"
           "<info face=\"Test Sans\" size=\"16\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
           "stretchH=\"100\" "
           "smooth=\"1\" aa=\"1\" padding=\"1,2,3,4\" spacing=\"1,2\" outline=\"0\"/>\n"
           "<common lineHeight=\"18\" base=\"12\" scaleW=\"128\" scaleH=\"64\" pages=\"2\" packed=\"0\" "
           "alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n"
           "<pages><page id=\"0\" file=\"t_0.png\"/><page id=\"1\" file=\"t_1.png\"/></pages>\n"
           "<chars count=\"33\">\n" +
           chars +
           "</chars>\n"
           "<kernings count=\"1\"><kerning first=\"97\" second=\"98\" amount=\"-2\"/></kernings>\n"
           "</font>\n";
}

// Changes the first occurrence only. A search text that is absent fails the test through
// EXPECT_NE, and the text then comes back unchanged, so a stale edit cannot pass unnoticed as a
// description that loads.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Supplies a font that is wired to the recording render and the fake loader but not yet parsed, so
// each test chooses its own XML. The font is obtained under the name "fonts/t", and page files
// resolve against that folder: "t_0.png" is requested as "fonts/t_0.png".
class FontTest : public rendertest::GraphicsTestBase {
protected:
    FontTest()
        : loader(&render),
          handle(resource::ResourceManager::GetInstance()->Get<BMFont>(u"fonts/t")),
          font(*handle) {
        font.SetRender(&render);
        font.SetPageLoader(&loader);
    }
    ZMResultEnum Load(const std::string& xml) {
        base::MemoryStream stream(xml.data(), static_cast<std::uint32_t>(xml.size()));
        return font.Parse(&stream);
    }
    // ASSERT_EQ needs a function returning void and leaves only this function when it fails; the
    // calling test carries on with an unloaded font.
    void LoadDefault() { ASSERT_EQ(Load(FontXml()), RESULT_OK); }

    FakePageLoader loader;
    // Must stay declared before font, because members are initialised in declaration order and
    // font is bound to the object this handle refers to. The handle also keeps that object alive
    // for as long as the reference is used.
    base::SharedRef<BMFont> handle;
    BMFont& font;
};

TEST_F(FontTest, ReadsTheDescription) {
    LoadDefault();
    EXPECT_EQ(font.GetFace(), "Test Sans");
    EXPECT_EQ(font.GetSize(), 16.0f);
    EXPECT_EQ(font.GetBase(), 12.0f);
    // The expected descent equals size minus base, 16 - 12 = 4. Line spacing is 16 as well and is
    // separate from the lineHeight attribute, 18, which is only reported; the layout tests step
    // lines by 16.
    EXPECT_EQ(font.GetDescent(), 4.0f);
    EXPECT_EQ(font.GetLineSpacing(), 16.0f);
    EXPECT_EQ(font.GetGap(), 0.0f);
    EXPECT_EQ(font.GetLineHeight(), 18.0f);
    EXPECT_EQ(font.GetScaleWidth(), 128.0f);
    EXPECT_THAT(std::vector<int>(font.GetPadding(), font.GetPadding() + 4), ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(font.GetSpacing()[1], 2.0f);
    EXPECT_TRUE(font.HasGlyph(u'a'));
    EXPECT_FALSE(font.HasGlyph(u'?'));
    EXPECT_THAT(loader.paths, ElementsAre(u"fonts/t_0.png", u"fonts/t_1.png"));
    ASSERT_EQ(font.GetPages().size(), 2u);
    const BMFont::Glyph& b = font.GetGlyphs().at(u'b');
    EXPECT_EQ(b.x, 4.0f);
    EXPECT_EQ(b.channel, 15u);
    // The glyph passed in is the second of the pair and the character is the one before it, so
    // this asks for "b" after "a". A pair without an entry gives 0.
    EXPECT_EQ(font.GetKerning(b, u'a'), -2.0f);
    EXPECT_EQ(font.GetKerning(b, u'c'), 0.0f);

    // Unloading releases the pages but keeps the glyph table, so HasGlyph still answers
    // afterwards.
    EXPECT_EQ(font.DoUnLoad(), RESULT_OK);
    EXPECT_TRUE(font.GetPages().empty());
    EXPECT_TRUE(font.HasGlyph(u'a'));
}

TEST_F(FontTest, DescriptionsThatLoadAndDescriptionsThatFail) {
    struct Case {
        const char* name;
        std::string from, to;
        ZMResultEnum result;
    };
    // Each entry makes one edit to a description that otherwise loads, so the result can be put
    // down to that edit. The kerning case points at 63, which is "?", a character FontXml leaves
    // out. With pages="2" the valid ids are 0 and 1, so id 2 is past the count, and repeating id 0
    // leaves page 1 unfilled.
    const Case cases[] = {
        {"misspelt charset", "charset=\"\"", "chasrset=\"\"", RESULT_OK},
        {"no charset", "charset=\"\"", "", RESULT_FAIL},
        {"boolean words", "bold=\"0\"", "bold=\"true\"", RESULT_OK},
        {"no kernings",
         "<kernings count=\"1\"><kerning first=\"97\" second=\"98\" amount=\"-2\"/></kernings>", "",
         RESULT_OK},
        {"kerning of a missing glyph", "second=\"98\"", "second=\"63\"", RESULT_FAIL},
        {"not unicode", "unicode=\"1\"", "unicode=\"0\"", RESULT_FAIL},
        {"packed", "packed=\"0\"", "packed=\"1\"", RESULT_FAIL},
        {"alpha channel", "alphaChnl=\"0\"", "alphaChnl=\"1\"", RESULT_FAIL},
        {"colour channel", "greenChnl=\"4\"", "greenChnl=\"3\"", RESULT_FAIL},
        {"size not a number", "size=\"16\"", "size=\"big\"", RESULT_FAIL},
        {"no face", "face=\"Test Sans\"", "", RESULT_FAIL},
        {"no common", "<common ", "<uncommon ", RESULT_FAIL},
        {"no chars", "<chars ", "<letters ", RESULT_FAIL},
        {"page id past the count", "id=\"1\" file", "id=\"2\" file", RESULT_FAIL},
        {"a page no element fills", "<page id=\"1\" file=\"t_1.png\"/>", "", RESULT_FAIL},
        {"a page no element fills, repeated id", "id=\"1\" file", "id=\"0\" file", RESULT_FAIL},
        {"glyph on a page the font lacks", "xadvance=\"10\" page=\"1\"", "xadvance=\"10\" page=\"2\"",
         RESULT_FAIL},
        {"huge page count", "pages=\"2\"", "pages=\"4000000000\"", RESULT_FAIL},
        {"malformed", "</font>", "</fon", RESULT_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new font for each case keeps glyphs and pages of an earlier parse from hiding a
        // missing element. It gets no render, since the fake loader ignores that argument and uses
        // its own.
        BMFont fresh;
        fresh.SetPageLoader(&loader);
        const std::string xml = Replace(FontXml(), c.from, c.to);
        base::MemoryStream stream(xml.data(), static_cast<std::uint32_t>(xml.size()));
        EXPECT_EQ(fresh.Parse(&stream), c.result);
    }
}

TEST_F(FontTest, APageImageThatFailsFailsTheFont) {
    loader.fail = true;
    EXPECT_EQ(Load(FontXml()), RESULT_FAIL);
    // With the loader taken away its fail flag no longer plays a part; the same description must
    // fail for want of a page source.
    font.SetPageLoader(nullptr);
    EXPECT_EQ(Load(FontXml()), RESULT_FAIL);
}

TEST_F(FontTest, ARepeatedCharacterIdReusesItsGlyph) {
    // The extra element comes last in the character list, after the regular "a" with advance 10.
    // 65633 is 65536 + 97, so cut to 16 bits it lands on the same key, and the later advance of 7
    // wins.
    const std::string xml =
        Replace(FontXml(), "</chars>",
                "<char id=\"65633\" x=\"1\" y=\"1\" width=\"1\" height=\"1\" xoffset=\"0\" "
                "yoffset=\"0\" xadvance=\"7\" page=\"0\" chnl=\"0\"/></chars>");
    ASSERT_EQ(Load(xml), RESULT_OK);  // 65633 & 0xFFFF is "a"
    EXPECT_EQ(font.GetGlyphs().at(u'a').xAdvance, 7.0f);
}

TEST_F(FontTest, TheFontScaleScalesMetricsAndGlyphs) {
    BMFont::SetFontScaleSource([] { return 2.0f; });
    // The result is kept and checked only after the scale source is cleared. The source is static,
    // so an ASSERT that returned before the reset would leave every later font in the process
    // doubled.
    const ZMResultEnum result = Load(FontXml());
    BMFont::SetFontScaleSource(nullptr);
    ASSERT_EQ(result, RESULT_OK);
    EXPECT_EQ(font.GetSize(), 32.0f);
    EXPECT_EQ(font.GetBase(), 24.0f);
    EXPECT_EQ(font.GetGlyphs().at(u'b').xAdvance, 20.0f);
    EXPECT_EQ(font.GetGlyphs().at(u'b').width, 16.0f);
    // Kerning scales along with the other metrics: -2 * 2 = -4.
    EXPECT_EQ(font.GetKerning(font.GetGlyphs().at(u'b'), u'a'), -4.0f);
}

TEST_F(FontTest, LoadsThroughTheFileManager) {
    namespace fs = std::filesystem;
    // The folder is created relative to the working directory. The checks that follow are EXPECTs,
    // which do not return early, so the remove_all at the end is still reached when one fails.
    fs::create_directories("fonttest");
    {
        // The stream lives in its own block so that the file is flushed and closed before the font
        // reads it.
        std::ofstream out("fonttest/f.fnt", std::ios::binary);
        out << FontXml();
    }
    resource::ResourceManager* manager = resource::ResourceManager::GetInstance();
    {
        // The resource name has no extension although the file on disk is f.fnt. Asking for the
        // same name while a handle is alive must return the same object, which the pointer
        // comparison below checks.
        base::SharedRef<BMFont> file = manager->Get<BMFont>(u"fonttest/f");
        file->SetPageLoader(&loader);
        EXPECT_EQ(file->Load(), RESULT_OK);
        EXPECT_TRUE(file->IsLoaded());
        EXPECT_EQ(loader.paths.back(), u"fonttest/t_1.png");
        base::SharedRef<BMFont> again = manager->Get<BMFont>(u"fonttest/f");
        EXPECT_EQ(again.Get(), file.Get());
    }
    // The last handle gave the font back: the next one is a fresh, unloaded font.
    base::SharedRef<BMFont> fresh = manager->Get<BMFont>(u"fonttest/f");
    EXPECT_FALSE(fresh->IsLoaded());
    // Getting a handle does not touch the file, so a name without a file shows up only as a failed
    // Load.
    base::SharedRef<BMFont> missing = manager->Get<BMFont>(u"fonttest/missing");
    missing->SetPageLoader(&loader);
    EXPECT_EQ(missing->Load(), RESULT_FAIL);
    fs::remove_all("fonttest");
}

// One text with its layout settings and the lines expected from it. A maxWidth of 0 means no
// wrapping, and a replacement of 0 means none.
struct LineCase {
    const char* name;
    const char16_t* text;
    float maxWidth;
    float indent;
    char16_t replacement;
    std::vector<render::TextLine> lines;  // width, first, count, spaces, indent, justify
};

TEST_F(FontTest, LineBreaking) {
    LoadDefault();
    using L = render::TextLine;
    // In "abcdef" at 35 the pen reaches 10, 18 (kerned), 28 and then 38, so the line is cut after
    // "c" with width 28. In "ab cd ef" at 50 the widths run 18, 23, 43, 48, 58; the cut falls back
    // to the second space, leaving width 43, five characters and one inner space. Kerning does not
    // reach across a cut: "ab" at 15 gives two lines of 10.
    const LineCase cases[] = {
        {"one line", u"a b", 0, 0, 0, {L{25, 0, 3, 0, 0, 0}}},
        {"wrap at the space", u"a b", 15, 0, 0, {L{10, 0, 1, 0, 0, 1}, L{10, 2, 1, 0, 0, 0}}},
        {"a long word is cut before the overflow",
         u"abcdef",
         35,
         0,
         0,
         {L{28, 0, 3, 0, 0, 1}, L{30, 3, 3, 0, 0, 0}}},
        {"a long word cut twice",
         u"cccccccc",
         35,
         0,
         0,
         {L{30, 0, 3, 0, 0, 1}, L{30, 3, 3, 0, 0, 1}, L{20, 6, 2, 0, 0, 0}}},
        {"one character beside another", u"ab", 15, 0, 0, {L{10, 0, 1, 0, 0, 0}, L{10, 1, 1, 0, 0, 0}}},
        {"spaces of the cut line", u"ab cd ef", 50, 0, 0, {L{43, 0, 5, 1, 0, 1}, L{20, 6, 2, 0, 0, 0}}},
        {"trailing whitespace is not counted", u"ab \t", 0, 0, 0, {L{18, 0, 2, 0, 0, 0}}},
        {"line breaks", u"a\nb\n", 0, 0, 0, {L{10, 0, 1, 0, 0, 0}, L{10, 2, 1, 0, 0, 0}}},
        {"line breaks with an indent",
         u"a\nb\n",
         0,
         4,
         0,
         {L{14, 0, 1, 0, 4, 0}, L{14, 2, 1, 0, 4, 0}, L{4, 4, 0, 0, 4, 0}}},
        {"an indent wraps sooner", u"ab cd", 40, 5, 0, {L{23, 0, 2, 0, 5, 1}, L{20, 3, 2, 0, 0, 0}}},
        {"missing characters take no space", u"a?b", 0, 0, 0, {L{20, 0, 3, 0, 0, 0}}},
        {"a replacement stands in", u"a?b", 0, 0, u'c', {L{30, 0, 3, 0, 0, 0}}},
        {"an absent replacement changes nothing", u"a?b", 0, 0, u'?', {L{20, 0, 3, 0, 0, 0}}},
        {"empty", u"", 100, 0, 0, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout;
        layout.maxWidth = c.maxWidth;
        layout.paragraphIndent = c.indent;
        layout.replacement = c.replacement;
        BMFont::Lines lines;
        // FindReplacement turns the character from the layout into what LayoutLines expects, and
        // it has to be asked of the same font. The page run tests pass nullptr there for no
        // replacement.
        font.LayoutLines(c.text, layout, font.FindReplacement(layout), &lines);
        // Must be fatal, because the loop below indexes the expected lines with the actual count.
        ASSERT_EQ(lines.Size(), c.lines.size());
        for (std::size_t k = 0; k < lines.Size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(lines[k].width, c.lines[k].width);
            EXPECT_EQ(lines[k].first, c.lines[k].first);
            EXPECT_EQ(lines[k].count, c.lines[k].count);
            EXPECT_EQ(lines[k].spaces, c.lines[k].spaces);
            EXPECT_EQ(lines[k].indent, c.lines[k].indent);
            EXPECT_EQ(lines[k].justify, c.lines[k].justify);
        }
    }
}

TEST_F(FontTest, Measuring) {
    LoadDefault();
    struct Case {
        const char16_t* text;
        float maxWidth;
        std::uint8_t fit;
        float extra;
        float width, height;
    };
    // Height is 16 per line plus the extra spacing between lines only: three lines with 4 extra
    // give 3 * 16 + 2 * 4 = 56. Empty text still measures one line. With fit 0 a nonzero maxWidth
    // is reported as the width, 200 for "ab"; with fit 1, or with no maxWidth, the widest line
    // counts.
    const Case cases[] = {
        {u"", 0, 1, 0, 0, 16},          {u"", 200, 0, 0, 200, 16},       {u"ab", 0, 1, 0, 18, 16},
        {u"ab", 200, 0, 0, 200, 16},    {u"ab", 0, 0, 0, 18, 16},        {u"a\nbc", 0, 1, 0, 20, 32},
        {u"a\nbc\nd", 0, 1, 4, 20, 56}, {u"ab cd ef", 50, 1, 0, 43, 32},
    };
    for (const Case& c : cases) {
        // Starting at -1, a value no case expects, reveals an output that was never written.
        float w = -1, h = -1;
        const base::WString text(c.text);  // must outlive the pending parameter
        auto param = render::MeasureText(&font, text);
        // MeasureText only prepares the work. Output and layout have to be set before the
        // parameter is moved into the inner block, whose end destroys it and completes the
        // measurement that is checked afterwards.
        param->SetOutput(&w, &h);
        param->Layout().maxWidth = c.maxWidth;
        param->Layout().fitWidthToText = c.fit;
        param->Layout().extraLineSpacing = c.extra;
        { auto done = std::move(param); }
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    // Nothing to do without a context and without an output.
    const base::WString text = u"ab";
    TextLayout layout;
    EXPECT_EQ(font.DrawText(nullptr, nullptr, &text, &layout, nullptr), RESULT_OK);
}

// The left edge (before the half pixel) of each drawn glyph quad.
std::vector<float> GlyphLefts(const FrameResult& f) {
    std::vector<float> out;
    // Each glyph is four vertices and the first is its left edge. That x is pen + 1 - 0.5, so
    // adding 0.5 and taking off the offset of 1 gives the pen position back.
    for (std::size_t k = 0; k + 3 < f.sprites.size(); k += 4) {
        out.push_back(f.sprites[k].x + 0.5f - 1.0f);  // minus the glyph's x offset
    }
    return out;
}

TEST_F(FontTest, AlignmentAndJustification) {
    LoadDefault();
    struct Case {
        const char* name;
        const char16_t* text;
        float maxWidth;
        std::int32_t alignment;
        std::uint8_t fit;
        std::uint8_t byLetters;
        std::vector<float> lefts;
    };
    // Justifying "cccccc" at 55 fits five letters, 50 wide, and shares the remaining 5 over 4
    // gaps, 1.25 each. For "ab cd ef" at 50 the first line is 43 wide, so its single space grows
    // by 7 and "c" starts at 10 + 10 + 5 + 7 = 32. The last line stays unstretched in both.
    const Case cases[] = {
        // Kerning enters the line width (18) but does not move "b".
        {"left", u"ab", 0, 0, 1, 1, {0, 10}},
        {"right", u"a\nccc", 0, 1, 1, 1, {20, 0, 10, 20}},
        {"centre of a line 3 narrower starts at the ceiling of 1.5", u"ccc", 33, 2, 0, 1, {2, 12, 22}},
        {"justify by letters spreads over 4 gaps, not the last line",
         u"cccccc",
         55,
         3,
         0,
         1,
         {0, 11.25f, 22.5f, 33.75f, 45, 0}},
        {"justify without letters", u"cccccc", 55, 3, 0, 0, {0, 10, 20, 30, 40, 0}},
        {"justify by spaces", u"ab cd ef", 50, 3, 0, 1, {0, 10, 32, 42, 0, 10}},
        {"an unknown alignment keeps the pen", u"a\nc", 0, 9, 1, 1, {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const base::WString text(c.text);
        FrameResult f = Frame([&](Graphics& g) {
            g.mFont = &font;
            auto param = g.DrawTextWrapped(text, c.maxWidth, 0, c.alignment, c.byLetters != 0);
            // Set while the parameter is still pending; it goes out of scope at the end of the
            // lambda, while the Graphics object is still valid.
            param->Layout().fitWidthToText = c.fit;
        });
        EXPECT_THAT(GlyphLefts(f), testing::Pointwise(testing::FloatEq(), c.lefts));
    }
}

TEST_F(FontTest, GlyphQuadsMapThePageAndTakeTheContextColours) {
    LoadDefault();
    FrameResult f = Frame([&](Graphics& g) {
        g.mFont = &font;
        g.mColor = render::Color(1, 1, 1, 0.5f);
        g.mTint = 1.0f;
        g.DrawText(u"b\nb").Translate({100, 200});
    });
    // Two glyphs of four vertices each; the line break adds no quad. The check is fatal because
    // the vertices are indexed directly below.
    ASSERT_EQ(f.sprites.size(), 8u);
    const render::SVertex2D& v0 = f.sprites[0];
    const render::SVertex2D& v2 = f.sprites[2];
    EXPECT_EQ(v0.x, 100.5f);  // pen 0 + offset 1 + 100 - 0.5
    EXPECT_EQ(v0.y, 201.5f);  // offset 2 + 200 - 0.5
    EXPECT_EQ(v2.x, 108.5f);
    EXPECT_EQ(v2.y, 213.5f);
    EXPECT_EQ(f.sprites[4].y, 217.5f);  // the next line, 16 lower
    EXPECT_FLOAT_EQ(v0.u, 4.0f / 128.0f);
    EXPECT_FLOAT_EQ(v0.v, 4.0f / 64.0f);
    // The opposite corner is the glyph's position plus its size: (4 + 8) / 128 across and (4 + 12)
    // / 64 down.
    EXPECT_FLOAT_EQ(v2.u, 12.0f / 128.0f);
    EXPECT_FLOAT_EQ(v2.v, 16.0f / 64.0f);
    // Alpha 0.5 becomes 127.5 of 255 and is cut down to 0x7F rather than rounded up. The tint of 1
    // appears as 0xFF in the second lowest byte of the specular colour.
    EXPECT_EQ(v0.diffuse, 0x7FFFFFFFu);
    EXPECT_EQ(v0.specular, 0x0000FF00u);
    EXPECT_THAT(f.indices, ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7));
    // Both glyphs are on page 0, so one call covers them: from index 0, four triangles, from
    // vertex 0, eight vertices.
    EXPECT_THAT(f.Draws(), ElementsAre("DrawIndexed 3 2 0 4 0 8"));
}

TEST_F(FontTest, PageRunsFollowTheDrawnGlyphs) {
    LoadDefault();
    struct Case {
        const char* name;
        const char16_t* text;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // glyphs, page
        std::vector<std::string> draws;
        std::vector<std::string> textures;
    };
    // In "aAB a" the space has page 0 but is not drawn, so it neither joins nor starts a run. The
    // runs of 1, 2 and 1 glyphs then begin at indices 0, 6 and 18 and at vertices 0, 4 and 12,
    // with six indices and four vertices per glyph.
    const Case cases[] = {
        {"pages alternate",
         u"aAB a",
         {{1, 0}, {2, 1}, {1, 0}},
         {"DrawIndexed 3 2 0 2 0 4", "DrawIndexed 3 2 6 4 4 8", "DrawIndexed 3 2 18 2 12 4"},
         {"fonts/t_0.png", "fonts/t_1.png", "fonts/t_0.png"}},
        // The first glyph on page 1 does not leave an empty run for page 0 before it.
        {"first glyph on page 1", u"AB", {{2, 1}}, {"DrawIndexed 3 2 0 4 0 8"}, {"fonts/t_1.png"}},
        // A glyph that ends up in no line (no advance, after the last line break) is in no run.
        {"a glyph in no line", u"a\n`", {{1, 0}}, {"DrawIndexed 3 2 0 2 0 4"}, {"fonts/t_0.png"}},
        {"whitespace only", u" \t ", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout;
        BMFont::Lines lines;
        BMFont::Runs runs;
        font.LayoutLines(c.text, layout, nullptr, &lines);
        // Needs the lines from LayoutLines for the same text and layout, since only characters
        // that belong to a line are counted.
        font.BuildPageRuns(c.text, layout, nullptr, lines, &runs);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
        for (std::size_t k = 0; k < runs.Size(); ++k) {
            got.emplace_back(runs[k].glyphs, runs[k].page);
        }
        EXPECT_EQ(got, c.runs);
        // The list of bound textures carries over between frames, so it is emptied to hold just
        // the ones of this case.
        shaders.textures.clear();
        FrameResult f = Frame([&](Graphics& g) {
            g.mFont = &font;
            g.DrawText(c.text);
        });
        EXPECT_EQ(f.Draws(), c.draws);
        std::vector<std::string> names;
        for (const render::Texture* t : shaders.textures) {
            names.push_back(render.NameOf(t));
        }
        EXPECT_EQ(names, c.textures);
    }
}

TEST_F(FontTest, ManyLinesAndRunsGrowPastTheFixedStorage) {
    LoadDefault();
    base::WString text;
    // Each repeat is one line with two page changes, which gives 1500 lines and 3000 runs. The
    // final line break opens no further line, because the layout has no indent.
    for (int k = 0; k < 1500; ++k) {
        text += u"aA\n";
    }
    TextLayout layout;
    BMFont::Lines lines;
    BMFont::Runs runs;
    font.LayoutLines(text, layout, nullptr, &lines);
    font.BuildPageRuns(text, layout, nullptr, lines, &runs);
    EXPECT_EQ(lines.Size(), 1500u);
    EXPECT_EQ(runs.Size(), 3000u);
    // Three characters per line, break included, put the last line at 4497. Runs alternate between
    // page 0 and page 1, so the odd index 2999 is on page 1.
    EXPECT_EQ(lines[1499].first, 1499u * 3);
    EXPECT_EQ(runs[2999].page, 1u);
}

}  // namespace

namespace {

// Fonts in a data folder whose pages are PNG files, loaded as texture resources.
class FontFiles : public testfile::DataFolder {
protected:
    // Hides the namespace of the same name for plain uses such as &render, while render:: still
    // finds the namespace, because lookup before :: ignores variables.
    texturetest::TextureRender render;
};

TEST_F(FontFiles, PagesAreTextureResourcesSharedBetweenFonts) {
    Put("td/data/fonts/t.fnt", FontXml());
    const fixture::Bytes png = fixture::MakePng(128, 64, std::vector<std::uint32_t>(128 * 64, 0x80FFFFFFu));
    Put("td/data/fonts/t_0.png", std::string(png.begin(), png.end()));
    Put("td/data/fonts/t_1.png", std::string(png.begin(), png.end()));
    resource::ResourceManager* manager = resource::ResourceManager::GetInstance();
    {
        // No page loader is set on this font, so its pages come through the texture resources
        // instead of the fake.
        base::SharedRef<BMFont> font = manager->Get<BMFont>(u"td/data/fonts/t");
        font->SetRender(&render);
        ASSERT_EQ(font->Load(), RESULT_OK);
        ASSERT_EQ(font->GetPages().size(), 2u);
        const render::ImageHandle* page = font->GetPages()[0];
        EXPECT_EQ(page->GetWidth(), 128);
        EXPECT_EQ(page->GetHeight(), 64);
        auto* texture = static_cast<texturetest::MemoryTexture*>(page->GetRootTexture());
        ASSERT_NE(texture, nullptr);
        // The half transparent white written to the PNG must arrive unchanged, alpha included.
        EXPECT_EQ(texture->pixels[0], 0x80FFFFFFu);

        // Another font whose pages are both that file shares its texture.
        Put("td/data/fonts/u.fnt", Replace(FontXml(), "t_1.png", "t_0.png"));
        // Both page entries of this font name t_0.png, so its page 1 must lead to the very texture
        // that page 0 of the first font holds. That font is still alive here, which is what keeps
        // the texture there to be shared.
        base::SharedRef<BMFont> other = manager->Get<BMFont>(u"td/data/fonts/u");
        other->SetRender(&render);
        ASSERT_EQ(other->Load(), RESULT_OK);
        EXPECT_EQ(other->GetPages()[1]->GetRootTexture(), texture);
    }
    // A page file that is missing fails the font.
    Put("td/data/fonts/v.fnt", Replace(FontXml(), "t_1.png", "none.png"));
    base::SharedRef<BMFont> broken = manager->Get<BMFont>(u"td/data/fonts/v");
    broken->SetRender(&render);
    EXPECT_EQ(broken->Load(), RESULT_FAIL);
    EXPECT_FALSE(broken->IsLoaded());
}

}  // namespace
