// Pixel-exact drawing through the built-in shaders.
#include <gtest/gtest.h>

#include "Platform/D3D9/D3D9TestHooks.h"
#include "Tests/Platform/D3D9/BuiltinShaders.h"
#include "Tests/Platform/D3D9/D3D9Fixture.h"

namespace d3d9test {
namespace {
class DrawTest : public D3D9Test {};

TEST_F(DrawTest, TexturedQuadSamplesExactTexelsWithLinearFiltering) {
    // 8x4 texels, all different; one level, sampled with a linear mip filter.
    std::uint32_t texels[4][8];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            texels[y][x] = 0xFF000000u | static_cast<std::uint32_t>(x * 30) << 16 |
                           static_cast<std::uint32_t>(y * 60) << 8 |
                           static_cast<std::uint32_t>(0x10 + x * 7 + y);
    texels[0][0] = 0x80112233u;  // alpha and byte order
    testsupport::ComRef<IDirect3DTexture9> tex(MakeTexture(8, 4, D3DFMT_A8R8G8B8, texels, 32));
    Program p = MakeProgram(kTexturedMultVs, kTexturedMultPs);
    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    UseProgram(p, kWidth, kHeight);
    mDevice->SetTexture(0, tex);
    SetBlendMode(0);
    std::vector<Vertex2D> quad(4);
    Quad(quad.data(), 10, 20, 18, 24, 0xFFFFFFFFu);
    DrawQuads(quad);
    ASSERT_EQ(mDevice->EndScene(), D3D_OK);
    auto pixels = ReadBackBuffer();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(Near(pixels[(20 + y) * kWidth + 10 + x], texels[y][x] | 0xFF000000u, 0))
                << x << "," << y;
    EXPECT_EQ(pixels[19 * kWidth + 10], 0xFF000000u);
    EXPECT_EQ(pixels[20 * kWidth + 9], 0xFF000000u);
    EXPECT_EQ(pixels[24 * kWidth + 10], 0xFF000000u);
    EXPECT_EQ(pixels[20 * kWidth + 18], 0xFF000000u);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ReleaseProgram(p);
}
// A discarding lock hands out storage no draw reads any more: draws made before
// it still see the old contents, whether the layer gives the buffer another GL
// buffer of its ring or waits for one. Over many frames the ring stays small.
TEST_F(DrawTest, DrawsBeforeADiscardKeepTheirContentsAndTheRingStaysSmall) {
    Program p = MakeProgram(kGeomVs, kGeomPs);
    constexpr int kQuads = 12;  // more discards in one scene than the ring has buffers
    const D3DCOLOR colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        UseProgram(p, kWidth, kHeight);
        SetBlendMode(0);
        for (int q = 0; q < kQuads; ++q) {
            const float x = static_cast<float>(q * 10), c = static_cast<float>(frame % 3);
            const D3DCOLOR colour = colours[(q + static_cast<int>(c)) % 3];
            DrawGeomQuads(
                {{x, 0, 0, colour}, {x + 8, 0, 0, colour}, {x + 8, 8, 0, colour}, {x, 8, 0, colour}});
        }
        ASSERT_EQ(mDevice->EndScene(), D3D_OK);
        const auto pixels = ReadBackBuffer();
        for (int q = 0; q < kQuads; ++q) {
            EXPECT_TRUE(Near(pixels[4 * kWidth + q * 10 + 4], colours[(q + frame % 3) % 3], 0))
                << "frame " << frame << " quad " << q;
            EXPECT_EQ(pixels[4 * kWidth + q * 10 + 9], 0xFF000000u) << "frame " << frame << " quad " << q;
        }
        ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    EXPECT_LE(D3D9TestVertexBufferRingSize(mGeomBuffer), 3u);
    ReleaseProgram(p);
}
}  // namespace
}  // namespace d3d9test
