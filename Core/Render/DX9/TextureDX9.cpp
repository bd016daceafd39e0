/*
 * Creates, locks and releases a Direct3D 9 texture, which comes about in one of two ways. Create
 * decodes an image into a managed texture and fills the hit mask that HitTest reads; the render
 * target and dynamic paths set a flag and share CreateDefaultPool. Those flags and the stored size
 * outlive ReleaseDevice, which lets OnResetDevice rebuild what OnLostDevice dropped. Lock and
 * Unlock work on dynamic textures only and are called as a pair.
 */
#include "Core/Render/DX9/TextureDX9.h"

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/ImageData.h"

namespace render {

TextureDX9::TextureDX9(RenderDX9* render) : Texture(render), mRenderDX9(render) {}

TextureDX9::~TextureDX9() { ReleaseDevice(); }

void TextureDX9::ReleaseDevice() {
    // The surface is a counted reference of its own, so both must go: Direct3D refuses to reset a
    // device while a default-pool resource is alive. The nulled pointers let the texture be
    // created again.
    if (mSurface) {
        mSurface->Release();
        mSurface = nullptr;
    }
    if (mTexture) {
        mTexture->Release();
        mTexture = nullptr;
    }
}

ZMResultEnum TextureDX9::Create(ImageData* image) {
    IDirect3DDevice9* device = mRenderDX9 ? mRenderDX9->GetDevice() : nullptr;
    if (!image || !device || mTexture || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        return RESULT_FAIL;
    }
    mWidth = static_cast<std::uint32_t>(image->GetWidth());
    mHeight = static_cast<std::uint32_t>(image->GetHeight());
    mRenderTarget = 0;
    mDynamic = 0;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    switch (image->GetKind()) {
        case ImageData::KIND_DXT1:
            format = D3DFMT_DXT1;
            break;
        case ImageData::KIND_DXT3:
            format = D3DFMT_DXT3;
            break;
        case ImageData::KIND_DXT5:
            format = D3DFMT_DXT5;
            break;
        default:
            break;
    }
    // A level count of 0 would make Direct3D allocate the full mip chain, so anything below 2
    // becomes 1.
    const UINT levels = image->GetLevelCount() > 1 ? static_cast<UINT>(image->GetLevelCount()) : 1;
    if (FAILED(
            device->CreateTexture(mWidth, mHeight, levels, 0, format, D3DPOOL_MANAGED, &mTexture, nullptr))) {
        mTexture = nullptr;
        return RESULT_FAIL;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(mTexture->LockRect(0, &locked, nullptr, 0))) {
        return RESULT_FAIL;
    }
    // The mask has one entry per pixel of the top level and is filled by the same Decode call; the
    // smaller levels add nothing to it.
    mHitMask.Resize(mWidth * mHeight);
    ZMResultEnum result = image->Decode(locked.Pitch, locked.pBits, &mHitMask);
    // The level is unlocked before the decode result is looked at, so a failed decode does not
    // leave it locked.
    if (FAILED(mTexture->UnlockRect(0))) {
        return RESULT_FAIL;
    }
    for (UINT level = 1; level < levels && result == RESULT_OK; ++level) {
        if (FAILED(mTexture->LockRect(level, &locked, nullptr, 0))) {
            return RESULT_FAIL;
        }
        result = image->DecodeLevel(static_cast<std::int32_t>(level), locked.Pitch, locked.pBits);
        if (FAILED(mTexture->UnlockRect(level))) {
            return RESULT_FAIL;
        }
    }
    return result;
}

ZMResultEnum TextureDX9::CreateDefaultPool(std::uint32_t width, std::uint32_t height, DWORD usage) {
    IDirect3DDevice9* device = mRenderDX9 ? mRenderDX9->GetDevice() : nullptr;
    if (!device || mTexture) {
        return RESULT_FAIL;
    }
    mWidth = width;
    mHeight = height;
    if (FAILED(device->CreateTexture(width, height, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &mTexture,
                                     nullptr))) {
        mTexture = nullptr;
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

ZMResultEnum TextureDX9::CreateRenderTarget(std::uint32_t width, std::uint32_t height) {
    mRenderTarget = 1;
    return CreateDefaultPool(width, height, D3DUSAGE_RENDERTARGET);
}

ZMResultEnum TextureDX9::CreateDynamic(std::uint32_t width, std::uint32_t height) {
    mDynamic = 1;
    return CreateDefaultPool(width, height, D3DUSAGE_DYNAMIC);
}

bool TextureDX9::HitTest(std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= mWidth ||
        static_cast<std::uint32_t>(y) >= mHeight || mHitMask.IsEmpty()) {
        return false;
    }
    // Entries run row by row: with width 64, x 3 and y 2 give 2 * 64 + 3 = 131. The 64-bit product
    // cannot wrap before it is compared with the count.
    const std::uint64_t bit = static_cast<std::uint64_t>(y) * mWidth + static_cast<std::uint32_t>(x);
    return bit < mHitMask.GetCount() && mHitMask.Get(static_cast<std::uint32_t>(bit));
}

ZMResultEnum TextureDX9::OnLostDevice() {
    if (mRenderTarget || mDynamic) {
        ReleaseDevice();
    }
    return RESULT_OK;
}

ZMResultEnum TextureDX9::OnResetDevice() {
    if (mTexture) {
        return RESULT_OK;
    }
    if (mRenderTarget) {
        return CreateRenderTarget(mWidth, mHeight);
    }
    if (mDynamic) {
        return CreateDynamic(mWidth, mHeight);
    }
    return RESULT_OK;
}

IDirect3DSurface9* TextureDX9::GetSurface() {
    if (!mSurface && mTexture && FAILED(mTexture->GetSurfaceLevel(0, &mSurface))) {
        mSurface = nullptr;
    }
    return mSurface;
}

ZMResultEnum TextureDX9::Lock(std::uint32_t* size, std::uint32_t* pitch, void** bits) {
    if (!mDynamic || !mTexture) {
        return RESULT_FAIL;
    }
    D3DLOCKED_RECT locked{};
    // Discard drops the old contents, so the caller must write every pixel it needs. The size
    // handed back counts 4-byte units, row padding included: pitch 1024 and height 256 give 65536.
    if (FAILED(mTexture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD))) {
        return RESULT_FAIL;
    }
    *bits = locked.pBits;
    *pitch = static_cast<std::uint32_t>(locked.Pitch);
    *size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(locked.Pitch) * mHeight / 4);
    return RESULT_OK;
}

ZMResultEnum TextureDX9::Unlock() {
    if (!mDynamic || !mTexture) {
        return RESULT_FAIL;
    }
    return FAILED(mTexture->UnlockRect(0)) ? RESULT_FAIL : RESULT_OK;
}

}  // namespace render
