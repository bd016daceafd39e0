#pragma once
// A boosting tower's effect: every other tower within its reach that does not
// boost itself hits harder and reaches farther for the frame, by the share
// the boosting tier's speed gives in percent.
#include "Source/TD/TDModifier.h"

class MagicTowerBoost : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
