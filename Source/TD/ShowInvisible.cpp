/*
 * Walks all units of the current waves and makes those near the owning tower visible, by clearing
 * their invisibility timer and aiming their alpha at 1.
 */
#include "Source/TD/ShowInvisible.h"

#include <cmath>

#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

void ShowInvisible::apply(TDUnit*, float) {
    if (mOwner == nullptr) return;
    const TDProto* t = mOwner->currentProto();
    if (t == nullptr) return;
    // The prototype's r is halved: 300 with a radius_mult of 1.2 gives a reach of 180.
    const float reach = t->r * 0.5f * mOwner->spotParam("radius_mult");
    for (const std::unique_ptr<TDUnit>& unit : mMap.mWaves->mUnits) {
        if (std::hypot(unit->mPathX - mOwner->mX, unit->mPathY - mOwner->mY) >= reach) continue;
        unit->mInvisibleTimer = 0.0f;
        unit->mAlphaTarget = 1.0f;
    }
}
