#pragma once
// Holds the unit where it stands while it applies: its slow becomes the
// speed of its untiered prototype for the frame.
#include "Source/TD/TDModifier.h"

class HoldModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
