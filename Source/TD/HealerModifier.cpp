/*
 * Runs through the map's units, heals each living, hurt one within the healer's radius and, if at
 * least one was healed, restarts the healer's special animation.
 */
#include "Source/TD/HealerModifier.h"

#include <algorithm>

#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

void HealerModifier::apply(TDUnit* healer, float) {
    if (healer == nullptr || healer->mSlow != 0.0f || healer->isDying()) return;
    const TDProto* p = healer->currentProto();
    if (p == nullptr) return;
    bool healed = false;
    TDUnitList& units = mMap.mWaves->mUnits;
    for (std::size_t i = 0; i < units.size(); ++i) {
        TDUnit& other = *units[i];
        if (&other == healer || other.isDying() || pathDistance(*healer, other) >= p->r) continue;
        const float max = other.maxHealth();
        if (other.mHealth >= max) continue;
        // Healing is a hit of negative strength: a maximum of 200 passes -20. The clamp after the
        // sparkle keeps a unit that stood at 190 from ending above 200.
        other.takeDamage(-max / 10.0f);
        auto sprite = std::make_unique<TDAnimatedSprite>(u"td/mob_heal");
        sprite->mX = other.mX;
        sprite->mY = other.mY;
        sprite->mFollow = &other;
        mMap.mSprites.push_back(std::move(sprite));
        other.mHealth = std::min(other.mHealth, max);
        healed = true;
    }
    if (healed) {
        healer->mState = TDUnit::STATE_SPECIAL;
        healer->mAnimTime = 0.0f;
    }
}
