// Sprites, shapes and text drawn through the draw context on the Direct3D 9
// renderer, read back from the back buffer: the half-pixel offset maps texels to
// pixels one to one, so whole-pixel draws come out exact.
#include <cstring>

#include "Core/Base/MemoryStream.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/FontPageLoader.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Texture.h"
#include "Tests/Core/Render/Gl/RenderGlFixture.h"

namespace rendergl {
namespace {

// Packed as 0xAARRGGBB with full alpha, so the same constant serves as a texel written into an
// image and as the value expected from the back buffer.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu,
                        kBlack = 0xFF000000u;

// One page: "a" a solid 4 x 6 block at (0, 0), "b" a 4 x 6 block at (8, 0) with
// its left column clear; both advance 6 and sit 1 below the line top.
class CodePage : public render::FontPageLoader {
public:
    // The renderer is borrowed, not owned, and has to outlive the loader, because LoadPage creates
    // its textures through this stored pointer.
    explicit CodePage(render::Render* render) : mRender(render) {}
    // The renderer argument and the page name are both ignored: a request is answered with the 16
    // x 8 image built here, so the "code.png" named in kFont need not exist. On success the caller
    // gets a newly allocated handle; on failure *out is left untouched.
    ZMResultEnum LoadPage(render::Render*, const base::WString&, render::ImageHandle** out) override {
        // Clear texels are white with zero alpha rather than black, so they differ from the solid
        // ones in alpha alone and no dark colour can mix in at a glyph's edge.
        std::vector<std::uint32_t> pixels(16 * 8, 0x00FFFFFFu);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 4; ++x) {
                pixels[y * 16 + x] = kWhite;
                // Rows are 16 texels apart. For y = 1 and x = 0 the index is 16 + 8 = 24, the
                // clear left column of "b"; x = 1 gives 25, which is solid.
                pixels[y * 16 + 8 + x] = x == 0 ? 0x00FFFFFFu : kWhite;
            }
        }
        MemoryImage image(render::ImageData::KIND_ARGB, 16, 8, {MemoryImage::Argb(pixels)});
        render::Texture* texture = nullptr;
        if (mRender->CreateTexture(&texture) != RESULT_OK) {
            return RESULT_FAIL;
        }
        if (texture->Create(&image) != RESULT_OK) {
            // Until BindOwnedTexture is reached nothing else owns the texture, so a failed Create
            // has to free it here.
            delete texture;
            return RESULT_FAIL;
        }
        *out = new render::ImageHandle();
        (*out)->BindOwnedTexture(texture);
        return RESULT_OK;
    }

private:
    render::Render* mRender;
};

// The numbers must agree with the pixels LoadPage builds: scaleW and scaleH are the 16 x 8 page,
// and the rectangles of 97 ("a") and 98 ("b") are its two blocks. Moving a block means changing
// both places and the coordinates expected by the text test.
const char* kFont =
    "<font><info face=\"code\" size=\"8\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
    "stretchH=\"100\" "
    "smooth=\"0\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/>"
    "<common lineHeight=\"8\" base=\"7\" scaleW=\"16\" scaleH=\"8\" pages=\"1\" packed=\"0\" alphaChnl=\"0\" "
    "redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>"
    "<pages><page id=\"0\" file=\"code.png\"/></pages><chars>"
    "<char id=\"97\" x=\"0\" y=\"0\" width=\"4\" height=\"6\" xoffset=\"0\" yoffset=\"1\" xadvance=\"6\" "
    "page=\"0\" "
    "chnl=\"15\"/>"
    "<char id=\"98\" x=\"8\" y=\"0\" width=\"4\" height=\"6\" xoffset=\"0\" yoffset=\"1\" xadvance=\"6\" "
    "page=\"0\" "
    "chnl=\"15\"/>"
    "<char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"3\" "
    "page=\"0\" "
    "chnl=\"15\"/>"
    "</chars></font>";

// Gives each test an initialised renderer and a 4 x 4 image in four colours. The tests record
// their draws inside Frame and then compare rectangles of the pixels read back.
class GraphicsGlTest : public RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still runs
        // TearDown, possibly with nothing bound to mImage.
        ASSERT_EQ(Init(), RESULT_OK);
        // Quadrants of 2 x 2: red, green / blue, white.
        std::vector<std::uint32_t> pixels(16);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Texel (3, 0) becomes green and (0, 3) blue. As the quadrants all differ, a flip,
                // a shift or swapped axes shows up as a wrong colour.
                pixels[y * 4 + x] = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
            }
        }
        MemoryImage image(render::ImageData::KIND_ARGB, 4, 4, {MemoryImage::Argb(pixels)});
        render::Texture* texture = nullptr;
        ASSERT_EQ(mRender->CreateTexture(&texture), RESULT_OK);
        ASSERT_EQ(texture->Create(&image), RESULT_OK);
        mImage.BindOwnedTexture(texture);
    }
    void TearDown() override {
        // Without this the member would keep its texture until the fixture is destroyed, which is
        // after the base class's TearDown has run.
        mImage.Reset();
        RenderGlTest::TearDown();
    }

    render::ImageHandle mImage;
};

TEST_F(GraphicsGlTest, SpritesComeOutTexelForPixel) {
    ASSERT_EQ(Frame(kBlack,
                    [&](render::Graphics& g) {
                        g.DrawImage(&mImage).Translate({8, 8});
                        g.DrawImage(&mImage).Translate({20, 8})->SetFlip(true, false);
                        // For an image the anchor counts in pixels: 34 - 2 = 32 and 10 - 2 = 8
                        // give the top left corner. Text anchors work differently, see the text
                        // test.
                        g.DrawImage(&mImage).Translate({34, 10})->SetAnchor(2, 2);
                        g.DrawImageRect(&mImage, math::Rect(2, 2, 2, 2)).Translate({44, 8});
                        // Each texel covers 2 pixels, so the quadrants meet at x = 54 and y = 12.
                        // The checks below stop at 53 and resume at 55, and likewise at 11 and 13,
                        // to stay clear of the blended pixels.
                        g.DrawImageToRect(&mImage, math::Rect(50, 8, 8, 8));
                    }),
              RESULT_OK);
    const auto back = ReadBackBuffer();
    // The four numbers are left, top, right and bottom, with right and bottom excluded.
    EXPECT_TRUE(RectIs(back, kWidth, 8, 8, 10, 10, kRed));
    EXPECT_TRUE(RectIs(back, kWidth, 10, 8, 12, 10, kGreen));
    EXPECT_TRUE(RectIs(back, kWidth, 8, 10, 10, 12, kBlue));
    EXPECT_TRUE(RectIs(back, kWidth, 10, 10, 12, 12, kWhite));
    EXPECT_TRUE(RectIs(back, kWidth, 12, 8, 20, 12, kBlack));
    // Flipped: green on the left.
    EXPECT_TRUE(RectIs(back, kWidth, 20, 8, 22, 10, kGreen));
    EXPECT_TRUE(RectIs(back, kWidth, 22, 8, 24, 10, kRed));
    // Centred on (34, 10).
    EXPECT_TRUE(RectIs(back, kWidth, 32, 8, 34, 10, kRed));
    EXPECT_TRUE(RectIs(back, kWidth, 34, 10, 36, 12, kWhite));
    // The white quadrant alone.
    EXPECT_TRUE(RectIs(back, kWidth, 44, 8, 46, 10, kWhite));
    EXPECT_TRUE(RectIs(back, kWidth, 46, 8, 48, 10, kBlack));
    // Scaled to 8 x 8: quadrants of 4 x 4 (away from the filtered seams).
    EXPECT_TRUE(RectIs(back, kWidth, 50, 8, 53, 11, kRed));
    EXPECT_TRUE(RectIs(back, kWidth, 55, 13, 58, 16, kWhite));
}

TEST_F(GraphicsGlTest, ColourTintAndShapes) {
    ASSERT_EQ(Frame(kBlack,
                    [&](render::Graphics& g) {
                        // The colour is state of the Graphics: it multiplies the image's texels
                        // and stays in force until the next assignment. Red at half alpha over
                        // black gives 255 * 0.5 = 127.5, hence the tolerance around 0x80 below.
                        g.mColor = render::Color(1, 1, 1, 0.5f);
                        g.DrawImage(&mImage).Translate({4, 4});
                        g.mColor = render::Color(1, 1, 0, 1);
                        g.FillRect(math::Rect(20, 30, 10, 5));
                        g.mColor = render::Color(0, 1, 1, 1);
                        // Lies wholly inside the yellow rectangle, so finding cyan there shows
                        // that later draws paint over earlier ones.
                        g.FillRect(math::Rect(24, 32, 2, 2));
                    }),
              RESULT_OK);
    const auto back = ReadBackBuffer();
    // Half alpha over black.
    EXPECT_TRUE(RectIs(back, kWidth, 4, 4, 6, 6, 0xFF800000u, 3));
    EXPECT_TRUE(RectIs(back, kWidth, 20, 30, 24, 35, 0xFFFFFF00u));
    EXPECT_TRUE(RectIs(back, kWidth, 24, 32, 26, 34, 0xFF00FFFFu));
    EXPECT_TRUE(RectIs(back, kWidth, 30, 30, 32, 35, kBlack));
}

TEST_F(GraphicsGlTest, TextGlyphsLandWhereTheLayoutPutsThem) {
    // Declared before the font, so it is destroyed after the font that points to it.
    CodePage pages(mRender.get());
    render::BMFont font;
    font.SetRender(mRender.get());
    font.SetPageLoader(&pages);
    base::MemoryStream stream(kFont, static_cast<std::uint32_t>(std::strlen(kFont)));
    ASSERT_EQ(font.Parse(&stream), RESULT_OK);
    const base::WString text = u"ab";
    ASSERT_EQ(Frame(kBlack,
                    [&](render::Graphics& g) {
                        g.mFont = &font;
                        g.mColor = render::Color(1, 0, 0, 1);
                        // "a" covers x 4 to 8. The pen then moves by the advance of 6 to x = 10,
                        // where the first column of "b" is clear, so its visible part is 11 to 14.
                        g.DrawText(text).Translate({4, 20});
                        g.mColor = render::Color(0, 1, 0, 1);
                        // Right-anchored at x = 60: the box of 12 starts at 48.
                        g.DrawText(text).Translate({60, 20})->SetAnchor(1, 0);
                    }),
              RESULT_OK);
    const auto back = ReadBackBuffer();
    EXPECT_TRUE(RectIs(back, kWidth, 4, 21, 8, 27, kRed));
    EXPECT_TRUE(RectIs(back, kWidth, 4, 20, 8, 21, kBlack));   // the glyph's offset
    EXPECT_TRUE(RectIs(back, kWidth, 8, 21, 11, 27, kBlack));  // gap and b's clear column
    EXPECT_TRUE(RectIs(back, kWidth, 11, 21, 14, 27, kRed));
    // A text anchor is a fraction of the box: 1 * 12 is taken from 60. "a" then starts at 48, and
    // "b" at 54 with its visible part from 55.
    EXPECT_TRUE(RectIs(back, kWidth, 48, 21, 52, 27, kGreen));
    EXPECT_TRUE(RectIs(back, kWidth, 55, 21, 58, 27, kGreen));
    EXPECT_TRUE(RectIs(back, kWidth, 58, 20, 64, 28, kBlack));
    font.DoUnLoad();
}

}  // namespace
}  // namespace rendergl
