#pragma once
// A skinned horizontal slider of the game's dialogs: a bar drawn from its left
// edge to the knob, a knob that shrinks while held, and a glint while the
// pointer is on it. A press on the bar glides the knob there at 200 pixels a
// second (a drag meanwhile moves the glide's goal); a press on the knob drags
// it. The value follows the knob between the slider's minimum and maximum:
// moved while it follows the pointer or a glide, changed when it settles.
#include <cstdint>
#include <memory>

#include "Core/Gui/GameControl.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Widget/Slider.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"
#include "Source/TD/SliderLayer.h"

namespace file {
class ImageContainer;
}

class QuenbySlider : public gui::GameControl,
                     public widget::Slider,
                     public widget::WidgetListener,
                     public widget::WidgetHitTestListener {
public:
    enum : std::int32_t { IMAGE_BAR = 0, IMAGE_KNOB = 1 };
    static constexpr float kGlideSpeed = 200.0f;

    QuenbySlider();
    ~QuenbySlider() override;

    // The bar and knob images of the layout (not owned); the first failing
    // step's result, the slider then partly built. Ends at the maximum.
    ZMResultEnum create(file::ImageContainer* container, const base::WString& bar, const base::WString& knob);
    // The knob's centre at x (the control's space), the bar drawn up to it.
    void setKnobPosition(float x);
    // The knob's x for a value, and the value at a knob x.
    float positionOf(float value) const;
    float valueAt(float x) const;

    const widget::WidgetTypeId& GetTypeId() override;
    ZMResultEnum OnValueChanged() override;
    ZMResultEnum Update(float dt) override;
    ZMResultEnum OnCapturedMouseUp(const widget::CaptureInfo& capture, const math::Point3& point,
                                   std::int32_t button) override;
    ZMResultEnum OnCapturedMouseDrag(const widget::CaptureInfo& capture, const math::Point3& point) override;
    ZMResultEnum GetCaptureInfo(const math::Point3& point, widget::CaptureInfo* out) override;

    SliderLayer* bar() const { return static_cast<SliderLayer*>(mStates[IMAGE_BAR]); }
    layer::Layer* knobHolder() const { return mStates[IMAGE_KNOB]; }
    bool isGliding() const { return mGlideDuration > 0.0f; }

    std::unique_ptr<layer::ImageLayer> mKnob;
    // Owned by the layout builder, which deletes it.
    layer::ParticlesLayer* mGlint = nullptr;
    float mKnobMinX = 0.0f;
    float mKnobMaxX = 0.0f;
    float mHalfKnob = 0.0f;
    float mPress = 0.0f;
    std::uint8_t mGlintOn = 0;
    std::uint8_t mKnobHeld = 0;
    // The press point's distance from the knob's centre while it is dragged.
    float mGrabOffset = 0.0f;
    float mGlideStart = 0.0f;
    float mGlideTarget = 0.0f;
    float mGlideDuration = 0.0f;
    float mGlideElapsed = 0.0f;

private:
    // The value at x, reported as moved or changed and stored unless the
    // listener refuses it.
    ZMResultEnum report(float x, bool changed);
    // A point of the design area in the control's own space.
    math::Point3 toControl(const math::Point3& point) const;

    layer::Layer* mStates[2] = {nullptr, nullptr};
};
