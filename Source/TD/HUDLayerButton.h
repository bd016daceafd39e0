#pragma once
// A button that lives in a layer tree: the normal and the over image, both
// centred on the button's position (the over image drawn above), and a
// centred label. It grows towards 1.1 times its size at 1.0 per second while
// hovered and shrinks back at 0.5 per second, the opposite rates of the hover
// buttons. What a click does is the derived class's.
#include <memory>

#include "Core/Base/String.h"
#include "Core/Layer/Layer.h"

namespace layer {
class ImageLayer;
class TextLayer;
}  // namespace layer
namespace render {
class ImageHandle;
}

class TDFrameEntry;

class HUDLayerButton : public layer::Layer {
public:
    // The frames' images are borrowed: they must outlive the button.
    HUDLayerButton(const TDFrameEntry* normal, const TDFrameEntry* over, const base::WString& label);
    ~HUDLayerButton() override;

    // The hover scale, written to the layer when it changed.
    void update(float dt);
    // Hovered while visible and the point lies strictly inside the normal image.
    void updateHover(int x, int y);
    virtual void onClick(int x, int y);

    render::ImageHandle* mNormalImage = nullptr;
    render::ImageHandle* mOverImage = nullptr;
    std::unique_ptr<layer::ImageLayer> mNormalLayer;
    std::unique_ptr<layer::ImageLayer> mOverLayer;
    std::unique_ptr<layer::TextLayer> mLabelLayer;
    float mHoverScale = 1.0f;
    std::uint8_t mHovered = 0;
};
