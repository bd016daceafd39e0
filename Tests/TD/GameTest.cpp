// The game's application: start-up as a table of data folders and profiles,
// the side, loading and shader resources it makes, what it draws in the bars
// and on the loading screen, window activation, the screen mode kept in the
// profile, the end of start-up and the order the singletons go in at exit.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "Core/Base/SingletoneBase.h"
#include "Core/File/FileManager.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/GameWindow.h"
#include "Source/TD/GameWindow.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/SoundSystem.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDConfig.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/TD/ProfileTestSupport.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Builds a picture whose pixels all have every bit set, one 32-bit word per pixel. The width is
// widened to size_t first, so the product is not computed in int.
std::string Dds(int width, int height) {
    const fixture::Bytes bytes =
        fixture::MakeDds(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1, nullptr,
                         fixture::WordBytes(std::vector<std::uint32_t>(std::size_t(width) * height, ~0u)));
    return std::string(bytes.begin(), bytes.end());
}

// An empty argument gives a valid configuration that sets no feature, which a case can use when it
// just needs some game data to exist.
std::string Config(const std::string& features) {
    return "<config><features>" + features + "</features></config>";
}

// The single profile is also named as the current one, so the given children are the settings that
// start-up reads.
std::string ProfileWith(const std::string& children) {
    return "<Profiles currentProfile=\"p\"><Profile name=\"p\">" + children + "</Profile></Profiles>";
}

// One row of the start-up table: first what is put on disk, then what preInit must make of it. The
// defaults describe a plain full-screen start, so a row names only what differs.
struct StartCase {
    const char* name = "";
    // Loose files, with paths relative to the case's own folder.
    std::map<std::string, std::string> files = {};
    // Entries of data.dat. Their names lack the "td/" prefix because the pack is mounted under it:
    // "strings_en.csv" in the pack answers for "td/strings_en.csv".
    std::vector<std::pair<base::WString, std::string>> pack = {};
    std::string profiles = {};
    // With any result but RESULT_OK the expectations about caption, size and profile are skipped,
    // so such a row needs only its log text.
    ZMResultEnum result = RESULT_OK;
    bool mounted = false;
    std::string caption = {};
    bool windowed = false;
    int width = 1024;
    float scale = 1.0f;
    // Text that the log must mention. Left empty, the log is not checked.
    std::string logged = {};
};

const std::string kStrings = "game_caption;Rune Tides\n";

// clang-format off
const StartCase kStartCases[] = {
    {.name = "an empty folder holds no game data",
     .result = RESULT_FAIL, .logged = "holds no game data"},
    {.name = "a loose folder without a profiles file starts full screen at 1024",
     .files = {{"td/strings_en.csv", kStrings}}, .caption = "Rune Tides"},
    {.name = "a caption missing from the sheet is its key",
     .files = {{"td/config.xml", Config("")}}, .caption = "game_caption"},
    {.name = "fs 1 is full screen",
     .files = {{"td/strings_en.csv", kStrings}}, .profiles = ProfileWith("<fs v=\"1\"/>"),
     .caption = "Rune Tides", .windowed = false},
    {.name = "fs 0 is windowed",
     .files = {{"td/strings_en.csv", kStrings}}, .profiles = ProfileWith("<fs v=\"0\"/>"),
     .caption = "Rune Tides", .windowed = true},
    {.name = "fs without v is windowed",
     .files = {{"td/strings_en.csv", kStrings}}, .profiles = ProfileWith("<fs/>"),
     .caption = "Rune Tides", .windowed = true},
    {.name = "fs true is full screen",
     .files = {{"td/strings_en.csv", kStrings}}, .profiles = ProfileWith("<fs v=\"true\"/>"),
     .caption = "Rune Tides", .windowed = false},
    {.name = "wide screen is 1366 wide",
     .files = {{"td/config.xml", Config("<feature name=\"wide_screen_mode\" is_active=\"1\"/>")}},
     .caption = "game_caption", .width = 1366},
    {.name = "the HD edition keeps 1024 at half scale, also with wide screen",
     .files = {{"td/config.xml", Config("<feature name=\"wide_screen_mode\" is_active=\"1\"/>"
                                        "<feature name=\"edition_hd\" is_active=\"1\"/>")}},
     .caption = "game_caption", .width = 1024, .scale = 0.5f},
    {.name = "the HD edition alone",
     .files = {{"td/config.xml", Config("<feature name=\"edition_hd\" is_active=\"true\"/>")}},
     .caption = "game_caption", .width = 1024, .scale = 0.5f},
    {.name = "a pack serves td/: caption and configuration come from it",
     .files = {{"td/strings_en.csv", "game_caption;Loose\n"}},
     .pack = {{u"strings_en.csv", "game_caption;Packed\n"},
              {u"config.xml", Config("<feature name=\"wide_screen_mode\" is_active=\"1\"/>")}},
     .mounted = true, .caption = "Packed", .width = 1366},
    {.name = "a pack alone is game data",
     .pack = {{u"strings_en.csv", kStrings}},
     .mounted = true, .caption = "Rune Tides"},
};
// clang-format on

class GameStartTest : public tdtest::GameTest {};

// Each row runs in a new data folder and a new user folder, with the global state of the previous
// row removed, so the order of the rows has no influence.
TEST_F(GameStartTest, PreInitReadsTheDataFolderAndTheProfile) {
    int index = 0;
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        // The index is raised after use here, so the first row runs in "case0" while its user
        // folder below is named "start1".
        const std::string folder = mRoot + "/case" + std::to_string(index++);
        std::filesystem::create_directories(folder);
        // The game looks for its data relative to the working directory. The files below are also
        // written relative to it, so this step must come before them.
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // The file manager keeps its mounts and the strings keep their captions. Deleting both
        // makes the next GetInstance build new ones, and where none exists PeekInstance gives
        // null, which delete accepts.
        delete file::FileManager::PeekInstance();
        delete LocalStrings::PeekInstance();
        // The feature flags are global. Without this reset the wide screen of one row would still
        // be active in the next.
        gFeatureFlags = TDFeatureFlags();
        userFolder = tdtest::UseFreshUserFolder("start" + std::to_string(index));
        for (const auto& [path, bytes] : c.files) Put(path, bytes);
        if (!c.pack.empty()) Put("data.dat", testfile::PackBytes(c.pack));
        if (!c.profiles.empty()) tdtest::WriteWholeFile(userFolder / "profiles.xml", c.profiles);
        // Cleared just before the start, so a mention found below belongs to this row.
        Log().clear();

        tdtest::TestGame game(&render);
        TDConfig config;
        EXPECT_EQ(game.preInit(&config), c.result);
        if (!c.logged.empty()) {
            EXPECT_TRUE(LogMentions(c.logged));
        }
        // After a failed start there is no caption or profile to check, so the loop moves on to
        // the next row.
        if (c.result != RESULT_OK) continue;
        // The count is 1 only for rows with a pack. The pack then wins over a loose file of the
        // same name: "Packed" is the caption although a loose sheet says "Loose".
        EXPECT_EQ(file::FileManager::GetInstance()->GetMounts().count(u"td/"), c.mounted ? 1u : 0u);
        EXPECT_EQ(testfile::N(game.GetCaption()), c.caption);
        EXPECT_EQ(game.IsWindowedRequested(), c.windowed);
        EXPECT_EQ(game.GetGameWidth(), c.width);
        // Exact comparison is fine here, since 1.0 and 0.5 are both represented exactly in a
        // float.
        EXPECT_EQ(game.GetLayoutScale(), c.scale);
        // The design size does not follow the game width. It stays 1024 by 768 even where the wide
        // screen makes the game 1366 wide.
        EXPECT_EQ(game.GetDesignWidth(), 1024);
        EXPECT_EQ(game.GetDesignHeight(), 768);
        EXPECT_EQ(testfile::N(game.GetCompanyName()), "Tolvek");
        EXPECT_EQ(testfile::N(game.GetProductName()), "Hobrack2RuneTides");
        // Holds for rows without a profiles file too: start-up must leave some profile current.
        EXPECT_NE(file::Profiles::GetInstance()->GetCurrent(), nullptr);
    }
    // Leaves the last row's folder, so the working directory is the test's root again.
    ASSERT_EQ(chdir(mRoot.c_str()), 0);
}

class GamePicturesTest : public tdtest::GameTest {
protected:
    // Writes the layers "l" and, unless told otherwise, "r" in the same size. Passing false gives
    // a folder that exists but lacks the right picture.
    void writeSides(int width, int height, bool right = true) {
        std::vector<tdtest::LayerSpec> layers = {{.name = "l", .width = width, .height = height}};
        if (right) layers.push_back({.name = "r", .width = width, .height = height, .index = 1});
        tdtest::writeLayerFolder("td/data/sides", layers);
    }
};

TEST_F(GamePicturesTest, TheFirstScreenLoadsTheSharedPicturesAndShowsTheBoard) {
    // The files have to be there before showBoard, which is the call that loads them.
    writeSides(40, 600);
    Put("td/data/loading.dds", Dds(64, 32));
    GameWindow* board = game().showBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(game().getBoard(), board);
    EXPECT_EQ(game().GetCurrentBoard(), board);
    ASSERT_NE(game().getMap(), nullptr);
    ASSERT_NE(game().getSideLeft(), nullptr);
    ASSERT_NE(game().getSideRight(), nullptr);
    ASSERT_NE(game().getLoadingImage(), nullptr);
    EXPECT_EQ(game().getSideLeft()->GetHeight(), 600);
    EXPECT_EQ(game().getLoadingImage()->GetWidth(), 64);
    // The recording renderer's shaders have no "color2": the game goes on without it.
    EXPECT_EQ(game().getMobShader().Get(), nullptr);
    EXPECT_TRUE(LogMentions("mob shader"));
    // A shader that failed to load must not stay in the resource cache either.
    EXPECT_TRUE(resource::ResourceManager::GetInstance()->GetMap<TMobShader>().empty());
}

// The columns serve twice: they decide which files are written, and they state which pictures the
// game must hold afterwards. What is absent has to be null and named in the log.
TEST_F(GamePicturesTest, MissingPicturesAreLoggedAndLeftOut) {
    struct Case {
        const char* name;
        bool sides;
        bool right;
        bool loading;
        const char* logged;
    };
    // clang-format off
    const Case cases[] = {
        {"no sides folder", false, false, true, "td/data/sides"},
        {"a sides folder without r", true, false, true, "td/data/sides/r"},
        {"no loading picture", true, true, false, "td/data/loading"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder goes, otherwise a picture written for an earlier case would still be
        // found.
        std::filesystem::remove_all("td");
        if (c.sides) writeSides(20, 100, c.right);
        if (c.loading) Put("td/data/loading.dds", Dds(8, 8));
        Log().clear();
        // A new game for each case, so no picture loaded for the previous one is still held.
        tdtest::TestGame game(&render);
        game.loadSidePictures();
        game.loadLoadingPicture();
        EXPECT_EQ(game.getSideLeft() != nullptr, c.sides);
        EXPECT_EQ(game.getSideRight() != nullptr, c.right);
        EXPECT_EQ(game.getLoadingImage() != nullptr, c.loading);
        EXPECT_TRUE(LogMentions(c.logged));
        // Nothing is drawn of what is missing, and nothing breaks.
        game.fitTo(1280, 720, false);
        // The three drawing calls run with pictures absent. The records are ignored, since the
        // point is that a null picture does not stop the drawing.
        drawn([&](render::Graphics& g) {
            game.DrawBorders(&g);
            drawSidePictures(&g);
            game.drawLoadingPicture(&g);
        });
    }
}

// A 4:3 picture fitted to a height of 720 is 960 wide, so a 1280 wide screen has bars at its
// sides. Whether they carry pictures depends on the map's state alone.
TEST_F(GamePicturesTest, BarsShowTheSidePicturesOnlyOnTheSelectionShopAndMessageScreens) {
    writeSides(40, 600);
    ASSERT_EQ(game().fitTo(1280, 720, false), RESULT_OK);
    ASSERT_TRUE(game().AreBarsShown());
    ASSERT_TRUE(game().AreSideBars());
    // The board brings both the map, whose state is set in the loop, and the side pictures.
    ASSERT_NE(game().showBoard(), nullptr);
    const math::Rect left = game().GetBar1();
    const math::Rect right = game().GetBar2();
    for (int state :
         {STATE_NONE, STATE_PLAY, STATE_PAUSE, STATE_EPISODE_SELECT, STATE_LEVEL_SELECT, STATE_MAIN_MENU,
          STATE_UPGRADE_SHOP, STATE_PROFILES, STATE_MODAL_MESSAGE, STATE_RESET_UPGRADES_DIALOG}) {
        SCOPED_TRACE(state);
        // The state is written directly, without opening the screen it belongs to, so that only
        // the choice made by DrawBorders is tested.
        game().getMap()->mState = static_cast<TDGameState>(state);
        const auto records = drawn([&](render::Graphics& g) { game().DrawBorders(&g); });
        const bool shown = state == STATE_EPISODE_SELECT || state == STATE_LEVEL_SELECT ||
                           state == STATE_UPGRADE_SHOP || state == STATE_MODAL_MESSAGE;
        // An ASSERT, because the records are indexed below and a missing one would be read past
        // the end.
        ASSERT_EQ(records.size(), shown ? 2u : 0u);
        if (!shown) continue;
        // Both scaled to the bar's height; the left one ends where the picture begins.
        EXPECT_EQ(records[0].texture, "td/data/sides/l");
        // The left picture is fixed to the inner edge of its bar, next to the game. A picture
        // narrower or wider than the bar therefore differs at the outer edge.
        EXPECT_NEAR(records[0].right, left.x + left.width, 1e-3);
        EXPECT_NEAR(records[0].top, left.y, 1e-3);
        EXPECT_NEAR(records[0].bottom - records[0].top, left.height, 1e-3);
        // Width and height are scaled by the same factor. For a bar 720 high, the 40 by 600
        // picture becomes 40 * 720 / 600 = 48 wide.
        EXPECT_NEAR(records[0].right - records[0].left, 40.0f * left.height / 600.0f, 1e-3);
        EXPECT_EQ(records[1].texture, "td/data/sides/r");
        // The inner edge of the right bar is its left side, so this picture is fixed there and
        // extends outwards.
        EXPECT_NEAR(records[1].left, right.x, 1e-3);
        EXPECT_NEAR(records[1].top, right.y, 1e-3);
        EXPECT_NEAR(records[1].bottom - records[1].top, left.height, 1e-3);
        // White at full opacity, so the picture is drawn without a tint.
        EXPECT_EQ(records[0].color, 0xFFFFFFFFu);
    }
}

// On 1024 by 1000 the width is the limit: the picture is 768 high and the remaining 232 lie above
// and below it.
TEST_F(GamePicturesTest, BarsAboveAndBelowStayBlack) {
    writeSides(40, 600);
    ASSERT_EQ(game().fitTo(1024, 1000, false), RESULT_OK);
    ASSERT_TRUE(game().AreBarsShown());
    ASSERT_FALSE(game().AreSideBars());
    ASSERT_NE(game().showBoard(), nullptr);
    // In this state side bars would show their pictures, so the empty record below can only come
    // from where the bars lie.
    game().getMap()->mState = STATE_LEVEL_SELECT;
    // Starts as white, so the black found afterwards must have been set by DrawBorders. It is
    // copied inside the callback, where the graphics object is at hand.
    render::Color color{1, 1, 1, 1};
    const auto records = drawn([&](render::Graphics& g) {
        game().DrawBorders(&g);
        color = g.mColor;
    });
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(color.r, 0.0f);  // the framework's black bars
    EXPECT_EQ(color.a, 1.0f);
}

// Pictures 384 high are doubled to the design height of 768, which makes them 171 * 2 = 342 wide.
// The left one covers -341 to 1 and the right one 1023 to 1365, each one unit inside the design
// area.
TEST_F(GamePicturesTest, SidePicturesBesideTheDesignAreaOverlapItByOnePixel) {
    writeSides(171, 384);
    ASSERT_NE(game().showBoard(), nullptr);
    const auto records = drawn([&](render::Graphics& g) { EXPECT_EQ(drawSidePictures(&g), RESULT_OK); });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[0].right, 1.0f, 1e-3);
    EXPECT_NEAR(records[0].left, 1.0f - 342.0f, 1e-3);
    EXPECT_NEAR(records[0].top, 0.0f, 1e-3);
    EXPECT_NEAR(records[0].bottom, 768.0f, 1e-3);
    EXPECT_NEAR(records[1].left, 1023.0f, 1e-3);
    EXPECT_NEAR(records[1].right, 1023.0f + 342.0f, 1e-3);
}

// The picture is loaded once and the same game is then fitted to each screen, so the place must be
// worked out when drawing and not when loading.
TEST_F(GamePicturesTest, TheLoadingPictureFollowsTheScreen) {
    Put("td/data/loading.dds", Dds(1024, 768));
    game().loadLoadingPicture();
    struct Case {
        const char* name;
        int width;
        int height;
        bool windowed;
        float layoutScale;
    };
    // clang-format off
    const Case cases[] = {
        {"direct, at the UI scale", 1280, 1024, true, 1.0f},
        {"direct, half scale", 1280, 1024, true, 0.5f},
        {"through the target, where the frame draws it", 1920, 1200, false, 1.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, because the game is shared and the second case leaves it at 0.5.
        game().SetLayoutScale(c.layoutScale);
        ASSERT_EQ(game().fitTo(c.width, c.height, c.windowed), RESULT_OK);
        const auto records = drawn([&](render::Graphics& g) { game().drawLoadingPicture(&g); });
        ASSERT_EQ(records.size(), 1u);
        const tdtest::DrawRecord& r = records[0];
        // The branch follows what fitTo really set up, not the case's name. Without a render
        // target the picture starts at 0,0 and is scaled by the layout scale, so at 0.5 it
        // measures 512 by 384.
        if (game().GetRenderTarget() == nullptr) {
            EXPECT_NEAR(r.left, 0.0f, 1e-3);
            EXPECT_NEAR(r.top, 0.0f, 1e-3);
            EXPECT_NEAR(r.right, 1024.0f * c.layoutScale, 1e-3);
            EXPECT_NEAR(r.bottom, 768.0f * c.layoutScale, 1e-3);
        } else {
            const framework::ScreenFit& fit = game().GetScreenFit();
            // The fit gives a centre and the record gives edges, so the middle of the edges is
            // compared. The size is the design size times the fit's scale for each axis.
            EXPECT_NEAR((r.left + r.right) / 2, fit.targetDrawCentreX, 1e-2);
            EXPECT_NEAR((r.top + r.bottom) / 2, fit.targetDrawCentreY, 1e-2);
            EXPECT_NEAR(r.right - r.left, 1024.0f * fit.targetDrawScaleX, 1e-2);
            EXPECT_NEAR(r.bottom - r.top, 768.0f * fit.targetDrawScaleY, 1e-2);
        }
    }
}

TEST_F(GamePicturesTest, TheLoadingScreenIsPresentedAtOnce) {
    Put("td/data/loading.dds", Dds(16, 16));
    game().loadLoadingPicture();
    // Drops the calls recorded so far, since the search below takes the first match in the log.
    render.log.clear();
    game().drawLoadingScreen();
    const Lines& log = render.log;
    // Gives the index of the first line that starts with the prefix, or the log's length if there
    // is none. Calling rfind with position 0 looks only at the start of the line.
    auto at = [&log](const std::string& prefix) {
        return std::find_if(log.begin(), log.end(),
                            [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
               log.begin();
    };
    // Present must really be in the log. Together with the comparisons below this also requires
    // Draw and EndScene, because an absent line would count as the log's length and not be less
    // than a later step. The cast avoids comparing signed with unsigned.
    ASSERT_LT(at("Present"), static_cast<long>(log.size()));
    EXPECT_LT(at("BeginScene"), at("Clear 1 0,0,0,1 1"));
    EXPECT_LT(at("Clear"), at("Draw"));
    EXPECT_LT(at("Draw"), at("EndScene"));
    EXPECT_LT(at("EndScene"), at("Present"));
}

// Loading binds color2, then Proj, then TextureSampler, and stops at the first one that is absent.
// Without color2 nothing is bound, and without the sampler the first two already are.
TEST_F(GamePicturesTest, TheMobShaderBindsItsColourFirstAndGoesBackToItsOwnCache) {
    struct Case {
        const char* name;
        std::string pixelText;
        ZMResultEnum result;
        Lines bound;
    };
    // clang-format off
    const Case cases[] = {
        {"all three", "color2 Proj TextureSampler", RESULT_OK, {"color2", "Proj", "TextureSampler"}},
        {"no color2", "Proj TextureSampler", RESULT_FAIL, {}},
        {"no sampler", "color2 Proj", RESULT_FAIL, {"color2", "Proj"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdtest::NamedVariablesRender shaderRender;
        Put("td/Shaders/MobShader/DX/PS.hlsl", c.pixelText);
        Put("td/Shaders/MobShader/DX/VS.hlsl", "");
        {
            // The reference is confined to this block. When it ends, the last holder is gone, and
            // the check after the block can expect the cache to be empty.
            base::SharedRef<TMobShader> shader =
                resource::ResourceManager::GetInstance()->Get<TMobShader>(TMobShader::kName);
            ASSERT_NE(shader.Get(), nullptr);
            // The renderer has to be set before Load, so that the bindings are made through the
            // one that records them.
            shader->SetRender(&shaderRender);
            EXPECT_EQ(shader->Load(), c.result);
            EXPECT_EQ(shaderRender.bound, c.bound);
            // After a failure the variable must be null even when it had been bound, as in the
            // case without a sampler.
            EXPECT_EQ(shader->GetColor2() != nullptr, c.result == RESULT_OK);
        }
        EXPECT_TRUE(resource::ResourceManager::GetInstance()->GetMap<TMobShader>().empty());
    }
}

class GameActivationTest : public tdtest::GameTest {};

// Only a level in play changes to paused. The other states stay as they are, while the audio is
// paused and started again in each case.
TEST_F(GameActivationTest, LosingFocusPausesTheAudioAndALevelInPlay) {
    struct Case {
        TDGameState state;
        TDGameState after;
    };
    // The map comes with the board, and its state is what losing focus acts on.
    ASSERT_NE(game().showBoard(), nullptr);
    TDMap* map = game().getMap();
    for (const Case& c : {Case{STATE_PLAY, STATE_PAUSE}, Case{STATE_MAIN_MENU, STATE_MAIN_MENU},
                          Case{STATE_LEVEL_SELECT, STATE_LEVEL_SELECT}, Case{STATE_PAUSE, STATE_PAUSE}}) {
        SCOPED_TRACE(c.state);
        map->mState = c.state;
        // Reset for every case, because the first one leaves the speed at 0.
        map->mSpeed = 1.0f;
        audio.take();
        game().OnDeactivate();
        EXPECT_EQ(map->mState, c.after);
        // The speed drops to 0 only on the step from play to pause. A map that was already paused
        // is left alone and keeps the 1 set above.
        EXPECT_EQ(map->mSpeed, c.after == STATE_PAUSE && c.state == STATE_PLAY ? 0.0f : 1.0f);
        game().OnActivate();
        EXPECT_EQ(map->mState, c.after);  // regaining focus leaves the game paused
        // "pause" comes from losing focus and "start" from regaining it. The sound thus resumes
        // although the level remains paused.
        EXPECT_EQ(audio.take(), (Lines{"pause", "start"}));
    }
}

// The board is not shown, so there is no map to pause and both calls have to cope with that. The
// record was not emptied beforehand, which is why the audio's set-up calls head the list.
TEST_F(GameActivationTest, FocusChangesBeforeTheLevelControllerExistsOnlyTouchTheAudio) {
    game().OnDeactivate();
    game().OnActivate();
    EXPECT_EQ(audio.take(), (Lines{"init -1 44100", "config 34 4", "pause", "start"}));
}

TEST_F(GameActivationTest, EachPassOfTheLoopDeliversTheAudioNotificationsHere) {
    Put("menu", "menu");
    SoundSystem* sound = SoundSystem::GetInstance();
    sound->setPlaylist({"menu"});
    sound->playMusic("menu");
    // The track's end is only queued here. The following take drops the calls made so far, so what
    // is recorded next comes from the update calls.
    audio.endTrack("menu");
    audio.take();
    // Update alone must not deliver the notification. The empty record shows that it is still
    // waiting when OnUpdate is called.
    EXPECT_EQ(game().Update(0.016f), RESULT_OK);
    EXPECT_TRUE(audio.take().empty());
    EXPECT_EQ(game().OnUpdate(0.016f), RESULT_OK);
    const Lines calls = audio.take();
    ASSERT_FALSE(calls.empty());
    // Only the first call is fixed. What the sound system does in answer to the end of the track
    // is left open.
    EXPECT_EQ(calls.front(), "deliver menu end");
}

class GameScreenModeTest : public tdtest::GameTest {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 0); }

    void makeWindow(bool windowed) {
        ASSERT_EQ(game().fitTo(1920, 1080, windowed), RESULT_OK);
        window = new framework::GameWindow(game().GetInput());
        game().setWindow(window);
        // Shared by all tests of the suite in one process, so each window gets a title of its own.
        static int count = 0;
        const framework::ScreenModeParam& p = game().GetScreenFit().param;
        ASSERT_EQ(
            window->Create({p.windowX, p.windowY}, {p.windowWidth, p.windowHeight},
                           {static_cast<int>(p.render.width), static_cast<int>(p.render.height)},
                           p.render.windowed != 0,
                           u"Game switch " + base::ToWide(base::ENCODING_UTF8, std::to_string(++count))),
            RESULT_OK);
    }
    // The "v" of the current profile's "fs" as saved, "none" without one.
    std::string savedFullscreen() {
        // Reads the file on disk and not the profile in memory, so it shows what has really been
        // saved.
        tinyxml2::XMLDocument doc;
        doc.Parse(tdtest::ReadWholeFile(userFolder / "profiles.xml").c_str());
        const tinyxml2::XMLElement* root = doc.FirstChildElement("Profiles");
        const tinyxml2::XMLElement* profile = root ? root->FirstChildElement("Profile") : nullptr;
        const tinyxml2::XMLElement* fs = profile ? profile->FirstChildElement("fs") : nullptr;
        // Three outcomes: "none" if any element on the way is absent, an empty string for an "fs"
        // without "v", and otherwise the value. The text belongs to the document, and it is copied
        // into the returned string before the document goes.
        return fs == nullptr ? "none" : (fs->Attribute("v") ? fs->Attribute("v") : "");
    }
    framework::GameWindow* window = nullptr;
};

// Each switch is written to the profiles file at once, not first at exit: "1" for full screen and
// "0" for a window.
TEST_F(GameScreenModeTest, TheProfileRemembersEachSwitch) {
    makeWindow(true);
    ASSERT_NE(game().showBoard(), nullptr);
    ASSERT_EQ(game().SwitchScreenMode(), RESULT_OK);
    EXPECT_FALSE(window->IsWindowed());
    EXPECT_EQ(savedFullscreen(), "1");
    ASSERT_EQ(game().SwitchScreenMode(), RESULT_OK);
    EXPECT_TRUE(window->IsWindowed());
    EXPECT_EQ(savedFullscreen(), "0");
}

TEST_F(GameScreenModeTest, AFailedSwitchStoresNothing) {
    makeWindow(true);
    ASSERT_NE(game().showBoard(), nullptr);
    // With no monitors left the switch has to fail. The window exists already, so the failure
    // belongs to the switch.
    game().dropMonitors();
    EXPECT_NE(game().SwitchScreenMode(), RESULT_OK);
    // The profile had no "fs" entry before, so "none" shows that not even the old mode was
    // written.
    EXPECT_EQ(savedFullscreen(), "none");
}

// The board is not shown, so no map exists yet. The game starts in full screen here, and the
// switch to a window must still reach the file as "0".
TEST_F(GameScreenModeTest, ASwitchBeforeTheLevelControllerExistsIsStillRemembered) {
    makeWindow(false);
    ASSERT_EQ(game().SwitchScreenMode(), RESULT_OK);
    EXPECT_TRUE(window->IsWindowed());
    EXPECT_EQ(savedFullscreen(), "0");
}

class GameExitTest : public tdtest::GameTest {};

// The failed result is passed back to the caller, and the game also records an exit code and marks
// itself as finishing.
TEST_F(GameExitTest, AFailedStartEndsWithExitCodeOne) {
    EXPECT_EQ(game().finishStartup(RESULT_FAIL), RESULT_FAIL);
    EXPECT_EQ(game().GetExitCode(), Game::kExitStartupFailed);
    EXPECT_TRUE(game().IsFinishing());
    EXPECT_TRUE(LogMentions("Start-up failed"));
}

// Finishing start-up writes nothing in either case. The file appears only when the profiles object
// is deleted, and not if the game was told that another instance is running.
TEST_F(GameExitTest, TheProfilesAreSavedAtExitExceptByASecondInstance) {
    for (bool another : {false, true}) {
        SCOPED_TRACE(another);
        userFolder = tdtest::UseFreshUserFolder(another ? "exit-second" : "exit-first");
        // The singleton is loaded again after the user folder has changed. In the second round
        // GetInstance also has to build a new one, since the first round deleted it.
        file::Profiles::GetInstance()->Load();
        tdtest::TestGame game(&render);
        game.SetAnotherInstance(another);
        EXPECT_EQ(game.finishStartup(RESULT_OK), RESULT_OK);
        EXPECT_EQ(game.GetExitCode(), 0);
        EXPECT_FALSE(std::filesystem::exists(userFolder / "profiles.xml"));
        delete file::Profiles::PeekInstance();  // what the exit does
        EXPECT_EQ(std::filesystem::exists(userFolder / "profiles.xml"), !another);
    }
}

// The game goes before every singleton its teardown reaches; the sound tags
// before the sound system, both before the resource manager.
TEST_F(GameExitTest, TeardownOrderFollowsWhatEachSingletonHolds) {
    // Shown so that the singletons looked up with PeekInstance below exist. One that was never
    // made would come back as null.
    ASSERT_NE(game().showBoard(), nullptr);
    // Called only to create the instance, the result is not needed.
    LocalStrings::GetInstance();
    std::vector<base::SingletoneBase*> later = {
        tq::SoundTags::PeekInstance(),     SoundSystem::PeekInstance(),
        file::Profiles::PeekInstance(),    file::UserDataFileContainer::PeekInstance(),
        file::FileManager::PeekInstance(), render::ParticleSystem::PeekInstance(),
        LocalStrings::PeekInstance(),      resource::ResourceManager::PeekInstance(),
    };
    // The positions are read from the registry, so the sort has to come first.
    base::SingletoneBase::SortByDependencies();
    const auto& order = base::SingletoneBase::GetRegistry();
    // A null would not be found and would give the registry's size, which passes as "later" than
    // anything. The check inside catches that.
    auto at = [&order](base::SingletoneBase* s) {
        EXPECT_NE(s, nullptr);
        return std::find(order.begin(), order.end(), s) - order.begin();
    };
    for (base::SingletoneBase* s : later) EXPECT_LT(at(&game()), at(s));
    // This check and the next form a chain, so the sound tags are also proved to come before the
    // resource manager.
    EXPECT_LT(at(tq::SoundTags::PeekInstance()), at(SoundSystem::PeekInstance()));
    EXPECT_LT(at(SoundSystem::PeekInstance()), at(resource::ResourceManager::PeekInstance()));
}

}  // namespace
