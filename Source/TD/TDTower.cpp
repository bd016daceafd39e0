/*
 * Runs a tower on the map from building to drawing. update() first decides whether nearby units
 * disable or debuff the tower, then collects units in range, chooses a target, turns, and moves a
 * state machine whose blast state calls fire(). The timer that update() advances also selects the
 * image in draw(), so state, timer and shot lock must change together. Prototypes are looked up
 * again by id for each use, while units, beams and marks belong to the level's lists and are held
 * here as plain pointers. Leaving a target therefore goes through setTarget() or resetTarget(),
 * which also release the beam.
 */
#include "Source/TD/TDTower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Base/RandomFloat.h"
#include "Core/Base/TextFormat.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/MagicTowerBoost.h"
#include "Source/TD/ShowInvisible.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDBeamParticle.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaves.h"

namespace {

constexpr float kPi = 3.14159265f;

// The first frame of an animation of the graphic, or null.
const TDFrameEntry* firstFrame(const TDGraphic* graphic, const char* animation) {
    const TDFrameList* frames = graphic != nullptr ? graphic->findAnimation(animation) : nullptr;
    return frames != nullptr && !frames->empty() ? frames->front().get() : nullptr;
}

// A whole frame number from a time and a rate that come from data.
std::size_t frameNumber(float timer, float fps) {
    // Rounds down: 0.25 s at 30 fps is 7.5, so frame 7. The negated test below also catches NaN,
    // and the cap keeps the value within what the cast can hold, since converting an out-of-range
    // float is undefined.
    const float n = std::floor(timer * fps);
    if (!(n > 0.0f)) return 0;
    if (n >= 1e6f) return 1000000;
    return static_cast<std::size_t>(n);
}

// The percentage by which `ratio` exceeds 1.
std::int32_t percentOver(float ratio) { return truncToInt32((ratio - 1.0f) * 100.0f); }

}  // namespace

TDTower::TDTower(TDMap& map) : mBonus(std::make_unique<TDProto>()), mMap(map) {}

// Reads the level's particle and sprite lists, so those must still exist when a tower is
// destroyed.
TDTower::~TDTower() {
    dropBeam();
    if (mDisableSprite != nullptr) removeSprite(mMap.mSprites, mDisableSprite);
    if (mDebuffSprite != nullptr) removeSprite(mMap.mSprites, mDebuffSprite);
}

void TDTower::init(const TDProto* base) {
    mTierLevel = 0;
    mBase = base;
    // The id must be set before refreshEffects() below, because currentProto() finds the prototype
    // through it.
    mBaseId = base != nullptr ? base->id : 0;
    mBonus = std::make_unique<TDProto>();
    if (base != nullptr && base->graphic != nullptr) {
        const math::Point2 size = base->graphic->getSize();
        mWidth = size.x;
        mHeight = size.y;
    }
    refreshEffects();
}

// mBase serves here only as a sign that init() got a prototype; the pointer itself is not
// followed, as it may be stale after a reload.
const TDProto* TDTower::baseProto() const { return mBase != nullptr ? mMap.findProto(mBaseId) : nullptr; }

const TDProto* TDTower::currentProto(int tier) const {
    const TDProto* base = baseProto();
    if (base == nullptr) return nullptr;
    if (tier != -1) return base->findTier(tier);
    if (mTierLevel == 0) return base;
    if (const TDProto* child = base->findTier(mTierLevel)) return child;
    // A tier level without a child of its own falls back to the last child, so a tower keeps a
    // usable prototype when the sheet has fewer tiers than it reached.
    return base->tiers.empty() ? base : base->tiers.back().get();
}

float TDTower::spotParam(const char* name) const {
    return mSpot != nullptr && mSpot->mSpot != nullptr ? mSpot->mSpot->param(name) : 0.0f;
}

float TDTower::radiusMultiplier() const {
    // spotParam() gives 0 for a missing parameter, so 0 has to mean "no factor" here; taken
    // literally it would shrink the range to nothing.
    const float m = spotParam("radius_mult");
    return m == 0.0f ? 1.0f : m;
}

float TDTower::damageMultiplier() const {
    const float m = spotParam("damage_mult");
    return m == 0.0f ? 1.0f : m;
}

float TDTower::hitDamage(const TDProto& tier) const {
    return (tier.strength + mBonus->strength) * damageMultiplier();
}

float TDTower::range() const {
    const TDProto* tier = currentProto();
    // The halving makes r a diameter: r 200 with a bonus of 20 and a radius_mult of 1.5 reaches
    // 220 x 1.5 x 0.5 = 165.
    return (mBonus->r + (tier != nullptr ? tier->r : 0.0f)) * radiusMultiplier() * 0.5f;
}

// --- Targets ------------------------------------------------------------------------------

float angleOf(float dx, float dy) {
    // The arguments are swapped from the usual atan2(y, x), which puts 0 on +y and 90 on +x. For
    // (-1, 0) the result is -90, which becomes 270.
    float a = std::atan2(dx, dy) * 180.0f / kPi;
    if (a < 0.0f) a += 360.0f;
    return a;
}

TDUnit* findNearestUnit(const std::vector<TDUnit*>& units, float x, float y) {
    TDUnit* nearest = nullptr;
    // Distances are compared squared, which saves the root and keeps the order. The starting value
    // is also a limit: a unit whose squared distance is 1e9 or more is not found.
    float best = 1e9f;
    for (TDUnit* unit : units) {
        const float dx = unit->mPathX - x;
        const float dy = unit->mPathY - y;
        const float d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            nearest = unit;
        }
    }
    return nearest;
}

void TDTower::unitsInRange(std::vector<TDUnit*>& out, float extra) const {
    // Cleared before the early return, so a caller reusing the vector gets an empty list rather
    // than old units. The pointers put in it belong to the wave list and last only as long as the
    // units do.
    out.clear();
    const TDProto* tier = currentProto();
    if (tier == nullptr || mMap.mWaves == nullptr) return;
    const float reach = range() + extra;
    for (const std::unique_ptr<TDUnit>& unit : mMap.mWaves->mUnits) {
        if (unit->isInvisible() || unit->isDying() || unit->mActive == 0 || unit->mHealth <= 0.0f) continue;
        if (!tier->air && unit->isFlyer()) continue;
        if (std::hypot(unit->mPathX - mX, unit->mPathY - mY) < reach) out.push_back(unit.get());
    }
}

TDUnit* TDTower::chooseTarget(const std::vector<TDUnit*>& units, TDUnit* current, bool prefer) const {
    auto among = [&units](const TDUnit* unit) {
        return unit != nullptr && std::find(units.begin(), units.end(), unit) != units.end();
    };
    if (!among(mTarget)) current = nullptr;
    // The player's marked unit wins even over a current target, but only while it is among the
    // given units; a marked unit out of reach changes nothing.
    if (prefer && among(mMap.mSelectedUnit)) return mMap.mSelectedUnit;
    if (current != nullptr) return current;
    if (!prefer) return findNearestUnit(units, mX, mY);
    std::vector<TDUnit*> candidates;
    for (TDUnit* unit : units) {
        if (unit->isFlyer()) candidates.push_back(unit);
    }
    if (candidates.empty()) candidates = units;
    if (candidates.empty()) return nullptr;
    // Stable, so units of equal health keep the level's order, and findNearestUnit() then settles
    // equal distances by that order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TDUnit* a, const TDUnit* b) { return a->mHealth < b->mHealth; });
    // Exact comparison works because this value is copied from one of the candidates. With health
    // 40, 25 and 25, the two at 25 remain and the nearer one is taken.
    const float weakest = candidates.front()->mHealth;
    std::erase_if(candidates, [weakest](const TDUnit* unit) { return unit->mHealth != weakest; });
    return findNearestUnit(candidates, mX, mY);
}

void TDTower::setTarget(TDUnit* target) {
    // A beam shows the hold on one unit: it must not follow a unit the tower
    // has let go, which may leave the game while the beam still draws.
    if (target != mTarget) dropBeam();
    // The state stays as it was, unlike in resetTarget(); callers that need a different state set
    // it themselves.
    mTarget = target;
}

void TDTower::resetTarget() {
    dropBeam();
    mTarget = nullptr;
    mState = TOWER_IDLE;
}

// Has to be called before the unit is deleted, since mTarget would otherwise dangle. It compares
// addresses and does not read the unit.
void TDTower::forgetUnit(const TDUnit* unit) {
    if (unit != nullptr && mTarget == unit) resetTarget();
}

TDBeamParticle* TDTower::liveBeam() {
    if (mBeam == nullptr) return nullptr;
    // mBeam may point to a deleted particle, so it is compared by address and not followed until
    // the list confirms it. Use this method instead of reading mBeam directly.
    for (const std::unique_ptr<TDParticle>& particle : mMap.mParticles) {
        if (particle.get() == mBeam) return mBeam;
    }
    // The level deletes a beam once it stops running, whoever stopped it.
    mBeam = nullptr;
    return nullptr;
}

void TDTower::dropBeam() {
    TDBeamParticle* beam = liveBeam();
    if (beam == nullptr) return;
    if (beam->allRunning()) beam->stop();
    // Clearing the beam's target keeps a beam that stays in the list a little longer from
    // following the unit.
    beam->mTarget = nullptr;
    mBeam = nullptr;
}

// --- Effects and marks ----------------------------------------------------------------------

void TDTower::refreshEffects() {
    // The old effects go first, so a tier change does not leave the previous tier's boost or
    // reveal running beside the new one.
    mEffects.clear();
    const TDProto* tier = currentProto();
    if (tier != nullptr && tier->boostTower)
        mEffects.push_back(std::make_unique<MagicTowerBoost>(mMap, std::string(), 0.0f, -1.0f, this));
    if (tier != nullptr && tier->showInvisible)
        mEffects.push_back(std::make_unique<ShowInvisible>(mMap, std::string(), 0.0f, -1.0f, this));
    // Moves the owning pointers inside the level's list, so after init() or upgrade() a position
    // in that list may hold another tower. It orders only towers already in the list.
    std::stable_sort(mMap.mTowers.begin(), mMap.mTowers.end(), boostTowersFirst);
}

bool TDTower::nearUnitWith(bool TDProtoFields::*flag, float reachFactor) const {
    if (mMap.mWaves == nullptr) return false;
    for (const std::unique_ptr<TDUnit>& unit : mMap.mWaves->mUnits) {
        const TDProto* p = unit->currentProto();
        if (p == nullptr || !(p->*flag) || unit->isStopped()) continue;
        // Measures to the unit's mX and mY, not to the path position used for aiming, and includes
        // the edge. A unit with r 200 and a factor of 0.5 affects towers up to 100 away.
        if (std::hypot(unit->mX - mX, unit->mY - mY) <= p->r * reachFactor) return true;
    }
    return false;
}

bool TDTower::blockedByUnits() const {
    return !mSpellBoosted && nearUnitWith(&TDProtoFields::blockTower, 0.5f);
}

bool TDTower::debuffedByUnits() const {
    return !mSpellBoosted && nearUnitWith(&TDProtoFields::debuffTower, 1.0f);
}

// Takes the member pointer by reference so that list and pointer change together: the sprite list
// owns the mark, the pointer finds it for removal. Calling it every frame with the same flag does
// nothing. An fps of 0 keeps the animation's own rate.
void TDTower::showMark(TDAnimatedSprite*& mark, bool on, const char16_t* graphic, float fps) {
    if (on && mark == nullptr) {
        auto sprite = std::make_unique<TDAnimatedSprite>(graphic);
        sprite->mLoop = true;
        sprite->mX = mX;
        sprite->mY = mY;
        if (fps > 0.0f) sprite->mAnimation->mFps = fps;
        mark = sprite.get();
        mMap.mSprites.push_back(std::move(sprite));
    } else if (!on && mark != nullptr) {
        removeSprite(mMap.mSprites, mark);
        mark = nullptr;
    }
}

void TDTower::addImprovementBonus() {
    // Each improvement adds the base's improvement factor of its strength and
    // reach, with the frame's other bonuses (the level clears them every frame).
    const TDProto* base = baseProto();
    if (base == nullptr || mImprovementCount <= 0) return;
    // Two improvements with a tierK of 0.1 give a share of 0.2, so a base strength of 50 adds 10.
    // The share is of the base's values, so an upgrade does not alter the amount.
    const float share = static_cast<float>(mImprovementCount) * base->tierK;
    mBonus->strength += base->strength * share;
    mBonus->r += base->r * share;
}

// --- The frame ------------------------------------------------------------------------------

std::size_t TDTower::frameCount(const TDProto& tier, const char* animation) {
    return tier.graphic != nullptr ? tier.graphic->frameCount(animation) : 0;
}

const TDFrameEntry* TDTower::frameOf(const TDProto& tier, const char* animation, std::size_t index) {
    const TDFrameList* frames = tier.graphic != nullptr ? tier.graphic->findAnimation(animation) : nullptr;
    if (frames == nullptr || index >= frames->size()) return nullptr;
    return (*frames)[index].get();
}

bool TDTower::turn(float dt) {
    // Rounds to the nearest direction: 5 degrees gives sector 0, 6 degrees gives sector 1. Aiming
    // counts as done once both angles share a sector, not when they are equal.
    const auto sector = [](float angle) { return static_cast<int>(angle / kSector + 0.5f); };
    const int goal = sector(mTargetAngle);
    if (sector(mAngle) == goal) return true;
    float direction;
    // Picks the shorter way round. From 350 to 10 the way up is 360 - 350 + 10 = 20, below 180, so
    // the angle grows through 360 and update() wraps it afterwards.
    if (mAngle > mTargetAngle)
        direction = 360.0f - mAngle + mTargetAngle < 180.0f ? 1.0f : -1.0f;
    else
        direction = 360.0f - mTargetAngle + mAngle < 180.0f ? -1.0f : 1.0f;
    // One full circle per second, 6 degrees in an update of 1/60 s. The passing test below stops
    // the step at the target so that it does not swing to and fro across it.
    const float next = mAngle + direction * 360.0f * dt;
    const bool passes = (direction > 0.0f && mAngle < mTargetAngle && next > mTargetAngle) ||
                        (direction < 0.0f && mAngle > mTargetAngle && next < mTargetAngle);
    mAngle = passes ? mTargetAngle : next;
    return sector(mAngle) == goal;
}

void TDTower::endBlast(const TDProto& tier, int state) {
    mState = state;
    // A cooldown of 1.0 with a bonus of 0.2 gives 0.8 s, or 1.2 s while debuffed. The bonus and
    // debuff of this moment are fixed into the wait.
    mCooldown = (tier.cooldown - mBonus->cooldown) * (mDebuffed ? 1.5f : 1.0f);
    // The special hold keeps its timer and lock: draw() needs the timer to go on showing the end
    // of the blast.
    if (state == TOWER_IDLE || state == TOWER_BEAM_HOLD) {
        mTimer = 0.0f;
        mShotLock = false;
    }
}

void TDTower::update(float dt) {
    if (mFadeRate != 0.0f) {
        // The fade runs on the level's mFrameTime rather than dt. At the initial rate of 1.5 a new
        // tower is opaque after about 0.67 s, and the rate of 0 then ends the fade.
        mAlpha += mFadeRate * mMap.mFrameTime;
        if (mAlpha > 1.0f) {
            mAlpha = 1.0f;
            mFadeRate = 0.0f;
        } else if (mAlpha < 0.0f) {
            mAlpha = 0.0f;
            mFadeRate = 0.0f;
        }
    }
    // Comes before anything that reads the bonus, since range(), and with it the target choice,
    // depends on it.
    addImprovementBonus();

    mDisabled = blockedByUnits();
    showMark(mDisableSprite, mDisabled, u"td/disabletower", 0.0f);
    // While disabled, waits, cooldown, aim, blast and the tower's own effects all stand still, and
    // the debuff flag keeps its last value.
    if (mDisabled) return;
    mDebuffed = debuffedByUnits();
    showMark(mDebuffSprite, mDebuffed, u"td/tower_debuff", 10.0f);

    mWait = std::max(0.0f, mWait - dt);
    mCooldown = std::max(0.0f, mCooldown - dt);

    const TDProto* tier = currentProto();
    if (tier == nullptr) return;
    std::vector<TDUnit*> inRange;
    unitsInRange(inRange, 0.0f);

    // From the shot until endBlast() the lock keeps the target, so the tower does not turn to
    // another unit in mid-blast. A target lost meanwhile reopens the choice.
    if (!mShotLock || mTarget == nullptr) {
        // A strength of exactly -1 marks a tier that takes no target and so does not shoot.
        if (tier->strength == -1.0f) {
            setTarget(nullptr);
        } else if (!inRange.empty()) {
            setTarget(chooseTarget(inRange, mTarget, true));
            if (mState == TOWER_IDLE) mState = TOWER_AIM;
        } else {
            // A ring 100 beyond the range lets the tower turn toward approaching units early. It
            // cannot fire at them yet, because the blast below needs a unit in inRange.
            std::vector<TDUnit*> near;
            unitsInRange(near, 100.0f);
            if (!near.empty()) {
                if (std::find(near.begin(), near.end(), mTarget) == near.end())
                    setTarget(findNearestUnit(near, mX, mY));
                mState = TOWER_AIM;
            } else {
                // resetTarget() leaves the state Idle, so the test below starts a turn to a random
                // direction in the same update.
                if (mTarget != nullptr) resetTarget();
                if (mState == TOWER_IDLE) {
                    mState = TOWER_IDLE_TURN;
                    mTargetAngle = math::RandomFloat() * 360.0f;
                }
            }
        }
    }

    if (mTarget != nullptr && mState != TOWER_BEAM_HOLD && mState != TOWER_SPECIAL_HOLD) {
        const float a = angleOf(mTarget->mPathX - mX, mTarget->mPathY - mY);
        // The goal changes only when the unit enters another sector, which keeps small movements
        // from restarting the turn. With a goal of 50 (sector 4), a bearing of 55 changes nothing,
        // while 57 (sector 5) becomes the new goal.
        if (std::floor(a / kSector) != std::floor(mTargetAngle / kSector)) mTargetAngle = a;
        mTargetAngle = std::floor(mTargetAngle);
    }

    const bool aimed = turn(dt);
    if (aimed && !inRange.empty() && mState == TOWER_AIM) {
        mAngle = mTargetAngle;
        // With cooldown left the tower stays in Aim and goes on tracking. Otherwise the switch
        // below sees the new state at once, so the shot leaves in this same update.
        if (mCooldown <= 0.0f) {
            mState = TOWER_BLAST;
            mTimer = 0.0f;
        }
    }

    const float fps = tier->fps;
    switch (mState) {
        case TOWER_IDLE:
        case TOWER_AIM:
            if (!tier->rotating) {
                mTimer += dt;
                if (mTimer > static_cast<float>(frameCount(*tier, "idle")) / fps) mTimer = 0.0f;
            }
            break;
        case TOWER_IDLE_TURN:
            if (aimed) {
                mState = TOWER_WAIT;
                mWait = 3.0f;
            }
            break;
        case TOWER_WAIT:
            // The wait falls twice per update: 3.0 lasts 1.5 s.
            mWait -= dt;
            if (mWait <= 0.0f) mState = TOWER_IDLE;
            break;
        case TOWER_BLAST: {
            // A timer of exactly 0 marks the first update of a blast, so the shot goes off once;
            // this relies on dt being above 0 to move the timer on.
            if (mTimer == 0.0f) {
                mShotLock = true;
                fire();
            }
            mTimer += dt;
            const float blastLength = static_cast<float>(frameCount(*tier, "blast")) / fps;
            if (tier->rotating) {
                // A rotating tier has four images per direction, so its blast lasts four frames,
                // about 0.13 s at 30 fps, whatever the length of the animation.
                if (mTimer > 4.0f / fps) endBlast(*tier, TOWER_IDLE);
            } else if (mTimer > blastLength) {
                if (tier->ammoId == kArcAmmunition) {
                    // The arc shot ends the hold when it lands (the bullet list).
                    setTarget(nullptr);
                    // Cuts off the overshoot so that draw() holds the last blast image: 12 frames
                    // at 24 fps give 0.5 s, frame number 12, less one is index 11.
                    mTimer = blastLength;
                    endBlast(*tier, TOWER_SPECIAL_HOLD);
                } else {
                    endBlast(*tier, tier->teleportEnemy ? TOWER_BEAM_HOLD : TOWER_IDLE);
                }
            }
            break;
        }
        case TOWER_BEAM_HOLD:
            mTimer += dt;
            // endBlast() set the timer to 0 on entering this state, so the beam stays for 0.2 s
            // after the blast.
            if (mTimer > 0.2f) dropBeam();
            break;
        default:
            break;
    }

    // One correction is enough because a turn step stays below a full circle for any dt under a
    // second.
    if (mAngle < 0.0f)
        mAngle += 360.0f;
    else if (mAngle > 360.0f)
        mAngle -= 360.0f;

    updateModifiers(mEffects, nullptr, dt);

    // A beam that no longer runs all through is gone at the level's next frame;
    // until then it must not follow a unit that may leave in this one.
    if (TDBeamParticle* beam = liveBeam(); beam != nullptr && !beam->allRunning()) dropBeam();
}

void TDTower::fire() {
    const TDProto* tier = currentProto();
    if (mTarget == nullptr || tier == nullptr) return;
    mMap.playSound("tower" + std::to_string(tier->id) + "shot");
    if (tier->speed == -1.0f && tier->teleportEnemy) {
        // One beam at a time, and a unit already held is not caught again. The blast still plays
        // through, and its sound has already started.
        if (liveBeam() != nullptr || mTarget->mState == TDUnit::STATE_HELD) return;
        // The muzzle: the "s_point" of the graphic against its "base_point";
        // a graphic without them fires from the tower's centre.
        const float w = mWidth * 0.5f;
        const float h = mHeight * 0.5f;
        const TDFrameEntry* s = firstFrame(tier->graphic, "s_point");
        const TDFrameEntry* b = firstFrame(tier->graphic, "base_point");
        const float sx = s != nullptr ? s->mRect.x : w;
        const float sy = s != nullptr ? s->mRect.y : h;
        const float bx = b != nullptr ? b->mRect.x : w;
        const float by = b != nullptr ? b->mRect.y : h;
        // With w 50, an s_point x of 60 and a base_point x of 50, the beam starts at mX + 10. With
        // h 40, an s_point y of 10 and a base_point y of 70, it starts at mY - 60, which is higher
        // on the screen.
        const float x = mX - ((w - sx) + (w - bx));
        const float y = mY - ((h - sy) - (h - by));
        auto beam = std::make_unique<TDBeamParticle>(mTarget, x, y, "t_line");
        // Taken before the move below, which leaves the local pointer empty.
        mBeam = beam.get();
        mMap.mParticles.push_back(std::move(beam));
        mTarget->mState = TDUnit::STATE_HELD;
        mTarget->mAnimTime = 0.0f;
        // This bullet does not enter the bullet list: it exists for the one call, so that the unit
        // is hit at once by this tower without a flight, and is gone when the block ends.
        TDBullet hold(mMap, this, mTarget);
        mTarget->hit(hold, true);
        return;
    }
    if (mMap.mBullets != nullptr) mMap.mBullets->add(std::make_unique<TDBullet>(mMap, this, mTarget));
}

// --- Upgrades -------------------------------------------------------------------------------

std::int32_t TDTower::crystalsForCost(float cost) { return truncToInt32(std::ceil(cost / kGoldPerCrystal)); }

// Percentages are relative to the old tier and lose their fraction: a range from 200 to 250 shows
// 25. A stat that gets worse gives a negative number.
base::WString TDTower::upgradeSummary(const TDProto& from, const TDProto& to) {
    LocalStrings* strings = LocalStrings::GetInstance();
    base::WString text;
    auto add = [&](const char16_t* key, std::int32_t percent) {
        base::TextFormat<char16_t> line(strings->get(key));
        line % percent;
        text += line.GetText();
    };
    // A stat that was 0 (or becomes 0 where it divides) has no percentage to show.
    if (to.r != from.r && from.r > 0.0f) add(u"towerUpgradeInfoRange", percentOver(to.r / from.r));
    if (to.strength != from.strength && from.strength > 0.0f)
        add(u"towerUpgradeInfoDamage", percentOver(to.strength / from.strength));
    // The ratio is turned over because a shorter cooldown means faster fire: from 1.5 to 1.0 it is
    // 1.5, shown as 50.
    if (to.cooldown != from.cooldown && to.cooldown > 0.0f)
        add(u"towerUpgradeInfoRof", percentOver(from.cooldown / to.cooldown));
    if (to.goldIncome != from.goldIncome && from.goldIncome > 0) {
        add(u"towerUpgradeInfoIncome",
            percentOver(static_cast<float>(to.goldIncome) / static_cast<float>(from.goldIncome)));
    }
    return text;
}

void TDTower::upgrade(int tier, float cost) {
    const TDProto* next = currentProto(tier);
    if (next == nullptr || mMap.mWallet == nullptr) return;
    TDWallet& wallet = *mMap.mWallet;
    if (cost > static_cast<float>(wallet.mGold)) {
        if (!gFeatureFlags.premiumPointsTowerUpgrade) return;
        // Converts the whole cost, not just the missing gold: 120 / 50 is 2.4, so 3 crystals.
        // Nothing is spent or changed on this path; the level gets the offer with the tier and
        // cost.
        const std::int32_t crystals = crystalsForCost(cost);
        if (wallet.mCrystals >= crystals) mMap.offerCrystalUpgrade(*this, tier, cost, crystals);
        return;
    }
    wallet.spendGold(truncToInt32(cost));
    // The old prototype must be read before mTierLevel changes below, or the summary would compare
    // the new tier with itself.
    if (const TDProto* old = currentProto(); old != nullptr && mMap.mLabels != nullptr) {
        TDFloatingLabel& label = mMap.mLabels->add(TDFloatingLabel::SUMMARY, mAnchorX, mAnchorY - 30.0f);
        label.mText = upgradeSummary(*old, *next);
        label.mLife = 2.5f;
    }
    mTierLevel = tier;
    // Ends any blast in progress, so the new tier does not continue with a timer measured against
    // the old animation. The remaining cooldown is kept.
    mTimer = 0.0f;
    mState = TOWER_IDLE;
    mShotLock = false;
    setTarget(nullptr);
    // Must follow the new tier level, since the effects and the list order are taken from
    // currentProto().
    refreshEffects();
    if (next->graphic != nullptr) {
        const math::Point2 size = next->graphic->getSize();
        mWidth = size.x;
        mHeight = size.y;
    }
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    if (render::ParticleEmitter* emitter =
            particles != nullptr ? particles->CreateEmitter("upgrade") : nullptr) {
        emitter->SetPosition(math::Point2{mAnchorX, mAnchorY + 15.0f}, 1);
        emitter->Play();
        mMap.mEmitters.emplace_back(emitter);
    }
    mMap.playSound("upgradeTower");
    mMap.tutorialEvent("tower_upgraded");
}

float TDTower::improveCost() const {
    const TDProto* tier = currentProto();
    return tier != nullptr ? tier->tierCost : 0.0f;
}

void TDTower::improve() {
    const TDProto* base = baseProto();
    if (base == nullptr) return;
    // At the limit the count starts again, and nothing is charged for it.
    if (mImprovementCount >= base->tierUpdates) {
        mImprovementCount = 0;
        return;
    }
    const float cost = improveCost();
    if (static_cast<float>(mMap.mImprovementPoints) < cost) return;
    mMap.mImprovementPoints -= truncToInt32(cost);
    ++mImprovementCount;
    // Breaks off a running blast as upgrade() does, but keeps the target, the tier and the
    // effects.
    mTimer = 0.0f;
    mState = TOWER_IDLE;
    mShotLock = false;
}

// --- Drawing --------------------------------------------------------------------------------

void TDTower::draw(render::Graphics* graphics) {
    const TDProto* tier = currentProto();
    if (tier == nullptr) return;
    // Images run against the angle: 0 gives 31 and 90 gives 31 - 8 = 23. An angle of exactly 360
    // gives -1, which the last correction turns into 31, the same image as for 0.
    int dir = 31 - static_cast<int>(std::floor(mAngle / kSector));
    if (dir > 31) dir -= 32;
    if (dir < 0) dir = 31;
    const std::size_t played = frameNumber(mTimer, tier->fps);
    // Needs a count above 0, as count - 1 would wrap round to a huge number; the callers test that
    // first.
    auto clamped = [](std::size_t index, std::size_t count) { return std::min(index, count - 1); };
    const TDFrameEntry* frame = nullptr;
    if (tier->rotating) {
        mDirectionIndex = dir;
        const std::size_t count = frameCount(*tier, "");
        // Each direction owns four consecutive images, so direction 23 uses 92 to 95. Outside a
        // blast the first of the four is shown.
        const std::size_t first = static_cast<std::size_t>(dir) * 4;
        if (count > 0)
            frame = frameOf(*tier, "", clamped(first + (mState == TOWER_BLAST ? played : 0), count));
    } else if (mState == TOWER_BLAST || mState == TOWER_SPECIAL_HOLD) {
        const std::size_t count = frameCount(*tier, "blast");
        const std::size_t index = mState == TOWER_BLAST ? played : (played > 0 ? played - 1 : 0);
        if (count > 0) frame = frameOf(*tier, "blast", clamped(index, count));
    } else {
        const std::size_t count = frameCount(*tier, "idle");
        if (count > 0) frame = frameOf(*tier, "idle", played < count ? played : 0);
    }
    if (frame != nullptr) {
        const math::Rect& f = frame->mRect;
        // The position is that of the image's centre, hence the half sizes. A rect x of 20, a
        // width of 40 and a base point x of 50 put it at mAnchorX - 10.
        float x = mAnchorX + f.x + f.width * 0.5f;
        float y = mAnchorY + f.y + f.height * 0.5f;
        // The base point of the graphic sits on the anchor.
        if (const TDFrameEntry* b = firstFrame(tier->graphic, "base_point")) {
            x -= b->mRect.x;
            y -= b->mRect.y;
        } else {
            // Without a base point, the bottom centre of the whole graphic stands on the anchor.
            x -= mWidth * 0.5f;
            y -= mHeight;
        }
        // Fills an entry from the level's queue instead of changing the graphic's own frame, which
        // other towers with the same graphic also read.
        TDFrameEntry* queued = mMap.queueFrame(mMap.mDrawTowers);
        queued->setImage(frame->getImage());
        queued->mRect = f;
        queued->mTransform.Reset();
        queued->mTransform.Translate(x, y);
        // Sorting by the anchor, not by the image centre, makes the order depend on where the
        // tower stands rather than on how tall its image is.
        queued->mSortKey = mAnchorY;
        queued->mColor = render::Color(1.0f, 1.0f, 1.0f, mAlpha);
    }
    if (graphics != nullptr && mMap.mDevOverlay[2] && mTarget != nullptr)
        graphics->DrawLine({mX, mY}, {mTarget->mPathX, mTarget->mPathY});
}

void TDTower::drawOverlay(render::Graphics* graphics) {
    const TDProto* tier = currentProto();
    if (graphics == nullptr || tier == nullptr) return;
    // Map to screen: an mX of 100 at scale 2 with offset 10 gives 210. The distances added further
    // down are in screen units and do not grow with the zoom.
    const float x = mX * mMap.mViewScale + mMap.mViewOffset.x;
    const float y = mY * mMap.mViewScale + mMap.mViewOffset.y;
    // The bounds also protect the array index below, which is stars - 1.
    if (tier->stars >= 1 && tier->stars <= 3) {
        if (const render::ImageHandle* mark = mMap.mTierMarks[static_cast<std::size_t>(tier->stars - 1)]) {
            const float left = x - static_cast<float>(mark->GetWidth() / 2);
            const float top = y - static_cast<float>(mark->GetHeight() / 2) + 40.0f;
            for (int i = 0; i < tier->stars; ++i) graphics->DrawImage(mark).Translate({left, top});
        }
    }
    if (mTowerBoosted && mMap.mPowerBuffIcon != nullptr) {
        graphics->DrawImage(mMap.mPowerBuffIcon)
            .Translate({x, y - 50.0f})
            ->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
    }
}

// Two boosting towers, or two others, compare as equal, as std::stable_sort requires of an
// ordering, so they keep their places. A tower without a prototype counts as not boosting; the
// list must hold no null pointers.
bool boostTowersFirst(const std::unique_ptr<TDTower>& a, const std::unique_ptr<TDTower>& b) {
    const TDProto* pa = a->currentProto();
    const TDProto* pb = b->currentProto();
    return (pa != nullptr && pa->boostTower) && !(pb != nullptr && pb->boostTower);
}
