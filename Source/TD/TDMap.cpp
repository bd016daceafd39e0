// The level controller's construction, teardown, frame update and mouse entry
// points, and the small services the whole world shares.
#include "Source/TD/TDMap.h"

#include <algorithm>

#include "Core/Base/Log.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/RenderTarget.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDAmbientEffect.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDButtonFrame.h"
#include "Source/TD/TDConfig.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMapScreens.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDParticle.h"
#include "Source/TD/TDPathCache.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDTutorial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaveHint.h"
#include "Source/TD/TDWaves.h"

namespace {

// A playing copy of the named emitter, or null (logged) when the particle file has none.
std::unique_ptr<render::ParticleEmitter> PlayingEmitter(const std::string& name) {
    // Without a particle system the result is the same null as for an unknown name, so whoever
    // keeps the emitter tests it before use.
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    std::unique_ptr<render::ParticleEmitter> emitter(particles != nullptr ? particles->CreateEmitter(name)
                                                                          : nullptr);
    if (emitter == nullptr) {
        ZM_LOG(u"no particle effect '%s'", base::ToWide(base::ENCODING_UTF8, name));
        return nullptr;
    }
    emitter->Play();
    return emitter;
}

}  // namespace

// The order counts. The wallet and its callbacks come before the HUD and the progress, so those
// callbacks must cope with either being absent. The HUD has to stand before its buttons are looked
// up, and the progress before the difficulty is read from it.
TDMap::TDMap() {
    mScreens = std::make_unique<TDMapScreens>(*this);
    // The array has no initialiser in the class, so this gives each switch its first value: on.
    mUiFlags.fill(true);
    readFeatures();
    mUpgrades = std::make_unique<TDUpgradeList>();
    mUpgrades->load(u"td/upgrades.xml");
    mPathCache = std::make_unique<TDPathCache>();
    // The address of the member is handed over, not a copy; the destructor replaces it with null
    // before the member goes.
    TDButtonFrame::setGameArea(&mGameArea);
    preloadResources();
    mUnlocks = std::make_unique<TDUnlockTable>();
    mUnlocks->load(u"td/unlocks.csv");
    mEnemyMarker = std::make_unique<TDSpriteAnimation>(u"td/enemy_spot", "");
    mState = STATE_NONE;
    mSpeed = 1.0f;
    mNeedSpot = -1;
    mBlockUi = 0;
    mLevel = 0;
    mEpisode = 0;
    tq::SoundTags::GetInstance()->Load(u"td/sounds_sheet.csv");
    mWallet = std::make_unique<TDWallet>();
    mWallet->mOnCoinsChanged = [this] { refreshCoinsText(); };
    // Every change of the crystals is saved to the profile at once.
    mWallet->mOnCrystalsChanged = [this] {
        refreshCrystalsText();
        // The progress is made later than this callback and released before the wallet, which
        // lives until the members are destroyed. In both spans a change of crystals reaches no
        // profile.
        if (mProgress != nullptr) mProgress->setGems(mWallet->mCrystals);
    };
    mHud = std::make_unique<HUD>(*this);
    mSpells = std::make_unique<TDSpellTable>();
    mSpells->load(u"td/spells_sheet.csv", TDResources::getRender());
    for (const char16_t* active : {u"speed_btn_ac", u"pause_btn_ac", u"play_btn_ac", u"options_btn_ac"}) {
        if (TDButtonFrame* button = mHud->findButton(active)) button->mVisible = false;
    }
    mProgress = std::make_unique<ProfileProgress>(this);
    // The sound tags hold a plain pointer to the progress, which this object owns; the destructor
    // withdraws it before deleting the progress.
    tq::SoundTags::GetInstance()->setProgress(mProgress.get());
    mDifficulty = static_cast<TDDifficulty>(mProgress->getMode());
    mWaves = std::make_unique<TDWaveManager>(*this);
    mBullets = std::make_unique<TDBulletList>(*this);
    mMapScale = 1.0f;
    loadSheets();
    mSpellCursorEmitter = PlayingEmitter("active");
    mSpeedButtonEmitter = PlayingEmitter("active_btn");
    updateSpeedButtons();
    HUDServices& services = hudServices();
    services.hasTowers = [this] { return !mTowers.empty(); };
    services.openLevel = [this] { openLevel(); };
}

TDMap::~TDMap() {
    // What points into the level goes before what it points at: the menu and
    // the HUD with its screens, the sprites and bullets that refer to units and towers, the map
    // modifiers (a towers boost lets every tower go), the units (their
    // modifiers stop their portals among the level's effects), then the towers.
    HUDServices& services = hudServices();
    // Both services capture this object, so they are cut off first, before a call through them
    // could meet a level that is partly gone.
    services.hasTowers = nullptr;
    services.openLevel = nullptr;
    mContextMenu.reset();
    mHud.reset();
    // A plain pointer to a unit owned by the waves, cleared before they are released.
    mSelectedUnit = nullptr;
    mSprites.clear();
    mDrops.clear();
    mBullets.reset();
    mMapModifiers.clear();
    mWaves.reset();
    mTowers.clear();
    mParticles.clear();
    mAmbientEffects.clear();
    // The lists may hold frames of the scene, so they are emptied while the scene still exists.
    clearDrawLists();
    mLevelEffects.clear();
    mScreenEffects.clear();
    mEmitters.clear();
    mSpellCursorEmitter.reset();
    mSpeedButtonEmitter.reset();
    mWaveHint.reset();
    mLabels.reset();
    mScene.reset();
    mSpots.clear();
    mGraph.clear();
    mPathCache.reset();
    mEnemyMarker.reset();
    mPathOverlay.reset();
    mSpells.reset();
    mProtos.reset();
    // The icon members only borrow images of the graphics cache. Its graphics go after the menu,
    // the HUD, the labels and the scene, which were given such images or may show them.
    if (TDResources* cache = TDResources::PeekInstance()) cache->deleteGraphics();
    TDButtonFrame::setGameArea(nullptr);
    tq::SoundTags* tags = tq::SoundTags::PeekInstance();
    // Withdrawn only when the tags still point at this object's progress; one set by somebody else
    // stays.
    if (tags != nullptr && tags->getProgress() == mProgress.get()) tags->setProgress(nullptr);
    mProgress.reset();
}

void TDMap::readFeatures() {
    TDConfig* config = TDConfig::instance();
    mFeatures.dropsOnMobDead = config->getBool("premium_points_on_mob_dead", "is_active");
    mFeatures.shadowMobAir = config->getBool("shadow_mob_air", "is_active");
    mFeatures.shadowMobGround = config->getBool("shadow_mob_ground", "is_active");
}

void TDMap::preloadResources() {
    TDResources::GetInstance()->preloadAtlases();
    loadUiIcons();
    // Set last, because update does nothing until it is true.
    mResourcesReady = true;
}

void TDMap::loadUiIcons() {
    const TDGraphic* ui = TDResources::GetInstance()->findGraphic(u"td/ui");
    // A missing graphic or frame yields null instead of stopping the load, so any of the icons
    // below can be null.
    auto image = [ui](const char16_t* name) -> render::ImageHandle* {
        const TDFrameEntry* frame = ui != nullptr ? ui->findFrame(name, "") : nullptr;
        return frame != nullptr ? frame->getImage() : nullptr;
    };
    mWaveHint = std::make_unique<TDWaveHint>(image(u"ui/wave_hint"));
    mLabels = std::make_unique<TDFloatingLabels>(image(u"ui/immune"), image(u"ui/money"));
    mBrushIcon = image(u"ui/brush");
    mPowerBuffIcon = image(u"ui/power_buff");
    mTier2Icon = image(u"ui/lvl2");
    mTier3Icon = image(u"ui/lvl3");
    mSellIcon = image(u"ui/sell");
    mBuyIcon = image(u"ui/buy");
    mGemIcon = image(u"ui/context_gem");
    mHealthBarImage = image(u"ui/bar");
    mRadiusImage = image(u"ui/radius");
    mTierMarks = {image(u"ui/l1"), image(u"ui/l2"), image(u"ui/l3")};
    loadContextMenuIcons(ui, mTowerIcons, mAbilityIcons);
}

// --- The frame ------------------------------------------------------------------------

void TDMap::update(float dt) {
    if (!mResourcesReady) return;
    // Two clocks run through the frame: s is game time, dt real time. At speed 2 a frame of 0.02
    // gives s = 0.04, while the menu, the HUD and the tutorial still advance by 0.02. At speed 0
    // only the real clock moves.
    const float s = mSpeed * dt;
    mFrameTime = dt;
    mGameTime += s;
    if (mEnemyMarker != nullptr) mEnemyMarker->update(dt);
    // Done ahead of the state check below, so a dying unit loses the selection in every state.
    if (mSelectedUnit != nullptr && mSelectedUnit->isDying()) mSelectedUnit = nullptr;
    if (mContextMenu != nullptr) {
        mContextMenu->update(dt);
        // A menu whose closing has ended is gone before the next click.
        if (!mContextMenu->mOpen) mContextMenu.reset();
    }
    if (mSelectedSpell != nullptr && mSpellCursorEmitter != nullptr) mSpellCursorEmitter->Update(s);
    if (mSpeedButtonEmitter != nullptr) {
        mSpeedButtonEmitter->Update(s);
        // The emitter is started again once it has run out, which keeps the button's effect
        // repeating.
        if (mSpeedButtonEmitter->GetPlayState() == render::ParticleEmitter::STATE_STOPPED)
            mSpeedButtonEmitter->Play();
    }
    if (mHud != nullptr) mHud->update(dt);
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->update(dt);
    updateEffects(mScreenEffects, s);
    // Finished and null entries go before the loop below, which uses each emitter without a test.
    // One that ends during this frame's update therefore stays in the list until the next frame.
    std::erase_if(mEmitters, [](const std::unique_ptr<render::ParticleEmitter>& e) {
        return e == nullptr || e->GetPlayState() != render::ParticleEmitter::STATE_PLAYING;
    });
    for (const std::unique_ptr<render::ParticleEmitter>& emitter : mEmitters) emitter->Update(dt);
    if (mState != STATE_PLAY) {
        // Outside play the menu is dropped at once, without waiting for its closing to end.
        mContextMenu.reset();
        return;
    }
    updatePlay(s, dt);
}

// The steps build on each other: tower bonuses are reset, filled by the map modifiers and the
// upgrades, then used by the towers; unit modifiers run before the units, the units before the
// bullets, and the waves come last.
void TDMap::updatePlay(float s, float dt) {
    // Paused (speed 0) nothing of the level acts, not even what a frame of no
    // time would still do (a tower blasting, an instant bullet hitting); the
    // wallet runs on real time.
    if (s <= 0.0f) {
        mWallet->update(dt);
        return;
    }
    updateAmbientEffects(mAmbientEffects, s);
    // Drops run half again as fast as the game: 0.02 of game time reaches them as 0.03. They are
    // updated before the collecting below, which thus sees this frame's states and timers.
    updateDrops(mDrops, s * 1.5f);
    collectLyingDrops();
    updateSprites(mSprites, s);
    mWallet->update(dt);
    std::erase_if(mParticles, [](const std::unique_ptr<TDParticle>& p) { return !p->allRunning(); });
    // The size is read anew on each pass and the entry fetched by index, so the walk survives an
    // update that appends to the list.
    for (std::size_t i = 0; i < mParticles.size(); ++i) mParticles[i]->update(s);
    updateEffects(mLevelEffects, s);
    if (mLabels != nullptr) mLabels->update(s);
    // Bonuses are rebuilt from zero each frame. Without the reset, a boost would outlast the
    // modifier that gave it.
    for (const std::unique_ptr<TDTower>& tower : mTowers) {
        tower->mBonus->strength = 0.0f;
        tower->mBonus->cooldown = 0.0f;
        tower->mBonus->r = 0.0f;
        tower->mTowerBoosted = false;
    }
    // Placed between the reset and the tower updates, so a boost given here counts in the same
    // frame.
    for (std::size_t i = 0; i < mMapModifiers.size(); ++i) mMapModifiers[i]->update(nullptr, s);
    if (!mTowers.empty()) {
        // One view of the bought upgrades serves all towers of the frame; with no towers it is not
        // even made.
        TDProgressUpgradeState upgrades(*mProgress, *mUnlocks);
        for (std::size_t i = 0; i < mTowers.size(); ++i) {
            TDTower& tower = *mTowers[i];
            // A tower without a base prototype gets no upgrade bonus but is still updated.
            if (const TDProto* base = tower.baseProto())
                mUpgrades->applyToTowerBonus(*base, *tower.mBonus, upgrades);
            tower.update(s);
        }
    }
    mWaves->updateUnitModifiers(s);
    // A unit at the goal may end the level: the rest of the frame is not played.
    for (std::size_t i = 0; i < mWaves->mUnits.size() && mState == STATE_PLAY; ++i)
        mWaves->mUnits[i]->update(s);
    if (mState != STATE_PLAY) return;
    mBullets->update(s);
    // Asked again because a bullet's hit may also end play; then the waves must not advance.
    if (mState != STATE_PLAY) return;
    // Modifiers that ran out are removed only here, well after the loop that walks the list.
    removeInactiveModifiers(mMapModifiers);
    mWaves->update(s);
    // A slow holds for one frame: it is cleared after the units have moved, so whatever slows a
    // unit must set it again before the unit's next update.
    for (const std::unique_ptr<TDUnit>& unit : mWaves->mUnits) unit->mSlow = 0.0f;
}

void TDMap::collectLyingDrops() {
    for (const std::unique_ptr<TDTowerSpecial>& drop : mDrops) {
        // The limit itself is excluded: a timer of exactly 5.0 leaves the drop lying, 5.01
        // collects it. A collected drop stays in the list, and its new state keeps it from being
        // paid twice.
        if (drop->mState != DROP_LYING || !(drop->mTimer > 5.0f)) continue;
        drop->setState(DROP_COLLECTED);
        ++mWallet->mCrystals;
        ++mWallet->mCrystalsEarned;
        // Called after both counters are raised, since the wallet's callback shows and saves the
        // crystal count as it finds it.
        mWallet->crystalsChanged();
    }
}

// Drops already collected were paid then and are skipped: of three drops with one collected, two
// crystals are added. The wallet reports the change once for the whole batch, even when nothing
// was added.
void TDMap::creditDrops() {
    for (const std::unique_ptr<TDTowerSpecial>& drop : mDrops) {
        if (drop->mState == DROP_COLLECTED) continue;
        ++mWallet->mCrystals;
        ++mWallet->mCrystalsEarned;
    }
    mWallet->crystalsChanged();
    mDrops.clear();
}

// --- The mouse ------------------------------------------------------------------------

void TDMap::onMouseDown(int x, int y) {
    if (mHud == nullptr) return;
    // The point is passed on as a move first, so the HUD and the tutorial know the pointer's place
    // even when no move came before the press.
    mHud->onMouseMove(x, y);
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->onPointer(x, y);
    mHud->onMouseDown(x, y);
}

void TDMap::onMouseMove(int x, int y) {
    if (mContextMenu != nullptr) mContextMenu->hitTest(x, y);
    if (mHud != nullptr) mHud->onMouseMove(x, y);
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->onPointer(x, y);
}

// --- What the world tells others --------------------------------------------------------

void TDMap::refreshCoinsText() {
    // The text follows the wallet's displayed gold, a value of its own. The null tests matter
    // because the wallet's callback exists before the HUD does.
    if (mHud != nullptr && mWallet != nullptr) mHud->updateCoinsText(mWallet->mDisplayedGold);
}

void TDMap::refreshCrystalsText() {
    if (mHud != nullptr && mWallet != nullptr) mHud->updateCrystalsText(mWallet->mCrystals);
}

void TDMap::refreshWavesText() {
    if (mHud != nullptr && mWaves != nullptr)
        mHud->updateWavesText(mWaves->mNextWave, static_cast<std::int32_t>(mWaves->mWaves.size()));
}

void TDMap::refreshManaText() {
    // No value is passed, unlike the other texts; the HUD has to find the mana itself.
    if (mHud != nullptr) mHud->updateManaText();
}

void TDMap::tutorialEvent(const std::string& event) {
    // The listener is optional and hears the event first, in its UTF-8 form; the HUD services get
    // it as a wide string.
    if (mListener != nullptr) mListener->onTutorialEvent(event);
    hudServices().tutorialEvent(base::ToWide(base::ENCODING_UTF8, event));
}

void TDMap::playSound(const std::string& tag) {
    if (mListener != nullptr) mListener->onSound(tag);
    tq::SoundTags::GetInstance()->Play(base::ToWide(base::ENCODING_UTF8, tag));
}

// --- Shared lookups ---------------------------------------------------------------------

const TDProto* TDMap::findProto(std::int32_t id) const {
    // Null also while no library is loaded, so a caller can't tell that from an unknown id.
    return mProtos != nullptr ? mProtos->findProto(id) : nullptr;
}

const TDProto* TDMap::requireProto(std::int32_t id, const char* usedFor) const {
    const TDProto* proto = findProto(id);
    // Logging is all that happens here; the null still goes back, and the caller has to leave out
    // what needed the prototype.
    if (proto == nullptr)
        ZM_LOG(u"no prototype %d for %s; left out", id, base::ToWide(base::ENCODING_UTF8, usedFor));
    return proto;
}

void TDMap::applyUpgrades(TDProto& proto) const {
    // Without any one of the three tables the prototype keeps its plain values.
    if (mUpgrades == nullptr || mProgress == nullptr || mUnlocks == nullptr) return;
    TDProgressUpgradeState upgrades(*mProgress, *mUnlocks);
    mUpgrades->applyToProto(proto, upgrades);
}

TDEffect* TDMap::startEffect(TDEffectList& list, const std::string& name, float x, float y, bool loop) {
    auto effect = std::make_unique<TDEffect>(name);
    // A failed effect is dropped before it enters the list, so the entries added here have an
    // emitter.
    if (effect->mEmitter == nullptr) {
        ZM_LOG(u"no particle effect '%s'", base::ToWide(base::ENCODING_UTF8, name));
        return nullptr;
    }
    effect->mEmitter->SetLoopMode(loop ? 1 : 0);
    // Loop mode and position are set before playing starts, so nothing is emitted at a default
    // place.
    effect->mEmitter->SetPosition(math::Point2{x, y}, 1);
    effect->mEmitter->Play();
    list.push_back(std::move(effect));
    // The list owns the effect. The pointer stays good while the list grows, because only the
    // owning pointers move, but it ends with the entry; findEffect tells whether the entry is
    // still there.
    return list.back().get();
}

TDEffect* TDMap::findEffect(const TDEffectList& list, const TDEffect* effect) {
    if (effect == nullptr) return nullptr;
    // Only addresses are compared and the argument is never read through, so a pointer kept after
    // its effect was deleted can be asked about.
    for (const std::unique_ptr<TDEffect>& e : list) {
        if (e.get() == effect) return e.get();
    }
    return nullptr;
}

TDFrameEntry* TDMap::queueFrame(std::vector<TDFrameEntry*>& list) {
    // Each frame is allocated on its own, so pointers already in the draw lists hold while the
    // queue grows. They end at clearDrawLists.
    mQueuedFrames.push_back(std::make_unique<TDFrameEntry>());
    list.push_back(mQueuedFrames.back().get());
    return mQueuedFrames.back().get();
}

void TDMap::clearDrawLists() {
    for (std::vector<TDFrameEntry*>* list :
         {&mDrawCombined, &mDrawScene, &mDrawSceneOverlay, &mDrawSceneTop, &mDrawTowers, &mDrawLowerShadows,
          &mDrawLowerUnits, &mDrawUpperShadows, &mDrawUpperUnits})
        list->clear();
    // Deleted after the lists are emptied, so no list is left pointing at a deleted frame. Scene
    // frames are only forgotten, as the scene owns them.
    mQueuedFrames.clear();
}
