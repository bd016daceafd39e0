#pragma once
#include <cstdint>

#include "Core/Base/Result.h"

namespace render {

class ImageResource;
class Texture;
struct VertexFormat;

// A drawable image: a counted reference to a texture resource, the device
// texture it lives in (the atlas root) and where inside that texture it lies.
// A handle with a root texture but no resource owns that texture (render-target
// and page handles made directly from a texture).
class ImageHandle {
public:
    ImageHandle() = default;
    // Virtual: render targets are handles too and may be deleted as one.
    virtual ~ImageHandle();

    ImageHandle(const ImageHandle&) = delete;
    ImageHandle& operator=(const ImageHandle&) = delete;

    // Releases the previous reference and takes one on `resource` (may be null).
    ZMResultEnum Bind(ImageResource* resource);
    // Takes ownership of a texture with no resource behind it.
    void BindOwnedTexture(Texture* texture);
    // Deletes an owned texture, releases the reference; the handle is empty after.
    void Reset();

    // Maps the 0..1 image coordinates of 4 vertices into the atlas rectangle. Nothing
    // to do (0) without a resource or for a resource that is not an atlas sub-image;
    // 1 when the format has no texture coordinates of at least 2 components.
    ZMResultEnum MapTexCoords(void* vertices, const VertexFormat& format) const;

    ImageResource* GetResource() const { return mResource; }
    Texture* GetRootTexture() const { return mRootTexture; }
    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::int32_t GetAtlasX() const { return mAtlasX; }
    std::int32_t GetAtlasY() const { return mAtlasY; }
    float GetUScale() const { return mUScale; }
    float GetVScale() const { return mVScale; }

private:
    ImageResource* mResource = nullptr;
    Texture* mRootTexture = nullptr;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mAtlasX = 0;
    std::int32_t mAtlasY = 0;
    float mUScale = 1.0f;
    float mVScale = 1.0f;
};

}  // namespace render
