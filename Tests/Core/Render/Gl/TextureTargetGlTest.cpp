// Textures uploaded from decoded data and drawn texel for pixel, their levels
// and hit masks, dynamic textures, and a render target drawn scaled.
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/RenderTarget.h"
#include "Tests/Core/Render/Gl/RenderGlFixture.h"

namespace rendergl {
namespace {

// Gives each test an initialised renderer and a way to turn an image in memory into a texture. The
// tests then draw it and compare pixels read back from the back buffer or the target.
class TextureGlTest : public RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
    }
    // A texture of the renderer made from the image, owned by the handle.
    void Upload(MemoryImage& image, render::ImageHandle* handle) {
        // The texture comes back through the handle and not as a return value, because ASSERT_EQ
        // works just in functions returning void.
        render::Texture* texture = nullptr;
        ASSERT_EQ(mRender->CreateTexture(&texture), RESULT_OK);
        ASSERT_EQ(texture->Create(&image), RESULT_OK);
        handle->BindOwnedTexture(texture);
    }
};

// A DXT1 block of one colour (RGB 565 in colour 0; all indices 0).
std::vector<std::uint8_t> Dxt1Block(std::uint16_t color) {
    // DXT1 stores colour 0 with its low byte first, so 0xF800 becomes 00 F8. Index 0 selects
    // colour 0 for all 16 texels, so colour 1 can stay zero.
    return {static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>(color >> 8), 0, 0, 0, 0, 0, 0};
}

TEST_F(TextureGlTest, ArgbTextureIsDrawnTexelForPixelAndItsHitMaskFollowsAlpha) {
    std::vector<std::uint32_t> pixels(4 * 3);
    // Gives each texel its own colour, so a shifted or swapped texel shows up. For the last one, i
    // = 11, the channels are 220, 35 and 77, so none overflows its byte.
    for (std::uint32_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | (i * 20u << 16) | ((255u - i * 20u) << 8) | (i * 7u);
    }
    // Index 5 in a row width of 4 is the texel at (1, 1), the one for which the hit test below
    // expects false.
    pixels[5] = 0x40FFFFFFu;  // mostly transparent: not solid
    MemoryImage image(render::ImageData::KIND_ARGB, 4, 3, {MemoryImage::Argb(pixels)});
    render::ImageHandle handle;
    Upload(image, &handle);
    ASSERT_EQ(handle.GetWidth(), 4);

    ASSERT_EQ(Frame(0xFF000000u,
                    [&](render::Graphics& g) {
                        g.DrawImage(&handle).Translate({10.0f, 6.0f});
                    }),
              RESULT_OK);
    const auto back = ReadBackBuffer();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * 4 + x)];
            // Alpha blending over opaque black: colour times alpha.
            const float a = static_cast<float>(p >> 24) / 255.0f;
            // Takes out the channel at bit s, scales it by alpha, rounds and shifts it back. The
            // texel 0x40FFFFFF gives 0x40 per channel, so the expected pixel is 0xFF404040.
            auto ch = [&](int s) { return static_cast<std::uint32_t>(((p >> s) & 0xFF) * a + 0.5f) << s; };
            const std::uint32_t expected = 0xFF000000u | ch(16) | ch(8) | ch(0);
            EXPECT_TRUE(Near(back[static_cast<std::size_t>((6 + y) * kWidth + 10 + x)], expected))
                << x << "," << y;
        }
    }
    // The right and bottom edges are exclusive: this is the single column x = 9 over the three
    // rows of the image.
    EXPECT_TRUE(RectIs(back, kWidth, 9, 6, 10, 9, 0xFF000000u, 0)) << "nothing left of the image";
    EXPECT_TRUE(RectIs(back, kWidth, 14, 6, 15, 9, 0xFF000000u, 0)) << "nothing right of it";

    render::Texture* texture = handle.GetRootTexture();
    EXPECT_TRUE(texture->HitTest(0, 0));
    EXPECT_TRUE(texture->HitTest(3, 2));
    EXPECT_FALSE(texture->HitTest(1, 1)) << "alpha 0x40";
    // The first column past the right edge. This and the next two points show that coordinates
    // outside the texture give false and do not run into a neighbouring row of the mask.
    EXPECT_FALSE(texture->HitTest(4, 0));
    EXPECT_FALSE(texture->HitTest(-1, 0));
    EXPECT_FALSE(texture->HitTest(0, 3));
    std::uint32_t size = 0, pitch = 0;
    void* bits = nullptr;
    EXPECT_EQ(texture->Lock(&size, &pitch, &bits), RESULT_FAIL) << "a static texture cannot be locked";
    EXPECT_EQ(texture->Unlock(), RESULT_FAIL);
}

TEST_F(TextureGlTest, DxtTextureIsDrawnTexelForPixel) {
    // 8 x 4: a red block and a green block.
    std::vector<std::uint8_t> blocks = Dxt1Block(0xF800);
    const std::vector<std::uint8_t> green = Dxt1Block(0x07E0);
    // Blocks are stored from left to right, so the second one covers the columns 4 to 7 of the
    // image.
    blocks.insert(blocks.end(), green.begin(), green.end());
    MemoryImage image(render::ImageData::KIND_DXT1, 8, 4, {blocks});
    render::ImageHandle handle;
    Upload(image, &handle);
    // The background is blue, which neither block contains, so a block that was not drawn cannot
    // pass for one that was.
    ASSERT_EQ(Frame(0xFF0000FFu,
                    [&](render::Graphics& g) {
                        g.DrawImage(&handle).Translate({20.0f, 30.0f});
                    }),
              RESULT_OK);
    const auto back = ReadBackBuffer();
    EXPECT_TRUE(RectIs(back, kWidth, 20, 30, 24, 34, 0xFFFF0000u));
    EXPECT_TRUE(RectIs(back, kWidth, 24, 30, 28, 34, 0xFF00FF00u));
    EXPECT_TRUE(RectIs(back, kWidth, 28, 30, 29, 34, 0xFF0000FFu, 0));
    EXPECT_TRUE(RectIs(back, kWidth, 20, 34, 28, 35, 0xFF0000FFu, 0));
}

TEST_F(TextureGlTest, EveryLevelTheDecoderHoldsIsFilledSoAMinifiedDrawSamplesDefinedTexels) {
    auto solid = [](std::uint32_t side, std::uint32_t color) {
        return MemoryImage::Argb(std::vector<std::uint32_t>(side * side, color));
    };
    // The levels go from large to small, each in a colour of its own, so the colour of a drawn
    // pixel tells which level was sampled.
    MemoryImage image(render::ImageData::KIND_ARGB, 4, 4,
                      {solid(4, 0xFFFF0000u), solid(2, 0xFF00FF00u), solid(1, 0xFF0000FFu)});
    render::ImageHandle handle;
    Upload(image, &handle);
    // The cast reaches the device texture, which reports its level count: 4, 2 and 1 texels per
    // side make three.
    auto* texture = static_cast<render::TextureDX9*>(handle.GetRootTexture());
    EXPECT_EQ(texture->GetDeviceTexture()->GetLevelCount(), 3u);
    // A quarter-size draw picks level 2 under the linear mip filter.
    ASSERT_EQ(
        Frame(0xFF000000u,
              [&](render::Graphics& g) { g.DrawImageToRect(&handle, math::Rect(40.0f, 8.0f, 1.0f, 1.0f)); }),
        RESULT_OK);
    // Four texels fall on one pixel, and log2(4) = 2 is the blue 1 x 1 level. Red or green here
    // would mean that a larger level was used.
    EXPECT_TRUE(Near(ReadBackBuffer()[8 * kWidth + 40], 0xFF0000FFu, 8));
}

TEST_F(TextureGlTest, DynamicTextureIsLockedWithItsWholePitchAndDrawn) {
    render::Texture* texture = nullptr;
    ASSERT_EQ(mRender->CreateTexture(&texture), RESULT_OK);
    render::ImageHandle handle;
    ASSERT_EQ(texture->CreateDynamic(10, 5), RESULT_OK);
    handle.BindOwnedTexture(texture);
    std::uint32_t size = 0, pitch = 0;
    void* bits = nullptr;
    ASSERT_EQ(texture->Lock(&size, &pitch, &bits), RESULT_OK);
    // Ten texels of four bytes need 40 bytes. The pitch may be larger, since a driver can pad its
    // rows.
    ASSERT_GE(pitch, 40u);
    // The size counts 32-bit texels with the padding included, not bytes: a pitch of 40 gives 50,
    // and a pitch of 64 gives 80.
    EXPECT_EQ(size, pitch * 5 / 4);
    for (std::uint32_t y = 0; y < 5; ++y) {
        // Rows are stepped in bytes by the pitch and only then treated as texels. Stepping by the
        // width of 10 would go wrong as soon as rows are padded.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(bits) + y * pitch);
        for (std::uint32_t x = 0; x < 10; ++x) row[x] = y < 2 ? 0xFFFFFF00u : 0xFF00FFFFu;
    }
    // Unlocked before drawing, so that the texels written above are what the device samples.
    ASSERT_EQ(texture->Unlock(), RESULT_OK);
    EXPECT_FALSE(texture->HitTest(0, 0)) << "no mask";
    ASSERT_EQ(Frame(0xFF000000u,
                    [&](render::Graphics& g) {
                        g.DrawImage(&handle).Translate({2.0f, 2.0f});
                    }),
              RESULT_OK);
    const auto back = ReadBackBuffer();
    // Rows 0 and 1 were filled with yellow, and the image sits at y = 2, so yellow covers rows 2
    // and 3 and cyan rows 4 to 6.
    EXPECT_TRUE(RectIs(back, kWidth, 2, 2, 12, 4, 0xFFFFFF00u));
    EXPECT_TRUE(RectIs(back, kWidth, 2, 4, 12, 7, 0xFF00FFFFu));
}

TEST_F(TextureGlTest, RenderTargetIsDrawnIntoAndThenDrawnScaledIntoTheBackBuffer) {
    render::RenderTarget* target = nullptr;
    ASSERT_EQ(mRender->CreateRenderTarget(16, 12, &target, true), RESULT_OK);
    std::unique_ptr<render::RenderTarget> owned(target);
    ASSERT_EQ(target->GetWidth(), 16);
    // Clip space is 2 units wide, so each of the 16 pixels takes 2 / 16 = 0.125 of it. The
    // projection follows the target's size and not the window's.
    EXPECT_FLOAT_EQ(target->GetProjection().m[0][0], 2.0f / 16.0f);
    {
        // The inner scope matters: the context ends its own scene when it is destroyed, and not
        // until then are the clear and the rectangle in the texture that is read below.
        render::Graphics g(static_cast<render::DrawTarget*>(target));
        g.Clear(render::Color::FromARGB(0xFF0000FFu), 1.0f);
        g.mColor = render::Color::FromARGB(0xFFFF0000u);
        // Covers the left half in red and leaves the right half in the clear colour, which puts a
        // seam at x = 8.
        g.FillRect(math::Rect(0.0f, 0.0f, 8.0f, 12.0f));
    }
    const auto inside = ReadTexture(target->GetTexture());
    EXPECT_TRUE(RectIs(inside, 16, 0, 0, 8, 12, 0xFFFF0000u));
    EXPECT_TRUE(RectIs(inside, 16, 8, 0, 16, 12, 0xFF0000FFu));

    ASSERT_EQ(
        Frame(0xFF000000u,
              [&](render::Graphics& g) { g.DrawImageToRect(target, math::Rect(0.0f, 0.0f, 32.0f, 24.0f)); }),
        RESULT_OK);
    const auto back = ReadBackBuffer();
    // Linear filtering blends only the texels at the seam.
    EXPECT_TRUE(RectIs(back, kWidth, 0, 0, 15, 24, 0xFFFF0000u));
    // The target is drawn at twice its size, so the seam moves to x = 16. The columns 15 and 16
    // next to it are mixed by the filter and left out of both checks.
    EXPECT_TRUE(RectIs(back, kWidth, 17, 0, 32, 24, 0xFF0000FFu));
    EXPECT_TRUE(RectIs(back, kWidth, 32, 0, 34, 24, 0xFF000000u, 0));
    EXPECT_TRUE(RectIs(back, kWidth, 0, 24, 32, 26, 0xFF000000u, 0));
}

}  // namespace
}  // namespace rendergl
