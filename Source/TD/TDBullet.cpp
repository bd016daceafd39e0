/*
 * Carries a shot from launch to hit. The constructor fixes the tier, start, aim point and
 * direction; update() then moves the bullet each frame, first through flyArc() for arc ammunition,
 * then by an instant hit, flyHoming() or flyStraight(). A finished bullet is only marked with
 * mAlive = 0, and its owner deletes it later. mUnit is a plain pointer that can turn null in
 * mid-flight, so each flight step tests it before use.
 */
#include "Source/TD/TDBullet.h"

#include <cmath>
#include <string>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/BlastModifier.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGeometry.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

namespace {

const TDFrameEntry* frameOf(const TDGraphic* graphic, const char* animation, std::size_t index) {
    const TDFrameList* frames = graphic != nullptr ? graphic->findAnimation(animation) : nullptr;
    return frames != nullptr && index < frames->size() ? (*frames)[index].get() : nullptr;
}

}  // namespace

float bulletAngle(float dx, float dy) {
    // atan2(dx, dy) counts from +y toward +x: (0, 1) gives 0 and (1, 0) gives 90, before the turn
    // below.
    const float a = std::atan2(dx, dy) * 180.0f / 3.14159265f;
    return turnAngleBack90(a - 90.0f);
}

TDBullet::TDBullet(TDMap& map, TDTower* tower, TDUnit* unit) : mTower(tower), mUnit(unit), mMap(map) {
    // mTowerProto stays null here, so the first TDBullet::update() retires such a bullet.
    if (unit == nullptr) return;
    mAimX = unit->mPathX;
    mAimY = unit->mPathY;
    if (tower != nullptr) {
        mTowerProto = tower->currentProto();
        mX = tower->mX;
        mY = tower->mY;
    }
    if (mTowerProto != nullptr && mTowerProto->rotating) {
        // A turret fires from the muzzle of the direction it was last drawn in.
        const int d =
            tower->mDirectionIndex >= 0 && tower->mDirectionIndex <= 31 ? tower->mDirectionIndex : 0;
        // The frames run against the direction index: 1 takes frame 31, 31 takes frame 1, and 0
        // wraps from 32 to 0.
        const int k = 32 - d > 31 ? 0 : 32 - d;
        const TDFrameEntry* s = frameOf(mTowerProto->graphic, "s_point", static_cast<std::size_t>(k));
        const TDFrameEntry* b = frameOf(mTowerProto->graphic, "base_point", 0);
        if (s != nullptr && b != nullptr) {
            // The x offset is mirrored about the half width: with mWidth 100, base x 50 and muzzle
            // x 30 the start moves 20 to the right. The y offset is the plain difference.
            mX += (tower->mWidth * 0.5f - b->mRect.x) + (tower->mWidth * 0.5f - s->mRect.x);
            mY = mY + s->mRect.y - b->mRect.y;
        }
    }
    const float dx = mAimX - mX;
    const float dy = mAimY - mY;
    const float length = std::hypot(dx, dy);
    // A bullet that starts at its aim point has no way to go: it lands at once.
    if (length > 0.0f) {
        mDirectionX = dx / length;
        mDirectionY = dy / length;
    }
    if (mTowerProto != nullptr) mSpeed = mTowerProto->speed;
    if (isArcShot()) {
        mY -= 15.0f;
        mSpriteAnimation = std::make_unique<TDSpriteAnimation>(u"td/tower3_1b", "fire");
    }
}

TDBullet::~TDBullet() = default;

const TDProto* TDBullet::ammunition() const {
    return mTowerProto != nullptr ? mMap.findProto(mTowerProto->ammoId) : nullptr;
}

bool TDBullet::isArcShot() const {
    return mTowerProto != nullptr && mTowerProto->ammoId == TDTower::kArcAmmunition;
}

void TDBullet::hitEffect(float x, float y) {
    if (mTower == nullptr) return;
    const TDProto* ammo = ammunition();
    if (ammo == nullptr || ammo->onHit.empty()) return;
    // Ammunition with id 3 plays "ammo3hit". Ammunition without a hit effect has returned above,
    // so it makes no sound either.
    mMap.playSound("ammo" + std::to_string(ammo->id) + "hit");
    mMap.startEffect(mMap.mLevelEffects, ammo->onHit, x, y, false);
}

void TDBullet::turnTo(float dx, float dy) {
    if (dx != 0.0f || dy != 0.0f) mAngle = bulletAngle(dx, dy);
}

void TDBullet::moveTrail(float dt) {
    if (mTrail == nullptr) return;
    mTrail->Update(dt);
    mTrail->SetPosition(math::Point2{mX, mY}, 1);
}

bool TDBullet::flyArc(float dt) {
    if (mPhase == PHASE_RISING) {
        if (mUnit == nullptr) {
            mAlive = 0;
            return true;
        }
        // Climbs for half a second at mSpeed, then fixes the arc's end to where the unit stands at
        // that moment; later moves of the unit do not bend the arc.
        if (mPhaseTimer < 0.5f) {
            mY -= mSpeed * dt;
        } else {
            mPhase = PHASE_ARC;
            mPhaseTimer = 0.0f;
            const float dx = mUnit->mPathX - mX;
            const float dy = mUnit->mPathY - mY;
            mArcStart = math::Point2{mX, mY};
            // The control point lies halfway across and above the start: from (0, 0) to (100, 40)
            // it is (50, -55), and the curve passes (50, -17.5) at t = 0.5.
            mArcControl = math::Point2{mX + 0.5f * dx, mY - 0.5f * dy - 35.0f};
            mArcEnd = math::Point2{mUnit->mPathX, mUnit->mPathY};
        }
    } else if (mPhase == PHASE_ARC) {
        // The arc takes one second whatever its length.
        const float t = mPhaseTimer;
        if (t <= 1.0f) {
            const float u = 1.0f - t;
            const float x = u * u * mArcStart.x + 2.0f * t * u * mArcControl.x + t * t * mArcEnd.x;
            const float y = u * u * mArcStart.y + 2.0f * t * u * mArcControl.y + t * t * mArcEnd.y;
            // Has to come before mX and mY are overwritten, since the angle is that of this step.
            turnTo(x - mX, y - mY);
            mX = x;
            mY = y;
        } else {
            mX = mArcEnd.x;
            mY = mArcEnd.y;
            mPhaseTimer = 0.0f;
            mPhase = PHASE_ARRIVED;
        }
    }
    if (mPhase == PHASE_ARRIVED) return false;
    moveTrail(dt);
    return true;
}

void TDBullet::flyHoming(float dt) {
    // The range is measured from the tower to the unit, so even a bullet about to hit bursts once
    // its unit leaves the range.
    if (mTower == nullptr || mUnit == nullptr ||
        std::hypot(mUnit->mPathX - mTower->mX, mUnit->mPathY - mTower->mY) > mTower->range()) {
        // Lost its target: it bursts where it is.
        mMap.mMapModifiers.push_back(std::make_unique<BlastModifier>(mMap, *this));
        mAlive = 0;
        return;
    }
    const float dx = mUnit->mPathX - mX;
    const float dy = mUnit->mPathY - mY;
    const float distance = std::hypot(dx, dy);
    // Tested before moving, so a bullet that lands on the unit this frame hits in the next update.
    // It also keeps a zero distance out of the divisions below.
    if (distance < kHitDistance) {
        mUnit->hit(*this, true);
        hitEffect(mX, mY);
        mAlive = 0;
        return;
    }
    mDirectionX = dx / distance;
    mDirectionY = dy / distance;
    const float step = dt * mSpeed;
    // A step that reaches the target ends on it, so a long frame or a fast
    // bullet cannot swing past it and back for ever.
    if (step >= distance) {
        mX = mUnit->mPathX;
        mY = mUnit->mPathY;
    } else {
        mX += mDirectionX * step;
        mY += mDirectionY * step;
    }
    turnTo(mDirectionX, mDirectionY);
}

void TDBullet::flyStraight(float dt) {
    const float step = dt * mSpeed;
    // A step that reaches the aim point ends there: a long frame or a fast
    // bullet would otherwise jump over it and fly on without a hit.
    const float ahead = (mAimX - mX) * mDirectionX + (mAimY - mY) * mDirectionY;
    // ahead is the distance to the aim point along the flight direction. The last test refuses a
    // bullet that is off its line: with the point 30 ahead and 40 to the side, 50 exceeds 30 + 10
    // and the bullet does not jump there.
    if (ahead >= 0.0f && step >= ahead && std::hypot(mAimX - mX, mAimY - mY) <= ahead + kHitDistance) {
        mX = mAimX;
        mY = mAimY;
    } else {
        mX += mDirectionX * step;
        mY += mDirectionY * step;
    }
    if (mTower != nullptr && std::hypot(mX - mTower->mX, mY - mTower->mY) > mTower->range()) {
        mAlive = 0;
        return;
    }
    if (std::hypot(mX - mAimX, mY - mAimY) >= kHitDistance) return;
    // It lands where its target stood at launch and splashes every unit there.
    const TDProto* ammo = ammunition();
    // Without ammunition the reach is 0, which takes in just the units exactly on the landing
    // point.
    const float reach = ammo != nullptr ? ammo->r : 0.0f;
    if (mMap.mWaves != nullptr) {
        TDUnitList& units = mMap.mWaves->mUnits;
        for (std::size_t i = 0; i < units.size(); ++i) {
            TDUnit& unit = *units[i];
            if (std::hypot(unit.mPathX - mX, unit.mPathY - mY) > reach) continue;
            hitEffect(unit.mPathX, unit.mPathY);
            unit.hit(*this, false);
        }
    }
    hitEffect(mX, mY);
    mAlive = 0;
}

void TDBullet::update(float dt) {
    mTimer += dt;
    mPhaseTimer += dt;
    if (mSpriteAnimation != nullptr) mSpriteAnimation->update(dt);
    if (mTowerProto == nullptr) {
        mAlive = 0;
        return;
    }
    // True means the arc used up this frame. On arrival the bullet goes on to the flight below
    // within the same update.
    if (isArcShot() && flyArc(dt)) return;
    if (mTowerProto->speed == -1.0f) {
        if (mUnit != nullptr) mUnit->hit(*this, true);
        mAlive = 0;
        return;
    }
    if (mTowerProto->aimed)
        flyHoming(dt);
    else
        flyStraight(dt);
    if (mAlive != 0) moveTrail(dt);
}
