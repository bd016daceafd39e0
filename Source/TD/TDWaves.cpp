/*
 * Turns a level's wave description into timed spawns and keeps the units alive until they die or
 * reach the goal. Reading drops empty waves and reduces each link to the wave that leads its
 * group. On each update the manager first removes inactive units, which settles the state of their
 * entries, then advances the running waves, and once all of these are over moves on to the next
 * group or to victory. Units point at entries and the active list points at waves, so units and
 * that list are emptied before waves are destroyed.
 */
#include "Source/TD/TDWaves.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Core/Base/Log.h"
#include "Core/Base/RandomFloat.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDCrystallSpecial.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapPoint.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDSheetValues.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaveHint.h"

namespace {

std::int32_t Saturated(double value) {
    // Written as a negated test so that NaN also ends here instead of reaching the cast, which
    // would be undefined for it.
    if (!(value > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::unique_ptr<TDWaveProto> ReadWave(const tinyxml2::XMLElement& element, std::int32_t wholeTimeout) {
    auto wave = std::make_unique<TDWaveProto>();
    const std::int32_t timeout = td::SheetInt(element.Attribute("timeout"));
    wave->mSpawn = td::SheetInt(element.Attribute("spawn"));
    wave->mWipeAward = td::SheetInt(element.Attribute("wipeAward"));
    const char* scale = element.Attribute("scale");
    wave->mScale = scale != nullptr ? td::SheetFloat(scale) : 1.0f;
    if (wave->mScale == 0.0f) wave->mScale = 1.0f;
    const char* linked = element.Attribute("linked");
    // Index 0 is a real wave, so a missing attribute has to give -1 to mean no link.
    wave->mLinked = linked != nullptr ? td::SheetInt(linked) : -1;
    ZM_LOG(u"LOADED ENEMY WAVE=(timeout=%d, spawner=%d)", timeout, wave->mSpawn);
    // Added as doubles, so two large timeouts cannot overflow before the result is limited.
    wave->mTimeout = Saturated(static_cast<double>(timeout) + static_cast<double>(wholeTimeout));
    for (const tinyxml2::XMLElement* e = element.FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        auto entry = std::make_unique<TDWaveSpawn>();
        entry->mId = td::SheetInt(e->Attribute("id"));
        entry->mUpgrade = td::SheetInt(e->Attribute("upgrade"));
        entry->mX = td::SheetFloat(e->Attribute("x"));
        entry->mY = td::SheetFloat(e->Attribute("y"));
        // The wave lives on the heap and only its owning pointer is moved, so this address stays
        // valid in the list.
        entry->mWave = wave.get();
        wave->mEntries.push_back(std::move(entry));
    }
    return wave;
}

// Links name waves as the file counts them; the kept list lacks the empty
// ones. A link to a dropped wave, to itself, past the file or round a circle
// starts on its own; a link to a linked wave starts with the wave that one
// starts with.
void ResolveLinks(TDWaveList& waves, const std::vector<int>& keptIndex) {
    // The position in keptIndex is the wave's index in the file, its value the index in the list,
    // -1 if dropped. With an empty second wave it starts 0, -1, 1, so a link to file index 2 means
    // list index 1.
    const auto fileCount = static_cast<int>(keptIndex.size());
    std::vector<int> target(waves.size(), -1);
    for (std::size_t i = 0; i < waves.size(); ++i) {
        const int linked = waves[i]->mLinked;
        if (linked == -1) continue;
        const int kept = linked >= 0 && linked < fileCount ? keptIndex[static_cast<std::size_t>(linked)] : -1;
        if (kept < 0 || kept == static_cast<int>(i)) {
            ZM_LOG(u"wave %d: linked wave %d is not a wave with entries; it starts on its own",
                   static_cast<int>(i), linked);
        }
        target[i] = kept == static_cast<int>(i) ? -1 : kept;
    }
    // Follows each link to its end, because startNextGroup() compares mLinked with the leading
    // wave only: if 2 links to 1 and 1 to 0, wave 2 gets 0. Targets are not changed here, so the
    // order of the waves does not matter.
    for (std::size_t i = 0; i < waves.size(); ++i) {
        int root = target[i];
        for (std::size_t steps = 0; root != -1 && target[static_cast<std::size_t>(root)] != -1; ++steps) {
            // More steps than there are waves means a circle, which would otherwise be followed
            // forever.
            if (steps > waves.size()) {
                root = -1;
                break;
            }
            root = target[static_cast<std::size_t>(root)];
        }
        waves[i]->mLinked = root;
    }
}

}  // namespace

void readWaves(const tinyxml2::XMLElement* element, TDWaveList& waves, float& wavesTimeout) {
    waves.clear();
    wavesTimeout = element != nullptr ? td::SheetFloat(element->Attribute("timeout")) : 0.0f;
    if (element == nullptr) return;
    // Rounded down before it is added to each wave: 2.9 here and a wave timeout of 5 make 7. The
    // caller still gets 2.9.
    const std::int32_t whole = Saturated(std::floor(static_cast<double>(wavesTimeout)));
    std::vector<int> keptIndex;
    for (const tinyxml2::XMLElement* e = element->FirstChildElement("wave"); e != nullptr;
         e = e->NextSiblingElement()) {
        std::unique_ptr<TDWaveProto> wave = ReadWave(*e, whole);
        if (wave->mEntries.empty()) {
            // Dropped waves keep a place here, otherwise later links would point at the wrong
            // wave.
            keptIndex.push_back(-1);
            continue;
        }
        keptIndex.push_back(static_cast<int>(waves.size()));
        waves.push_back(std::move(wave));
    }
    ResolveLinks(waves, keptIndex);
}

// --- TDWaveProto ---------------------------------------------------------------

TDWaveProto::~TDWaveProto() = default;

float TDWaveProto::dueTime(const TDWaveSpawn& entry) const {
    // With scale 2, x = 90 and a timeout of 7 the entry is due at 2 x (90 / 45) + 7 = 11 seconds.
    return mScale * (entry.mX / 45.0f) + static_cast<float>(mTimeout);
}

void TDWaveProto::update(TDMap& map, float dt) {
    mClock += dt;
    if (mState != RUNNING) return;
    // Goes by index and refers to the entry itself, not its slot in the vector, so the loop stays
    // valid if addEntry() appends while a unit is spawned.
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        TDWaveSpawn& entry = *mEntries[i];
        if (entry.mSpawned || mClock < dueTime(entry)) continue;
        const int index = mSpawnedCount;
        // Set before the spawn, so the map already holds this unit's number, counted from 0 within
        // the wave, while making it.
        map.mWaveSpawned = index;
        spawnEntry(map, entry);
        ++mSpawnedCount;
        map.tutorialEvent("wave_" + std::to_string(map.mWaveNumber) + "_spawned_" + std::to_string(index));
    }
}

bool TDWaveProto::isFinished() const {
    // Entries that have not spawned yet are not over either, so a wave cannot end before its
    // timeline does.
    return std::all_of(mEntries.begin(), mEntries.end(),
                       [](const std::unique_ptr<TDWaveSpawn>& e) { return e->isOver(); });
}

void TDWaveProto::spawnEntry(TDMap& map, TDWaveSpawn& entry) {
    // Set first and kept even if no unit can be made, so the entry is not tried again on the next
    // frame.
    entry.mSpawned = true;
    const TDMapPoint* point = mSpawn == -1 ? map.mGraph.findSpawnPoint() : map.mGraph.findPointById(mSpawn);
    // An entry whose unit cannot be made is over at once, so its wave can still end.
    entry.mState = map.spawnUnit(entry, point) != nullptr ? TDWaveSpawn::SPAWNED : TDWaveSpawn::KILLED;
}

// The entry counts like the others for isFinished() and the wipe award, so a summoned unit keeps
// its wave open until it is over. Being marked as spawned already, it is passed over by update().
TDWaveSpawn& TDWaveProto::addEntry(int id, int upgrade, float y, int state) {
    auto entry = std::make_unique<TDWaveSpawn>();
    entry->mState = state;
    entry->mId = id;
    entry->mUpgrade = upgrade;
    entry->mX = -1.0f;
    entry->mY = y;
    entry->mSpawned = true;
    entry->mWave = this;
    entry->mAddedInPlay = true;
    mEntries.push_back(std::move(entry));
    return *mEntries.back();
}

// --- TDWaveManager -----------------------------------------------------------------

TDWaveManager::TDWaveManager(TDMap& map) : mMap(map) {}

TDWaveManager::~TDWaveManager() {
    // Units first: they point at the waves' entries.
    mUnits.clear();
}

void TDWaveManager::loadWaves(const tinyxml2::XMLElement* element) {
    // Units go first and the active list next, as both point into the waves that readWaves() is
    // about to destroy.
    clearUnits();
    mActive.clear();
    readWaves(element, mWaves, mWavesTimeout);
    mNextWave = 0;
    mClock = 0.0f;
}

void TDWaveManager::reset() {
    // Units belong to the waves' last run, and some to entries about to go.
    clearUnits();
    mActive.clear();
    mFinishedGroups = 0;
    for (const std::unique_ptr<TDWaveProto>& wave : mWaves) {
        wave->mState = TDWaveProto::WAITING;
        wave->mClock = 0.0f;
        wave->mSpawnedCount = 0;
        // Lets the award be paid again in the new run.
        wave->mWipePaid = false;
        std::erase_if(wave->mEntries, [](const std::unique_ptr<TDWaveSpawn>& e) { return e->mAddedInPlay; });
        for (const std::unique_ptr<TDWaveSpawn>& entry : wave->mEntries) {
            entry->mState = TDWaveSpawn::WAITING;
            entry->mSpawned = false;
        }
    }
}

// Takes units from the back, so nothing has to be shifted. Since it skips removeUnit(), no awards
// are paid, no crystals drop and the entries keep their state.
void TDWaveManager::clearUnits() {
    while (!mUnits.empty()) deleteUnit(mUnits.size() - 1);
}

void TDWaveManager::clear() {
    clearUnits();
    mActive.clear();
    mWaves.clear();
    mNextWave = 0;
    mClock = 0.0f;
}

void TDWaveManager::deleteUnit(std::size_t index) {
    TDUnit* unit = mUnits[index].get();
    // The map and the sprites are told while the unit still exists; the erase below destroys it.
    mMap.onUnitRemoved(*unit);
    unfollowSprites(mMap.mSprites, unit);
    mUnits.erase(mUnits.begin() + static_cast<std::ptrdiff_t>(index));
}

void TDWaveManager::removeUnit(std::size_t index) {
    TDUnit& unit = *mUnits[index];
    TDWaveSpawn* entry = unit.mEntry;
    // A unit at the goal pays and drops nothing here, and its entry rules out the wipe award for
    // this run of the wave, which needs all entries killed.
    if (unit.mReachedGoal) {
        if (entry != nullptr) entry->mState = TDWaveSpawn::REACHED_GOAL;
    } else {
        if (entry != nullptr) {
            entry->mState = TDWaveSpawn::KILLED;
            TDWaveProto* wave = entry->mWave;
            // The entry is marked as killed just before, so the last kill finds the whole wave
            // killed. Entries still waiting hold the award back, while those whose unit could not
            // be made count as killed.
            if (wave != nullptr && !wave->mWipePaid &&
                std::all_of(
                    wave->mEntries.begin(), wave->mEntries.end(),
                    [](const std::unique_ptr<TDWaveSpawn>& e) { return e->mState == TDWaveSpawn::KILLED; })) {
                wave->mWipePaid = true;
                if (mMap.mWallet != nullptr) mMap.mWallet->addGold(wave->mWipeAward);
            }
        }
        // The chance is in percent: 25 drops a crystal when the random value is at most 0.25.
        const TDProto* p = unit.currentProto();
        // A drop chance of 0 never drops, even when the random value is 0.
        if (mMap.mFeatures.dropsOnMobDead && p != nullptr && p->dropChance > 0 &&
            static_cast<float>(p->dropChance) / 100.0f >= math::RandomFloat()) {
            mMap.mDrops.push_back(std::make_unique<TDCrystallSpecial>(
                unit.mX, unit.mY, [&map = mMap](const std::string& event) { map.tutorialEvent(event); }));
            mMap.tutorialEvent("premium_points_dropped");
        }
    }
    deleteUnit(index);
}

void TDWaveManager::update(float dt) {
    mClock += dt;
    TDWaveHint* hint = mMap.mWaveHint.get();
    if (hint != nullptr && mClock >= hint->mTime && !hint->empty()) hint->clear();

    // Runs before the waves are checked, so a group whose last unit has gone can end in this same
    // update. After a removal the next unit moves into slot i, hence no step forward.
    for (std::size_t i = 0; i < mUnits.size();) {
        if (mUnits[i]->mActive == 0) {
            removeUnit(i);
        } else {
            ++i;
        }
    }

    if (!mActive.empty()) {
        for (TDWaveProto* wave : mActive) wave->update(mMap, dt);
        // The group ends as a whole: a finished wave stays active until those started with it are
        // over too.
        if (std::all_of(mActive.begin(), mActive.end(),
                        [](const TDWaveProto* w) { return w->isFinished(); })) {
            // Uses the count before it is raised, so the first group to finish sends wave_0_end.
            mMap.tutorialEvent("wave_" + std::to_string(mFinishedGroups) + "_end");
            // Timeouts and hint times count from the start of a group, so the clock begins again.
            mClock = 0.0f;
            mActive.clear();
            ++mNextWave;
            ++mFinishedGroups;
            mMap.refreshWavesText();
            mMap.mWaveNumber = mFinishedGroups;
        }
    }
    if (!mActive.empty()) return;
    // A level without waves arrives here on its first update and is won at once.
    if (mNextWave >= static_cast<int>(mWaves.size())) {
        mMap.win();
        return;
    }
    if (mNextWave >= 0) startNextGroup();
}

bool TDWaveManager::startNextGroup() {
    const auto count = static_cast<int>(mWaves.size());
    // Linked waves run with their leader and are passed over here. If wave 1 links to 0, the
    // second group starts at wave 2, so mNextWave can run ahead of mFinishedGroups. The caller
    // makes sure that mNextWave is inside the list.
    while (mWaves[static_cast<std::size_t>(mNextWave)]->mLinked != -1) {
        ++mNextWave;
        mMap.refreshWavesText();
        if (mNextWave >= count) return false;
    }
    // Searches the whole list, as a wave may link to one that comes after it.
    for (int i = 0; i < count; ++i) {
        TDWaveProto* wave = mWaves[static_cast<std::size_t>(i)].get();
        if (i != mNextWave && wave->mLinked != mNextWave) continue;
        wave->mState = TDWaveProto::RUNNING;
        mActive.push_back(wave);
    }
    // The group's own wave first, then those linked to it in list order.
    std::stable_partition(mActive.begin(), mActive.end(), [this](const TDWaveProto* w) {
        return w == mWaves[static_cast<std::size_t>(mNextWave)].get();
    });
    if (TDWaveHint* hint = mMap.mWaveHint.get()) {
        for (const TDWaveProto* wave : mActive) {
            const TDMapPoint* spawn =
                wave->mSpawn == -1 ? mMap.mGraph.findSpawnPoint() : mMap.mGraph.findPointById(wave->mSpawn);
            if (spawn == nullptr) continue;
            // The point with the next id gives the direction of the path; the largest id has no
            // successor, and adding 1 to it would overflow.
            const TDMapPoint* next = spawn->mId < std::numeric_limits<std::int32_t>::max()
                                         ? mMap.mGraph.findPointById(spawn->mId + 1)
                                         : nullptr;
            if (next != nullptr) {
                hint->addToward(*spawn, *next);
            } else {
                hint->addAt(*spawn);
            }
        }
        // Needs the active list filled above, since the time is taken from those waves.
        hint->mTime = hintTime();
    }
    return true;
}

void TDWaveManager::updateUnitModifiers(float dt) {
    // Indices with the sizes read anew each round keep both loops valid if an update appends units
    // or modifiers.
    for (std::size_t i = 0; i < mUnits.size(); ++i) {
        TDUnit* unit = mUnits[i].get();
        for (std::size_t k = 0; k < unit->mModifiers.size(); ++k) unit->mModifiers[k]->update(unit, dt);
    }
}

// The list owns the unit; the returned pointer survives growth of the list, but not the unit's
// removal. The entry must outlive the unit.
TDUnit* TDWaveManager::addUnit(TDWaveSpawn& entry, const TDMapPoint* spawnPoint) {
    auto unit = std::make_unique<TDUnit>(mMap, entry);
    unit->mSpawnPoint = spawnPoint;
    entry.mSpawned = true;
    mUnits.push_back(std::move(unit));
    return mUnits.back().get();
}

TDUnit* TDWaveManager::unitAt(float x, float y) const {
    for (const std::unique_ptr<TDUnit>& unit : mUnits) {
        const math::Rect r = unit->hitRect();
        // Edges count as hits, and where units overlap the one added first wins.
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return unit.get();
    }
    return nullptr;
}

float TDWaveManager::hintTime() const {
    float best = 1e7f;
    for (const TDWaveProto* wave : mActive) {
        // Starting from 0 means only negative places bring the time forward. With a timeout of 7
        // and scale 2, an entry at -45 gives 5, while a wave whose first entry is at 90 still
        // gives 7.
        float earliest = 0.0f;
        for (const std::unique_ptr<TDWaveSpawn>& entry : wave->mEntries) {
            // Entries added in play carry x = -1 and would wrongly pull the time forward.
            if (!entry->mAddedInPlay) earliest = std::min(earliest, entry->mX);
        }
        // The wave's scale stretches the early entries as it stretches their spawns.
        best = std::min(best, static_cast<float>(wave->mTimeout) + wave->mScale * (earliest / 45.0f));
    }
    return best;
}

void findUnitsInCircle(const TDUnitList& units, float size, std::vector<TDUnit*>& out, float x, float y) {
    for (const std::unique_ptr<TDUnit>& unit : units) {
        // Units that are inactive but not yet removed are found as well, since only the distance
        // is tested.
        if (std::hypot(unit->mX - x, unit->mY - y) <= size / 2.0f) out.push_back(unit.get());
    }
}
