/*
 * Passes a slider's value reports on to its delegates, since a new slider is its own listener; a
 * report for which no delegate is set succeeds.
 */
#include "Core/Widget/Slider.h"

namespace widget {

Slider::Slider() : mSliderListener(this) {
    mCaptureOnPress = 1;
    mEnabled = 1;
}

const WidgetTypeId& Slider::GetTypeId() {
    static WidgetTypeId id(Widget::GetRootTypeId());
    return id;
}

ZMResultEnum Slider::OnSliderChanged(Slider* slider, float value) {
    return mChangedDelegate.Get() ? mChangedDelegate->Invoke(slider, value) : RESULT_OK;
}

ZMResultEnum Slider::OnSliderMoved(Slider* slider, float value) {
    return mMovedDelegate.Get() ? mMovedDelegate->Invoke(slider, value) : RESULT_OK;
}

}  // namespace widget
