#pragma once
// A unit's ability to hide itself for two seconds at every period. Its time
// since the last application starts at 100 s, so it applies at its first
// update (unless its period exceeds that) and the unit enters the map hidden.
#include "Source/TD/TDModifier.h"

class InvisibleModifier : public TDModifier {
public:
    InvisibleModifier(TDMap& map, std::string stat, float value, float duration, TDTower* owner);
    void apply(TDUnit* target, float dt) override;
};
