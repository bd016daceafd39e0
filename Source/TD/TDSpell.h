#pragma once
// A spell cast at a point of the map: a bullet of the level's bullet list
// without tower or target. Its cast applies the one-time effects (areas on the
// map, a boost of every tower, damage to the units in its circle, the cast's
// effect and animation); while it lasts (its ammunition's speed, in seconds)
// it strikes every unit that enters its circle, each unit once.
#include <cstdint>

#include "Source/TD/TDBullet.h"

class TDMap;
class TDProto;
struct TDSpellInfo;

class TDSpell : public TDBullet {
public:
    // No tower, no target, timer 0; place it (mX, mY) before the cast.
    TDSpell(TDMap& map, std::int32_t spellId, std::int32_t ammoId);

    // The spell of the sheet's row cast at a map point: its sound, the spell
    // added to the level's bullets and cast. Null when the level has no bullet list.
    static TDSpell* castAt(TDMap& map, const TDSpellInfo& row, float x, float y);

    // The one-time effects, with the bought upgrades applied to the ammunition.
    void cast();
    // Strikes the units that entered the circle; the spell ends (and tells the
    // tutorial) once its duration is over.
    void update(float dt) override;

    std::int32_t mSpellId = 0;
    std::int32_t mAmmoId = 0;

private:
    // The library's ammunition, without upgrades; null when there is none.
    const TDProto* spellProto() const;
};
