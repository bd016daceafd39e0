#pragma once
// The level controller and the game's screen-state machine; one instance,
// owned by the root board for the whole run, which hands it the frame time,
// the draw context and the mouse.
//
// It owns everything of the level being played (the map graph, spots and
// scene, towers, waves with their units, bullets, map modifiers, drops,
// sprites and effects, the wallet, the lives), the prototype library, the HUD,
// the saved-progress accessor (for which it is the host), the upgrade, unlock
// and spell tables. Its state number decides what is updated, drawn and how a
// click is understood.
//
// The operations are split by topic over TDMap*.cpp: construction, teardown,
// the frame update and the mouse in TDMap.cpp; the level start and end in
// TDMapLifecycle.cpp; sheets, the level file and paths in TDMapLevel.cpp;
// spawning in TDMapUnits.cpp; drawing in TDMapDraw.cpp; what the saved
// progress asks in TDMapProgress.cpp.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/String.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Rect.h"
#include "Source/TD/ProgressHost.h"
#include "Source/TD/TDEffect.h"
#include "Source/TD/TDEpisodeTable.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGameState.h"
#include "Source/TD/TDMapGraph.h"
#include "Source/TD/TDSprite.h"

namespace render {
class Graphics;
class ImageHandle;
class ParticleEmitter;
class RenderTarget;
}  // namespace render

class HUD;
class HUDSpellButton;
class ProfileProgress;
class TDAmbientEffect;
class TDBuildSpot;
class TDBulletList;
class TDContextMenu;
class TDFloatingLabels;
class TDLevelScene;
class TDMapPoint;
class TDMapScreens;
class TDModifier;
class TDParticle;
class TDPathCache;
class TDProto;
class TDProtoLibrary;
class TDSpellTable;
class TDSpriteAnimation;
class TDTower;
class TDTowerSpecial;
class TDUnit;
class TDUnlockTable;
class TDUpgradeList;
class TDWallet;
class TDWaveHint;
class TDWaveManager;
struct TDWaveSpawn;

// Hears the sound tags the world plays and the tutorial events it sends
// (tests listen here); both still reach the sound tags and the tutorial.
class TDMapListener {
public:
    virtual ~TDMapListener() = default;
    virtual void onSound(const std::string& tag) = 0;
    virtual void onTutorialEvent(const std::string& event) = 0;
};

// Feature switches the world reads, once, when the level controller is made.
struct TDWorldFeatures {
    bool dropsOnMobDead = false;   // "premium_points_on_mob_dead": killed units may drop crystals
    bool shadowMobAir = false;     // "shadow_mob_air"
    bool shadowMobGround = false;  // "shadow_mob_ground"
};

class TDMap : public ProgressHost {
public:
    // The tutorial switches of the build menu and the spell buttons, in the order of mUiFlags.
    enum UiFlag : int {
        UI_BUILD_MENU_SELL,
        UI_BUILD_MENU_BUILD_1,
        UI_BUILD_MENU_BUILD_2,
        UI_BUILD_MENU_BUILD_3,
        UI_BUILD_MENU_BUILD_4,
        UI_BUILD_MENU_IMPROVE_LEVEL_2,
        UI_BUILD_MENU_IMPROVE_LEVEL_3,
        UI_BUILD_MENU_UPGRADE_2,
        UI_BUILD_MENU_UPGRADE_3,
        UI_SPELL_0,
        UI_SPELL_1,
        UI_SPELL_2,
        UI_SPELL_3,
        UI_SPELL_4,
        UI_FLAG_COUNT,
    };
    static constexpr std::size_t kMaxSpots = 100;
    // Outcome of the last level, kept for the shop's return.
    static constexpr int kOutcomeNone = -1;
    static constexpr int kOutcomeLost = 1;
    static constexpr int kOutcomeWon = 2;

    TDMap();
    ~TDMap() override;
    TDMap(const TDMap&) = delete;
    TDMap& operator=(const TDMap&) = delete;

    // --- The root board's entry points ---------------------------------------
    void update(float dt);
    void draw(render::Graphics* graphics);
    // Screen points of the letterboxed design area.
    void onMouseDown(int x, int y);
    void onMouseMove(int x, int y);
    void onClick(int x, int y);

    // --- Level lifecycle --------------------------------------------------------
    // The level file of mEpisode, mLevel and mDifficulty, started.
    void openLevel();
    // "td/levels_normal/level_01_05.xml" for episode 0, level 4 (hardcore: "td/levels_hardcore/").
    static std::string levelFileName(int episode, int level, TDDifficulty difficulty);
    // (Re)starts the level of mLevelFile; false, with the level selection
    // open again, when the file cannot be read or its waves cannot walk.
    bool startLevel();
    void win();
    void lose();
    void openPauseMenu();
    // A unit arrived at the goal: it leaves, the lives go down, maybe the level is lost.
    void onUnitReachedGoal(TDUnit& unit);
    // A unit leaves the game: nothing may point at it afterwards.
    void onUnitRemoved(TDUnit& unit);
    void onMessageBoxAction(const base::WString& action);

    // --- Game states ------------------------------------------------------------
    void updateSpeedButtons();
    void showLevelIntro();

    // --- Loading: sheets, level file, paths, resources -------------------------
    void loadSheets();
    // False, the level untouched, when the file cannot be read (logged).
    bool loadLevel(const base::WString& path);
    // The curves of every track the waves spawn on; false when a spawn cannot
    // reach the goal (logged).
    bool buildPathCache();
    void preloadResources();
    void loadUiIcons();

    // --- Drawing (TDMapDraw.cpp) ---------------------------------------------------
    // The link curves as dotted lines into mPathOverlay, a texture of the
    // application's game area (copied into mGameArea), drawn while a spell is armed.
    void renderPathOverlay();
    // A dot centred every 25 units of arc along each link, from its start.
    void drawAllLinkDots(render::Graphics* graphics, render::ImageHandle* image);
    void drawLinkDots(const TDLink& link, render::Graphics* graphics, render::ImageHandle* image);
    // Developer overlay: per wave a line of "id(seconds until it spawns), ".
    void drawWaveDebugText(render::Graphics* graphics, const TDWaveManager& waves);

    // --- Units ------------------------------------------------------------------
    // The unit of a spawn entry at a spawn point, with its abilities and its
    // route to the goal; null (logged) when the entry's prototype, the spawn
    // point, the goal or a way to it is missing.
    TDUnit* spawnUnit(TDWaveSpawn& entry, const TDMapPoint* spawnPoint);
    // A carrier's three units beside it on its way.
    void summonUnits(TDUnit& summoner);

    // --- Towers: building, selling, picking ---------------------------------------
    // A tower of the base prototype on the spot frame, paid in gold (its cost
    // after the bought upgrades); null, nothing changed, when the gold does not reach.
    TDTower* buildTower(const TDProto* proto, TDFrameEntry* spot);
    // A tier upgrade the gold does not cover, offered for crystals: it waits
    // (mPendingUpgrade...) for the conversion dialog, and the game pauses.
    void offerCrystalUpgrade(TDTower& tower, int tier, float cost, std::int32_t crystals);
    // Refunds part of the tower's price and, when it is the level's, takes it away.
    void sellTower(TDTower* tower);
    // The first tower nearer than 50 to the map point; null for none.
    TDTower* pickTower(int x, int y);
    // Whether a blocking (debuffing) unit stands near enough to the tower.
    bool isTowerDisabled(const TDTower& tower) const;
    bool isTowerDebuffed(const TDTower& tower) const;
    // Every bought upgrade goes back to the shop for its crystals.
    void resetUpgrades();
    bool hasUpgrades() const;

    // --- What the saved progress asks of the level controller ------------------
    int getStartGems() const override;
    int getDifficulty() const override;
    void setDifficulty(int difficulty) override;
    void setWalletCrystals(int crystals) override;
    void reloadTutorialStates() override;
    std::vector<int> getEpisodeNumbers() const override;
    int getEpisodeLevelCount(int episode) const override;
    int getEpisodeHardcoreLevelCount(int episode) const override;
    bool isEpisodeUnlocked(int episode) const override;
    std::vector<int> getUpgradeIds() const override;
    bool isWindowFullscreen() const override;
    void switchScreenMode() override;

    // --- Episode queries --------------------------------------------------------
    int getEpisodeStarsRequired(int episode) const;
    int getTotalLevelCount() const;

    // --- What the world tells the HUD, the tutorial and the sound tags ---------
    void refreshCoinsText();
    void refreshCrystalsText();
    void refreshWavesText();
    void refreshManaText();
    void tutorialEvent(const std::string& event);
    void playSound(const std::string& tag);
    // The width of the view in design pixels (1024, or the wide screen's);
    // its height is always 768.
    static float viewWidth();
    static constexpr float kViewHeight = 768.0f;

    // --- Lookups the world shares ------------------------------------------------
    // The prototype of the id; null when the library has none.
    const TDProto* findProto(std::int32_t id) const;
    // The same, logging a warning (with what needed it) when it is missing.
    const TDProto* requireProto(std::int32_t id, const char* usedFor) const;
    // Applies the bought upgrades to a prototype (a copy made for use).
    void applyUpgrades(TDProto& proto) const;
    // A one-shot or looping copy of the named emitter at (x, y), playing, as an
    // effect of the list; null (logged) when the particle file has no such emitter.
    TDEffect* startEffect(TDEffectList& list, const std::string& name, float x, float y, bool loop);
    // The effect when it is still in the list, else null.
    static TDEffect* findEffect(const TDEffectList& list, const TDEffect* effect);
    // A frame owned by this frame's drawing, appended to the list.
    TDFrameEntry* queueFrame(std::vector<TDFrameEntry*>& list);
    // Empties the draw lists and deletes this frame's queued frames.
    void clearDrawLists();

    // --- Members, in the order of the record ------------------------------------
    float mGameTime = 0.0f;
    std::unique_ptr<render::RenderTarget> mPathOverlay;
    render::ImageHandle* mBrushIcon = nullptr;  // the frames' images belong to the graphics cache
    std::unique_ptr<TDPathCache> mPathCache;
    // The letterboxed game area in screen pixels; all zero before the first level.
    math::Rect mGameArea;
    TDEpisodeTable mEpisodes;
    float mViewScale = 1.0f;
    math::Point2 mViewOffset;
    bool mResourcesReady = false;
    // The name typed into the name input.
    base::WString mTypedText;
    // Which title art the main menu shows.
    base::WString mLanguage = u"en";
    int mReturnState = 0;
    int mLastOutcome = kOutcomeNone;
    bool mCheats = false;
    TDDifficulty mDifficulty = DIFFICULTY_EASY;
    std::array<bool, UI_FLAG_COUNT> mUiFlags;
    bool mSpellReloadFree = false;
    // Index n: the spot whose frame is "#n".
    std::array<bool, kMaxSpots> mSpotBlocked{};
    float mFrameTime = 0.0f;
    float mSpeed = 1.0f;
    base::WString mProfileReturn;
    std::unique_ptr<TDUpgradeList> mUpgrades;
    HUDSpellButton* mSelectedSpell = nullptr;
    TDGameState mState = STATE_NONE;
    int mLevel = 0;
    int mEpisode = 0;
    int mWaveNumber = 0;
    int mWaveSpawned = 0;
    int mNeedSpell = -1;
    int mNeedSpot = -1;
    int mBlockUi = 0;
    std::unique_ptr<TDUnlockTable> mUnlocks;
    std::unique_ptr<ProfileProgress> mProgress;
    bool mDevOverlay[3] = {false, false, false};
    float mKillIncomeBonus = 0.0f;
    float mStartBudgetBonus = 0.0f;
    int mBonusLives = 0;
    float mSellRatio = 0.5f;
    int mBudget = 0;
    int mStartGems = 0;
    std::vector<std::unique_ptr<TDTowerSpecial>> mDrops;
    int mImprovementPoints = 0;
    TDSpriteList mSprites;
    // The draw lists of the world drawing; every frame they point at is owned
    // by mQueuedFrames or by the scene, and they are empty between frames.
    std::vector<TDFrameEntry*> mDrawCombined;
    std::vector<TDFrameEntry*> mDrawScene;
    std::vector<TDFrameEntry*> mDrawSceneOverlay;
    std::vector<TDFrameEntry*> mDrawSceneTop;
    std::vector<TDFrameEntry*> mDrawTowers;
    std::vector<TDFrameEntry*> mDrawLowerShadows;
    std::vector<TDFrameEntry*> mDrawLowerUnits;
    std::vector<TDFrameEntry*> mDrawUpperShadows;
    std::vector<TDFrameEntry*> mDrawUpperUnits;
    TDFrameList mQueuedFrames;
    std::vector<std::unique_ptr<TDAmbientEffect>> mAmbientEffects;
    base::WString mLevelFile;
    std::unique_ptr<render::ParticleEmitter> mSpellCursorEmitter;
    std::unique_ptr<render::ParticleEmitter> mSpeedButtonEmitter;
    // Interface images of the "td/ui" graphic (owned by the graphics cache).
    render::ImageHandle* mPowerBuffIcon = nullptr;
    render::ImageHandle* mTier2Icon = nullptr;
    render::ImageHandle* mTier3Icon = nullptr;
    render::ImageHandle* mSellIcon = nullptr;
    render::ImageHandle* mBuyIcon = nullptr;
    render::ImageHandle* mGemIcon = nullptr;
    render::ImageHandle* mHealthBarImage = nullptr;
    render::ImageHandle* mRadiusImage = nullptr;
    std::array<render::ImageHandle*, 3> mTierMarks{};
    std::map<std::int32_t, render::ImageHandle*> mTowerIcons;
    std::map<std::string, render::ImageHandle*> mAbilityIcons;
    std::unique_ptr<TDSpriteAnimation> mEnemyMarker;
    TDUnit* mSelectedUnit = nullptr;
    std::unique_ptr<TDContextMenu> mContextMenu;
    // The HUD and the stack of open screens.
    std::unique_ptr<HUD> mHud;
    // Before the scene: its spot frames point at the spots.
    std::vector<std::unique_ptr<TDBuildSpot>> mSpots;
    // The map points and links.
    TDMapGraph mGraph;
    std::unique_ptr<TDBulletList> mBullets;
    std::unique_ptr<TDWaveManager> mWaves;
    std::unique_ptr<TDWaveHint> mWaveHint;
    std::vector<std::unique_ptr<TDTower>> mTowers;
    std::vector<std::unique_ptr<TDModifier>> mMapModifiers;
    TDEffectList mLevelEffects;
    TDEffectList mScreenEffects;
    std::vector<std::unique_ptr<render::ParticleEmitter>> mEmitters;
    std::vector<std::unique_ptr<TDParticle>> mParticles;
    std::unique_ptr<TDSpellTable> mSpells;
    std::unique_ptr<TDFloatingLabels> mLabels;
    std::unique_ptr<TDWallet> mWallet;
    std::unique_ptr<TDProtoLibrary> mProtos;
    std::unique_ptr<TDLevelScene> mScene;
    float mLives = 0.0f;
    float mMaxLives = 0.0f;
    TDTower* mPendingUpgradeTower = nullptr;
    int mPendingUpgradeTier = 0;
    float mPendingUpgradeCost = 0.0f;
    const TDProto* mPendingBuildProto = nullptr;
    TDFrameEntry* mPendingBuildSpot = nullptr;
    float mPendingBuildCost = 0.0f;
    float mMapScale = 1.0f;

    // --- Not of the record --------------------------------------------------------
    TDWorldFeatures mFeatures;
    TDMapListener* mListener = nullptr;
    // What the state machine does to the screens.
    std::unique_ptr<TDMapScreens> mScreens;

private:
    // The play part of the frame with the scaled time s; stops as soon as the
    // state leaves play (a defeat ends the frame before a victory can follow).
    void updatePlay(float s, float dt);
    // Drops that lay long enough collect themselves: one crystal each.
    void collectLyingDrops();
    // Every uncollected drop gives one crystal; all are deleted.
    void creditDrops();
    // Deletes everything of the level (before a new one is read).
    void clearLevel();
    // The victory or the defeat: the game stops, the result window opens.
    void endLevel(bool won);
    // A click in a state other than play, and in play; true when the click
    // ends there (the HUD gets no release).
    bool onScreenClick(int x, int y);
    bool onPlayClick(int x, int y, float mapX, float mapY);
    void readFeatures();
};
