#pragma once
// A healer's ability: every other unit near it that lacks health gets a tenth
// of its maximum back, shown by a sparkle on it, and the healer plays its
// special animation. A healer that is slowed or dying heals nobody.
#include "Source/TD/TDModifier.h"

class HealerModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
