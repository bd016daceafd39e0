#pragma once
// A teleport tower's hit: the unit is held for three seconds while a portal
// opens at it (after one second) and one at the start of its route (after
// two); then it is put back at the start of its route, and the modifier ends
// half a second later. The kind counts its phase.
#include "Source/TD/TDModifier.h"

class TDEffect;

class HoldAndTeleport : public TDModifier {
public:
    enum Phase : int { HOLDING = 0, TELEPORT_DUE = 1, DONE = 2 };

    HoldAndTeleport(TDMap& map, std::string stat, float value, float duration, TDTower* owner);
    // Stops both portals.
    ~HoldAndTeleport() override;

    // The base update; the end of the hold turns into the teleport.
    void update(TDUnit* target, float dt) override;
    void apply(TDUnit* target, float dt) override;
    void forgetTower(const TDTower* tower) override;

    // In the level's effects (looked up there before every use).
    TDEffect* mFirstPortal = nullptr;
    TDEffect* mSecondPortal = nullptr;

private:
    void teleport(TDUnit& unit);
    bool mFirstPortalTried = false;
    bool mSecondPortalTried = false;
};
