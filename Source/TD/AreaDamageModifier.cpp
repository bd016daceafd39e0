/*
 * Hands everything to the TDModifier base, then sets the kind that identifies it.
 */
#include "Source/TD/AreaDamageModifier.h"

AreaDamageModifier::AreaDamageModifier(TDMap& map, std::string stat, float value, float duration,
                                       TDTower* owner)
    : TDModifier(map, std::move(stat), value, duration, owner) {
    mKind = kAreaDamageKind;
}
