#pragma once
// A value between a minimum and a maximum. The slider does not map pointer
// positions to values: a derived widget computes the value from the pointer,
// reports it (moved while dragging, changed on release) and stores it. Code
// that sets the value from outside writes mValue and calls OnValueChanged.
#include <cstdint>

#include "Core/Base/Delegate.h"
#include "Core/Base/SharedOwner.h"
#include "Core/Widget/SliderListener.h"
#include "Core/Widget/Widget.h"

namespace widget {

class Slider : public Widget, public SliderListener {
public:
    using ValueDelegate = base::Delegate2<Slider*, float, ZMResultEnum>;

    // Captures on press, enabled; reports to its own listener part, which
    // forwards to the delegates.
    Slider();
    ~Slider() override = default;

    const WidgetTypeId& GetTypeId() override;
    // Does nothing (a skinned slider calls it once with 0 after setting up).
    virtual ZMResultEnum SetUp(std::int32_t) { return RESULT_OK; }
    // After the value was set from outside, so a skinned slider can move its knob.
    virtual ZMResultEnum OnValueChanged() { return RESULT_OK; }

    ZMResultEnum OnSliderChanged(Slider* slider, float value) override;
    ZMResultEnum OnSliderMoved(Slider* slider, float value) override;

    void SetSliderListener(SliderListener* listener) { mSliderListener = listener; }
    SliderListener* GetSliderListener() const { return mSliderListener; }
    void SetChangedDelegate(const base::SharedOwner<ValueDelegate>& d) { mChangedDelegate = d; }
    void SetMovedDelegate(const base::SharedOwner<ValueDelegate>& d) { mMovedDelegate = d; }

    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    float mValue = 0.0f;

private:
    SliderListener* mSliderListener;
    base::SharedOwner<ValueDelegate> mChangedDelegate;
    base::SharedOwner<ValueDelegate> mMovedDelegate;
};

}  // namespace widget
