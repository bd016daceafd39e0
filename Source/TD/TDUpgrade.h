#pragma once
// One upgrade of "td/upgrades.xml" and its steps.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/TDAttributeSet.h"

struct TDUpgradeStep {
    std::int32_t costG = 0;  // read; no rule uses it
    std::int32_t costR = 0;  // the price in crystals
    // The step's effect values by name; null when the step has no "attributes".
    std::unique_ptr<TDAttributeSet> attributes;
};

struct TDUpgrade {
    std::int32_t id = 0;  // its identity in the profile
    std::int32_t section = 0;
    std::int32_t unlockEpisode = 0;  // from which progress the shop offers it
    std::int32_t unlockLevel = 0;
    base::WString icon;                 // the icon's layer name in the shop
    std::vector<std::int32_t> targets;  // prototype ids; -1 makes the upgrade global
    std::vector<std::unique_ptr<TDUpgradeStep>> steps;
};
