// The screen layouts of the demo data: each a layer-list folder holding every
// layer name the game's screens ask for, every layer with a picture of its own
// rectangle's size that decodes, atlas layers inside their sheets, and every
// hover-button sub-folder with its place and the pictures of its stem.
#include <gtest/gtest.h>

#include <cstdio>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Source/TD/LocalStrings.h"
#include "Tests/Data/DemoDataFixture.h"

namespace datalint {
namespace {

// Opens the demo data's folders as image containers, without building any screen, and compares
// them with a hand-kept table of the names the screens look up. The fixture class adds one shared
// check, CheckPictures, which walks a container and proves that each layer's picture exists and
// fits. The table test and the atlas and scene test both go through it, while the remaining tests
// cover label texts, unlock icons, slot order and screen bounds. A screen that starts to use a new
// layer needs that name added to its row in the table.
struct Layout {
    // A plain pointer that owns nothing: the table points it at literals, and the scene test at a
    // string that must outlive the Layout.
    const char* path;
    std::vector<std::string> layers;   // layer names the screen looks up
    std::vector<std::string> hover;    // hover-button sub-folders of "button"
    std::vector<std::string> noImage;  // layers that must have no picture (text places)
};

// clang-format off
const std::vector<Layout> kLayouts = {
    {"td/main_menu", {"ru", "en", "text/greet"}, {"b2_play", "b1_cloze", "b1_options", "b1_shop", "b1_profile"}, {}},
    {"td/data/mm", {"back", "input", "text/caption", "text/message", "button/b1_normal", "button/b1_over",
                    "button/b1_ok/label", "button/b1_cancel/label"}, {"b1_cancel", "b1_ok"}, {}},
    {"td/data/profiles", {"text/caption", "text/select", "text/profile1", "text/profile2", "text/profile3",
                          "text/profile4", "text/profile5"},
     {"b1_create", "b1_rename", "b1_delete", "b1_confirm", "b1_back", "b3_p1", "b3_p2", "b3_p3", "b3_p4", "b3_p5"}, {}},
    {"td/episode_select", {"button/arrow_left", "button/arrow_right", "button/play", "button/back", "button/shop",
                           "text/levelName", "text/caption", "text/stars", "plates/lock", "plates/new"}, {}, {}},
    {"td/level_select", {"button/back", "button/upgrade", "button/locked_d", "button/unlocked_d", "text/gems",
                         "text/stars", "text/episode", "skulls", "plate/super", "plate/complete", "plate/incomplete",
                         "plate/locked", "plate/new", "stars_plate/plate", "stars_plate/star", "tabs/up_button_ac",
                         "tabs/up_button_in"}, {}, {}},
    {"td/ui", {"button/play_btn", "button/play_btn_ac", "button/speed_btn", "button/speed_btn_ac", "button/pause_btn",
               "button/pause_btn_ac", "button/options_btn", "button/options_btn_ac", "text/mana", "text/waves",
               "text/coins", "text/crystals"}, {}, {}},
    {"td/ui_levelresult", {"star0", "star1", "star2", "back_win", "back_lose", "diffictly", "diffictly_lose",
                           "victory_label", "defeat_label", "text/killScore", "text/goldBonus", "text/lifeBonus",
                           "text/totalScore", "text/bestScore", "text/gems", "text/levelResult", "text/levelName",
                           "text/gameName", "button/done", "button/restart", "button/menu"}, {}, {}},
    {"td/data/ingame", {"main_menu_ico", "text/caption", "button/b1_normal", "button/b1_over"},
     {"b1_resume", "b1_restart", "b1_mmenu", "b1_levels", "b1_options", "b1_close"}, {}},
    {"td/data/message", {"button/ok", "text/caption", "text/message", "text/button"}, {}, {}},
    {"td/options", {"title", "main_options/options_title", "main_options/sounds_and_music", "main_options/game_type",
                    "main_options/window_type", "buttons/music_dec/b_in", "buttons/music_dec/b_ac",
                    "buttons/music_inc/b_in", "buttons/music_inc/b_ac", "buttons/sound_dec/b_in",
                    "buttons/sound_dec/b_ac", "buttons/sound_inc/b_in", "buttons/sound_inc/b_ac",
                    "buttons/menu/menu_in", "buttons/menu/menu_ac", "buttons/menu/menu_sh", "buttons/close/ok_in",
                    "buttons/close/ok_ac", "buttons/close/close_caption", "buttons/cheat/cheat_in",
                    "buttons/cheat/cheat_ac", "main_options/sound/sound_bar", "main_options/sound/sound_begunok",
                    "main_options/sound/sound_back", "main_options/music/music_bar", "main_options/music/music_begunok",
                    "main_options/music/music_back", "main_options/window/window_nonselected",
                    "main_options/window/window_ac", "main_options/window/window_in", "main_options/window/window_sh",
                    "main_options/fullscreen/fullscreen_nonselected", "main_options/fullscreen/fullscreen_ac",
                    "main_options/fullscreen/main_menu_in", "main_options/fullscreen/main_menu_sh"}, {}, {}},
    {"td/shop", {"button/back_ac", "button/return_ac", "button/up_in", "button/down_in", "button/reset_upgrades",
                 "text/gems", "text/caption", "back_header", "back_footer", "item_plate/Layer_1",
                 "item_plate/stars/clear_star", "item_plate/stars/star_01", "item_plate/stars/star_02",
                 "item_plate/stars/star_03", "item_plate/stars/star_04", "item_plate/stars/star_05",
                 "item_plate/stars/star_06", "item_plate/buy_ac", "item_plate/buy_in", "item_plate/grem",
                 "scroll/bar", "scroll/slider_in", "tabs/up_button_ac", "tabs/up_button_in"}, {}, {}},
    {"td/data/sides", {"l", "r"}, {}, {}},
};
// clang-format on

std::vector<std::string> Lines(const std::string& text) {
    // Starts with one empty line so that back() is valid from the first character. Empty text
    // gives one empty line, and "a\nb\n" gives "a", "b" and "". A carriage return stays in its
    // line, so callers have to drop it.
    std::vector<std::string> out(1);
    for (char ch : text) {
        if (ch == '\n') {
            out.emplace_back();
        } else {
            out.back().push_back(ch);
        }
    }
    return out;
}

class Layouts : public DemoData {
protected:
    // Keyed by sheet path and filled by CheckPictures. It lasts for one test, because each test
    // gets its own fixture object, and within that test it is shared by all the folders checked.
    std::map<base::WString, std::pair<int, int>> mSheets;  // atlas sheets decoded once

    // Every layer has what the game will load for it, of the layer's own size.
    void CheckPictures(file::ImageContainer* c, const Layout& layout) {
        const std::set<std::string> noImage(layout.noImage.begin(), layout.noImage.end());
        for (std::int32_t i = 0; i < c->GetLayerCount(); ++i) {
            const base::ImageInfo* info = c->GetLayer(i);
            // A fatal check leaves only this helper: the folder's remaining layers are skipped,
            // but the calling test goes on with its next folder.
            ASSERT_NE(info, nullptr);
            const std::string name = N(info->name);
            SCOPED_TRACE(std::string(layout.path) + " layer " + name);
            std::uint32_t index = 0;
            std::unique_ptr<file::ImageFileInfo> fileInfo(
                c->GetImageFileInfo(info->name, kImageExtensions, 6, &index));
            // Layers named as text places turn the rule round: finding a picture is the failure,
            // and there is nothing more to check for them.
            if (noImage.count(name)) {
                EXPECT_EQ(fileInfo, nullptr) << "a text place must have no picture";
                continue;
            }
            ASSERT_NE(fileInfo, nullptr) << "no picture";
            std::pair<int, int> size;
            // An atlas layer is a part of a larger sheet, so the decoded size cannot be compared
            // with the layer's own. Its texture rectangle is checked against the range 0 to 1
            // instead.
            if (info->atlas) {
                EXPECT_GE(info->u, 0.0f);
                EXPECT_GE(info->v, 0.0f);
                // The small excess allows for rounding in the stored fractions. On a sheet 1024
                // pixels wide it is about a tenth of a pixel, so a layer that runs over by one
                // whole pixel still fails.
                EXPECT_LE(info->u + info->uWidth, 1.0001f);
                EXPECT_LE(info->v + info->vHeight, 1.0001f);
                // Many layers share a sheet, so it is decoded on first use and looked up
                // afterwards. The size check runs for each layer all the same, so a bad sheet is
                // reported under every layer that needs it.
                auto cached = mSheets.find(info->atlasPath);
                if (cached == mSheets.end())
                    cached = mSheets.emplace(info->atlasPath, DecodedSize(info->atlasPath)).first;
                EXPECT_GT(cached->second.first, 0) << "atlas " << N(info->atlasPath);
                continue;
            }
            std::unique_ptr<base::Stream> stream(c->OpenStream(fileInfo->GetPath()));
            size = DecodedSize(stream.get(), fileInfo->GetPath(), info);
            // The layer's size is a float and is cut to a whole number before the comparison, so
            // 64.5 would match a picture 64 pixels wide.
            EXPECT_EQ(size.first, static_cast<int>(info->width));
            EXPECT_EQ(size.second, static_cast<int>(info->height));
        }
    }
};

TEST_F(Layouts, EveryScreenLayoutHasTheLayersItsScreenAsksFor) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.path);
        std::unique_ptr<file::ImageContainer> c = Open(layout.path);
        // Fatal, because everything below works through this pointer. The first folder that cannot
        // be opened ends the test, and the layouts after it are not checked in that run.
        ASSERT_NE(c, nullptr) << "no layer-list folder";
        ASSERT_GT(c->GetLayerCount(), 0);
        for (const std::string& name : layout.layers) EXPECT_NE(c->FindLayer(W(name)), nullptr) << name;
        std::vector<base::WString> folders;
        // Asked of every layout, also of those whose row names no buttons, such as
        // "td/data/sides". The call must therefore succeed there too, with whatever it finds.
        ASSERT_EQ(c->ListFolders(u"button", &folders, false), RESULT_OK);
        std::set<std::string> listed;
        for (const base::WString& f : folders) listed.insert(N(f));
        for (const std::string& sub : layout.hover) {
            EXPECT_TRUE(listed.count(sub)) << "hover button " << sub;
            EXPECT_NE(c->FindLayer(W("button/" + sub + "/pos")), nullptr) << sub;
            // The stem is the part before the first underscore and selects the shared pictures.
            // "b1_ok" gives "b1" and so "button/b1_normal" and "button/b1_over", while the five
            // rows "b3_p1" to "b3_p5" share one "b3" pair.
            const std::string stem = sub.substr(0, sub.find('_'));
            EXPECT_NE(c->FindLayer(W("button/" + stem + "_normal")), nullptr) << stem;
            EXPECT_NE(c->FindLayer(W("button/" + stem + "_over")), nullptr) << stem;
        }
        CheckPictures(c.get(), layout);
    }
}

TEST_F(Layouts, EveryAtlasAndMapSceneHasAPictureForEachLayer) {
    std::vector<std::string> folders = {"td/units/t1units",    "td/units/t2units", "td/units/t3units",
                                        "td/towers/artillery", "td/towers/dart",   "td/towers/cannon",
                                        "td/towers/support",   "td/data/ui_parts", "td/data/tutorial/skip"};
    // The scenes the level files name.
    for (const char* mode : {"normal", "hardcore"}) {
        // Tries 9 episodes with 20 levels in both modes, 360 paths in all, without needing to know
        // which exist. A missing file gives empty text, in which no scene is found, so it adds
        // nothing.
        for (int e = 1; e <= 9; ++e) {
            for (int l = 1; l <= 20; ++l) {
                char path[64];
                // Numbers are padded to two digits, as in "td/levels_normal/level_01_03.xml". The
                // longest path has 34 characters and fits the buffer easily.
                std::snprintf(path, sizeof(path), "td/levels_%s/level_%02d_%02d.xml", mode, e, l);
                const std::string text = Exists(path) ? Text(path) : std::string();
                // Takes the folder between the first "<li>" and the first "/layers.xml</li>". For
                // "<li>td/a/layers.xml</li>" b is 0 and end is 8, so the cut starts at 4 with
                // length 4 and gives "td/a". Levels that share a scene add its folder again, which
                // only repeats the check.
                const auto b = text.find("<li>"), end = text.find("/layers.xml</li>");
                if (b != std::string::npos && end != std::string::npos)
                    folders.push_back(text.substr(b + 4, end - b - 4));
            }
        }
    }
    // Nine folders are fixed above, so at least eight must come from level files. Without this, a
    // change in the level format could leave the scenes unread and the test would still pass.
    EXPECT_GE(folders.size(), 9u + 8u);
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        std::unique_ptr<file::ImageContainer> c = Open(folder);
        ASSERT_NE(c, nullptr);
        ASSERT_GT(c->GetLayerCount(), 0);
        // Ambient-effect markers are places, not pictures the scene draws.
        Layout layout{folder.c_str(), {}, {}, {}};
        CheckPictures(c.get(), layout);
    }
}

TEST_F(Layouts, EveryHoverButtonHasItsLabelText) {
    // A local object rather than the shared instance, so loading the English sheet here changes
    // nothing for other tests.
    LocalStrings strings;
    strings.setAppendPath(u"");
    strings.loadText(Text("td/strings_en.csv"));
    for (const Layout& layout : kLayouts) {
        for (const std::string& sub : layout.hover) {
            // A label may be empty (the profile rows take the player's name), but the key is there.
            const std::string text = N(strings.get(W(sub)));
            // Relies on a missing key coming back as the key itself: "b1_ok" without an entry
            // would return "b1_ok" and fail, while an empty text differs from its key and passes.
            EXPECT_NE(text, sub) << layout.path << ": no text for " << sub;
        }
    }
}

TEST_F(Layouts, EveryUnlockedItemHasItsIconInTheUnlockMessage) {
    std::unique_ptr<file::ImageContainer> c = Open("td/data/message");
    ASSERT_NE(c, nullptr);
    std::vector<std::string> ids = {"36", "37", "38"};  // the hardcore mode's first level
    for (const std::string& line : Lines(Text("td/unlocks.csv"))) {
        const auto last = line.rfind(';');
        // Lines without a separator hold no id column. The empty string that Lines gives after a
        // final line break is skipped here too.
        if (last == std::string::npos) continue;
        std::string id;
        // The added comma closes the last id, so the loop needs no extra step after it. A column
        // "4,-1, 7" followed by a carriage return gives "4" and "7": spaces and the carriage
        // return are dropped, and "-1" is not kept as an id.
        for (char ch : line.substr(last + 1) + ",") {
            if (ch == ',') {
                if (!id.empty() && id != "-1") ids.push_back(id);
                id.clear();
            } else if (ch != ' ' && ch != '\r') {
                id.push_back(ch);
            }
        }
    }
    // Three ids were put in by hand, so this demands at least one from the file and shows that the
    // parsing found something.
    EXPECT_GT(ids.size(), 3u);
    // Each id becomes a layer name, so "36" needs the layer "icons/id36". An id unlocked more than
    // once is simply looked up again.
    for (const std::string& id : ids) EXPECT_NE(c->FindLayer(W("icons/id" + id)), nullptr) << id;
}

TEST_F(Layouts, TheProfileRowsAreTheThirdTextSlotOnward) {
    // Row presses count the text slots in name order from -2.
    std::unique_ptr<file::ImageContainer> c = Open("td/data/profiles");
    ASSERT_NE(c, nullptr);
    std::vector<base::WString> slots;
    ASSERT_EQ(c->ListFiles(u"text", false, &slots, false), RESULT_OK);
    // The set supplies the name order that the count depends on, whatever order the container
    // lists its files in.
    std::set<std::string> sorted;
    for (const base::WString& s : slots) sorted.insert(N(s));
    // The first name gets -2, the second -1 and the third 0, so exactly two slots must sort before
    // "text/profile1". "text/caption" is one of them, but "text/select" sorts after the profile
    // names and cannot be the other. Adding or renaming a text slot that sorts early would shift
    // every row.
    int k = -2;
    for (const std::string& s : sorted) {
        if (s == "text/profile1") {
            EXPECT_EQ(k, 0);
        }
        ++k;
    }
}

TEST_F(Layouts, HudButtonsAndSpellPlacesStayInsideTheScreen) {
    std::unique_ptr<file::ImageContainer> c = Open("td/ui");
    ASSERT_NE(c, nullptr);
    std::vector<base::WString> spells;
    ASSERT_EQ(c->ListFiles(u"spell", false, &spells, false), RESULT_OK);
    EXPECT_EQ(spells.size(), 5u) << "one place per spell";
    // Covers all layers of the folder, not just the buttons and spell places. Touching the border
    // is allowed: a layer at x 960 with width 64 ends at exactly 1024 and passes.
    for (std::int32_t i = 0; i < c->GetLayerCount(); ++i) {
        const base::ImageInfo* info = c->GetLayer(i);
        EXPECT_GE(info->x, 0.0f) << N(info->name);
        EXPECT_LE(info->x + info->width, 1024.0f) << N(info->name);
        EXPECT_LE(info->y + info->height, 768.0f) << N(info->name);
    }
}

TEST_F(Layouts, TheMainMenuKeepsItsButtonsAboveTheProfileBand) {
    std::unique_ptr<file::ImageContainer> c = Open("td/main_menu");
    ASSERT_NE(c, nullptr);
    std::vector<base::WString> folders;
    ASSERT_EQ(c->ListFolders(u"button", &folders, false), RESULT_OK);
    // The folders come from the data and not from the table above, so a newly added button is
    // checked without any change here.
    for (const base::WString& f : folders) {
        const base::ImageInfo* pos = c->FindLayer(u"button/" + f + u"/pos");
        ASSERT_NE(pos, nullptr) << N(f);
        // The limit itself is excluded: a button at y 660 with height 60 ends at 720 and passes,
        // and one pixel lower it fails.
        EXPECT_LT(pos->y + pos->height, 721.0f) << N(f);
    }
}

}  // namespace
}  // namespace datalint
