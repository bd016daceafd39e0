#pragma once
// What the saved-progress accessor needs of the level controller, the episode
// table, the upgrade table, the tutorial and the window. The level controller
// implements it; tests fake it.
#include <vector>

class ProgressHost {
public:
    virtual ~ProgressHost() = default;

    virtual int getStartGems() const = 0;
    virtual int getDifficulty() const = 0;
    virtual void setDifficulty(int difficulty) = 0;
    virtual void setWalletCrystals(int crystals) = 0;
    virtual void reloadTutorialStates() = 0;

    // Episode numbers present in the episode table, ascending.
    virtual std::vector<int> getEpisodeNumbers() const = 0;
    // -1 when the episode is not in the table.
    virtual int getEpisodeLevelCount(int episode) const = 0;
    virtual int getEpisodeHardcoreLevelCount(int episode) const = 0;
    virtual bool isEpisodeUnlocked(int episode) const = 0;

    // Upgrade ids in the order of the upgrade table.
    virtual std::vector<int> getUpgradeIds() const = 0;

    virtual bool isWindowFullscreen() const = 0;
    virtual void switchScreenMode() = 0;
};
