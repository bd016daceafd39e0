/*
 * Adds a share of each neighbour's own tier values to its bonus. The share is taken from the tier
 * and not from the bonus, so several boosts add up without compounding.
 */
#include "Source/TD/MagicTowerBoost.h"

#include <cmath>

#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"

void MagicTowerBoost::apply(TDUnit*, float) {
    if (mOwner == nullptr) return;
    const TDProto* t = mOwner->currentProto();
    if (t == nullptr) return;
    // A speed of 20 gives 0.2, so a tier strength of 50 gains 10.
    const float factor = t->speed / 100.0f;
    const float reach = t->r * 0.5f * mOwner->spotParam("radius_mult");
    for (const std::unique_ptr<TDTower>& tower : mMap.mTowers) {
        if (tower.get() == mOwner) continue;
        const TDProto* tier = tower->currentProto();
        if (tier == nullptr || tier->boostTower) continue;
        if (std::hypot(tower->mX - mOwner->mX, tower->mY - mOwner->mY) > reach) continue;
        tower->mBonus->strength += tier->strength * factor;
        tower->mBonus->r += tier->r * factor;
        tower->mTowerBoosted = true;
    }
}
