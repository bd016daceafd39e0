// The level controller's level start and end: opening a level, (re)starting
// it, lives lost at the goal, victory, defeat and the pause.
#include <cstdio>

#include "Core/Base/Log.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDIngameMenu.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/SoundSystem.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDProto.h"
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

std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

void TDMap::openLevel() {
    if (gFeatureFlags.autoDifficult && mDifficulty != DIFFICULTY_HARDCORE) {
        if (mLevel >= 0 && mLevel <= 9) mDifficulty = DIFFICULTY_EASY;
        if (mLevel >= 10) mDifficulty = DIFFICULTY_NORMAL;
        if (mEpisode > 0) mDifficulty = DIFFICULTY_HARD;
    }
    const std::string folder =
        mDifficulty == DIFFICULTY_HARDCORE ? "td/levels_hardcore/" : "td/levels_normal/";
    mLevelFile = base::ToWide(base::ENCODING_UTF8, folder + "level_" + TwoDigits(mEpisode + 1) + "_" +
                                                       TwoDigits(mLevel + 1) + ".xml");
    startLevel();
    tutorialEvent("level_" + std::to_string(mEpisode + 1) + "_" + std::to_string(mLevel + 1) + "_start");
}

void TDMap::startLevel() {
    mViewScale = 1.0f;
    mViewOffset = math::Point2{0.0f, 0.0f};
    if (Game* game = Game::instance()) game->drawLoadingScreen();
    mWallet->clearLevel();
    mKillIncomeBonus = 0.0f;
    mStartBudgetBonus = 0.0f;
    mBonusLives = 0;
    {
        TDProgressUpgradeState upgrades(*mProgress, *mUnlocks);
        mUpgrades->applyToLevel(mBonusLives, mKillIncomeBonus, mStartBudgetBonus, upgrades);
    }
    loadSheets();
    mDrops.clear();
    mSelectedSpell = nullptr;
    mState = STATE_LOADING;
    mSpeed = 0.0f;
    mWaves->mClock = 0.0f;
    mWaves->reset();
    mWaves->mNextWave = 0;
    if (mWaveHint != nullptr) mWaveHint->clear();
    mBullets->clear();
    mMapModifiers.clear();
    mTowers.clear();
    mLives = mMaxLives = mDifficulty == DIFFICULTY_HARDCORE ? 1.0f : 25.0f + static_cast<float>(mBonusLives);
    if (mScene != nullptr) {
        for (TDFrameEntry* frame : mScene->getSpotFrames()) frame->mVisible = true;
    }
    if (mHud != nullptr) {
        mHud->resetSpellCooldowns();
        while (mHud->topWindow() != nullptr) mHud->closeTopWindow();
    }
    // A level that cannot be read or walked is never played (nor won).
    if (!loadLevel(mLevelFile) || !buildPathCache()) {
        ZM_LOG(u"level %s not started", mLevelFile);
        mState = STATE_LOADING;
        return;
    }
    mSpeed = 1.0f;
    mState = STATE_PLAY;
    updateSpeedButtons();
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->resetUnfinishedSteps();
    const std::string music = mEpisode >= 1 && mEpisode <= 6
                                  ? "td/data/music/ingame" + std::to_string(mEpisode + 1) + ".ogg"
                                  : "td/data/music/ingame1.ogg";
    tq::SoundTags::GetInstance()->PlayMusic(base::ToWide(base::ENCODING_UTF8, music));
    showLevelIntro();
    refreshWavesText();
    refreshCrystalsText();
    refreshCoinsText();
    refreshManaText();
}

void TDMap::onUnitReachedGoal(TDUnit& unit) {
    // A straight unit is near the goal for more than one update.
    if (unit.mReachedGoal) return;
    unit.mReachedGoal = true;
    unit.mActive = 0;
    if (unit.mEntry != nullptr) unit.mEntry->mState = TDWaveSpawn::REACHED_GOAL;
    startEffect(mLevelEffects, "damage_h", unit.mX, unit.mY, false);
    const TDProto* p = unit.baseProto();
    const float strength = p != nullptr ? p->strength : 0.0f;
    ++mWallet->mUnitsLeaked;
    mWallet->mLivesLost += static_cast<std::int32_t>(strength);
    if (mLives == 0.0f) return;
    mLives -= strength;
    refreshManaText();
    if (mLives <= 0.0f) {
        mLives = 0.0f;
        lose();
    }
}

void TDMap::onUnitRemoved(TDUnit& unit) {
    if (mSelectedUnit == &unit) mSelectedUnit = nullptr;
    if (mBullets != nullptr) mBullets->forgetUnit(&unit);
    for (const std::unique_ptr<TDTower>& tower : mTowers) {
        if (tower->mTarget == &unit) tower->resetTarget();
    }
}

void TDMap::win() {
    mSpeed = 0.0f;
    updateSpeedButtons();
    mLastOutcome = kOutcomeWon;
    if (mFeatures.dropsOnMobDead) creditDrops();
    mState = STATE_RESULT_WIN;
    if (SoundSystem* sound = SoundSystem::GetInstance()) {
        sound->setPlaylist({});
        sound->playMusic("");
    }
    playSound("winSound");
    if (mHud != nullptr) mHud->showLevelResult();
}

void TDMap::lose() {
    mSpeed = 0.0f;
    updateSpeedButtons();
    mLastOutcome = kOutcomeLost;
    creditDrops();
    mState = STATE_RESULT_LOSE;
    if (SoundSystem* sound = SoundSystem::GetInstance()) {
        sound->setPlaylist({});
        sound->playMusic("");
    }
    playSound("loseSound");
    if (mHud != nullptr) mHud->showLevelResult();
}

void TDMap::openPauseMenu() {
    mSpeed = 0.0f;
    updateSpeedButtons();
    mState = STATE_PAUSE;
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->pauseMessage();
    if (mHud != nullptr) mHud->openWindow(std::make_unique<HUDIngameMenu>());
}

void TDMap::onMessageBoxAction(const base::WString& action) {
    if (action == u"restart") startLevel();
}
