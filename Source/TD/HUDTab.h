#pragma once
// One tab of a tab bar: an inactive and an active image hanging above its
// anchor (the tab's bottom centre) with a localized caption on them. Selected,
// it shows the active image at 1.1 times its size; unselected, it grows toward
// that size while hovered and shrinks back to its size when left.
#include <cstdint>
#include <memory>

#include "Core/Base/String.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"

namespace file {
class ImageContainer;
}

class HUDTab {
public:
    static constexpr float kSelectedScale = 1.1f;

    // The images "tabs/up_button_ac" and "tabs/up_button_in" of the folder.
    HUDTab(file::ImageContainer* folder, const base::WString& captionKey);
    HUDTab(const HUDTab&) = delete;
    HUDTab& operator=(const HUDTab&) = delete;
    ~HUDTab();

    void update(float dt);
    void select();
    void deselect();
    // Strictly inside the active image's rectangle hanging above the anchor,
    // whatever the scale.
    bool contains(int x, int y) const;

    std::uint8_t mEnabled = 1;
    std::uint8_t mHovered = 0;
    std::uint8_t mSelected = 0;
    float mScale = 1.0f;
    std::unique_ptr<layer::TextLayer> mCaption;
    // At the anchor; carries the scale.
    std::unique_ptr<layer::Layer> mRoot;
    // Hangs the images above the anchor, centred on it.
    std::unique_ptr<layer::Layer> mOffset;
    std::unique_ptr<layer::ImageLayer> mActive;
    std::unique_ptr<layer::ImageLayer> mInactive;

private:
    void applyScale();
};
