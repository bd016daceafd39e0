// Render targets, viewport, scissor and clearing.
#include <gtest/gtest.h>

#include "Tests/Platform/D3D9/BuiltinShaders.h"
#include "Tests/Platform/D3D9/D3D9Fixture.h"

namespace d3d9test {
namespace {
// Draws flat quads into the back buffer and into texture targets and checks at the pixel where
// they land, what clips them and which one wins the depth test. Several tests run the same steps
// on both kinds of target, because orientation, clipping and depth must not depend on the kind.
// Two rules shape the order of calls: SetRenderTarget resets viewport and scissor, so it comes
// before either is set, and render states such as depth and scissor testing outlive a change of
// target, so they are switched off again by hand. Tests that leave the back buffer put it back as
// the target before they end.
class TargetTest : public D3D9Test {
protected:
    void GeomQuad(std::vector<VertexGeom>& out, float x0, float y0, float x1, float y1, D3DCOLOR c,
                  float z = 0) {
        // Half a pixel up and left puts the edges between pixel centres, so a quad from x0 to x1
        // covers columns x0 to x1 - 1. Depth is left as given.
        x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
        out.push_back({x0, y0, z, c});
        out.push_back({x1, y0, z, c});
        out.push_back({x1, y1, z, c});
        out.push_back({x0, y1, z, c});
    }
};

TEST_F(TargetTest, RenderTargetIsTopRowFirstAndDrawsScaledIntoTheBackBuffer) {
    testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(64, 48));
    testsupport::ComRef<IDirect3DSurface9> rtSurface;
    ASSERT_EQ(rt->GetSurfaceLevel(0, rtSurface.Out()), D3D_OK);
    testsupport::ComRef<IDirect3DSurface9> back;
    ASSERT_EQ(mDevice->GetRenderTarget(0, back.Out()), D3D_OK);
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    Program mult = MakeProgram(kTexturedMultVs, kTexturedMultPs);

    ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
    ASSERT_EQ(mDevice->SetRenderTarget(0, rtSurface), D3D_OK);
    D3DVIEWPORT9 vp;
    // No viewport was set, so these sizes can only come from the SetRenderTarget call above.
    mDevice->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 64u);
    EXPECT_EQ(vp.Height, 48u);
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    UseProgram(geom, 64, 48);
    SetBlendMode(0);
    std::vector<VertexGeom> q;
    GeomQuad(q, 0, 0, 64, 24, 0xFFFF0000u);
    GeomQuad(q, 0, 24, 64, 48, 0xFF0000FFu);
    // Drawn last, so it lies over the red half. With one marked corner, both a vertical and a
    // horizontal flip become visible.
    GeomQuad(q, 0, 0, 4, 4, 0xFF00FF00u);  // marks the top-left corner
    DrawGeomQuads(q);

    // Read while the texture is still the target, so a mistake in drawing into it is told apart
    // from one in sampling it further down.
    auto target = ReadTexture(rt);
    EXPECT_EQ(target[1 * 64 + 1], 0xFF00FF00u);
    EXPECT_EQ(target[5 * 64 + 10], 0xFFFF0000u);
    EXPECT_EQ(target[1 * 64 + 62], 0xFFFF0000u);
    EXPECT_EQ(target[40 * 64 + 10], 0xFF0000FFu);
    EXPECT_EQ(target[47 * 64 + 63], 0xFF0000FFu);

    // The texture has to stop being the render target before it is sampled; Direct3D 9 does not
    // define reading and writing the same surface in one draw.
    ASSERT_EQ(mDevice->SetRenderTarget(0, back), D3D_OK);
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    UseProgram(mult, kWidth, kHeight);
    mDevice->SetTexture(0, rt);
    // Point sampling keeps the edges sharp in the enlarged copy, so exact colours can be expected
    // right beside them.
    SetPointSampling();
    std::vector<Vertex2D> quad(4);
    Quad(quad.data(), 0, 0, 128, 96, 0xFFFFFFFFu);  // twice the target's size
    DrawQuads(quad);
    mDevice->EndScene();
    auto pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[2 * kWidth + 2], 0xFF00FF00u);
    // At twice the size the 4 x 4 marker fills pixels 0 to 7, so (7, 7) is still green and (8, 8)
    // already red. Likewise the border at row 24 moves to row 48: row 47 is red and row 48 blue.
    EXPECT_EQ(pixels[7 * kWidth + 7], 0xFF00FF00u);
    EXPECT_EQ(pixels[8 * kWidth + 8], 0xFFFF0000u);
    EXPECT_EQ(pixels[4 * kWidth + 120], 0xFFFF0000u);
    EXPECT_EQ(pixels[47 * kWidth + 60], 0xFFFF0000u);
    EXPECT_EQ(pixels[48 * kWidth + 60], 0xFF0000FFu);
    EXPECT_EQ(pixels[95 * kWidth + 127], 0xFF0000FFu);

    mDevice->SetTexture(0, nullptr);
    ReleaseProgram(geom);
    ReleaseProgram(mult);
}

TEST_F(TargetTest, ScissorAndViewportUseTopLeftOrigins) {
    testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(kWidth, kHeight));
    testsupport::ComRef<IDirect3DSurface9> rtSurface;
    rt->GetSurfaceLevel(0, rtSurface.Out());
    testsupport::ComRef<IDirect3DSurface9> back;
    mDevice->GetRenderTarget(0, back.Out());
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    mDevice->BeginScene();
    for (IDirect3DSurface9* target : {back.Get(), rtSurface.Get()}) {
        SCOPED_TRACE(target == back ? "back buffer" : "render target");
        // In the second round this also undoes the small viewport of the first. Otherwise the
        // Clear that follows would be limited to that viewport.
        mDevice->SetRenderTarget(0, target);
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // Right and bottom are exclusive: columns 10 to 39 and rows 20 to 59 pass, which the
        // checks probe on both sides of each edge.
        const RECT rect = {10, 20, 40, 60};
        ASSERT_EQ(mDevice->SetScissorRect(&rect), D3D_OK);
        mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        UseProgram(geom, kWidth, kHeight);
        SetBlendMode(0);
        std::vector<VertexGeom> q;
        GeomQuad(q, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
        DrawGeomQuads(q);
        // A scissored clear stays inside the rectangle too.
        const RECT small = {50, 5, 60, 15};
        mDevice->SetScissorRect(&small);
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
        // Must be off before the next quad, which lies wholly outside the small rectangle and
        // would be cut away.
        mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        // A viewport in the lower right: a quad over the whole viewport fills it.
        D3DVIEWPORT9 vp = {100, 70, 20, 10, 0.0f, 1.0f};
        ASSERT_EQ(mDevice->SetViewport(&vp), D3D_OK);
        // The size given is that of the viewport, not of the target, so the quad's coordinates run
        // from 0 to 20 and 0 to 10 inside it.
        UseProgram(geom, 20, 10);
        q.clear();
        GeomQuad(q, 0, 0, 20, 10, 0xFF00FF00u);
        DrawGeomQuads(q);

        auto px = target == back ? ReadBackBuffer() : ReadTexture(rt);
        auto at = [&](int x, int y) { return px[y * kWidth + x] | 0xFF000000u; };
        EXPECT_EQ(at(10, 20), 0xFFFFFFFFu);
        EXPECT_EQ(at(39, 59), 0xFFFFFFFFu);
        EXPECT_EQ(at(9, 30), 0xFF000000u);
        EXPECT_EQ(at(20, 19), 0xFF000000u);
        EXPECT_EQ(at(40, 30), 0xFF000000u);
        EXPECT_EQ(at(20, 60), 0xFF000000u);
        EXPECT_EQ(at(50, 5), 0xFFFF0000u);
        EXPECT_EQ(at(59, 14), 0xFFFF0000u);
        EXPECT_EQ(at(60, 14), 0xFF000000u);
        EXPECT_EQ(at(55, 15), 0xFF000000u);
        EXPECT_EQ(at(100, 70), 0xFF00FF00u);
        EXPECT_EQ(at(119, 79), 0xFF00FF00u);
        EXPECT_EQ(at(99, 75), 0xFF000000u);
        EXPECT_EQ(at(110, 69), 0xFF000000u);
        EXPECT_EQ(at(110, 80), 0xFF000000u);
    }
    // Setting a target resets viewport and scissor to the whole target.
    const RECT rect = {1, 2, 3, 4};
    mDevice->SetScissorRect(&rect);
    // The viewport is still the (100, 70, 20, 10) one from the loop. X going back to 0 and Width
    // to kWidth therefore proves the reset.
    mDevice->SetRenderTarget(0, back);
    RECT scissor;
    D3DVIEWPORT9 vp;
    mDevice->GetScissorRect(&scissor);
    mDevice->GetViewport(&vp);
    EXPECT_EQ(scissor.right, static_cast<LONG>(kWidth));
    EXPECT_EQ(scissor.bottom, static_cast<LONG>(kHeight));
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Width, kWidth);
    mDevice->EndScene();
    ReleaseProgram(geom);
}

TEST_F(TargetTest, DepthWorksOnBackBufferAndTargetOnlyWhileEnabled) {
    testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(kWidth, kHeight));
    testsupport::ComRef<IDirect3DSurface9> rtSurface;
    rt->GetSurfaceLevel(0, rtSurface.Out());
    testsupport::ComRef<IDirect3DSurface9> back;
    mDevice->GetRenderTarget(0, back.Out());
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    mDevice->BeginScene();
    for (IDirect3DSurface9* target : {back.Get(), rtSurface.Get()}) {
        SCOPED_TRACE(target == back ? "back buffer" : "render target");
        mDevice->SetRenderTarget(0, target);
        // Drawn before depth is turned on: must survive the switch.
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        UseProgram(geom, kWidth, kHeight);
        SetBlendMode(0);
        std::vector<VertexGeom> q;
        GeomQuad(q, 100, 80, 110, 90, 0xFFFFFF00u);
        DrawGeomQuads(q);
        // Turned on in the middle of the frame, after colour has been drawn; the yellow quad must
        // still be there at the end.
        mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        q.clear();
        GeomQuad(q, 10, 10, 50, 50, 0xFFFF0000u, 0.5f);
        GeomQuad(q, 30, 30, 70, 70, 0xFF0000FFu, 0.8f);  // farther, drawn later
        DrawGeomQuads(q);
        // With the test off, the green quad at depth 0.9 covers red pixels whose stored depth is
        // 0.5. This also leaves depth off for the next round.
        mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        q.clear();
        GeomQuad(q, 40, 40, 45, 45, 0xFF00FF00u, 0.9f);
        DrawGeomQuads(q);
        auto px = target == back ? ReadBackBuffer() : ReadTexture(rt);
        auto at = [&](int x, int y) { return px[y * kWidth + x] | 0xFF000000u; };
        EXPECT_EQ(at(20, 20), 0xFFFF0000u);
        // (35, 35) lies in both quads. Red wrote 0.5 there first, so blue at 0.8 fails LESSEQUAL,
        // while at (60, 60) blue has just the cleared 1.0 to beat.
        EXPECT_EQ(at(35, 35), 0xFFFF0000u);
        EXPECT_EQ(at(60, 60), 0xFF0000FFu);
        EXPECT_EQ(at(42, 42), 0xFF00FF00u);
        EXPECT_EQ(at(105, 85), 0xFFFFFF00u);
    }
    mDevice->EndScene();
    // The loop ends on the texture, so the back buffer becomes the target again before the frame
    // is presented.
    mDevice->SetRenderTarget(0, back);
    EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ReleaseProgram(geom);
}
TEST_F(TargetTest, OneDepthBufferServesEveryTarget) {
    // Depth written through a render target, cleared while the back buffer is
    // the target: the render target's next z test sees the cleared depth.
    testsupport::ComRef<IDirect3DTexture9> rt(MakeTarget(kWidth, kHeight));
    testsupport::ComRef<IDirect3DSurface9> rtSurface;
    rt->GetSurfaceLevel(0, rtSurface.Out());
    testsupport::ComRef<IDirect3DSurface9> back;
    mDevice->GetRenderTarget(0, back.Out());
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    mDevice->BeginScene();
    mDevice->SetRenderTarget(0, rtSurface);
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    UseProgram(geom, kWidth, kHeight);
    SetBlendMode(0);
    // The compare function is left at its Direct3D default, D3DCMP_LESSEQUAL, on which the outcome
    // below depends.
    mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    std::vector<VertexGeom> q;
    GeomQuad(q, 10, 10, 50, 50, 0xFFFF0000u, 0.2f);
    DrawGeomQuads(q);
    mDevice->SetRenderTarget(0, back);
    mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Clears depth alone: the colour argument is ignored without D3DCLEAR_TARGET, and clearing
    // works even with the depth test disabled.
    mDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    mDevice->SetRenderTarget(0, rtSurface);
    mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    UseProgram(geom, kWidth, kHeight);
    q.clear();
    GeomQuad(q, 20, 20, 40, 40, 0xFF0000FFu, 0.6f);  // behind the red quad, but depth was cleared
    DrawGeomQuads(q);
    mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    mDevice->EndScene();
    auto px = ReadTexture(rt);
    // Had the texture kept a depth buffer of its own, 0.2 would still be stored here, and blue at
    // 0.6 would fail, leaving red. (15, 15) lies outside the blue quad and shows that the red
    // pixels themselves were not cleared.
    EXPECT_EQ(px[30 * kWidth + 30], 0xFF0000FFu);
    EXPECT_EQ(px[15 * kWidth + 15], 0xFFFF0000u);
    mDevice->SetRenderTarget(0, back);
    ReleaseProgram(geom);
}

TEST_F(TargetTest, BackBufferDepthAcrossFrames) {
    Program geom = MakeProgram(kGeomVs, kGeomPs);
    // Alternating covers both changes, from depth on to off and back on, with a Present between
    // frames.
    for (bool z : {true, false, true, false}) {
        SCOPED_TRACE(z ? "frame with z" : "frame without z");
        mDevice->BeginScene();
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        UseProgram(geom, kWidth, kHeight);
        SetBlendMode(0);
        // Render states survive Present, so each frame has to choose its own value.
        mDevice->SetRenderState(D3DRS_ZENABLE, z ? D3DZB_TRUE : D3DZB_FALSE);
        std::vector<VertexGeom> q;
        GeomQuad(q, 10, 10, 50, 50, 0xFFFF0000u, 0.5f);
        GeomQuad(q, 30, 30, 70, 70, 0xFF0000FFu, 0.8f);
        DrawGeomQuads(q);
        mDevice->EndScene();
        auto px = ReadBackBuffer();
        // In the overlap red at 0.5 beats blue at 0.8 while depth is on; with it off, the quad
        // drawn last wins.
        EXPECT_EQ(px[35 * kWidth + 35], z ? 0xFFFF0000u : 0xFF0000FFu);
        EXPECT_EQ(px[20 * kWidth + 20], 0xFFFF0000u);
        EXPECT_EQ(px[80 * kWidth + 80], 0xFF000000u);
        ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ReleaseProgram(geom);
}
}  // namespace
}  // namespace d3d9test
