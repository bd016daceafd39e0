/*
 * Hands each new ShamanPortal to the map's modifier list, which owns it from then on; nothing here
 * keeps track of open portals.
 */
#include "Source/TD/ShamanModifier.h"

#include "Source/TD/ShamanPortal.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"

void ShamanModifier::apply(TDUnit* unit, float) {
    // A dying summoner opens nothing: its special animation would end its death.
    if (unit == nullptr || unit->mSlow != 0.0f || unit->isDying()) return;
    const TDProto* p = unit->currentProto();
    if (p == nullptr) return;
    const TDProto* portal = mMap.requireProto(p->ammoId, "a summoner's portal");
    if (portal == nullptr) return;
    // Both prototype lookups come first, so a summoner without a usable portal keeps its present
    // state and animation.
    unit->mState = TDUnit::STATE_SPECIAL;
    unit->mAnimTime = 0.0f;
    mMap.mMapModifiers.push_back(
        std::make_unique<ShamanPortal>(mMap, *unit, *portal, portal->cooldown, portal->speed));
}
