// What the saved progress asks of the level controller, and the episode queries.
#include "Core/App/Win32/WindowWin32.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTutorial.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"

int TDMap::getStartGems() const { return mStartGems; }

int TDMap::getDifficulty() const { return mDifficulty; }

// With the autoDifficult flag on, openLevel may replace this value by one picked from the level
// and episode; DIFFICULTY_HARDCORE is left alone.
void TDMap::setDifficulty(int difficulty) { mDifficulty = static_cast<TDDifficulty>(difficulty); }

void TDMap::setWalletCrystals(int crystals) {
    // Without a wallet the number is dropped, not kept for later.
    if (mWallet == nullptr) return;
    mWallet->mCrystals = crystals;
    refreshCrystalsText();
}

void TDMap::reloadTutorialStates() {
    // Does nothing while there is no tutorial instance.
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->reloadStates();
}

std::vector<int> TDMap::getEpisodeNumbers() const { return mEpisodes.getEpisodeNumbers(); }

int TDMap::getEpisodeLevelCount(int episode) const { return mEpisodes.getLevelCount(episode); }

int TDMap::getEpisodeHardcoreLevelCount(int episode) const {
    return mEpisodes.getHardcoreLevelCount(episode);
}

int TDMap::getEpisodeStarsRequired(int episode) const { return mEpisodes.getStarsRequired(episode); }

bool TDMap::isEpisodeUnlocked(int episode) const {
    // Without a progress object the episode is judged as if the player had 0 stars.
    return mEpisodes.isUnlocked(episode, mProgress != nullptr ? mProgress->getStars(-1) : 0);
}

int TDMap::getTotalLevelCount() const { return mEpisodes.getTotalLevelCount(); }

// The ids come in the order of the upgrade list, and the result is empty when there is no list.
std::vector<int> TDMap::getUpgradeIds() const {
    std::vector<int> ids;
    if (mUpgrades == nullptr) return ids;
    for (const std::unique_ptr<TDUpgrade>& upgrade : mUpgrades->getUpgrades()) ids.push_back(upgrade->id);
    return ids;
}

bool TDMap::isWindowFullscreen() const {
    framework::GameApplication* application = framework::GameApplication::GetInstance();
    framework::GameWindow* window = application != nullptr ? application->GetWindow() : nullptr;
    // With no application or no window to ask, the answer is fullscreen. Only a window that
    // reports itself as windowed gives false.
    return window == nullptr || !window->IsWindowed();
}

void TDMap::switchScreenMode() {
    // Without an application the request is dropped, and isWindowFullscreen keeps answering true.
    if (framework::GameApplication* application = framework::GameApplication::GetInstance())
        application->SwitchScreenMode();
}
