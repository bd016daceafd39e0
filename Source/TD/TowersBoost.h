#pragma once
// The towers-boost spell: while it lasts every tower of the level hits harder
// and reaches farther by the spell's share of its tier's values, and shows a
// hammer above it; the towers it holds ignore blocking and debuffing units.
#include <vector>

#include "Source/TD/TDModifier.h"

class TDEffect;

class TowersBoost : public TDModifier {
public:
    using TDModifier::TDModifier;
    // Takes its hammers off the screen and lets every tower go.
    ~TowersBoost() override;

    void apply(TDUnit* target, float dt) override;
    void forgetTower(const TDTower* tower) override;

    std::vector<const TDTower*> mBoosted;
    // In the level's screen effects (looked up there before use).
    std::vector<TDEffect*> mEffects;

private:
    float hammerSpeed() const;
};
