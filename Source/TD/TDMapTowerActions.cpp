// The level controller's tower actions: building (in gold, or offered for
// crystals), selling, picking a tower by a point, the unit tests towers ask
// every frame, the units a carrier releases, and refunding bought upgrades.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDBeamParticle.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapScreens.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDUpgrade.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaves.h"

namespace {

// A tower is picked by a click nearer than this to its position.
constexpr float kPickReach = 50.0f;

// The one-shot "build" burst at a point, among the level's real-time emitters.
void startBuildBurst(TDMap& map, float x, float y) {
    // The burst is decoration: without a particle system or an emitter nothing is shown, and the
    // building or selling that asked for it goes on.
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    render::ParticleEmitter* emitter = particles != nullptr ? particles->CreateEmitter("build") : nullptr;
    if (emitter == nullptr) return;
    emitter->SetPosition(math::Point2{x, y}, 1);
    emitter->Play();
    map.mEmitters.emplace_back(emitter);
}

}  // namespace

// Builds a tower on the spot and returns it, or null when nothing was built. Null also covers the
// case where the crystal dialog was opened: convertCrystals() then calls this again with the same
// proto and spot.
TDTower* TDMap::buildTower(const TDProto* proto, TDFrameEntry* spot) {
    if (proto == nullptr || spot == nullptr) return nullptr;
    // Bought upgrades can change the price, so it is read from an upgraded copy and the shared
    // proto stays untouched. The tower itself is set up from the plain proto.
    TDProto priced;
    priced.copyFrom(*proto);
    applyUpgrades(priced);
    const float cost = priced.cost;
    // Gold equal to the price is enough. The comparison uses the full price and the payment the
    // truncated one: a price of 100.5 is too much for 100 gold, but with 101 it passes and 100 is
    // spent.
    if (cost > static_cast<float>(mWallet->mGold)) {
        if (!gFeatureFlags.premiumPointsTowerBuy) return nullptr;
        const std::int32_t crystals = TDTower::crystalsForCost(cost);
        // The dialog is offered only when the crystals cover the price, so its "ok" has enough to
        // spend.
        if (mWallet->mCrystals < crystals) return nullptr;
        mPendingBuildProto = proto;
        mPendingBuildSpot = spot;
        mPendingBuildCost = cost;
        mScreens->showCrystalDialog(crystals);
        // Has to follow showCrystalDialog(), which sets a state of its own; set earlier, this one
        // would be overwritten and the dialog's clicks would go to another branch.
        mState = STATE_CONVERT_CRYSTALS_DIALOG;
        mSpeed = 0.0f;
        updateSpeedButtons();
        return nullptr;
    }
    mWallet->spendGold(truncToInt32(cost));
    spot->mVisible = false;
    auto tower = std::make_unique<TDTower>(*this);
    tower->init(proto);
    tower->mSpot = spot;
    // The tower stands in the middle of the spot: a left edge of 200 and a width of 60 give x =
    // 230.
    tower->mX = tower->mAnchorX = spot->mRect.x + spot->mRect.width * 0.5f;
    tower->mY = tower->mAnchorY = spot->mRect.y + spot->mRect.height * 0.5f;
    // Taken before the list gets ownership. The sort below moves only the owning pointers, not the
    // tower, so this one stays valid.
    TDTower* built = tower.get();
    mTowers.push_back(std::move(tower));
    // A boosting tower goes first at once, so its boost is in place when the others fire.
    std::stable_sort(mTowers.begin(), mTowers.end(), boostTowersFirst);
    playSound("buildTower");
    startBuildBurst(*this, built->mAnchorX, built->mAnchorY);
    return built;
}

// Pays part of the price back, makes everything that refers to the tower let go of it, and
// destroys it last. Nothing in between may add or remove towers, because the iterator found here
// is used for the final erase.
void TDMap::sellTower(TDTower* tower) {
    const auto found = std::find_if(mTowers.begin(), mTowers.end(),
                                    [tower](const std::unique_ptr<TDTower>& t) { return t.get() == tower; });
    // Only a tower of the level is paid for.
    if (tower == nullptr || found == mTowers.end()) return;
    const TDProto* p = tower->currentProto();
    // The current proto and its direct parent count: costs of 150 and 100 at a ratio of 0.75 give
    // 187.5, refunded as 187. A proto without a parent has -1 there and counts alone.
    std::int64_t paid = p != nullptr ? truncToInt32(p->cost) : 0;
    if (const TDProto* parent = p != nullptr && p->parent != -1 ? findProto(p->parent) : nullptr)
        paid += truncToInt32(parent->cost);
    const double refund = std::floor(static_cast<double>(paid) * static_cast<double>(mSellRatio));
    // Converting a double outside the 32-bit range is undefined, hence the clamp before the cast.
    mWallet->addGold(static_cast<std::int32_t>(std::clamp(refund, -2147483648.0, 2147483647.0)));

    mBullets->removeTower(tower);
    if (TDBeamParticle* beam = tower->liveBeam(); beam != nullptr && beam->allRunning()) {
        // The unit the beam holds walks on.
        if (TDUnit* target = tower->mTarget; target != nullptr) {
            target->forgetTower(tower);
            // A dying unit keeps its state; set to walking, it would get up again.
            if (!target->isDying()) target->mState = TDUnit::STATE_WALKING;
        }
        beam->stop();
    }
    startBuildBurst(*this, tower->mAnchorX, tower->mAnchorY);
    playSound("sellTower");
    if (mContextMenu != nullptr && mContextMenu->mTower == tower) mContextMenu->mTower = nullptr;
    // The crystal dialog may still be waiting to upgrade this tower, and its "ok" would then use a
    // deleted one.
    if (mPendingUpgradeTower == tower) mPendingUpgradeTower = nullptr;
    // Its disable and debuff marks leave the sprites with it.
    mTowers.erase(found);
}

// Returns the first tower in list order within reach, not the nearest, so where two overlap the
// one sorted first wins. The limit itself is outside: offsets of 30 and 40 make exactly 50 and
// miss.
TDTower* TDMap::pickTower(int x, int y) {
    for (const std::unique_ptr<TDTower>& tower : mTowers) {
        if (std::hypot(tower->mX - static_cast<float>(x), tower->mY - static_cast<float>(y)) < kPickReach)
            return tower.get();
    }
    return nullptr;
}

bool TDMap::isTowerDisabled(const TDTower& tower) const { return tower.blockedByUnits(); }

bool TDMap::isTowerDebuffed(const TDTower& tower) const { return tower.debuffedByUnits(); }

// Puts three units on the way around the summoner. Without a route point, a wave or the proto to
// release it does nothing, so no entry is added that could not be spawned.
void TDMap::summonUnits(TDUnit& summoner) {
    constexpr std::int32_t kCarried = 11;
    const TDMapPoint* point = summoner.routePoint(summoner.mRouteIndex);
    if (point == nullptr || summoner.mEntry == nullptr || summoner.mEntry->mWave == nullptr) return;
    if (requireProto(kCarried, "a carrier's units") == nullptr) return;
    // The three stand 0.1 apart: a summoner at 0.5 gives 0.4, 0.5 and 0.6. Near the start the
    // clamp shifts them forward: at 0.05 they get 0, 0.1 and 0.2.
    const float t = std::clamp(summoner.mProgress - 0.1f, 0.0f, 0.85f);
    for (int i = 0; i < 3; ++i) {
        // The entry joins the summoner's own wave, so the released units belong to that wave like
        // its planned ones.
        TDWaveSpawn& entry = summoner.mEntry->mWave->addEntry(kCarried, summoner.mUpgradeLevel + 1,
                                                              summoner.mEntry->mY, TDWaveSpawn::WAITING);
        TDUnit* unit = spawnUnit(entry, point);
        if (unit == nullptr) continue;
        unit->takePlaceOf(summoner);
        // Written after takePlaceOf(), so the spacing holds whatever that call takes over from the
        // summoner.
        unit->mProgress = t + static_cast<float>(i) * 0.1f;
    }
}

// Gives back the crystals of the bought steps and marks each upgrade as not bought. The upgrade
// list, the progress and the wallet must exist; hasUpgrades() tests the first two.
void TDMap::resetUpgrades() {
    std::int64_t refund = 0;
    for (const std::unique_ptr<TDUpgrade>& upgrade : mUpgrades->getUpgrades()) {
        const int bought = mProgress->getUpgradeLevel(upgrade->id);
        // Levels count from 0 and -1 means not bought. Level 1 therefore stands for two steps:
        // costs of 5 and 8 refund 13.
        if (bought <= -1) continue;
        // A saved step beyond the upgrade's steps refunds the steps there are.
        const std::size_t steps = std::min(static_cast<std::size_t>(bought) + 1, upgrade->steps.size());
        for (std::size_t step = 0; step < steps; ++step) refund += upgrade->steps[step]->costR;
        mProgress->setUpgradeLevel(upgrade->id, -1);
    }
    // The sum is kept in 64 bits and capped here, so a huge total becomes the largest 32-bit
    // amount instead of wrapping to a negative one.
    mWallet->addCrystals(
        static_cast<std::int32_t>(std::min<std::int64_t>(refund, std::numeric_limits<std::int32_t>::max())));
}

// Uses the same "above -1" test as resetUpgrades(), so true means that a reset would change at
// least one upgrade.
bool TDMap::hasUpgrades() const {
    if (mUpgrades == nullptr || mProgress == nullptr) return false;
    return std::any_of(mUpgrades->getUpgrades().begin(), mUpgrades->getUpgrades().end(),
                       [this](const std::unique_ptr<TDUpgrade>& upgrade) {
                           return mProgress->getUpgradeLevel(upgrade->id) > -1;
                       });
}
