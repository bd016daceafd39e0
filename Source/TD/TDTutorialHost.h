#pragma once
// What the tutorial reads of the level controller and what its commands do
// to it. The level controller's side is TDTutorialMapHost; tests fake it.
#include <cstdint>

namespace layer {
class Layer;
}

class ProfileProgress;

class TDTutorialHost {
public:
    virtual ~TDTutorialHost() = default;

    // The level played: a step reacts only on the level of its condition.
    virtual std::int32_t episode() const = 0;
    virtual std::int32_t level() const = 0;
    // Where the step states and the availability are saved; null saves nothing.
    virtual ProfileProgress* progress() = 0;
    // The root board's layer, under which messages are shown; null shows nothing.
    virtual layer::Layer* boardLayer() = 0;
    // The level's view back to scale 1 at (0, 0), before a message shows.
    virtual void resetView() = 0;

    // What the commands change.
    virtual void setSpeed(float speed) = 0;
    virtual void updateSpeedButtons() = 0;
    virtual void setBlockUi(std::int32_t value) = 0;
    // Crystals grow (balance and earned), shown and saved.
    virtual void addGems(std::int32_t n) = 0;
    // Gold grows and is shown.
    virtual void addMoney(std::int32_t n) = 0;
    virtual void setNeedSpell(std::int32_t spellId) = 0;
    virtual void setNeedSpot(std::int32_t spot) = 0;
    // index: build_menu_sell, build_menu_build_1 to _4, build_menu_improve_level_2
    // and _3, build_menu_upgrade_2 and _3, spell_0 to spell_4.
    virtual void setUiFlag(std::int32_t index, bool on) = 0;
    virtual void setSpellReloadFree(bool on) = 0;
    virtual void resetSpellCooldowns() = 0;
    // 0 to 99.
    virtual void setSpotBlocked(std::int32_t spot, bool blocked) = 0;
    // Every switch back to its start: input unlocked, every menu entry and
    // spell allowed, reloads paid, no spot blocked, no spell or spot required.
    virtual void resetSwitches() = 0;
    // The question whether to skip the tutorial of the level, in the root board's confirmation slot.
    virtual void openCancelDialog() = 0;
};
