#pragma once
// A timed effect: every update it counts time and, each time its period has
// passed, applies its effect once, until its lifetime is over. The same base
// serves three homes: a unit's modifier list (its abilities and the status
// effects of hits), the level's map modifiers (areas and all towers) and a
// tower's effect list. The home updates it and deletes it once it is inactive;
// deleting a modifier never touches its target.
#include <memory>
#include <string>
#include <vector>

class TDMap;
class TDTower;
class TDUnit;

class TDModifier {
public:
    // The kind that marks the area-damage marker (drawn fading by the debug overlay).
    static constexpr int kAreaDamageKind = 101;

    // Active, nothing elapsed, applying at every update (period -1) at (0, 0).
    // A duration of -1 lasts for ever. The owner is the tower whose hit or
    // effect made the modifier, null for abilities, spells and portals.
    TDModifier(TDMap& map, std::string stat, float value, float duration, TDTower* owner);
    virtual ~TDModifier();

    TDModifier(const TDModifier&) = delete;
    TDModifier& operator=(const TDModifier&) = delete;

    // Counts dt; applies once when the time since the last application exceeds
    // the period (with the frame's dt, not the accumulated time); ends the
    // modifier once the elapsed time exceeds its duration. Target: the unit
    // carrying the modifier, null for map modifiers and tower effects.
    virtual void update(TDUnit* target, float dt);
    // The effect; nothing here.
    virtual void apply(TDUnit* target, float dt);
    // A tower is sold or removed: drop what refers to it.
    virtual void forgetTower(const TDTower* tower);

    bool isActive() const { return mActive; }

    // An ability of the unit itself: exempt from the one-per-tower rule.
    bool mIntrinsic = false;
    int mKind = 0;
    bool mActive = true;
    // A label of the affected quantity ("health", "speed" or empty); not interpreted.
    std::string mStat;
    float mValue = 0.0f;
    float mDuration = -1.0f;
    float mElapsed = 0.0f;
    float mAccumulator = 0.0f;
    float mPeriod = -1.0f;
    float mX = 0.0f;
    float mY = 0.0f;
    // Diameter of an area modifier's circle.
    float mSize = 0.0f;
    TDTower* mOwner = nullptr;

protected:
    TDMap& mMap;
};

using TDModifierList = std::vector<std::unique_ptr<TDModifier>>;

// Updates every modifier of the list (items appended during the walk are
// updated too), then deletes the inactive ones.
void updateModifiers(TDModifierList& modifiers, TDUnit* target, float dt);
// Deletes the inactive modifiers, keeping the order of the others.
void removeInactiveModifiers(TDModifierList& modifiers);
