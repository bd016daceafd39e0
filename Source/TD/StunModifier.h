#pragma once
// Halves the unit's walk while it applies: its slow becomes half the speed of
// its untiered prototype for the frame.
#include "Source/TD/TDModifier.h"

class StunModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
