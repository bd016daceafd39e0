#include "Source/TD/TDBullet.h"

#include <cmath>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"

TDBullet::TDBullet(TDMap& map, TDTower* tower, TDUnit* unit) : mTower(tower), mUnit(unit), mMap(map) {
    if (unit == nullptr) return;
    if (tower != nullptr) {
        mTowerProto = tower->currentProto();
        mX = tower->mX;
        mY = tower->mY;
    }
    mAimX = unit->mPathX;
    mAimY = unit->mPathY;
    const float dx = mAimX - mX;
    const float dy = mAimY - mY;
    const float length = std::hypot(dx, dy);
    if (length > 0.0f) {
        mDirectionX = dx / length;
        mDirectionY = dy / length;
    }
    if (mTowerProto != nullptr) mSpeed = mTowerProto->speed;
}

TDBullet::~TDBullet() = default;

void TDBullet::update(float) {}
