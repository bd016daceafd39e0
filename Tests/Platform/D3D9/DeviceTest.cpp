// Device lifetime: lost and reset, capabilities, buffers and their locks.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/D3D9/D3D9TestHooks.h"
#include "Tests/Platform/D3D9/BuiltinShaders.h"
#include "Tests/Platform/D3D9/D3D9Fixture.h"

namespace d3d9test {
namespace {
// GoogleTest builds a new fixture object for each test, so a test may drop the shared buffers or
// reset the device to another size without the next one inheriting it.
class DeviceTest : public D3D9Test {};

// Walks one device through loss, refused resets, a successful reset and a draw. Each refusal
// leaves one kind of reference still held, so the order of the releases below is what is being
// tested.
TEST_F(DeviceTest, ResetNeedsDefaultPoolResourcesReleasedFirst) {
    const std::uint32_t texel[1] = {0xFF204080u};
    testsupport::ComRef<IDirect3DTexture9> managed(MakeTexture(1, 1, D3DFMT_A8R8G8B8, texel, 4));
    testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(8, 8));
    // The managed 1x1 texture is alive too but is left out of the count, since only default-pool
    // resources stand in the way of a Reset.
    EXPECT_EQ(D3D9TestDefaultPoolResourceCount(mDevice), 3u);  // the target and the two fixture buffers

    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
    // The first query after the loss reports DEVICELOST and Present fails as well. Later queries
    // report DEVICENOTRESET, and asking twice shows that this state stays until a Reset succeeds.
    D3D9TestSimulateDeviceLost(mDevice);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // Reset takes a non-const pointer and may write to the structure, so it gets a copy and
    // mParams keeps the values the fixture was set up with.
    D3DPRESENT_PARAMETERS params = mParams;
    EXPECT_EQ(mDevice->Reset(&params), D3DERR_INVALIDCALL);
    rt.Reset();
    mQuadBuffer.Reset();
    mGeomBuffer.Reset();
    EXPECT_EQ(D3D9TestDefaultPoolResourceCount(mDevice), 0u);
    testsupport::ComRef<IDirect3DSurface9> back;
    // GetRenderTarget hands out a counted reference. Even with the resource count at zero, holding
    // this surface is enough to make the next Reset fail, so it is released before the one that
    // must succeed.
    mDevice->GetRenderTarget(0, back.Out());
    EXPECT_EQ(mDevice->Reset(&params), D3DERR_INVALIDCALL);  // the back buffer is held too
    back.Reset();
    ASSERT_EQ(mDevice->Reset(&params), D3D_OK);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
    DWORD cull = 0;
    mDevice->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));  // states are back at their defaults

    // Managed resources and shaders survive; default-pool ones are made again.
    ASSERT_EQ(mDevice->CreateVertexBuffer(4096 * sizeof(Vertex2D), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          kFvf2D, D3DPOOL_DEFAULT, mQuadBuffer.Out(), nullptr),
              D3D_OK);
    // The Reset threw away earlier render states, so depth testing has to be switched off again
    // before the quad is drawn.
    mDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    Program p = MakeProgram(kTexturedMultVs, kTexturedMultPs);
    mDevice->BeginScene();
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    UseProgram(p, kWidth, kHeight);
    mDevice->SetTexture(0, managed);
    std::vector<Vertex2D> quad(4);
    Quad(quad.data(), 0, 0, 8, 8, 0xFFFFFFFFu);
    DrawQuads(quad);
    mDevice->EndScene();
    // Pixel (4, 4) lies inside the 8x8 quad, and its index is 4 * 128 + 4 = 516. White vertices
    // leave the texel unchanged, so reading 0xFF204080 shows that the contents of the managed
    // texture outlived the Reset.
    EXPECT_EQ(ReadBackBuffer()[4 * kWidth + 4], 0xFF204080u);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    mDevice->SetTexture(0, nullptr);
    ReleaseProgram(p);
}

TEST_F(DeviceTest, BackBufferOfAnotherSizeThanTheWindowIsStretchedAtPresent) {
    // Both fixture buffers live in the default pool and would make the Reset below fail. Only the
    // geometry buffer is made again, because this test draws nothing but geometry quads.
    mQuadBuffer.Reset();
    mGeomBuffer.Reset();
    D3DPRESENT_PARAMETERS params = mParams;
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 40;
    ASSERT_EQ(mDevice->Reset(&params), D3D_OK);
    ASSERT_EQ(mDevice->CreateVertexBuffer(4096 * sizeof(VertexGeom), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          kFvfGeom, D3DPOOL_DEFAULT, mGeomBuffer.Out(), nullptr),
              D3D_OK);
    mDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    mDevice->BeginScene();
    // The clear runs while the scissor test is still off, so the whole target is black and any red
    // pixel must come from the quad.
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // The right and bottom edges are exclusive, so rows 0 to 9 pass and row 10 is the first one
    // cut. GL counts rows from the bottom, where the same numbers taken unflipped would light rows
    // 30 to 39 of the 40.
    const RECT rect = {0, 0, 64, 10};
    mDevice->SetScissorRect(&rect);
    mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    UseProgram(geom, 64, 40);
    // Direct3D 9 puts pixel centres at whole coordinates, so a quad from -0.5 to 63.5 and 39.5
    // covers each of the 64x40 pixels exactly. The scissor alone then decides what stays black.
    std::vector<VertexGeom> q = {{-0.5f, -0.5f, 0, 0xFFFF0000u},
                                 {63.5f, -0.5f, 0, 0xFFFF0000u},
                                 {63.5f, 39.5f, 0, 0xFFFF0000u},
                                 {-0.5f, 39.5f, 0, 0xFFFF0000u}};
    DrawGeomQuads(q);
    mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    mDevice->EndScene();
    auto px = ReadBackBuffer();
    // The size is asserted first because the indices below use a row length of 64 instead of
    // kWidth. A read of the old size would make them point at other pixels.
    ASSERT_EQ(px.size(), 64u * 40u);
    EXPECT_EQ(px[5 * 64 + 32], 0xFFFF0000u);
    EXPECT_EQ(px[9 * 64 + 63], 0xFFFF0000u);
    EXPECT_EQ(px[10 * 64 + 32], 0xFF000000u);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ReleaseProgram(geom);
}

// The same Reset fails before TestCooperativeLevel has reported the loss and succeeds afterwards,
// with no other call in between. A caller therefore has to poll the device before it tries to
// reset it.
TEST_F(DeviceTest, ResetWhileStillLostFails) {
    D3D9TestSimulateDeviceLost(mDevice);
    mQuadBuffer.Reset();
    mGeomBuffer.Reset();
    D3DPRESENT_PARAMETERS params = mParams;
    EXPECT_EQ(mDevice->Reset(&params), D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(mDevice->Reset(&params), D3D_OK);
}

TEST_F(DeviceTest, CapsAndFormatsReportWhatTheLayerSupports) {
    D3DCAPS9 caps;
    ASSERT_EQ(mDevice->GetDeviceCaps(&caps), D3D_OK);
    // These are lower bounds, so a more capable driver passes as well. The vertex index limit of
    // 0xFFFF lets 16-bit indices use their full range.
    EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
    EXPECT_GE(caps.MaxVertexIndex, 0xFFFFu);
    EXPECT_GE(caps.MaxTextureBlendStages, 3u);
    EXPECT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
        EXPECT_EQ(mD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, f),
                  D3D_OK);
    // DXT2 and DXT4 share the block layouts of DXT3 and DXT5 but hold premultiplied alpha. The
    // layer has to refuse them by name, as the data alone would not show the difference.
    for (D3DFORMAT f : {D3DFMT_DXT2, D3DFMT_DXT4})
        EXPECT_EQ(mD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, f),
                  D3DERR_NOTAVAILABLE);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(mD3D->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);

    // The hook lets a test pretend to have an older card.
    D3D9TestSetCapsFilter([](D3DCAPS9& c) { c.PixelShaderVersion = D3DPS_VERSION(1, 4); });
    mDevice->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(1, 4));
    // The filter is set without naming a device, so it is removed here to keep the lowered version
    // from reaching later capability queries.
    D3D9TestSetCapsFilter(nullptr);

    // Unsupported states fail loudly instead of being dropped.
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE), D3DERR_INVALIDCALL);
    // Switching lighting off asks for nothing the layer lacks, so this is accepted, while enabling
    // the alpha test above is an error.
    EXPECT_EQ(mDevice->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    EXPECT_EQ(mDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(250), 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(mDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE), D3DERR_INVALIDCALL);
    // Texture stage states are stored and can be read back, although the draw further down shows
    // that no fixed-function pipeline acts on them.
    EXPECT_EQ(mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    DWORD op = 0;
    mDevice->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_SELECTARG1));
    mDevice->SetVertexShader(nullptr);
    mDevice->SetFVF(kFvfGeom);
    // With a vertex format and a filled stream slot in place, the missing vertex shader is what
    // makes the draw fail.
    mDevice->SetStreamSource(0, mGeomBuffer, 0, sizeof(VertexGeom));
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // no fixed function
    // Nor draws past the end of their buffers.
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    UseProgram(geom, kWidth, kHeight);
    // The buffer holds 4096 vertices and a triangle reads three. Starting at 4093 ends on vertex
    // 4095, the last one, while starting at 4094 would need vertex 4096.
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 4096 - 3, 1), D3D_OK);
    EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 4096 - 2, 1), D3DERR_INVALIDCALL);
    testsupport::ComRef<IDirect3DIndexBuffer9> ib;
    // Twelve bytes hold six 16-bit indices, exactly two triangles. Starting one index later needs
    // a seventh and fails. With base vertex 4095, the declared range of four vertices would run to
    // 4098, past the end of the vertex buffer.
    ASSERT_EQ(mDevice->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib.Out(),
                                         nullptr),
              D3D_OK);
    mDevice->SetIndices(ib);
    EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4095, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    mDevice->SetIndices(nullptr);
    ib.Reset();
    ReleaseProgram(geom);
}

// Draws three quads per index format, rewriting the vertex and index buffers before each one. The
// pixels are read only after the last draw, so storage reused too early would show up as a wrong
// or missing quad.
TEST_F(DeviceTest, DiscardLocksAndIndexedDrawsKeepEarlierDrawsIntact) {
    struct Case {
        const char* name;
        D3DFORMAT format;
        UINT size;
    };
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    for (const Case& c :
         {Case{"16-bit indices", D3DFMT_INDEX16, 2}, Case{"32-bit indices", D3DFMT_INDEX32, 4}}) {
        SCOPED_TRACE(c.name);
        testsupport::ComRef<IDirect3DIndexBuffer9> ib;
        // Dynamic buffers cannot be managed in Direct3D 9, hence the default pool. The size is in
        // bytes: 64 indices take 128 bytes at 16 bits and 256 at 32 bits.
        ASSERT_EQ(mDevice->CreateIndexBuffer(64 * c.size, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, c.format,
                                             D3DPOOL_DEFAULT, ib.Out(), nullptr),
                  D3D_OK);
        mDevice->BeginScene();
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        UseProgram(geom, kWidth, kHeight);
        SetBlendMode(0);
        mDevice->SetFVF(kFvfGeom);
        // The stream and the indices are bound once, before the loop. A discarding lock may put
        // other storage behind the same buffer object, and the next draw must follow it without a
        // new bind.
        mDevice->SetStreamSource(0, mGeomBuffer, 0, sizeof(VertexGeom));
        mDevice->SetIndices(ib);
        const D3DCOLOR colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        for (int draw = 0; draw < 3; ++draw) {
            // Each draw rewrites both buffers with discard; the earlier draws
            // must keep what they were given.
            void* data = nullptr;
            // A size of zero locks the whole buffer. All vertices in use are written again, since
            // nothing may be assumed about the contents after a discard.
            ASSERT_EQ(mGeomBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
            auto* v = static_cast<VertexGeom*>(data);
            // The left edges fall at x = 10, 40 and 70. Each quad is 20 pixels wide, so 10 black
            // columns separate it from the next.
            const float x = 10.0f + 30.0f * static_cast<float>(draw);
            // Two unused vertices first: the base vertex index skips them.
            v[0] = v[1] = {0, 0, 0, 0xFFFFFFFFu};
            v[2] = {x - 0.5f, 9.5f, 0, colours[draw]};
            v[3] = {x + 19.5f, 9.5f, 0, colours[draw]};
            v[4] = {x + 19.5f, 29.5f, 0, colours[draw]};
            v[5] = {x - 0.5f, 29.5f, 0, colours[draw]};
            ASSERT_EQ(mGeomBuffer->Unlock(), D3D_OK);
            ASSERT_EQ(ib->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
            // The draw skips the two nines, then adds base vertex 2 to the rest, giving triangles
            // 2, 3, 4 and 2, 4, 5. Ignoring the start index would fetch vertex 11, which is never
            // written here.
            const unsigned indices[8] = {9, 9, 0, 1, 2, 0, 2, 3};  // starts at index 2
            for (int i = 0; i < 8; ++i) {
                if (c.size == 2)
                    static_cast<std::uint16_t*>(data)[i] = static_cast<std::uint16_t>(indices[i]);
                else
                    static_cast<std::uint32_t*>(data)[i] = indices[i];
            }
            ASSERT_EQ(ib->Unlock(), D3D_OK);
            ASSERT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 2, 2), D3D_OK);
        }
        mDevice->EndScene();
        auto px = ReadBackBuffer();
        // The samples sit at x = 20, 50 and 80 on row 20, the middle of each quad. If a later
        // discard overwrote an earlier draw, the first colours would be the ones to go.
        for (int draw = 0; draw < 3; ++draw)
            EXPECT_EQ(px[20 * kWidth + 20 + 30 * draw], colours[draw]) << draw;
        // The two unused white vertices lie at the origin, so this corner must stay black.
        EXPECT_EQ(px[1 * kWidth + 1], 0xFF000000u);
        mDevice->SetIndices(nullptr);
    }
    // Lock rules.
    void* data = nullptr;
    EXPECT_EQ(mGeomBuffer->Lock(0, 16, &data, 0), D3D_OK);
    // Locks do not nest: a second Lock fails until the first is undone, and an Unlock without a
    // Lock is an error too.
    EXPECT_EQ(mGeomBuffer->Lock(0, 16, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(mGeomBuffer->Unlock(), D3D_OK);
    EXPECT_EQ(mGeomBuffer->Unlock(), D3DERR_INVALIDCALL);
    // A vertex takes 16 bytes, so the buffer has 65536. Offset 65528 plus 16 ends 8 bytes past
    // that, and the whole lock is refused instead of being shortened.
    EXPECT_EQ(mGeomBuffer->Lock(4096 * sizeof(VertexGeom) - 8, 16, &data, 0), D3DERR_INVALIDCALL);
    ReleaseProgram(geom);
}
}  // namespace
}  // namespace d3d9test

namespace d3d9test {
namespace {
class PrimitiveTest : public D3D9Test {};

// Runs one table of cases through the same draw and checks chosen pixels. The lit ones prove
// coverage, and the dark ones lie just outside the shape to catch a shift or a line that is too
// thick.
TEST_F(PrimitiveTest, EveryPrimitiveTypeDraws) {
    struct Case {
        const char* name;
        D3DPRIMITIVETYPE type;
        UINT primitives;
        // Positions before the half-pixel offset; lines and points run through
        // pixel centres, where both rasterisers agree.
        std::vector<VertexGeom> vertices;
        std::vector<std::pair<int, int>> lit;
        std::vector<std::pair<int, int>> dark;
    };
    const D3DCOLOR w = 0xFFFFFFFFu;
    // The count is in primitives, so two of them take four vertices as a triangle strip, fan or
    // line list, three as a line strip and two as points.
    const Case cases[] = {
        {"triangle strip",
         D3DPT_TRIANGLESTRIP,
         2,
         {{10, 10, 0, w}, {30, 10, 0, w}, {10, 30, 0, w}, {30, 30, 0, w}},
         {{11, 11}, {28, 28}},
         {{31, 20}}},
        {"triangle fan",
         D3DPT_TRIANGLEFAN,
         2,
         {{10, 10, 0, w}, {30, 10, 0, w}, {30, 30, 0, w}, {10, 30, 0, w}},
         {{11, 11}, {28, 28}},
         {{31, 20}}},
        {"line list",
         D3DPT_LINELIST,
         2,
         {{10, 20.5f, 0, w}, {50, 20.5f, 0, w}, {60.5f, 5, 0, w}, {60.5f, 25, 0, w}},
         {{10, 20}, {49, 20}, {60, 10}},
         {{30, 19}, {30, 21}, {61, 10}}},
        {"line strip",
         D3DPT_LINESTRIP,
         2,
         {{10, 20.5f, 0, w}, {50.5f, 20.5f, 0, w}, {50.5f, 40, 0, w}},
         {{30, 20}, {50, 30}},
         {{30, 21}}},
        {"point list",
         D3DPT_POINTLIST,
         2,
         {{7.5f, 8.5f, 0, w}, {70.5f, 50.5f, 0, w}},
         {{7, 8}, {70, 50}},
         {{8, 8}, {7, 9}}},
    };
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->BeginScene();
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        UseProgram(geom, kWidth, kHeight);
        SetBlendMode(0);
        void* data = nullptr;
        ASSERT_EQ(mGeomBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
        auto* v = static_cast<VertexGeom*>(data);
        // Shifts from pixel-edge to Direct3D 9 coordinates: a line at y = 20.5 moves to 20.0, the
        // centre of row 20.
        for (VertexGeom g : c.vertices) *v++ = {g.x - 0.5f, g.y - 0.5f, g.z, g.diffuse};
        mGeomBuffer->Unlock();
        mDevice->SetFVF(kFvfGeom);
        mDevice->SetStreamSource(0, mGeomBuffer, 0, sizeof(VertexGeom));
        ASSERT_EQ(mDevice->DrawPrimitive(c.type, 0, c.primitives), D3D_OK);
        mDevice->EndScene();
        auto px = ReadBackBuffer();
        for (auto [x, y] : c.lit) EXPECT_EQ(px[y * kWidth + x], w) << x << "," << y;
        for (auto [x, y] : c.dark) EXPECT_EQ(px[y * kWidth + x], 0xFF000000u) << x << "," << y;
    }
    ReleaseProgram(geom);
}
}  // namespace
}  // namespace d3d9test
