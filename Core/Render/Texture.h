#pragma once
#include <cstdint>

#include "Core/Base/Result.h"

namespace render {

class ImageData;
class Render;

// A device texture: a static image filled once from decoded data, a render target
// a frame can draw into, or a dynamic texture the caller fills by locking. The
// command stream carries texture addresses, and the registry lets the backend
// release and recreate default-pool textures around a lost device. Lives in the
// renderer's texture registry from construction to destruction.
class Texture {
public:
    explicit Texture(Render* render);
    virtual ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A static texture of the decoder's size, kind and levels, filled by the
    // decoder (pixels and hit mask). Textures that cannot take image data fail.
    virtual ZMResultEnum Create(ImageData* image);
    // An empty target of that size; it is made again, empty, after a device reset.
    virtual ZMResultEnum CreateRenderTarget(std::uint32_t width, std::uint32_t height);
    // A lockable texture of that size; made again, empty, after a device reset.
    virtual ZMResultEnum CreateDynamic(std::uint32_t width, std::uint32_t height);
    // Whether the pixel is solid in the hit mask; false outside the texture and
    // for textures without a mask.
    virtual bool HitTest(std::int32_t x, std::int32_t y);
    virtual ZMResultEnum OnResetDevice() = 0;
    virtual ZMResultEnum OnLostDevice() = 0;
    // Dynamic textures only (else 1): the top level, discarding its contents.
    // size: 32-bit pixels counting the whole pitch of each row; pitch in bytes.
    virtual ZMResultEnum Lock(std::uint32_t* size, std::uint32_t* pitch, void** bits);
    virtual ZMResultEnum Unlock();

    Render* GetRender() const { return mRender; }
    std::uint32_t GetWidth() const { return mWidth; }
    std::uint32_t GetHeight() const { return mHeight; }

protected:
    Render* mRender;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
};

}  // namespace render
