/*
 * Brings up a Direct3D 9 device for a window, turns down adapters that lack needed features, and
 * makes the shaders, textures and buffers that live on the device. InitRender goes from the D3D
 * object through the present parameters, device and capability checks to the back buffer and
 * built-in shaders. CanRender decides whether a frame may be drawn and drives recovery: LostDevice
 * lets go of device resources, ResetDevice brings them back, and mDeviceLost carries the state
 * between calls. A screen mode change takes the same path, split between PrepareSwitchScreenMode
 * and SwitchScreenMode.
 */
#include "Core/Render/DX9/RenderDX9.h"

#include <SDL2/SDL.h>
#include "Core/App/Application.h"
#include "Core/App/Win32/Window.h"
#include "Core/Base/Log.h"
#include "Core/Render/DX9/IndexBufferImplDX9.h"
#include "Core/Render/DX9/ShaderImplDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/DX9/VertexBufferImplDX9.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/ShaderAccess.h"
#include "Core/Render/Shaders/DX9/BuiltInShaderTexts.h"

#include "Platform/D3D9/D3D9Window.h"
#include "Platform/Win32/Timing.h"

namespace render {

namespace {

constexpr DWORD kLostDeviceSleepMs = 100;
int gRendersWithShaders = 0;  // live renderers that installed the shader access

}  // namespace

RenderDX9::RenderDX9() {
    mResetStateOnBeginScene = 0;
    mResendAllOnTargetChange = 0;
    mResendScissorOnTargetChange = 1;
    // Video first: starting it resets the GL attributes, and the window made next
    // must have the layer's (no depth buffer on the window itself).
    mVideoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : 0;
    D3D9PrepareWindowAttributes();
}

RenderDX9::~RenderDX9() {
    ReleaseResources();
    // Released in the reverse order of creation: the back buffer, then the device, then the D3D
    // object that made it.
    if (mBackBuffer) {
        mBackBuffer->Release();
        mBackBuffer = nullptr;
    }
    if (mDevice) {
        mDevice->Release();
        mDevice = nullptr;
    }
    if (mD3D) {
        mD3D->Release();
        mD3D = nullptr;
    }
    if (mVideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The shader access is shared by all live renderers. With two of them, destroying the first
    // takes the count from 2 to 1 and leaves it installed; the second takes it to 0 and clears it,
    // provided nobody has replaced it meanwhile. A renderer that never installed it stops at the
    // first test and does not touch the count.
    if (mInstalledShaderAccess && --gRendersWithShaders == 0 &&
        GraphicsShaders::Get() == ShaderAccess::Instance()) {
        GraphicsShaders::Set(nullptr);
    }
}

// Rebuilds the parameters from the current size, window and mode fields, so those must be set
// first. Starting from zero matters when going from full screen to windowed: no full-screen value
// is left behind.
ZMResultEnum RenderDX9::FillPresentParams() {
    mPresentParams = {};
    mPresentParams.BackBufferWidth = mWidth;
    mPresentParams.BackBufferHeight = mHeight;
    mPresentParams.BackBufferCount = 1;
    mPresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    mPresentParams.hDeviceWindow = mHwnd;
    mPresentParams.Windowed = mWindowed ? TRUE : FALSE;
    // The automatic depth buffer must exist for PrepareBackBuffer, whose clear includes depth and
    // would fail without one.
    mPresentParams.EnableAutoDepthStencil = TRUE;
    mPresentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
    mPresentParams.Flags = 0;
    // Present does not wait for the vertical retrace.
    mPresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (mWindowed) {
        // A window shares the desktop, so its back buffer takes the format the desktop has at this
        // moment; full screen chooses its own format below.
        D3DDISPLAYMODE mode{};
        if (!mD3D || FAILED(mD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
            return RESULT_FAIL;
        }
        mPresentParams.BackBufferFormat = mode.Format;
        mPresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    } else {
        mPresentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
        mPresentParams.SwapEffect = D3DSWAPEFFECT_FLIP;
        mPresentParams.FullScreen_RefreshRateInHz = 0;
    }
    return RESULT_OK;
}

// Steps depend on the ones before them, and the first failure ends the method. Objects made up to
// then stay in their members, where the destructor releases them. The base InitRender runs last,
// so it is reached only with a working device.
ZMResultEnum RenderDX9::InitRender(app::Window* window, const RenderInitParam& param) {
    mWindow = window;
    mHwnd = window ? window->GetHandle() : nullptr;
    mWindowed = param.windowed;
    mWidth = param.width;
    mHeight = param.height;
    mMultithreaded = 1;

    mD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!mD3D) {
        return RESULT_FAIL;
    }
    if (FillPresentParams() != RESULT_OK) {
        return RESULT_FAIL;
    }
    const DWORD threading = mMultithreaded ? D3DCREATE_MULTITHREADED : 0;
    // Software vertex processing is tried only after hardware processing has failed; the method
    // gives up when both fail.
    if (FAILED(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mHwnd,
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING | threading, &mPresentParams,
                                  &mDevice)) &&
        FAILED(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mHwnd,
                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING | threading, &mPresentParams,
                                  &mDevice))) {
        mDevice = nullptr;
        return RESULT_FAIL;
    }

    D3DCAPS9 caps{};
    if (FAILED(mD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) {
        return RESULT_FAIL;
    }
    ZM_LOG(u"Max texture Width: %d\n", static_cast<std::int32_t>(caps.MaxTextureWidth));
    ZM_LOG(u"Max texture Height: %d\n", static_cast<std::int32_t>(caps.MaxTextureHeight));
    mCaps.maxPrimitiveCount = caps.MaxPrimitiveCount;
    mCaps.maxTextureWidth = caps.MaxTextureWidth;
    mCaps.maxTextureHeight = caps.MaxTextureHeight;
    mCaps.maxVertexIndex = caps.MaxVertexIndex;
    // 0xFFFF is the largest 16-bit index, so the adapter must be able to address every vertex such
    // an index can name.
    if (caps.MaxVertexIndex < 0xFFFF) {
        return RESULT_FAIL;
    }
    mCaps.textureBlendStages3 = caps.MaxTextureBlendStages >= 3;
    // The version macros place the major number above the minor one, so plain integer comparison
    // orders versions: 2.0 ends in 0x0200 and is greater than 1.1, which ends in 0x0101.
    mCaps.vertexShader10 = caps.VertexShaderVersion >= D3DVS_VERSION(1, 0);
    mCaps.vertexShader20 = caps.VertexShaderVersion >= D3DVS_VERSION(2, 0);
    mCaps.pixelShader10 = caps.PixelShaderVersion >= D3DPS_VERSION(1, 0);
    mCaps.pixelShader20 = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
    // These minimums match the vs_1_1 and ps_2_0 profiles that ShaderImplDX9 compiles for; below
    // them no shader could be created.
    if (caps.VertexShaderVersion < D3DVS_VERSION(1, 1) || caps.PixelShaderVersion < D3DPS_VERSION(2, 0)) {
        // The application shows why at exit; finishing its task ends the loop.
        if (app::Application* application = base::Singletone<app::Application>::GetInstance()) {
            application->SetRenderInitFailed(true);
            application->Finish();
        }
        return RESULT_FAIL;
    }
    // Asks whether textures of a format work together with the chosen back buffer format, so
    // FillPresentParams must already have run.
    auto hasFormat = [this](D3DFORMAT format) -> std::uint8_t {
        return SUCCEEDED(mD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                 mPresentParams.BackBufferFormat, 0, D3DRTYPE_TEXTURE,
                                                 format));
    };
    mCaps.dxt1 = hasFormat(D3DFMT_DXT1);
    mCaps.dxt2 = hasFormat(D3DFMT_DXT2);
    mCaps.dxt3 = hasFormat(D3DFMT_DXT3);
    mCaps.dxt4 = hasFormat(D3DFMT_DXT4);
    mCaps.dxt5 = hasFormat(D3DFMT_DXT5);
    mCaps.anisotropicMin = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0;
    mCaps.anisotropicMag = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0;
    mCaps.scissorTest = (caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST) != 0;
    if (!mCaps.scissorTest) {
        return RESULT_FAIL;
    }

    const ZMResultEnum result = PrepareBackBuffer();
    if (result != RESULT_OK) {
        return result;
    }
    // The built-in shaders of the base part, made here where the device exists.
    const ZMResultEnum shaders = CreateBuiltInShaders();
    if (shaders != RESULT_OK) {
        return shaders;
    }
    GraphicsShaders::Set(ShaderAccess::Instance());
    // The flag lets one renderer count only once even if InitRender runs again, because its
    // destructor subtracts only once.
    if (!mInstalledShaderAccess) {
        mInstalledShaderAccess = 1;
        ++gRendersWithShaders;
    }
    return Render::InitRender(window, param);
}

ZMResultEnum RenderDX9::SetDefaultStates() {
    // The chain stops at the first failure and leaves the later states unset. With both alpha
    // factors at one, alpha is added whatever colour factors DoSetBlendMode picks: source alpha
    // 0.25 over 0.5 stores 0.75.
    const bool ok = SUCCEEDED(mDevice->SetSamplerState(
                        0, D3DSAMP_MINFILTER, mCaps.anisotropicMin ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR)) &&
                    SUCCEEDED(mDevice->SetSamplerState(
                        0, D3DSAMP_MAGFILTER, mCaps.anisotropicMag ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR)) &&
                    SUCCEEDED(mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR)) &&
                    SUCCEEDED(mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP)) &&
                    SUCCEEDED(mDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP)) &&
                    SUCCEEDED(mDevice->SetRenderState(D3DRS_COLORVERTEX, FALSE)) &&
                    SUCCEEDED(mDevice->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1)) &&
                    SUCCEEDED(mDevice->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2)) &&
                    SUCCEEDED(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW)) &&
                    SUCCEEDED(mDevice->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE)) &&
                    SUCCEEDED(mDevice->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE)) &&
                    SUCCEEDED(mDevice->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE)) &&
                    SUCCEEDED(mDevice->SetRenderState(D3DRS_ZENABLE, FALSE));
    return ok ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum RenderDX9::PrepareBackBuffer() {
    // Relies on target 0 being the back buffer, as it is just after creation or a reset. The call
    // adds a reference, which LostDevice or the destructor gives back.
    if (FAILED(mDevice->GetRenderTarget(0, &mBackBuffer))) {
        mBackBuffer = nullptr;
        return RESULT_FAIL;
    }
    mViewport = {0, 0, mWidth, mHeight, 0.0f, 1.0f};
    // Clearing and presenting at once shows black instead of whatever the new back buffer happened
    // to hold.
    if (FAILED(mDevice->SetViewport(&mViewport)) ||
        FAILED(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0)) ||
        FAILED(mDevice->Present(nullptr, nullptr, nullptr, nullptr))) {
        return RESULT_FAIL;
    }
    return SetDefaultStates();
}

ZMResultEnum RenderDX9::InitDeviceState() {
    ZM_LOG(u"RenderDX9::InitDeviceState()\n");
    const ZMResultEnum result = PrepareBackBuffer();
    if (result != RESULT_OK) {
        return result;
    }
    // Also forgets the recorded target: the device draws into the back buffer again.
    ResetState();
    return RESULT_OK;
}

// Must come before SwitchScreenMode, because the reset done there fails while default-pool
// resources are alive.
ZMResultEnum RenderDX9::PrepareSwitchScreenMode() { return LostDevice(); }

// f receives three different pointer types, which is why the callers pass generic lambdas. Buffers
// are told first, then textures, then shaders.
template <class F>
void RenderDX9::ForEachDeviceResource(F&& f) {
    // Over copies: a resource may leave its registry while it is told.
    for (Buffer* buffer : std::vector<Buffer*>(GetBuffers())) {
        f(buffer);
    }
    for (Texture* texture : std::vector<Texture*>(GetTextures())) {
        f(texture);
    }
    for (ShaderImpl* shader : std::vector<ShaderImpl*>(GetShaderImpls())) {
        f(shader);
    }
}

// The size and mode are stored before the reset because FillPresentParams and PrepareBackBuffer
// read them. If the reset fails after PrepareSwitchScreenMode, the new values stay and mDeviceLost
// remains 1, so CanRender can try again with them.
ZMResultEnum RenderDX9::SwitchScreenMode(const RenderInitParam& param) {
    mWindowed = param.windowed;
    mWidth = param.width;
    mHeight = param.height;
    mViewportScaleX = param.viewportScaleX;
    mViewportScaleY = param.viewportScaleY;
    mViewportOffsetX = param.viewportOffsetX;
    mViewportOffsetY = param.viewportOffsetY;
    // With ortho set, the projection is built from the new size and the caller's matrix is
    // ignored.
    if (param.ortho) {
        MakeOrtho(static_cast<float>(param.width), static_cast<float>(param.height), false, &mProjection);
    } else {
        mProjection = param.projection;
    }
    if (FillPresentParams() != RESULT_OK) {
        return RESULT_FAIL;
    }
    return ResetDevice();
}

ZMResultEnum RenderDX9::LostDevice() {
    ZM_LOG(u"RenderDX9::LostDevice()\n");
    mCommands.Seek(0, base::Stream::SEEK_FROM_START);
    ForEachDeviceResource([](auto* resource) { resource->OnLostDevice(); });
    // The back buffer reference counts as well: Reset fails while it is held. PrepareBackBuffer
    // fetches a new one afterwards.
    if (mBackBuffer) {
        mBackBuffer->Release();
        mBackBuffer = nullptr;
    }
    mDeviceLost = 1;
    return RESULT_OK;
}

// Expects LostDevice to have run. Resources are told and mDeviceLost is cleared only after a
// successful Reset; a failure leaves the flag as it was, so a later CanRender call can repeat the
// attempt.
ZMResultEnum RenderDX9::ResetDevice() {
    ZM_LOG(u"RenderDX9::ResetDevice()\n");
    FillPresentParams();
    const HRESULT hr = mDevice->Reset(&mPresentParams);
    // All failures return the same result; the separate branches only name the cause in the log.
    if (hr == D3DERR_DEVICELOST) {
        ZM_LOG(u"\tD3DERR_DEVICELOST\n");
        return RESULT_FAIL;
    }
    if (hr == D3DERR_DRIVERINTERNALERROR) {
        ZM_LOG(u"\tD3DERR_DRIVERINTERNALERROR\n");
        return RESULT_FAIL;
    }
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        ZM_LOG(u"\tD3DERR_OUTOFVIDEOMEMORY \n");
        return RESULT_FAIL;
    }
    if (FAILED(hr)) {
        return RESULT_FAIL;
    }
    ZM_LOG(u"\tD3D_OK\n");
    ForEachDeviceResource([](auto* resource) { resource->OnResetDevice(); });
    InitDeviceState();
    mDeviceLost = 0;
    return RESULT_OK;
}

// Returns true only when the device can be used and its resources are in place. Leaving a
// full-screen window shows the sequence: the first call releases the resources, later calls sleep,
// the first call after reactivation with a resettable device resets it and still returns false,
// and the next call can return true.
bool RenderDX9::CanRender() {
    if (!mDevice || !mWindow) {
        return false;
    }
    const bool windowed = mWindow->IsWindowed();
    // A window may keep drawing while inactive and stops only when minimized; full screen also
    // needs to be active.
    const bool ready = windowed ? !mWindow->IsMinimized() : mWindow->IsActive();
    if (!ready) {
        // A minimized window gives up nothing here, so drawing can resume without a reset.
        if (windowed) {
            return false;
        }
        if (!mDeviceLost) {
            LostDevice();
            return false;
        }
        // Pausing 100 ms per call keeps a waiting loop from using a whole processor core.
        Sleep(kLostDeviceSleepMs);
        return false;
    }
    const HRESULT hr = mDevice->TestCooperativeLevel();
    // At this stage the device cannot be reset yet, so the resources are released once and the
    // next call asks again.
    if (hr == D3DERR_DEVICELOST) {
        if (!mDeviceLost) {
            LostDevice();
        }
        Sleep(kLostDeviceSleepMs);
        return false;
    }
    // Whatever brought the device here, the default-pool resources must be gone
    // before the reset (which refuses while any is alive), and after a full-screen
    // deactivation the device is usable but the released resources still have to
    // come back: both are a reset from the lost state. The frame is skipped.
    if (hr == D3DERR_DEVICENOTRESET || (hr == D3D_OK && mDeviceLost)) {
        if (!mDeviceLost) {
            LostDevice();
        }
        ResetDevice();
        return false;
    }
    // Other errors, such as an internal driver error, also skip the frame, but without a reset
    // attempt.
    return hr == D3D_OK;
}

ZMResultEnum RenderDX9::CreateTexture(Texture** out) {
    *out = new TextureDX9(this);
    return RESULT_OK;
}

// Writes the out pointer only on success; a shader that fails to compile is deleted here. Neither
// text may be null, since Compile receives them as std::string.
ZMResultEnum RenderDX9::CreateShaderFromTexts(const char* vertexText, const char* pixelText,
                                              ShaderImpl** out) {
    auto* shader = new ShaderImplDX9(this);
    const ZMResultEnum result = shader->Compile(vertexText, pixelText);
    if (result != RESULT_OK) {
        delete shader;
        return result;
    }
    *out = shader;
    return RESULT_OK;
}

ZMResultEnum RenderDX9::CreateShader(const std::string& vertexText, const std::string& pixelText,
                                     ShaderImpl** out) {
    return CreateShaderFromTexts(vertexText.c_str(), pixelText.c_str(), out);
}

ZMResultEnum RenderDX9::CreateShaderGeom(ShaderImpl** out) {
    return CreateShaderFromTexts(shaders::kVertexShaderGeomText, shaders::kPixelShaderGeomText, out);
}

ZMResultEnum RenderDX9::CreateShaderTexturedMult(ShaderImpl** out) {
    return CreateShaderFromTexts(shaders::kVertexShaderTexturedMultText,
                                 shaders::kPixelShaderTexturedMultText, out);
}

ZMResultEnum RenderDX9::CreateShaderTexturedTint(ShaderImpl** out) {
    return CreateShaderFromTexts(shaders::kVertexShaderTexturedTintText,
                                 shaders::kPixelShaderTexturedTintText, out);
}

ZMResultEnum RenderDX9::CreateVertexBuffer(const VertexFormat* format, std::uint32_t count, bool dynamic,
                                           VertexBufferImpl** out) {
    // Checked before anything is allocated, because Create takes the format by reference.
    if (!format) {
        return RESULT_FAIL;
    }
    auto* buffer = new VertexBufferImplDX9(this);
    const ZMResultEnum result = buffer->Create(*format, count, dynamic);
    if (result != RESULT_OK) {
        delete buffer;
        return result;
    }
    *out = buffer;
    return RESULT_OK;
}

// A count of 0 makes Create fail; the new object is then deleted and the out pointer is left
// untouched.
ZMResultEnum RenderDX9::CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                          IndexBufferImpl** out) {
    auto* buffer = new IndexBufferImplDX9(this);
    const ZMResultEnum result = buffer->Create(indexSize, count, dynamic);
    if (result != RESULT_OK) {
        delete buffer;
        return result;
    }
    *out = buffer;
    return RESULT_OK;
}

}  // namespace render
