/*
 * Lets tests prepare and inspect profile files and control what the progress code learns from the
 * game. The fake host answers from public fields, which a test sets beforehand and reads
 * afterwards, and it counts calls that would otherwise leave no trace.
 */
#pragma once
// A per-user folder of its own for each test, and a level controller stand-in.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Source/TD/ProgressHost.h"

namespace tdtest {

// Makes an empty folder and points the per-user container at it.
std::filesystem::path UseFreshUserFolder(const std::string& name);
// Gives an empty string for a file that cannot be opened, just as for an empty one.
std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& content);

class FakeHost : public ProgressHost {
public:
    int getStartGems() const override { return startGems; }
    int getDifficulty() const override { return difficulty; }
    void setDifficulty(int d) override { difficulty = d; }
    void setWalletCrystals(int c) override { wallet = c; }
    void reloadTutorialStates() override { ++tutorialReloads; }
    std::vector<int> getEpisodeNumbers() const override {
        std::vector<int> out;
        // The map keeps numbers ascending, and gaps stay gaps.
        for (const auto& [n, row] : episodes) out.push_back(n);
        return out;
    }
    int getEpisodeLevelCount(int e) const override {
        auto it = episodes.find(e);
        // -1 means no such episode; 0 is an episode without levels.
        return it == episodes.end() ? -1 : it->second.levels;
    }
    int getEpisodeHardcoreLevelCount(int e) const override {
        auto it = episodes.find(e);
        return it == episodes.end() ? -1 : it->second.hardcore;
    }
    bool isEpisodeUnlocked(int e) const override {
        auto it = episodes.find(e);
        return it != episodes.end() && it->second.unlocked;
    }
    std::vector<int> getUpgradeIds() const override { return upgradeIds; }
    bool isWindowFullscreen() const override { return fullscreen; }
    void switchScreenMode() override {
        fullscreen = !fullscreen;
        ++screenSwitches;
    }

    // Tests fill this by position, as in {3, 2, true}, so the field order matters.
    struct Episode {
        int levels = 0;
        int hardcore = 0;
        bool unlocked = false;
    };
    int startGems = 0;
    int difficulty = 0;
    // Starts at -1 so that a wallet set to 0 can be told from one never set.
    int wallet = -1;
    int tutorialReloads = 0;
    int screenSwitches = 0;
    bool fullscreen = false;
    std::map<int, Episode> episodes;
    std::vector<int> upgradeIds{10, 20, 30};
};

}  // namespace tdtest
