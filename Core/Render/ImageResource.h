#pragma once
#include "Core/Render/Texture.h"

namespace render {

// What an image handle needs of the counted texture resource it refers to: the
// reference count, the device texture at the root of its atlas chain, its pixel
// size and, for a sub-image of an atlas, its rectangle in the root texture. The
// texture resource implements it.
class ImageResource {
public:
    virtual ~ImageResource() = default;

    virtual void AddRef() = 0;
    // At zero, the resource's release runs.
    virtual void ReleaseRef() = 0;
    virtual Texture* GetRootTexture() = 0;
    virtual float GetPixelWidth() const = 0;
    virtual float GetPixelHeight() const = 0;
    // u origin, v origin, u span, v span in the root texture, all 0..1; false
    // when the resource is not a sub-image of an atlas.
    virtual bool GetAtlasRect(float* uOrigin, float* vOrigin, float* uSpan, float* vSpan) const = 0;
};

}  // namespace render
