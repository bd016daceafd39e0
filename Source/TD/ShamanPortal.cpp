/*
 * Spawns units that carry on along a summoner's route. The constructor copies the route state by
 * value, so the portal does not hold on to the summoner and can outlast it. Each apply call adds
 * an entry to the same wave, spawns a unit for it and then writes the copied state over the unit's
 * own.
 */
#include "Source/TD/ShamanPortal.h"

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/TDEffect.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

ShamanPortal::ShamanPortal(TDMap& map, const TDUnit& summoner, const TDProto& portal, float duration,
                           float period)
    : TDModifier(map, std::string(), 0.0f, duration, nullptr) {
    mPeriod = period;
    // A summoner without a wave entry leaves this null, and apply then brings out nothing.
    mWave = summoner.mEntry != nullptr ? summoner.mEntry->mWave : nullptr;
    mRouteIndex = summoner.mRouteIndex;
    mProgress = summoner.mProgress;
    mLinkLength = summoner.mLinkLength;
    mLinkTime = summoner.mLinkTime;
    mSpawnPoint = summoner.mSpawnPoint;
    mRoute = summoner.mRoute;
    mPathX = summoner.mPathX;
    mPathY = summoner.mPathY;
    mEntryY = summoner.mEntry != nullptr ? summoner.mEntry->mY : 0.0f;
    mX = mPathX;
    mY = mPathY;
    // The level's effect list advances the portal's effect; advancing it here
    // as well would play it at twice its rate.
    if (!portal.onFire.empty())
        mEffect = map.startEffect(map.mLevelEffects, portal.onFire, mPathX, mPathY, true);
}

ShamanPortal::~ShamanPortal() {
    // The level's list owns the effect and may have dropped it already, so the pointer is looked
    // up there before it is followed.
    if (TDEffect* live = TDMap::findEffect(mMap.mLevelEffects, mEffect)) {
        if (live->mEmitter != nullptr) live->mEmitter->Stop();
    }
}

void ShamanPortal::apply(TDUnit*, float) {
    if (mWave == nullptr || mRouteIndex >= mRoute.size()) return;
    if (mMap.requireProto(0, "a portal's unit") == nullptr) return;
    TDWaveSpawn& entry = mWave->addEntry(0, 1, mEntryY, TDWaveSpawn::ALIVE);
    TDUnit* unit = mMap.spawnUnit(entry, mMap.mGraph.findPointById(mRoute[mRouteIndex]));
    if (unit == nullptr) return;
    unit->mUpgradeLevel = 0;
    // These writes must follow spawnUnit, which is given only a route point; they put the unit
    // where the summoner stood between points.
    unit->mRouteIndex = mRouteIndex;
    unit->mProgress = mProgress;
    unit->mSpawnPoint = mSpawnPoint;
    unit->mRoute = mRoute;
    unit->mLinkLength = mLinkLength;
    unit->mLinkTime = mLinkTime;
    unit->mPathX = unit->mX = mPathX;
    unit->mPathY = unit->mY = mPathY;
}
