#pragma once
// The waves of a level, from the "waves" element of its level file, and the
// units on the map. The manager starts the waves one group after another (a
// wave linked to another starts with it), lets each running wave spawn its
// entries on its timeline, owns every unit, removes the units that died or
// reached the goal (paying a wave's wipe award, rolling crystal drops), tells
// the tutorial about spawns and wave ends, and declares victory once every
// wave is over.
//
//   <waves timeout="2.9">         seconds added to every wave's timeout, whole seconds (rounded down)
//     <wave timeout="5" spawn="1" wipeAward="50" scale="1" linked="-1">
//                                 timeout: whole seconds after the wave starts before its timeline;
//                                 spawn: map point id, -1 the first point marked "spawn";
//                                 wipeAward: gold once every unit of the wave was killed;
//                                 scale: stretch of the timeline (0 means 1);
//                                 linked: index of the wave this one starts with, -1 none
//       <mob id="3" upgrade="1" x="0" y="-65"/>
//                                 any element name; id: unit prototype; upgrade: level + 1;
//                                 x: place on the timeline in 1/45 s; y: lateral place (-65 the middle)
//     </wave>
//     ...                         the first <wave> and every element after it is a wave
//   </waves>
//
// Numbers are read as far as they go; a text that is no number reads 0. A wave
// without entries is dropped; links count the waves that are kept (a link to
// a dropped wave starts on its own).
#include <cstdint>
#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDMap;
class TDMapPoint;
class TDUnit;
class TDWaveProto;

// One spawn entry of a wave.
struct TDWaveSpawn {
    enum State : int { WAITING = -1, ALIVE = 1, KILLED = 2, REACHED_GOAL = 3, SPAWNED = 7 };

    int mState = WAITING;
    int mId = 0;
    int mUpgrade = 0;
    // Place on the timeline in 1/45 s; -1 for an entry added during play.
    float mX = 0.0f;
    float mY = 0.0f;
    bool mSpawned = false;
    TDWaveProto* mWave = nullptr;
    // Made during play (summoned, raised): deleted when the waves are reset.
    bool mAddedInPlay = false;

    bool isOver() const { return mState == KILLED || mState == REACHED_GOAL; }
};

class TDWaveProto {
public:
    enum State : int { WAITING = 0, RUNNING = 1 };

    TDWaveProto() = default;
    virtual ~TDWaveProto();
    TDWaveProto(const TDWaveProto&) = delete;
    TDWaveProto& operator=(const TDWaveProto&) = delete;

    // Advances the clock; a running wave spawns every entry that is due (in
    // list order, several in one frame when due) through the level controller.
    virtual void update(TDMap& map, float dt);
    // Every entry is over (killed or at the goal); true for a wave without entries.
    virtual bool isFinished() const;

    // The clock at which the entry spawns: scale x (x / 45) + timeout.
    float dueTime(const TDWaveSpawn& entry) const;
    // Marks the entry spawned and makes its unit at the wave's spawn point.
    void spawnEntry(TDMap& map, TDWaveSpawn& entry);
    // A new entry made during play (already spawned, x = -1), appended.
    TDWaveSpawn& addEntry(int id, int upgrade, float y, int state);

    float mClock = 0.0f;
    int mState = WAITING;
    int mSpawn = 0;
    // Whole seconds, the waves' whole timeout included.
    int mTimeout = 0;
    int mWipeAward = 0;
    int mLinked = -1;
    float mScale = 1.0f;
    int mSpawnedCount = 0;
    std::vector<std::unique_ptr<TDWaveSpawn>> mEntries;
    // The wipe award goes once per start of the wave, however many entries
    // portals add to it afterwards.
    bool mWipePaid = false;
};

using TDWaveList = std::vector<std::unique_ptr<TDWaveProto>>;
using TDUnitList = std::vector<std::unique_ptr<TDUnit>>;

// Reads the "waves" element (null: none) into `waves` (replacing them) and
// its timeout into `wavesTimeout`; logs each wave read.
void readWaves(const tinyxml2::XMLElement* element, TDWaveList& waves, float& wavesTimeout);

class TDWaveManager {
public:
    explicit TDWaveManager(TDMap& map);
    ~TDWaveManager();
    TDWaveManager(const TDWaveManager&) = delete;
    TDWaveManager& operator=(const TDWaveManager&) = delete;

    // Replaces the waves by those of the element; nothing is running after.
    void loadWaves(const tinyxml2::XMLElement* element);
    // Every wave waiting again from its start; entries added during play go.
    void reset();
    // The wave clock, removal of units no longer active, wave ends, the next
    // group's start, victory.
    void update(float dt);
    // Every modifier of every unit, units in list order.
    void updateUnitModifiers(float dt);
    // A unit of the entry at the spawn point, appended to the units.
    TDUnit* addUnit(TDWaveSpawn& entry, const TDMapPoint* spawnPoint);
    // The first unit whose hit rectangle holds the map point, or null.
    TDUnit* unitAt(float x, float y) const;
    // The earliest start of a running wave's first entry; 1e7 with none running.
    float hintTime() const;
    // Deletes every unit.
    void clearUnits();
    // Deletes every wave and unit.
    void clear();

    std::vector<TDWaveProto*> mActive;
    TDWaveList mWaves;
    TDUnitList mUnits;
    int mNextWave = 0;
    int mFinishedGroups = 0;
    float mWavesTimeout = 0.0f;
    float mClock = 0.0f;

private:
    // Takes one unit that is no longer active out of the game.
    void removeUnit(std::size_t index);
    // Starts the group of the wave at mNextWave; false when none is left.
    bool startNextGroup();
    void deleteUnit(std::size_t index);

    TDMap& mMap;
};

// Appends every unit of the list whose drawn position lies within size / 2 of
// (x, y), the edge included.
void findUnitsInCircle(const TDUnitList& units, float size, std::vector<TDUnit*>& out, float x, float y);
