#pragma once
// What the saved-progress accessor asks of the level controller, answered for
// a level controller that has loaded nothing yet: no episodes, no upgrades,
// no start gems. It stands in until the level controller answers itself.
#include "Source/TD/ProgressHost.h"

class InterimProgressHost : public ProgressHost {
public:
    int getStartGems() const override { return 0; }
    int getDifficulty() const override { return mDifficulty; }
    void setDifficulty(int difficulty) override { mDifficulty = difficulty; }
    void setWalletCrystals(int) override {}
    void reloadTutorialStates() override {}
    std::vector<int> getEpisodeNumbers() const override { return {}; }
    int getEpisodeLevelCount(int) const override { return -1; }
    int getEpisodeHardcoreLevelCount(int) const override { return -1; }
    bool isEpisodeUnlocked(int) const override { return false; }
    std::vector<int> getUpgradeIds() const override { return {}; }
    // The application's window, full screen while there is none.
    bool isWindowFullscreen() const override;
    void switchScreenMode() override;

private:
    int mDifficulty = 0;
};
