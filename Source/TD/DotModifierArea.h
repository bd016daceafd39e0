#pragma once
// A poisoned area: every unit in the circle is offered damage over time
// (the area's value and lifetime, every second).
#include "Source/TD/TDModifier.h"

class DotModifierArea : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
