#pragma once
// A summoner's ability: at each period it opens a portal where it stands (a
// ShamanPortal among the map modifiers) that brings out units of prototype 0,
// and plays its special animation. The portal's lifetime and period are the
// cooldown and the speed of the ammunition the summoner names.
#include "Source/TD/TDModifier.h"

class ShamanModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    void apply(TDUnit* target, float dt) override;
};
