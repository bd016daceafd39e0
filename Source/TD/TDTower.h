#pragma once
// A tower built on a building spot. Each frame of play it picks a target among
// the units, turns toward it in 32 directions, plays its blast, launches a
// bullet (or, a teleport tower, a beam) and cools down. Its family is a base
// prototype of the towers sheet with its tier children; an upgrade moves it to
// a child. The level controller owns the towers, builds them only through its
// build action, updates them once per frame of play and draws them.
//
// Angles are degrees with 0 toward +y (down the screen) and 90 toward +x.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDProto.h"

namespace render {
class Graphics;
}

class TDAnimatedSprite;
class TDBeamParticle;
class TDFrameEntry;
class TDMap;
class TDUnit;

enum TDTowerState : int {
    TOWER_IDLE = 0,
    TOWER_IDLE_TURN = 1,
    TOWER_BLAST = 3,
    TOWER_AIM = 4,
    TOWER_BEAM_HOLD = 5,
    TOWER_SPECIAL_HOLD = 7,
    TOWER_WAIT = 9,
};

class TDTower {
public:
    // The ammunition of the tower whose shot rises and flies an arc.
    static constexpr std::int32_t kArcAmmunition = 2003;
    // One direction of the 32 a turret is drawn in.
    static constexpr float kSector = 11.25f;
    // Gold one crystal converts to when the gold does not cover an upgrade.
    static constexpr float kGoldPerCrystal = 50.0f;

    // In Wait with no wait left (it becomes Idle at its first update), fading in.
    explicit TDTower(TDMap& map);
    // Its effects go; a beam it still shows stops and lets its unit go; its
    // disable and debuff marks leave the level's sprites.
    ~TDTower();
    TDTower(const TDTower&) = delete;
    TDTower& operator=(const TDTower&) = delete;

    // Tier 0 of the base prototype; a cleared bonus; the base graphic's size; its effects.
    void init(const TDProto* base);
    // The base prototype as the library has it now (looked up again by id, so a
    // reload of the sheets never leaves the tower on a deleted prototype).
    const TDProto* baseProto() const;
    // With a tier: the tier child of that level, or null. With -1: the base for
    // tier level 0, else the child of the tier level, else the last child.
    const TDProto* currentProto(int tier = -1) const;
    // (bonus r + current r) x radius_mult x 0.5.
    float range() const;
    // The spot's parameter (0 when the tower stands on no spot or the spot lacks it).
    float spotParam(const char* name) const;
    // The spot's "radius_mult", 1 when it is 0 or absent.
    float radiusMultiplier() const;
    // The spot's "damage_mult", a factor of every hit: 1 when it is 0 or absent
    // (level files write 1 for a spot without a bonus).
    float damageMultiplier() const;
    // The damage of a hit by a shot of that tier: its strength and this frame's
    // bonus, times the spot's damage factor.
    float hitDamage(const TDProto& tier) const;

    // The units the tower may aim at, in the level's order: visible, not
    // dying, not dead, strictly nearer than range + extra; flyers only when the
    // tier shoots at them.
    void unitsInRange(std::vector<TDUnit*>& out, float extra) const;
    // The target among the units: the player's marked unit (with prefer), the
    // current target while it is among them, else (with prefer) the weakest of
    // the flyers or, without flyers, of all, the nearest of equals; without
    // prefer the nearest.
    TDUnit* chooseTarget(const std::vector<TDUnit*>& units, TDUnit* current, bool prefer) const;

    // The frame's update with the scaled time: fade, disable and debuff marks,
    // timers, target choice, turning, blast and cooldown, its effects.
    void update(float dt);
    // The shot at the start of a blast: a bullet, or a teleport tower's beam
    // and its hold on the target.
    void fire();
    // The tier upgrade for `cost` gold. Without the gold, the crystals may pay
    // (one per 50 gold) when the feature allows it: the level asks the player.
    void upgrade(int tier, float cost);
    // An in-tier improvement, paid from the level's improvement points.
    void improve();
    // What an improvement costs: the current tier's price, the one improve() takes.
    float improveCost() const;
    // The crystals that stand in for gold the wallet lacks: one per 50, rounded up.
    static std::int32_t crystalsForCost(float cost);
    // The summary of an upgrade from one tier to another: a localized line for
    // each changed range, damage, rate of fire and income, in percent.
    static base::WString upgradeSummary(const TDProto& from, const TDProto& to);

    // No target, state Idle; a beam it shows stops and lets its unit go.
    void resetTarget();
    // A unit leaves the game: a tower aiming at it resets.
    void forgetUnit(const TDUnit* unit);
    // The beam the tower shows, when the level's particle list still holds it;
    // a beam the list has deleted is forgotten.
    TDBeamParticle* liveBeam();
    // The tower's effects again from its current tier (a boost for boosting
    // tiers, the invisible-revealing effect for revealing ones); boosting
    // towers then go first in the level's tower list.
    void refreshEffects();
    // Whether a blocking (or, for the debuff, a debuffing) unit that is not
    // stopped stands within half its reach (the debuff: its whole reach). A
    // tower held by the towers-boost spell is never disabled.
    bool blockedByUnits() const;
    bool debuffedByUnits() const;

    // Queues the tower's frame on the level's tower list.
    void draw(render::Graphics* graphics);
    // Its tier stars and the boost mark, in screen units.
    void drawOverlay(render::Graphics* graphics);

    bool mSpellBoosted = false;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    int mState = TOWER_WAIT;
    bool mShotLock = false;
    float mX = 0.0f;
    float mY = 0.0f;
    float mAnchorX = 0.0f;
    float mAnchorY = 0.0f;
    float mAlpha = 0.0f;
    float mFadeRate = 1.5f;
    TDBeamParticle* mBeam = nullptr;  // owned by the level's particle list; see liveBeam()
    float mTargetAngle = 0.0f;
    float mAngle = 0.0f;
    int mDirectionIndex = 0;
    float mTimer = 0.0f;
    bool mDisabled = false;
    bool mDebuffed = false;
    bool mTowerBoosted = false;
    TDAnimatedSprite* mDisableSprite = nullptr;  // owned by the level's sprite list
    TDAnimatedSprite* mDebuffSprite = nullptr;   // owned by the level's sprite list
    TDUnit* mTarget = nullptr;
    TDFrameEntry* mSpot = nullptr;
    const TDProto* mBase = nullptr;  // valid until the sheets are read again
    std::int32_t mBaseId = 0;
    // Per-frame bonuses: strength, cooldown and r are added to and cleared every frame.
    std::unique_ptr<TDProto> mBonus;
    int mImprovementCount = 0;
    int mTierLevel = 0;
    float mWait = 0.0f;
    float mCooldown = 0.0f;
    TDModifierList mEffects;

private:
    // Changes the target; a beam shown to the old one stops and lets it go.
    void setTarget(TDUnit* target);
    // Stops the beam (when all of it runs), lets its unit go and forgets it.
    void dropBeam();
    bool nearUnitWith(bool TDProtoFields::*flag, float reachFactor) const;
    // Keeps the disable or debuff mark in the level's sprites while `on`.
    void showMark(TDAnimatedSprite*& mark, bool on, const char16_t* graphic, float fps);
    // The improvements' share of the base values, added to this frame's bonus.
    void addImprovementBonus();
    // The turn toward the target angle by this frame's step; true once the
    // direction frame of the target is reached.
    bool turn(float dt);
    void endBlast(const TDProto& tier, int state);
    // Frames of an animation of the tier's graphic, and one of them (null when missing).
    static std::size_t frameCount(const TDProto& tier, const char* animation);
    static const TDFrameEntry* frameOf(const TDProto& tier, const char* animation, std::size_t index);

    TDMap& mMap;
};

// Order of the tower list: boosting towers before the others.
bool boostTowersFirst(const std::unique_ptr<TDTower>& a, const std::unique_ptr<TDTower>& b);
// The unit nearest to (x, y) by path position, the first of equals; null for none.
TDUnit* findNearestUnit(const std::vector<TDUnit*>& units, float x, float y);
// The direction of (dx, dy) in degrees, 0..360.
float angleOf(float dx, float dy);
