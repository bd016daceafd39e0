#pragma once
// The level controller as the tutorial's host: its level, profile and
// tutorial switches, its wallet and HUD, and the root board's layer and
// confirmation slot (through the screens' services).
#include "Source/TD/TDTutorialHost.h"

class TDMap;

class TDTutorialMapHost : public TDTutorialHost {
public:
    explicit TDTutorialMapHost(TDMap& map) : mMap(map) {}

    std::int32_t episode() const override;
    std::int32_t level() const override;
    ProfileProgress* progress() override;
    layer::Layer* boardLayer() override;
    void resetView() override;
    void setSpeed(float speed) override;
    void updateSpeedButtons() override;
    void setBlockUi(std::int32_t value) override;
    void addGems(std::int32_t n) override;
    void addMoney(std::int32_t n) override;
    void setNeedSpell(std::int32_t spellId) override;
    void setNeedSpot(std::int32_t spot) override;
    void setUiFlag(std::int32_t index, bool on) override;
    void setSpellReloadFree(bool on) override;
    void resetSpellCooldowns() override;
    void setSpotBlocked(std::int32_t spot, bool blocked) override;
    void resetSwitches() override;
    void openCancelDialog() override;

private:
    TDMap& mMap;
};
