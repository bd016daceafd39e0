// The upgrade shop: which upgrades it lists, its tabs, a plate's stars, price
// colour and description, buying (and when nothing is bought), hover, the
// scroll by wheel, buttons and knob, a press in the scroll column cancelling
// a buy, the reset button, a release that belongs to a dialog above, and the
// drawing order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/TD/HUDShopWindow.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"
#include "Tests/TD/SelectionTestSupport.h"

namespace {

using testfile::N;

// Builds one upgrade element for the table. The targets are a comma-separated list of ids, and
// each cost makes one step, so the length of costs is the number of steps.
std::string upgrade(int id, int section, const std::string& targets, const std::vector<int>& costs) {
    std::string text = "<upgrade id=\"" + std::to_string(id) + "\" section=\"" + std::to_string(section) +
                       "\" icon=\"i" + std::to_string(id) + "\"><targets>";
    std::size_t start = 0;
    // Without a further comma, find() gives npos and min() cuts it to the string's end. For
    // "102,100" the first pass takes "102" and moves start to 4, the second takes "100" and moves
    // it to 8, which ends the loop. An empty string yields no target at all.
    while (start < targets.size()) {
        const std::size_t end = std::min(targets.find(',', start), targets.size());
        text += "<target id=\"" + targets.substr(start, end - start) + "\"/>";
        start = end + 1;
    }
    text += "</targets><steps>";
    for (int cost : costs) text += "<step cost_r=\"" + std::to_string(cost) + "\"/>";
    return text + "</steps></upgrade>";
}

// Fixture with a shop layout, a small table of upgrades and ten gems. Levels count from 0: -1
// means nothing bought, and level n means that steps 0 to n are bought.
class Shop : public selectiontest::SelectionTest {
protected:
    void SetUp() override {
        selectiontest::SelectionTest::SetUp();
        // The parts of a plate are given in screen coordinates for the first plate, whose corner
        // is (40, 258). Its buy button covers x 680 to 790 and y 276 to 332, which makes 304 the
        // centre that buyY() starts from.
        std::vector<tdtest::LayerSpec> layers = {
            {.name = "bg", .width = 1024, .height = 768},
            {.name = "back_header", .x = 0, .y = -10, .width = 1024, .height = 262},
            {.name = "back_footer", .x = 0, .y = 556, .width = 1024, .height = 214},
            {.name = "text/caption", .x = 298, .y = 12, .width = 429, .height = 70, .image = false},
            {.name = "text/gems", .x = 830, .y = 24, .width = 180, .height = 64, .image = false},
            {.name = "item_plate/Layer_1", .x = 40, .y = 258, .width = 820, .height = 92},
            {.name = "item_plate/stars/clear_star", .x = 500, .y = 266, .width = 1, .height = 1},
            {.name = "item_plate/buy_in", .x = 680, .y = 276, .width = 110, .height = 56},
            {.name = "item_plate/buy_ac", .x = 680, .y = 276, .width = 110, .height = 56},
            {.name = "item_plate/grem", .x = 782, .y = 289, .width = 30, .height = 30},
            {.name = "scroll/bar", .x = 875, .y = 290, .width = 24, .height = 270},
            {.name = "scroll/slider_in", .x = 867, .y = 290, .width = 40, .height = 40},
            {.name = "tabs/up_button_ac", .x = 106, .y = 176, .width = 220, .height = 64},
            {.name = "tabs/up_button_in", .x = 106, .y = 176, .width = 220, .height = 64},
            {.name = "button/up_in", .x = 864, .y = 200, .width = 46, .height = 46},
            {.name = "button/down_in", .x = 864, .y = 566, .width = 46, .height = 46},
            {.name = "button/back_ac", .x = 24, .y = 684, .width = 190, .height = 64},
            {.name = "button/return_ac", .x = 780, .y = 684, .width = 220, .height = 64},
            {.name = "button/reset_upgrades", .x = 402, .y = 690, .width = 220, .height = 56},
        };
        // The six stars stand side by side from x 506 to 662. Six is thus the most a plate can
        // show, however many steps its upgrade has.
        for (int k = 1; k <= 6; ++k)
            layers.push_back({.name = "item_plate/stars/star_0" + std::to_string(k),
                              .x = 480 + k * 26,
                              .y = 262,
                              .width = 26,
                              .height = 26});
        // The names i1 to i9 match the icon attribute that upgrade() writes for the same ids.
        for (int id = 1; id <= 9; ++id)
            layers.push_back(
                {.name = "icons/i" + std::to_string(id), .x = 40, .y = 258, .width = 100, .height = 80});
        tdtest::writeLayerFolder("td/shop", layers);
        strings(
            "shop;Armory\nshop_tab_0;Towers\nshop_tab_1;Magic\nshop_tab_2;Realm\nupgrade_2_name;Sharp\n"
            "upgrade_2_step0;Sharper\nupgrade_2_step1;Sharper still\nupgrade_2_complete;As sharp as can be\n"
            "reset_upgrades_title;Reset\nreset_upgrades_message;Sure?\n");
        // At the player's furthest progress (nothing won) the towers 100 and 101.
        episodes("0;3;0;0;0\n1;3;0;100;0\n");
        // Tower 102 stays locked, so an upgrade aimed at it alone must not be listed.
        map().mUnlocks->loadText("0;0;100,101\n0;1;102\n");
        // Each upgrade serves a case: 2 has rising costs, 3 and 9 use target -1 and need no tower,
        // 5 mixes a locked and an unlocked tower, and 7 has more steps than there are stars. 8
        // leaves section 1 with nothing to list, and 9 is alone in section 2.
        map().mUpgrades->loadText("<upgrades>" + upgrade(1, 0, "100", {5}) + upgrade(2, 0, "101", {2, 4, 6}) +
                                  upgrade(3, 0, "-1", {3, 3}) + upgrade(4, 0, "102", {1}) +
                                  upgrade(5, 0, "102,100", {1, 1}) + upgrade(6, 0, "", {1}) +
                                  upgrade(7, 0, "100", {1, 1, 1, 1, 1, 1, 1, 1}) + upgrade(8, 1, "102", {1}) +
                                  upgrade(9, 2, "-1", {1}) + "</upgrades>");
        // Gems are held in two places, the wallet and the profile's progress. Both start at ten so
        // that a purchase can be checked in each.
        map().mWallet->mCrystals = 10;
        progress().setGems(10);
    }

    // The shop opened through the HUD, on top of its stack.
    HUDShopWindow& openShop(int origin = HUDShopWindow::ORIGIN_MENUS) {
        // Each call opens a new window from the progress as it stands, so tests set levels, gems
        // and difficulty before calling. The cast in the return is unchecked and relies on the
        // shop being on top after the update.
        map().mHud->showShop(origin);
        map().mHud->update(0.0f);
        return *static_cast<HUDShopWindow*>(map().mHud->topWindow());
    }
    std::vector<int> ids(const HUDShopWindow& shop) {
        std::vector<int> out;
        for (const auto& plate : shop.mPlates) out.push_back(plate->mId);
        return out;
    }
    // Finds a plate by upgrade id, because its place in the list depends on what is listed. Look
    // it up again after a change of tab, which replaces the plates.
    HUDShopItemPlate& plate(HUDShopWindow& shop, int id) {
        for (const auto& p : shop.mPlates) {
            if (p->mId == id) return *p;
        }
        throw std::runtime_error("no plate");
    }
    // A press and a release at the point.
    void click(HUDShopWindow& shop, int x, int y) {
        // No move comes before the press, so a purchase made through this helper does not depend
        // on the hover state.
        shop.onMouseDown(x, y);
        shop.onMouseUp(x, y);
    }
    // The centre of the buy button of the k-th listed plate, the list at rest.
    static int buyY(int k) { return 304 + 99 * k; }
};

// Goes from the towers tab to the realm tab and back, then opens the shop a second time from the
// result screen.
TEST_F(Shop, ItListsTheUpgradesOfUnlockedTowersBySection) {
    HUDShopWindow& shop = openShop();
    EXPECT_EQ(map().mState, STATE_UPGRADE_SHOP);
    // 4 is for a locked tower only, 6 has no targets.
    EXPECT_EQ(ids(shop), (std::vector<int>{1, 2, 3, 5, 7}));
    // Plates are 99 apart, so the fifth stands at y 654. They are children of mList, which is why
    // scrolling only has to move the list.
    for (std::size_t k = 0; k < shop.mPlates.size(); ++k) {
        EXPECT_FLOAT_EQ(shop.mPlates[k]->mRoot->GetPosition().x, 40.0f);
        EXPECT_FLOAT_EQ(shop.mPlates[k]->mRoot->GetPosition().y, 258.0f + 99.0f * static_cast<float>(k));
        EXPECT_EQ(shop.mPlates[k]->mRoot->GetParent(), shop.mList.get());
    }
    // The only upgrade in section 1 is 8, for the locked tower 102. The count is therefore 0, and
    // that disables the tab.
    EXPECT_EQ(shop.countListedUpgrades(1), 0);
    ASSERT_EQ(shop.mTabs->mTabs.size(), 3u);
    EXPECT_EQ(shop.mTabs->mTabs[1]->mEnabled, 0u);
    EXPECT_EQ(shop.mTabs->mTabs[2]->mEnabled, 1u);
    // Five plates scroll.
    EXPECT_EQ(shop.mScroll->mRoot->mVisible, 1u);
    EXPECT_TRUE(shop.findButton(u"up_in")->mVisible);
    EXPECT_FALSE(shop.findButton(u"return_ac")->mVisible);
    EXPECT_TRUE(shop.findButton(u"back_ac")->mVisible);
    EXPECT_FALSE(shop.findButton(u"reset_upgrades")->mVisible);
    EXPECT_EQ(N(shop.mCaption->mText), "Armory");
    EXPECT_EQ(N(shop.mGems->mText), "10");

    // The realm tab stands where the disabled magic tab would have been
    // followed by it: one plate, no scrolling, the list at the top.
    shop.onMouseWheel(-240);
    sounds.clear();
    // The press at x 506 selects section 2, not 1: a disabled tab takes no room of its own in the
    // row.
    shop.onMouseDown(506, 200);
    EXPECT_EQ(sounds, (std::vector<std::string>{"simple"}));
    EXPECT_EQ(shop.mSection, 2);
    EXPECT_EQ(ids(shop), (std::vector<int>{9}));
    EXPECT_EQ(shop.mScroll->mRoot->mVisible, 0u);
    EXPECT_FALSE(shop.findButton(u"down_in")->mVisible);
    // The wheel had moved the list before the tab was pressed, so a position of 0 shows that
    // changing the section rewinds the list and the knob.
    EXPECT_FLOAT_EQ(shop.mScroll->mPosition, 0.0f);
    EXPECT_FLOAT_EQ(shop.mList->GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(shop.mScroll->mKnob->GetPosition().y, 290.0f);
    EXPECT_FLOAT_EQ(shop.mTabs->mTabs[1]->mRoot->GetPosition().x, 506.0f);
    shop.onMouseDown(216, 200);
    EXPECT_EQ(shop.mSection, 0);
    EXPECT_EQ(shop.mPlates.size(), 5u);

    // The origin decides which way out is offered: "back_ac" when opened from the menus,
    // "return_ac" when opened from the result.
    HUDShopWindow& after = openShop(HUDShopWindow::ORIGIN_RESULT);
    EXPECT_TRUE(after.findButton(u"return_ac")->mVisible);
    EXPECT_FALSE(after.findButton(u"back_ac")->mVisible);
}

// Normally level + 1 stars are lit, one for each step bought. A single-step upgrade instead lights
// all six at once, and with eight steps the seventh purchase changes no star, so mComplete and not
// the stars tells whether anything is left to buy.
TEST_F(Shop, StarsShowTheStepsBought) {
    struct Case {
        const char* name;
        int id;
        int level;
        std::vector<bool> stars;
        bool complete;
    };
    const std::vector<bool> none(6, false);
    const std::vector<bool> all(6, true);
    const Case cases[] = {
        {"one step, not bought", 1, -1, none, false},
        {"one step, bought", 1, 0, all, true},
        {"three steps, none", 2, -1, {false, false, false}, false},
        {"three steps, two", 2, 1, {true, true, false}, false},
        {"three steps, all", 2, 2, {true, true, true}, true},
        // More steps than the layout has stars: the first six.
        {"eight steps, seven", 7, 6, all, false},
        {"eight steps, all", 7, 7, all, true},
        {"eight steps, four", 7, 3, {true, true, true, true, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level must be stored before the shop opens, since the plate is built from it.
        progress().setUpgradeLevel(c.id, c.level);
        HUDShopWindow& shop = openShop();
        HUDShopItemPlate& p = plate(shop, c.id);
        // A fatal check, because the loop below indexes both lists by the same k.
        ASSERT_EQ(p.mStars.size(), c.stars.size());
        for (std::size_t k = 0; k < c.stars.size(); ++k)
            EXPECT_EQ(p.mStars[k]->mVisible != 0, c.stars[k]) << k;
        EXPECT_EQ(p.mComplete != 0, c.complete);
        // Stars at their layout places, relative to the plate.
        EXPECT_FLOAT_EQ(p.mStars[0]->GetPosition().x, 466.0f);
        // The first star is at (506, 262) on the screen and the plate at (40, 258), which leaves
        // (466, 4).
        EXPECT_FLOAT_EQ(p.mStars[0]->GetPosition().y, 4.0f);
    }
}

// The price and description belong to the next step, level + 1. Upgrade 2 costs 2, 4 and 6, so at
// level 0 the price is 4: four gems just reach and three do not.
TEST_F(Shop, ThePriceTellsWhetherTheGemsReach) {
    struct Case {
        const char* name;
        int level;
        int gems;
        bool shown;
        std::string price;
        bool red;
        std::string description;
    };
    const Case cases[] = {
        {"first step, enough", -1, 10, true, "2", false, "Sharper"},
        {"second step, just enough", 0, 4, true, "4", false, "Sharper still"},
        {"second step, short", 0, 3, true, "4", true, "Sharper still"},
        {"complete", 2, 10, false, "", false, "As sharp as can be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress().setUpgradeLevel(2, c.level);
        // Only the progress gems change here while the wallet keeps its ten, so the price colour
        // is shown to follow the progress.
        progress().setGems(c.gems);
        HUDShopWindow& shop = openShop();
        HUDShopItemPlate& p = plate(shop, 2);
        EXPECT_EQ(p.mBuyNormal->mVisible != 0, c.shown);
        EXPECT_EQ(p.mPrice->mVisible != 0, c.shown);
        EXPECT_EQ(p.mGem->mVisible != 0, c.shown);
        EXPECT_EQ(p.mBuyOver->mVisible, 0u);
        // The text is compared only while the label is visible; a complete plate hides it,
        // whatever it holds.
        if (c.shown) {
            EXPECT_EQ(N(p.mPrice->mText), c.price);
        }
        // A lowered green channel is what turns the price red. A complete plate keeps the plain
        // colour.
        EXPECT_FLOAT_EQ(p.mPrice->mColor.g, c.red ? 0.44f : 1.0f);
        EXPECT_EQ(N(p.mDescription->mText), c.description);
        EXPECT_EQ(N(p.mName->mText), "Sharp");
        EXPECT_EQ(static_cast<tdtest::RecordingFont*>(p.mDescription->GetFont())->name, "main_32_2");
    }
}

// One shop is used throughout, so levels and gems carry over: ten gems become 8 and then 4, the
// refused step leaves 4, and after a refill to 6 the last step brings them to 0.
TEST_F(Shop, AReleaseOverTheBuyButtonBuysTheNextStep) {
    HUDShopWindow& shop = openShop();
    // The later clicks go to the second plate, whose button centre is y 403, so it has to be
    // upgrade 2.
    ASSERT_EQ(shop.mPlates[1]->mId, 2);
    sounds.clear();
    click(shop, 700, buyY(1));
    EXPECT_EQ(sounds, (std::vector<std::string>{"simple"}));
    EXPECT_EQ(progress().getUpgradeLevel(2), 0);
    EXPECT_EQ(map().mWallet->mCrystals, 8);
    EXPECT_EQ(progress().getGems(), 8);
    EXPECT_EQ(N(plate(shop, 2).mPrice->mText), "4");
    EXPECT_EQ(N(shop.mGems->mText), "10");  // until the next update
    // The plate shows its new price right after the release, but the gem counter is only rewritten
    // by update().
    shop.update(0.0f);
    EXPECT_EQ(N(shop.mGems->mText), "8");

    click(shop, 700, buyY(1));
    EXPECT_EQ(progress().getUpgradeLevel(2), 1);
    EXPECT_EQ(map().mWallet->mCrystals, 4);
    // Too few gems for the last step (6): nothing bought, the plate still refreshes.
    click(shop, 700, buyY(1));
    EXPECT_EQ(progress().getUpgradeLevel(2), 1);
    EXPECT_EQ(map().mWallet->mCrystals, 4);
    // Four gems do not reach the price of 6, so the refreshed plate now shows it in red.
    EXPECT_FLOAT_EQ(plate(shop, 2).mPrice->mColor.g, 0.44f);
    map().mWallet->mCrystals = 6;
    progress().setGems(6);
    click(shop, 700, buyY(1));
    EXPECT_EQ(progress().getUpgradeLevel(2), 2);
    EXPECT_EQ(plate(shop, 2).mComplete, 1u);
    // A complete plate: the release sounds, nothing is bought.
    sounds.clear();
    click(shop, 700, buyY(1));
    EXPECT_EQ(sounds, (std::vector<std::string>{"simple"}));
    EXPECT_EQ(map().mWallet->mCrystals, 0);
    // Beside the button, and on its corner.
    map().mWallet->mCrystals = 5;
    // x 679 is one pixel left of the button and buys nothing, while its corner (680, 276) counts
    // as inside. Upgrade 1 costs 5, and refilling the wallet alone is enough for that purchase.
    click(shop, 679, buyY(0));
    EXPECT_EQ(progress().getUpgradeLevel(1), -1);
    click(shop, 680, 276);
    EXPECT_EQ(progress().getUpgradeLevel(1), 0);
}

// Each case starts with step 1 stored and ten gems. In the normal case the last step costs 6 and
// leaves 4; with the entry missing the upgrade starts again at step 0, which costs 2 and leaves 8.
TEST_F(Shop, WhatIsStoredIsNeverBoughtOver) {
    struct Case {
        const char* name;
        bool hardcore;
        bool dropEntry;  // the profile's list lacks the upgrade
        int levelAfter;  // in the normal modes
        int crystalsAfter;
    };
    const Case cases[] = {
        // Bought upgrades do not count in hardcore; a purchase there would
        // write step 0 over the stored step 1.
        {"hardcore", true, false, 1, 10},
        {"normal", false, false, 2, 4},
        // An upgrade added to the table after the profile's list was made.
        {"missing from the profile", false, true, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map().mWallet->mCrystals = 10;
        progress().setUpgradeLevel(2, 1);
        if (c.dropEntry) {
            tinyxml2::XMLElement* list = progress().getProfile()->FirstChildElement("upgrades");
            for (tinyxml2::XMLElement* e = list->FirstChildElement(); e != nullptr;
                 e = e->NextSiblingElement()) {
                if (e->IntAttribute("id") == 2) {
                    // DeleteChild() frees the element, so the loop has to end here before its
                    // increment would read e again.
                    list->DeleteChild(e);
                    break;
                }
            }
            map().mProgress = std::make_unique<ProfileProgress>(mMap.get());  // forgets what it read
            // The assignment above destroyed the old progress object, so SoundTags must be given
            // the new one before anything uses it.
            tq::SoundTags::GetInstance()->setProgress(map().mProgress.get());
        }
        setDifficulty(c.hardcore ? DIFFICULTY_HARDCORE : DIFFICULTY_EASY);
        HUDShopWindow& shop = openShop();
        HUDShopItemPlate& p = plate(shop, 2);
        EXPECT_EQ(p.offersPurchase(), !c.hardcore);
        EXPECT_EQ(p.mBuyNormal->mVisible != 0, !c.hardcore);
        shop.onMouseMove(700, buyY(1));
        // A plate that offers no purchase does not react to the pointer either.
        EXPECT_EQ(p.mHover, c.hardcore ? 0 : 1);
        click(shop, 700, buyY(1));
        // Back to an easy game before the level is read, because hardcore would hide the stored
        // steps from the check.
        setDifficulty(DIFFICULTY_EASY);
        EXPECT_EQ(progress().getUpgradeLevel(2), c.levelAfter);
        EXPECT_EQ(map().mWallet->mCrystals, c.crystalsAfter);
    }
}

// The button's rectangle includes all its edges: 680 and 790 across, 276 and 332 down, while 679,
// 791 and 333 are outside. The last case is inside, so that the pointer rests on the button when
// the updates below run.
TEST_F(Shop, TheBuyButtonGrowsUnderThePointerWithinTheList) {
    HUDShopWindow& shop = openShop();
    HUDShopItemPlate& first = *shop.mPlates[0];
    struct Case {
        int x;
        int y;
        bool over;
    };
    const Case cases[] = {
        {680, 276, true},  {790, 332, true},  {679, 300, false},
        {791, 300, false}, {700, 333, false}, {735, 304, true},
    };
    for (const Case& c : cases) {
        shop.onMouseMove(c.x, c.y);
        EXPECT_EQ(first.mHover, c.over ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(first.mBuyOver->mVisible != 0, c.over);
    }
    // Growth is 0.05 in 0.1 seconds. A further 0.2 seconds would reach 1.15, but the scale stops
    // at 1.1.
    shop.update(0.1f);
    EXPECT_NEAR(first.mBuyScale, 1.05f, 1e-5f);
    EXPECT_NEAR(first.mBuyContainer->GetScale().x, 1.05f, 1e-5f);
    shop.update(0.2f);
    EXPECT_FLOAT_EQ(first.mBuyScale, 1.1f);
    // The grown button keeps its rectangle.
    shop.onMouseMove(679, 300);
    EXPECT_EQ(first.mHover, 0);
    // Shrinking is twice as fast as growing: 0.05 seconds take off 0.05.
    shop.update(0.05f);
    EXPECT_NEAR(first.mBuyScale, 1.05f, 1e-5f);
    // The fourth plate's button lies under the footer until the list scrolls.
    HUDShopItemPlate& fourth = *shop.mPlates[3];
    // The fourth button spans y 573 to 629, below the footer's top at 556, so the point is on the
    // button yet must not count. A wheel turn of -1024 scrolls to the end, which lifts the list by
    // 210 and brings the same edge to 363.
    shop.onMouseMove(700, 573);
    EXPECT_EQ(fourth.mHover, 0);
    shop.onMouseWheel(-1024);
    shop.onMouseMove(700, 573 - 210);
    EXPECT_EQ(fourth.mHover, 1);
}

TEST_F(Shop, TheListScrollsByWheelButtonsAndKnob) {
    HUDShopWindow& shop = openShop();
    // Checks that position, list and knob agree. With five plates the list travels 2 * 105 = 210,
    // and the knob travels 230, the bar's 270 less its own 40. At 0.5 the list is at -105 and the
    // knob at 405.
    auto expectAt = [&](float p) {
        EXPECT_NEAR(shop.mScroll->mPosition, p, 1e-6f);
        EXPECT_NEAR(shop.mList->GetPosition().y, -2.0f * p * 105.0f, 1e-3f);
        EXPECT_NEAR(shop.mScroll->mKnob->GetPosition().y, p * 230.0f + 290.0f, 1e-3f);
    };
    // A wheel step of 120 is 0.1171875, toward the top for positive steps.
    shop.onMouseWheel(120);
    expectAt(0.0f);
    shop.onMouseWheel(-120);
    expectAt(0.1171875f);
    // One press of a button moves the position by 0.25, here from 0.1171875 to 0.3671875. The
    // empty answer means the click was dealt with inside the shop.
    EXPECT_EQ(shop.onClick(880, 580), u"");  // down
    expectAt(0.3671875f);
    // Four more steps would give 1.3671875; the position is held at 1.
    for (int i = 0; i < 4; ++i) shop.onClick(880, 580);
    expectAt(1.0f);
    EXPECT_FLOAT_EQ(shop.mList->GetPosition().y, -210.0f);
    EXPECT_EQ(shop.onClick(880, 220), u"");  // up
    expectAt(0.75f);

    // The knob held: pinned at 290 above y 320 and at 520 below 550.
    shop.onMouseDown(887, 472);
    // At position 0.75 the knob covers y 462.5 to 502.5, so the press at 472 takes hold of it.
    EXPECT_EQ(shop.mScroll->mGrab, HUDScrollBar::GRAB_HELD);
    shop.onMouseMove(887, 100);
    expectAt(0.0f);
    // The knob's top follows 30 above the pointer, wherever it was grabbed: 435 gives 405, and
    // (405 - 290) / 230 is 0.5.
    shop.onMouseMove(887, 435);
    expectAt(0.5f);
    shop.onMouseMove(887, 700);
    expectAt(1.0f);
    shop.onMouseUp(887, 700);
    EXPECT_EQ(shop.mScroll->mGrab, HUDScrollBar::GRAB_RELEASED);
    // Once released, the knob ignores the pointer.
    shop.onMouseMove(887, 100);
    expectAt(1.0f);
    // On the knob's edge: not held.
    shop.onMouseDown(867, 530);
    // The knob now spans x 867 to 907, and the press at exactly 867 misses it. Its edge is
    // exclusive, unlike the edges of the buy button.
    EXPECT_EQ(shop.mScroll->mGrab, HUDScrollBar::GRAB_RELEASED);
    shop.onMouseUp(867, 530);

    // Three plates or fewer: the wheel does nothing.
    shop.onMouseDown(506, 200);
    ASSERT_EQ(shop.mPlates.size(), 1u);
    shop.onMouseUp(506, 200);
    shop.onMouseWheel(-120);
    EXPECT_FLOAT_EQ(shop.mScroll->mPosition, 0.0f);
    EXPECT_FLOAT_EQ(shop.mList->GetPosition().y, 0.0f);
}

// The cases share one shop and release at the same point, so only the press and the move decide.
// The expected levels build on each other: nothing bought, then step 0 for 2 gems, then step 1 for
// 4.
TEST_F(Shop, APressInTheScrollColumnThenAMoveCancelsTheBuy) {
    HUDShopWindow& shop = openShop();
    struct Case {
        const char* name;
        int pressX;
        bool move;
        int levelAfter;
    };
    const Case cases[] = {
        {"moved after the press", 880, true, -1},
        {"released without a move", 880, false, 0},
        {"pressed beside the column", 700, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shop.onMouseDown(c.pressX, buyY(1));
        if (c.move) shop.onMouseMove(700, buyY(1));
        shop.onMouseUp(700, buyY(1));
        EXPECT_EQ(progress().getUpgradeLevel(2), c.levelAfter);
        // The release clears the drag whether or not something was bought, so a cancelled buy does
        // not block the next one.
        EXPECT_EQ(shop.mDrag, HUDShopWindow::DRAG_NONE);
    }
}

TEST_F(Shop, TheResetDialogsReleaseEndsAtTheDialog) {
    gFeatureFlags.resetUpgrades = true;
    gFeatureFlags.resetUpgradesIsFree = true;
    // The reset button needs something to reset. One step of upgrade 9 is enough, even though its
    // section is not the one on show.
    progress().setUpgradeLevel(9, 0);
    HUDShopWindow& shop = openShop();
    EXPECT_TRUE(shop.findButton(u"reset_upgrades")->mVisible);
    HUD& hud = *map().mHud;
    EXPECT_EQ(N(hud.onClick(500, 700)), "reset_upgrades");
    EXPECT_EQ(map().mState, STATE_RESET_UPGRADES_DIALOG);
    hud.onMouseUp(500, 700);
    hud.update(0.0f);
    // A fatal check: if the dialog were not on top, the press below would land on the shop and
    // test something else.
    ASSERT_NE(hud.topWindow(), &shop);
    // The dialog's OK lies over the second plate's buy button: its press and
    // release go to the dialog, which closes on the click; the release then
    // reaches the shop, which had no press of its own.
    hud.onMouseDown(700, buyY(1));
    // Closing between the press and the release leaves the shop to receive only the release. It
    // must not buy then, although the point is on a buy button and the gems would reach.
    hud.closeTopWindow();
    EXPECT_EQ(hud.topWindow(), &shop);
    hud.onMouseUp(700, buyY(1));
    EXPECT_EQ(progress().getUpgradeLevel(2), -1);
    EXPECT_EQ(map().mWallet->mCrystals, 10);
    // Without free resets the button only answers.
    gFeatureFlags.resetUpgradesIsFree = false;
    // The state is set back by hand, so the check after the click shows that the button leaves it
    // alone.
    map().mState = STATE_UPGRADE_SHOP;
    EXPECT_EQ(N(shop.onClick(500, 700)), "reset_upgrades");
    EXPECT_EQ(map().mState, STATE_UPGRADE_SHOP);
    // Refreshing follows the profile: nothing bought, no reset button.
    progress().setUpgradeLevel(9, -1);
    // The button's visibility is worked out on refresh, so lowering the level has to be followed
    // by this call.
    shop.refresh();
    EXPECT_FALSE(shop.findButton(u"reset_upgrades")->mVisible);
}

TEST_F(Shop, TheFooterButtonsScrollBarAndCountersAreDrawnLast) {
    HUDShopWindow& shop = openShop();
    shop.update(0.0f);
    const Drawing drawing = draw([&](render::Graphics& g) { shop.draw(&g); });
    std::vector<std::string> order;
    // Each picture is reduced to its layer name by cutting the folder prefix, in the order of
    // drawing.
    for (const tdtest::DrawRecord& r : drawing.images)
        order.push_back(r.texture.substr(std::string("td/shop/").size()));
    // Index of the first time a picture is drawn; a name that was not drawn gives order.size().
    auto at = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    // Index of the last time a picture is drawn, or -1 if it was not. Some pictures are drawn more
    // than once, so the checks choose between first and last.
    auto last = [&](const std::string& name) {
        return order.rend() - std::find(order.rbegin(), order.rend(), name) - 1;
    };
    // The layout's pictures (the header and the footer among them) first,
    // then the list, the header over it, the tabs, the footer.
    EXPECT_LT(at("back_footer"), at("item_plate/Layer_1"));
    // The header is drawn once with the layout and again after the plates, so that it covers those
    // scrolled up behind it. Only its last drawing says anything about that.
    EXPECT_LT(last("item_plate/Layer_1"), last("back_header"));
    EXPECT_LT(last("back_header"), at("tabs/up_button_in"));
    EXPECT_LT(last("tabs/up_button_ac"), last("back_footer"));
    // The buttons again over the footer, then the scroll bar.
    EXPECT_LT(last("back_footer"), last("button/back_ac"));
    EXPECT_LT(last("button/back_ac"), at("scroll/bar"));
    EXPECT_EQ(order.back(), "scroll/slider_in");
    // A fatal check, because the texts are indexed from the end: the caption comes next to last
    // and the gem counter last.
    ASSERT_GE(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.texts[drawing.texts.size() - 2].text, "Armory");
    EXPECT_EQ(drawing.texts.back().text, "10");
    EXPECT_EQ(drawing.texts.back().font, "main_80");
}

}  // namespace
