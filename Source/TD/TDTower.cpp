#include "Source/TD/TDTower.h"

#include <algorithm>

#include "Source/TD/MagicTowerBoost.h"
#include "Source/TD/ShowInvisible.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"

TDTower::TDTower(TDMap& map) : mBonus(std::make_unique<TDProto>()), mMap(map) {}

TDTower::~TDTower() = default;

void TDTower::init(const TDProto* base) {
    mTierLevel = 0;
    mBase = base;
    mBaseId = base != nullptr ? base->id : 0;
    mBonus = std::make_unique<TDProto>();
    if (base != nullptr && base->graphic != nullptr) {
        const math::Point2 size = base->graphic->getSize();
        mWidth = size.x;
        mHeight = size.y;
    }
    refreshEffects();
}

const TDProto* TDTower::baseProto() const { return mBase != nullptr ? mMap.findProto(mBaseId) : nullptr; }

const TDProto* TDTower::currentProto(int tier) const {
    const TDProto* base = baseProto();
    if (base == nullptr) return nullptr;
    if (tier != -1) return base->findTier(tier);
    if (mTierLevel == 0) return base;
    if (const TDProto* child = base->findTier(mTierLevel)) return child;
    return base->tiers.empty() ? base : base->tiers.back().get();
}

float TDTower::spotParam(const char* name) const {
    return mSpot != nullptr && mSpot->mSpot != nullptr ? mSpot->mSpot->param(name) : 0.0f;
}

float TDTower::range() const {
    const TDProto* tier = currentProto();
    float m = spotParam("radius_mult");
    if (m == 0.0f) m = 1.0f;
    return (mBonus->r + (tier != nullptr ? tier->r : 0.0f)) * m * 0.5f;
}

void TDTower::resetTarget() {
    mTarget = nullptr;
    mState = TOWER_IDLE;
}

void TDTower::refreshEffects() {
    mEffects.clear();
    const TDProto* tier = currentProto();
    if (tier != nullptr && tier->boostTower)
        mEffects.push_back(std::make_unique<MagicTowerBoost>(mMap, std::string(), 0.0f, -1.0f, this));
    if (tier != nullptr && tier->showInvisible)
        mEffects.push_back(std::make_unique<ShowInvisible>(mMap, std::string(), 0.0f, -1.0f, this));
    std::stable_sort(mMap.mTowers.begin(), mMap.mTowers.end(), boostTowersFirst);
}

void TDTower::update(float dt) { updateModifiers(mEffects, nullptr, dt); }

bool boostTowersFirst(const std::unique_ptr<TDTower>& a, const std::unique_ptr<TDTower>& b) {
    const TDProto* pa = a->currentProto();
    const TDProto* pb = b->currentProto();
    return (pa != nullptr && pa->boostTower) && !(pb != nullptr && pb->boostTower);
}
