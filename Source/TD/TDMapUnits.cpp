// The level controller's spawning: a spawn entry becomes a unit on the map
// with its abilities and its route.
#include "Core/Base/Log.h"
#include "Core/Base/RandomFloat.h"
#include "Source/TD/HasteAreaModifier.h"
#include "Source/TD/HealerModifier.h"
#include "Source/TD/InvisibleAreaModifier.h"
#include "Source/TD/InvisibleModifier.h"
#include "Source/TD/RegenModifier.h"
#include "Source/TD/ShamanModifier.h"
#include "Source/TD/TDLink.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

namespace {

// Gives the unit an ability of its own: no owner tower, and a duration of -1, so it does not run
// out while the unit lives. The period spaces its applications.
template <class Ability>
void AddAbility(TDMap& map, TDUnit& unit, float period) {
    auto ability = std::make_unique<Ability>(map, std::string(), 0.0f, -1.0f, nullptr);
    ability->mIntrinsic = true;
    ability->mPeriod = period;
    unit.addModifier(std::move(ability));
}

}  // namespace

// Returns null when the unit cannot enter or has no way to the goal. The entry is then already
// marked killed, so callers only need to skip it.
TDUnit* TDMap::spawnUnit(TDWaveSpawn& entry, const TDMapPoint* spawnPoint) {
    const TDMapPoint* goal = mGraph.findGoalPoint();
    if (requireProto(entry.mId, "a spawn entry") == nullptr || spawnPoint == nullptr || goal == nullptr) {
        if (spawnPoint == nullptr || goal == nullptr)
            ZM_LOG(u"unit %d has no spawn point or goal; left out", entry.mId);
        // Over at once, so that its wave can end.
        entry.mState = TDWaveSpawn::KILLED;
        return nullptr;
    }
    TDUnit* unit = mWaves->addUnit(entry, spawnPoint);
    const TDProto& p = *unit->currentProto();
    if (p.hasteBuff) AddAbility<HasteAreaModifier>(*this, *unit, p.cooldown);
    if (p.invisibleArea) AddAbility<InvisibleAreaModifier>(*this, *unit, p.cooldown);
    if (p.invisible) AddAbility<InvisibleModifier>(*this, *unit, p.cooldown);
    if (p.regen) AddAbility<RegenModifier>(*this, *unit, p.cooldown);
    if (p.healer) AddAbility<HealerModifier>(*this, *unit, p.cooldown);
    // The random part is drawn once and stays in the period: a cooldown of 4 and a draw of 0.5
    // give 6. Summoners that enter together thus drift apart instead of acting in step.
    if (p.summon) AddAbility<ShamanModifier>(*this, *unit, p.cooldown + math::RandomFloat() * p.cooldown);
    // Where it enters, until its first step (it fades in from there).
    unit->mPathX = unit->mX = spawnPoint->mX;
    unit->mPathY = unit->mY = spawnPoint->mY;
    // A straight unit needs only the two ends as its route, so a missing path in the graph does
    // not keep it out.
    if (p.straight) {
        unit->mRoute = {spawnPoint->mId, goal->mId};
        return unit;
    }
    unit->mRoute = mGraph.findPath(*spawnPoint, *goal);
    // A route needs a start and an end; with fewer points there is no link to walk.
    if (unit->mRoute.size() < 2) {
        ZM_LOG(u"unit %d: no way from point %d to the goal; left out", entry.mId, spawnPoint->mId);
        entry.mState = TDWaveSpawn::KILLED;
        // Relies on the unit still being the last one, as addUnit() left it: nothing may add units
        // between the two calls. The pointer must not be used after this.
        mWaves->mUnits.pop_back();
        return nullptr;
    }
    if (const TDLink* link = unit->currentLink()) unit->mLinkLength = link->length(mGraph);
    unit->updateUpper();
    return unit;
}
