#pragma once
// A unit's ability that hides every other unit near it for two seconds.
#include "Source/TD/TDModifier.h"

class InvisibleAreaModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
