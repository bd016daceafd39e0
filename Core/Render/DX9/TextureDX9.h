#pragma once
#include "Core/Render/HitMask.h"
#include "Core/Render/Texture.h"
#include "Platform/D3D9/D3D9.h"

namespace render {

class RenderDX9;

// A Direct3D 9 texture. Static textures are managed and survive a lost device;
// render targets and dynamic textures live in the default pool, are released when
// the device is lost and made again, empty and of the same size, after the reset.
class TextureDX9 : public Texture {
public:
    explicit TextureDX9(RenderDX9* render);
    ~TextureDX9() override;

    // Creates the levels the decoder can fill and fills every one of them, so no
    // level a mip filter may sample is left undefined.
    ZMResultEnum Create(ImageData* image) override;
    ZMResultEnum CreateRenderTarget(std::uint32_t width, std::uint32_t height) override;
    ZMResultEnum CreateDynamic(std::uint32_t width, std::uint32_t height) override;
    bool HitTest(std::int32_t x, std::int32_t y) override;
    ZMResultEnum OnResetDevice() override;
    ZMResultEnum OnLostDevice() override;
    ZMResultEnum Lock(std::uint32_t* size, std::uint32_t* pitch, void** bits) override;
    ZMResultEnum Unlock() override;

    IDirect3DTexture9* GetDeviceTexture() const { return mTexture; }
    // The top level as a render target, fetched on first use and kept until the
    // device is lost; null when there is no device texture.
    IDirect3DSurface9* GetSurface();
    const HitMask& GetHitMask() const { return mHitMask; }
    bool IsRenderTarget() const { return mRenderTarget != 0; }
    bool IsDynamic() const { return mDynamic != 0; }

private:
    ZMResultEnum CreateDefaultPool(std::uint32_t width, std::uint32_t height, DWORD usage);
    void ReleaseDevice();

    IDirect3DTexture9* mTexture = nullptr;
    IDirect3DSurface9* mSurface = nullptr;
    RenderDX9* mRenderDX9;
    HitMask mHitMask;
    std::uint8_t mRenderTarget = 0;
    std::uint8_t mDynamic = 0;
};

}  // namespace render
