#pragma once
// Damage over time: the value at each period, with a mark on the unit.
#include "Source/TD/TDModifier.h"

class DotModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
