// The level controller's tower actions: building towers, and the units a
// carrier releases.
#include <algorithm>
#include <cmath>

#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaves.h"

TDTower* TDMap::buildTower(const TDProto* proto, TDFrameEntry* spot) {
    if (proto == nullptr || spot == nullptr) return nullptr;
    TDProto priced;
    priced.copyFrom(*proto);
    applyUpgrades(priced);
    const float cost = priced.cost;
    if (cost > static_cast<float>(mWallet->mGold)) return nullptr;
    mWallet->spendGold(truncToInt32(cost));
    spot->mVisible = false;
    auto tower = std::make_unique<TDTower>(*this);
    tower->init(proto);
    tower->mSpot = spot;
    tower->mX = tower->mAnchorX = spot->mRect.x + spot->mRect.width * 0.5f;
    tower->mY = tower->mAnchorY = spot->mRect.y + spot->mRect.height * 0.5f;
    TDTower* built = tower.get();
    mTowers.push_back(std::move(tower));
    // A boosting tower goes first at once, so its boost is in place when the others fire.
    std::stable_sort(mTowers.begin(), mTowers.end(), boostTowersFirst);
    playSound("buildTower");
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    if (render::ParticleEmitter* emitter =
            particles != nullptr ? particles->CreateEmitter("build") : nullptr) {
        emitter->SetPosition(math::Point2{built->mAnchorX, built->mAnchorY}, 1);
        emitter->Play();
        mEmitters.emplace_back(emitter);
    }
    return built;
}

void TDMap::summonUnits(TDUnit& summoner) {
    constexpr std::int32_t kCarried = 11;
    const TDMapPoint* point = summoner.routePoint(summoner.mRouteIndex);
    if (point == nullptr || summoner.mEntry == nullptr || summoner.mEntry->mWave == nullptr) return;
    if (requireProto(kCarried, "a carrier's units") == nullptr) return;
    const float t = std::clamp(summoner.mProgress - 0.1f, 0.0f, 0.85f);
    for (int i = 0; i < 3; ++i) {
        TDWaveSpawn& entry = summoner.mEntry->mWave->addEntry(kCarried, summoner.mUpgradeLevel + 1,
                                                              summoner.mEntry->mY, TDWaveSpawn::WAITING);
        TDUnit* unit = spawnUnit(entry, point);
        if (unit == nullptr) continue;
        unit->takePlaceOf(summoner);
        unit->mProgress = t + static_cast<float>(i) * 0.1f;
    }
}
