#pragma once
// An area no unit walks through while it lasts: every unit in the circle
// stands still for the frame.
#include "Source/TD/TDModifier.h"

class MapImpassableArea : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
