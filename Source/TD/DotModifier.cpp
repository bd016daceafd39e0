/*
 * Each apply() damages the unit by mValue and adds a sprite that follows it through a plain
 * pointer; the map's list owns the sprite.
 */
#include "Source/TD/DotModifier.h"

#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnit.h"

void DotModifier::apply(TDUnit* unit, float) {
    if (unit == nullptr) return;
    unit->takeDamage(mValue);
    auto sprite = std::make_unique<TDAnimatedSprite>(u"td/mob_dot");
    sprite->mX = unit->mX;
    sprite->mY = unit->mY;
    sprite->mFollow = unit;
    mMap.mSprites.push_back(std::move(sprite));
}
