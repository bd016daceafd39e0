/*
 * Sets up a level for tests in a fixed order: layer folders first, then a map whose tables are
 * loaded from text, then the service callbacks. The folders come first because the spell table
 * names its pictures by path. A test derives from the fixture, reaches the level through `map()`
 * and `hud()`, and reads slot texts back with `textOf`. The callbacks share two fields with the
 * test: `towers` is what the level is told, `events` collects what it reports.
 */
#pragma once
// A level controller over a small "td/ui" layout, with five spells (ids 0 to
// 4, ammunition 3000 to 3004 with cooldowns 10, 5, 8, 6 and 12 s, reload
// prices 5, 5, 4, 3 and 10) whose icons are 64 x 64 (the dimmed ones 48 x 48),
// every tower and spell available, the reload upgrade 28 and the cooldown
// upgrades 30 (20 % off the spell 0) and 31 (50 % onto it) on offer but not
// bought; the level's
// towers (`towers`) and the tutorial's events (`events`) through the screens'
// services.
#include <tinyxml2.h>

#include <memory>
#include <string>

#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/TDDataSheets.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Tests/TD/TDTestSupport.h"

namespace hudtest {

class HUDTest : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        // The two pause buttons share one rectangle, so a point in it lies in both, and list order
        // and visibility decide which one answers. The three spell places are 64 wide and start at
        // 20, 104 and 188, which leaves gaps of 20 between them: x = 90 belongs to no spell.
        tdtest::writeLayerFolder(
            "td/ui",
            {
                {.name = "bar", .x = 6, .y = 0, .width = 40, .height = 20, .index = 5},
                {.name = "heart", .x = 22, .y = 10, .width = 10, .height = 10, .index = 1},
                {.name = "coin", .x = 50, .y = 10, .width = 10, .height = 10, .index = 3},
                {.name = "button/pause_btn", .x = 766, .y = 5, .width = 52, .height = 52},
                {.name = "button/pause_btn_ac", .x = 766, .y = 5, .width = 52, .height = 52},
                {.name = "button/options_btn", .x = 952, .y = 5, .width = 52, .height = 52},
                {.name = "button/sub/deep", .width = 4, .height = 4},
                {.name = "spell/spell0", .x = 20, .y = 690, .width = 64, .height = 64, .image = false},
                {.name = "spell/spell1", .x = 104, .y = 690, .width = 64, .height = 64, .image = false},
                {.name = "spell/spell2", .x = 188, .y = 690, .width = 64, .height = 64, .image = false},
                {.name = "text/mana", .x = 62, .y = 8, .width = 96, .height = 44, .image = false},
                {.name = "text/waves", .x = 200, .y = 8, .width = 100, .height = 44, .image = false},
                {.name = "text/coins", .x = 340, .y = 8, .width = 128, .height = 44, .image = false},
                {.name = "text/crystals", .x = 532, .y = 8, .width = 116, .height = 44, .image = false},
            });
        // The names must match the paths put together for the spell table below: spell 0 uses
        // `td/icons/s0` and `td/icons/s0b`.
        std::vector<tdtest::LayerSpec> icons;
        for (int i = 0; i < 5; ++i) {
            icons.push_back({.name = "s" + std::to_string(i), .width = 64, .height = 64});
            icons.push_back({.name = "s" + std::to_string(i) + "b", .width = 48, .height = 48});
        }
        tdtest::writeLayerFolder("td/icons", icons);

        mMap = std::make_unique<TDMap>();
        TDMap& m = *mMap;
        m.mSpells = std::make_unique<TDSpellTable>();
        // The row starting with "#" names the columns, and data rows leave that first column
        // empty. For i = 2 the row is ";3002;td/icons/s2;td/icons/s2b;2;4".
        std::string spells = "#;ammo;icon1;icon2;spell;price\n";
        const int prices[5] = {5, 5, 4, 3, 10};
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i);
            spells += ";" + std::to_string(3000 + i) + ";td/icons/s" + n + ";td/icons/s" + n + "b;" + n +
                      ";" + std::to_string(prices[i]) + "\n";
        }
        m.mSpells->loadText(spells, &render);
        m.mUnlocks = std::make_unique<TDUnlockTable>();
        m.mUnlocks->loadText("0;0;-1\n");
        tinyxml2::XMLDocument document;
        m.mProtos = std::make_unique<TDProtoLibrary>(buildDataDocument(
            document, "", "", "id;cooldown;speed\n3000;10;1\n3001;5;1\n3002;8;1\n3003;6;1\n3004;12;1\n"));
        m.mUpgrades = std::make_unique<TDUpgradeList>();
        // The sign gives the direction: 20 shortens the cooldown and -50 lengthens it, so the 10 s
        // of spell 0 would become 8 s or 15 s.
        m.mUpgrades->loadText(
            "<upgrades>"
            "<upgrade id=\"28\"><targets><target id=\"-1\"/></targets><steps><step "
            "cost_r=\"1\"/></steps></upgrade>"
            "<upgrade id=\"30\"><targets><target id=\"-1\"/><target id=\"3000\"/></targets><steps><step "
            "cost_r=\"1\"><attributes><a name=\"cooldown\" "
            "value=\"20\"/></attributes></step></steps></upgrade>"
            "<upgrade id=\"31\"><targets><target id=\"-1\"/><target id=\"3000\"/></targets><steps><step "
            "cost_r=\"1\"><attributes><a name=\"cooldown\" "
            "value=\"-50\"/></attributes></step></steps></upgrade>"
            "</upgrades>");
        HUDServices& services = hudServices();
        // Both callbacks hold a pointer to the fixture, so they may run only while it lives.
        // `towers` is read at each call, which lets a test change it after SetUp.
        services.hasTowers = [this] { return towers; };
        services.onTutorialEvent = [this](const base::WString& e) { events.push_back(testfile::N(e)); };
    }
    void TearDown() override {
        // The map goes before the base teardown, because its spell table was loaded through the
        // base fixture's `render`.
        mMap.reset();
        tdtest::ScreenTest::TearDown();
    }

    TDMap& map() { return *mMap; }
    HUD& hud() { return *mMap->mHud; }
    // Answers "(none)" for a slot that was never set, so that a test can tell it from a slot set
    // to an empty text.
    std::string textOf(const base::WString& slot) {
        for (const auto& [name, text] : hud().mTexts) {
            if (name == slot) return testfile::N(text);
        }
        return "(none)";
    }

    std::unique_ptr<TDMap> mMap;
    bool towers = false;
    std::vector<std::string> events;
};

}  // namespace hudtest
