#pragma once
// A tower's effect that reveals every invisible unit within its reach.
#include "Source/TD/TDModifier.h"

class ShowInvisible : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
