#pragma once
// A tower built on a building spot: its prototype family (the base prototype
// and the tier it was upgraded to), where it stands, its per-frame bonus
// values and its own effects (boosting its neighbours, showing invisible
// units). The level controller owns the towers and builds them only through
// its build action.
//
// For now it holds what the units and the modifiers use of a tower: its
// prototypes, position, range, bonus, boost flags, target and effects.
// Targeting, firing, upgrades and drawing grow here.
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/TD/TDModifier.h"
#include "Source/TD/TDProto.h"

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
    explicit TDTower(TDMap& map);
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
    // (bonus r + current r) x radius_mult x 0.5; a spot without radius_mult counts 1.
    float range() const;
    // The spot's parameter (0 when the tower stands on no spot or the spot lacks it).
    float spotParam(const char* name) const;
    // Target none, state Idle.
    void resetTarget();
    // The tower's effects again from its current tier (a boost for boosting
    // tiers, the invisible-revealing effect for revealing ones); boosting
    // towers then go first in the level's tower list.
    void refreshEffects();
    // The frame's update (scaled time): for now its effects, updated with no
    // target, the inactive ones deleted.
    void update(float dt);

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
    TDBeamParticle* mBeam = nullptr;  // owned by the level's particle list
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
    TDMap& mMap;
};

// Order of the tower list: boosting towers before the others.
bool boostTowersFirst(const std::unique_ptr<TDTower>& a, const std::unique_ptr<TDTower>& b);
