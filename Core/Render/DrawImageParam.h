#pragma once
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/Rect.h"

namespace render {

class DrawParam;
class ImageHandle;

// What an image draw carries: the image, where its quad is anchored, flips and the
// part of the image drawn.
class DrawImageParam : public GraphicsFriend {
public:
    enum : std::int32_t { ANCHOR_LEFT = 0, ANCHOR_RIGHT = 1, ANCHOR_CENTER = 2 };
    enum : std::int32_t { ANCHOR_TOP = 0, ANCHOR_BOTTOM = 1 };

    DrawImageParam(Graphics* graphics, const ImageHandle* image);
    // Every field; the friend part is refreshed from the context.
    DrawImageParam(const DrawImageParam& other);
    DrawImageParam& operator=(const DrawImageParam&) = delete;

    DrawImageParam& SetAnchor(std::int32_t x, std::int32_t y) {
        mAnchorX = x;
        mAnchorY = y;
        return *this;
    }
    DrawImageParam& SetFlip(bool x, bool y) {
        mFlipX = x ? 1 : 0;
        mFlipY = y ? 1 : 0;
        return *this;
    }
    DrawImageParam& SetSourceRect(const math::Rect& rect) {
        mSource = rect;
        return *this;
    }

    // Builds the quad, runs it through `transform`, the world transform and the half
    // pixel, and submits it. The first failure is returned.
    ZMResultEnum Draw(DrawParam* transform);

    const ImageHandle* mImage;
    std::int32_t mAnchorX = ANCHOR_LEFT;
    std::int32_t mAnchorY = ANCHOR_TOP;
    std::uint8_t mFlipX = 0;
    std::uint8_t mFlipY = 0;
    math::Rect mSource;  // image pixels
};

// The two colours every textured vertex gets: the context's colour, and the tint
// weights the tint shader reads (green = tint, blue = 255 - tint).
std::uint32_t PackDiffuse(const Graphics& graphics);
std::uint32_t PackTintWeights(float tint);

}  // namespace render
