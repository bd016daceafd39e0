#pragma once
// A tower's shot on its way to a unit, which it hands the hit to. Bullets fly
// straight (to where the target stood at launch, splashing there), home in
// (the tower tier's "aimed"), or hit at once (the tier's speed -1); the arc
// ammunition rises, flies an arc of one second and then homes or flies on
// like the others. Spells are bullets too (TDSpell). The level's bullet list
// owns every bullet.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Render/Point2.h"

namespace render {
class ParticleEmitter;
}

class TDMap;
class TDProto;
class TDSpriteAnimation;
class TDTower;
class TDUnit;

class TDBullet {
public:
    // Phases of the arc shot.
    enum Phase : int { PHASE_RISING = 0, PHASE_ARC = 1, PHASE_ARRIVED = 4 };
    // Closer than this to its target or aim point, a bullet hits.
    static constexpr float kHitDistance = 10.0f;

    // Launched by the tower at the unit: the tower's current tier, the unit's
    // path position as the aim point, the tower's position (a turret's from its
    // muzzle), the direction to the aim point (none when it starts there) and
    // the tier's speed. A null unit only clears the fields.
    TDBullet(TDMap& map, TDTower* tower, TDUnit* unit);
    virtual ~TDBullet();
    TDBullet(const TDBullet&) = delete;
    TDBullet& operator=(const TDBullet&) = delete;

    // The flight with the scaled frame time; a bullet that hit or missed sets
    // mAlive to 0 and the list deletes it after the pass.
    virtual void update(float dt);
    // The hit sound and effect of the ammunition at (x, y), for a tower's bullet.
    void hitEffect(float x, float y);
    // The ammunition of the tower tier (its ammoid), or null.
    const TDProto* ammunition() const;
    // Whether the ammunition is the arc shot's.
    bool isArcShot() const;

    int mPhase = PHASE_RISING;
    float mPhaseTimer = 0.0f;
    math::Point2 mArcStart;
    math::Point2 mArcControl;
    math::Point2 mArcEnd;
    // The firing tower's tier when the bullet was made; null for spells.
    const TDProto* mTowerProto = nullptr;
    float mAimX = 0.0f;
    float mAimY = 0.0f;
    std::unique_ptr<TDSpriteAnimation> mSpriteAnimation;
    std::unique_ptr<render::ParticleEmitter> mTrail;
    int mAlive = 1;
    TDTower* mTower = nullptr;
    TDUnit* mUnit = nullptr;
    float mTimer = 0.0f;
    float mAngle = 0.0f;
    std::vector<TDUnit*> mAffectedUnits;
    float mDirectionX = 0.0f;
    float mDirectionY = 0.0f;
    float mX = 0.0f;
    float mY = 0.0f;
    float mSpeed = 0.0f;

protected:
    TDMap& mMap;

private:
    // Rising, then on its arc; false once it arrived (and flies on as the others).
    bool flyArc(float dt);
    void flyHoming(float dt);
    void flyStraight(float dt);
    void moveTrail(float dt);
    // The draw angle of a step: 180 for a step toward +y.
    void turnTo(float dx, float dy);
};

// The draw angle of a bullet moving by (dx, dy): the direction turned by half a turn, 0..360.
float bulletAngle(float dx, float dy);
