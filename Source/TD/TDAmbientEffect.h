#pragma once
// A particle effect of the level's own scenery (butterflies, snow, birds, lava,
// fireflies), placed by a layer under "fx" of the level's layered image. The
// episode chooses the effect and whether it loops: a looping one starts once,
// 3 to 8 seconds into the level, and runs for the whole level; another starts
// as late and again every 20 to 30 seconds. Each start is a new effect among
// the level's screen effects, which advance, draw and delete it. The level
// controller owns the list.
#include <memory>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/TDEffect.h"

namespace file {
class ImageContainer;
}

class TDAmbientEffect {
public:
    // The episode's effect at (x, y), started into `effects` (the level's
    // screen effects). An episode without an effect of its own has an empty
    // name and never starts one.
    TDAmbientEffect(float x, float y, int episode, TDEffectList* effects);

    // A new effect of the name at the place, looping or playing once.
    void start();

    base::WString mEffectName;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mLooping = false;
    float mFirstDelay = 0.0f;
    float mRepeatInterval = 0.0f;
    float mNextInterval = 0.0f;
    float mTimer = 0.0f;
    bool mStarted = false;
    // The effect last started; the list owns it and may have deleted it since
    // (it is remembered, never used).
    const TDEffect* mEffect = nullptr;

private:
    TDEffectList* mEffects = nullptr;
};

using TDAmbientEffectList = std::vector<std::unique_ptr<TDAmbientEffect>>;

// One effect of the episode per layer under "fx" of the layered image, at the
// layer's corner, in the order the layers are listed.
void loadAmbientEffects(TDAmbientEffectList& list, file::ImageContainer& image, int episode,
                        TDEffectList* effects);
// The first start after the first delay, a looping effect never again, the
// others after their next interval (scaled time).
void updateAmbientEffects(TDAmbientEffectList& effects, float dt);
