/*
 * Runs one unit of a wave: its way along the route, its timers, the hits it takes, its death and
 * the gold paid for it. Each frame goes through update, which runs the timers down, calls die once
 * health is gone, and otherwise animates and then moves. Hits and explosions lower health but
 * never call die, so a death waits for the unit's own next update. Walking units move, while
 * special, dying and fading ones stay in place until animate changes their state. mActive at 0
 * marks a finished unit. The map and the wave entry are borrowed and must outlive the unit.
 */
#include "Source/TD/TDUnit.h"

#include <algorithm>
#include <cmath>

#include "Core/Base/Log.h"
#include "Core/Base/RandomFloat.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Render.h"
#include "Source/TD/AreaDamageModifier.h"
#include "Source/TD/DotModifier.h"
#include "Source/TD/FireSplashModifier.h"
#include "Source/TD/Game.h"
#include "Source/TD/HoldAndTeleport.h"
#include "Source/TD/HoldModifier.h"
#include "Source/TD/StunModifier.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDLink.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapPoint.h"
#include "Source/TD/TDPathCache.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaves.h"

namespace {

// A missing graphic counts as 0 frames, which callers treat like a graphic without that animation.
std::size_t FrameCount(const TDProto& p, const char* animation) {
    return p.graphic != nullptr ? p.graphic->frameCount(animation) : 0;
}

// Seconds of n frames; the sheets keep fps positive.
float Length(const TDProto& p, std::size_t frames) { return static_cast<float>(frames) / p.fps; }

base::WString Wide(const std::string& text) { return base::ToWide(base::ENCODING_UTF8, text); }

// Builds sound names: "enemy", 5 and "die" give "enemy5die".
std::string Tag(const char* prefix, std::int32_t id, const char* suffix) {
    return prefix + std::to_string(id) + suffix;
}

}  // namespace

// Moves value towards target by at most step and lands on it exactly instead of swinging around
// it: from 0.95 to 1 with a step of 0.1 the result is 1, not 1.05.
float approach(float value, float target, float step) {
    if (std::fabs(target - value) < step) return target;
    return value < target ? value + step : (value > target ? value - step : value);
}

float pathDistance(const TDUnit& a, const TDUnit& b) {
    return std::hypot(a.mPathX - b.mPathX, a.mPathY - b.mPathY);
}

TDUnit::TDUnit(TDMap& map, TDWaveSpawn& entry) : mEntry(&entry), mMap(map) {
    // The entry counts upgrades from 1, the unit from 0, so an entry with upgrade 1 uses the base
    // proto. This must be set before currentProto is called.
    mUpgradeLevel = entry.mUpgrade - 1;
    const TDProto* p = currentProto();
    // Units of the same wave do not walk in step; the draw is made whatever the unit.
    const float random = math::RandomFloat();
    // Without a proto there is nothing to walk or draw, so the unit starts out inactive and keeps
    // its default size.
    if (p == nullptr) {
        mActive = 0;
        return;
    }
    mAnimTime = random * Length(*p, FrameCount(*p, "walk"));
    mHealth = maxHealth();
    if (p->graphic != nullptr) {
        const math::Point2 size = p->graphic->getSize();
        mWidth = size.x;
        mHeight = size.y;
    }
    loadShadow(*p);
}

TDUnit::~TDUnit() = default;

// Flyers get a shadow only for the ids listed here, while every ground unit shares one picture.
// With the feature switched off, no renderer or a failed load, mShadow stays empty.
void TDUnit::loadShadow(const TDProto& p) {
    const char16_t* picture = nullptr;
    if (p.air) {
        if (!mMap.mFeatures.shadowMobAir) return;
        switch (p.id) {
            case 3:
            case 30:
            case 31:
            case 38:
                picture = u"td/data/ui_parts/shadows/wywern_shadow";
                break;
            case 10:
            case 32:
            case 33:
                picture = u"td/data/ui_parts/shadows/dragon_shadow";
                break;
            default:
                return;
        }
    } else {
        if (!mMap.mFeatures.shadowMobGround) return;
        picture = u"td/data/ui_parts/shadows/dragon_shadow";
    }
    render::Render* render = TDResources::getRender();
    render::ImageHandle* handle = nullptr;
    if (render != nullptr && render->LoadImage(picture, nullptr, &handle, nullptr) == RESULT_OK)
        mShadow.reset(handle);
}

const TDProto* TDUnit::baseProto() const { return mEntry != nullptr ? mMap.findProto(mEntry->mId) : nullptr; }

// Level 0 or a proto without tiers gives the base proto. A level that findTier does not know falls
// back to the last tier, so the result is null only when the base proto is unknown.
const TDProto* TDUnit::currentProto() const {
    const TDProto* p = baseProto();
    if (p == nullptr || p->tiers.empty() || mUpgradeLevel == 0) return p;
    if (const TDProto* tier = p->findTier(mUpgradeLevel)) return tier;
    return p->tiers.back().get();
}

float TDUnit::maxHealth() const {
    const TDProto* p = currentProto();
    if (p == nullptr) return 0.0f;
    // The difficulty shifts health by a tenth: a proto with 200 health gives 180 on easy, 200 on
    // normal and 220 on hard.
    float k = 0.0f;
    if (mMap.mDifficulty == DIFFICULTY_EASY) k = -0.1f;
    if (mMap.mDifficulty == DIFFICULTY_HARD) k = 0.1f;
    return (1.0f + k) * p->health;
}

bool TDUnit::isFlyer() const {
    const TDProto* p = currentProto();
    return p != nullptr && p->air;
}

bool TDUnit::isStraight() const {
    const TDProto* p = currentProto();
    return p != nullptr && p->straight;
}

bool TDUnit::isStopped() const {
    const TDProto* p = currentProto();
    // An exact comparison: a unit slowed to almost nothing is not stopped, only one whose slow
    // equals its whole speed. A proto of speed 0 counts as stopped without any slow.
    return p != nullptr && mSlow == p->speed;
}

std::int32_t TDUnit::laterally() const { return lateralOffset(mEntry != nullptr ? mEntry->mY : 0.0f); }

// The route holds point ids. An index past its end gives null, so callers may ask for the point
// after the last one.
const TDMapPoint* TDUnit::routePoint(std::size_t index) const {
    return index < mRoute.size() ? mMap.mGraph.findPointById(mRoute[index]) : nullptr;
}

// Null at the last point of the route, or when no link joins the two points; move takes that as
// the end of the link.
const TDLink* TDUnit::currentLink() const {
    const TDMapPoint* a = routePoint(mRouteIndex);
    const TDMapPoint* b = routePoint(mRouteIndex + 1);
    return a != nullptr && b != nullptr ? mMap.mGraph.findLink(*a, *b) : nullptr;
}

// Puts this unit at the same spot of the same link as the other. The curve is not copied because
// move fetches it again on each frame.
void TDUnit::takePlaceOf(const TDUnit& other) {
    mRoute = other.mRoute;
    mRouteIndex = other.mRouteIndex;
    mSpawnPoint = other.mSpawnPoint;
    mProgress = other.mProgress;
    mLinkLength = other.mLinkLength;
    mLinkTime = other.mLinkTime;
    mPathX = mX = other.mPathX;
    mPathY = mY = other.mPathY;
}

void TDUnit::update(float dt) {
    mInvisibleTimer -= dt;
    // The alpha changes by 1 per second, so fading from 1 to 0.4 takes 0.6 seconds.
    mAlphaTarget = mInvisibleTimer > 0.0f ? 0.4f : 1.0f;
    mAlpha = approach(mAlpha, mAlphaTarget, dt);

    mHasteTimer -= dt;
    // When haste runs out only the target returns to 1; mHaste follows at 1 per second, so a haste
    // of 1.5 takes half a second to wear off.
    if (mHasteTimer <= 0.0f) {
        mHasteTarget = 1.0f;
        mHasteTimer = 0.0f;
    }
    mHaste = approach(mHaste, mHasteTarget, dt);

    mHitTimer = std::max(0.0f, mHitTimer - dt);
    if (mFadeSpeed != 0.0f) {
        mFade += mFadeSpeed * dt;
        if (mFade > 1.0f) {
            mFade = 1.0f;
            mFadeSpeed = 0.0f;
        } else if (mFade < 0.0f) {
            mFade = 0.0f;
            mFadeSpeed = 0.0f;
        }
    }
    // Clamped to exactly 0, because hit compares this timer with 0 to decide whether the label may
    // show again.
    mImmunityTimer = std::max(0.0f, mImmunityTimer - dt);

    const TDProto* p = currentProto();
    if (p == nullptr) {
        mActive = 0;
        return;
    }
    // Health stays at or below zero during the whole death, so without the isDying test the reward
    // would be paid again on every frame.
    if (mHealth <= 0.0f && !isDying()) {
        die(*p);
        return;
    }
    // The animation clock stands still while a slow takes all the speed, but a death plays on even
    // for a held unit.
    if (p->speed - mSlow > 0.0f || isDying()) mAnimTime += dt;
    animate(*p, dt);
    if (!isDying()) removeInactiveModifiers(mModifiers);
    // Tested after animate, which may just have changed the state or cleared mActive.
    if (mState == STATE_DYING || mState == STATE_SPECIAL || mState == STATE_FADING || mActive == 0) return;
    if (p->straight) {
        moveStraight(*p, dt);
    } else {
        move(*p, dt);
    }
}

void TDUnit::animate(const TDProto& p, float dt) {
    switch (mState) {
        case STATE_DYING: {
            const std::size_t n = FrameCount(p, "death");
            if (p.air) {
                mSpin += 50.0f * dt;
                mFall += 80.0f * dt;
            }
            // Without death frames the unit is finished at once and skips the fade. The mActive
            // test makes raiseDead run a single time.
            if (n == 0) {
                if (mActive != 0) {
                    mActive = 0;
                    raiseDead();
                }
            } else if (mAnimTime >= Length(p, n)) {
                mState = STATE_FADING;
                // From a full fade of 1 this takes two thirds of a second. The clock is set back
                // to the start of the last frame, so the body keeps that picture while it fades.
                mFadeSpeed = -1.5f;
                mAnimTime = Length(p, n - 1);
            }
            break;
        }
        case STATE_FADING:
            if (mFade <= 0.0f && mActive != 0) {
                mActive = 0;
                raiseDead();
                mAnimTime = 0.0f;
            }
            break;
        case STATE_SPECIAL: {
            // A graphic without a special animation would keep the unit in it for ever.
            const std::size_t n = FrameCount(p, "special");
            // The special animation ends in walking, which lets the unit move again. The sound is
            // played at the end, and only if there were frames to show.
            if (n == 0 || mAnimTime >= Length(p, n)) {
                mAnimTime = 0.0f;
                mState = STATE_WALKING;
                if (n > 0) mMap.playSound(Tag("enemy", p.id, "special"));
            }
            break;
        }
        default: {
            const std::size_t n = FrameCount(p, "walk");
            if (n > 0 && mAnimTime >= Length(p, n)) mAnimTime = 0.0f;
            break;
        }
    }
}

// Heads in a straight line for the point after mRouteIndex, using the proto's speed without slow
// or haste. The goal test comes first, so it looks at the position left by the previous frame.
void TDUnit::moveStraight(const TDProto& p, float dt) {
    mLinkTime += dt;
    if (const TDMapPoint* goal = mMap.mGraph.findGoalPoint()) {
        if (std::hypot(mX - goal->mX, mY - goal->mY) < 50.0f) mMap.onUnitReachedGoal(*this);
    }
    const TDMapPoint* next = routePoint(mRouteIndex + 1);
    if (next == nullptr) return;
    const float dx = next->mX - mPathX;
    const float dy = next->mY - mPathY;
    const float distance = std::hypot(dx, dy);
    const float step = p.speed * dt;
    mFacingLeft = next->mX < mPathX;
    // Lands on the point rather than overshooting it, and keeps the division below away from a
    // distance of zero. Otherwise, with dx 18, dy 24 and a step of 5, the distance is 30 and the
    // unit moves by 3 and 4.
    if (distance <= step || distance <= 0.0f) {
        mPathX = next->mX;
        mPathY = next->mY;
    } else {
        mPathX += dx / distance * step;
        mPathY += dy / distance * step;
    }
    mX = mPathX;
    mY = mPathY;
}

// Moves along the curve of the current link, with mProgress running from 0 to 1 over that link.
// The curve is asked for again on each frame, shifted by the unit's lateral offset; without a link
// or a path cache it is empty.
void TDUnit::move(const TDProto& p, float dt) {
    mLinkTime += dt;
    const TDLink* link = currentLink();
    const TDCurve* curve = link != nullptr && mMap.mPathCache != nullptr
                               ? mMap.mPathCache->ensurePath(mMap.mGraph, *link, laterally())
                               : nullptr;
    if (curve != nullptr) {
        mCurve = *curve;
    } else {
        mCurve.clear();
    }
    // With speed 60, slow 20, haste 1.5 and a dt of 0.1 the unit covers 6. A slow larger than the
    // speed gives a negative distance, which is ignored, so nobody walks backwards.
    const float distance = (p.speed - mSlow) * dt * mHaste;
    if (distance > 0.0f) mProgress = advanceOnSampledCurve(mCurve, mProgress, distance);
    // A negative progress or a missing link also ends the link, so a unit cannot get stuck on a
    // broken one. Distance left over is dropped, and the new link starts at 0 on the next frame.
    if (mProgress >= 1.0f || mProgress < 0.0f || link == nullptr) {
        ++mRouteIndex;
        mProgress = 0.0f;
        mLinkTime = 0.0f;
        // A link needs a point after the current one. On a route of 4 points, reaching index 3
        // fails this test and means the goal.
        if (mRouteIndex + 1 < mRoute.size()) {
            updateUpper();
            if (const TDLink* next = currentLink()) mLinkLength = next->length(mMap.mGraph);
        } else {
            mMap.onUnitReachedGoal(*this);
            mActive = 0;
        }
        return;
    }
    const std::size_t n = mCurve.size();
    if (n == 0) return;
    // The sample at or just before the position: 11 samples and a progress of 0.57 give 5.7, hence
    // sample 5. Its normal decides which way the unit faces.
    const auto k = static_cast<std::size_t>(static_cast<float>(n - 1) * mProgress);
    mFacingLeft = mCurve[std::min(k, n - 1)].mNormalY <= -0.05f;
    if (mState != STATE_DYING) {
        mPreviousX = mPathX;
        mPreviousY = mPathY;
    }
    const math::Point2 at = pointOnSampledCurve(mCurve, mProgress);
    mPathX = mX = at.x;
    mPathY = mY = at.y;
    const float dx = mPathX - mPreviousX;
    const float dy = mPathY - mPreviousY;
    const float length = std::hypot(dx, dy);
    // A unit that did not move keeps its last direction; dividing by zero would spoil it.
    if (length > 0.0f) {
        mDirectionX = dx / length;
        mDirectionY = dy / length;
    }
    if (dt > 0.0f) {
        const float a = std::atan2(mDirectionY, mDirectionX);
        const float turn = std::fabs(a - mHeading);
        // The heading changes only on a turn of more than 0.31 radians, about 18 degrees, so small
        // bends do not flip the picture. The smaller of the two ways round is measured: from 3.0
        // to -3.0 the difference is 6.0, but the real turn is 0.28.
        if (std::min(turn, 6.28f - turn) > 0.31f) {
            // Negative angles have a negative dy. A level step counts as up in both directions, as
            // its angle is 0 to the right and pi to the left.
            mWalkingUp = a <= 0.0f || a >= 3.14f;
            mHeading = a;
        }
    }
}

void TDUnit::updateUpper() {
    const TDMapPoint* point = routePoint(mRouteIndex);
    mUpper = point != nullptr ? point->upper() : 0.0f;
}

// Pays the reward and starts the death; the unit is removed from play later, by animate. The
// explosion comes last, when the state is already dying, so the unit does not hit itself.
void TDUnit::die(const TDProto& p) {
    if (p.carrier) mMap.summonUnits(*this);
    mState = STATE_DYING;
    mMap.playSound(Tag("enemy", p.id, "die"));
    // The tower bonus is rounded to the nearest and the kill bonus rounded up. With a cost of 10
    // and both bonuses at 0.25, that is 3 + 10 + 3 = 16 gold.
    const auto r = static_cast<std::int32_t>(p.cost * goldIncomeBonus() + 0.5f);
    const auto gold =
        static_cast<std::int32_t>(static_cast<float>(r) + p.cost + std::ceil(mMap.mKillIncomeBonus * p.cost));
    if (mMap.mWallet != nullptr) mMap.mWallet->addKillReward(gold);
    if (mMap.mLabels != nullptr)
        mMap.mLabels->add(TDFloatingLabel::MONEY, mX, mY).mText = Wide("+ " + std::to_string(gold));
    mAnimTime = 0.0f;
    if (p.explodeStr > 0.0f) explode(p);
}

void TDUnit::explode(const TDProto& p) {
    mMap.startEffect(mMap.mScreenEffects, "mg_00", mPathX, mPathY, false);
    TDUnitList& units = mMap.mWaves->mUnits;
    for (std::size_t i = 0; i < units.size(); ++i) {
        TDUnit& other = *units[i];
        // Damage does not fall off with distance, and a unit exactly at the radius is still hit.
        // Exploding neighbours set off theirs in their own update, not inside this loop.
        if (other.mActive == 0 || other.isDying() || pathDistance(*this, other) > p.explodeRadius) continue;
        other.takeDamage(p.explodeStr);
    }
}

void TDUnit::raiseDead() {
    constexpr std::int32_t kRaised = 39;
    // Raised units do not rise again; otherwise one raiser could bring back the same body without
    // end.
    if (mEntry == nullptr || mEntry->mId == kRaised) return;
    TDUnit* raiser = nullptr;
    for (const std::unique_ptr<TDUnit>& unit : mMap.mWaves->mUnits) {
        if (unit.get() == this || unit->isDying()) continue;
        const TDProto* p = unit->currentProto();
        // A held or stopped raiser raises nobody.
        if (p == nullptr || !p->raiseDead || unit->isStopped() || pathDistance(*unit, *this) >= p->r)
            continue;
        // The first suitable raiser in the list is taken, not the nearest. The pointer is to the
        // unit itself and not to its slot, so it stays good if spawning makes the list grow.
        raiser = unit.get();
        break;
    }
    if (raiser == nullptr || mEntry->mWave == nullptr) return;
    if (mMap.requireProto(kRaised, "a raised unit") == nullptr) return;
    // The new entry takes over mY, from which laterally derives the offset, so the raised unit
    // walks in the same lane as the dead one.
    TDWaveSpawn& entry = mEntry->mWave->addEntry(kRaised, 1, mEntry->mY, TDWaveSpawn::SPAWNED);
    TDUnit* raised = mMap.spawnUnit(entry, routePoint(mRouteIndex));
    if (raised == nullptr) return;
    raised->takePlaceOf(*this);
    // The special animation serves as the rising: the new unit stands still until animate sets it
    // walking. A raiser already in its own special animation is not started over.
    raised->mState = STATE_SPECIAL;
    raised->mAnimTime = 0.0f;
    if (raiser->mState != STATE_SPECIAL) {
        raiser->mState = STATE_SPECIAL;
        raiser->mAnimTime = 0.0f;
    }
}

void TDUnit::hit(const TDBullet& bullet, bool direct) {
    // A unit brought to zero earlier in the frame waits for its update to die. Further hits are
    // ignored, so they add no effects or gold.
    if (mHealth <= 0.0f) return;
    const TDProto* t = bullet.mTowerProto;
    const TDProto* u = currentProto();
    if (t == nullptr || u == nullptr) return;
    TDTower* tower = bullet.mTower;
    const TDProto* ammo = mMap.findProto(t->ammoId);

    // The spot's "damage_mult" is a factor (1 for none), as its bonus icon shows.
    float damage = tower != nullptr ? tower->hitDamage(*t) : t->strength;
    float kept = 0.0f;
    int resisted = 0;
    // Averages what gets through over the damage types the unit resists; types it does not resist
    // are left out. Resists of 0.5 and 0.25 keep 0.5 and 0.75, on average 0.625, so 40 damage
    // becomes 25.
    for (int k = 0; k < 4; ++k) {
        if (u->resists[k] > 0.0f && t->damageTypes[k]) {
            kept += 1.0f - u->resists[k];
            ++resisted;
        }
    }
    if (resisted > 0) damage *= kept / static_cast<float>(resisted);
    if (!direct) {
        if (ammo == nullptr) {
            mMap.requireProto(t->ammoId, "a splash hit");
            return;
        }
        // Splash damage falls off in a line from the aim point: with a reach of 100, a unit 25
        // away takes three quarters. At or beyond the reach the share is 0.
        const float d = std::hypot(bullet.mAimX - mX, bullet.mAimY - mY);
        // No reach: only a unit right at the aim point is hit.
        const float share =
            ammo->r > 0.0f ? std::max(0.0f, (ammo->r - d) / ammo->r) : (d <= 0.0f ? 1.0f : 0.0f);
        damage *= share;
    }
    if (gFeatureFlags.effectImmunity && mImmunityTimer == 0.0f && resisted > 0) {
        mImmunityTimer = gFeatureFlags.effectImmunityDelay;
        if (mMap.mLabels != nullptr) mMap.mLabels->add(TDFloatingLabel::IMMUNE, mX, mY);
    }
    auto status = [&](std::unique_ptr<TDModifier> modifier, float period) {
        modifier->mPeriod = period;
        offerModifier(std::move(modifier));
    };
    // mayTakeModifier refuses a second modifier of the same owner, so among these the order is a
    // priority: a teleport accepted here shuts out a later one that shares its owner.
    if (t->teleportEnemy)
        status(std::make_unique<HoldAndTeleport>(mMap, std::string(), 0.0f, 3.0f, tower), -1.0f);
    if (t->dot) status(std::make_unique<DotModifier>(mMap, "health", 0.5f, 2.0f, tower), 0.9f);
    if (t->stun) status(std::make_unique<StunModifier>(mMap, "speed", 0.5f, 3.0f, tower), -1.0f);
    if (t->hold) status(std::make_unique<HoldModifier>(mMap, "speed", 0.5f, 3.0f, tower), -1.0f);
    // The fire belongs to the map and stays where the unit was hit, so it is not subject to the
    // one-per-owner rule.
    if (t->fireSplash) {
        auto fire = std::make_unique<FireSplashModifier>(mMap, std::string(), 1.0f, 10.0f, tower);
        fire->mPeriod = 1.0f;
        fire->mSize = 64.0f;
        fire->mX = mPathX;
        fire->mY = mPathY;
        mMap.mMapModifiers.push_back(std::move(fire));
    }
    if (t->goldIncome > 0) {
        const float income = tower != nullptr ? tower->spotParam("income_mult") : 0.0f;
        const auto shown = static_cast<std::int32_t>(income * static_cast<float>(t->goldIncome));
        if (mMap.mLabels != nullptr)
            mMap.mLabels->add(TDFloatingLabel::MONEY, mPathX, mPathY + 30.0f).mText =
                Wide("+ " + std::to_string(shown));
        if (mMap.mWallet != nullptr) mMap.mWallet->addGold(t->goldIncome);
    }
    // Only a direct hit spreads. The hits passed on have direct set to false, which keeps units
    // from splashing each other for ever.
    if (t->splash && direct) {
        if (ammo == nullptr) {
            mMap.requireProto(t->ammoId, "a splashing hit");
        } else {
            auto mark = std::make_unique<AreaDamageModifier>(mMap, std::string(), 0.0f, 1.5f, tower);
            mark->mSize = 100.0f;
            mark->mX = mPathX;
            mark->mY = mPathY;
            mMap.mMapModifiers.push_back(std::move(mark));
            TDUnitList& units = mMap.mWaves->mUnits;
            for (std::size_t i = 0; i < units.size(); ++i) {
                TDUnit& other = *units[i];
                if (&other == this || std::hypot(other.mX - mPathX, other.mY - mPathY) > ammo->r * 0.5f)
                    continue;
                other.hit(bullet, false);
            }
        }
    }
    takeDamage(damage);
}

void TDUnit::takeDamage(float amount) {
    if (isDying()) return;
    // The timer restarts even for an amount of 0, but only real damage ends invisibility. Health
    // may drop below zero here; update turns that into a death.
    mHitTimer = 2.5f;
    mHealth -= amount;
    if (amount > 0.0f) {
        mInvisibleTimer = 0.0f;
        mAlphaTarget = 1.0f;
    }
    if (mEntry != nullptr) mMap.playSound(Tag("enemy", mEntry->mId, "hit"));
}

// One modifier per owner at a time: a tower that keeps firing neither stacks nor renews its effect
// until the old one is gone. Intrinsic modifiers do not count.
bool TDUnit::mayTakeModifier(const TDModifier& modifier) const {
    for (const std::unique_ptr<TDModifier>& own : mModifiers) {
        if (!own->mIntrinsic && own->mOwner == modifier.mOwner) return false;
    }
    return true;
}

bool TDUnit::offerModifier(std::unique_ptr<TDModifier> modifier) {
    // A refused modifier is destroyed on return, since the unit was handed its ownership.
    if (modifier == nullptr || !mayTakeModifier(*modifier)) return false;
    mModifiers.push_back(std::move(modifier));
    return true;
}

// Skips the owner test, so modifiers added this way can stand beside others of the same owner.
void TDUnit::addModifier(std::unique_ptr<TDModifier> modifier) {
    if (modifier != nullptr) mModifiers.push_back(std::move(modifier));
}

// Drops the modifiers that point to this tower, so none is left with a dangling mOwner once the
// tower is destroyed.
void TDUnit::forgetTower(const TDTower* tower) {
    std::erase_if(mModifiers, [tower](const std::unique_ptr<TDModifier>& m) { return m->mOwner == tower; });
}

math::Rect TDUnit::hitRect() const {
    // Before a frame is chosen the rectangle has no size but still lies at the unit's position.
    if (mFrame == nullptr) return math::Rect(mX, mY, 0.0f, 0.0f);
    const TDProto* p = currentProto();
    const TDFrameList* unnamed =
        p != nullptr && p->graphic != nullptr ? p->graphic->findAnimation("") : nullptr;
    const math::Rect g = unnamed != nullptr && !unnamed->empty() ? unnamed->front()->mRect : math::Rect();
    const math::Rect& f = mFrame->mRect;
    // On the side the frame is drawn (the art faces left and is turned for the way right).
    const float b = mFacingLeft ? 1.0f : -1.0f;
    // Frames are placed relative to the first unnamed frame. With g.x 50, f.x 20 and a width of 40
    // the centre lies 10 to the right of mX when facing left, and 10 to the left when facing
    // right.
    const float cx = mX + b * (g.x - f.x - f.width / 2.0f);
    const float cy = mY + mFall + (f.y - g.y) + f.height / 2.0f;
    return math::Rect(cx - f.width / 2.0f, cy - f.height / 2.0f, f.width, f.height);
}

float TDUnit::goldIncomeBonus() const {
    float bonus = 0.0f;
    for (const std::unique_ptr<TDTower>& tower : mMap.mTowers) {
        const TDProto* tier = tower->currentProto();
        if (tier == nullptr || tier->goldIncome <= 0) continue;
        // The proto's health is read as a percentage here, and towers add up: two in range with 25
        // and 10 give 0.35.
        if (std::hypot(tower->mX - mX, tower->mY - mY) <= tower->range()) bonus += tier->health / 100.0f;
    }
    return bonus;
}
