#pragma once
// The mark a splashing tower's direct hit leaves where it landed: it does
// nothing and only shows, fading, on the developer overlay.
#include "Source/TD/TDModifier.h"

class AreaDamageModifier : public TDModifier {
public:
    AreaDamageModifier(TDMap& map, std::string stat, float value, float duration, TDTower* owner);
};
