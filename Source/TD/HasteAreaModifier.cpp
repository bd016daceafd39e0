/*
 * Renews a five-second haste on each other unit whose path distance is below the caster's
 * prototype radius r; a unit at exactly r gets none.
 */
#include "Source/TD/HasteAreaModifier.h"

#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

void HasteAreaModifier::apply(TDUnit* unit, float) {
    if (unit == nullptr || unit->isDying()) return;
    const TDProto* p = unit->currentProto();
    if (p == nullptr) return;
    for (const std::unique_ptr<TDUnit>& other : mMap.mWaves->mUnits) {
        if (other.get() == unit || pathDistance(*unit, *other) >= p->r) continue;
        other->mHasteTarget = 2.0f;
        other->mHasteTimer = 5.0f;
    }
}
