#pragma once
#include <atomic>
#include <vector>

#include "Platform/D3D9/IDirect3DSurface9.h"

namespace d3d9gl {
class GlDevice;
class GlTexture;

// One surface kind per construction: the device's back buffer (owned by the
// device; its count only tracks outside references), a texture level (counted
// with its texture), or a system-memory surface that owns its pixels.
class GlSurface final : public IDirect3DSurface9 {
public:
    enum class Kind { BackBuffer, TextureLevel, SystemMemory };

    static GlSurface* MakeBackBuffer(GlDevice* device, UINT width, UINT height);
    static GlSurface* MakeTextureLevel(GlTexture* texture, UINT level);
    static GlSurface* MakeSystemMemory(GlDevice* device, UINT width, UINT height, D3DFORMAT format);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Kind GetKind() const { return mKind; }
    GlTexture* Texture() const { return mTexture; }
    UINT Level() const { return mLevel; }
    UINT Width() const { return mWidth; }
    UINT Height() const { return mHeight; }
    void SetSize(UINT width, UINT height) { mWidth = width, mHeight = height; }
    ULONG OutsideRefs() const { return mRefs; }
    std::vector<std::uint8_t>& Pixels() { return mPixels; }
    // The device deletes its back buffer itself; texture levels go with their texture.
    void Destroy() { delete this; }

private:
    GlSurface(Kind kind, GlDevice* device, GlTexture* texture, UINT level, UINT width, UINT height,
              D3DFORMAT format);
    ~GlSurface() override;

    Kind mKind;
    GlDevice* mDevice;
    GlTexture* mTexture;
    UINT mLevel;
    UINT mWidth, mHeight;
    D3DFORMAT mFormat;
    std::atomic<ULONG> mRefs{0};
    std::vector<std::uint8_t> mPixels;  // system memory, 32-bit pixels, top row first
    bool mLocked = false;
};
}  // namespace d3d9gl
