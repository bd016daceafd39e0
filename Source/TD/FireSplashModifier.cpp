/*
 * Damages every unit that findUnitsInCircle() gathers by mValue; the target argument is unused.
 */
#include "Source/TD/FireSplashModifier.h"

#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

void FireSplashModifier::apply(TDUnit*, float) {
    std::vector<TDUnit*> inside;
    findUnitsInCircle(mMap.mWaves->mUnits, mSize, inside, mX, mY);
    for (TDUnit* unit : inside) unit->takeDamage(mValue);
}
