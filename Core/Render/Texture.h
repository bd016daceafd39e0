#pragma once
#include <cstdint>

#include "Core/Base/Result.h"

namespace render {

class ImageData;
class Render;

// A device texture (an image, a render target or a dynamic texture). This is what the
// renderer itself needs of one: the command stream carries texture addresses, and
// the registry lets the backend release and recreate default-pool textures around a
// lost device. Lives in the renderer's texture registry from construction to
// destruction.
class Texture {
public:
    explicit Texture(Render* render);
    virtual ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A static texture of the decoder's size, kind and levels, filled by the
    // decoder (pixels and hit mask). Textures that cannot take image data fail.
    virtual ZMResultEnum Create(ImageData* image);
    virtual ZMResultEnum OnResetDevice() = 0;
    virtual ZMResultEnum OnLostDevice() = 0;

    Render* GetRender() const { return mRender; }
    std::uint32_t GetWidth() const { return mWidth; }
    std::uint32_t GetHeight() const { return mHeight; }

protected:
    Render* mRender;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
};

}  // namespace render
