#pragma once
// A layer that draws one image, aligned on its origin, and is hit only where
// the image's pixels are solid.
#include <cstdint>

#include "Core/Layer/Layer.h"

namespace render {
class ImageHandle;
}

namespace layer {

class ImageLayer : public Layer {
public:
    enum : std::int32_t { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };
    enum : std::int32_t { ALIGN_TOP = 0, ALIGN_BOTTOM = 1 };

    ImageLayer();
    ~ImageLayer() override;

    ZMResultEnum DrawSelf(render::Graphics* graphics) override;
    void UpdateLocalBounds() override;
    bool HitTestPoint(const math::Point3& point) override;

    // Deletes the current image when owned. The local box is left as it is: a
    // caller that changes the image's size invalidates it.
    void SetImage(render::ImageHandle* image, bool owns);
    render::ImageHandle* GetImage() const { return mImage; }

    // Which point of the image sits at the origin.
    std::int32_t mAlignX = ALIGN_LEFT;
    std::int32_t mAlignY = ALIGN_TOP;

private:
    render::ImageHandle* mImage = nullptr;
    std::uint8_t mOwnsImage = 0;
};

}  // namespace layer
