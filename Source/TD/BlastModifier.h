#pragma once
// A bullet that ends in flight bursts where it is: every unit within half the
// ammunition's reach takes the firing tier's strength and the ammunition's
// hit effect plays. All of it happens when the modifier is made; it ends at
// its first update.
#include "Source/TD/TDModifier.h"

class TDBullet;

class BlastModifier : public TDModifier {
public:
    BlastModifier(TDMap& map, const TDBullet& bullet);
    void update(TDUnit* target, float dt) override;
};
