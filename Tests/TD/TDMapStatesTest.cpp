// The game-state machine: what a click on a screen's button does in each
// state (the new state, what is closed and opened, whether the HUD still gets
// the release), the crystal conversion dialog, the speed buttons and the level
// intro.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/HUD.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDButtonFrame.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapScreens.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"
#include "Tests/TD/TDFlowTestSupport.h"

namespace {

using tdtest::Calls;

// One click and its consequences. The cases name their fields, and C++ wants such names in the
// order of declaration, so moving a field here breaks the tables below.
struct StateCase {
    const char* what;
    TDGameState state;
    // What the top screen reports as clicked. The empty name stands for a click that hit no
    // button.
    const char16_t* button = u"";
    // The entry clicked in a list such as the episodes or levels, counted from 0, with -1 for
    // none.
    int index = -1;
    // Runs after the defaults have been set and before the click, so a case can override them.
    std::function<void(TDMap&)> setup = nullptr;
    TDGameState after = STATE_NONE;
    // "release" last when the click does not end there.
    Calls calls = {};
    // Looks at what the state and the calls cannot show, such as the wallet, the speed or the
    // events sent.
    std::function<void(TDMap&)> check = nullptr;
};

class States : public tdtest::FlowTest {
protected:
    // The base fixture is set up first and the files are put after it, before a level starts.
    void SetUp() override {
        tdtest::FlowTest::SetUp();
        Put("td/setup_sheet.csv", "0;10;2;0;0\n1;10;2;30;0\n");
        // The steps cost 2, 3 and 4. An upgrade at level 1 owns the first two, so resetting it
        // pays back 2 + 3 = 5 crystals, the number the reset case expects.
        Put("td/upgrades.xml",
            "<upgrades><upgrade id='7'><targets><target id='-1'/></targets><steps>"
            "<step cost_r='2'/><step cost_r='3'/><step cost_r='4'/></steps></upgrade></upgrades>");
    }

    // Each case from a freshly started level, in its state, with the top
    // screen answering its button and index.
    void run(const std::vector<StateCase>& cases) {
        for (const StateCase& c : cases) {
            SCOPED_TRACE(c.what);
            // A new level for each case keeps one click's changes to the map out of the next.
            start({});
            // Set directly, past the usual transitions, so that every state can be tried without
            // playing the way to it.
            map->mState = c.state;
            // Zero makes it visible when a click sets the speed: closing the unlock message must
            // bring 1, and resuming from the pause must leave it at 0.
            map->mSpeed = 0.0f;
            map->mDifficulty = DIFFICULTY_NORMAL;
            map->mLastOutcome = TDMap::kOutcomeNone;
            map->mProfileReturn.clear();
            // Not a member of the map, so starting a level does not give each case a fresh value;
            // it is cleared by hand.
            shopReturnScreen.clear();
            recorder.events.clear();
            if (c.setup) c.setup(*map);
            screens().name = base::WString(c.button);
            screens().index = c.index;
            // Throws away what start and the setup caused, so the next take holds the click's
            // calls alone.
            screens().take();
            // The screen answers with the name and index set above, so the position itself selects
            // nothing.
            map->onClick(10, 10);
            Calls calls = screens().take();
            // Taking the front of an empty list is undefined, so the case stops here if nothing
            // was called.
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front(), "tutorial click") << "the tutorial has the first turn";
            // The tutorial's turn is the same for every case, so it is checked once here and left
            // out of the tables.
            calls.erase(calls.begin());
            EXPECT_EQ(map->mState, c.after);
            EXPECT_EQ(calls, c.calls);
            if (c.check) c.check(*map);
        }
    }

    // Switching to a new name creates that profile, and the current one then has a name, which
    // play, shop and rename ask for.
    void nameTheProfile() { map->mProgress->switchProfile(u"Ann"); }
};

std::string N(const base::WString& text) { return testfile::N(text); }

// The three restarts differ. From the result window it happens at once, without a close; from the
// pause it first asks, so the state stays on pause and only a box opens; from the shop it happens
// after a defeat, with a close. Leaving the pause for the main menu or the levels asks in the same
// way.
TEST_F(States, EachStateActsOnTheButtonsItKnows) {
    // Makes a check that the shop will remember the given screen. The text is captured as a
    // pointer, which is fine for the literals passed here, since they live as long as the program.
    // The result window, the episodes and the levels each leave their own name, and the shop's
    // back button reads it later.
    auto returnsTo = [](const char* where) {
        return [where](TDMap&) { EXPECT_EQ(N(shopReturnScreen), where); };
    };
    // The last outcome decides what the shop's return button does. After a defeat the level is
    // played again, after a victory the next level is asked for, and with no outcome the shop is
    // only closed. The outcome is then set back to none, so a second return does not repeat it.
    auto outcome = [](int o) { return [o](TDMap& m) { m.mLastOutcome = o; }; };
    // Sets where the shop was opened from. The back button goes to the menu, the levels or the
    // episodes by this name, while "game" leads nowhere: the state stays on the shop and no call
    // follows, not even the release. From a level's result the way out is the return button.
    auto returnScreen = [](const char16_t* s) { return [s](TDMap&) { shopReturnScreen = s; }; };
    // clang-format off
    run({
        // The results.
        {.what = "results: done",      .state = STATE_RESULT_WIN,  .button = u"done",    .after = STATE_UPGRADE_SHOP, .calls = {"close", "shop 1", "release"}, .check = returnsTo("game")},
        {.what = "results: close",     .state = STATE_RESULT_LOSE, .button = u"close",   .after = STATE_UPGRADE_SHOP, .calls = {"close", "shop 1", "release"}, .check = returnsTo("game")},
        {.what = "results: restart",   .state = STATE_RESULT_LOSE, .button = u"restart", .after = STATE_PLAY,         .calls = {"tutorial reset", "release"}},
        {.what = "results: menu",      .state = STATE_RESULT_WIN,  .button = u"menu",    .after = STATE_LEVEL_SELECT, .calls = {"close", "levels", "release"}},
        {.what = "results: unknown",   .state = STATE_RESULT_WIN,  .button = u"back",    .after = STATE_RESULT_WIN,   .calls = {"release"}},
        // The pause menu: resuming leaves the game paused.
        {.what = "pause: resume",      .state = STATE_PAUSE, .button = u"resume",  .after = STATE_PLAY,  .calls = {"tutorial restore", "close"},
         .check = [](TDMap& m) { EXPECT_EQ(m.mSpeed, 0.0f); }},
        {.what = "pause: close",       .state = STATE_PAUSE, .button = u"close",   .after = STATE_PLAY,  .calls = {"tutorial restore", "close"}},
        {.what = "pause: restart",     .state = STATE_PAUSE, .button = u"restart", .after = STATE_PAUSE, .calls = {"box progress_confirm_text restart"}},
        {.what = "pause: mmenu",       .state = STATE_PAUSE, .button = u"mmenu",   .after = STATE_PAUSE, .calls = {"box progress_confirm_text mmenu"}},
        {.what = "pause: levels",      .state = STATE_PAUSE, .button = u"levels",  .after = STATE_PAUSE, .calls = {"box progress_confirm_text levels", "release"}},
        {.what = "pause: options",     .state = STATE_PAUSE, .button = u"options", .after = STATE_PAUSE, .calls = {"options"}},
        {.what = "pause: nothing",     .state = STATE_PAUSE,                       .after = STATE_PAUSE, .calls = {"release"}},
        // The episode selection.
        {.what = "episodes: back",     .state = STATE_EPISODE_SELECT, .button = u"back", .after = STATE_MAIN_MENU,    .calls = {"close", "mmenu"}},
        {.what = "episodes: shop",     .state = STATE_EPISODE_SELECT, .button = u"shop", .after = STATE_UPGRADE_SHOP, .calls = {"close", "shop 0"}, .check = returnsTo("episodes")},
        {.what = "episodes: open one", .state = STATE_EPISODE_SELECT, .index = 0,
         .setup = [](TDMap& m) { m.mEpisode = 5; },
         .after = STATE_LEVEL_SELECT, .calls = {"close", "levels", "release"}, .check = [](TDMap& m) { EXPECT_EQ(m.mEpisode, 0); }},
        {.what = "episodes: locked",   .state = STATE_EPISODE_SELECT, .index = 1,  .after = STATE_EPISODE_SELECT, .calls = {"release"},
         .check = [](TDMap& m) { EXPECT_EQ(m.mEpisode, 0); }},
        {.what = "episodes: none",     .state = STATE_EPISODE_SELECT, .index = -1, .after = STATE_EPISODE_SELECT, .calls = {"release"}},
        // The level selection: only levels up to the first without stars open.
        {.what = "levels: the first unplayed", .state = STATE_LEVEL_SELECT, .index = 0, .after = STATE_PLAY, .calls = {"close", "tutorial reset"},
         .check = [this](TDMap& m) { EXPECT_EQ(m.mLevel, 0); EXPECT_EQ(recorder.eventCount("level_1_1_start"), 1); }},
        {.what = "levels: a later one",  .state = STATE_LEVEL_SELECT, .index = 1,  .after = STATE_LEVEL_SELECT, .calls = {"release"}},
        {.what = "levels: none",         .state = STATE_LEVEL_SELECT, .index = -1, .after = STATE_LEVEL_SELECT, .calls = {"release"}},
        {.what = "levels: back",         .state = STATE_LEVEL_SELECT, .button = u"back", .after = STATE_EPISODE_SELECT, .calls = {"close", "episodes", "release"}},
        {.what = "levels: back from hardcore", .state = STATE_LEVEL_SELECT, .button = u"back",
         .setup = [](TDMap& m) { m.mDifficulty = DIFFICULTY_HARDCORE; m.mProgress->setMode(DIFFICULTY_HARD); },
         .after = STATE_LEVEL_SELECT, .calls = {"close", "levels", "release"}, .check = [](TDMap& m) { EXPECT_EQ(m.mDifficulty, DIFFICULTY_HARD); }},
        {.what = "levels: upgrade",      .state = STATE_LEVEL_SELECT, .button = u"upgrade", .after = STATE_UPGRADE_SHOP, .calls = {"close", "shop 0"}, .check = returnsTo("levels")},
        {.what = "levels: hardcore",     .state = STATE_LEVEL_SELECT, .button = u"unlocked_d", .after = STATE_LEVEL_SELECT, .calls = {"close", "levels"},
         .check = [](TDMap& m) { EXPECT_EQ(m.mDifficulty, DIFFICULTY_HARDCORE); }},
        {.what = "levels: hardcore locked", .state = STATE_LEVEL_SELECT, .button = u"locked_d", .after = STATE_MODAL_MESSAGE,
         .calls = {"message 6 HardcoreTitle"}, .check = [](TDMap& m) { EXPECT_EQ(m.mProgress->getEpisodeVisits(0, DIFFICULTY_HARDCORE), 2); EXPECT_EQ(m.mReturnState, STATE_LEVEL_SELECT); }},
        // The main menu of a profile without a name asks for one first.
        {.what = "menu: play, no name",  .state = STATE_MAIN_MENU, .button = u"play", .after = STATE_PROFILE_CREATE, .calls = {"name input", "release"},
         .check = [](TDMap& m) { EXPECT_EQ(N(m.mProfileReturn), "mmenu"); }},
        {.what = "menu: shop, no name",  .state = STATE_MAIN_MENU, .button = u"shop", .after = STATE_PROFILE_CREATE, .calls = {"name input", "release"},
         .check = [](TDMap& m) { EXPECT_EQ(N(m.mProfileReturn), "shop"); }},
        {.what = "menu: cloze",          .state = STATE_MAIN_MENU, .button = u"cloze",   .after = STATE_MAIN_MENU, .calls = {"quit", "release"}},
        {.what = "menu: options",        .state = STATE_MAIN_MENU, .button = u"options", .after = STATE_MAIN_MENU, .calls = {"options", "release"}},
        {.what = "menu: profile",        .state = STATE_MAIN_MENU, .button = u"profile", .after = STATE_PROFILES,  .calls = {"close", "profiles", "release"}},
        // The shop: back by where it was opened from, return after a level's result.
        {.what = "shop: back to the menu",     .state = STATE_UPGRADE_SHOP, .button = u"back_ac", .setup = returnScreen(u"mmenu"),    .after = STATE_MAIN_MENU,      .calls = {"close", "mmenu"},
         .check = [this](TDMap&) { EXPECT_EQ(recorder.eventCount("shop_state_changed"), 1); }},
        {.what = "shop: back to the levels",   .state = STATE_UPGRADE_SHOP, .button = u"back_ac", .setup = returnScreen(u"levels"),   .after = STATE_LEVEL_SELECT,   .calls = {"close", "levels"}},
        {.what = "shop: back to the episodes", .state = STATE_UPGRADE_SHOP, .button = u"back_ac", .setup = returnScreen(u"episodes"), .after = STATE_EPISODE_SELECT, .calls = {"close", "episodes"}},
        {.what = "shop: back from the game",   .state = STATE_UPGRADE_SHOP, .button = u"back_ac", .setup = returnScreen(u"game"),     .after = STATE_UPGRADE_SHOP,   .calls = {}},
        {.what = "shop: return after a defeat",  .state = STATE_UPGRADE_SHOP, .button = u"return_ac", .setup = outcome(TDMap::kOutcomeLost), .after = STATE_PLAY,
         .calls = {"close", "tutorial reset", "release"}, .check = [](TDMap& m) { EXPECT_EQ(m.mLastOutcome, TDMap::kOutcomeNone); }},
        {.what = "shop: return after a victory", .state = STATE_UPGRADE_SHOP, .button = u"return_ac", .setup = outcome(TDMap::kOutcomeWon), .after = STATE_UPGRADE_SHOP,
         .calls = {"close", "next level", "release"}, .check = [](TDMap& m) { EXPECT_EQ(m.mLastOutcome, TDMap::kOutcomeNone); }},
        {.what = "shop: return without a level", .state = STATE_UPGRADE_SHOP, .button = u"return_ac", .after = STATE_UPGRADE_SHOP, .calls = {"close", "release"}},
        // The unlock message leads to the banner and play.
        {.what = "unlock: ok", .state = STATE_UNLOCK_MESSAGE, .button = u"ok", .after = STATE_PLAY, .calls = {"close", "banner", "release"},
         .check = [this](TDMap& m) { EXPECT_EQ(m.mSpeed, 1.0f); EXPECT_EQ(recorder.eventCount("unlock_window_close"), 1); }},
        {.what = "splash",   .state = STATE_SPLASH,          .button = u"ok", .after = STATE_SPLASH,          .calls = {"release"}},
        {.what = "renaming", .state = STATE_PROFILE_RENAME,  .button = u"ok", .after = STATE_PROFILE_RENAME,  .calls = {"release"}},
        {.what = "loading",  .state = STATE_LOADING,         .button = u"ok", .after = STATE_LOADING,         .calls = {"release"}},
        {.what = "none",     .state = STATE_NONE,            .button = u"ok", .after = STATE_NONE,            .calls = {"release"}},
        // The profiles.
        {.what = "profiles: nothing",  .state = STATE_PROFILES,                          .after = STATE_PROFILES,       .calls = {"release"}},
        {.what = "profiles: create",   .state = STATE_PROFILES, .button = u"create",     .after = STATE_PROFILE_CREATE, .calls = {"name input", "release"}},
        {.what = "profiles: back",     .state = STATE_PROFILES, .button = u"back",       .after = STATE_MAIN_MENU,      .calls = {"close", "mmenu", "release"}},
        {.what = "profiles: confirm",  .state = STATE_PROFILES, .button = u"confirm",    .after = STATE_MAIN_MENU,      .calls = {"close", "mmenu", "release"}},
        {.what = "profiles: rename without a name", .state = STATE_PROFILES, .button = u"rename", .after = STATE_PROFILES, .calls = {"release"}},
        // The name input's cancel goes back where the creation came from.
        {.what = "name input: cancel from the menu", .state = STATE_PROFILE_CREATE, .button = u"cancel",
         .setup = [](TDMap& m) { m.mProfileReturn = u"shop"; }, .after = STATE_MAIN_MENU, .calls = {"close", "release"}},
        {.what = "name input: cancel from the profiles", .state = STATE_PROFILE_CREATE, .button = u"cancel", .after = STATE_PROFILES, .calls = {"close", "release"}},
        {.what = "name input: ok is its own", .state = STATE_PROFILE_CREATE, .button = u"ok", .after = STATE_PROFILE_CREATE, .calls = {"release"}},
        // A modal message returns to the state kept when it opened.
        {.what = "message: ok", .state = STATE_MODAL_MESSAGE, .button = u"ok",
         .setup = [](TDMap& m) { m.mReturnState = STATE_PROFILES; }, .after = STATE_PROFILES, .calls = {"close", "release"}},
        {.what = "message: other", .state = STATE_MODAL_MESSAGE, .button = u"cancel", .after = STATE_MODAL_MESSAGE, .calls = {"release"}},
        // The reset dialog resets on "ok", whatever the feature says.
        {.what = "reset: ok", .state = STATE_RESET_UPGRADES_DIALOG, .button = u"ok",
         .setup = [](TDMap& m) { m.mProgress->setUpgradeLevel(7, 1); m.mWallet->mCrystals = 0; }, .after = STATE_UPGRADE_SHOP,
         .calls = {"close", "refresh", "release"}, .check = [](TDMap& m) { EXPECT_EQ(m.mWallet->mCrystals, 5); EXPECT_FALSE(m.hasUpgrades()); }},
        {.what = "reset: cancel", .state = STATE_RESET_UPGRADES_DIALOG, .button = u"cancel",
         .setup = [](TDMap& m) { m.mProgress->setUpgradeLevel(7, 1); }, .after = STATE_UPGRADE_SHOP, .calls = {"close", "release"},
         .check = [](TDMap& m) { EXPECT_TRUE(m.hasUpgrades()); }},
        // The conversion dialog's cancel plays on at speed 1.
        {.what = "crystals: cancel", .state = STATE_CONVERT_CRYSTALS_DIALOG, .button = u"cancel",
         .setup = [](TDMap& m) { m.mSpeed = 2.0f; }, .after = STATE_PLAY, .calls = {"close"},
         .check = [](TDMap& m) { EXPECT_EQ(m.mSpeed, 1.0f); EXPECT_EQ(m.mPendingBuildProto, nullptr); }},
        {.what = "crystals: other", .state = STATE_CONVERT_CRYSTALS_DIALOG, .button = u"x", .after = STATE_CONVERT_CRYSTALS_DIALOG, .calls = {"release"}},
    });
    // clang-format on
}

// The cases build on each other, because profiles outlive a level. Ann, made by the first three,
// is still there when the last one adds B, C and D; with the profile present from the beginning
// that makes five, the most allowed. The create button then answers with a message, and the count
// at the end shows that no sixth was added.
TEST_F(States, AProfileWithANameGoesOnWithoutTheNameInput) {
    // clang-format off
    run({
        {.what = "menu: play", .state = STATE_MAIN_MENU, .button = u"play", .setup = [this](TDMap&) { nameTheProfile(); },
         .after = STATE_EPISODE_SELECT, .calls = {"close", "episodes", "release"}},
        {.what = "menu: shop", .state = STATE_MAIN_MENU, .button = u"shop", .setup = [this](TDMap&) { nameTheProfile(); },
         .after = STATE_UPGRADE_SHOP, .calls = {"close", "shop 0", "release"}, .check = [](TDMap&) { EXPECT_EQ(N(shopReturnScreen), "mmenu"); }},
        {.what = "profiles: rename", .state = STATE_PROFILES, .button = u"rename", .setup = [this](TDMap&) { nameTheProfile(); },
         .after = STATE_PROFILE_RENAME, .calls = {"name input", "release"}},
        // A sixth profile cannot be made (the first, Ann and three more are there).
        {.what = "profiles: create a sixth", .state = STATE_PROFILES, .button = u"create",
         .setup = [](TDMap& m) { for (const char16_t* p : {u"B", u"C", u"D"}) m.mProgress->switchProfile(p); },
         .after = STATE_MODAL_MESSAGE, .calls = {"message 13 profiles_error", "release"}},
    });
    // clang-format on
    EXPECT_EQ(file::Profiles::GetInstance()->ListNames().size(), 5u);
}

TEST_F(States, TheConversionPaysTheWholePriceInCrystalsAndThenBuilds) {
    // As the game always did: the crystals buy gold for the whole price, not for what was missing.
    gFeatureFlags.premiumPointsTowerBuy = true;
    // Adds a tower with a price of 120 to the table. This has to come before start, which reads
    // the table.
    towers += "50000;1;-1;0;0;120;0;0;10;200;100;100;10;1;0;\n";
    start({});
    TDFrameEntry* spot = makeSpot(300, 300, "");
    // 90 gold is missing, which two crystals at 50 each would cover. The whole price needs 120 /
    // 50 = 2.4, rounded up to three, so the three crystals here just suffice.
    map->mWallet->mGold = 30;
    map->mWallet->mCrystals = 3;
    // No tower is returned yet. The wish is kept with its prototype while the dialog is open, and
    // the game stands still.
    EXPECT_EQ(map->buildTower(map->findProto(50000), spot), nullptr);
    EXPECT_EQ(map->mState, STATE_CONVERT_CRYSTALS_DIALOG);
    EXPECT_EQ(map->mSpeed, 0.0f);
    EXPECT_EQ(screens().take(),
              (Calls{"dialog -1 convertCristallToMoneyDialogTitle convertCristallToMoneyDialogText"}));
    // The screen answers the next click with "ok", which is what confirms the dialog.
    screens().name = u"ok";
    map->onClick(0, 0);
    // All three crystals are spent. Paying only for the missing gold would have left one.
    EXPECT_EQ(map->mWallet->mCrystals, 0);
    EXPECT_EQ(map->mWallet->mGold, 60) << "30 + 3 x 50 - 120";
    ASSERT_EQ(map->mTowers.size(), 1u);
    // The tower built is the kind asked for before the dialog, so the choice survived the wait.
    EXPECT_EQ(map->mTowers[0]->mBaseId, 50000);
    EXPECT_EQ(map->mState, STATE_PLAY);
    // Play goes on at normal speed, not at the 0 the dialog had set.
    EXPECT_EQ(map->mSpeed, 1.0f);
    // Forgotten after use, so that a later confirmation cannot build the same tower again.
    EXPECT_EQ(map->mPendingBuildProto, nullptr);
    EXPECT_EQ(recorder.eventCount("tower_built"), 1)
        << "a tower built through the dialog is built all the same";
    // The click ends with the dialog: no release is passed on, so the same click does not also
    // reach the HUD.
    EXPECT_EQ(screens().take(), (Calls{"tutorial click", "close"}));
}

TEST_F(States, TheConversionOfAnUpgradeUpgradesWithThePendingTier) {
    // The upgrade has a feature flag of its own, apart from the one for building.
    gFeatureFlags.premiumPointsTowerUpgrade = true;
    start({});
    TDTower& tower = addTower(10000, 300, 300);
    // Only 50 gold is missing, worth one crystal, but the price of 150 takes three. Of the four
    // crystals one is left, and the gold ends where it began.
    map->mWallet->mGold = 100;
    map->mWallet->mCrystals = 4;
    // Asks for tier 1 at a price of 150. As the gold falls short, the tower is not changed here;
    // it is kept as pending and the dialog opens.
    tower.upgrade(1, 150.0f);
    EXPECT_EQ(map->mState, STATE_CONVERT_CRYSTALS_DIALOG);
    // The pending tower is what sends the confirmation to an upgrade; a pending prototype would
    // send it to building.
    EXPECT_EQ(map->mPendingUpgradeTower, &tower);
    EXPECT_EQ(screens().take(),
              (Calls{"dialog -1 convertCristallToMoneyDialogTitle convertCristallToMoneyDialogText"}));
    screens().name = u"ok";
    map->onClick(0, 0);
    // The tier asked for before the dialog is the one applied after it.
    EXPECT_EQ(tower.mTierLevel, 1);
    EXPECT_EQ(map->mWallet->mCrystals, 1);
    EXPECT_EQ(map->mWallet->mGold, 100) << "100 + 3 x 50 - 150";
    // Cleared once used, so no pointer to the tower stays behind that could outlive it.
    EXPECT_EQ(map->mPendingUpgradeTower, nullptr);
    EXPECT_EQ(map->mState, STATE_PLAY);
}

TEST_F(States, TheSpeedButtonsShowTheSpeedAndTheEmitterMarksTheActiveOne) {
    start({});
    // The names are listed in alphabetical order because the collected ones are sorted before
    // comparing.
    struct Case {
        float speed;
        std::vector<std::string> shown;
        // Where the emitter must stand: 60 units apart from button to button, and at the origin
        // when no button is active, as with the speed of 0.5.
        float x, y;
    };
    // clang-format off
    const Case cases[] = {
        {0.0f, {"pause_btn_ac", "play_btn", "speed_btn"},    725.0f, 25.0f},
        {1.0f, {"pause_btn", "play_btn_ac", "speed_btn"},    785.0f, 25.0f},
        {2.0f, {"pause_btn", "play_btn", "speed_btn_ac"},    845.0f, 25.0f},
        {0.5f, {"pause_btn", "play_btn", "speed_btn"},         0.0f,  0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        map->mSpeed = c.speed;
        // Writing the speed alone does not change the buttons; this call brings them and the
        // emitter into line with it.
        map->updateSpeedButtons();
        std::vector<std::string> shown;
        for (const auto& button : map->mHud->mButtons) {
            // The options button is visible at every speed and would only lengthen each list, so
            // it is left out. Anything else visible is kept, so a button shown as both active and
            // inactive would be caught.
            if (button->mVisible && N(button->mName) != "options_btn") shown.push_back(N(button->mName));
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(map->mHud->findButton(u"options_btn_ac")->mVisible);
        // Stops the test if there is no emitter, as the next lines dereference it.
        ASSERT_NE(map->mSpeedButtonEmitter, nullptr);
        EXPECT_FLOAT_EQ(tdtest::emitterPosition(*map->mSpeedButtonEmitter).x, c.x);
        EXPECT_FLOAT_EQ(tdtest::emitterPosition(*map->mSpeedButtonEmitter).y, c.y);
    }
}

TEST_F(States, TheLevelIntroShowsTheNewTowersTheBannerOrNothing) {
    start({});
    // The first two columns of a sheet are matched with the episode and level, both 0 here, so the
    // row for level 3 does not count. The third lists towers. A -1 in it shows nothing in normal
    // play, even with another tower after it, but in hardcore it brings up a fixed set.
    struct Case {
        const char* what;
        const char* sheet;
        TDDifficulty difficulty;
        Calls calls;
        TDGameState state;
        // The event is sent together with the banner even when no unlock window was open, so it
        // counts the banners here, not closed windows.
        int bannerEvents;
    };
    // clang-format off
    const Case cases[] = {
        {"new towers",        "0;0;10000,20000\n", DIFFICULTY_NORMAL,   {"unlock 10000 20000"}, STATE_UNLOCK_MESSAGE, 0},
        {"nothing new",       "0;0;\n",            DIFFICULTY_NORMAL,   {"banner"},             STATE_PLAY,           1},
        {"a level not listed", "0;3;10000\n",      DIFFICULTY_NORMAL,   {"banner"},             STATE_PLAY,           1},
        {"every tower",       "0;0;-1,10000\n",    DIFFICULTY_NORMAL,   {},                     STATE_PLAY,           0},
        {"hardcore's rules",  "0;0;-1\n",          DIFFICULTY_HARDCORE, {"unlock 36 37 38"},    STATE_UNLOCK_MESSAGE, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each text replaces the one before: the second case would still unlock the towers of the
        // first if rows were added up.
        map->mUnlocks->loadText(c.sheet);
        map->mDifficulty = c.difficulty;
        // A case with new towers leaves the map in the message state, so play is set again before
        // the next one.
        map->mState = STATE_PLAY;
        // Both records are emptied so that the calls and the event count belong to this intro
        // alone.
        recorder.events.clear();
        screens().take();
        map->showLevelIntro();
        EXPECT_EQ(screens().take(), c.calls);
        // Only the unlock message holds the game back; after the banner, or after nothing, it
        // stays in play.
        EXPECT_EQ(map->mState, c.state);
        EXPECT_EQ(recorder.eventCount("unlock_window_close"), c.bannerEvents);
    }
}

}  // namespace
