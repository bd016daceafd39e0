// Any bytes as "td/upgrades.xml": loading, the sections and every application
// of bought steps (each upgrade bought at each step index, every tower
// unlocked or none) never crash, and the values they give stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Source/TD/TDProto.h"
#include "Source/TD/TDUpgradeList.h"

namespace {

// Loads the input as an upgrade list and applies it to sample values under eight states: four step
// values, each with towers locked and unlocked. This class answers the list's questions about the
// player. Odd ids are one step ahead of even ones, so with step 2 they report 3, and ids of zero
// or below stay locked even when unlocked is set.
class State : public TDUpgradeState {
public:
    std::int32_t getBoughtStep(std::int32_t id) override { return step + (id & 1); }
    bool isTowerUnlocked(std::int32_t id) override { return unlocked && id > 0; }
    std::int32_t step = 0;
    bool unlocked = false;
};

// Infinity and NaN both fail this test.
void CheckFinite(const TDProto& p) {
    if (!std::isfinite(p.r) || !std::isfinite(p.strength) || !std::isfinite(p.cost) ||
        !std::isfinite(p.cooldown) || !std::isfinite(p.speed)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDUpgradeList list;
    list.loadText(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<const TDUpgrade*> section;
    for (const auto& upgrade : list.getUpgrades()) list.getBySection(upgrade->section, section);
    State state;
    for (int step = -1; step < 3; ++step) {
        for (bool unlocked : {false, true}) {
            state.step = step;
            state.unlocked = unlocked;
            for (const auto& upgrade : list.getUpgrades()) {
                for (std::int32_t target : upgrade->targets) {
                    // Each target starts from fresh values, so results do not pile up from one
                    // target to the next.
                    TDProto proto;
                    proto.id = target;
                    proto.r = 100.0f;
                    proto.strength = 15.0f;
                    proto.cost = 75.0f;
                    proto.cooldown = 2.0f;
                    proto.goldIncome = 5;
                    proto.speed = 30.0f;
                    TDProto bonus;
                    list.applyToProto(proto, state);
                    // The bonus is worked out from the proto as applyToProto left it, so the order
                    // of these two calls matters.
                    list.applyToTowerBonus(proto, bonus, state);
                    CheckFinite(proto);
                    CheckFinite(bonus);
                }
            }
            // The level totals stand outside the upgrade loop, so they are tried even when the
            // list is empty.
            std::int32_t lives = 0;
            float kills = 0.0f;
            float budget = 0.0f;
            list.applyToLevel(lives, kills, budget, state);
            list.spellReloadPrice(5, state);
        }
    }
    return 0;
}
