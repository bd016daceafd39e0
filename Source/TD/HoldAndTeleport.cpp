/*
 * Runs a hold, a teleport and a short tail as one modifier, stepped by mKind. While HOLDING, apply
 * pins the unit and opens the two portals as the remaining time runs down. When the base update
 * ends the hold, update revives the modifier as TELEPORT_DUE, and the next apply moves the unit
 * and sets DONE.
 */
#include "Source/TD/HoldAndTeleport.h"

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/TDEffect.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapPoint.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"

namespace {

// Looks the pointer up among the map's effects first, since the effect may be gone by the time
// this modifier lets go of it.
void StopEffect(TDMap& map, TDEffect* effect) {
    if (TDEffect* live = TDMap::findEffect(map.mLevelEffects, effect)) {
        if (live->mEmitter != nullptr) live->mEmitter->Stop();
    }
}

}  // namespace

HoldAndTeleport::HoldAndTeleport(TDMap& map, std::string stat, float value, float duration, TDTower* owner)
    : TDModifier(map, std::move(stat), value, duration, owner) {}

HoldAndTeleport::~HoldAndTeleport() {
    StopEffect(mMap, mFirstPortal);
    StopEffect(mMap, mSecondPortal);
}

void HoldAndTeleport::update(TDUnit* target, float dt) {
    const bool wasActive = mActive;
    TDModifier::update(target, dt);
    // Only the end of the hold is turned back; once mKind is DONE the base update's ending stands.
    if (wasActive && !mActive && mKind == HOLDING) {
        mActive = true;
        mKind = TELEPORT_DUE;
    }
}

void HoldAndTeleport::apply(TDUnit* unit, float) {
    // A unit that died while held stays dead.
    if (unit == nullptr || unit->isDying()) return;
    if (mDuration - mElapsed < 1.0f && mFirstPortal == nullptr && !mFirstPortalTried) {
        mFirstPortalTried = true;
        if (const TDMapPoint* start = unit->routePoint(0))
            mFirstPortal = mMap.startEffect(mMap.mLevelEffects, "portal_1", start->mX, start->mY, true);
    }
    // The tried flag matters after the teleport: mSecondPortal is null again and only 0.5 s
    // remain, so without it a new portal would open.
    if (mDuration - mElapsed < 2.0f && mSecondPortal == nullptr && !mSecondPortalTried) {
        mSecondPortalTried = true;
        mSecondPortal = mMap.startEffect(mMap.mLevelEffects, "portal_1", unit->mX, unit->mY - 15.0f, true);
    }
    if (mKind == HOLDING) {
        if (const TDProto* base = unit->baseProto()) unit->mSlow = base->speed;
    } else if (mKind == TELEPORT_DUE) {
        teleport(*unit);
    }
}

void HoldAndTeleport::teleport(TDUnit& unit) {
    // Kept before the move, because the vanishing effect plays where the unit stood.
    const float oldX = unit.mX;
    const float oldY = unit.mY;
    unit.mRouteIndex = 0;
    unit.mLinkTime = 0.0f;
    unit.mProgress = 0.0f;
    mMap.playSound("teleportEnemy");
    if (mOwner != nullptr) mOwner->resetTarget();
    const TDMapPoint* start = unit.routePoint(0);
    if (start != nullptr) unit.mSpawnPoint = start;
    mMap.startEffect(mMap.mLevelEffects, "blow_bub", oldX, oldY, false);
    StopEffect(mMap, mSecondPortal);
    mSecondPortal = nullptr;
    if (!unit.isStraight()) {
        if (const TDLink* link = unit.currentLink()) unit.mLinkLength = link->length(mMap.mGraph);
    } else if (start != nullptr) {
        // A straight unit flies from where it stands: put it at the start too.
        unit.mPathX = unit.mX = start->mX;
        unit.mPathY = unit.mY = start->mY;
    }
    // Back to walking, straight units too (they would stay held, drawn dying).
    unit.mState = TDUnit::STATE_WALKING;
    mKind = DONE;
    // Restarts the clock so that the modifier lasts another half second from here.
    mElapsed = 0.0f;
    mDuration = 0.5f;
}

void HoldAndTeleport::forgetTower(const TDTower* tower) {
    if (mOwner == tower) mOwner = nullptr;
}
