/*
 * Samples a track's envelopes at one time and writes the results to a layer. Position and scale go
 * through ExactPoint, which marks the layer as transformed only on a real change, while alpha,
 * colour and tint are written straight to their fields on every call.
 */
#include "Core/Animation/LayerAnim.h"

#include <algorithm>

#include "Core/Animation/AnimTrack.h"
#include "Core/Layer/Layer.h"

namespace animation {

namespace {

// The layer's whole-point setters ignore changes within a tolerance, while an
// animation stores every change exactly, as the single-component setters do.
// Reaches the protected point and flag through a derived class's member names.
struct ExactPoint : layer::Drawable {
    // The member pointer has a Drawable type, so it applies to any drawable and not just to an
    // ExactPoint.
    static void Set(layer::Drawable* drawable, math::Point3 layer::Drawable::*field, const math::Point3& p) {
        math::Point3& current = drawable->*field;
        // An unchanged point skips the mark, so a still animation does not mark the layer at every
        // step. A NaN component never equals itself and is therefore stored and marked each time.
        if (current.x == p.x && current.y == p.y && current.z == p.z) return;
        current = p;
        (drawable->*(&ExactPoint::MarkTransformed))();
    }
    static void SetPosition(layer::Drawable* drawable, const math::Point3& p) {
        Set(drawable, &ExactPoint::mPosition, p);
    }
    static void SetScale(layer::Drawable* drawable, const math::Point3& p) {
        Set(drawable, &ExactPoint::mScale, p);
    }
};

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

ZMResultEnum LayerAnim::Apply(float time) {
    // Checked before anything is written, so a failure leaves the layer as it was.
    if (mLayer == nullptr || mTrack == nullptr) return RESULT_FAIL;
    auto value = [this, time](int index) { return mTrack->GetEnvelope(index).Evaluate(time); };
    ExactPoint::SetPosition(mLayer, math::Point3{value(AnimTrack::POSITION_X), value(AnimTrack::POSITION_Y),
                                                 value(AnimTrack::POSITION_Z)});
    // SetRotation already compares exactly.
    mLayer->SetRotation(
        math::Point3{value(AnimTrack::PITCH), value(AnimTrack::HEADING), value(AnimTrack::BANK)});
    ExactPoint::SetScale(mLayer, math::Point3{value(AnimTrack::SCALE_X), value(AnimTrack::SCALE_Y),
                                              value(AnimTrack::SCALE_Z)});
    // Clamping before the subtraction keeps alpha within 0..1: a dissolve of 0.25 gives 0.75, and
    // 1.5 gives 0.
    mLayer->mAlpha = 1.0f - Clamp01(value(AnimTrack::DISSOLVE));
    // Without colour envelopes the layer keeps its present colour and tint.
    if (const auto* colour = mTrack->GetColourEnvelopes()) {
        mLayer->mColor.r = Clamp01((*colour)[AnimTrack::RED].Evaluate(time));
        mLayer->mColor.g = Clamp01((*colour)[AnimTrack::GREEN].Evaluate(time));
        mLayer->mColor.b = Clamp01((*colour)[AnimTrack::BLUE].Evaluate(time));
        mLayer->mTint = Clamp01((*colour)[AnimTrack::TINT].Evaluate(time));
    }
    return RESULT_OK;
}

}  // namespace animation
