#pragma once
// Burning ground: every unit in the circle takes the value at each period.
#include "Source/TD/TDModifier.h"

class FireSplashModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
