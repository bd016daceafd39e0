// Text with inline icons: how a text splits into text and picture chunks, and
// where the chunks of a row land, at unit scale and scaled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/TD/AttributedString.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;
using testfile::W;

class InlineIcons : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        coin = fakeImage("coin", 20, 16);
        gem = fakeImage("gem", 30, 24);
        row.mFont = main42_3.ref();
        row.mIcons[u'$'] = coin.get();
        row.mIcons[u'#'] = gem.get();
    }
    void TearDown() override {
        row.mChunks.clear();
        coin.reset();
        gem.reset();
        tdtest::ScreenTest::TearDown();
    }
    // "text" for a text chunk, "[coin]" for a picture, with the widths.
    std::string chunks() const {
        std::string out;
        for (const auto& chunk : row.mChunks) {
            if (!out.empty()) out += " ";
            if (const auto* text = dynamic_cast<const AttributedStringChunk*>(chunk.get())) {
                out += "'" + N(text->mText) + "'";
            } else if (const auto* image = dynamic_cast<const AttributedImageChunk*>(chunk.get())) {
                out += image->mImage == coin.get() ? "[coin]" : "[gem]";
            }
            out += ":" + std::to_string(static_cast<int>(chunk->mWidth));
        }
        return out;
    }

    AttributedString row;
    std::unique_ptr<render::ImageHandle> coin;
    std::unique_ptr<render::ImageHandle> gem;
};

TEST_F(InlineIcons, MappedCharactersBecomePictures) {
    struct Case {
        const char* text;
        const char* chunks;
    };
    // Text chunks measure 10 per character in the recording font.
    const Case cases[] = {
        {.text = "$120", .chunks = "[coin]:20 '120':30"},
        {.text = "120$", .chunks = "'120':30 [coin]:20 '':0"},
        {.text = "$#", .chunks = "[coin]:20 [gem]:30 '':0"},
        {.text = "a$b#c", .chunks = "'a':10 [coin]:20 'b':10 [gem]:30 'c':10"},
        {.text = "sell", .chunks = "'sell':40"},
        {.text = "", .chunks = "'':0"},
        {.text = "%", .chunks = "'%':10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        row.mText = W(c.text);
        row.build();
        EXPECT_EQ(chunks(), c.chunks);
    }
    // A rebuild replaces every chunk.
    row.mText = u"$5";
    row.build();
    row.mText = u"7";
    row.build();
    EXPECT_EQ(chunks(), "'7':10");
}

TEST_F(InlineIcons, TheRowIsCentredOnTheOriginAndScaledAsAWhole) {
    struct Case {
        const char* name;
        float scale;
        // Left edges of the coin, the text "12" and the gem; the row's span.
        float coinLeft, textLeft, gemLeft, rowRight;
    };
    // "$12#" is 20 + 20 + 30 = 70 wide: at (500, 300) and unit scale it spans
    // 465 to 535. Scaled by 2 it spans 430 to 570 and no chunk overlaps the
    // next (each starts where the one before it ends, at its scaled width).
    const Case cases[] = {
        {.name = "unit", .scale = 1.0f, .coinLeft = 465, .textLeft = 485, .gemLeft = 505, .rowRight = 535},
        {.name = "double", .scale = 2.0f, .coinLeft = 430, .textLeft = 470, .gemLeft = 510, .rowRight = 570},
        {.name = "half",
         .scale = 0.5f,
         .coinLeft = 482.5f,
         .textLeft = 492.5f,
         .gemLeft = 502.5f,
         .rowRight = 517.5f},
    };
    row.mText = u"$12#";
    row.build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        math::Transform2D at;
        at.Scale(c.scale, c.scale);
        at.Translate(500.0f, 300.0f);
        const Drawing drawing = draw([&](render::Graphics& g) { row.draw(&g, at); });
        ASSERT_EQ(drawing.images.size(), 2u);
        // The text ends on a picture: an empty text chunk follows it.
        ASSERT_EQ(drawing.texts.size(), 2u);
        EXPECT_EQ(drawing.texts[1].text, "");
        EXPECT_NEAR(drawing.texts[1].left, c.rowRight, 0.01f);
        const tdtest::DrawRecord& coinDrawn = drawing.images[0];
        const tdtest::DrawRecord& gemDrawn = drawing.images[1];
        const tdtest::TextRecord& text = drawing.texts[0];
        EXPECT_EQ(coinDrawn.texture, "coin");
        EXPECT_EQ(gemDrawn.texture, "gem");
        EXPECT_EQ(text.text, "12");
        EXPECT_EQ(text.font, "main_42_3");
        EXPECT_NEAR(coinDrawn.left, c.coinLeft, 0.01f);
        EXPECT_NEAR(coinDrawn.right, c.coinLeft + 20 * c.scale, 0.01f);
        EXPECT_NEAR(text.left, c.textLeft, 0.01f);
        EXPECT_NEAR(text.right, c.textLeft + 20 * c.scale, 0.01f);
        EXPECT_NEAR(gemDrawn.left, c.gemLeft, 0.01f);
        EXPECT_NEAR(gemDrawn.right, c.rowRight, 0.01f);
        // Every chunk is centred vertically on the origin.
        EXPECT_NEAR((coinDrawn.top + coinDrawn.bottom) / 2, 300.0f, 0.01f);
        EXPECT_NEAR((gemDrawn.top + gemDrawn.bottom) / 2, 300.0f, 0.01f);
        EXPECT_NEAR(text.centerY(), 300.0f, 0.01f);
        EXPECT_NEAR(gemDrawn.bottom - gemDrawn.top, 24 * c.scale, 0.01f);
    }
}

TEST_F(InlineIcons, ChunksUseTheContextsColour) {
    row.mText = u"$3";
    row.build();
    math::Transform2D at;
    at.Translate(100.0f, 100.0f);
    const Drawing drawing = draw([&](render::Graphics& g) {
        g.mColor = render::Color(1.0f, 0.0f, 0.0f, 0.5f);
        row.draw(&g, at);
        g.mColor = render::Color();
    });
    ASSERT_EQ(drawing.images.size(), 1u);
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_EQ(drawing.images[0].alpha(), 127);
    EXPECT_FLOAT_EQ(drawing.texts[0].color.r, 1.0f);
    EXPECT_FLOAT_EQ(drawing.texts[0].color.g, 0.0f);
    EXPECT_FLOAT_EQ(drawing.texts[0].color.a, 0.5f);
}

}  // namespace
