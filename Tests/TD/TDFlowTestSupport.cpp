/*
 * Puts a recorder in place of the map's screens and builds the sheets, layouts and pictures that a
 * playable level needs. The recorder turns each call into a line of text and, where a real screen
 * would change the map's state, sets the fields that the controller reads next; only closing,
 * releasing and unscripted hit tests go on to the real class. SetUp() writes the data first;
 * start() then makes the map, hands it the recorder, loads the level and empties the log, so a
 * test sees only the calls it causes itself. The map owns the recorder, and the fixture keeps a
 * plain pointer to it.
 */
#include "Tests/TD/TDFlowTestSupport.h"

#include "Platform/MagicParticles/MagicParticles.h"
#include "Source/TD/HUD.h"
#include "Source/TD/TDMap.h"

namespace tdtest {

namespace {

std::string N(const base::WString& text) { return testfile::N(text); }

}  // namespace

math::Point2 emitterPosition(const render::ParticleEmitter& emitter) {
    // Zeroed first, so the result is defined even if the library writes nothing; the depth
    // coordinate is dropped.
    MAGIC_POSITION where{};
    Magic_GetEmitterPosition(emitter.GetHandle(), &where);
    return math::Point2{where.x, where.y};
}

// A scripted name answers for any position until the test resets it. An empty name that has been
// set still counts as an answer and does not fall back to the HUD.
base::WString ScreensRecorder::buttonAt(int x, int y) {
    return name.has_value() ? *name : TDMapScreens::buttonAt(x, y);
}

// Tests for presence and not for the value, so 0 or -1 can be scripted too.
int ScreensRecorder::indexAt(int x, int y) {
    return index.has_value() ? *index : TDMapScreens::indexAt(x, y);
}

// Records before it acts, so any call the real method makes back into the recorder is listed after
// "close".
void ScreensRecorder::closeTop() {
    calls.push_back("close");
    TDMapScreens::closeTop();
}

void ScreensRecorder::refreshTop() { calls.push_back("refresh"); }

void ScreensRecorder::release(int x, int y) {
    calls.push_back("release");
    TDMapScreens::release(x, y);
}

// No window is built here; the state is all that changes, which is enough for the controller to
// carry on.
void ScreensRecorder::showEpisodeSelect() {
    calls.push_back("episodes");
    mMap.mState = STATE_EPISODE_SELECT;
}

void ScreensRecorder::showLevelSelect() {
    calls.push_back("levels");
    mMap.mState = STATE_LEVEL_SELECT;
}

void ScreensRecorder::showMainMenu() {
    calls.push_back("mmenu");
    mMap.mState = STATE_MAIN_MENU;
}

// The origin is kept only in the line: showShop(3) records "shop 3".
void ScreensRecorder::showShop(int origin) {
    calls.push_back("shop " + std::to_string(origin));
    mMap.mState = STATE_UPGRADE_SHOP;
}

// Empties mProfileReturn too, so a test cannot find there what was set before the call.
void ScreensRecorder::showProfiles() {
    calls.push_back("profiles");
    mMap.mState = STATE_PROFILES;
    mMap.mProfileReturn.clear();
}

// Leaves mState alone, like the other methods that only record; whatever state the caller had set
// still stands afterwards.
void ScreensRecorder::showNameInput() { calls.push_back("name input"); }

// The message text is left out of the line, so a test on it has to look at the caption.
void ScreensRecorder::showModalMessage(int returnState, const base::WString& caption, const base::WString&) {
    calls.push_back("message " + std::to_string(returnState) + " " + N(caption));
    mMap.mReturnState = returnState;
    mMap.mState = STATE_MODAL_MESSAGE;
}

// Ends in the same state as showModalMessage(), so only the first word of the line tells the two
// apart. This one records the text as well.
void ScreensRecorder::showModalDialog(int returnState, const base::WString& caption,
                                      const base::WString& message) {
    calls.push_back("dialog " + std::to_string(returnState) + " " + N(caption) + " " + N(message));
    mMap.mReturnState = returnState;
    mMap.mState = STATE_MODAL_MESSAGE;
}

// The ids follow in the order given: {3, 7} records "unlock 3 7", and an empty list just "unlock".
// The speed drops to 0 as well, which a test that reads mSpeed afterwards will see.
void ScreensRecorder::showUnlockMessage(const std::vector<std::int32_t>& ids) {
    std::string line = "unlock";
    for (std::int32_t id : ids) line += " " + std::to_string(id);
    calls.push_back(line);
    mMap.mState = STATE_UNLOCK_MESSAGE;
    mMap.mSpeed = 0.0f;
}

void ScreensRecorder::showIngameMenu() { calls.push_back("ingame menu"); }

void ScreensRecorder::startNextLevel() { calls.push_back("next level"); }

void ScreensRecorder::showLevelResult() { calls.push_back("result"); }

void ScreensRecorder::showLevelBanner() { calls.push_back("banner"); }

void ScreensRecorder::showMessageBox(const base::WString& textKey, const base::WString& action) {
    calls.push_back("box " + N(textKey) + " " + N(action));
}

void ScreensRecorder::showOptions() { calls.push_back("options"); }

void ScreensRecorder::quit() { calls.push_back("quit"); }

void ScreensRecorder::tutorialClick(int, int) { calls.push_back("tutorial click"); }

void ScreensRecorder::tutorialHide() { calls.push_back("tutorial hide"); }

void ScreensRecorder::tutorialRestore() { calls.push_back("tutorial restore"); }

void ScreensRecorder::tutorialResetUnfinishedSteps() { calls.push_back("tutorial reset"); }

Calls ScreensRecorder::take() {
    Calls taken = std::move(calls);
    // A vector that was moved from may hold anything valid, so it is cleared to make the next log
    // start empty.
    calls.clear();
    return taken;
}

// --- The fixture ---------------------------------------------------------------------------

void FlowTest::SetUp() {
    // The base goes first, so the sheets assigned below replace whatever it put into towers and
    // ammo, and not the other way round.
    CombatTest::SetUp();
    // clang-format off
    towers =
        "id;type;parent;levelid;require;cost;tierCost;tierUpdates;strength;r;speed;ammoid;fps;cooldown;stars;addons\n"
        "10000;1;-1;0;0;100;0;0;10;200;100;100;10;1;0;splash/air\n"
        "10001;0;10000;1;0;150;0;0;15;200;100;100;10;1;1;splash\n"
        "10002;0;10000;2;1;100;0;0;20;200;100;100;10;1;2;\n"
        "20000;1;-1;0;0;80;30;2;10;200;100;100;10;1;0;dot\n"
        "20001;0;20000;1;0;120;45;2;15;200;100;100;10;1;1;\n"
        "30000;1;-1;0;0;60;0;0;10;200;100;100;10;1;0;\n"
        "40000;1;-1;0;0;60;0;0;10;200;100;100;10;1;0;\n";
    // clang-format on
    ammo =
        "id;r;speed;strength;cooldown\n"
        "100;10;200;1;0\n"
        "3000;50;1;1;10\n3001;50;1;1;10\n3002;50;1;1;10\n3003;50;1;1;10\n3004;50;1;1;10\n";
    std::string spells = "#;ammo;icon1;icon2;spell;price\n";
    std::vector<LayerSpec> icons;
    // Spell i fires ammunition 3000 + i and has two pictures: spell 2 uses 3002, s2 and s2b. A
    // sixth spell would need its own ammunition row above and its own place in the layout below.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        spells += ";" + std::to_string(3000 + i) + ";td/icons/s" + n + ";td/icons/s" + n + "b;" + n + ";5\n";
        icons.push_back({.name = "s" + n, .width = 60, .height = 60});
        icons.push_back({.name = "s" + n + "b", .width = 60, .height = 60});
    }
    writeLayerFolder("td/icons", icons);
    Put("td/spells_sheet.csv", spells);
    Put("td/unlocks.csv", "0;0;-1\n");
    // Each button and its "_ac" twin share one rectangle, so swapping them moves nothing. To click
    // one, aim at its middle: the pause button at (725, 25), the place of spell 2 at (230, 730).
    // The spell places are rectangles without a picture.
    writeLayerFolder("td/ui",
                     {
                         {.name = "button/pause_btn", .x = 700, .y = 0, .width = 50, .height = 50},
                         {.name = "button/pause_btn_ac", .x = 700, .y = 0, .width = 50, .height = 50},
                         {.name = "button/play_btn", .x = 760, .y = 0, .width = 50, .height = 50},
                         {.name = "button/play_btn_ac", .x = 760, .y = 0, .width = 50, .height = 50},
                         {.name = "button/speed_btn", .x = 820, .y = 0, .width = 50, .height = 50},
                         {.name = "button/speed_btn_ac", .x = 820, .y = 0, .width = 50, .height = 50},
                         {.name = "button/options_btn", .x = 900, .y = 0, .width = 50, .height = 50},
                         {.name = "button/options_btn_ac", .x = 900, .y = 0, .width = 50, .height = 50},
                         {.name = "spell/s0", .x = 0, .y = 700, .width = 60, .height = 60, .image = false},
                         {.name = "spell/s1", .x = 100, .y = 700, .width = 60, .height = 60, .image = false},
                         {.name = "spell/s2", .x = 200, .y = 700, .width = 60, .height = 60, .image = false},
                         {.name = "spell/s3", .x = 300, .y = 700, .width = 60, .height = 60, .image = false},
                         {.name = "spell/s4", .x = 400, .y = 700, .width = 60, .height = 60, .image = false},
                     });
    // The interface pictures of the graphic "td/ui": backgrounds 40 x 40, ability icons 10 x 10,
    // coin and gem 8 x 8, the labels' icons 16 x 16, the wave hint 64 x 64.
    std::vector<FrameSpec> ui;
    for (const char* name : {"ui/lvl2", "ui/lvl3", "ui/sell", "ui/buy", "ui/tower_01", "ui/tower_05",
                             "ui/tower_09", "ui/tower_08", "ui/tower_03"})
        ui.push_back({name, 0, 0, 40, 40});
    for (const char* name : {"ui/aoe_01", "ui/wing_01", "ui/acid_01"}) ui.push_back({name, 0, 0, 10, 10});
    for (const char* name : {"ui/context_money", "ui/context_gem"}) ui.push_back({name, 0, 0, 8, 8});
    for (const char* name : {"ui/immune", "ui/money"}) ui.push_back({name, 0, 0, 16, 16});
    ui.push_back({"ui/wave_hint", 0, 0, 64, 64});
    addFakeGraphic("td/ui", {{"", ui}});
    addFakeGraphic("td/spots",
                   {{"", {{"spots/s", 0, 0, 60, 40}, {"spots/g", 0, 0, 50, 50}, {"spots/p", 0, 0, 50, 50}}}});
}

// May be called again in one test. The recorder is put in only the first time, so scripted answers
// in name and index outlast a second start(); a test that no longer wants them has to reset them.
void FlowTest::start(const LevelSpec& level) {
    makeMap();
    if (mScreens == nullptr) {
        auto screens = std::make_unique<ScreensRecorder>(*map);
        // Taken before the move below, which leaves the local pointer empty.
        mScreens = screens.get();
        map->mScreens = std::move(screens);
    }
    startLevel(level);
    // Throws away what making the map and loading the level recorded.
    mScreens->take();
}

// The numbers are written with six decimals, so spotAt(300, 300) gives x='300.000000'. The
// parameters go in unescaped and have to be well-formed markup.
std::string FlowTest::spotAt(float x, float y, const std::string& params) {
    return "<spot x='" + std::to_string(x) + "' y='" + std::to_string(y) + "'>" + params + "</spot>";
}

}  // namespace tdtest
