// Blending, culling and vertex colours.
#include <gtest/gtest.h>

#include "Tests/Platform/D3D9/BuiltinShaders.h"
#include "Tests/Platform/D3D9/D3D9Fixture.h"

namespace d3d9test {
namespace {
// Checks how fixed device state shapes what a plain coloured quad leaves in its target: blending,
// culling and the path of vertex colours to the pixels. The first two run a table of cases in one
// scene, clearing the target and setting the state anew for each row so that no row sees the
// pixels or settings of the one before. GeomCorners takes corners in whole pixels and appends them
// to the vertex list that DrawGeomQuads draws. The order of the corners matters, since it decides
// which way a quad faces.
class StateTest : public D3D9Test {
protected:
    static void GeomCorners(std::vector<VertexGeom>& out, const float (&xy)[4][2], D3DCOLOR c) {
        // Moves each corner by half a pixel so that a quad from 10 to 40 covers exactly pixels 10
        // to 39. It appends, so several quads can share one list and one draw.
        for (const auto& p : xy) out.push_back({p[0] - 0.5f, p[1] - 0.5f, 0, c});
    }
};

TEST_F(StateTest, EngineBlendModesWithSeparateAlpha) {
    struct Case {
        const char* name;
        int mode;
        BOOL separate;
        std::uint32_t expected;
    };
    // Destination 0x80404040, source 0x80FF0000 (half-transparent red).
    const Case cases[] = {
        {"opaque", 0, TRUE, 0x80FF0000u},
        {"alpha, alpha accumulates", 1, TRUE, 0xFFA02020u},
        {"additive, alpha accumulates", 2, TRUE, 0xFFC04040u},
        {"alpha without separate alpha", 1, FALSE, 0x80A02020u},
    };
    testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(16, 16));
    testsupport::ComRef<IDirect3DSurface9> rtSurface;
    rt->GetSurfaceLevel(0, rtSurface.Out());
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    mDevice->BeginScene();
    mDevice->SetRenderTarget(0, rtSurface);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blending reads the destination, so it must be put back to the known colour before each
        // case.
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80404040u, 1.0f, 0);
        UseProgram(geom, 16, 16);
        SetBlendMode(c.mode);
        // Set after SetBlendMode so that the case's own value is in force for the draw. The last
        // row repeats mode 1 with nothing but this flag changed.
        mDevice->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, c.separate);
        std::vector<VertexGeom> q;
        GeomCorners(q, {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, 0x80FF0000u);
        DrawGeomQuads(q);
        EXPECT_TRUE(Near(ReadTexture(rt)[8 * 16 + 8], c.expected, 2));
    }
    mDevice->EndScene();
    ReleaseProgram(geom);
}

TEST_F(StateTest, CounterClockwiseCullingDropsMirroredQuads) {
    struct Case {
        const char* name;
        bool target;
        DWORD cull;
        bool mirroredDrawn;
    };
    // Each cull mode runs on both kinds of target, because a vertical flip on one of them would
    // reverse the winding and drop the wrong quad.
    const Case cases[] = {
        {"back buffer, ccw", false, D3DCULL_CCW, false},
        {"render target, ccw", true, D3DCULL_CCW, false},
        {"back buffer, none", false, D3DCULL_NONE, true},
        {"render target, none", true, D3DCULL_NONE, true},
    };
    testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(kWidth, kHeight));
    testsupport::ComRef<IDirect3DSurface9> rtSurface;
    rt->GetSurfaceLevel(0, rtSurface.Out());
    testsupport::ComRef<IDirect3DSurface9> back;
    // Keeps hold of the back buffer surface while it is still the current target, so that later
    // cases can switch back to it.
    mDevice->GetRenderTarget(0, back.Out());
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    mDevice->BeginScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->SetRenderTarget(0, c.target ? rtSurface : back);
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        UseProgram(geom, kWidth, kHeight);
        SetBlendMode(0);
        mDevice->SetRenderState(D3DRS_CULLMODE, c.cull);
        std::vector<VertexGeom> q;
        // The engine's corner order: top-left, top-right, bottom-right, bottom-left.
        GeomCorners(q, {{10, 10}, {40, 10}, {40, 40}, {10, 40}}, 0xFFFFFFFFu);
        // The same quad mirrored by a negative x scale.
        GeomCorners(q, {{90, 10}, {60, 10}, {60, 40}, {90, 40}}, 0xFFFFFFFFu);
        // On screen, with y pointing down, the first quad runs clockwise and the mirrored one
        // counter-clockwise, so D3DCULL_CCW removes just the second.
        DrawGeomQuads(q);
        auto px = c.target ? ReadTexture(rt) : ReadBackBuffer();
        // The OR sets alpha to 0xFF on the read pixel, so just the colour is compared. Column 25
        // lies in the first quad and column 75 in the mirrored one.
        EXPECT_EQ(px[25 * kWidth + 25] | 0xFF000000u, 0xFFFFFFFFu);
        EXPECT_EQ(px[25 * kWidth + 75] | 0xFF000000u, c.mirroredDrawn ? 0xFFFFFFFFu : 0xFF000000u);
    }
    mDevice->EndScene();
    ReleaseProgram(geom);
}

TEST_F(StateTest, VertexColoursArriveInTheirChannels) {
    // The pure colours show which channel goes where. In 0xFF336699 the three channels all differ,
    // so any swap among them changes the result.
    const D3DCOLOR colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF336699u, 0xFFFFFFFFu};
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    mDevice->BeginScene();
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    UseProgram(geom, kWidth, kHeight);
    SetBlendMode(0);
    std::vector<VertexGeom> q;
    for (int i = 0; i < 5; ++i) {
        const float x = 10.0f + 20.0f * static_cast<float>(i);
        GeomCorners(q, {{x, 10}, {x + 10, 10}, {x + 10, 20}, {x, 20}}, colours[i]);
    }
    // Per-vertex colours interpolate: red on the left edge, blue on the right.
    q.push_back({9.5f, 49.5f, 0, 0xFFFF0000u});
    q.push_back({109.5f, 49.5f, 0, 0xFF0000FFu});
    q.push_back({109.5f, 59.5f, 0, 0xFF0000FFu});
    q.push_back({9.5f, 59.5f, 0, 0xFFFF0000u});
    DrawGeomQuads(q);
    mDevice->EndScene();
    auto px = ReadBackBuffer();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(px[15 * kWidth + 15 + 20 * i], colours[i]) << i;
    // A pixel's colour follows its centre: column 10 is (10 - 9.5) / 100 = 0.5% of the way to blue
    // and column 60 is 50.5%, giving red 126 and blue 129. The tolerance of 3 covers this distance
    // from the ideal 0x80.
    EXPECT_TRUE(Near(px[55 * kWidth + 10], 0xFFFF0000u, 3));
    EXPECT_TRUE(Near(px[55 * kWidth + 60], 0xFF800080u, 3));
    EXPECT_TRUE(Near(px[55 * kWidth + 109], 0xFF0000FFu, 3));
    ReleaseProgram(geom);
}
}  // namespace
}  // namespace d3d9test
