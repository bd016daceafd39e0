/*
 * Ties a handle to a counted resource or to a texture of its own, and maps quad coordinates into
 * the resource's atlas rectangle. Both bind methods go through Reset, which tells the two kinds of
 * ownership apart by whether a resource is set.
 */
#include "Core/Render/ImageHandle.h"

#include <cstring>

#include "Core/Render/ImageResource.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"

namespace render {

ImageHandle::~ImageHandle() { Reset(); }

ZMResultEnum ImageHandle::Bind(ImageResource* resource) {
    // Taken before the old one goes, so rebinding the same resource never drops it to zero.
    if (resource) {
        resource->AddRef();
    }
    Reset();
    mResource = resource;
    if (!resource) {
        return RESULT_OK;
    }
    mRootTexture = resource->GetRootTexture();
    mWidth = static_cast<std::int32_t>(resource->GetPixelWidth());
    mHeight = static_cast<std::int32_t>(resource->GetPixelHeight());
    float u = 0.0f, v = 0.0f, uSpan = 1.0f, vSpan = 1.0f;
    // A false return may still have written the outputs, so the full-texture rectangle is put
    // back.
    if (!resource->GetAtlasRect(&u, &v, &uSpan, &vSpan)) {
        u = v = 0.0f;
        uSpan = vSpan = 1.0f;
    }
    const float rootW = mRootTexture ? static_cast<float>(mRootTexture->GetWidth()) : 0.0f;
    const float rootH = mRootTexture ? static_cast<float>(mRootTexture->GetHeight()) : 0.0f;
    // Adding 0.5 rounds to the nearest pixel: u 0.5 in a 256-wide root gives 128.
    mAtlasX = static_cast<std::int32_t>(u * rootW + 0.5f);
    mAtlasY = static_cast<std::int32_t>(v * rootH + 0.5f);
    // Image pixels per root pixel: a 64-wide image spanning 0.25 of a 256-wide root gives 1.
    mUScale = static_cast<float>(static_cast<std::uint32_t>(mWidth)) / (uSpan * rootW);
    mVScale = static_cast<float>(static_cast<std::uint32_t>(mHeight)) / (vSpan * rootH);
    return RESULT_OK;
}

void ImageHandle::BindOwnedTexture(Texture* texture) {
    Reset();
    mRootTexture = texture;
    if (texture) {
        mWidth = static_cast<std::int32_t>(texture->GetWidth());
        mHeight = static_cast<std::int32_t>(texture->GetHeight());
    }
}

void ImageHandle::Reset() {
    // With a resource set, the root texture belongs to it and must not be deleted here.
    if (!mResource && mRootTexture) {
        delete mRootTexture;
    }
    if (mResource) {
        mResource->ReleaseRef();
    }
    mResource = nullptr;
    mRootTexture = nullptr;
    mWidth = mHeight = 0;
    mAtlasX = mAtlasY = 0;
    mUScale = mVScale = 1.0f;
}

ZMResultEnum ImageHandle::MapTexCoords(void* vertices, const VertexFormat& format) const {
    float u0 = 0.0f, v0 = 0.0f, uSpan = 1.0f, vSpan = 1.0f;
    if (!mResource || !mResource->GetAtlasRect(&u0, &v0, &uSpan, &vSpan)) {
        return RESULT_OK;
    }
    if (format.texCoords.empty() || format.texCoords[0].components < 2) {
        return RESULT_FAIL;
    }
    auto* uv = static_cast<std::uint8_t*>(vertices) + format.texCoords[0].offset;
    for (int k = 0; k < 4; ++k, uv += format.stride) {
        // Overwrites the coordinates, so a second call would map them twice. With origin 0.5 and
        // span 0.25, u 1 becomes 0.75.
        float t[2];
        std::memcpy(t, uv, sizeof(t));
        t[0] = t[0] * uSpan + u0;
        t[1] = t[1] * vSpan + v0;
        std::memcpy(uv, t, sizeof(t));
    }
    return RESULT_OK;
}

}  // namespace render
