/*
 * Adds the spell's share to each tower's bonus on every apply, and marks a tower and gives it a
 * hammer only the first time it is met. mBoosted remembers the towers already met, and mEffects
 * the hammers to take down when the modifier is destroyed.
 */
#include "Source/TD/TowersBoost.h"

#include <algorithm>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/TDEffect.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUpgradeList.h"

namespace {

// The boost spell's prototype, whatever the spell sheet says.
constexpr std::int32_t kBoostSpell = 3004;

}  // namespace

TowersBoost::~TowersBoost() {
    // Hammers are matched by address alone, so one that has already left the screen effects is
    // never dereferenced.
    for (TDEffect* effect : mEffects) {
        std::erase_if(mMap.mScreenEffects,
                      [effect](const std::unique_ptr<TDEffect>& e) { return e.get() == effect; });
    }
    for (const std::unique_ptr<TDTower>& tower : mMap.mTowers) tower->mSpellBoosted = false;
}

float TowersBoost::hammerSpeed() const {
    // The hammer plays once over the boost as the bought upgrades lengthen it.
    const TDProto* spell = mMap.requireProto(kBoostSpell, "the towers boost");
    if (spell == nullptr || mMap.mUpgrades == nullptr) return 1.0f;
    // The upgrades go onto a copy, which leaves the shared prototype as it was.
    TDProto upgraded;
    upgraded.copyFrom(*spell);
    mMap.applyUpgrades(upgraded);
    // Written as negated comparisons so that NaN is refused along with zero and negative speeds.
    if (!(upgraded.speed > 0.0f) || !(spell->speed > 0.0f)) return 1.0f;
    // A spell speed of 10 upgraded to 12.5 gives 0.8, a slower hammer.
    return spell->speed / upgraded.speed;
}

void TowersBoost::apply(TDUnit*, float) {
    for (const std::unique_ptr<TDTower>& tower : mMap.mTowers) {
        const TDProto* tier = tower->currentProto();
        if (tier == nullptr) continue;
        tower->mBonus->strength += tier->strength * mValue;
        tower->mBonus->r += tier->r * mValue;
        if (std::find(mBoosted.begin(), mBoosted.end(), tower.get()) != mBoosted.end()) continue;
        if (TDEffect* hammer = mMap.startEffect(mMap.mScreenEffects, "hammer", tower->mAnchorX,
                                                tower->mAnchorY - 50.0f, true)) {
            hammer->mSpeed = hammerSpeed();
            mEffects.push_back(hammer);
        }
        // Recorded even when no hammer could be started, so the start is not tried again at the
        // next apply.
        mBoosted.push_back(tower.get());
        tower->mSpellBoosted = true;
    }
}

void TowersBoost::forgetTower(const TDTower* tower) { std::erase(mBoosted, tower); }
