#pragma once
// One enemy on the map. It walks its route of map points from its spawn point
// to the goal along the laterally offset curves of the links (a straight unit
// flies there directly), carries its timed modifiers, takes hits from bullets,
// spells and areas, plays its walk, special and death animations, and when it
// dies pays its reward, may explode and may be raised again before it fades
// out. The wave manager owns every unit and removes those no longer active.
//
// What towers, bullets and spells use of a unit: the path position (mPathX,
// mPathY: distances and areas), the drawn position (mX, mY), health and
// maxHealth(), hit() and takeDamage(), isDying(), isFlyer(), isInvisible(),
// isStopped(), the held state (STATE_HELD), mSlow, mayTakeModifier() /
// offerModifier() and forgetTower().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/Point2.h"
#include "Core/Render/Rect.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDCurveSample.h"
#include "Source/TD/TDModifier.h"

namespace render {
class Graphics;
class ImageHandle;
}  // namespace render

class TDBullet;
class TDFrameEntry;
class TDLink;
class TDMap;
class TDMapPoint;
class TDProto;
class TDTower;
struct TDWaveSpawn;

class TDUnit : public TDSpriteAnchor {
public:
    enum State : int {
        STATE_WALKING = 1,
        STATE_DYING = 2,
        STATE_SPECIAL = 4,
        STATE_HELD = 5,  // caught by a teleport tower's beam
        STATE_FADING = 6,
    };

    // A unit of the entry's prototype (its current prototype must exist: the
    // level controller checks before it makes one): walking, fully visible,
    // fading in, with the health of its difficulty, its graphic's size, a
    // random start into its walk animation and its shadow picture. The wave
    // manager then sets the spawn point, the level controller the route.
    TDUnit(TDMap& map, TDWaveSpawn& entry);
    // Deletes the modifiers and the shadow picture; never touches the prototype.
    ~TDUnit() override;

    TDUnit(const TDUnit&) = delete;
    TDUnit& operator=(const TDUnit&) = delete;

    // The prototype of the entry's id; for an upgrade level other than 0 its
    // tier child of that level, else its last tier child; unchanged when it has
    // no tiers. Null when the library has no such prototype.
    const TDProto* currentProto() const;
    // The entry's own prototype, without tiers (what hold and stun measure by).
    const TDProto* baseProto() const;
    // The current prototype's health, 10 % less on easy and 10 % more on hard.
    float maxHealth() const;

    void update(float dt);
    // Queues the unit's frame (and its shadow) on the level's draw lists.
    void draw(render::Graphics* graphics);
    // The health bar over the unit while it was hit lately, in screen units.
    void drawHealthBar(render::Graphics* graphics);

    // A bullet's hit: damage with the resistances, the splash falloff for a
    // splash victim (direct false), the immunity mark, status modifiers, fire
    // splash, gold income and, on a direct hit of a splashing tower, the splash
    // over the units around. Nothing once health is 0 or less.
    void hit(const TDBullet& bullet, bool direct);
    // Damage (a negative amount heals); nothing while dying or fading.
    void takeDamage(float amount);
    // False when the unit already carries a modifier of the same owner tower
    // that is not an ability.
    bool mayTakeModifier(const TDModifier& modifier) const;
    // Appends the modifier when the unit may take it; a refused one is deleted.
    // True when it was taken.
    bool offerModifier(std::unique_ptr<TDModifier> modifier);
    void addModifier(std::unique_ptr<TDModifier> modifier);
    // Deletes every modifier the tower owns (the tower is sold or removed).
    void forgetTower(const TDTower* tower);
    // A dead unit ends: a raiser nearby brings it back as a new unit.
    void raiseDead();
    // upper = the "upper" parameter of the point the unit walks from.
    void updateUpper();
    // The rectangle clicks pick the unit by (map units).
    math::Rect hitRect() const;
    // What the towers of the level add to the kill reward (gold-income towers in range).
    float goldIncomeBonus() const;

    // The drawn position, which sprites on the unit follow.
    math::Point2 getSpriteAnchor() const override { return {mX, mY}; }

    bool isDying() const { return mState == STATE_DYING || mState == STATE_FADING; }
    bool isFlyer() const;
    bool isStraight() const;
    bool isInvisible() const { return mInvisibleTimer > 0.0f; }
    // This frame's slow cancels the unit's whole speed: it does not move.
    bool isStopped() const;
    // The lateral offset of its track (from its entry's y).
    std::int32_t laterally() const;
    // The link between route[routeIndex] and route[routeIndex + 1], or null.
    const TDLink* currentLink() const;
    // The map point of route[index], or null.
    const TDMapPoint* routePoint(std::size_t index) const;
    // Takes over where another unit stands on its way: route, route index,
    // spawn point, progress, link length and time, path and drawn position.
    void takePlaceOf(const TDUnit& other);

    TDMap& map() const { return mMap; }

    float mSpin = 0.0f;
    float mFall = 0.0f;
    float mAlpha = 1.0f;
    float mAlphaTarget = 1.0f;
    float mInvisibleTimer = 0.0f;
    TDCurve mCurve;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    int mState = STATE_WALKING;
    int mActive = 1;
    bool mReachedGoal = false;
    float mUpper = 0.0f;
    float mFade = 0.0f;
    float mFadeSpeed = 1.5f;
    bool mFacingLeft = false;
    bool mWalkingUp = false;
    float mHeading = 0.0f;
    int mUpgradeLevel = 0;
    float mAnimTime = 0.0f;
    TDWaveSpawn* mEntry = nullptr;
    // The frame drawn last (belongs to the unit's graphic).
    TDFrameEntry* mFrame = nullptr;
    const TDMapPoint* mSpawnPoint = nullptr;
    float mLinkLength = 0.0f;
    float mLinkTime = 0.0f;
    float mProgress = 0.0f;
    std::vector<std::int32_t> mRoute;
    std::size_t mRouteIndex = 0;
    float mPreviousX = 0.0f;
    float mPreviousY = 0.0f;
    float mDirectionX = 0.0f;
    float mDirectionY = 0.0f;
    float mSlow = 0.0f;
    float mHealth = 0.0f;
    float mHitTimer = 0.0f;
    float mImmunityTimer = 0.0f;
    float mPathX = 0.0f;
    float mPathY = 0.0f;
    float mX = 0.0f;
    float mY = 0.0f;
    std::unique_ptr<render::ImageHandle> mShadow;
    TDModifierList mModifiers;
    float mHasteTimer = 0.0f;
    float mHaste = 1.0f;
    float mHasteTarget = 1.0f;

private:
    void die(const TDProto& p);
    void explode(const TDProto& p);
    void animate(const TDProto& p, float dt);
    void move(const TDProto& p, float dt);
    void moveStraight(const TDProto& p, float dt);
    void loadShadow(const TDProto& p);

    TDMap& mMap;
};

// Moves `value` toward `target` by at most `step`.
float approach(float value, float target, float step);
// The distance between two units' path positions.
float pathDistance(const TDUnit& a, const TDUnit& b);
