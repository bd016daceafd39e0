#pragma once
// A named particle effect placed in the level: its own copy of the particle
// file's emitter, advanced at a speed factor. The level keeps effects in lists
// and drops each once its emitter has played out.
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/ParticleEmitter.h"

class TDEffect {
public:
    // A stopped copy of the emitter of that name; no emitter when the particle
    // file has none of the name.
    explicit TDEffect(const std::string& name);

    TDEffect(const TDEffect&) = delete;
    TDEffect& operator=(const TDEffect&) = delete;

    float mSpeed = 1.0f;
    float mAge = 0.0f;
    std::unique_ptr<render::ParticleEmitter> mEmitter;
};

using TDEffectList = std::vector<std::unique_ptr<TDEffect>>;

// An effect whose emitter is not playing (or that has none) is deleted and
// removed; every other one advances its emitter and its age by dt times its speed.
void updateEffects(TDEffectList& effects, float dt);
