/*
 * Owns the shots in flight and ties their lives to those of towers and units. add() starts the
 * launch effect and trail before storing a bullet, update() moves the bullets and then deletes the
 * finished ones, and draw() shows trails and images. Bullets and modifiers hold plain pointers, so
 * removeTower() and forgetUnit() have to run before a tower or unit is deleted.
 */
#include "Source/TD/TDBulletList.h"

#include <algorithm>
#include <string>

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/TDConfig.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

namespace {

// Read once: launch effects point away from the tower's muzzle.
bool fireParticlesFollowTheTower() {
    // The static keeps the first answer, so a later change of the setting has no effect while the
    // program runs.
    static const bool on = TDConfig::instance()->getBool("tower_fire_particles_direction", "is_active");
    return on;
}

}  // namespace

TDBulletList::TDBulletList(TDMap& map) : mMap(map) {}

TDBulletList::~TDBulletList() = default;

void TDBulletList::add(std::unique_ptr<TDBullet> bullet) {
    if (bullet == nullptr) return;
    // A bullet without a tower, such as a spell, is stored without a launch effect or trail from
    // here.
    const TDProto* ammo = bullet->mTower != nullptr ? bullet->ammunition() : nullptr;
    if (ammo != nullptr) {
        if (!ammo->onFire.empty()) {
            TDEffect* launch =
                mMap.startEffect(mMap.mScreenEffects, ammo->onFire, bullet->mX, bullet->mY, false);
            if (launch != nullptr && fireParticlesFollowTheTower())
                launch->mEmitter->SetDirection(bullet->mTower->mAngle - 180.0f);
        }
        std::string trail = ammo->onAmmo;
        // A name taken from text with CR LF line ends can keep its '\r', which would become part
        // of the emitter name. A value of just '\r' becomes empty and starts no trail.
        if (!trail.empty() && trail.back() == '\r') trail.pop_back();
        render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
        if (!trail.empty() && particles != nullptr) {
            bullet->mTrail.reset(particles->CreateEmitter(trail));
            // The emitter may be missing; the bullet then flies without a trail.
            if (bullet->mTrail != nullptr) {
                bullet->mTrail->SetPosition(math::Point2{bullet->mX, bullet->mY}, 1);
                bullet->mTrail->Play();
            }
        }
    }
    mBullets.push_back(std::move(bullet));
}

void TDBulletList::update(float dt) {
    // Goes by index because an update may append bullets, and growing the vector would break
    // iterators. Deleting waits until the pass is over, so no bullet is removed during its own
    // update.
    for (std::size_t i = 0; i < mBullets.size(); ++i) mBullets[i]->update(dt);
    std::erase_if(mBullets, [](const std::unique_ptr<TDBullet>& b) {
        if (b->mAlive != 0) return false;
        // The arc shot held its tower until it was gone.
        if (b->mTower != nullptr && b->mTower->mState == TOWER_SPECIAL_HOLD) {
            b->mTower->mState = TOWER_IDLE;
            b->mTower->mTimer = 0.0f;
        }
        return true;
    });
}

void TDBulletList::removeTower(const TDTower* tower) {
    if (tower == nullptr) return;  // spells have no tower
    std::erase_if(mBullets, [tower](const std::unique_ptr<TDBullet>& b) { return b->mTower == tower; });
    if (mMap.mWaves != nullptr) {
        for (const std::unique_ptr<TDUnit>& unit : mMap.mWaves->mUnits) {
            // A teleport still under way keeps going without its tower; the
            // other effects of the tower's hits end with it, so none is left
            // pointing at a deleted tower.
            for (const std::unique_ptr<TDModifier>& modifier : unit->mModifiers) modifier->forgetTower(tower);
            unit->forgetTower(tower);
        }
    }
    for (const std::unique_ptr<TDModifier>& modifier : mMap.mMapModifiers) {
        modifier->forgetTower(tower);
        // Cleared here as well, so no map modifier keeps the tower as owner whatever its
        // forgetTower() does.
        if (modifier->mOwner == tower) modifier->mOwner = nullptr;
    }
}

void TDBulletList::forgetUnit(const TDUnit* unit) {
    for (const std::unique_ptr<TDBullet>& bullet : mBullets) {
        if (bullet->mUnit == unit) bullet->mUnit = nullptr;
        // A bullet aimed at another unit can still list this one, so the list is cleaned for every
        // bullet.
        std::erase(bullet->mAffectedUnits, unit);
    }
}

void TDBulletList::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    graphics->mColor = render::Color();
    for (const std::unique_ptr<TDBullet>& bullet : mBullets) {
        // Comes before the graphic checks, so a bullet without an image still shows its trail.
        if (bullet->mTrail != nullptr) graphics->DrawParticles(bullet->mTrail.get());
        const TDProto* ammo = bullet->mTower != nullptr ? bullet->ammunition() : nullptr;
        if (ammo == nullptr || ammo->graphic == nullptr) continue;
        graphics->mState.blendMode = render::BLEND_ALPHA;
        if (ammo->graphic->isAnimated()) {
            if (bullet->mSpriteAnimation != nullptr)
                bullet->mSpriteAnimation->draw(bullet->mAngle, graphics, bullet->mX, bullet->mY);
        } else if (const render::ImageHandle* image = ammo->graphic->getImage()) {
            graphics->DrawImage(image).Translate({bullet->mX, bullet->mY});
        }
    }
}
