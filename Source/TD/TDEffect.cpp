/*
 * Creates emitters by name through the particle system and steps a list of effects, dropping the
 * ones that no longer play.
 */
#include "Source/TD/TDEffect.h"

#include "Core/Render/ParticleSystem.h"

TDEffect::TDEffect(const std::string& name) {
    if (render::ParticleSystem* particles = render::ParticleSystem::GetInstance())
        mEmitter.reset(particles->CreateEmitter(name));
}

void updateEffects(TDEffectList& effects, float dt) {
    std::size_t i = 0;
    while (i < effects.size()) {
        TDEffect* effect = effects[i].get();
        // The state is tested before the step, so an effect that ends during this call is removed
        // by the next one, and an emitter must be started before its first update.
        if (effect == nullptr || effect->mEmitter == nullptr ||
            effect->mEmitter->GetPlayState() != render::ParticleEmitter::STATE_PLAYING) {
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
            // The following effect has moved into slot i, so the index stays.
            continue;
        }
        const float step = dt * effect->mSpeed;
        effect->mEmitter->Update(step);
        effect->mAge += step;
        ++i;
    }
}
