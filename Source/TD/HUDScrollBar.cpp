/*
 * Builds a scroll bar from a bar and a knob picture under one root layer, and moves the knob to
 * match the position value.
 */
#include "Source/TD/HUDScrollBar.h"

#include "Source/TD/TDFrameEntry.h"

HUDScrollBar::HUDScrollBar(file::ImageContainer* folder)
    : mRoot(std::make_unique<layer::Layer>()),
      mKnob(std::make_unique<layer::ImageLayer>()),
      mBar(std::make_unique<layer::ImageLayer>()) {
    setupImageLayer(mBar.get(), folder, 0.0f, 0.0f, u"scroll/bar");
    setupImageLayer(mKnob.get(), folder, 0.0f, 0.0f, u"scroll/slider_in");
    mRoot->AddChild(mBar.get());
    mRoot->AddChild(mKnob.get());
    mKnob->SetY(kKnobTop);
}

HUDScrollBar::~HUDScrollBar() = default;

void HUDScrollBar::placeKnob() {
    // Position 0 puts the knob at kKnobTop and position 1 at kKnobTop plus kKnobTravel; x is kept.
    // The position is not clamped here.
    mKnob->SetPosition(math::Point3{mKnob->GetPosition().x, mPosition * kKnobTravel + kKnobTop, 0.0f});
}
