#pragma once
#include <epoxy/gl.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/D3D9/IDirect3DTexture9.h"

namespace d3d9gl {
class GlDevice;
class GlSurface;

// A 2D texture. Rows are stored top row first, so texture coordinate v = 0 is
// the top row as in Direct3D; render targets are drawn upside down to match.
// A lock hands out a client-side copy of the level, uploaded at unlock.
class GlTexture final : public IDirect3DTexture9 {
public:
    // Null (with a logged reason) for what the layer does not support.
    static GlTexture* Create(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                             D3DFORMAT format, D3DPOOL pool);

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    DWORD GetLevelCount() override { return mLevels; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    GLuint Id() const { return mId; }
    UINT Width() const { return mWidth; }
    UINT Height() const { return mHeight; }
    bool IsRenderTarget() const { return (mUsage & D3DUSAGE_RENDERTARGET) != 0; }
    D3DPOOL Pool() const { return mPool; }
    // The framebuffer drawing into level 0, made on first use.
    GLuint Framebuffer();
    bool& FramebufferHasDepth() { return mFboDepth; }

private:
    GlTexture(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
              D3DPOOL pool);
    ~GlTexture() override;

    bool Compressed() const;
    UINT LevelWidth(UINT level) const;
    UINT LevelHeight(UINT level) const;
    UINT LevelPitch(UINT level) const;
    UINT LevelRows(UINT level) const;  // rows of pixels, or of 4x4 blocks
    GLenum GlCompressedFormat() const;

    struct LevelLock {
        std::vector<std::uint8_t> data;
        DWORD flags = 0;
        bool active = false;
        bool filled = false;
    };

    GlDevice* mDevice;
    std::atomic<ULONG> mRefs{1};
    UINT mWidth, mHeight, mLevels;
    DWORD mUsage;
    D3DFORMAT mFormat;
    D3DPOOL mPool;
    GLuint mId = 0;
    GLuint mFbo = 0;
    bool mFboDepth = false;
    std::vector<std::unique_ptr<GlSurface, void (*)(GlSurface*)>> mSurfaces;
    std::vector<LevelLock> mLocks;
};
}  // namespace d3d9gl
