/*
 * Gives each unit found in the circle its own DotModifier, since ownership passes to the unit; the
 * target argument is unused, so null is fine.
 */
#include "Source/TD/DotModifierArea.h"

#include "Source/TD/DotModifier.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

void DotModifierArea::apply(TDUnit*, float) {
    std::vector<TDUnit*> inside;
    findUnitsInCircle(mMap.mWaves->mUnits, mSize, inside, mX, mY);
    for (TDUnit* unit : inside) {
        auto dot = std::make_unique<DotModifier>(mMap, std::string(), mValue, mDuration, nullptr);
        dot->mPeriod = 1.0f;
        unit->offerModifier(std::move(dot));
    }
}
