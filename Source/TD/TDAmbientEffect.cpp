#include "Source/TD/TDAmbientEffect.h"

void updateAmbientEffects(TDAmbientEffectList& effects, float dt) {
    for (const std::unique_ptr<TDAmbientEffect>& effect : effects) {
        if (!effect->mStarted) effect->mTimer += dt;
    }
}
