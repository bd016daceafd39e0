#pragma once
// A level controller for the selection and shop screens' tests, over the
// screen test's fonts, sounds, folders and profiles: the episode table, the
// current profile's results and attributes, the difficulty, and the texts of
// the keys the screens look up, all written by the test.
//
//   episodes("0;3;1;0;0\n1;3;0;30;0\n");
//   result(0, 0, DIFFICULTY_EASY, 3);
//   auto screen = std::make_unique<HUDEpisodeSelectIOS>(map());
#include <memory>
#include <string>

#include "Source/TD/HUD.h"
#include "Source/TD/LevelResult.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDMap.h"
#include "Tests/TD/TDTestSupport.h"

namespace selectiontest {

class SelectionTest : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        mMap = std::make_unique<TDMap>();
    }
    void TearDown() override {
        mMap.reset();
        tdtest::ScreenTest::TearDown();
    }

    TDMap& map() { return *mMap; }
    ProfileProgress& progress() { return *mMap->mProgress; }
    void episodes(const std::string& sheet) { mMap->mEpisodes.loadText(sheet); }
    // Texts of keys, one "key;text" per line.
    void strings(const std::string& sheet) { LocalStrings::GetInstance()->loadText(sheet); }
    void result(int episode, int level, int mode, int stars) {
        LevelResult r;
        r.stars = stars;
        progress().saveLevelResult(episode, level, mode, r);
    }
    // The level controller's difficulty, which the saved progress reads too.
    void setDifficulty(TDDifficulty difficulty) { mMap->mDifficulty = difficulty; }

    std::unique_ptr<TDMap> mMap;
};

}  // namespace selectiontest
