#pragma once
// Plays one animation track on one layer. Owns neither; it must not outlive
// the layer or the animation the track belongs to.
#include "Core/Animation/Anim.h"

namespace layer {
class Layer;
}

namespace animation {

class AnimTrack;

class LayerAnim : public Anim {
public:
    LayerAnim(layer::Layer* layer, const AnimTrack* track) : mLayer(layer), mTrack(track) {}

    // Position, rotation (pitch about x, heading about y, bank about z) and
    // scale from the track at that time, each stored only when it differs
    // exactly; alpha from the dissolve, and the colour and tint when the track
    // has them, all clamped to 0..1.
    ZMResultEnum Apply(float time) override;

    layer::Layer* GetLayer() const { return mLayer; }
    const AnimTrack* GetTrack() const { return mTrack; }

private:
    layer::Layer* mLayer;
    const AnimTrack* mTrack;
};

}  // namespace animation
