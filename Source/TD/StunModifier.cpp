/*
 * Overwrites mSlow on each call: a base speed of 60 gives 30.
 */
#include "Source/TD/StunModifier.h"

#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"

void StunModifier::apply(TDUnit* unit, float) {
    if (unit == nullptr) return;
    if (const TDProto* base = unit->baseProto()) unit->mSlow = 0.5f * base->speed;
}
