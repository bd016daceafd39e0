/*
 * Receives a slider's value reports; both operations default to success, so a listener overrides
 * just the one it needs.
 */
#pragma once
#include "Core/Base/Result.h"

namespace widget {

class Slider;

class SliderListener {
public:
    virtual ~SliderListener() = default;
    // On release.
    virtual ZMResultEnum OnSliderChanged(Slider*, float) { return RESULT_OK; }
    // While dragging.
    virtual ZMResultEnum OnSliderMoved(Slider*, float) { return RESULT_OK; }
};

}  // namespace widget
