// Render targets, viewport, scissor, depth and clearing.
#include <algorithm>
#include <cstring>

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlSurface.h"
#include "Platform/D3D9/GlTexture.h"

namespace d3d9gl {
// The window and the off-screen back buffer share one size here, that of mBackBuffer, so only a
// texture target differs.
UINT GlDevice::TargetWidth() const {
    return TargetIsTexture() ? mTarget->Texture()->Width() : mBackBuffer->Width();
}
UINT GlDevice::TargetHeight() const {
    return TargetIsTexture() ? mTarget->Texture()->Height() : mBackBuffer->Height();
}
// Besides the size, this answer decides the row order: GlRectFor and SetPosfix treat texture
// targets as top row first and the back buffer as bottom row first.
bool GlDevice::TargetIsTexture() const { return mTarget->GetKind() == GlSurface::Kind::TextureLevel; }

// Decides whether the back buffer is the window itself (framebuffer 0) or the off-screen
// framebuffer. A 640x480 back buffer in a 1280x960 drawable has to go off-screen, since the
// window's own pixels would not match its coordinates.
void GlDevice::ChooseBackBufferMode() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    const bool mismatch =
        static_cast<UINT>(w) != mParams.BackBufferWidth || static_cast<UINT>(h) != mParams.BackBufferHeight;
    // A back buffer that needed depth last frame will most likely need it
    // again: keep drawing off-screen rather than copy the window each frame.
    const bool keep = mismatch || mBackingUsedDepth;
    // Starts a new observation period: PrepareDepth sets the flag again when depth is used,
    // otherwise a single use would keep the back buffer off-screen for good.
    mBackingUsedDepth = false;
    if (keep) {
        EnsureBackingTarget(false);
    } else if (mBackingActive) {
        // Only the flag changes. The framebuffer object stays for later use, and the dirty target
        // makes BindTarget choose framebuffer 0.
        mBackingActive = false;
        mTargetDirty = mDepthDirty = true;
    }
}

// Creates the off-screen back buffer on first need and makes it the active one. With
// copyWindowContents the pixels already drawn to the window come along, which matters when the
// switch happens in the middle of a frame.
bool GlDevice::EnsureBackingTarget(bool copyWindowContents) {
    const auto bw = static_cast<GLsizei>(mParams.BackBufferWidth),
               bh = static_cast<GLsizei>(mParams.BackBufferHeight);
    if (!mBacking.fbo) {
        glGenRenderbuffers(1, &mBackingColor);
        glBindRenderbuffer(GL_RENDERBUFFER, mBackingColor);
        // Like the window, an X8R8G8B8 back buffer blends with a destination alpha of 1.
        glRenderbufferStorage(GL_RENDERBUFFER,
                              mParams.BackBufferFormat == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8, bw, bh);
        glGenFramebuffers(1, &mBacking.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mBacking.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mBackingColor);
        // The bind above bypassed BindTarget, so the cached binding has to follow or a later
        // comparison would skip a bind that is needed.
        mGl.framebuffer = mBacking.fbo;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            LogError("back buffer framebuffer incomplete");
            return false;
        }
    }
    if (copyWindowContents && !mBackingActive) {
        // A blit obeys the scissor test of the framebuffer it draws to, so an enabled scissor
        // would copy only part of the window. The dirty flag has ApplyViewportAndScissor turn it
        // on again.
        if (mGl.scissorEnabled) {
            glDisable(GL_SCISSOR_TEST);
            mGl.scissorEnabled = false;
            mViewportDirty = true;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mBacking.fbo);
        glBlitFramebuffer(0, 0, bw, bh, 0, 0, bw, bh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // GL_FRAMEBUFFER sets the read and draw bindings together, which undoes the split made for
        // the blit.
        glBindFramebuffer(GL_FRAMEBUFFER, mGl.framebuffer);
    }
    if (!mBackingActive) {
        mBackingActive = true;
        // The new framebuffer has its own depth attachment state, so depth must be looked at again
        // along with the binding.
        mTargetDirty = mDepthDirty = true;
    }
    return true;
}

// Texture targets use their own framebuffer, the back buffer uses the off-screen one while that is
// active and framebuffer 0 otherwise. Binds made elsewhere must be undone or recorded in
// mGl.framebuffer, because equal names skip the GL call.
void GlDevice::BindTarget() {
    GLuint fbo = TargetIsTexture() ? mTarget->Texture()->Framebuffer() : (mBackingActive ? mBacking.fbo : 0);
    if (mGl.framebuffer != fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        mGl.framebuffer = fbo;
    }
    mTargetDirty = false;
}

// Sizes the shared depth buffer to cover both the back buffer and the current target, and never
// shrinks it. An 800x600 back buffer with a 1024x512 target asks for 1024x600.
void GlDevice::EnsureDepthBuffer() {
    const UINT w = std::max(mParams.BackBufferWidth, TargetWidth());
    const UINT h = std::max(mParams.BackBufferHeight, TargetHeight());
    if (mDepthBuffer && mDepthWidth >= w && mDepthHeight >= h) return;
    if (!mDepthBuffer) glGenRenderbuffers(1, &mDepthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(w),
                          static_cast<GLsizei>(h));
    mDepthWidth = w;
    mDepthHeight = h;
    // New storage has undefined contents, so the last clear values are written before the buffer
    // is used.
    mDepthClearPending = true;
}

// Depth costs even with the test off (llvmpipe leaves its fast path for 2D
// quads), so the depth buffer is attached only while the z test is on.
HRESULT GlDevice::PrepareDepth(bool needed) {
    // EnsureBackingTarget below sets this flag again, so after a switch away from the window it is
    // still set on return.
    mDepthDirty = false;
    bool* attached = nullptr;
    if (TargetIsTexture()) {
        // Points at the texture's own flag, so the attachment change below is recorded there and
        // survives a change of target.
        attached = &mTarget->Texture()->FramebufferHasDepth();
    } else if (!mBackingActive) {
        // The window needs nothing when depth is off or when it has a depth buffer of its own.
        if (!needed || mWindowHasDepth) return D3D_OK;
        // A depth renderbuffer cannot be attached to framebuffer 0, so drawing moves off-screen
        // with the pixels made so far. BindTarget follows at once because the attachment below
        // acts on the bound framebuffer.
        if (!EnsureBackingTarget(true)) return D3DERR_INVALIDCALL;
        BindTarget();
        attached = &mBacking.depthAttached;
    } else {
        attached = &mBacking.depthAttached;
    }
    // Read by ChooseBackBufferMode, which then stays off-screen instead of paying for the window
    // copy again.
    if (!TargetIsTexture() && needed) mBackingUsedDepth = true;
    if (needed != *attached) {
        if (needed) EnsureDepthBuffer();
        // Renderbuffer 0 detaches. The target's framebuffer must already be bound here, or the
        // change would land on another one while the flag is set for this one.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  needed ? mDepthBuffer : 0);
        *attached = needed;
    }
    // One depth buffer serves every target, as in Direct3D: a clear made
    // while it was not attached is carried out now.
    if (needed && mDepthClearPending) {
        // glClear obeys both the scissor test and the depth mask. Both are opened so the postponed
        // clear reaches the whole buffer, and the dirty flags mark that GL no longer matches the
        // render states.
        if (mGl.scissorEnabled) {
            glDisable(GL_SCISSOR_TEST);
            mGl.scissorEnabled = false;
            mViewportDirty = true;
        }
        if (!mGl.depthMask) {
            glDepthMask(GL_TRUE);
            mGl.depthMask = true;
            mRasterDirty = true;
        }
        glClearDepth(mDepthClearValue);
        glClearStencil(static_cast<GLint>(mStencilClearValue));
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        mDepthClearPending = false;
    }
    return D3D_OK;
}

// Converts a Direct3D rectangle into GL's x, y, width and height for the current target. On a
// 640x480 back buffer (10, 20, 110, 70) becomes {10, 410, 100, 50}, as 480 - 70 = 410; on a
// texture of that size y stays 20.
void GlDevice::GlRectFor(LONG left, LONG top, LONG right, LONG bottom, GLint out[4]) const {
    const auto tw = static_cast<LONG>(TargetWidth()), th = static_cast<LONG>(TargetHeight());
    left = std::clamp<LONG>(left, 0, tw);
    // The lower bound is the clamped left edge, so a rectangle wholly outside gets width 0 and not
    // a negative one, which GL rejects. With a width of 640, 700 to 800 becomes 640 to 640.
    right = std::clamp<LONG>(right, left, tw);
    top = std::clamp<LONG>(top, 0, th);
    bottom = std::clamp<LONG>(bottom, top, th);
    out[0] = left;
    out[1] = TargetIsTexture() ? top : th - bottom;  // render targets are stored top row first
    out[2] = right - left;
    out[3] = bottom - top;
}

// Brings GL in line with mViewport, mScissor and the scissor render state, calling GL only where
// the mGl cache differs. The conversion depends on the target's size and row order, so it has to
// run again after a target change.
void GlDevice::ApplyViewportAndScissor() {
    mViewportDirty = false;
    GLint vp[4];
    GlRectFor(static_cast<LONG>(mViewport.X), static_cast<LONG>(mViewport.Y),
              static_cast<LONG>(mViewport.X + mViewport.Width),
              static_cast<LONG>(mViewport.Y + mViewport.Height), vp);
    if (!std::equal(vp, vp + 4, mGl.viewport)) {
        glViewport(vp[0], vp[1], vp[2], vp[3]);
        std::copy(vp, vp + 4, mGl.viewport);
    }
    if (mGl.depthRange[0] != mViewport.MinZ || mGl.depthRange[1] != mViewport.MaxZ) {
        glDepthRange(mViewport.MinZ, mViewport.MaxZ);
        mGl.depthRange[0] = mViewport.MinZ;
        mGl.depthRange[1] = mViewport.MaxZ;
    }
    const bool scissor = mRenderStates[D3DRS_SCISSORTESTENABLE] != FALSE;
    if (scissor) {
        GLint sc[4];
        GlRectFor(mScissor.left, mScissor.top, mScissor.right, mScissor.bottom, sc);
        if (!std::equal(sc, sc + 4, mGl.scissor)) {
            glScissor(sc[0], sc[1], sc[2], sc[3]);
            std::copy(sc, sc + 4, mGl.scissor);
        }
    }
    if (scissor != mGl.scissorEnabled) {
        scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        mGl.scissorEnabled = scissor;
    }
}

// Derives the position correction from the viewport and the target's row order. Clip space is two
// units across, so 1 / w is half a pixel: a 640x480 viewport on the back buffer gives 1/640,
// -1/480, 1 and 0. A texture target reverses the signs of the second and third values.
void GlDevice::SetPosfix() {
    const bool flipped = TargetIsTexture();
    // A zero size would divide by zero; SetViewport refuses one, but the target's own size also
    // arrives here.
    const float w = mViewport.Width ? static_cast<float>(mViewport.Width) : 1.0f;
    const float h = mViewport.Height ? static_cast<float>(mViewport.Height) : 1.0f;
    mPosfix[0] = 1.0f / w;
    mPosfix[1] = (flipped ? 1.0f : -1.0f) / h;
    mPosfix[2] = flipped ? -1.0f : 1.0f;
    mPosfix[3] = 0.0f;
    ++mPosfixVersion;
}

void GlDevice::ResetViewportAndScissor() {
    mViewport = {0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
    mScissor = {0, 0, static_cast<LONG>(TargetWidth()), static_cast<LONG>(TargetHeight())};
    mViewportDirty = true;
    // Has to come after mViewport is set, since the correction is computed from it.
    SetPosfix();
}

// Accepts the back buffer or level 0 of a render target texture. A refused surface leaves the
// current target, viewport and scissor as they were.
HRESULT GlDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index != 0) {
        LogError("SetRenderTarget: only render target 0 is supported");
        return D3DERR_INVALIDCALL;
    }
    auto* s = static_cast<GlSurface*>(surface);
    if (!s || s->GetKind() == GlSurface::Kind::SystemMemory ||
        (s->GetKind() == GlSurface::Kind::TextureLevel &&
         (!s->Texture()->IsRenderTarget() || s->Level() != 0))) {
        LogError("SetRenderTarget: the surface is not a render target (or not its level 0)");
        return D3DERR_INVALIDCALL;
    }
    // Setting the same surface again skips the rebinding, yet the viewport and scissor are still
    // reset below.
    if (s != mTarget) {
        mTarget = s;
        mTargetDirty = mDepthDirty = mRasterDirty = true;
    }
    // Direct3D resets viewport and scissor to the new target.
    ResetViewportAndScissor();
    return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    // The caller receives its own reference and has to release it.
    mTarget->AddRef();
    *surface = mTarget;
    return D3D_OK;
}

// Reads a target back into a system memory surface of exactly the same size, as four bytes per
// pixel with the top row first.
HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
    auto* src = static_cast<GlSurface*>(renderTarget);
    auto* dst = static_cast<GlSurface*>(dest);
    if (!src || !dst || dst->GetKind() != GlSurface::Kind::SystemMemory ||
        src->GetKind() == GlSurface::Kind::SystemMemory ||
        (src->GetKind() == GlSurface::Kind::TextureLevel && !src->Texture()->IsRenderTarget()))
        return D3DERR_INVALIDCALL;
    const bool texture = src->GetKind() == GlSurface::Kind::TextureLevel;
    const UINT w = texture ? src->Texture()->Width() : mBackBuffer->Width();
    const UINT h = texture ? src->Texture()->Height() : mBackBuffer->Height();
    if (dst->Width() != w || dst->Height() != h) {
        LogError("GetRenderTargetData: sizes differ");
        return D3DERR_INVALIDCALL;
    }
    GLuint fbo = texture ? src->Texture()->Framebuffer() : (mBackingActive ? mBacking.fbo : 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Framebuffer 0 has several colour buffers, and the frame being drawn is in the back one.
    if (fbo == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    std::vector<std::uint8_t>& pixels = dst->Pixels();
    // This format and type pair packs each pixel as a 32-bit 0xAARRGGBB value, the A8R8G8B8
    // layout. At four bytes per pixel the pack alignment of 4 adds no padding.
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mGl.framebuffer);
    if (!texture) {
        // The window is stored bottom row first.
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        std::vector<std::uint8_t> tmp(row);
        // Swaps rows from the outside in. With h = 5, rows 0 and 4 and then 1 and 3 change places,
        // and row 2 stays.
        for (UINT y = 0; y < h / 2; ++y) {
            std::uint8_t* a = pixels.data() + y * row;
            std::uint8_t* b = pixels.data() + (h - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    return D3D_OK;
}

// Only tracks the pairing with EndScene: a second BeginScene without an EndScene between fails,
// and no GL work is done.
HRESULT GlDevice::BeginScene() {
    if (mInScene) return D3DERR_INVALIDCALL;
    mInScene = true;
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    if (!mInScene) return D3DERR_INVALIDCALL;
    mInScene = false;
    return D3D_OK;
}

// A viewport may touch the target's edge but not cross it: on a 640 wide target X = 320 with Width
// = 320 passes and Width = 321 fails. A refused one leaves the old viewport in force.
HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* vp) {
    if (!vp || vp->Width == 0 || vp->Height == 0 || vp->X + vp->Width > TargetWidth() ||
        vp->Y + vp->Height > TargetHeight() || vp->MinZ < 0.0f || vp->MaxZ > 1.0f || vp->MinZ > vp->MaxZ) {
        LogError("SetViewport: the viewport does not fit the render target");
        return D3DERR_INVALIDCALL;
    }
    mViewport = *vp;
    mViewportDirty = true;
    SetPosfix();
    return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* vp) {
    if (!vp) return D3DERR_INVALIDCALL;
    *vp = mViewport;
    return D3D_OK;
}

// Empty rectangles and ones reaching past the target are accepted, because GlRectFor clamps them
// when they are applied.
HRESULT GlDevice::SetScissorRect(const RECT* rect) {
    if (!rect || rect->left > rect->right || rect->top > rect->bottom) return D3DERR_INVALIDCALL;
    mScissor = *rect;
    mViewportDirty = true;
    return D3D_OK;
}

HRESULT GlDevice::GetScissorRect(RECT* rect) {
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = mScissor;
    return D3D_OK;
}

// Clears through the scissor test, since glClear ignores the viewport: each rectangle is cut to
// the allowed area and cleared on its own. Depth and stencil are postponed when the target has no
// depth attached.
HRESULT GlDevice::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if ((flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) || (count && !rects) ||
        ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !mParams.EnableAutoDepthStencil)) {
        LogError("Clear: unsupported flags 0x%x or rectangles", static_cast<unsigned>(flags));
        return D3DERR_INVALIDCALL;
    }
    // A lost device reports success without touching GL.
    if (mLost != LostState::Ok) return D3D_OK;
    if (mTargetDirty) BindTarget();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        // glClear obeys the colour mask, so channels masked off for drawing would keep their old
        // values.
        if (mGl.colorMask != 0xF) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mGl.colorMask = 0xF;
            mRasterDirty = true;
        }
        // D3DCOLOR holds alpha in the top byte: 0xFF8040C0 gives red 128/255, green 64/255, blue
        // 192/255 and alpha 1.
        glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
    }
    if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
        bool attached = TargetIsTexture() ? mTarget->Texture()->FramebufferHasDepth()
                                          : (mBackingActive ? mBacking.depthAttached : mWindowHasDepth);
        // Remembered even when the clear happens now, because EnsureDepthBuffer may replace the
        // storage later and PrepareDepth then clears with these values.
        if (flags & D3DCLEAR_ZBUFFER) mDepthClearValue = z;
        if (flags & D3DCLEAR_STENCIL) mStencilClearValue = stencil;
        if (attached) {
            if (flags & D3DCLEAR_ZBUFFER) {
                mask |= GL_DEPTH_BUFFER_BIT;
                glClearDepth(z);
                if (!mGl.depthMask) {
                    glDepthMask(GL_TRUE);
                    mGl.depthMask = true;
                    mRasterDirty = true;
                }
            }
            if (flags & D3DCLEAR_STENCIL) {
                mask |= GL_STENCIL_BUFFER_BIT;
                glClearStencil(static_cast<GLint>(stencil));
            }
        } else {
            // Cleared when it is next attached.
            mDepthClearPending = true;
            mDepthDirty = true;
        }
    }
    // Nothing is left to do now when no flag was given or only a postponed depth or stencil clear
    // was asked for.
    if (!mask) return D3D_OK;
    // The clear covers the viewport, and the scissor rectangle when enabled.
    RECT area = {static_cast<LONG>(mViewport.X), static_cast<LONG>(mViewport.Y),
                 static_cast<LONG>(mViewport.X + mViewport.Width),
                 static_cast<LONG>(mViewport.Y + mViewport.Height)};
    if (mRenderStates[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, mScissor.left);
        area.top = std::max(area.top, mScissor.top);
        area.right = std::min(area.right, mScissor.right);
        area.bottom = std::min(area.bottom, mScissor.bottom);
    }
    if (!mGl.scissorEnabled) {
        glEnable(GL_SCISSOR_TEST);
        mGl.scissorEnabled = true;
    }
    // The loop leaves its own rectangles in GL, so ApplyViewportAndScissor has to restore the
    // application's scissor before drawing.
    mViewportDirty = true;
    const DWORD n = count ? count : 1;
    for (DWORD i = 0; i < n; ++i) {
        RECT r = area;
        if (count) {
            r.left = std::max(r.left, rects[i].left);
            r.top = std::max(r.top, rects[i].top);
            r.right = std::min(r.right, rects[i].right);
            r.bottom = std::min(r.bottom, rects[i].bottom);
        }
        // Rectangles that miss the area end up with crossed edges and are skipped. One from 600 to
        // 700 in an area ending at 640 is cut to 600 to 640.
        if (r.left >= r.right || r.top >= r.bottom) continue;
        GLint gl[4];
        GlRectFor(r.left, r.top, r.right, r.bottom, gl);
        glScissor(gl[0], gl[1], gl[2], gl[3]);
        std::copy(gl, gl + 4, mGl.scissor);
        glClear(mask);
    }
    return D3D_OK;
}
}  // namespace d3d9gl
