/*
 * Does the whole blast in the constructor: it copies the bullet's position, finds the firing tier
 * and its ammunition, damages the units in the circle and starts the hit effect. update() only
 * ends the modifier.
 */
#include "Source/TD/BlastModifier.h"

#include <cmath>

#include "Source/TD/TDBullet.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

BlastModifier::BlastModifier(TDMap& map, const TDBullet& bullet)
    : TDModifier(map, std::string(), 0.0f, 0.0f, nullptr) {
    mX = bullet.mX;
    mY = bullet.mY;
    // A bullet without a tower falls back on the tier it carries itself.
    const TDProto* t = bullet.mTower != nullptr ? bullet.mTower->currentProto() : bullet.mTowerProto;
    // Without a tier there is no blast, yet the modifier still exists until its first update.
    if (t == nullptr) return;
    const TDProto* a = map.requireProto(t->ammoId, "a bullet's blast");
    if (a == nullptr) return;
    std::vector<TDUnit*> inside;
    findUnitsInCircle(map.mWaves->mUnits, a->r, inside, mX, mY);
    for (TDUnit* unit : inside) unit->takeDamage(t->strength);
    if (!a->onHit.empty()) map.startEffect(map.mLevelEffects, a->onHit, mX, mY, false);
}

void BlastModifier::update(TDUnit*, float) {
    // Its work is done; it ends at its first update, even in a frame of no time.
    mActive = false;
}
