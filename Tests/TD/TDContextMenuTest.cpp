// The tower context menu: what each opener offers and at what price (tier
// steps priced as a chain), the tutorial's switches, the layout on the circle
// and near the edges, the hit test on the items where they are drawn, the
// ability icons, the price colours and the opening and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"
#include "Tests/TD/TDFlowTestSupport.h"

namespace {

std::string N(const base::WString& text) { return testfile::N(text); }

// One drawn image reduced to its centre, so that it can be compared with a place on the circle
// whatever the picture's size.
struct Placed {
    std::string texture;
    float x;
    float y;
    int alpha;
    std::uint32_t color;
};

class ContextMenu : public tdtest::FlowTest {
protected:
    void SetUp() override {
        tdtest::FlowTest::SetUp();
        start({});
        // Starting the level may leave records of its own; with both lists emptied, the counts in
        // the tests cover only what their menus do.
        recorder.sounds.clear();
        recorder.events.clear();
    }

    // Makes a menu without calling an opener, so a test picks the opener itself. The centre is set
    // straight after construction because the edge layout depends on it.
    std::unique_ptr<TDContextMenu> menuAt(float x, float y) {
        auto menu = std::make_unique<TDContextMenu>(*map);
        menu->mCenterX = x;
        menu->mCenterY = y;
        return menu;
    }
    // Opens fully (0.2 s and a frame).
    static void open(TDContextMenu& menu) {
        // The steps add up to 0.21, since a menu that has run for exactly 0.2 still counts as
        // opening.
        menu.update(0.1f);
        menu.update(0.11f);
        ASSERT_EQ(menu.mState, MENU_OPEN);
    }
    // The images the draw made, by their centres.
    std::vector<Placed> draw(TDContextMenu& menu) {
        std::vector<Placed> placed;
        for (const tdtest::DrawRecord& r : drawn([&](render::Graphics& g) { menu.draw(&g); }))
            placed.push_back(
                {r.texture, (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f, r.alpha(), r.color});
        return placed;
    }
    // The ids in the order the menu holds its items. That order decides which angle an item gets,
    // and a layout near an edge may reverse it.
    static std::vector<std::string> ids(const TDContextMenu& menu) {
        std::vector<std::string> out;
        for (const auto& item : menu.mItems) out.push_back(std::to_string(item->mId));
        return out;
    }
    // Where an item at the angle and distance stands.
    static math::Point2 at(const TDContextMenu& menu, float angle, float r) {
        // Angle 0 points straight down and 90 to the right, as y grows downward. The short 3.14
        // matters: with a fuller pi the place at 180 degrees and distance 80 would move by about
        // 0.13, more than the 0.01 the position checks allow.
        const float a = angle * 3.14f / 180.0f;
        return math::Point2{menu.mCenterX + std::sin(a) * r, menu.mCenterY + std::cos(a) * r};
    }
};

TEST_F(ContextMenu, OpeningOneSoundsAndTellsTheTutorial) {
    auto menu = menuAt(500, 400);
    // No opener has run yet, so the sound and the event come from construction alone.
    EXPECT_EQ(recorder.soundCount("context_in"), 1);
    EXPECT_EQ(recorder.eventCount("tower_select"), 1);
    EXPECT_EQ(menu->mState, MENU_OPENING);
    EXPECT_TRUE(menu->mOpen);
}

TEST_F(ContextMenu, ABuildMenuOffersTheAvailableTowersAtTheirUpgradedCost) {
    Put("td/upgrades.xml",
        "<upgrades><upgrade id='1'><targets><target id='-1'/><target id='20000'/></targets><steps>"
        "<step cost_r='1'><attributes><a name='cost' "
        "value='-25'/></attributes></step></steps></upgrade></upgrades>");
    map->mUpgrades->load(u"td/upgrades.xml");
    // Level 0 is the upgrade's first step, already bought, and not "nothing bought": the price
    // below drops from 80 to 60.
    map->mProgress->setUpgradeLevel(1, 0);
    // 30000 is left out of the list, which is why the menu below offers three towers and not four.
    map->mUnlocks->loadText("0;0;10000,20000,40000\n");
    auto menu = menuAt(500, 400);
    menu->openForSpot(nullptr);
    EXPECT_EQ(menu->mKind, MENU_BUILD);
    // In library order (the sheet's rows last first).
    EXPECT_EQ(ids(*menu), (std::vector<std::string>{"40000", "20000", "10000"}));
    EXPECT_FLOAT_EQ(menu->findItem(10000)->mPrice, 100.0f);
    EXPECT_FLOAT_EQ(menu->findItem(20000)->mPrice, 60.0f) << "80 less the bought 25 %";
    // The item's prototype carries the reduced cost while the library's keeps 80, so the menu
    // works on an upgraded prototype of its own. Writing the reduction into the library's would
    // take 25 % off again at each opening.
    EXPECT_FLOAT_EQ(menu->findItem(20000)->mProto->cost, 60.0f);
    EXPECT_EQ(menu->findItem(20000)->mKind, 2);
    EXPECT_FLOAT_EQ(map->findProto(20000)->cost, 80.0f) << "the library's prototype stays as it is";
}

TEST_F(ContextMenu, TheTutorialsSwitchesRefuseItems) {
    // The second build switch belongs to 20000, the one base tower missing from the list below.
    map->mUiFlags[TDMap::UI_BUILD_MENU_BUILD_2] = false;
    auto build = menuAt(500, 400);
    build->openForSpot(nullptr);
    EXPECT_EQ(ids(*build), (std::vector<std::string>{"40000", "30000", "10000"}));

    map->mUiFlags[TDMap::UI_BUILD_MENU_SELL] = false;
    // The switches count levels one higher than the item ids: level 3 gates item 2, and level 2
    // gates item 1. With selling refused as well, only item 1 is left.
    map->mUiFlags[TDMap::UI_BUILD_MENU_IMPROVE_LEVEL_3] = false;
    TDTower& tower = addTower(10000, 500, 400);
    auto upgrades = menuAt(500, 400);
    upgrades->openForTower(&tower);
    // The upgrade items are kinds 1 and 2, which the improvement switches gate.
    EXPECT_EQ(ids(*upgrades), (std::vector<std::string>{"1"}));

    map->mUiFlags[TDMap::UI_BUILD_MENU_IMPROVE_LEVEL_2] = false;
    auto none = menuAt(500, 400);
    none->openForTower(&tower);
    EXPECT_TRUE(none->mItems.empty());
    // A menu without items clears its open flag at its first draw and shows nothing.
    open(*none);
    // The menu had reached its open state with no items in it; the open flag falls only in this
    // draw, so the order of open, draw and check matters.
    EXPECT_TRUE(draw(*none).empty());
    EXPECT_FALSE(none->mOpen);
}

TEST_F(ContextMenu, ATowersUpgradesArePricedWithEveryStepInBetween) {
    TDTower& tower = addTower(10000, 500, 400);
    auto menu = menuAt(500, 400);
    menu->openForTower(&tower);
    EXPECT_EQ(menu->mKind, MENU_TOWER);
    // Item 0 is the sale, which has neither a prototype nor a price; the other ids are the tier
    // levels the tower can reach.
    EXPECT_EQ(ids(*menu), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_FLOAT_EQ(menu->findItem(0)->mPrice, 0.0f);
    EXPECT_EQ(menu->findItem(0)->mProto, nullptr);
    EXPECT_FLOAT_EQ(menu->findItem(1)->mPrice, 150.0f);
    // The price is summed along the chain of required tiers back to the tower's present one, so a
    // jump to tier 2 pays for tier 1 too.
    EXPECT_FLOAT_EQ(menu->findItem(2)->mPrice, 250.0f) << "tier 2 needs tier 1 first: 150 + 100";
    // From tier 1 only tier 2 is left, at its own price.
    tower.mTierLevel = 1;
    auto next = menuAt(500, 400);
    next->openForTower(&tower);
    EXPECT_EQ(ids(*next), (std::vector<std::string>{"0", "2"}));
    // The chain now ends at the tower's own tier, so the 150 already paid is not counted again.
    EXPECT_FLOAT_EQ(next->findItem(2)->mPrice, 100.0f);
    // A tier whose steps do not lead back to the tower's tier has no price and is not offered.
    towers += "10003;0;10000;3;7;500;0;0;20;200;100;100;10;1;2;\n";
    makeMap();
    map->loadSheets();
    tower.mTierLevel = 0;
    auto broken = menuAt(500, 400);
    broken->openForTower(&tower);
    // Tier 3 is in the sheet but has no item, so the unreachable tier is dropped without
    // disturbing the other two.
    EXPECT_EQ(ids(*broken), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(ContextMenu, ATowerWithImprovementsLeftOffersTheImprovementAtItsTiersPrice) {
    TDTower& tower = addTower(20000, 500, 400);
    auto menu = menuAt(500, 400);
    menu->openForTower(&tower);
    // The same opener makes either kind of menu: while improvements are left it offers the next
    // one, and only afterwards the tiers.
    EXPECT_EQ(menu->mKind, MENU_IMPROVE);
    EXPECT_EQ(ids(*menu), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(menu->findItem(1)->mProto, map->findProto(20000));
    open(*menu);
    // Angles and label texts are worked out while drawing, so they can be read only after a draw.
    draw(*menu);
    // The improve item stands for the base 20000, yet it keeps its own place
    // opposite the sell item (at 20000's build side it would lie on it).
    EXPECT_FLOAT_EQ(menu->findItem(0)->mAngle, 0.0f);
    EXPECT_FLOAT_EQ(menu->findItem(1)->mAngle, 180.0f);
    EXPECT_EQ(N(menu->findItem(1)->mLabel.mText), "30$");
    // At tier 1 the improvement costs tier 1's price, and that is what the label says.
    tower.mTierLevel = 1;
    // The menu is not opened again: a further draw alone picks up the changed tier and turns 30
    // into 45.
    draw(*menu);
    EXPECT_EQ(N(menu->findItem(1)->mLabel.mText), "45$");
    // Two improvements use up what this tower has, so the next menu offers tiers again.
    tower.mImprovementCount = 2;
    auto upgrades = menuAt(500, 400);
    upgrades->openForTower(&tower);
    EXPECT_EQ(upgrades->mKind, MENU_TOWER);
}

TEST_F(ContextMenu, ItemsStandOnTheCircleAndTheBaseTowersKeepTheirSides) {
    // The library lists the sheet's rows last first: 10000 comes first here, and
    // 10000, 20000, 30000 and 40000 stand right, below, left and above all the same.
    towers =
        "id;type;parent;levelid;require;cost\n"
        "10000;1;-1;0;0;100\n10001;0;10000;1;0;150\n10002;0;10000;2;1;100\n"
        "40000;1;-1;0;0;60\n30000;1;-1;0;0;60\n20000;1;-1;0;0;80\n";
    // The map is made again and its sheets loaded so that the rows above take the place of those
    // the fixture started with.
    makeMap();
    map->loadSheets();
    auto build = menuAt(500, 400);
    build->openForSpot(nullptr);
    open(*build);
    const std::vector<Placed> placed = draw(*build);
    struct Expected {
        std::int32_t id;
        float angle;
        const char* picture;
    };
    for (const Expected& e :
         {Expected{10000, 90.0f, "ui/tower_01"}, Expected{20000, 0.0f, "ui/tower_05"},
          Expected{30000, 270.0f, "ui/tower_09"}, Expected{40000, 180.0f, "ui/tower_08"}}) {
        SCOPED_TRACE(e.id);
        EXPECT_FLOAT_EQ(build->findItem(e.id)->mAngle, e.angle);
        const math::Point2 p = at(*build, e.angle, 80.0f);
        // Searched by picture and not by index, since the images come in drawing order, which
        // follows the library and not this table.
        const auto it = std::find_if(placed.begin(), placed.end(),
                                     [&](const Placed& d) { return d.texture == e.picture; });
        ASSERT_NE(it, placed.end());
        EXPECT_NEAR(it->x, p.x, 0.01f);
        EXPECT_NEAR(it->y, p.y, 0.01f);
    }

    TDTower& tower = addTower(10000, 500, 400);
    auto menu = menuAt(500, 400);
    menu->openForTower(&tower);
    open(*menu);
    draw(*menu);
    EXPECT_FLOAT_EQ(menu->mItems[0]->mAngle, 0.0f);
    // Away from the edges the items share the full circle from 0 on: 360 / 3 = 120 degrees apart.
    EXPECT_FLOAT_EQ(menu->mItems[1]->mAngle, 120.0f);
    EXPECT_FLOAT_EQ(menu->mItems[2]->mAngle, 240.0f);
}

TEST_F(ContextMenu, NearTheEdgesTheItemsSpanTheirArcFurtherOutAndAreHitWhereTheyAreDrawn) {
    // One tower serves all the cases, because the layout goes by the menu's centre and not by
    // where the tower stands.
    TDTower& tower = addTower(10000, 500, 700);
    struct Case {
        const char* what;
        float x, y;
        std::vector<std::string> order;
        std::vector<float> angles;
        // Distance of the items from the centre: 80 on the full circle, 104 when they are squeezed
        // into half of it. Both ends of the arc are used, so three items lie 180 / 2 = 90 degrees
        // apart, as in 90, 180, 270.
        float radius;
    };
    // clang-format off
    const Case cases[] = {
        {"bottom: reversed once, 90 to 270", 500, 700, {"2", "1", "0"}, {90, 180, 270}, 104},
        {"left: 0 to 180 in the opener's order", 50, 400, {"0", "1", "2"}, {0, 90, 180}, 104},
        {"top: 270 to 450", 100, 100, {"0", "1", "2"}, {270, 360, 450}, 104},
        {"right: 180 to 360, reversed", 990, 400, {"2", "1", "0"}, {180, 270, 360}, 104},
        {"beside the band: the opener's whole circle", 100, 400, {"0", "1", "2"}, {0, 120, 240}, 80},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto menu = menuAt(c.x, c.y);
        menu->openForTower(&tower);
        open(*menu);
        const std::vector<Placed> placed = draw(*menu);
        // The item order is changed in the menu itself, so a reversal made at each draw would put
        // the opener's order back here.
        draw(*menu);  // a second draw reverses nothing more
        EXPECT_EQ(ids(*menu), c.order);
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            EXPECT_FLOAT_EQ(menu->mItems[i]->mAngle, c.angles[i]);
            const math::Point2 p = at(*menu, c.angles[i], c.radius);
            // The item is hit where it is drawn, not a step off it.
            EXPECT_EQ(menu->hitTest(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))),
                      std::stoi(c.order[i]));
        }
        // The hit test could agree with the angles while the picture is drawn elsewhere, so the
        // sale's image is checked against the same place.
        const auto sell = std::find_if(placed.begin(), placed.end(),
                                       [](const Placed& d) { return d.texture == "ui/sell"; });
        ASSERT_NE(sell, placed.end());
        const float sellAngle = menu->findItem(0)->mAngle;
        EXPECT_NEAR(sell->x, at(*menu, sellAngle, c.radius).x, 0.01f);
        EXPECT_NEAR(sell->y, at(*menu, sellAngle, c.radius).y, 0.01f);
    }
}

TEST_F(ContextMenu, TheEdgeBandFollowsTheWidthOfTheView) {
    // In the default view x 990 already lies in the right-hand band, as the test above shows. With
    // this width the band moves out, and 1000 gets the ordinary circle.
    game().setDesignWidth(1366);
    TDTower& tower = addTower(10000, 1000, 400);
    auto menu = menuAt(1000, 400);
    menu->openForTower(&tower);
    open(*menu);
    draw(*menu);
    EXPECT_FALSE(menu->inEdgeBand()) << "x 1000 is far from the right edge of a wide view";
    EXPECT_FLOAT_EQ(menu->mItems[1]->mAngle, 120.0f);
    auto edge = menuAt(1300, 400);
    // The band test needs no items and no draw, just the menu's centre and the view.
    EXPECT_TRUE(edge->inEdgeBand());
}

TEST_F(ContextMenu, TheHitTestAnswersOnlyAnOpenMenuWithinItsItemsReach) {
    TDTower& tower = addTower(10000, 500, 400);
    auto menu = menuAt(500, 400);
    menu->openForTower(&tower);
    // Lays the items out before the menu is open, so the refusal that follows comes from the state
    // and not from missing positions.
    draw(*menu);
    EXPECT_EQ(menu->hitTest(500, 480), -1) << "still opening";
    open(*menu);
    draw(*menu);
    // The sell item stands at (500, 480).
    EXPECT_EQ(menu->hitTest(500, 480 + 43), 0);
    // The hit test also records the item under the pointer, and a miss must clear it again, or the
    // last item would stay highlighted.
    EXPECT_EQ(menu->mHovered, menu->findItem(0));
    EXPECT_EQ(menu->hitTest(500, 480 + 44), -1);
    EXPECT_EQ(menu->mHovered, nullptr);
    menu->close();
    // The same point was a hit before; closing menus refuse at once, without waiting for the
    // animation to end.
    EXPECT_EQ(menu->hitTest(500, 480), -1) << "closing";
}

TEST_F(ContextMenu, TheMenuOpensInAFifthOfASecondAndClosesOnce) {
    auto menu = menuAt(500, 400);
    menu->openSpotPurchase(nullptr);
    // Exactly 0.2 is not enough: the state changes only once the time has gone past it.
    menu->update(0.2f);
    EXPECT_EQ(menu->mState, MENU_OPENING);
    menu->update(0.01f);
    EXPECT_EQ(menu->mState, MENU_OPEN);
    // Back to 0, so the closing starts its own count of 0.2 from the beginning.
    EXPECT_FLOAT_EQ(menu->mTimer, 0.0f);
    menu->close();
    menu->close();
    // The second call finds the menu closing already and does nothing, or the sound would have
    // played twice.
    EXPECT_EQ(recorder.soundCount("context_out"), 1);
    EXPECT_EQ(menu->mState, MENU_CLOSING);
    menu->update(0.21f);
    // The end of the closing shows in this flag alone. The state stays at closing on purpose, as
    // that is what turns away further hits and calls.
    EXPECT_FALSE(menu->mOpen);
    EXPECT_EQ(menu->mState, MENU_CLOSING) << "a closed menu never answers or closes again";
    menu->close();
    EXPECT_EQ(recorder.soundCount("context_out"), 1);
    EXPECT_EQ(menu->hitTest(500, 480), -1);
}

TEST_F(ContextMenu, ItemsGrowOutOfTheCentreAndTheirAbilitiesFanOutBelowThem) {
    TDTower& tower = addTower(10000, 500, 400);
    map->mUiFlags[TDMap::UI_BUILD_MENU_SELL] = false;
    map->mUiFlags[TDMap::UI_BUILD_MENU_IMPROVE_LEVEL_3] = false;
    auto menu = menuAt(500, 400);
    menu->openForTower(&tower);  // tier 1 only: stars 1, "splash"
    // Half of 0.2 has passed, so the item is half way out, 80 * 0.5 = 40, and half opaque, 255 *
    // 0.5 = 127.5, cut to 127.
    menu->update(0.1f);          // half open
    std::vector<Placed> placed = draw(*menu);
    // The index checks below rely on this drawing order.
    ASSERT_EQ(placed.size(), 3u);  // background, one ability icon, the label's coin
    EXPECT_EQ(placed[0].texture, "ui/lvl2");
    EXPECT_NEAR(placed[0].y, 400.0f + 40.0f, 0.01f);
    EXPECT_EQ(placed[0].alpha, 127);
    EXPECT_EQ(placed[1].texture, "ui/aoe_01");
    // A single ability sits at 360 degrees. With 3.14 for pi the sine is not quite 0 and puts the
    // icon about 0.11 to the left, so a plain 500 would miss the tolerance.
    EXPECT_NEAR(placed[1].x, 500.0f + std::sin(360.0f * 3.14f / 180.0f) * 35.0f, 0.01f) << "straight below";
    // The icon keeps its full distance of 35 from the item even while the menu is half open; only
    // the item's own distance grows.
    EXPECT_NEAR(placed[1].y, 440.0f + 35.0f, 0.01f);

    // Two abilities fan out at 330 and 390; the build item of 10000 has "splash/air".
    auto build = menuAt(500, 400);
    build->openForSpot(nullptr);
    open(*build);
    placed = draw(*build);
    std::vector<math::Point2> icons;
    for (const Placed& p : placed) {
        // The build menu draws other items too; these two pictures pick out the icons of the one
        // item under test.
        if (p.texture == "ui/aoe_01" || p.texture == "ui/wing_01") icons.push_back({p.x, p.y});
    }
    ASSERT_EQ(icons.size(), 2u);
    const math::Point2 item = at(*build, 90.0f, 80.0f);
    for (std::size_t j = 0; j < 2; ++j) {
        // The fan is centred on 360 with 60 degrees between neighbours: 330 and 390 for two icons.
        const float a = (j == 0 ? 330.0f : 390.0f) * 3.14f / 180.0f;
        EXPECT_NEAR(icons[j].x, item.x + std::sin(a) * 35.0f, 0.01f);
        EXPECT_NEAR(icons[j].y, item.y + std::cos(a) * 35.0f, 0.01f);
    }
}

TEST_F(ContextMenu, PricesAreWholeGoldAndRedWhenTheGoldDoesNotReach) {
    towers = "id;type;cost\n10000;1;99.9\n20000;1;150\n";
    makeMap();
    map->loadSheets();
    // Set after makeMap, because the wallet belongs to the map and a new map brings its own.
    map->mWallet->mGold = 120;
    auto build = menuAt(500, 400);
    build->openForSpot(nullptr);
    open(*build);
    const std::vector<Placed> placed = draw(*build);
    // 99.9 is cut down and not rounded, so the label says 99.
    EXPECT_EQ(N(build->findItem(10000)->mLabel.mText), "99$");
    EXPECT_EQ(N(build->findItem(20000)->mLabel.mText), "150$");
    std::vector<std::uint32_t> coins;
    for (const Placed& p : placed) {
        if (p.texture == "ui/context_money") coins.push_back(p.color);
    }
    ASSERT_EQ(coins.size(), 2u);  // 20000 first, in library order
    // 150 is more than the 120 in the wallet, so this coin is tinted red; the one for 99.9 keeps
    // the default colour.
    EXPECT_EQ(coins[0], render::Color(0.94f, 0.44f, 0.44f, 1.0f).ToARGB());
    EXPECT_EQ(coins[1], render::Color().ToARGB());
}

TEST_F(ContextMenu, ASpotForSaleShowsItsPricesRedWhenOpenAndUnaffordable) {
    struct Case {
        const char* params;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"<p name='cost_gold' value='150'/><p name='cost_real' value='5'/>", "150$; 5#"},
        {"<p name='cost_gold' value='150'/>",                                "150$"},
        {"<p name='cost_real' value='5'/>",                                  "5#"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDFrameEntry* spot = makeSpot(500, 400, c.params);
        auto menu = menuAt(500, 400);
        menu->openSpotPurchase(spot);
        EXPECT_EQ(menu->mKind, MENU_SPOT_PURCHASE);
        ASSERT_EQ(menu->mItems.size(), 1u);
        EXPECT_EQ(menu->mItems[0]->mText, c.text);
        EXPECT_EQ(menu->mItems[0]->mId, 1);
    }
    TDFrameEntry* spot = makeSpot(500, 400, "<p name='cost_real' value='5'/>");
    map->mWallet->mCrystals = 4;
    auto menu = menuAt(500, 400);
    menu->openSpotPurchase(spot);
    menu->update(0.1f);
    auto gem = [&](const std::vector<Placed>& placed) {
        for (const Placed& p : placed) {
            if (p.texture == "ui/context_gem") return p.color;
        }
        // Stands for "no gem drawn". The colours compared below all have some opacity, so they
        // cannot equal 0.
        return std::uint32_t{0};
    };
    std::vector<Placed> placed = draw(*menu);
    EXPECT_EQ(placed.front().texture, "ui/buy");
    // One crystal short, yet not red: half way through the opening the gem is plain white at 0.5
    // opacity, and the warning waits until the menu is open.
    EXPECT_EQ(gem(placed), render::Color(1.0f, 1.0f, 1.0f, 0.5f).ToARGB()) << "opening: white, fading in";
    open(*menu);
    EXPECT_EQ(gem(draw(*menu)), render::Color(1.0f, 0.0f, 0.0f, 1.0f).ToARGB());
    // Having exactly the price is enough. The wallet is looked at in each draw, so the red goes
    // without opening the menu again.
    map->mWallet->mCrystals = 5;
    EXPECT_EQ(gem(draw(*menu)), render::Color().ToARGB());
}

}  // namespace
