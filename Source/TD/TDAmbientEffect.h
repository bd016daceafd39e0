#pragma once
// A particle effect of the level's own scenery (butterflies, snow, birds...),
// placed by the level's layered image. The level controller owns the list.
//
// For now it holds its place and timers; starting the episode's effect grows here.
#include <memory>
#include <vector>

#include "Core/Base/String.h"

class TDEffect;

class TDAmbientEffect {
public:
    TDAmbientEffect(float x, float y) : mX(x), mY(y) {}

    base::WString mEffectName;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mLooping = false;
    float mFirstDelay = 0.0f;
    float mRepeatInterval = 0.0f;
    float mNextInterval = 0.0f;
    float mTimer = 0.0f;
    bool mStarted = false;
    TDEffect* mEffect = nullptr;  // owned by the level's screen effects
};

using TDAmbientEffectList = std::vector<std::unique_ptr<TDAmbientEffect>>;

// The effects' timers advance (scaled time).
void updateAmbientEffects(TDAmbientEffectList& effects, float dt);
