/*
 * Loads one image per state into an array the derived control supplies, and gathers their
 * rectangles into one control rectangle. Once the states are set, ArrangeStates turns their layout
 * positions into offsets from the centre and makes them children. The destructor deletes the state
 * layers, which the helper base does not record.
 */
#include "Core/Gui/GameControl.h"

#include <cmath>

#include "Core/Layer/ImageLayer.h"

namespace gui {

GameControl::~GameControl() {
    for (std::int32_t i = 0; mStateLayers && i < mStateCount; ++i) {
        layer::Layer* state = mStateLayers[i];
        if (!state) {
            continue;
        }
        // Unlinked first, so the parent is not left with a pointer to a deleted layer.
        if (state->GetParent()) {
            state->GetParent()->RemoveChild(state);
        }
        delete state;
        mStateLayers[i] = nullptr;
    }
}

ZMResultEnum GameControl::SetStateImage(std::int32_t index, const base::WString& name, layer::Layer** out) {
    if (name.empty()) {
        return RESULT_OK;
    }
    // Outside the derived control's array would write past it.
    if (!mStateLayers || index < 0 || index >= mStateCount) {
        return RESULT_FAIL;
    }
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    layer::ImageLayer* image = nullptr;
    const ZMResultEnum result = CreateImageLayer(name, rect, &image);
    if (result != RESULT_OK) {
        return result;
    }
    // A state set twice must not leak its first image.
    delete mStateLayers[index];
    mStateLayers[index] = image;
    const math::IntRect r{static_cast<std::int32_t>(rect[0]), static_cast<std::int32_t>(rect[1]),
                          static_cast<std::int32_t>(rect[2]), static_cast<std::int32_t>(rect[3])};
    // The first image sets the rectangle and later ones only widen it; replacing a state does not
    // take its old rectangle out.
    mControlRect = mRectSet ? mControlRect.Union(r) : r;
    mRectSet = 1;
    if (out) {
        *out = image;
    }
    return RESULT_OK;
}

void GameControl::ArrangeStates() {
    // Rounded down to a whole pixel: x 10 and width 25 give 22, not 22.5.
    const float cx =
        std::floor(static_cast<float>(mControlRect.x) + static_cast<float>(mControlRect.width) * 0.5f);
    const float cy =
        std::floor(static_cast<float>(mControlRect.y) + static_cast<float>(mControlRect.height) * 0.5f);
    SetPosition(math::Point3{cx, cy, 0.0f});
    for (std::int32_t i = 0; mStateLayers && i < mStateCount; ++i) {
        layer::Layer* state = mStateLayers[i];
        if (!state) {
            continue;
        }
        const math::Point3& p = state->GetPosition();
        // An image at x 10 with centre 22 moves to -12, which under the control at 22 shows at 10
        // again. Another call would subtract the centre once more, so arrange once, after the last
        // state is set.
        state->SetPosition(math::Point3{p.x - cx, p.y - cy, p.z});
        AddChild(state);
    }
}

}  // namespace gui
