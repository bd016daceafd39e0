#pragma once
// The bar and the knob of the shop's scrolling list. It holds and places its
// layers; the shop turns the pointer into the position and draws the root.
#include <cstdint>
#include <memory>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"

namespace file {
class ImageContainer;
}

class HUDScrollBar {
public:
    enum : std::int32_t { GRAB_RELEASED = -1, GRAB_HELD = 0 };
    // The knob runs from this height (position 0) over this range (position 1).
    static constexpr float kKnobTop = 290.0f;
    static constexpr float kKnobTravel = 230.0f;

    // "scroll/bar" and "scroll/slider_in" of the folder at their places, the
    // knob at the top.
    explicit HUDScrollBar(file::ImageContainer* folder);
    HUDScrollBar(const HUDScrollBar&) = delete;
    HUDScrollBar& operator=(const HUDScrollBar&) = delete;
    ~HUDScrollBar();

    // The knob at the height of the position.
    void placeKnob();

    std::int32_t mGrab = GRAB_RELEASED;
    std::unique_ptr<layer::Layer> mRoot;
    std::unique_ptr<layer::ImageLayer> mKnob;
    std::unique_ptr<layer::ImageLayer> mBar;
    // 0 at the top of the list, 1 at its end.
    float mPosition = 0.0f;
};
