// The level controller's level start and end: opening a level, (re)starting
// it, lives lost at the goal, victory, defeat, the pause and the confirmed
// message boxes.
#include <cstdio>

#include "Core/Base/Log.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/SoundSystem.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapScreens.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDTowerSpecial.h"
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

std::string TDMap::levelFileName(int episode, int level, TDDifficulty difficulty) {
    const std::string folder =
        difficulty == DIFFICULTY_HARDCORE ? "td/levels_hardcore/" : "td/levels_normal/";
    return folder + "level_" + TwoDigits(episode + 1) + "_" + TwoDigits(level + 1) + ".xml";
}

void TDMap::openLevel() {
    if (gFeatureFlags.autoDifficult && mDifficulty != DIFFICULTY_HARDCORE) {
        if (mLevel >= 0 && mLevel <= 9) mDifficulty = DIFFICULTY_EASY;
        if (mLevel >= 10) mDifficulty = DIFFICULTY_NORMAL;
        if (mEpisode > 0) mDifficulty = DIFFICULTY_HARD;
    }
    mLevelFile = base::ToWide(base::ENCODING_UTF8, levelFileName(mEpisode, mLevel, mDifficulty));
    // A level that does not start has not begun for the tutorial either.
    if (!startLevel()) return;
    tutorialEvent("level_" + std::to_string(mEpisode + 1) + "_" + std::to_string(mLevel + 1) + "_start");
}

bool TDMap::startLevel() {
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
    if (mHud != nullptr) mHud->resetSpellCooldowns();
    mWaves->mClock = 0.0f;
    mWaves->reset();
    mWaves->mNextWave = 0;
    if (mWaveHint != nullptr) mWaveHint->clear();
    // The waves' reset took the units; the bullets and map modifiers go before the towers they name.
    mBullets->clear();
    mMapModifiers.clear();
    mTowers.clear();
    mLives = mMaxLives = mDifficulty == DIFFICULTY_HARDCORE ? 1.0f : 25.0f + static_cast<float>(mBonusLives);
    if (mScene != nullptr) {
        for (TDFrameEntry* frame : mScene->getSpotFrames()) frame->mVisible = true;
    }
    if (mHud != nullptr) {
        while (mHud->topWindow() != nullptr) mHud->closeTopWindow();
    }
    // A level that cannot be read or walked is never played (nor won, nor
    // saved): the player is back at the level selection.
    if (!loadLevel(mLevelFile) || !buildPathCache()) {
        ZM_LOG(u"The level '%s' was not started; back to the level selection", mLevelFile);
        mState = STATE_LOADING;
        mScreens->showLevelSelect();
        return false;
    }
    mSpeed = 1.0f;
    mState = STATE_PLAY;
    updateSpeedButtons();
    const std::string music = mEpisode >= 1 && mEpisode <= 6
                                  ? "td/data/music/ingame" + std::to_string(mEpisode + 1) + ".ogg"
                                  : "td/data/music/ingame1.ogg";
    tq::SoundTags::GetInstance()->PlayMusic(base::ToWide(base::ENCODING_UTF8, music));
    mScreens->tutorialResetUnfinishedSteps();
    showLevelIntro();
    refreshWavesText();
    refreshCrystalsText();
    refreshCoinsText();
    refreshManaText();
    return true;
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
    mWallet->mLivesLost += truncToInt32(strength);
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
    // Heal and poison marks that follow the unit stay where it was last.
    unfollowSprites(mSprites, &unit);
}

void TDMap::win() { endLevel(true); }

void TDMap::lose() { endLevel(false); }

void TDMap::endLevel(bool won) {
    mSpeed = 0.0f;
    updateSpeedButtons();
    mLastOutcome = won ? kOutcomeWon : kOutcomeLost;
    if (!won || mFeatures.dropsOnMobDead) creditDrops();
    mState = won ? STATE_RESULT_WIN : STATE_RESULT_LOSE;
    if (SoundSystem* sound = SoundSystem::GetInstance()) {
        sound->setPlaylist({});
        sound->playMusic("");
    }
    playSound(won ? "winSound" : "loseSound");
    // The window reads the lives, the wallet and the state, keeps the level's
    // result and is dressed for the outcome.
    mScreens->showLevelResult();
}

void TDMap::openPauseMenu() {
    mSpeed = 0.0f;
    updateSpeedButtons();
    mState = STATE_PAUSE;
    mScreens->tutorialHide();
    mScreens->showIngameMenu();
}

void TDMap::onMessageBoxAction(const base::WString& action) {
    if (action != u"restart" && action != u"mmenu" && action != u"levels") return;
    mScreens->closeTop();  // the in-game menu below the box, if any
    if (action == u"restart") {
        startLevel();
    } else if (action == u"mmenu") {
        mScreens->showMainMenu();
    } else {
        mScreens->showLevelSelect();
    }
}
