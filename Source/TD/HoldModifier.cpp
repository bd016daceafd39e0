/*
 * Sets the slow again on each application, and leaves alone a null unit or one without a base
 * prototype.
 */
#include "Source/TD/HoldModifier.h"

#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"

void HoldModifier::apply(TDUnit* unit, float) {
    if (unit == nullptr) return;
    if (const TDProto* base = unit->baseProto()) unit->mSlow = base->speed;
}
