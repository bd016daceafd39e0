/*
 * Runs a spell in two parts: cast() applies the one-time effects from an upgraded copy of the
 * prototype, then update() strikes units in the circle with the library's own numbers until the
 * duration is over. mAffectedUnits links the two, so a unit hit by the cast is not struck again.
 * The prototype is looked up by id at each use, not held.
 */
#include "Source/TD/TDSpell.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Source/TD/DotModifierArea.h"
#include "Source/TD/FireSplashModifier.h"
#include "Source/TD/MapImpassableArea.h"
#include "Source/TD/StunModifier.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDSpellInfo.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"
#include "Source/TD/TowersBoost.h"

TDSpell::TDSpell(TDMap& map, std::int32_t spellId, std::int32_t ammoId)
    : TDBullet(map, nullptr, nullptr), mSpellId(spellId), mAmmoId(ammoId) {}

const TDProto* TDSpell::spellProto() const { return mMap.findProto(mAmmoId); }

TDSpell* TDSpell::castAt(TDMap& map, const TDSpellInfo& row, float x, float y) {
    if (map.mBullets == nullptr) return nullptr;
    map.playSound("spell" + std::to_string(row.spellId));
    auto spell = std::make_unique<TDSpell>(map, row.spellId, row.ammoId);
    // The raw pointer is taken before the move empties the unique_ptr; from then on the bullet
    // list owns the spell. The position must be set before cast(), which places its areas and
    // measures distances from it.
    TDSpell* cast = spell.get();
    cast->mX = x;
    cast->mY = y;
    map.mBullets->add(std::move(spell));
    cast->cast();
    return cast;
}

void TDSpell::cast() {
    const TDProto* p = spellProto();
    if (p == nullptr) {
        mMap.requireProto(mAmmoId, "a spell");
        return;
    }
    // The upgrades go into a copy, because the prototype is shared with every other lookup of the
    // same id and would otherwise be changed by each cast.
    TDProto c;
    c.copyFrom(*p);
    mMap.applyUpgrades(c);
    auto onMap = [this, &c](std::unique_ptr<TDModifier> area) {
        area->mX = mX;
        area->mY = mY;
        area->mSize = c.r;
        mMap.mMapModifiers.push_back(std::move(area));
    };
    if (c.fireSplash) {
        auto fire = std::make_unique<FireSplashModifier>(mMap, std::string(), c.strength, c.speed, nullptr);
        fire->mPeriod = 1.0f;
        onMap(std::move(fire));
    }
    if (c.splash && mMap.mWaves != nullptr) {
        TDUnitList& units = mMap.mWaves->mUnits;
        for (std::size_t i = 0; i < units.size(); ++i) {
            TDUnit* unit = units[i].get();
            // c.r is used as a diameter: with r 100 a unit up to 50 away is hit, the rim included.
            if (std::hypot(unit->mX - mX, unit->mY - mY) > c.r * 0.5f) continue;
            unit->takeDamage(c.strength);
            // Noted so that update() passes over it. Without splash nothing is noted here, and
            // units already standing in the circle are struck by the first update that does not
            // end the spell.
            mAffectedUnits.push_back(unit);
        }
    }
    if (c.hold) onMap(std::make_unique<MapImpassableArea>(mMap, std::string(), 0.0f, c.speed, nullptr));
    if (c.dot) onMap(std::make_unique<DotModifierArea>(mMap, std::string(), c.strength, c.speed, nullptr));
    if (c.boostTower) {
        // The strength is a percentage here: 25 becomes 0.25. The boost bypasses onMap and so gets
        // no position or size from the spell.
        mMap.mMapModifiers.push_back(
            std::make_unique<TowersBoost>(mMap, std::string(), c.strength / 100.0f, c.speed, nullptr));
    }
    if (!c.onAmmo.empty()) {
        // For example, a duration of 4 lengthened to 5 plays the effect at 4 / 5 = 0.8 of its
        // pace.
        if (TDEffect* effect = mMap.startEffect(mMap.mLevelEffects, c.onAmmo, mX, mY, false)) {
            // The effect spans the duration as the upgrades lengthen it; a
            // duration that is not positive leaves it at its own pace.
            effect->mSpeed = p->speed > 0.0f && c.speed > 0.0f ? p->speed / c.speed : 1.0f;
        }
    }
    if (c.graphic != nullptr && c.graphic->isAnimated()) {
        auto sprite = std::make_unique<TDAnimatedSprite>(c.graphic->getPsdPath());
        sprite->mX = mX;
        sprite->mY = mY;
        // Fractions are cut off first, so 0.9 becomes 0 and the sprite keeps its own rate, as it
        // does for a rate that is not finite.
        const float fps = std::trunc(c.fps);
        if (fps > 0.0f && std::isfinite(fps)) sprite->mAnimation->mFps = fps;
        mMap.mSprites.push_back(std::move(sprite));
    }
    mMap.tutorialEvent("spell_casted");
}

void TDSpell::update(float dt) {
    const TDProto* p = spellProto();
    mTimer += dt;
    // Written as "not less than" so that an undefined duration ends the spell at once instead of
    // never. The timer grows before the test, so an update that reaches the duration strikes
    // nobody.
    if (p == nullptr || !(mTimer < p->speed)) {
        mMap.tutorialEvent("spell_casting_end_" + std::to_string(mSpellId));
        mAlive = 0;
        return;
    }
    if (mMap.mWaves == nullptr) return;
    TDUnitList& units = mMap.mWaves->mUnits;
    for (std::size_t i = 0; i < units.size(); ++i) {
        TDUnit* unit = units[i].get();
        if (std::hypot(unit->mX - mX, unit->mY - mY) > p->r * 0.5f) continue;
        // Entries are only compared by address, never followed. A unit that leaves the circle and
        // returns is still in the list and is not struck again.
        if (std::find(mAffectedUnits.begin(), mAffectedUnits.end(), unit) != mAffectedUnits.end()) continue;
        // Struck once, directly: no hit sound, no reveal.
        unit->mHealth -= p->strength;
        if (p->stun)
            unit->addModifier(std::make_unique<StunModifier>(mMap, std::string(), 0.0f, p->speed, nullptr));
        mAffectedUnits.push_back(unit);
    }
}
