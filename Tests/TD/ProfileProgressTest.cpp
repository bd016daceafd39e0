/*
 * Checks the player's saved progress through the calls the game makes, then often looks at the XML
 * behind them, either in the live document or parsed again from disk. Each test gets an empty user
 * folder, default feature flags and a newly loaded profile store, with a ProfileProgress on top
 * that asks a fake host for difficulty, episodes and screen mode. The store and the flags are
 * global, so the fixture resets them around every test. Difficulty 3 is hardcore, and several
 * tests check what it shares with the other modes.
 */
#include "Source/TD/ProfileProgress.h"

#include <gtest/gtest.h>

#include "Source/TD/Profiles.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Tests/TD/ProfileTestSupport.h"

namespace {

using file::Profiles;
using tdtest::FakeHost;

class ProfileProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Load, which reads from whatever folder the per-user container points
        // at.
        dir = tdtest::UseFreshUserFolder("progress");
        gFeatureFlags = TDFeatureFlags();
        Profiles::GetInstance()->Load();
        progress = std::make_unique<ProfileProgress>(&host);
    }
    // Runs even after a failed ASSERT, so a flag changed by one test cannot reach the next.
    void TearDown() override { gFeatureFlags = TDFeatureFlags(); }

    // The saved file, parsed again: what the next start would see.
    tinyxml2::XMLElement* SavedProfile(tinyxml2::XMLDocument& doc) {
        doc.Parse(tdtest::ReadWholeFile(dir / "profiles.xml").c_str());
        // A missing file reads as an empty string, which does not parse, so the result is null.
        // The element belongs to doc and is valid only as long as doc is.
        auto* root = doc.FirstChildElement("Profiles");
        return root != nullptr ? root->FirstChildElement("Profile") : nullptr;
    }

    std::filesystem::path dir;
    // Declared before progress, so it is destroyed after the object that was given its address.
    FakeHost host;
    std::unique_ptr<ProfileProgress> progress;
};

TEST_F(ProfileProgressTest, ResultsKeepTheBestAndOverwriteTheRest) {
    LevelResult first;
    first.kills = 600;
    first.healthBonus = 200;
    first.combo = 5;
    first.stars = 3;
    first.gems = 2;
    progress->saveLevelResult(1, 4, 1, first);

    LevelResult second;
    second.kills = 400;
    second.healthBonus = 100;
    second.combo = 1;
    second.stars = 2;
    second.gems = 3;
    progress->saveLevelResult(1, 4, 1, second);

    // The high score is kills plus health bonus: 600 + 200 = 800 beats 400 + 100 = 500. Stars keep
    // the better 3, while kills, combo and bonus come from the second run although they are lower.
    auto r = progress->getLevelResult(1, 4, 1);
    EXPECT_EQ(r->stars, 3);
    EXPECT_EQ(r->high, 800);
    EXPECT_EQ(r->kills, 400);
    EXPECT_EQ(r->combo, 1);
    EXPECT_EQ(r->healthBonus, 100);
    EXPECT_EQ(r->gems, 3);
    // The balance adds up both runs, 2 + 3, unlike the gems in the level's own result.
    EXPECT_EQ(progress->getGems(), 5);

    // Nothing here asks for a save, so the calls above must have written the file themselves.
    tinyxml2::XMLDocument doc;
    auto* saved = SavedProfile(doc);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("lastEpisode"), "1");
    EXPECT_STREQ(saved->FirstChildElement("gems")->Attribute("amount"), "5");
}

TEST_F(ProfileProgressTest, AutoDifficultTellsOnlyHardcoreApart) {
    LevelResult r;
    r.stars = 2;
    progress->saveLevelResult(0, 0, 0, r);
    gFeatureFlags.autoDifficult = true;
    // The result was saved under difficulty 0. With the flag on, 2 finds it and 3 does not; with
    // it off, 2 has its own, empty result, which is still not null.
    EXPECT_EQ(progress->getLevelResult(0, 0, 2)->stars, 2);
    EXPECT_EQ(progress->getLevelResult(0, 0, 3)->stars, 0);
    gFeatureFlags.autoDifficult = false;
    EXPECT_EQ(progress->getLevelResult(0, 0, 2)->stars, 0);
}

TEST_F(ProfileProgressTest, NewProfileDefaultsReachTheFileAtTheNextSave) {
    EXPECT_FLOAT_EQ(progress->getSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(progress->getMusicVolume(), 1.0f);
    EXPECT_EQ(progress->getMode(), 0);
    // The only setter called, so its save has to carry the sound, music and mode defaults along
    // with the gems.
    progress->setGems(7);
    tinyxml2::XMLDocument doc;
    auto* saved = SavedProfile(doc);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->FirstChildElement("sound")->Attribute("v"), "1.000000");
    EXPECT_STREQ(saved->FirstChildElement("music")->Attribute("v"), "1.000000");
    EXPECT_STREQ(saved->FirstChildElement("mode")->Attribute("v"), "0");
    EXPECT_STREQ(saved->Attribute("version"), "4");
    EXPECT_NE(saved->FirstChildElement("levels"), nullptr);
    EXPECT_NE(saved->FirstChildElement("towers"), nullptr);
}

TEST_F(ProfileProgressTest, NumbersFromTheFileAreKeptInRange) {
    auto* profile = progress->getProfile();
    // Put straight into the live document, past the setters, as if a file had held these values.
    profile->InsertNewChildElement("sound")->SetAttribute("v", "7.5");
    profile->InsertNewChildElement("music")->SetAttribute("v", "-1");
    profile->InsertNewChildElement("mode")->SetAttribute("v", "12");
    // Volumes go to the nearer end of 0 to 1, but a mode out of range falls back to 0, not to the
    // highest mode.
    EXPECT_FLOAT_EQ(progress->getSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(progress->getMusicVolume(), 0.0f);
    EXPECT_EQ(progress->getMode(), 0);
    progress->setSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(progress->getSoundVolume(), 0.25f);
}

TEST_F(ProfileProgressTest, UpgradesAreCachedAndNeverApplyInHardcore) {
    // The first read makes the list from the upgrade table, in reverse order.
    EXPECT_EQ(progress->getUpgradeLevel(20), -1);
    auto* upgrades = progress->getProfile()->FirstChildElement("upgrades");
    ASSERT_NE(upgrades, nullptr);
    // The fake host lists 10, 20, 30, so the reversed list starts with 30.
    EXPECT_STREQ(upgrades->FirstChildElement("upgrade")->Attribute("id"), "30");

    progress->setUpgradeLevel(20, 2);
    EXPECT_EQ(progress->getUpgradeLevel(20), 2);
    EXPECT_EQ(progress->getUpgradeLevel(99), -2);  // unknown: -2 once, then -1
    EXPECT_EQ(progress->getUpgradeLevel(99), -1);

    host.difficulty = 3;
    EXPECT_EQ(progress->getUpgradeLevel(20), -1);
    host.difficulty = 1;
    EXPECT_EQ(progress->getUpgradeLevel(20), 2);  // still bought
}

TEST_F(ProfileProgressTest, SettingAnUpgradeWithoutTheListCreatesIt) {
    host.difficulty = 3;
    progress->setUpgradeLevel(10, 1);
    host.difficulty = 0;
    // A new object has no cached levels, so 1 must come from the document. An unlisted id would
    // read as -2 the first time, so -1 for 30 shows that the whole list was made.
    ProfileProgress reread(&host);
    EXPECT_EQ(reread.getUpgradeLevel(10), 1);
    EXPECT_EQ(reread.getUpgradeLevel(30), -1);
}

TEST_F(ProfileProgressTest, EventsVisitsSpotsAndTutorial) {
    EXPECT_FALSE(progress->isEventDone(3));
    progress->setEventDone(3);
    EXPECT_TRUE(progress->isEventDone(3));
    EXPECT_EQ(progress->getEpisodeVisits(2, 3), 0);
    progress->setEpisodeVisits(2, 3, 4);
    progress->setEpisodeVisits(2, 1, 1);
    EXPECT_EQ(progress->getEpisodeVisits(2, 3), 4);
    EXPECT_EQ(progress->getEpisodeVisits(2, 0), 1);  // every non-hardcore mode shares one count
    // The hardcore count has its own attribute, marked by the trailing h.
    EXPECT_NE(progress->getProfile()->FirstChildElement("episodeVisited")->Attribute("episode2h"), nullptr);

    progress->addOwnedSpot(1, 2, u"spot_ä");
    EXPECT_TRUE(progress->isSpotOwned(1, 2, u"spot_ä"));
    EXPECT_FALSE(progress->isSpotOwned(1, 3, u"spot_ä"));
    // The spot calls take no mode, so the host's current difficulty decides the answer.
    host.difficulty = 3;
    EXPECT_FALSE(progress->isSpotOwned(1, 2, u"spot_ä"));

    EXPECT_EQ(progress->getTutorialStepState(5), 0);
    progress->setTutorialStepState(5, 2);
    EXPECT_EQ(progress->getTutorialStepState(5), 2);
    EXPECT_STREQ(progress->getProfile()->FirstChildElement("tutorial")->Attribute("avail"), "1");
}

TEST_F(ProfileProgressTest, StarsCountEveryModeOfAnEpisode) {
    LevelResult r;
    r.stars = 2;
    progress->saveLevelResult(0, 0, 0, r);
    progress->saveLevelResult(0, 0, 3, r);
    progress->saveLevelResult(1, 0, 1, r);
    EXPECT_EQ(progress->getStars(0), 4);
    // -1 adds up the episodes: 2 + 2 from episode 0, normal and hardcore, plus 2 from episode 1.
    EXPECT_EQ(progress->getStars(-1), 6);
    EXPECT_EQ(progress->getStars(5), 0);
}

TEST_F(ProfileProgressTest, FirstUnplayedAndFurthestLevels) {
    host.episodes[0] = {3, 2, true};
    host.episodes[1] = {0, 0, false};
    host.episodes[3] = {4, 1, true};  // after a gap in the numbering
    LevelResult r;
    r.stars = 1;
    progress->saveLevelResult(0, 0, 0, r);
    progress->saveLevelResult(0, 1, 0, r);
    EXPECT_EQ(progress->firstUnplayedLevel(0, 0), 2);
    progress->saveLevelResult(0, 2, 0, r);
    EXPECT_EQ(progress->firstUnplayedLevel(0, 0), 2);  // all played: the last
    // Hardcore has its own results, so episode 0 is still unplayed there.
    EXPECT_EQ(progress->firstUnplayedLevel(0, 3), 0);
    EXPECT_EQ(progress->firstUnplayedLevel(1, 0), 0);  // empty episode
    EXPECT_EQ(progress->firstUnplayedLevel(7, 0), 0);  // missing episode

    progress->saveLevelResult(3, 2, 0, r);
    int episode = -1, level = -1;
    progress->getFurthestProgress(&episode, &level);
    // The search has to get past locked episode 1 and the missing number 2. Level 2 is the one
    // played; the first unplayed level there would be 0.
    EXPECT_EQ(episode, 3);
    EXPECT_EQ(level, 2);
}

TEST_F(ProfileProgressTest, ProfileManagement) {
    EXPECT_EQ(progress->getName(), u"");  // only one profile: no name shown
    progress->switchProfile(u"a");
    EXPECT_EQ(progress->getName(), u"a");
    // The default profile is left out, though the current one is listed.
    EXPECT_EQ(progress->getOtherNames(), (std::vector<base::WString>{u"a"}));
    EXPECT_EQ(host.tutorialReloads, 1);
    EXPECT_EQ(host.wallet, 0);

    progress->switchProfile(u"b");
    progress->switchProfile(u"c");
    progress->switchProfile(u"b");
    // Deleting the second of three named profiles switches to the one now second.
    progress->deleteCurrentProfile();
    // The default profile counts as first: default, a, b, c becomes default, a, c.
    EXPECT_EQ(Profiles::GetInstance()->CurrentName(), u"a");
    EXPECT_EQ(progress->getName(), u"a");

    progress->renameProfile(u"renamed");
    EXPECT_EQ(Profiles::GetInstance()->CurrentName(), u"renamed");
    EXPECT_EQ(progress->getName(), u"renamed");
}

TEST_F(ProfileProgressTest, SwitchingFollowsTheProfilesScreenMode) {
    progress->switchProfile(u"windowed");
    progress->setFullscreen(true);
    host.fullscreen = false;
    progress->switchProfile(u"windowed");
    // One switch in all, so setFullscreen only stored the choice and the second switchProfile
    // applied it.
    EXPECT_EQ(host.screenSwitches, 1);
    EXPECT_TRUE(host.fullscreen);
}

}  // namespace
