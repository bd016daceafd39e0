/*
 * Creates, resets, presents and destroys the device, and hands out its resources. Create calls
 * check their arguments and build objects that register through ResourceCreated; on destruction
 * these call back so that bindings, cached programs and GL names are dropped. The Bind and Forget
 * helpers keep the mGl cache equal to what GL has bound, which the skipping of redundant calls
 * depends on. A lost device must pass through TestCooperativeLevel before Reset accepts it, and
 * Reset also needs the default-pool resources released.
 */
#include "Platform/D3D9/GlDevice.h"

#include <algorithm>

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlCaps.h"
#include "Platform/D3D9/GlIndexBuffer.h"
#include "Platform/D3D9/GlShader.h"
#include "Platform/D3D9/GlSurface.h"
#include "Platform/D3D9/GlTexture.h"
#include "Platform/D3D9/GlVertexBuffer.h"

namespace d3d9gl {
GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, const D3DPRESENT_PARAMETERS& params,
                   const D3DCAPS9& caps)
    : mWindow(window),
      mContext(context),
      mCaps(caps),
      mVertexConsts(kVertexConstRegisters * 4, 0.0f),
      mPixelConsts(kPixelConstRegisters * 4, 0.0f) {
    mHasS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    mHasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                     epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    GLint depthType = GL_NONE;
    // The attachment query applies to the bound framebuffer, so the window's own must be bound to
    // learn whether it has depth.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &depthType);
    mWindowHasDepth = depthType != GL_NONE;
    InitGlState();
    // The 1x1 size is a placeholder. The surface must exist before ApplyPresentParams, which gives
    // it the real size.
    mBackBuffer = GlSurface::MakeBackBuffer(this, 1, 1);
    mTarget = mBackBuffer;
    ApplyPresentParams(params);
    SetDefaultStates();
    ResetViewportAndScissor();
    ChooseBackBufferMode();
}

GlDevice::~GlDevice() {
    // The GL deletions below act on the current context, so this one is made current first and
    // deleted last.
    SDL_GL_MakeCurrent(mWindow, mContext);
    for (Program& p : mPrograms)
        if (p.id) glDeleteProgram(p.id);
    glDeleteSamplers(kMaxSamplers, mSamplers);
    glDeleteVertexArrays(1, &mVao);
    ReleaseBackingTarget();
    if (mDepthBuffer) glDeleteRenderbuffers(1, &mDepthBuffer);
    mBackBuffer->Destroy();
    SDL_GL_DeleteContext(mContext);
}

ULONG GlDevice::Release() {
    ULONG left = --mRefs;
    if (left == 0) delete this;
    return left;
}

void GlDevice::InitGlState() {
    glGenVertexArrays(1, &mVao);
    // A core context draws only with a vertex array bound. This one stays bound for the device's
    // life.
    glBindVertexArray(mVao);
    glGenSamplers(kMaxSamplers, mSamplers);
    // A sampler object overrides the texture's own filter and wrap settings, so Direct3D's
    // per-sampler state can be kept apart from the textures.
    for (UINT i = 0; i < kMaxSamplers; ++i) glBindSampler(i, mSamplers[i]);
    glDisable(GL_DITHER);
    // These values match the initial ones in mGl, so the cache starts out true.
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
}

void GlDevice::ApplyPresentParams(const D3DPRESENT_PARAMETERS& params) {
    mParams = params;
    // A zero dimension takes the window's drawable size, each one separately: 0x600 in a 1280x720
    // window becomes 1280x600. The minimum of 1 keeps a window without area from giving an empty
    // back buffer.
    if (mParams.BackBufferWidth == 0 || mParams.BackBufferHeight == 0) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        if (mParams.BackBufferWidth == 0) mParams.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
        if (mParams.BackBufferHeight == 0) mParams.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    }
    if (mParams.BackBufferFormat == D3DFMT_UNKNOWN) mParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    mBackBuffer->SetSize(mParams.BackBufferWidth, mParams.BackBufferHeight);
    static bool reported = false;  // once: some X servers have no swap control at all
    // Every interval but IMMEDIATE becomes one swap per refresh. A failure is only logged and the
    // device works on without it.
    if (SDL_GL_SetSwapInterval(mParams.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1) != 0 &&
        !reported) {
        LogError("swap interval not set: %s", SDL_GetError());
        reported = true;
    }
}

void GlDevice::ReleaseBackingTarget() {
    if (mBacking.fbo) {
        glDeleteFramebuffers(1, &mBacking.fbo);
        // The old name is used only to compare with the cache; GL has already fallen back to
        // framebuffer 0 if it was bound.
        ForgetFramebuffer(mBacking.fbo);
    }
    if (mBackingColor) glDeleteRenderbuffers(1, &mBackingColor);
    // The depth renderbuffer is not touched here: Reset and the destructor delete it themselves.
    mBacking = {};
    mBackingColor = 0;
    mBackingActive = false;
}

HRESULT GlDevice::TestCooperativeLevel() {
    switch (mLost) {
        case LostState::Lost:
            // The loss is reported once, then the device asks for a reset: successive calls return
            // DEVICELOST, DEVICENOTRESET, DEVICENOTRESET, until Reset succeeds.
            mLost = LostState::NotReset;
            return D3DERR_DEVICELOST;
        case LostState::NotReset:
            return D3DERR_DEVICENOTRESET;
        case LostState::Ok:
            break;
    }
    return D3D_OK;
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    // Reset is refused until TestCooperativeLevel has reported the loss and moved the state on to
    // NotReset.
    if (mLost == LostState::Lost) return D3DERR_DEVICELOST;
    // Checked before anything changes, so a refused Reset leaves the device as it was.
    if (mDefaultPoolResources > 0 || mBackBuffer->OutsideRefs() > 0) {
        LogError(
            "Reset: %u default-pool resources and %u back-buffer references are still held; release them "
            "first",
            mDefaultPoolResources, static_cast<unsigned>(mBackBuffer->OutsideRefs()));
        return D3DERR_INVALIDCALL;
    }
    ApplyPresentParams(*params);
    // The caller gets back the sizes actually used, which matters when it passed zero.
    params->BackBufferWidth = mParams.BackBufferWidth;
    params->BackBufferHeight = mParams.BackBufferHeight;
    ReleaseBackingTarget();
    if (mDepthBuffer) {
        glDeleteRenderbuffers(1, &mDepthBuffer);
        mDepthBuffer = 0;
        mDepthWidth = mDepthHeight = 0;
    }
    mDepthClearPending = true;
    // The bindings are dropped without releasing anything, as the device holds no references
    // through them. Managed resources survive a reset and must be bound again by the caller.
    mTextures.fill(nullptr);
    mTextureDirty = 0xFFFFFFFFu;
    mStream = nullptr;
    mIndices = nullptr;
    mVertexShader = nullptr;
    mPixelShader = nullptr;
    // With every binding gone, all derived GL state has to be worked out again at the next draw.
    mProgramDirty = mLayoutDirty = mIndicesDirty = true;
    mFvf = 0;
    mTarget = mBackBuffer;
    mTargetDirty = true;
    mInScene = false;
    SetDefaultStates();
    ResetViewportAndScissor();
    ChooseBackBufferMode();
    mLost = LostState::Ok;
    return D3D_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = mCaps;
    // The filter works on the caller's copy, so mCaps keeps the unfiltered values.
    FilterCaps(*caps);
    return D3D_OK;
}

HRESULT GlDevice::Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) {
    if (source || dest || destWindow || dirtyRegion) {
        LogError("Present: only whole-window presentation is supported");
        return D3DERR_INVALIDCALL;
    }
    if (mLost != LostState::Ok) return D3DERR_DEVICELOST;
    if (mBackingActive) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        if (mGl.scissorEnabled) {
            glDisable(GL_SCISSOR_TEST);  // the blit is scissored too
            mGl.scissorEnabled = false;
            // The cache now says the scissor test is off; this mark has the viewport and scissor
            // applied again for the next draw.
            mViewportDirty = true;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mBacking.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const auto bw = static_cast<GLint>(mParams.BackBufferWidth),
                   bh = static_cast<GLint>(mParams.BackBufferHeight);
        // Only color is copied. Equal sizes copy texel for texel; an 800x600 back buffer in a
        // 1600x1200 window is stretched with linear filtering.
        glBlitFramebuffer(0, 0, bw, bh, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          (w == bw && h == bh) ? GL_NEAREST : GL_LINEAR);
        // The two binds above split the read and draw targets. Binding both to 0 again lets the
        // single cached framebuffer value describe them.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        mGl.framebuffer = 0;
        mTargetDirty = true;
    }
    SDL_GL_SwapWindow(mWindow);
    CheckGlErrors();
    // The mode is chosen between frames, after the swap, so the finished frame is not affected by
    // a change.
    ChooseBackBufferMode();
    return D3D_OK;
}

UINT GlDevice::CheckGlErrors() {
    // GL reports misuse only when asked: once a frame, and not without end.
    static int reported = 0;
    UINT count = 0;
    // GL can hold several error flags, so they are read until none is left. After 20 logged errors
    // in the process the rest are still counted and returned.
    for (GLenum error; (error = glGetError()) != GL_NO_ERROR; ++count)
        if (reported < 20) {
            LogError("GL error 0x%x", error);
            ++reported;
        }
    return count;
}

HRESULT GlDevice::GetBackBuffer(UINT swapChain, UINT index, DWORD type, IDirect3DSurface9** surface) {
    if (!surface || swapChain != 0 || index != 0 || type != 0) return D3DERR_INVALIDCALL;
    // The caller owns this reference, and Reset fails while it is held.
    mBackBuffer->AddRef();
    *surface = mBackBuffer;
    return D3D_OK;
}

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) {
    if (!texture || shared) return D3DERR_INVALIDCALL;
    *texture = GlTexture::Create(this, width, height, levels, usage, format, pool);
    // Create signals failure with null, which is also what the caller then finds in its pointer.
    return *texture ? D3D_OK : D3DERR_INVALIDCALL;
}

namespace {
bool CheckBufferArgs(const char* what, UINT length, DWORD usage, D3DPOOL pool) {
    const DWORD known = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING |
                        D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS;
    // Unknown usage bits are refused rather than ignored. A dynamic buffer must be in the default
    // pool, as Direct3D 9 requires.
    if (length == 0 || (usage & ~known) || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED) ||
        ((usage & D3DUSAGE_DYNAMIC) && pool != D3DPOOL_DEFAULT)) {
        LogError("%s: unsupported length %u, usage 0x%x or pool %u", what, length,
                 static_cast<unsigned>(usage), static_cast<unsigned>(pool));
        return false;
    }
    return true;
}
}  // namespace

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
    if (!buffer || shared) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!CheckBufferArgs("CreateVertexBuffer", length, usage, pool)) return D3DERR_INVALIDCALL;
    *buffer = new GlVertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
    if (!buffer || shared) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
        LogError("CreateIndexBuffer: unsupported format %u", static_cast<unsigned>(format));
        return D3DERR_INVALIDCALL;
    }
    if (!CheckBufferArgs("CreateIndexBuffer", length, usage, pool)) return D3DERR_INVALIDCALL;
    *buffer = new GlIndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT GlDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, HANDLE* shared) {
    if (!surface || shared) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Both supported formats take four bytes a pixel, and a side is limited to 16384 pixels.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) ||
        (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH)) {
        LogError("CreateOffscreenPlainSurface: only 32-bit system-memory surfaces are supported");
        return D3DERR_INVALIDCALL;
    }
    *surface = GlSurface::MakeSystemMemory(this, width, height, format);
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    std::uint32_t registers = 0;
    std::string glsl;
    // An id of 0 means the compile failed; the caller's pointer is already null by then.
    GLuint id = CompileShaderBlob(function, ShaderStage::Vertex, &registers, &glsl);
    if (!id) return D3DERR_INVALIDCALL;
    *shader = new GlVertexShader(this, id, registers, std::move(glsl));
    return D3D_OK;
}

HRESULT GlDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    std::uint32_t registers = 0;
    std::string glsl;
    GLuint id = CompileShaderBlob(function, ShaderStage::Pixel, &registers, &glsl);
    if (!id) return D3DERR_INVALIDCALL;
    *shader = new GlPixelShader(this, id, registers, std::move(glsl));
    return D3D_OK;
}

void GlDevice::ResourceCreated(D3DPOOL pool) {
    // Every resource keeps the device alive. With two buffers the count is 3, so the application's
    // own Release leaves 2 and the device goes with the last buffer.
    ++mRefs;
    if (pool == D3DPOOL_DEFAULT) ++mDefaultPoolResources;
}

// Clears whatever still points at the object, compared by address, then gives back its device
// reference. A texture must call this while its level surfaces still exist, because the current
// target is read to find its texture.
void GlDevice::ResourceDestroyed(const void* object, D3DPOOL pool) {
    for (UINT i = 0; i < kMaxSamplers; ++i)
        if (mTextures[i] == object) {
            mTextures[i] = nullptr;
            mTextureDirty |= 1u << i;
        }
    if (mTarget->GetKind() == GlSurface::Kind::TextureLevel && mTarget->Texture() == object) {
        mTarget = mBackBuffer;
        mTargetDirty = mDepthDirty = mRasterDirty = true;
        ResetViewportAndScissor();
    }
    // No dirty mark is needed for buffers: their storage is destroyed first, and its ForgetBuffer
    // call has set both.
    if (mStream == object) mStream = nullptr;
    if (mIndices == object) mIndices = nullptr;
    if (pool == D3DPOOL_DEFAULT) --mDefaultPoolResources;
    // This must stay last, since it may delete the device.
    Release();
}

// Removes every cached program built with the shader, whichever partner it was paired with.
// Entries are matched by address, so a stale one could be taken for a new shader allocated at the
// same place.
void GlDevice::ShaderDestroyed(const void* shader) {
    for (auto it = mPrograms.begin(); it != mPrograms.end();) {
        if (it->vs == shader || it->ps == shader) {
            if (it->id) glDeleteProgram(it->id);
            if (mGl.program == it->id) mGl.program = 0;
            it = mPrograms.erase(it);
        } else {
            ++it;
        }
    }
    // Erasing moves the vector's elements, so a pointer to one cannot be kept even if its program
    // survived.
    mCurrentProgram = nullptr;
    mProgramDirty = true;
    if (mVertexShader == shader) mVertexShader = nullptr;
    if (mPixelShader == shader) mPixelShader = nullptr;
}

void GlDevice::BindScratchTexture(GLuint texture) {
    if (mGl.activeUnit != kScratchUnit) {
        glActiveTexture(GL_TEXTURE0 + kScratchUnit);
        mGl.activeUnit = kScratchUnit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // The bind is unconditional, but it is recorded so that ForgetTexture can find it.
    mBoundTextures[kScratchUnit] = texture;
}

void GlDevice::BindCopyBuffer(GLuint buffer) {
    if (mGl.copyBuffer != buffer) {
        // The copy target is separate from the vertex array's bindings, so locking a buffer does
        // not disturb the draw setup.
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        mGl.copyBuffer = buffer;
    }
}

void GlDevice::ForgetBuffer(GLuint buffer) {
    if (mGl.arrayBuffer == buffer) mGl.arrayBuffer = 0;
    if (mGl.copyBuffer == buffer) mGl.copyBuffer = 0;
    // The vertex array refers to buffers by name too, so the layout and index binding must be set
    // up again.
    mLayoutDirty = mIndicesDirty = true;
}

void GlDevice::ForgetTexture(GLuint texture) {
    // A texture can be bound to several units at once, so all are searched.
    for (GLuint& bound : mBoundTextures)
        if (bound == texture) bound = 0;
}

void GlDevice::ForgetFramebuffer(GLuint framebuffer) {
    if (mGl.framebuffer == framebuffer) {
        mGl.framebuffer = 0;
        mTargetDirty = true;
    }
}
}  // namespace d3d9gl
