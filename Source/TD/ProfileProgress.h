#pragma once
// Everything saved for the current profile, read from and written to its
// "Profile" element; every setter saves the whole profiles file at once.
#include <map>
#include <memory>
#include <vector>

#include <tinyxml2.h>

#include "Core/Base/String.h"
#include "Source/TD/LevelResult.h"

class ProgressHost;

class ProfileProgress {
public:
    explicit ProfileProgress(ProgressHost* host);

    // Levels and results.
    tinyxml2::XMLElement* findOrCreateLevel(int episode, int level, int mode);
    void saveLevelResult(int episode, int level, int mode, const LevelResult& result);
    std::unique_ptr<LevelResult> getLevelResult(int episode, int level, int mode);
    int firstUnplayedLevel(int episode, int mode);
    void getFurthestProgress(int* episode, int* level);
    int getStars(int episode);

    // Gems.
    int getGems();
    void setGems(int gems);
    void addGems(int gems);

    // Upgrades: a step below 0 means not bought.
    int getUpgradeLevel(int id);
    void setUpgradeLevel(int id, int step);

    // One-shot events and episode visits.
    bool isEventDone(int n);
    void setEventDone(int n);
    int getEpisodeVisits(int episode, int mode);
    void setEpisodeVisits(int episode, int mode, int value);

    // Settings.
    float getSoundVolume();
    float getMusicVolume();
    void setSoundVolume(float volume);
    void setMusicVolume(float volume);
    int getMode();
    void setMode(int mode);
    bool getFullscreen();
    void setFullscreen(bool fullscreen);

    // Building spots bought with crystals.
    bool isSpotOwned(int episode, int level, const base::WString& name);
    void addOwnedSpot(int episode, int level, const base::WString& name);

    // Tutorial steps: 0 waiting, 1 active, 2 completed.
    int getTutorialStepState(int id);
    void setTutorialStepState(int id, int state);

    // Profile management.
    void renameProfile(const base::WString& name);
    void switchProfile(const base::WString& name);
    void refreshProfileList();
    void ensureProfileStructure();
    void deleteCurrentProfile();

    const std::vector<base::WString>& getOtherNames() const { return mOtherNames; }
    const base::WString& getName() const { return mName; }
    tinyxml2::XMLElement* getProfile() const { return mProfile; }

private:
    tinyxml2::XMLElement* child(const char* name);
    tinyxml2::XMLElement* childOrCreate(const char* name, bool first);
    tinyxml2::XMLElement* createUpgradeList();
    float getVolume(const char* element);
    void setVolume(const char* element, float volume);
    void save();

    ProgressHost* mHost;
    tinyxml2::XMLElement* mProfile = nullptr;
    int mMode = 0;
    std::map<int, int> mUpgradeCache;
    std::vector<base::WString> mOtherNames;
    base::WString mName;
};
