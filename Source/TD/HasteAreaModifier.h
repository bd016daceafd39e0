#pragma once
// A unit's ability that hastens every other unit near it for five seconds.
#include "Source/TD/TDModifier.h"

class HasteAreaModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
