// The device for a window: creation, capability checks, default states, the
// device operations of the replay, a recorded frame read back, presentation.
#include <SDL2/SDL.h>

#include "Core/App/Application.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderTextured.h"
#include "Platform/D3D9/D3D9TestHooks.h"
#include "Tests/Core/Render/Gl/RenderGlFixture.h"

namespace rendergl {
namespace {

using DeviceGlTest = RenderGlTest;

// Prefilling with 0xDEAD means a getter that writes nothing hands back a value none of the
// expected states has, so the comparison fails instead of passing on a stray zero.
DWORD RenderState(IDirect3DDevice9* d, D3DRENDERSTATETYPE s) {
    DWORD v = 0xDEAD;
    d->GetRenderState(s, &v);
    return v;
}
// Reads sampler 0 only; the other samplers are not looked at.
DWORD SamplerState(IDirect3DDevice9* d, D3DSAMPLERSTATETYPE s) {
    DWORD v = 0xDEAD;
    d->GetSamplerState(0, s, &v);
    return v;
}
// Stage 0 only, the stage whose colour and alpha operations the blend mode test follows.
DWORD StageState(IDirect3DDevice9* d, D3DTEXTURESTAGESTATETYPE s) {
    DWORD v = 0xDEAD;
    d->GetTextureStageState(0, s, &v);
    return v;
}

TEST_F(DeviceGlTest, InitCreatesTheDeviceForTheWindowWithCapsDefaultStatesAndBuiltInShaders) {
    ASSERT_EQ(Init(), RESULT_OK);
    IDirect3DDevice9* d = mRender->GetDevice();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(mRender->GetBackBuffer(), nullptr);
    int depthBits = -1;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    EXPECT_EQ(depthBits, 0) << "the window was made after the layer's attributes";
    const D3DPRESENT_PARAMETERS& p = mRender->GetPresentParams();
    EXPECT_EQ(p.BackBufferWidth, kWidth);
    EXPECT_EQ(p.BackBufferHeight, kHeight);
    EXPECT_EQ(p.hDeviceWindow, mWindow->GetHandle());
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);

    const render::RenderCaps& caps = mRender->GetCaps();
    // 0xFFFF is the highest vertex a 16-bit index can name. The capability table further down has
    // the other side of this limit: 0xFFFE makes Init fail.
    EXPECT_GE(caps.maxVertexIndex, 0xFFFFu);
    EXPECT_GT(caps.maxTextureWidth, 0u);
    EXPECT_TRUE(caps.scissorTest);
    EXPECT_TRUE(caps.vertexShader10 && caps.pixelShader20);
    EXPECT_TRUE(caps.dxt1 && caps.dxt3 && caps.dxt5);
    // SetUp emptied the log before it made the renderer, so the text taken here comes from this
    // test's renderer, window and Init alone.
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Max texture Width: " + std::to_string(caps.maxTextureWidth) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Max texture Height: "), std::string::npos);

    // The expected minification filter follows the capability just read, so the test holds on
    // drivers with and without anisotropic filtering.
    const DWORD filter = caps.anisotropicMin ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
    EXPECT_EQ(SamplerState(d, D3DSAMP_MINFILTER), filter);
    EXPECT_EQ(SamplerState(d, D3DSAMP_MIPFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(SamplerState(d, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
    EXPECT_EQ(SamplerState(d, D3DSAMP_ADDRESSV), static_cast<DWORD>(D3DTADDRESS_CLAMP));
    EXPECT_EQ(RenderState(d, D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    // With separate alpha on and both factors ONE, destination alpha gathers the sum of what is
    // drawn, whatever factors the blend mode picks for colour.
    EXPECT_EQ(RenderState(d, D3DRS_SEPARATEALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(d, D3DRS_SRCBLENDALPHA), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(RenderState(d, D3DRS_DESTBLENDALPHA), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(RenderState(d, D3DRS_ZENABLE), static_cast<DWORD>(FALSE));

    ASSERT_NE(mRender->GetShaderGeom(), nullptr);
    ASSERT_NE(mRender->GetShaderTexturedMult(), nullptr);
    ASSERT_NE(mRender->GetShaderTexturedTint(), nullptr);
    EXPECT_TRUE(mRender->GetShaderTexturedMult()->IsLoaded());
    EXPECT_NE(mRender->GetShaderTexturedTint()->GetSamplerVariable(), nullptr);
    EXPECT_NE(mRender->GetShaderGeom()->GetProjectionVariable(), nullptr);
    EXPECT_EQ(mRender->GetShaderImpls().size(), 3u);
    // No frame has been drawn yet, so this is the buffer as Init leaves it. Tolerance 0 asks for
    // exact black.
    EXPECT_TRUE(RectIs(ReadBackBuffer(), kWidth, 0, 0, kWidth, kHeight, 0xFF000000u, 0));
}

// One lowered capability and its expected outcome. The filter is a plain function pointer, so the
// lambdas in the table can't capture anything.
struct CapsCase {
    const char* name;
    void (*filter)(D3DCAPS9&);
    bool exitMessage;  // the application is told to show the shader-version message
};

// Each entry changes a single field and leaves the rest as the driver reported it, so a failing
// Init can be put down to that field. The scissor entry clears one bit of RasterCaps and keeps the
// others.
const CapsCase kCapsCases[] = {
    {"pixel shaders 1.4", [](D3DCAPS9& c) { c.PixelShaderVersion = D3DPS_VERSION(1, 4); }, true},
    {"vertex shaders 1.0", [](D3DCAPS9& c) { c.VertexShaderVersion = D3DVS_VERSION(1, 0); }, true},
    {"max vertex index 0xFFFE", [](D3DCAPS9& c) { c.MaxVertexIndex = 0xFFFE; }, false},
    {"no scissor test", [](D3DCAPS9& c) { c.RasterCaps &= ~D3DPRASTERCAPS_SCISSORTEST; }, false},
};

TEST_F(DeviceGlTest, MissingCapabilitiesFailInitAndOnlyShaderVersionsAskForTheExitMessage) {
    app::Application* application = base::Singletone<app::Application>::GetInstance();
    ASSERT_NE(application, nullptr);
    for (const CapsCase& c : kCapsCases) {
        SCOPED_TRACE(c.name);
        // The application is a singleton and the flag outlives a case. Without this line the true
        // left by the vertex shader case would still stand when the 0xFFFE case expects false.
        application->SetRenderInitFailed(false);
        // SetUp or the previous case left a renderer and a window. Both go before new ones are
        // made, the renderer first because it works on the window.
        mRender.reset();
        mWindow.reset();
        MakeRenderer();
        // The filter has to be in place before Init, which is where the capabilities are checked;
        // it is taken off again at the end of the pass.
        D3D9TestSetCapsFilter(c.filter);
        EXPECT_EQ(Init(), RESULT_FAIL);
        EXPECT_EQ(application->IsRenderInitFailed(), c.exitMessage);
        EXPECT_EQ(mRender->GetShaderGeom(), nullptr) << "nothing is built past a failed check";
        D3D9TestSetCapsFilter(nullptr);
    }
    // Leaves the shared application as later tests in the process expect it.
    application->SetRenderInitFailed(false);
}

TEST_F(DeviceGlTest, BlendModesSetTheirRenderAndStageStatesAndUnknownModesNothing) {
    ASSERT_EQ(Init(), RESULT_OK);
    IDirect3DDevice9* d = mRender->GetDevice();
    // Mode 1 is plain alpha blending: source times alpha plus destination times one minus alpha,
    // with the texture colour modulated in stage 0.
    ASSERT_EQ(mRender->DoSetBlendMode(1), RESULT_OK);
    EXPECT_EQ(RenderState(d, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(d, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(RenderState(d, D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(StageState(d, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(StageState(d, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
    // Mode 2 is additive: the destination factor becomes ONE, so what is already there is kept in
    // full and the source is added to it.
    ASSERT_EQ(mRender->DoSetBlendMode(2), RESULT_OK);
    EXPECT_EQ(RenderState(d, D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    // Mode 3 is set straight after mode 2 so that a fallback would show: treated as mode 1 the
    // destination factor would read INVSRCALPHA, treated as mode 0 blending would be off.
    ASSERT_EQ(mRender->DoSetBlendMode(3), RESULT_OK);
    EXPECT_EQ(RenderState(d, D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE)) << "mode 3 changes nothing";
    EXPECT_EQ(RenderState(d, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    // Mode 0 turns blending off and makes stage 0 pass its first argument through instead of
    // modulating it.
    ASSERT_EQ(mRender->DoSetBlendMode(0), RESULT_OK);
    EXPECT_EQ(RenderState(d, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(StageState(d, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG1));
    EXPECT_EQ(StageState(d, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
}

TEST_F(DeviceGlTest, ScissorDepthAndPrimitiveTypesReachTheDeviceAsDirect3DHasThem) {
    ASSERT_EQ(Init(), RESULT_OK);
    IDirect3DDevice9* d = mRender->GetDevice();
    // The call takes position and size while the device keeps edges: right is 10 + 30 = 40 and
    // bottom is 20 + 40 = 60.
    ASSERT_EQ(mRender->DoSetScissorRect(10, 20, 30, 40), RESULT_OK);
    RECT r{};
    d->GetScissorRect(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 60);
    ASSERT_EQ(mRender->DoEnableScissor(true), RESULT_OK);
    EXPECT_EQ(RenderState(d, D3DRS_SCISSORTESTENABLE), static_cast<DWORD>(TRUE));
    ASSERT_EQ(mRender->DoEnableScissor(false), RESULT_OK);
    ASSERT_EQ(mRender->DoSetDepth(true, false), RESULT_OK);
    EXPECT_EQ(RenderState(d, D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(RenderState(d, D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
    // The write state still holds the FALSE of the call before. Had the second argument been
    // applied with depth off, it would read TRUE here.
    ASSERT_EQ(mRender->DoSetDepth(false, true), RESULT_OK);
    EXPECT_EQ(RenderState(d, D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(RenderState(d, D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE))
        << "write is left alone when off";

    // PRIMITIVE_NONE has no device counterpart and maps to the triangle list, the same as
    // PRIMITIVE_TRIANGLE_LIST.
    const std::pair<render::PrimitiveType, D3DPRIMITIVETYPE> types[] = {
        {render::PRIMITIVE_POINT_LIST, D3DPT_POINTLIST},
        {render::PRIMITIVE_LINE_LIST, D3DPT_LINELIST},
        {render::PRIMITIVE_LINE_STRIP, D3DPT_LINESTRIP},
        {render::PRIMITIVE_TRIANGLE_LIST, D3DPT_TRIANGLELIST},
        {render::PRIMITIVE_TRIANGLE_STRIP, D3DPT_TRIANGLESTRIP},
        {render::PRIMITIVE_TRIANGLE_FAN, D3DPT_TRIANGLEFAN},
        {render::PRIMITIVE_NONE, D3DPT_TRIANGLELIST},
    };
    for (const auto& [engine, device] : types) {
        EXPECT_EQ(render::RenderDX9::ToDevicePrimitive(engine), device) << engine;
    }
}

TEST_F(DeviceGlTest, RecordedFrameOfGeometryIsReplayedIntoTheBackBufferAndPresented) {
    ASSERT_EQ(Init(), RESULT_OK);
    // Frame records the drawing and then flushes it, so the pixels read below have gone through
    // the command stream and not straight to the device.
    ASSERT_EQ(Frame(0xFF102030u,
                    [](render::Graphics& g) {
                        g.mColor = render::Color::FromARGB(0xFFFF0000u);
                        g.FillRect(math::Rect(8.0f, 4.0f, 16.0f, 12.0f));
                        g.mColor = render::Color::FromARGB(0x8000FF00u);  // half green over the clear
                        g.FillRect(math::Rect(32.0f, 4.0f, 8.0f, 8.0f));
                    }),
              RESULT_OK);
    const auto pixels = ReadBackBuffer();
    // Rect takes position and size, RectIs takes edges with the far ones excluded: 8 + 16 = 24 and
    // 4 + 12 = 16.
    EXPECT_TRUE(RectIs(pixels, kWidth, 8, 4, 24, 16, 0xFFFF0000u));
    EXPECT_TRUE(RectIs(pixels, kWidth, 0, 0, 8, 4, 0xFF102030u));
    EXPECT_TRUE(RectIs(pixels, kWidth, 24, 16, 32, 20, 0xFF102030u)) << "the fill ends at its edge";
    // Alpha 0x80 is about 0.502. Green gives 255 * 0.502 + 32 * 0.498, about 144 (0x8F is 143);
    // red keeps 16 * 0.498 = 8 and blue 48 * 0.498 = 24 (0x18). Tolerance 3 takes up the rounding.
    EXPECT_TRUE(RectIs(pixels, kWidth, 32, 4, 40, 12, 0xFF088F18u, 3));
    EXPECT_TRUE(mRender->mCommands.GetPosition() == 0) << "the stream is rewound after the replay";

    // The same frame once more, presented: the whole stream replays and succeeds.
    ASSERT_EQ(mRender->BeginScene(), RESULT_OK);
    ASSERT_EQ(mRender->Clear(render::Color::FromARGB(0xFF000000u), 1.0f), RESULT_OK);
    ASSERT_EQ(mRender->EndScene(), RESULT_OK);
    // Frame flushes without presenting, so this frame is spelled out by hand to get Present in
    // before the flush.
    ASSERT_EQ(mRender->Present(), RESULT_OK);
    EXPECT_EQ(mRender->FlushCommands(), RESULT_OK);
}

// Relies on the D3DCULL_CCW state that Init sets: triangles that run counter-clockwise on screen
// are dropped, and a negative width turns a quad's winding round.
TEST_F(DeviceGlTest, DefaultCullingDropsMirroredGeometryAndKeepsTheEnginesQuads) {
    ASSERT_EQ(Init(), RESULT_OK);
    ASSERT_EQ(Frame(0xFF000000u,
                    [](render::Graphics& g) {
                        g.mColor = render::Color::FromARGB(0xFFFFFFFFu);
                        g.FillRect(math::Rect(4.0f, 4.0f, 8.0f, 8.0f));
                        // Corners run the other way round on screen.
                        g.FillRect(math::Rect(30.0f, 4.0f, -8.0f, 8.0f));
                    }),
              RESULT_OK);
    const auto back = ReadBackBuffer();
    EXPECT_TRUE(RectIs(back, kWidth, 4, 4, 12, 12, 0xFFFFFFFFu));
    // The mirrored quad would cover x from 30 - 8 = 22 to 30. Tolerance 0 shows that nothing at
    // all was drawn over the clear.
    EXPECT_TRUE(RectIs(back, kWidth, 22, 4, 30, 12, 0xFF000000u, 0));
}

// The flags are set directly on the window, without a real minimise, so the outcome doesn't depend
// on a window manager.
TEST_F(DeviceGlTest, MinimisedWindowSkipsFramesWithoutTouchingTheDevice) {
    ASSERT_EQ(Init(), RESULT_OK);
    EXPECT_TRUE(mRender->CanRender());
    // Counted while the window is still up, to compare with the count after the skipped frames.
    const std::uint32_t pool = DefaultPoolCount();
    mWindow->SetFlags(true, true, false);
    // Asked several times because a skipped frame must not change the answer for the next one or
    // push the renderer into its device-lost state.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(mRender->CanRender());
    }
    EXPECT_FALSE(mRender->IsDeviceLost());
    EXPECT_EQ(DefaultPoolCount(), pool) << "nothing was released";
    mWindow->SetFlags(true, false, true);
    EXPECT_TRUE(mRender->CanRender());
}

}  // namespace
}  // namespace rendergl
