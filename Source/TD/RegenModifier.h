#pragma once
// A unit's own regeneration: a tenth of its maximum health back at each
// period, unless it is slowed or dying.
#include "Source/TD/TDModifier.h"

class RegenModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
