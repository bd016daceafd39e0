/*
 * Heals by passing negative damage: a unit with a maximum of 200 is given -20, and any overshoot
 * is cut back.
 */
#include "Source/TD/RegenModifier.h"

#include <algorithm>

#include "Source/TD/TDUnit.h"

void RegenModifier::apply(TDUnit* unit, float) {
    if (unit == nullptr || unit->mSlow != 0.0f || unit->isDying()) return;
    const float max = unit->maxHealth();
    if (unit->mHealth >= max) return;
    unit->takeDamage(-max / 10.0f);
    unit->mHealth = std::min(unit->mHealth, max);
}
