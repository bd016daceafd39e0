#pragma once
// The permanent upgrades bought in the shop, from "td/upgrades.xml", and what
// their bought steps do: percentage changes of prototypes, per-frame bonuses of
// built towers, and the level's global bonuses.
//
// File:
//   <upgrades>
//     <upgrade id="" section="" icon="">
//       <unlock episode="" level=""/>
//       <targets><target id=""/>...</targets>      (-1: a global upgrade)
//       <steps><step cost_g="" cost_r=""><attributes><a name="" value=""/>...</attributes></step>...</steps>
//     </upgrade>...
//   </upgrades>
// Effect names (percentages unless said): cost, strength, radius, cooldown (by
// which it gets shorter), goldIncome, speed (prototypes only); for global
// upgrades maxHP (extra lives), enemyCost (kill income), startBudget.
//
// An upgrade is in force when one of its targets is -1 or a tower the player's
// progress has unlocked; it then acts, by its bought step alone (each step holds
// the whole effect of buying that far), on the prototypes it targets. A global
// upgrade is one with -1 among its targets. Several upgrades compound, in file order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/TDUpgrade.h"

class ProfileProgress;
class TDProto;
class TDUnlockTable;

// What the upgrade table asks of the game.
class TDUpgradeState {
public:
    virtual ~TDUpgradeState() = default;
    // The bought step index of an upgrade, below 0 when not bought (always so in hardcore).
    virtual std::int32_t getBoughtStep(std::int32_t upgradeId) = 0;
    // Whether the player's progress has unlocked the tower.
    virtual bool isTowerUnlocked(std::int32_t towerId) = 0;
};

// The game's answers: the current profile's upgrades and the unlock table at
// the profile's furthest progress (found once per instance: make one per use).
class TDProgressUpgradeState : public TDUpgradeState {
public:
    TDProgressUpgradeState(ProfileProgress& progress, const TDUnlockTable& unlocks);
    std::int32_t getBoughtStep(std::int32_t upgradeId) override;
    bool isTowerUnlocked(std::int32_t towerId) override;

private:
    ProfileProgress& mProgress;
    const TDUnlockTable& mUnlocks;
    bool mHaveProgress = false;
    int mEpisode = 0;
    int mLevel = 0;
};

class TDUpgradeList {
public:
    // The upgrade whose purchase halves the crystal price of ending a spell's cooldown.
    static constexpr std::int32_t kSpellReloadUpgrade = 28;

    // Replaces the list by the file's upgrades; a missing or broken file, or one
    // without "upgrades", gives none.
    void load(const base::WString& path);
    void loadText(const std::string& text);
    void clear() { mUpgrades.clear(); }

    // Appends the upgrades of the section, in file order.
    void getBySection(std::int32_t section, std::vector<const TDUpgrade*>& out) const;

    // Changes a prototype (a copy made for use) by every bought step in force on it.
    void applyToProto(TDProto& proto, TDUpgradeState& state) const;
    // Adds to a tower's bonus values (r, strength, cost, cooldown, goldIncome of
    // `bonus`) the bought steps in force on its base prototype, as percentages of
    // the base. The tower's cooldown is its tier's minus the bonus, so the bonus
    // holds the reduction.
    void applyToTowerBonus(const TDProto& base, TDProto& bonus, TDUpgradeState& state) const;
    // The global bonuses of the level, set (not added) by every bought global
    // upgrade whose value is above 0, later ones winning. The caller zeroes them first.
    void applyToLevel(std::int32_t& bonusLives, float& killIncomeBonus, float& startBudgetBonus,
                      TDUpgradeState& state) const;
    // The crystal price of ending a spell's cooldown: halved (rounded down) once
    // the spell-reload upgrade is bought.
    std::int32_t spellReloadPrice(std::int32_t price, TDUpgradeState& state) const;

    const std::vector<std::unique_ptr<TDUpgrade>>& getUpgrades() const { return mUpgrades; }
    const TDUpgrade* find(std::int32_t id) const;

private:
    // The bought step of the upgrade, or null.
    static const TDUpgradeStep* boughtStep(const TDUpgrade& upgrade, TDUpgradeState& state);
    static bool inForce(const TDUpgrade& upgrade, TDUpgradeState& state);
    // The bought steps in force on the prototype id, in file order.
    std::vector<const TDUpgradeStep*> stepsFor(std::int32_t protoId, TDUpgradeState& state) const;

    std::vector<std::unique_ptr<TDUpgrade>> mUpgrades;
};
