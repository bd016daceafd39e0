/*
 * Reads upgrades and their steps from XML and turns the bought ones into changed prototype values,
 * tower bonuses, level bonuses and a lower spell reload price. The effect methods combine the
 * loaded list with a TDUpgradeState, which tells the bought step of an upgrade and whether a tower
 * is unlocked. Prototype and tower effects pass through stepsFor, which keeps just the steps that
 * are bought and in force; level effects look at upgrades with the global target instead. Effect
 * values are percentages, apart from the extra lives, and results are kept within the range of
 * their number type.
 */
#include "Source/TD/TDUpgradeList.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core/File/FileFunctions.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDSheetValues.h"
#include "Source/TD/TDUnlockTable.h"

namespace {

constexpr std::int32_t kGlobal = -1;

// Effect values come from the file: a product that leaves the float range
// stays at its end instead of becoming infinite.
float Bounded(float value) { return std::clamp(value, -FLT_MAX, FLT_MAX); }

// Towards zero, saturating at the ends of the int range.
std::int32_t TruncatedInt(float value) {
    // Written as a negated comparison so that NaN lands here too and becomes 0; values at or below
    // the minimum give INT32_MIN.
    if (!(value > static_cast<float>(INT32_MIN))) return value < 0.0f ? INT32_MIN : 0;
    // INT32_MAX becomes 2147483648 as a float, so the comparison must include equality: converting
    // that value to int would overflow.
    if (value >= static_cast<float>(INT32_MAX)) return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// Adds in 64 bits, where two 32-bit values cannot overflow, and clamps afterwards: 2147483647 + 1
// stays 2147483647.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The effect of a name as a fraction (0 when the step has no such value).
float Share(const TDUpgradeStep& step, const char* name) {
    return step.attributes != nullptr ? step.attributes->value(name) / 100.0f : 0.0f;
}

bool HasTarget(const TDUpgrade& upgrade, std::int32_t id) {
    return std::find(upgrade.targets.begin(), upgrade.targets.end(), id) != upgrade.targets.end();
}

// Missing child elements leave the defaults: no targets, no steps, unlock at 0 and 0. In both
// lists the first element is looked up by name, but the ones after it are taken whatever they are
// called.
std::unique_ptr<TDUpgrade> ReadUpgrade(const tinyxml2::XMLElement& e) {
    auto upgrade = std::make_unique<TDUpgrade>();
    upgrade->id = td::SheetInt(e.Attribute("id"));
    upgrade->section = td::SheetInt(e.Attribute("section"));
    const char* icon = e.Attribute("icon");
    upgrade->icon = base::ToWide(base::ENCODING_UTF8, icon != nullptr ? icon : "");
    if (const tinyxml2::XMLElement* unlock = e.FirstChildElement("unlock")) {
        upgrade->unlockEpisode = td::SheetInt(unlock->Attribute("episode"));
        upgrade->unlockLevel = td::SheetInt(unlock->Attribute("level"));
    }
    if (const tinyxml2::XMLElement* targets = e.FirstChildElement("targets")) {
        for (const tinyxml2::XMLElement* t = targets->FirstChildElement("target"); t != nullptr;
             t = t->NextSiblingElement()) {
            upgrade->targets.push_back(td::SheetInt(t->Attribute("id")));
        }
    }
    if (const tinyxml2::XMLElement* steps = e.FirstChildElement("steps")) {
        for (const tinyxml2::XMLElement* s = steps->FirstChildElement("step"); s != nullptr;
             s = s->NextSiblingElement()) {
            auto step = std::make_unique<TDUpgradeStep>();
            step->costG = td::SheetInt(s->Attribute("cost_g"));
            step->costR = td::SheetInt(s->Attribute("cost_r"));
            // Without this element the pointer stays null, which Share reads as 0 and applyToLevel
            // skips.
            if (const tinyxml2::XMLElement* attributes = s->FirstChildElement("attributes")) {
                step->attributes = std::make_unique<TDAttributeSet>(attributes);
            }
            upgrade->steps.push_back(std::move(step));
        }
    }
    return upgrade;
}

}  // namespace

TDProgressUpgradeState::TDProgressUpgradeState(ProfileProgress& progress, const TDUnlockTable& unlocks)
    : mProgress(progress), mUnlocks(unlocks) {}

std::int32_t TDProgressUpgradeState::getBoughtStep(std::int32_t upgradeId) {
    return mProgress.getUpgradeLevel(upgradeId);
}

bool TDProgressUpgradeState::isTowerUnlocked(std::int32_t towerId) {
    // The furthest progress is read once, on the first question, and kept. Progress made later is
    // not seen by this object, whereas the bought step is asked anew on each call.
    if (!mHaveProgress) {
        mProgress.getFurthestProgress(&mEpisode, &mLevel);
        mHaveProgress = true;
    }
    return mUnlocks.isTowerAvailable(towerId, mEpisode, mLevel);
}

void TDUpgradeList::load(const base::WString& path) { loadText(file::ReadTextFile(path)); }

// Clears first, so empty or malformed text leaves an empty list. Pointers handed out earlier by
// find, getBySection or stepsFor are invalid after this call.
void TDUpgradeList::loadText(const std::string& text) {
    mUpgrades.clear();
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return;
    const tinyxml2::XMLElement* upgrades = document.FirstChildElement("upgrades");
    if (upgrades == nullptr) return;
    // The first "upgrade" and every element after it, whatever its name.
    for (const tinyxml2::XMLElement* e = upgrades->FirstChildElement("upgrade"); e != nullptr;
         e = e->NextSiblingElement()) {
        mUpgrades.push_back(ReadUpgrade(*e));
    }
}

void TDUpgradeList::getBySection(std::int32_t section, std::vector<const TDUpgrade*>& out) const {
    for (const auto& upgrade : mUpgrades) {
        if (upgrade->section == section) out.push_back(upgrade.get());
    }
}

// With duplicate ids the first one in the file wins.
const TDUpgrade* TDUpgradeList::find(std::int32_t id) const {
    for (const auto& upgrade : mUpgrades) {
        if (upgrade->id == id) return upgrade.get();
    }
    return nullptr;
}

// The bought step is an index from 0: 0 is the first step, and a negative value or one past the
// end gives null. Only that one step counts; the values of the steps before it are not added.
const TDUpgradeStep* TDUpgradeList::boughtStep(const TDUpgrade& upgrade, TDUpgradeState& state) {
    const std::int32_t step = state.getBoughtStep(upgrade.id);
    if (step < 0 || static_cast<std::size_t>(step) >= upgrade.steps.size()) return nullptr;
    return upgrade.steps[static_cast<std::size_t>(step)].get();
}

// One unlocked target is enough for the whole upgrade: with targets 4 and 7 and only 7 unlocked,
// prototype 4 gets the effect as well. An upgrade without targets is not in force.
bool TDUpgradeList::inForce(const TDUpgrade& upgrade, TDUpgradeState& state) {
    return std::any_of(upgrade.targets.begin(), upgrade.targets.end(),
                       [&state](std::int32_t t) { return t == kGlobal || state.isTowerUnlocked(t); });
}

// The id must be listed itself: an upgrade whose only target is -1 is not returned for an ordinary
// prototype.
std::vector<const TDUpgradeStep*> TDUpgradeList::stepsFor(std::int32_t protoId, TDUpgradeState& state) const {
    std::vector<const TDUpgradeStep*> steps;
    for (const auto& upgrade : mUpgrades) {
        if (!HasTarget(*upgrade, protoId)) continue;
        const TDUpgradeStep* step = boughtStep(*upgrade, state);
        if (step != nullptr && inForce(*upgrade, state)) steps.push_back(step);
    }
    return steps;
}

// Changes the prototype in place, so steps compound: radius 100 with two steps of 10 % becomes
// 110, then 121. Applying it again to the same prototype would compound further.
void TDUpgradeList::applyToProto(TDProto& proto, TDUpgradeState& state) const {
    for (const TDUpgradeStep* step : stepsFor(proto.id, state)) {
        proto.r = Bounded(proto.r + Share(*step, "radius") * proto.r);
        // The change in strength is rounded up, 10 % of 25 adding 3, while the cost change is
        // rounded down: -10 % of 75 is -7.5 and takes off 8.
        proto.strength = Bounded(proto.strength + std::ceil(Share(*step, "strength") * proto.strength));
        proto.cost = Bounded(proto.cost + std::floor(Share(*step, "cost") * proto.cost));
        proto.cooldown = Bounded(proto.cooldown - Share(*step, "cooldown") * proto.cooldown);
        // The fraction of the gain is dropped: 10 % of 15 is 1.5 and adds 1.
        proto.goldIncome =
            SaturatingAdd(proto.goldIncome, TruncatedInt(Share(*step, "goldIncome") * proto.goldIncome));
        proto.speed = Bounded(proto.speed + std::floor(Share(*step, "speed") * proto.speed));
    }
}

// Shares are taken from base, which stays unchanged, so steps add up instead of compounding: two
// steps of 10 % on radius 100 add 20 to the bonus. The sums go on top of what bonus already holds.
void TDUpgradeList::applyToTowerBonus(const TDProto& base, TDProto& bonus, TDUpgradeState& state) const {
    for (const TDUpgradeStep* step : stepsFor(base.id, state)) {
        bonus.r = Bounded(bonus.r + Share(*step, "radius") * base.r);
        bonus.strength = Bounded(bonus.strength + std::ceil(Share(*step, "strength") * base.strength));
        bonus.cost = Bounded(bonus.cost + Share(*step, "cost") * base.cost);
        bonus.cooldown = Bounded(bonus.cooldown + Share(*step, "cooldown") * base.cooldown);
        bonus.goldIncome =
            SaturatingAdd(bonus.goldIncome, TruncatedInt(Share(*step, "goldIncome") * base.goldIncome));
    }
}

// Results are assigned, not summed: when several global upgrades give the same value, the last in
// the list wins. A value of 0 or less leaves the argument alone, so the caller must initialise all
// three. A kill income of 20 becomes 0.2.
void TDUpgradeList::applyToLevel(std::int32_t& bonusLives, float& killIncomeBonus, float& startBudgetBonus,
                                 TDUpgradeState& state) const {
    for (const auto& upgrade : mUpgrades) {
        if (!HasTarget(*upgrade, kGlobal)) continue;
        const TDUpgradeStep* step = boughtStep(*upgrade, state);
        if (step == nullptr || step->attributes == nullptr) continue;
        const float lives = step->attributes->value("maxHP");
        const float kills = step->attributes->value("enemyCost");
        const float budget = step->attributes->value("startBudget");
        if (lives > 0.0f) bonusLives = TruncatedInt(lives);
        if (kills > 0.0f) killIncomeBonus = kills / 100.0f;
        if (budget > 0.0f) startBudgetBonus = budget / 100.0f;
    }
}

std::int32_t TDUpgradeList::spellReloadPrice(std::int32_t price, TDUpgradeState& state) const {
    const TDUpgrade* upgrade = find(kSpellReloadUpgrade);
    // Having a valid bought step is all that matters here; its attributes and the upgrade's
    // targets are not consulted.
    if (upgrade == nullptr || boughtStep(*upgrade, state) == nullptr) return price;
    // Integer division drops the half: a price of 5 becomes 2.
    return price / 2;
}
