// The level controller's drawing: the world's painter's list in its fixed
// order (scene layers by their marks, units by sort key, shadows, the wave
// hint icons), the path overlay while a spell is armed and where it lies for
// any game area, the wave countdowns, what is drawn outside the world states,
// the stacked windows by draw layer and the developer overlays.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/ParticleSystem.h"
#include "Core/Render/RenderTarget.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/HUDSpellButton.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaveHint.h"
#include "Source/TD/TDWaves.h"
#include "Tests/Support/Png.h"
#include "Tests/TD/TDCombatTestSupport.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using tdtest::DrawRecord;

constexpr const char* kScene = "td/data/maps/test";
constexpr const char* kShadow = "td/data/ui_parts/shadows/dragon_shadow";

std::string Layer(const std::string& name) { return std::string(kScene) + "/" + name; }

// Towers of prototype 10 ("td/towers/t", idle frames "i0", "i1") reach 200 and
// fire 102, the picture "td/ammo/ball".
class WorldDrawing : public tdtest::CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        hudServices().fontMain42_3 = font.ref();
        hudServices().fontMain32_2 = smallFont.ref();
        towers = "id;strength;r;speed;cost;ammoid;fps;psd\n10;10;200;100;50;102;10;towers/t\n";
        ammo = "id;r;psd;img\n102;0;;ammo/ball\n";
        tdtest::writeLayerFolder("td/ammo", {{.name = "ball", .width = 8, .height = 8}});
        addFakeGraphic(
            "td/towers/t",
            {{"idle",
              {{.name = "i0", .width = 40, .height = 60}, {.name = "i1", .width = 40, .height = 60}}}});
    }
    void TearDown() override {
        CombatTest::TearDown();
        hudServices().fontMain42_3 = {};
        hudServices().fontMain32_2 = {};
    }

    // The particle file again, now with its atlas, so that effects draw; before the level controller is made.
    void loadDrawableEffects() {
        const std::vector<std::uint8_t> atlas =
            testsupport::EncodePng(8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFFu));
        Put("td/fx/a.png", std::string(atlas.begin(), atlas.end()));
        render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
        particles->ReleaseAtlases();
        delete particles;
        particles = render::ParticleSystem::GetInstance();
        particles->SetFolder("td/fx/");
        ASSERT_EQ(particles->LoadFile("fx2.ptc", &render), RESULT_OK);
    }
    // A level on the default road whose one wave brings `count` units at once.
    void spawnUnits(int count) {
        std::string entries;
        for (int i = 0; i < count; ++i) entries += "<m id='1'/>";
        tdtest::LevelSpec level;
        level.waves = "<waves><wave>" + entries + "</wave></waves>";
        startLevel(level);
        step(kFrame, 2);
        ASSERT_EQ(unitCount(), static_cast<std::size_t>(count));
    }
    // The unit stands still where the test puts it.
    void place(TDUnit* u, float x, float y) {
        u->mPathX = u->mX = x;
        u->mPathY = u->mY = y;
    }
    std::vector<DrawRecord> drawMap() {
        texts.clear();
        return drawn([&](render::Graphics& g) { map->draw(&g); });
    }
    // What the records show, by texture name; every walking frame of the unit graphic reads "unit".
    static std::vector<std::string> Names(const std::vector<DrawRecord>& records) {
        std::vector<std::string> names;
        for (const DrawRecord& r : records) {
            const bool walking = r.texture.size() == 2 && r.texture[0] == 'f';
            names.push_back(walking ? "unit" : r.texture);
        }
        return names;
    }

    std::vector<tdtest::TextRecord> texts;
    tdtest::RecordingFont font{"main_42_3", &texts};
    tdtest::RecordingFont smallFont{"main_32_2", &texts};
};

// clang-format off
TEST_F(WorldDrawing, TheWorldIsOnePaintersListInAFixedOrder) {
    // Unmarked layers go back to front from the highest index; "$" and "^"
    // layers lie between the lower and the upper units, "%" layers above all.
    tdtest::writeLayerFolder(kScene, {
        {.name = "near", .width = 10, .height = 10, .index = 1},
        {.name = "$bridge", .width = 10, .height = 10, .index = 2},
        {.name = "^tree", .x = 20, .y = 30, .width = 10, .height = 6, .index = 3},
        {.name = "%cloud", .width = 10, .height = 10, .index = 4},
        {.name = "far", .width = 10, .height = 10, .index = 5},
        {.name = "gone", .width = 10, .height = 10, .index = 6},
    });
    tdtest::writeLayerFolder("td/data/ui_parts/shadows", {{.name = "dragon_shadow", .width = 20, .height = 10}});
    makeMap().mFeatures.shadowMobGround = true;
    spawnUnits(4);
    for (const std::unique_ptr<TDFrameEntry>& frame : map->mScene->getFrames())
        frame->mVisible = frame->mName != u"gone";
    // Lower units at y 300, 200 and 200 (equal keys keep their queue order), one upper unit.
    place(unit(0), 100.0f, 300.0f);
    place(unit(1), 110.0f, 200.0f);
    place(unit(2), 120.0f, 200.0f);
    place(unit(3), 130.0f, 250.0f);
    unit(3)->mUpper = 1.0f;
    auto icon = std::make_unique<TDFrameEntry>();
    icon->mRect = math::Rect(500.0f, 60.0f, 8.0f, 8.0f);  // x, y: the icon's centre
    auto hintImage = fakeImage("hint", 8, 8);
    icon->setImage(hintImage.get());
    map->mWaveHint->mIcons.push_back(std::move(icon));

    const std::vector<DrawRecord> records = drawMap();
    const std::vector<std::string> expected = {
        Layer("far"), Layer("near"),
        kShadow, kShadow, kShadow,  // lower shadows in unit-list order
        "unit", "unit", "unit",     // lower units by sort key
        Layer("$bridge"), Layer("^tree"),
        kShadow, "unit",            // the upper unit
        Layer("%cloud"), "hint"};
    ASSERT_EQ(Names(records), expected);
    // Units by their bottom: the two at 200 in their order, then the one at 300.
    EXPECT_NEAR(records[5].left, 110.0f, 0.01f);
    EXPECT_NEAR(records[6].left, 120.0f, 0.01f);
    EXPECT_NEAR(records[7].left, 100.0f, 0.01f);
    EXPECT_NEAR(records[11].left, 130.0f, 0.01f);
    // Shadows 5 below and right of their units, scaled to the frame's width.
    EXPECT_NEAR(records[2].left + records[2].right, 2.0f * 105.0f, 0.01f);
    EXPECT_NEAR(records[2].right - records[2].left, 40.0f, 0.01f);
    // Scene layers at their rectangles, hint icons centred on their point.
    EXPECT_NEAR(records[9].left, 20.0f, 0.01f);
    EXPECT_NEAR(records[9].top, 30.0f, 0.01f);
    EXPECT_NEAR(records[9].bottom, 36.0f, 0.01f);
    EXPECT_NEAR(records[13].left, 496.0f, 0.01f);
    EXPECT_NEAR(records[13].top, 56.0f, 0.01f);
    // The lists are empty between frames and the next frame draws the same.
    for (const std::vector<TDFrameEntry*>* list :
         {&map->mDrawCombined, &map->mDrawScene, &map->mDrawSceneOverlay, &map->mDrawSceneTop, &map->mDrawTowers,
          &map->mDrawLowerShadows, &map->mDrawLowerUnits, &map->mDrawUpperShadows, &map->mDrawUpperUnits})
        EXPECT_TRUE(list->empty());
    EXPECT_TRUE(map->mQueuedFrames.empty());
    EXPECT_EQ(Names(drawMap()), expected);
}
// clang-format on

TEST_F(WorldDrawing, SpotsLieAboveTheBackgroundAndTheirIconsAboveTheOverlays) {
    tdtest::writeLayerFolder(kScene, {{.name = "ground", .width = 10, .height = 10, .index = 0},
                                      {.name = "^roof", .width = 10, .height = 10, .index = 1}});
    addFakeGraphic("td/spots", {{"", {{.name = "spots/s", .width = 60, .height = 40}}}});
    addFakeGraphic("td/ui", {{"", {{.name = "ui/power_boost", .width = 20, .height = 20}}}});
    tdtest::LevelSpec level;
    level.spots =
        "<spot x='200' y='200'><param name='damage_mult' value='2'/></spot>"
        "<spot x='300' y='200'/>";
    startLevel(level);
    ASSERT_EQ(map->mScene->getSpotFrames().size(), 2u);
    std::vector<std::string> names = Names(drawMap());
    // Unmarked frames back to front: the spots (depth -1, second spot first),
    // then the ground; the spots' icons ("##") after the "^" layer.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], Layer("ground"));
    EXPECT_EQ(names[1], "spots/s");
    EXPECT_EQ(names[2], "spots/s");
    EXPECT_EQ(names[3], Layer("^roof"));
    EXPECT_EQ(names, (std::vector<std::string>{Layer("ground"), "spots/s", "spots/s", Layer("^roof"),
                                               "ui/power_boost"}))
        << "the damage icon of the first spot last";
}

struct OverlayCase {
    const char* name;
    math::Rect area;
};

TEST_F(WorldDrawing, ThePathOverlayLiesOnTheGroundOverTheGameAreaItWasRenderedFrom) {
    // clang-format off
    const OverlayCase cases[] = {
        {.name = "design area", .area = math::Rect(0.0f, 0.0f, 1024.0f, 768.0f)},
        {.name = "wide screen", .area = math::Rect(-171.0f, 0.0f, 1366.0f, 768.0f)},
        {.name = "an area not centred on the design's middle", .area = math::Rect(100.0f, 50.0f, 800.0f, 600.0f)},
    };
    // clang-format on
    tdtest::writeLayerFolder(kScene, {{.name = "near", .width = 10, .height = 10, .index = 0},
                                      {.name = "ground", .width = 10, .height = 10, .index = 1},
                                      {.name = "^roof", .width = 10, .height = 10, .index = 2}});
    startLevel({});
    TDTower& tower = addTower(10, 300.0f, 300.0f);
    tower.mAlpha = 1.0f;
    EXPECT_EQ(map->mPathOverlay, nullptr) << "no game area yet, no texture";
    auto brush = fakeImage("brush", 6, 6);
    map->mBrushIcon = brush.get();
    HUDSpellButton spell(*map, 0);
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        map->mGameArea = c.area;
        map->mSelectedSpell = nullptr;
        // Rendered inside this frame so that its dots can be read back: the
        // texture's texel (0, 0) is the game area's top-left corner.
        std::vector<DrawRecord> dots = drawn([&](render::Graphics&) { map->renderPathOverlay(); });
        ASSERT_NE(map->mPathOverlay, nullptr);
        EXPECT_EQ(map->mPathOverlay->GetWidth(), static_cast<std::int32_t>(c.area.width));
        EXPECT_EQ(map->mPathOverlay->GetHeight(), static_cast<std::int32_t>(c.area.height));
        ASSERT_EQ(dots.size(), 16u) << "every 25 units of the two 200-long links";
        EXPECT_NEAR(dots[0].left + 3.0f, 0.0f - c.area.x, 0.01f);
        EXPECT_NEAR(dots[0].top + 3.0f, 100.0f - c.area.y, 0.01f);
        EXPECT_NEAR(dots[8].left + 3.0f, 200.0f - c.area.x, 0.01f);

        const std::vector<std::string> world = {Layer("ground"), Layer("near"), "i0", Layer("^roof")};
        EXPECT_EQ(Names(drawMap()), world) << "no overlay without an armed spell";
        map->mSelectedSpell = &spell;
        const std::vector<DrawRecord> records = drawMap();
        // On the ground: the render target after the unmarked layers, before the towers.
        ASSERT_EQ(Names(records), (std::vector<std::string>{world[0], world[1], "?", world[2], world[3]}));
        EXPECT_NEAR(records[2].left, c.area.x, 0.01f);
        EXPECT_NEAR(records[2].top, c.area.y, 0.01f);
        EXPECT_NEAR(records[2].right, c.area.x + c.area.width, 0.01f);
        EXPECT_NEAR(records[2].bottom, c.area.y + c.area.height, 0.01f);
    }
    map->mSelectedSpell = nullptr;
}

TEST_F(WorldDrawing, ThePathOverlayPulsesWithTheGameTime) {
    const float pi = 3.14159265f;
    const std::pair<float, int> cases[] = {{0.0f, 77}, {pi / 10.0f, 102}, {3.0f * pi / 10.0f, 51}};
    startLevel({});
    auto brush = fakeImage("brush", 6, 6);
    map->mBrushIcon = brush.get();
    map->mGameArea = math::Rect(0.0f, 0.0f, 1024.0f, 768.0f);
    map->renderPathOverlay();
    HUDSpellButton spell(*map, 0);
    map->mSelectedSpell = &spell;
    for (const auto& [time, alpha] : cases) {
        SCOPED_TRACE(time);
        map->mGameTime = time;
        const std::vector<DrawRecord> records = drawMap();
        ASSERT_FALSE(records.empty());
        EXPECT_NEAR(records[0].alpha(), alpha, 1);
        EXPECT_EQ(records[0].color & 0xFFFFFFu, 0xCDBF2Bu) << "(0.804, 0.75, 0.171)";
    }
    map->mSelectedSpell = nullptr;
}

struct CountdownCase {
    float left;
    const char* shown;  // empty for nothing
};

TEST_F(WorldDrawing, WaveCountdownsShowTheWholeSecondsLeftOnEveryHintIcon) {
    const CountdownCase cases[] = {{0.9f, ""}, {1.5f, "1"}, {12.99f, "12"}, {-3.0f, ""}, {NAN, ""}};
    startLevel({});
    for (float x : {100.0f, 700.0f}) {
        auto icon = std::make_unique<TDFrameEntry>();
        icon->mRect = math::Rect(x, 40.0f, 8.0f, 8.0f);
        map->mWaveHint->mIcons.push_back(std::move(icon));
    }
    map->mWaves->mClock = 10.0f;
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.left);
        map->mWaveHint->mTime = 10.0f + c.left;
        drawMap();
        if (*c.shown == '\0') {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(texts[i].text, c.shown);
            EXPECT_EQ(texts[i].font, "main_42_3");
            EXPECT_NEAR(texts[i].centerX(), i == 0 ? 100.0f : 700.0f, 0.01f);
            EXPECT_NEAR(texts[i].centerY(), 40.0f, 0.01f);
            EXPECT_EQ(texts[i].color.a, 1.0f);
        }
    }
}

// A window of the stack that notes when it is drawn.
class NotingWindow : public HUDWindow {
public:
    NotingWindow(std::vector<std::string>* log, std::string name, std::int32_t layer)
        : mLog(log), mName(std::move(name)) {
        mDrawLayer = layer;
    }
    void draw(render::Graphics*) override { mLog->push_back(mName); }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

TEST_F(WorldDrawing, OutsideTheWorldStatesOnlyWhatLivesAboveTheWorldIsDrawn) {
    tdtest::writeLayerFolder(kScene, {{.name = "ground", .width = 10, .height = 10}});
    addFakeGraphic("td/puff", {{"", {{.name = "puff", .width = 16, .height = 16}}}});
    spawnUnits(1);
    map->mSprites.push_back(std::make_unique<TDAnimatedSprite>(u"td/puff"));
    map->mSprites.back()->update(0.01f);
    std::vector<std::string> windows;
    map->mHud->mStack.push_back(std::make_unique<NotingWindow>(&windows, "upper", 1));
    map->mHud->mStack.push_back(std::make_unique<NotingWindow>(&windows, "lower", 0));

    const TDGameState states[] = {STATE_PLAY,        STATE_PAUSE,          STATE_RESULT_WIN,
                                  STATE_RESULT_LOSE, STATE_UNLOCK_MESSAGE, STATE_CONVERT_CRYSTALS_DIALOG,
                                  STATE_MAIN_MENU,   STATE_LEVEL_SELECT,   STATE_LOADING};
    for (TDGameState state : states) {
        SCOPED_TRACE(state);
        map->mState = state;
        windows.clear();
        const std::vector<std::string> names = Names(drawMap());
        const bool world = state != STATE_MAIN_MENU && state != STATE_LEVEL_SELECT && state != STATE_LOADING;
        const std::vector<std::string> expected =
            world ? std::vector<std::string>{Layer("ground"), "unit", "puff"}
                  : std::vector<std::string>{"puff"};
        EXPECT_EQ(names, expected);
        EXPECT_EQ(windows, (std::vector<std::string>{"lower", "upper"})) << "layer 0, then layer 1";
    }
    map->mHud->mStack.clear();
}

TEST_F(WorldDrawing, TowersStandByTheirBaseAndBulletsFlyAboveEveryLayer) {
    tdtest::writeLayerFolder(kScene, {{.name = "ground", .width = 10, .height = 10, .index = 0},
                                      {.name = "%cloud", .width = 10, .height = 10, .index = 1}});
    startLevel({});
    TDTower& front = addTower(10, 100.0f, 300.0f);
    TDTower& back = addTower(10, 200.0f, 250.0f);
    TDUnit& unit = placeUnit(1, 50.0f, 400.0f);
    map->mBullets->add(std::make_unique<TDBullet>(*map, &front, &unit));
    map->mBullets->mBullets.back()->mX = 70.0f;
    map->mBullets->mBullets.back()->mY = 20.0f;
    const std::vector<DrawRecord> records = drawMap();
    ASSERT_EQ(Names(records), (std::vector<std::string>{Layer("ground"), "i0", "i0", "unit", Layer("%cloud"),
                                                        "td/ammo/ball"}));
    // The tower further up (its base at 250) behind the one in front.
    EXPECT_NEAR(records[1].left + records[1].right, 2.0f * back.mAnchorX, 0.01f);
    EXPECT_NEAR(records[2].left + records[2].right, 2.0f * front.mAnchorX, 0.01f);
    EXPECT_NEAR(records[5].left, 70.0f, 0.01f);
}

TEST_F(WorldDrawing, TheLevelsEffectsDrawAboveTheUnitsInTheirOwnColours) {
    tdtest::writeLayerFolder(kScene, {{.name = "%cloud", .width = 10, .height = 10}});
    loadDrawableEffects();
    spawnUnits(1);
    place(unit(0), 100.0f, 200.0f);
    unit(0)->mFade = 0.0f;  // just come: drawn fully transparent
    ASSERT_NE(map->startEffect(map->mLevelEffects, "hit_fx", 300.0f, 200.0f, false), nullptr);
    map->mLevelEffects.back()->mEmitter->Update(0.1);
    const std::vector<DrawRecord> records = drawMap();
    // The effect among the world's frames; the speed button's glint after the world.
    ASSERT_EQ(Names(records),
              (std::vector<std::string>{"unit", "td/fx/a.png", Layer("%cloud"), "td/fx/a.png"}));
    EXPECT_EQ(records[0].alpha(), 0);
    EXPECT_EQ(records[1].alpha(), 255) << "not in the colour of the unit drawn before";
}

struct RangeCase {
    const char* name;
    int kind;
    float elapsed;
    float duration;
    int alpha;
};

TEST_F(WorldDrawing, TheRangeOverlayShowsMapModifiersInRedAndTowersInWhite) {
    // clang-format off
    const RangeCase cases[] = {
        {.name = "area damage fading", .kind = TDModifier::kAreaDamageKind, .elapsed = 1.0f, .duration = 4.0f, .alpha = 191},
        {.name = "area damage at its end", .kind = TDModifier::kAreaDamageKind, .elapsed = 4.0f, .duration = 4.0f, .alpha = 0},
        {.name = "another area", .kind = 7, .elapsed = 1.0f, .duration = 4.0f, .alpha = 128},
    };
    // clang-format on
    startLevel({});
    auto circle = fakeImage("radius", 336, 336);
    map->mRadiusImage = circle.get();
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        map->mMapModifiers.clear();
        auto modifier = std::make_unique<TDModifier>(*map, "", 0.0f, c.duration, nullptr);
        modifier->mKind = c.kind;
        modifier->mElapsed = c.elapsed;
        modifier->mX = 300.0f;
        modifier->mY = 200.0f;
        modifier->mSize = 168.0f;
        map->mMapModifiers.push_back(std::move(modifier));
        map->mDevOverlay[2] = false;
        EXPECT_TRUE(drawMap().empty());
        map->mDevOverlay[2] = true;
        const std::vector<DrawRecord> records = drawMap();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NEAR(records[0].left, 216.0f, 0.01f);
        EXPECT_NEAR(records[0].right, 384.0f, 0.01f);
        EXPECT_NEAR(records[0].top, 116.0f, 0.01f);
        EXPECT_NEAR(records[0].alpha(), c.alpha, 1);
        EXPECT_EQ(records[0].color & 0xFFFFFFu, 0xFF0000u);
    }
    map->mMapModifiers.clear();
    // A tower's reach in white, with its prototype's id beside it.
    TDTower& tower = addTower(10, 500.0f, 400.0f);
    tower.mAlpha = 1.0f;
    const std::vector<DrawRecord> records = drawMap();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"i0", "radius"}));
    EXPECT_NEAR(records[1].left, 400.0f, 0.01f);
    EXPECT_NEAR(records[1].bottom, 500.0f, 0.01f);
    EXPECT_EQ(records[1].color, 0xFFFFFFFFu);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "10");
    EXPECT_EQ(texts[0].font, "main_32_2");
    EXPECT_NEAR(texts[0].left, 500.0f, 0.01f);
}

TEST_F(WorldDrawing, TheMarkedUnitCarriesTheEnemyMarker) {
    addFakeGraphic("td/enemy_spot", {{"", {{.name = "marker", .width = 30, .height = 20}}}});
    spawnUnits(1);
    map->mEnemyMarker = std::make_unique<TDSpriteAnimation>(u"td/enemy_spot", "");
    place(unit(0), 150.0f, 250.0f);
    EXPECT_EQ(Names(drawMap()), (std::vector<std::string>{"unit"}));
    map->mSelectedUnit = unit(0);
    const std::vector<DrawRecord> records = drawMap();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"unit", "marker"}));
    map->mSelectedUnit = nullptr;
}

}  // namespace
