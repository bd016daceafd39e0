// Clicks during play: the early call of the next waves, the context menu's
// items, the HUD's buttons, spells selected, dropped and cast, the menus of
// spots and towers, units and drops, and which of them the tutorial's locks
// let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Source/TD/HUD.h"
#include "Source/TD/HUDSpellButton.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapPoint.h"
#include "Source/TD/TDSpell.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaveHint.h"
#include "Source/TD/TDWaves.h"
#include "Tests/TD/TDFlowTestSupport.h"

namespace {

// Lets the tests compare the game's wide strings with plain literals.
std::string N(const base::WString& text) { return testfile::N(text); }

// Each test starts with one small running level and clicks it in map coordinates. The recorder
// collects sounds and events, and screens() the calls that leave the map, which together show how
// far a click got.
class Clicks : public tdtest::FlowTest {
protected:
    void SetUp() override {
        tdtest::FlowTest::SetUp();
        startHere();
    }
    // Two spots: #0 at (300, 400), free; #1 at (500, 400), for sale at 150 gold and 5 crystals.
    void startHere() {
        // The first spot has no price and is open from the start; the second one needs both
        // currencies.
        const std::string spots =
            spotAt(300, 400) +
            spotAt(500, 400, "<p name='cost_gold' value='150'/><p name='cost_real' value='5'/>");
        // The only unit is due after 100 seconds, so no enemy walks into a click unless a test
        // places one itself.
        start({.budget = 1000,
               .spots = spots,
               .waves = "<waves><wave timeout='100'><m id='1'/></wave></waves>"});
        // Whatever the start of the level recorded is dropped, so the counts in the tests cover
        // only what follows.
        recorder.sounds.clear();
        recorder.events.clear();
    }
    // Goes straight to the map's own handler, with whole pixel positions.
    void click(int x, int y) { map->onClick(x, y); }
    // Lets a just opened menu finish its opening (and draws it, as the world drawing does).
    void openMenu() {
        // An ASSERT in a helper leaves only the helper. The calling test goes on, but the lines
        // below do not run on a null menu.
        ASSERT_NE(map->mContextMenu, nullptr);
        // A quarter of a second is enough for the opening. The tests use the same step to let a
        // closing menu finish and disappear.
        map->mContextMenu->update(0.25f);
        drawn([&](render::Graphics& g) { map->mContextMenu->draw(&g); });
        ASSERT_EQ(map->mContextMenu->mState, MENU_OPEN);
    }
    // Where the menu's item with that id stands.
    math::Point2 itemAt(int id) {
        // The id has to belong to an item of the open menu, since the item is read right after
        // this check.
        const TDContextMenuItem* item = map->mContextMenu->findItem(id);
        EXPECT_NE(item, nullptr);
        // Degrees to radians. The angle counts from the downward direction, because sine gives x
        // and cosine gives y: an item at 0 degrees stands 80 pixels straight below the centre, and
        // one at 90 degrees to its right.
        const float a = item->mAngle * 3.14f / 180.0f;
        // In the edge band the ring is wider, 80 * 1.3 = 104, and a click at 80 would miss the
        // place where the item is drawn.
        const float r = 80.0f * (map->mContextMenu->inEdgeBand() ? 1.3f : 1.0f);
        return {map->mContextMenu->mCenterX + std::sin(a) * r, map->mContextMenu->mCenterY + std::cos(a) * r};
    }
    void clickItem(int id) {
        const math::Point2 p = itemAt(id);
        // Rounds to the nearest pixel; a plain cast would always pull the point toward zero.
        click(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }
    // at() throws on a wrong index, which fails the test instead of reading past the end.
    TDFrameEntry* spotFrame(std::size_t n) { return map->mScene->getSpotFrames().at(n); }
    HUDSpellButton& spell(std::size_t i) { return *map->mHud->mSpellButtons.at(i); }
    // The wave hint announces a wave `ahead` seconds from now, at (200, 300).
    void announce(float ahead) {
        map->mWaveHint->addAt(TDMapPoint(0, 200.0f, 300.0f));
        // The hint's time is measured on the waves' clock, so the announcement is relative to
        // where that clock stands now.
        map->mWaveHint->mTime = map->mWaves->mClock + ahead;
    }
};

// Calling early is paid for the seconds skipped, with the fraction cut: 12.7 * 2 = 25.4 gives 25
// gold.
TEST_F(Clicks, CallingTheWavesEarlyPaysTwoGoldASecondAndStartsThemAtOnce) {
    step(kFrame, 4);  // the wave runs, its unit is due at 100 s
    ASSERT_EQ(map->mWaves->mActive.size(), 1u);
    // Read before the click, because the click itself moves the clock.
    const float clock = map->mWaves->mClock;
    announce(12.7f);
    const std::int32_t gold = map->mWallet->mGold;
    // 10 and 5 pixels off the hint's centre, so the click needs only to be near it.
    click(210, 305);
    EXPECT_EQ(map->mWallet->mGold, gold + 25);
    EXPECT_FLOAT_EQ(map->mWaves->mClock, clock + 12.7f);
    // The wave already running jumps ahead by the same 12.7 seconds, so its waiting units come
    // sooner too.
    EXPECT_FLOAT_EQ(map->mWaves->mActive[0]->mClock, clock + 12.7f);
    // The announcement is used up, so a second click cannot be paid again.
    EXPECT_TRUE(map->mWaveHint->empty());
    ASSERT_EQ(map->mLabels->mLabels.size(), 1u);
    const TDFloatingLabel& label = *map->mLabels->mLabels[0];
    EXPECT_EQ(N(label.mText), "+ 25");
    EXPECT_EQ(label.mKind, TDFloatingLabel::MONEY);
    // The label appears where the player clicked and not at the hint's own place (200, 300).
    EXPECT_FLOAT_EQ(label.mX, 210.0f);
    EXPECT_FLOAT_EQ(label.mY, 305.0f);
    EXPECT_FLOAT_EQ(label.mLife, 0.75f);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"wave_forced"}));
    EXPECT_EQ(recorder.soundCount("simple"), 1);
    // There is no "release" in the list, which is how the test sees that nothing after the hint
    // got the click.
    EXPECT_EQ(screens().take(), (tdtest::Calls{"tutorial click"})) << "the click ends there";
}

// Runs each action under each of the locks 0 to 5 and compares the effect with the list of locks
// that permit it. The game's menu, a cast and an open menu's item pass under all of them. Beyond
// these, 2 permits play, 3 the early call, 4 the menus of spots and towers, and 5 selecting a
// spell, even while paused, which lock 0 does not.
TEST_F(Clicks, TheTutorialsLocksLetThroughWhatEachAllows) {
    struct Action {
        const char* what;
        std::vector<int> allowed;
        // Runs on the new level before the lock is set, so the lock affects the click alone.
        std::function<void()> setup;
        int x, y;
        // Asks the map whether the action had its effect; it must be false before the click for
        // the test to mean anything.
        std::function<bool()> acted;
    };
    // These three are shared by the lambdas through references: setup stores the value for this
    // run and acted compares with it.
    std::int32_t gold = 0;
    TDTower* tower = nullptr;
    TDUnit* unit = nullptr;
    const std::vector<Action> actions = {
        {"call the waves",
         {0, 3},
         [&] {
             // Ten seconds ahead are worth 20 gold, the amount that acted looks for.
             announce(10.0f);
             gold = map->mWallet->mGold;
         },
         200,
         300,
         [&] { return map->mWallet->mGold == gold + 20; }},
        {"play",
         {0, 2},
         [&] {
             // Stopped first, since a level already at speed 1 would look the same after a working
             // click as after a refused one.
             map->mSpeed = 0.0f;
             map->updateSpeedButtons();
         },
         785,
         25,
         [&] { return map->mSpeed == 1.0f; }},
        {"pause", {0}, [] {}, 725, 25, [&] { return map->mSpeed == 0.0f; }},
        {"fast", {0}, [] {}, 845, 25, [&] { return map->mSpeed == 2.0f; }},
        {"the menu", {0, 1, 2, 3, 4, 5}, [] {}, 925, 25, [&] { return map->mState == STATE_PAUSE; }},
        {"select a spell", {0, 5}, [] {}, 30, 730, [&] { return map->mSelectedSpell == &spell(0); }},
        {"select a spell while paused",
         {5},
         [&] { map->mSpeed = 0.0f; },
         30,
         730,
         [&] { return map->mSelectedSpell == &spell(0); }},
        {"cast the selected spell",
         {0, 1, 2, 3, 4, 5},
         [&] { map->mSelectedSpell = &spell(0); },
         700,
         500,
         [&] { return map->mBullets->mBullets.size() == 1; }},
        {"a spot's menu", {0, 4}, [] {}, 300, 400, [&] { return map->mContextMenu != nullptr; }},
        {"a tower's menu",
         {0, 4},
         [&] { tower = &addTower(10000, 600, 250); },
         600,
         250,
         [&] { return map->mContextMenu != nullptr && map->mContextMenu->mTower == tower; }},
        {"an open menu's item",
         {0, 1, 2, 3, 4, 5},
         [&] {
             tower = &addTower(10000, 600, 250);
             // Opened by hand and not by a click, centred on the tower. The item at 0 degrees then
             // lies 80 pixels below, at (600, 330), and it is the sale that empties mTowers.
             map->mContextMenu = std::make_unique<TDContextMenu>(*map);
             map->mContextMenu->mCenterX = 600.0f;
             map->mContextMenu->mCenterY = 250.0f;
             map->mContextMenu->openForTower(tower);
             openMenu();
         },
         600,
         330,
         [&] { return map->mTowers.empty(); }},
        {"select a unit",
         {0},
         [&] { unit = &placeUnit(1, 800, 500); },
         800,
         500,
         [&] { return map->mSelectedUnit == unit; }},
        {"pick a drop",
         {0},
         [&] {
             // A drop already lying on the ground, clicked 10 pixels off in both directions. It
             // brings 5 crystals and is still in the list afterwards, only in another state.
             auto drop = std::make_unique<TDTowerSpecial>();
             drop->mState = DROP_LYING;
             drop->mX = 200.0f;
             drop->mY = 550.0f;
             map->mDrops.push_back(std::move(drop));
         },
         210,
         560,
         [&] { return map->mWallet->mCrystals == 5 && map->mDrops[0]->mState == DROP_COLLECTED; }},
    };
    for (const Action& action : actions) {
        for (int lock = 0; lock <= 5; ++lock) {
            SCOPED_TRACE(std::string(action.what) + ", lock " + std::to_string(lock));
            // A new level for each pair, because the click before may have paused it, opened a
            // menu or sold a tower.
            startHere();
            // Starts from zero so that the 5 crystals of the drop can be checked as a plain
            // number.
            map->mWallet->mCrystals = 0;
            action.setup();
            map->mBlockUi = lock;
            click(action.x, action.y);
            const bool allowed =
                std::find(action.allowed.begin(), action.allowed.end(), lock) != action.allowed.end();
            // Checked both ways: a permitted click must work and a locked one must change nothing.
            EXPECT_EQ(action.acted(), allowed);
        }
    }
}

// The spell buttons stand 100 pixels apart from x = 30 on, so 130 is the button of spell 1 and 230
// that of spell 2.
TEST_F(Clicks, ASpellIsSelectedByItsButtonDroppedByItAgainAndCastElsewhere) {
    click(130, 730);
    ASSERT_EQ(map->mSelectedSpell, &spell(1));
    EXPECT_EQ(recorder.eventCount("spell_selected_1"), 1);
    // The effect on the cursor starts at the button's centre, not at the click.
    EXPECT_EQ(tdtest::emitterPosition(*map->mSpellCursorEmitter).x, spell(1).mCenterX);
    // The same button again drops the spell without casting it.
    click(130, 730);
    EXPECT_EQ(map->mSelectedSpell, nullptr);
    click(130, 730);
    // Selecting has made its own sounds; from here only those of the cast are counted.
    recorder.sounds.clear();
    // A cast needs no spot: anywhere on the map.
    click(650, 600);
    // One selection is good for one cast.
    EXPECT_EQ(map->mSelectedSpell, nullptr);
    ASSERT_EQ(map->mBullets->mBullets.size(), 1u);
    // Spells live in the same list as the bullets under a common base type, so the cast shows
    // whether this entry really is a spell.
    auto* cast = dynamic_cast<TDSpell*>(map->mBullets->mBullets[0].get());
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->mSpellId, 1);
    EXPECT_FLOAT_EQ(cast->mX, 650.0f);
    EXPECT_FLOAT_EQ(cast->mY, 600.0f);
    EXPECT_EQ(recorder.eventCount("spell_casting_start_1"), 1);
    EXPECT_EQ(recorder.soundCount("spell1"), 1);
    EXPECT_GT(spell(1).mTime, 0.0f) << "its cooldown runs";
    // Another spell's button switches the selection.
    click(30, 730);
    // The click lands on a button while spell 0 is selected. It must change the selection and not
    // cast spell 0 at that place.
    click(230, 730);
    EXPECT_EQ(map->mSelectedSpell, &spell(2));
}

// The fifth button, at x = 430, has index 4. Unlike the others it needs no second click for a
// target.
TEST_F(Clicks, TheFifthSpellIsCastAtOnceUnlessTheTutorialWantsAnother) {
    addTower(10000, 600, 250);  // the fifth spell needs a tower on the level
    click(430, 730);
    EXPECT_EQ(map->mSelectedSpell, nullptr);
    // The one click has both selected and cast the spell, so nothing stays selected.
    ASSERT_EQ(map->mBullets->mBullets.size(), 1u);
    EXPECT_FLOAT_EQ(map->mBullets->mBullets[0]->mX, 430.0f) << "at the point of that click";
    // A single click records this event twice, since the same click passes through selecting and
    // casting. Anything that counts these events has to reckon with that.
    EXPECT_EQ(recorder.eventCount("spell_selected_4"), 2);

    startHere();
    addTower(10000, 600, 250);
    // The tutorial now asks for spell 2, so spell 4 is refused.
    map->mNeedSpell = 2;
    click(430, 730);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    EXPECT_EQ(map->mSelectedSpell, nullptr) << "the refused spell is not kept for the next click";
    // Had the refused spell stayed selected, this click on the open map would cast it.
    click(650, 600);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
}

TEST_F(Clicks, ASpellWithoutARowInTheSheetCastsNothing) {
    // A button outside the HUD's list with an id the spell sheet does not know. The map holds only
    // a plain pointer to it, so it has to live until the click is over.
    auto stray = std::make_unique<HUDSpellButton>(*map, 9);
    map->mSelectedSpell = stray.get();
    click(650, 600);
    // The selection is cleared although the cast failed; otherwise each later click would try
    // again.
    EXPECT_EQ(map->mSelectedSpell, nullptr);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    EXPECT_TRUE(LogMentions("no spell 9"));
}

// Follows one menu through opening, open and closing. In each of these states it takes the click,
// so nothing behind it may react.
TEST_F(Clicks, ASpotsMenuBuildsAndEveryClickGoesToAnOpenMenu) {
    click(300, 400);
    ASSERT_NE(map->mContextMenu, nullptr);
    EXPECT_EQ(map->mContextMenu->mKind, MENU_BUILD);
    EXPECT_EQ(map->mContextMenu->mSpot, spotFrame(0));
    EXPECT_FLOAT_EQ(map->mContextMenu->mCenterX, 300.0f);
    EXPECT_FLOAT_EQ(map->mContextMenu->mCenterY, 400.0f);
    // While it opens a click hits no item: the menu closes, nothing else happens.
    click(500, 400);
    // The click was on the second spot, whose purchase menu would have opened had the click gone
    // through.
    EXPECT_EQ(map->mContextMenu->mState, MENU_CLOSING);
    map->update(0.25f);
    // The menu is removed by the map's update and not by the click, so between the two it still
    // exists and must be drawable.
    EXPECT_EQ(map->mContextMenu, nullptr) << "gone once closed";

    click(300, 400);
    openMenu();
    const std::int32_t gold = map->mWallet->mGold;
    // In a build menu the item's id is the id of the tower type, here one that costs 100.
    clickItem(10000);
    ASSERT_EQ(map->mTowers.size(), 1u);
    EXPECT_EQ(map->mWallet->mGold, gold - 100);
    EXPECT_EQ(recorder.eventCount("tower_built"), 1);
    EXPECT_EQ(map->mContextMenu->mState, MENU_CLOSING);
    // During the closing a click on another spot only closes the menu.
    click(500, 400);
    // Still the old menu; for the priced second spot the kind would be MENU_SPOT_PURCHASE.
    EXPECT_EQ(map->mContextMenu->mKind, MENU_BUILD);
    map->update(0.25f);
    // Now the tower stands on the spot: its own menu opens.
    click(300, 400);
    ASSERT_NE(map->mContextMenu, nullptr);
    // The same point as before now opens another menu, because the tower hides the spot under it.
    EXPECT_EQ(map->mContextMenu->mKind, MENU_TOWER);
    EXPECT_EQ(map->mContextMenu->mTower, map->mTowers[0].get());
}

// Opening a tower's menu does not end the click; units are still tested after it. Only when none
// is hit does the HUD get its release.
TEST_F(Clicks, AClickOnATowerAlsoReachesTheUnitUnderIt) {
    TDTower& tower = addTower(10000, 600, 250);
    // Ten pixels beside the tower, near enough for one click to reach both.
    TDUnit& unit = placeUnit(1, 610, 250);
    click(610, 250);
    ASSERT_NE(map->mContextMenu, nullptr);
    EXPECT_EQ(map->mContextMenu->mTower, &tower);
    EXPECT_EQ(map->mSelectedUnit, &unit);
    // The selected unit has taken the click, so there is no release. take() also empties the list
    // for the next check.
    EXPECT_EQ(screens().take(), (tdtest::Calls{"tutorial click"}));
    // A click on a tower with nothing under it goes on to the release.
    map->mContextMenu.reset();
    // The menu was removed first because an open one would swallow this click. Ten pixels from the
    // unit's place, the click no longer hits it.
    click(600, 250);
    EXPECT_EQ(screens().take(), (tdtest::Calls{"tutorial click", "release"}));
}

TEST_F(Clicks, ASpotIsBoughtOnlyWithEnoughGoldAndCrystals) {
    // The gold is enough for the price of 150 but one crystal is missing, so the purchase must
    // fail as a whole.
    map->mWallet->mGold = 200;
    map->mWallet->mCrystals = 4;
    click(500, 400);
    ASSERT_EQ(map->mContextMenu->mKind, MENU_SPOT_PURCHASE);
    openMenu();
    clickItem(1);
    EXPECT_FALSE(spotFrame(1)->mSpot->mOpen);
    // Nothing may be taken when the other currency falls short, so both have to be checked before
    // either is paid.
    EXPECT_EQ(map->mWallet->mGold, 200);
    // A refused purchase closes the menu just like a successful one.
    EXPECT_EQ(map->mContextMenu->mState, MENU_CLOSING);
    map->update(0.25f);

    map->mWallet->mCrystals = 5;
    // A copy and not a reference, since the purchase changes the frame's rectangle.
    const math::Rect before = spotFrame(1)->mRect;
    click(500, 400);
    openMenu();
    clickItem(1);
    EXPECT_TRUE(spotFrame(1)->mSpot->mOpen);
    // 200 - 150 = 50. The gold is untouched by the refused attempt before.
    EXPECT_EQ(map->mWallet->mGold, 50);
    EXPECT_EQ(map->mWallet->mCrystals, 0);
    EXPECT_EQ(spotFrame(1)->getImage(), map->mScene->getSpotImage(0));
    // The owned image (60 x 40) keeps the old centre.
    const math::Rect& after = spotFrame(1)->mRect;
    // The closed picture has another size, so the corner must move to keep the centre. Keeping the
    // corner would shift the spot, and with it the place where it is picked.
    EXPECT_FLOAT_EQ(after.width, 60.0f);
    EXPECT_FLOAT_EQ(after.height, 40.0f);
    EXPECT_FLOAT_EQ(after.x + after.width / 2.0f, before.x + before.width / 2.0f);
    EXPECT_FLOAT_EQ(after.y + after.height / 2.0f, before.y + before.height / 2.0f);
    // The purchase is stored in the progress under the frame's name, so the numbering of the spots
    // in a level file must stay stable.
    EXPECT_TRUE(map->mProgress->isSpotOwned(0, 0, u"#1"));
    EXPECT_EQ(recorder.eventCount("buildspot_bought"), 1);
    EXPECT_EQ(recorder.soundCount("buySpot"), 1);
    map->update(0.25f);
    click(500, 400);
    EXPECT_EQ(map->mContextMenu->mKind, MENU_BUILD) << "a bought spot builds";
}

// Item 0 of a tower's menu sells, and higher ids upgrade by that many tiers. An improving tower
// first shows a menu of another kind, where item 1 buys an improvement.
TEST_F(Clicks, ATowersMenuUpgradesImprovesForGoldAndSells) {
    TDTower& tower = addTower(10000, 600, 250);
    map->mWallet->mGold = 1000;
    click(600, 250);
    openMenu();
    // Two tiers in one click cost the sum of both steps, 250, which leaves 750.
    clickItem(2);  // to tier 2 at once: 150 + 100
    EXPECT_EQ(tower.mTierLevel, 2);
    EXPECT_EQ(map->mWallet->mGold, 750);
    map->update(0.25f);

    // An improvement is paid in gold at its tier's price; without the gold nothing happens.
    TDTower& improving = addTower(20000, 700, 250);
    // One gold short of the improvement's price of 30.
    map->mWallet->mGold = 29;
    click(700, 250);
    openMenu();
    clickItem(1);
    EXPECT_EQ(improving.mImprovementCount, 0);
    EXPECT_EQ(map->mWallet->mGold, 29);
    map->update(0.25f);
    map->mWallet->mGold = 100;
    // The menu closes after each purchase, so every round opens a new one and lets it close again.
    // Two improvements cost 60 and leave 40.
    for (int i = 0; i < 2; ++i) {
        click(700, 250);
        openMenu();
        EXPECT_EQ(map->mContextMenu->mKind, MENU_IMPROVE);
        clickItem(1);
        map->update(0.25f);
    }
    EXPECT_EQ(improving.mImprovementCount, 2);
    EXPECT_EQ(map->mWallet->mGold, 40);
    // The points stay at zero, which shows that gold alone has paid.
    EXPECT_EQ(map->mImprovementPoints, 0);
    // With its improvements made, the tower is upgraded.
    click(700, 250);
    openMenu();
    EXPECT_EQ(map->mContextMenu->mKind, MENU_TOWER);
    map->mWallet->mGold = 120;
    clickItem(1);
    EXPECT_EQ(improving.mTierLevel, 1);
    // The count starts again after the upgrade.
    EXPECT_EQ(improving.mImprovementCount, 0);
    map->update(0.25f);

    // The sale shows the spot again.
    TDFrameEntry* spot = spotFrame(0);
    map->mWallet->mGold = 60;
    // Exactly the price of 60, so the wallet is empty and the refund below can be read as a plain
    // number. Building also hides the spot's frame.
    ASSERT_NE(map->buildTower(map->findProto(30000), spot), nullptr);
    ASSERT_EQ(map->mWallet->mGold, 0);
    click(300, 400);
    openMenu();
    clickItem(0);
    // Without this the place would stay empty and could not be picked again, as hidden spots are
    // skipped.
    EXPECT_TRUE(spot->mVisible);
    // Half of the 60 paid comes back.
    EXPECT_EQ(map->mWallet->mGold, 30);
    EXPECT_EQ(recorder.eventCount("tower_sell"), 1);
    // The menu lives on while it closes, and a pointer to the destroyed tower would be followed in
    // its next update or drawing.
    EXPECT_EQ(map->mContextMenu->mTower, nullptr) << "the menu no longer names the sold tower";
}

// Two separate controls: mSpotBlocked shuts single spots by index, while mNeedSpot names the one
// spot that may open and shuts the other.
TEST_F(Clicks, TheTutorialChoosesWhichSpotsOpen) {
    map->mSpotBlocked[0] = true;
    click(300, 400);
    EXPECT_EQ(map->mContextMenu, nullptr);
    click(500, 400);
    ASSERT_NE(map->mContextMenu, nullptr);
    // Removed at once, since a menu still open would take the next click.
    map->mContextMenu.reset();
    map->mSpotBlocked[0] = false;
    map->mNeedSpot = 1;
    click(300, 400);
    EXPECT_EQ(map->mContextMenu, nullptr);
    // Spot 1 is the one asked for, so its menu opens although spot 0 was just refused.
    click(500, 400);
    EXPECT_NE(map->mContextMenu, nullptr);
}

// Empty ground, away from every button, spot and unit. The tutorial hears of the click first, and
// the release follows only because nothing on the way has taken it.
TEST_F(Clicks, NothingHitGivesTheHudItsRelease) {
    click(650, 600);
    EXPECT_EQ(screens().take(), (tdtest::Calls{"tutorial click", "release"}));
}

}  // namespace
