// Texture uploads: compressed formats and dynamic textures.
#include <gtest/gtest.h>

#include <cstring>

#include "Tests/Platform/D3D9/BuiltinShaders.h"
#include "Tests/Platform/D3D9/D3D9Fixture.h"

namespace d3d9test {
namespace {
// Uploads small textures, draws them one texel to one pixel and compares what comes back with the
// expected texels, so that format decoding and lock behaviour are judged by what the sampler sees.
// Each upload goes through MakeTexture or a lock, then DrawTexture renders it into a fresh 4 x 4
// target and returns 16 pixels, top row first, indexed y * 4 + x. DrawTexture opens and closes its
// own scene, so it must not be called inside another, and the texture must be unlocked first.
// Rules that leave no picture, such as refused calls, level sizes and pitches, are checked by
// return value.
class TextureTest : public D3D9Test {
protected:
    // Draws the 4x4 texture 1:1 into a cleared render target and reads it.
    std::vector<std::uint32_t> DrawTexture(IDirect3DTexture9* tex) {
        testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(4, 4));
        testsupport::ComRef<IDirect3DSurface9> s;
        rt->GetSurfaceLevel(0, s.Out());
        Program p = MakeProgram(kTexturedMultVs, kTexturedMultPs);
        mDevice->BeginScene();
        mDevice->SetRenderTarget(0, s);
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        UseProgram(p, 4, 4);
        mDevice->SetTexture(0, tex);
        // Point sampling and blend mode 0, together with the white vertex colour, let each texel
        // through unchanged, alpha included.
        SetPointSampling();
        SetBlendMode(0);
        std::vector<Vertex2D> quad(4);
        Quad(quad.data(), 0, 0, 4, 4, 0xFFFFFFFFu);
        DrawQuads(quad);
        mDevice->EndScene();
        auto px = ReadTexture(rt);
        testsupport::ComRef<IDirect3DSurface9> back;
        mDevice->GetBackBuffer(0, 0, 0, back.Out());
        // The back buffer becomes the target again so that the device lets go of the temporary
        // surface, which can then be freed on return.
        mDevice->SetRenderTarget(0, back);
        back.Reset();
        mDevice->SetTexture(0, nullptr);
        ReleaseProgram(p);
        return px;
    }
};

// One 4x4 block of red (colour 0) and blue (colour 1).
void ColourBlock(std::uint8_t* b, std::uint8_t rowIndices[4]) {
    // Red has to be the larger value: in DXT1, c0 > c1 selects the mode with four opaque colours,
    // where index 2 is 2/3 red + 1/3 blue (0xAA0055) and index 3 the reverse (0x5500AA).
    const std::uint16_t c0 = 0xF800, c1 = 0x001F;
    std::memcpy(b, &c0, 2);
    std::memcpy(b + 2, &c1, 2);
    // One byte per row with two bits per texel, so 0x55 is index 1 four times over.
    std::memcpy(b + 4, rowIndices, 4);
}

TEST_F(TextureTest, CompressedUploadsDecodeToTheirTexels) {
    std::uint8_t dxt1[8];
    std::uint8_t rows1[4] = {0x00, 0x55, 0xAA, 0xFF};  // indices 0, 1, 2, 3 per row
    ColourBlock(dxt1, rows1);

    std::uint8_t dxt3[16];
    // One 16-bit word per row with four bits of alpha per texel. The digit 8 widens to 0x88, and
    // the last two rows are fully transparent.
    const std::uint16_t alpha3[4] = {0xFFFF, 0x8888, 0x0000, 0x0000};
    std::memcpy(dxt3, alpha3, 8);
    std::uint8_t rowsRed[4] = {0, 0, 0, 0};
    ColourBlock(dxt3 + 8, rowsRed);

    // The first two bytes are the end points, alpha 0 = 255 and alpha 1 = 0. They are followed by
    // 16 indices of three bits, 48 bits or 6 bytes in all.
    std::uint8_t dxt5[16] = {255, 0};
    std::uint64_t bits = 0;
    for (int i = 8; i < 16; ++i) bits |= 1ull << (3 * i);  // rows 2 and 3: alpha 1 (= 0)
    std::memcpy(dxt5 + 2, &bits, 6);
    ColourBlock(dxt5 + 8, rowsRed);

    struct Case {
        const char* name;
        D3DFORMAT format;
        const std::uint8_t* block;
        UINT pitch;
        std::uint32_t rows[4];
        int tolerance;
    };
    // The pitch counts bytes per row of blocks, here a single block. DXT1 gets a wider tolerance
    // because its last two rows are interpolated colours, which decoders may round differently.
    const Case cases[] = {
        {"DXT1", D3DFMT_DXT1, dxt1, 8, {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu}, 3},
        {"DXT3", D3DFMT_DXT3, dxt3, 16, {0xFFFF0000u, 0x88FF0000u, 0x00FF0000u, 0x00FF0000u}, 1},
        {"DXT5", D3DFMT_DXT5, dxt5, 16, {0xFFFF0000u, 0xFFFF0000u, 0x00FF0000u, 0x00FF0000u}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ComRef<IDirect3DTexture9> tex(MakeTexture(4, 4, c.format, c.block, c.pitch));
        ASSERT_NE(tex, nullptr);
        auto px = DrawTexture(tex);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_TRUE(Near(px[y * 4 + x], c.rows[y], c.tolerance)) << x << "," << y;
    }
}

TEST_F(TextureTest, FormatsAndLocksFollowTheirRules) {
    // X8R8G8B8 ignores the stored alpha.
    const std::uint32_t texels[16] = {0x00123456u, 0x00123456u, 0x00123456u, 0x00123456u,
                                      0x00123456u, 0x00123456u, 0x00123456u, 0x00123456u,
                                      0x00123456u, 0x00123456u, 0x00123456u, 0x00123456u,
                                      0x00123456u, 0x00123456u, 0x00123456u, 0x00123456u};
    testsupport::ComRef<IDirect3DTexture9> x8(MakeTexture(4, 4, D3DFMT_X8R8G8B8, texels, 16));
    EXPECT_EQ(DrawTexture(x8)[5], 0xFF123456u);
    x8.Reset();

    // A dynamic texture relocked with discard shows only the new contents.
    testsupport::ComRef<IDirect3DTexture9> dyn(
        MakeTexture(4, 4, D3DFMT_A8R8G8B8, texels, 16, D3DPOOL_DEFAULT));
    D3DLOCKED_RECT locked;
    // Discard leaves the old contents undefined, so the loop writes all 16 texels.
    ASSERT_EQ(dyn->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(locked.Pitch, 16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            static_cast<std::uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] = 0xFF00FF00u + x;
    EXPECT_EQ(dyn->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    ASSERT_EQ(dyn->UnlockRect(0), D3D_OK);
    EXPECT_EQ(dyn->UnlockRect(0), D3DERR_INVALIDCALL);
    // Pixel 6 is column 2 of row 1, and the column number was added to the blue byte.
    EXPECT_EQ(DrawTexture(dyn)[6], 0xFF00FF02u);
    dyn.Reset();

    // A partial lock of a managed texture keeps the texels outside the rectangle.
    testsupport::ComRef<IDirect3DTexture9> part(MakeTexture(4, 4, D3DFMT_A8R8G8B8, texels, 16));
    const RECT inner = {1, 1, 3, 3};
    // pBits points at texel (1, 1), the corner of the rectangle, but the pitch is still that of
    // the whole level. Loop indices 0 and 1 therefore reach texels 1 and 2.
    ASSERT_EQ(part->LockRect(0, &locked, &inner, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            static_cast<std::uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] = 0xFFFFFFFFu;
    ASSERT_EQ(part->UnlockRect(0), D3D_OK);
    auto px = DrawTexture(part);
    EXPECT_EQ(px[0], 0x00123456u);
    EXPECT_EQ(px[1 * 4 + 1], 0xFFFFFFFFu);
    EXPECT_EQ(px[2 * 4 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(px[2 * 4 + 3], 0x00123456u);
    EXPECT_EQ(px[3 * 4 + 2], 0x00123456u);
    part.Reset();

    // A render target is not lockable; unsupported formats and pools fail.
    testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(4, 4));
    EXPECT_EQ(rt->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    rt.Reset();
    testsupport::ComRef<IDirect3DTexture9> t;
    EXPECT_EQ(mDevice->CreateTexture(4, 4, 1, 0, D3DFMT_DXT2, D3DPOOL_MANAGED, t.Out(), nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(mDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     t.Out(), nullptr),
              D3DERR_INVALIDCALL);
    // A failed CreateTexture must leave the pointer null, so t can be used for the next call.
    EXPECT_EQ(t, nullptr);

    // Several levels: each level has its own size and pitch.
    ASSERT_EQ(mDevice->CreateTexture(16, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, t.Out(), nullptr), D3D_OK);
    // Zero levels asks for the full chain: 16x8, 8x4, 4x2, 2x1 and 1x1. A side that would fall
    // below 1 stays at 1.
    EXPECT_EQ(t->GetLevelCount(), 5u);
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(3, &desc);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Level 0 is 16 texels wide, which is 4 blocks of 16 bytes. Level 1 below is 8 wide, so 2
    // blocks.
    EXPECT_EQ(locked.Pitch, 4 * 16);
    t->UnlockRect(0);
    testsupport::ComRef<IDirect3DSurface9> level;
    ASSERT_EQ(t->GetSurfaceLevel(1, level.Out()), D3D_OK);
    ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 2 * 16);
    level->UnlockRect();
}
}  // namespace
}  // namespace d3d9test
