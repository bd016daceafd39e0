// Direct3DCreate9, the adapter queries, device creation, the window finder
// and the test hooks.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/D3D9TestHooks.h"
#include "Platform/D3D9/D3D9Window.h"
#include "Platform/D3D9/GlCaps.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlVertexBuffer.h"
#include "Platform/Win32/SdlWindow.h"

namespace d3d9gl {
namespace {
// When set, it replaces the whole built-in lookup in D3D9FindSdlWindow; null means the built-in
// lookup.
D3D9WindowFinder gFinder = nullptr;
// Alters only what goes through FilterCaps, such as GetDeviceCaps; CreateDevice gives the device
// the unfiltered values.
D3D9CapsFilter gCapsFilter = nullptr;

// Capabilities may be asked for before a device exists, when GL calls would have no context to act
// on.
bool HasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

// A software rasteriser (llvmpipe) processes vertices in memory it mallocs and
// frees at every draw; with the allocator's default trim threshold the top of
// the heap goes back to the system after such a draw and every page of it
// faults in again at the next one (about 1 700 faults, 8 ms of the main thread,
// per frame of 50 000 sprites). The heap keeps up to 64 MiB of free top instead.
void KeepSoftwareDriverHeap() {
    // Runs once per process and needs a current context, because the renderer's name comes from
    // GL.
    static bool done = false;
    if (done) return;
    done = true;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe")))
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

// Holds no state but its reference count, which starts at one for the caller of Direct3DCreate9.
// Devices are not given a pointer to it, so it may be released before them.
class GlDirect3D final : public IDirect3D9 {
public:
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override {
        // The count is kept in a local because the member is gone after the delete.
        ULONG left = --mRefs;
        if (left == 0) delete this;
        return left;
    }
    UINT GetAdapterCount() override {
        int n = SDL_GetNumVideoDisplays();
        // SDL reports an error as a negative number, which would turn into a huge unsigned count.
        return n > 0 ? static_cast<UINT>(n) : 0;
    }
    // Size and refresh rate come from SDL's desktop mode, while the format is reported as X8R8G8B8
    // whatever the desktop uses.
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        SDL_DisplayMode m;
        if (!mode || SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &m) != 0) {
            LogError("GetAdapterDisplayMode: %s", SDL_GetError());
            return D3DERR_INVALIDCALL;
        }
        *mode = {static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate),
                 D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    // Answers from the format, usage and resource type alone; adapter, device type and display
    // format are ignored.
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE type,
                              D3DFORMAT format) override {
        switch (format) {
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
                // Usage bits other than these two refuse the format: render target with dynamic
                // passes, depth stencil does not.
                return (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_SURFACE) &&
                               !(usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC))
                           ? D3D_OK
                           : D3DERR_NOTAVAILABLE;
            case D3DFMT_DXT1:
            case D3DFMT_DXT3:
            case D3DFMT_DXT5: {
                // Mesa decodes S3TC itself; without a context, assume it.
                const bool s3tc = !HasContext() || epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
                // Compressed formats are for textures only and cannot be render targets.
                return s3tc && type == D3DRTYPE_TEXTURE && !(usage & ~D3DUSAGE_DYNAMIC) ? D3D_OK
                                                                                        : D3DERR_NOTAVAILABLE;
            }
            case D3DFMT_D24S8:
                // The usage must be exactly this flag, so any further bit refuses the format.
                return usage == D3DUSAGE_DEPTHSTENCIL ? D3D_OK : D3DERR_NOTAVAILABLE;
            default:
                return D3DERR_NOTAVAILABLE;  // DXT2 and DXT4 (premultiplied) among them
        }
    }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9* caps) override {
        if (!caps) return D3DERR_INVALIDCALL;
        *caps = QueryGlCaps();
        FilterCaps(*caps);
        return D3D_OK;
    }
    // Checks everything that needs no GL first, then creates the context and finally the device.
    // The output pointer stays null on each failure after the argument check, and params receives
    // the back buffer size in use.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
        if (!device || !params) return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != D3DADAPTER_DEFAULT || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF)) {
            LogError("CreateDevice: only the default adapter's HAL device is supported");
            return D3DERR_INVALIDCALL;
        }
        // The window in the presentation parameters wins over the focus window.
        SDL_Window* window = D3D9FindSdlWindow(params->hDeviceWindow ? params->hDeviceWindow : focusWindow);
        if (!window) {
            LogError("CreateDevice: no SDL window for the window handle");
            return D3DERR_INVALIDCALL;
        }
        // SDL can create a context only for a window made with this flag, and it cannot be added
        // afterwards.
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
            LogError("CreateDevice: the window was not created with SDL_WINDOW_OPENGL");
            return D3DERR_INVALIDCALL;
        }
        // A count of 0 passes like 1.
        if (params->MultiSampleType != D3DMULTISAMPLE_NONE || params->BackBufferCount > 1) {
            LogError("CreateDevice: multisampling and several back buffers are not supported");
            return D3DERR_INVALIDCALL;
        }
        // SDL reads these attributes when the context is created, so they have to be set before
        // that call.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            LogError("CreateDevice: no OpenGL 3.3 core context: %s", SDL_GetError());
            return D3DERR_NOTAVAILABLE;
        }
        SDL_GL_MakeCurrent(window, context);
        // The version is major times ten plus minor, so 33 stands for 3.3. It is read from the
        // current context, hence the call to make it current first.
        if (epoxy_gl_version() < 33) {
            LogError("CreateDevice: OpenGL %d.%d is below 3.3", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
            SDL_GL_DeleteContext(context);
            return D3DERR_NOTAVAILABLE;
        }
        KeepSoftwareDriverHeap();
        // The context is current by now, so QueryGlCaps returns the driver's real limits and not
        // its defaults.
        auto* created = new GlDevice(window, context, *params, QueryGlCaps());
        D3DSURFACE_DESC desc;
        IDirect3DSurface9* back = nullptr;
        // The size is taken from the back buffer itself, so the caller sees what the device really
        // uses. The reference is needed only for that and is given back.
        created->GetBackBuffer(0, 0, 0, &back);
        back->GetDesc(&desc);
        back->Release();
        params->BackBufferWidth = desc.Width;
        params->BackBufferHeight = desc.Height;
        *device = created;
        return D3D_OK;
    }

private:
    std::atomic<ULONG> mRefs{1};
};
}  // namespace

// Combines fixed values for what this layer offers with a few limits read from GL. Without a
// context it reports a texture size of 8192 and no anisotropy, so the answer can change once a
// device exists.
D3DCAPS9 QueryGlCaps() {
    D3DCAPS9 c{};
    GLint maxSize = 8192;
    bool aniso = false;
    float maxAniso = 1.0f;
    if (HasContext()) {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        aniso = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
        if (aniso) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
    }
    c.DeviceType = D3DDEVTYPE_HAL;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.PrimitiveMiscCaps =
        D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_SEPARATEALPHABLEND;
    c.RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
    c.ZCmpCaps = 0xFF;
    c.SrcBlendCaps = c.DestBlendCaps = 0x7FF;
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                          D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    if (aniso) c.TextureFilterCaps |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    c.TextureAddressCaps = 0x0F;  // wrap, mirror, clamp, border
    c.MaxTextureWidth = c.MaxTextureHeight = static_cast<DWORD>(maxSize);
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = static_cast<DWORD>(maxSize);
    // Stays 1 without the extension; a driver limit of 16.0 is reported as 16.
    c.MaxAnisotropy = static_cast<DWORD>(maxAniso);
    c.MaxVertexW = 1e10f;
    c.MaxTextureBlendStages = kTextureStageCount;
    c.MaxSimultaneousTextures = kTextureStageCount;
    c.MaxPointSize = 1.0f;
    c.MaxPrimitiveCount = 0xFFFFFF;
    c.MaxVertexIndex = 0xFFFFFF;
    c.MaxStreams = 1;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = D3DVS_VERSION(2, 0);
    c.MaxVertexShaderConst = kVertexConstRegisters;
    c.PixelShaderVersion = D3DPS_VERSION(2, 0);
    c.PixelShader1xMaxValue = 1.0f;
    return c;
}

void FilterCaps(D3DCAPS9& caps) {
    if (gCapsFilter) gCapsFilter(caps);
}
}  // namespace d3d9gl

using namespace d3d9gl;

// Returns an object with one reference that belongs to the caller, or null. SDL video must be
// running first, as the adapter queries and window lookup rely on it.
IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) {
        LogError("Direct3DCreate9: SDK version %u is not %u", sdkVersion, D3D_SDK_VERSION);
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        LogError("Direct3DCreate9: SDL video is not initialised");
        return nullptr;
    }
    return new GlDirect3D();
}

// Passing null brings back the built-in lookup.
void D3D9SetWindowFinder(D3D9WindowFinder finder) { gFinder = finder; }

// The handle carries SDL's window ID, not a pointer, so it must not be dereferenced. A null window
// gives 0, which the built-in lookup refuses.
HWND D3D9HandleFromSdlWindow(SDL_Window* window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window ? SDL_GetWindowID(window) : 0));
}

// Tries the installed finder, whose answer is final even when null, then the Win32 layer's
// windows, and last reads the handle as an SDL window ID.
SDL_Window* D3D9FindSdlWindow(HWND hwnd) {
    if (gFinder) return gFinder(hwnd);
    if (SDL_Window* window = win32::GetSdlWindow(hwnd)) return window;
    const auto id = reinterpret_cast<std::uintptr_t>(hwnd);
    // IDs are 32 bits wide: without this check 0x100000001 would be cut to 1 and could find an
    // unrelated window.
    if (id == 0 || id > 0xFFFFFFFFu) return nullptr;
    return SDL_GetWindowFromID(static_cast<Uint32>(id));
}

// Has to run before the window is created, because SDL picks the window's pixel format from these
// attributes at that point.
void D3D9PrepareWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The window asks for no depth, since PrepareDepth moves to an off-screen buffer when depth is
    // needed. SDL treats the size as a minimum, so a window may have depth all the same.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// The cast is unchecked, here and in the hooks below, so the object must be one created by this
// layer.
void D3D9TestSimulateDeviceLost(IDirect3DDevice9* device) { static_cast<GlDevice*>(device)->SimulateLost(); }

UINT D3D9TestDefaultPoolResourceCount(IDirect3DDevice9* device) {
    return static_cast<GlDevice*>(device)->DefaultPoolCount();
}

UINT D3D9TestGlErrorCount(IDirect3DDevice9* device) {
    return static_cast<GlDevice*>(device)->CheckGlErrors();
}

bool D3D9TestBackBufferHasDepth(IDirect3DDevice9* device) {
    return static_cast<GlDevice*>(device)->BackBufferHasDepth();
}

UINT D3D9TestVertexBufferRingSize(IDirect3DVertexBuffer9* buffer) {
    return static_cast<UINT>(static_cast<GlVertexBuffer*>(buffer)->RingSize());
}

// Null removes the filter, after which FilterCaps changes nothing.
void D3D9TestSetCapsFilter(D3D9CapsFilter filter) { gCapsFilter = filter; }
