/*
 * Gives dialog tests a ready game, map and set of layer folders, plus helpers that drive the frame
 * manager the way a player would. SetUp writes the layouts and loads the texts before it asks for
 * the game and builds the map. A test then creates a dialog, passes it to show and sends clicks,
 * and both helpers finish with an update so that queued changes have taken effect when they
 * return. Layer positions and clicks are plain numbers, so changing a rectangle here can move a
 * button away from where a test clicks.
 */
#pragma once
// The message box's and the options dialog's layouts ("td/data/mm",
// "td/options") as the demo data lays them out, the game with its frame
// manager (controls load their pictures through its renderer, whose textures
// are hit where solid) and a level controller, for the dialogs' tests.
//
//   auto* box = new TMessageBox(u"key", u"", &map());
//   show(box);
//   click(512, 500);
#include <memory>
#include <string>
#include <vector>

#include "Core/Widget/Dialog.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/FrameMode.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDMap.h"
#include "Tests/TD/TDTestSupport.h"

namespace dialogtest {

// Works through the one map and one game of the running test; map() may only be used between SetUp
// and TearDown, as it dereferences mMap unchecked.
class DialogTest : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        writeLayouts();
        // One entry per line, the key before the semicolon and the shown text after it. Tests that
        // compare captions depend on these exact words.
        LocalStrings::GetInstance()->loadText(
            "message;Really?\nb1_ok;OK\nb1_cancel;Cancel\noptions_OptionsTitle;Options\noptions_OptionsOk;"
            "Done\n"
            "options_fs;Full screen\noptions_caption;Window\nIllegalResolutionMessage;Too large\n");
        // Set before the game is first asked for, so pictures loaded through it from then on find
        // the setting in place.
        render.hitMasks = true;
        game();
        mMap = std::make_unique<TDMap>();
    }
    void TearDown() override {
        // Frames go first, while the map that dialogs were given a pointer to still exists; the
        // map goes next and the base fixture last. The check keeps manager() from being called
        // when there is no game.
        if (mGame != nullptr) manager().DestroyAllFrames();
        mMap.reset();
        tdtest::ScreenTest::TearDown();
    }

    static void writeLayouts() {
        // The two labels sit side by side: OK covers x 302 to 482 and Cancel 542 to 722, both y
        // 474 to 522. The middle of OK is therefore (392, 498) and that of Cancel (632, 498).
        tdtest::writeLayerFolder(
            "td/data/mm",
            {
                {.name = "back", .x = 132, .y = 198, .width = 760, .height = 360},
                {.name = "button/b1_normal", .width = 200, .height = 64},
                {.name = "button/b1_over", .width = 200, .height = 64},
                {.name = "button/b1_cancel/label", .x = 542, .y = 474, .width = 180, .height = 48},
                {.name = "button/b1_ok/label", .x = 302, .y = 474, .width = 180, .height = 48},
                {.name = "text/message", .x = 172, .y = 302, .width = 680, .height = 156},
            });
        std::vector<tdtest::LayerSpec> options = {
            {.name = "title", .x = 202, .y = 100, .width = 620, .height = 560},
            {.name = "main_options/options_title", .x = 262, .y = 110, .width = 500, .height = 90},
            {.name = "main_options/sounds_and_music", .x = 262, .y = 200, .width = 500, .height = 50},
            {.name = "main_options/game_type", .x = 262, .y = 214, .width = 10, .height = 10},
            {.name = "main_options/window_type", .x = 262, .y = 420, .width = 500, .height = 50},
            {.name = "buttons/menu/menu_sh", .width = 1, .height = 1},
            {.name = "buttons/menu/menu_in", .x = 752, .y = 112, .width = 52, .height = 52},
            {.name = "buttons/menu/menu_ac", .x = 752, .y = 112, .width = 52, .height = 52},
            {.name = "buttons/close/ok_in", .x = 392, .y = 560, .width = 240, .height = 92},
            {.name = "buttons/close/ok_ac", .x = 392, .y = 560, .width = 240, .height = 92},
            {.name = "buttons/close/close_caption", .x = 392, .y = 560, .width = 240, .height = 88},
            {.name = "buttons/cheat/cheat_in", .x = 222, .y = 616, .width = 30, .height = 30},
            {.name = "buttons/cheat/cheat_ac", .x = 222, .y = 616, .width = 30, .height = 30},
        };
        // Both sliders share one arrangement, shifted by y. For "sound", y = 262 puts the 28 high
        // bar at 280 and the 40 high "begunok" picture at 274, so both are centred on 294. For
        // "music" everything lies 74 lower.
        for (const auto& [name, y] :
             std::vector<std::pair<std::string, int>>{{"sound", 262}, {"music", 336}}) {
            const std::string folder = "main_options/" + name + "/" + name;
            options.push_back({.name = folder + "_back", .x = 392, .y = y + 18, .width = 300, .height = 28});
            options.push_back({.name = folder + "_bar", .x = 392, .y = y + 18, .width = 300, .height = 28});
            options.push_back(
                {.name = folder + "_begunok", .x = 392, .y = y + 12, .width = 40, .height = 40});
            // The buttons flank the bar, which spans x 392 to 692: "dec" covers 346 to 386 and
            // "inc" 706 to 746. The names come out as "buttons/sound_dec/b_in" and so on.
            for (const auto& [kind, x] :
                 std::vector<std::pair<std::string, int>>{{"dec", 346}, {"inc", 706}}) {
                for (const char* state : {"b_in", "b_ac"})
                    options.push_back({.name = "buttons/" + name + "_" + kind + "/" + state,
                                       .x = x,
                                       .y = y + 12,
                                       .width = 40,
                                       .height = 40});
            }
        }
        // The two choices stand next to each other, x 262 to 502 and 522 to 762.
        for (const auto& [kind, x] :
             std::vector<std::pair<std::string, int>>{{"window", 262}, {"fullscreen", 522}}) {
            const std::string folder = "main_options/" + kind + "/";
            // The layer names are not uniform: the "fullscreen" folder holds "main_menu_in" and
            // "main_menu_sh", where "window" uses its own name. Building them all from `kind`
            // would give names that differ from this layout.
            const std::string selected = kind == "window" ? "window_in" : "main_menu_in";
            const std::string decoration = kind == "window" ? "window_sh" : "main_menu_sh";
            for (const std::string& name : {kind + "_nonselected", kind + "_ac", selected})
                options.push_back({.name = folder + name, .x = x, .y = 470, .width = 240, .height = 80});
            options.push_back({.name = folder + decoration, .x = x, .y = 470, .width = 1, .height = 1});
        }
        tdtest::writeLayerFolder("td/options", options);
    }

    TDMap& map() { return *mMap; }
    widget::FrameManager& manager() { return *game().GetFrameManager(); }
    // Initialised, queued as a modal and activated frame, and shown.
    ZMResultEnum show(widget::Dialog* dialog) {
        // The result is kept and returned, but the dialog is queued whatever it says, so a test
        // that cares about Init has to check the return value.
        const ZMResultEnum result = dialog->Init();
        manager().QueueAddFrame(dialog, widget::FRAME_MODAL, true);
        // A step of zero seconds applies the queued frame without moving time forward.
        manager().Update(0.0f);
        return result;
    }
    // The pointer moves there, presses and releases; the manager then
    // applies what was queued.
    void click(float x, float y) {
        // The move comes first so that the press arrives with the pointer already at the target,
        // as with a real mouse.
        manager().OnMouseMove(x, y);
        manager().OnMouseDown(x, y, 1);
        manager().OnMouseUp(x, y, 1);
        manager().Update(0.0f);
    }
    // Compares by frame pointer through the manager's own lookup, so it can tell whether a click
    // closed a dialog; the answer reflects queued changes only after an update.
    bool inStack(const widget::Frame* frame) { return manager().FindEntry(frame) != nullptr; }

    std::unique_ptr<TDMap> mMap;
};

}  // namespace dialogtest
