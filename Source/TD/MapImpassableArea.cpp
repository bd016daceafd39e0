/*
 * Needs no target: it gathers the units in the circle given by mSize, mX and mY and sets each
 * one's slow to its base speed.
 */
#include "Source/TD/MapImpassableArea.h"

#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

void MapImpassableArea::apply(TDUnit*, float) {
    std::vector<TDUnit*> inside;
    findUnitsInCircle(mMap.mWaves->mUnits, mSize, inside, mX, mY);
    for (TDUnit* unit : inside) {
        if (const TDProto* base = unit->baseProto()) unit->mSlow = base->speed;
    }
}
