/*
 * Gives a living unit two more seconds of invisibility and a target alpha of 0.4 at each
 * application.
 */
#include "Source/TD/InvisibleModifier.h"

#include "Source/TD/TDUnit.h"

InvisibleModifier::InvisibleModifier(TDMap& map, std::string stat, float value, float duration,
                                     TDTower* owner)
    : TDModifier(map, std::move(stat), value, duration, owner) {
    mAccumulator = 100.0f;
}

void InvisibleModifier::apply(TDUnit* unit, float) {
    if (unit == nullptr || unit->isDying()) return;
    unit->mInvisibleTimer = 2.0f;
    unit->mAlphaTarget = 0.4f;
}
