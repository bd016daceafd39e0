/*
 * Implements a surface class whose behaviour turns on mKind. For a texture level, reference
 * counting, description and locking go straight to the texture. Only a system-memory surface
 * allocates pixels and deletes itself when its count reaches zero; a back buffer refuses locks and
 * stays until Destroy is called.
 */
#include "Platform/D3D9/GlSurface.h"

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlTexture.h"

namespace d3d9gl {
GlSurface::GlSurface(Kind kind, GlDevice* device, GlTexture* texture, UINT level, UINT width, UINT height,
                     D3DFORMAT format)
    : mKind(kind),
      mDevice(device),
      mTexture(texture),
      mLevel(level),
      mWidth(width),
      mHeight(height),
      mFormat(format) {}

GlSurface::~GlSurface() {
    // Only this kind was announced with ResourceCreated, so only it is reported back. A texture
    // level has a null mDevice.
    if (mKind == Kind::SystemMemory) mDevice->ResourceDestroyed(this, D3DPOOL_SYSTEMMEM);
}

GlSurface* GlSurface::MakeBackBuffer(GlDevice* device, UINT width, UINT height) {
    return new GlSurface(Kind::BackBuffer, device, nullptr, 0, width, height, D3DFMT_X8R8G8B8);
}

GlSurface* GlSurface::MakeTextureLevel(GlTexture* texture, UINT level) {
    // Size and format stay unset because GetDesc asks the texture for those of the level.
    return new GlSurface(Kind::TextureLevel, nullptr, texture, level, 0, 0, D3DFMT_UNKNOWN);
}

GlSurface* GlSurface::MakeSystemMemory(GlDevice* device, UINT width, UINT height, D3DFORMAT format) {
    auto* s = new GlSurface(Kind::SystemMemory, device, nullptr, 0, width, height, format);
    // Four bytes per pixel whatever the format, zero-filled. The cast comes first so that the
    // product is computed in size_t, not in UINT.
    s->mPixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // The caller owns this first reference, while a back buffer starts at zero.
    s->mRefs = 1;
    device->ResourceCreated(D3DPOOL_SYSTEMMEM);
    return s;
}

ULONG GlSurface::AddRef() {
    if (mKind == Kind::TextureLevel) return mTexture->AddRef();
    return ++mRefs;
}

ULONG GlSurface::Release() {
    if (mKind == Kind::TextureLevel) return mTexture->Release();
    // Tested before the decrement, since the unsigned count would wrap to its maximum.
    if (mRefs == 0) {
        LogError("Release of a surface without references");
        return 0;
    }
    ULONG left = --mRefs;
    if (left == 0 && mKind == Kind::SystemMemory) delete this;
    return left;
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    if (mKind == Kind::TextureLevel) return mTexture->GetLevelDesc(mLevel, desc);
    *desc = {};
    desc->Format = mFormat;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = mKind == Kind::BackBuffer ? D3DUSAGE_RENDERTARGET : 0;
    desc->Pool = mKind == Kind::BackBuffer ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM;
    desc->Width = mWidth;
    desc->Height = mHeight;
    return D3D_OK;
}

HRESULT GlSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (mKind == Kind::TextureLevel) return mTexture->LockRect(mLevel, locked, rect, flags);
    if (mKind == Kind::BackBuffer) {
        LogError("LockRect: the back buffer is not lockable");
        return D3DERR_INVALIDCALL;
    }
    if (!locked || mLocked) return D3DERR_INVALIDCALL;
    LONG left = 0, top = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(mWidth) ||
            rect->bottom > static_cast<LONG>(mHeight) || rect->left >= rect->right ||
            rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        left = rect->left;
        top = rect->top;
    }
    // The pitch spans the full width even for a sub-rectangle: with width 100, left 2 and top 3,
    // pBits starts 3 * 400 + 2 * 4 = 1208 bytes in.
    locked->Pitch = static_cast<INT>(mWidth * 4);
    locked->pBits =
        mPixels.data() + static_cast<std::size_t>(top) * mWidth * 4 + static_cast<std::size_t>(left) * 4;
    mLocked = true;
    return D3D_OK;
}

HRESULT GlSurface::UnlockRect() {
    if (mKind == Kind::TextureLevel) return mTexture->UnlockRect(mLevel);
    if (!mLocked) return D3DERR_INVALIDCALL;
    mLocked = false;
    return D3D_OK;
}
}  // namespace d3d9gl
