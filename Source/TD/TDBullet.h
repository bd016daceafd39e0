#pragma once
// A tower's shot on its way to a unit, which it hands the hit to. The level's
// bullet list owns it.
//
// For now it holds what the units read of a shot: the firing tower with its
// tier prototype at launch, the target and the aim point. The flight grows here.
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
    // Launched by the tower at the unit: the tower's current tier, the unit's
    // path position as the aim point, the tower's position, the direction to
    // the aim point and the tier's speed. A null unit only clears the fields.
    TDBullet(TDMap& map, TDTower* tower, TDUnit* unit);
    virtual ~TDBullet();
    TDBullet(const TDBullet&) = delete;
    TDBullet& operator=(const TDBullet&) = delete;

    virtual void update(float dt);

    int mPhase = 0;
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
};
