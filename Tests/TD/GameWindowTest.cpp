// The root board: what its initialisation loads, the level controller it
// owns, its two screen slots, and where every pointer, wheel, key and
// character event goes, developer keys included.
#include <map>

#include "Core/Layer/RectHitLayer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Platform/Bass/Bass.h"
#include "Source/TD/GameWindow.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/HUDWindow.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDSplashScreens.h"
#include "Source/TD/TDTutorial.h"
#include "Source/TD/TDWallet.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Platform/Bass/BassFixtures.h"
#include "Tests/TD/ProfileTestSupport.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// A screen that writes what reaches it.
class RecordingWindow : public HUDWindow {
public:
    RecordingWindow(std::string name, Lines* log) : mName(std::move(name)), mLog(log) {}
    // Logs its own end, so a test can see when the board frees a window. The log is a borrowed
    // pointer and must outlive the window.
    ~RecordingWindow() override { say("deleted"); }
    void draw(render::Graphics*) override { say("draw"); }
    // Cast to whole milliseconds, which cuts off any fraction. 0.25 is exact in binary, so it logs
    // as "250ms"; a step that binary cannot hold exactly might log one less.
    void update(float dt) override { say("update " + std::to_string(static_cast<int>(dt * 1000)) + "ms"); }
    void onMouseMove(int x, int y) override { say("move " + xy(x, y)); }
    void onMouseUp(int x, int y) override { say("up " + xy(x, y)); }
    void onMouseDown(int x, int y) override { say("down " + xy(x, y)); }
    void onMouseWheel(int delta) override { say("wheel " + std::to_string(delta)); }
    void onChar(int character) override { say("char " + std::to_string(character)); }
    // Key and character codes are logged as decimal numbers: 'a' shows as 97.
    void onKeyDown(int key) override { say("key " + std::to_string(key)); }

private:
    static std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void say(const std::string& what) { mLog->push_back(mName + " " + what); }
    std::string mName;
    Lines* mLog;
};

// The board with a HUD stand-in: two stacked windows and the HUD itself.
class StackBoard : public GameWindow {
public:
    // The three windows are members, so they die with the board, in reverse order: hud, top,
    // bottom. Each adds a "deleted" line then, and the log must still exist at that moment.
    explicit StackBoard(Lines* log) : mBottom("bottom", log), mTop("top", log), mHud("hud", log) {}
    // Bottom first; the key and character tests expect their lines in this order. The casts are
    // needed because the method is const but hands out mutable windows. They are legal because
    // show() creates the board as a non-const object.
    std::vector<HUDWindow*> getStackedWindows() const override {
        return {const_cast<RecordingWindow*>(&mBottom), const_cast<RecordingWindow*>(&mTop)};
    }
    // Kept out of the stack on purpose: a "hud" line can then only come from an event sent to the
    // HUD directly, such as the wheel.
    HUDWindow* getHudWindow() const override { return const_cast<RecordingWindow*>(&mHud); }

private:
    RecordingWindow mBottom;
    RecordingWindow mTop;
    RecordingWindow mHud;
};

// Runs a StackBoard inside the test game. Tests that need files or a profile write them before
// calling show(), because the board reads them while it starts.
class GameWindowTest : public tdtest::GameTest {
protected:
    // Makes the board the game's screen and lets the frame manager process it once, after which
    // the level controller must exist. Returns void because the ASSERT macros need that; a failure
    // here ends show(), not the calling test.
    void show() {
        board = new StackBoard(&log);
        ASSERT_EQ(game().SetScreen(board), RESULT_OK);
        // Set by hand here, so a test that destroys the frames itself must also set it back to
        // null.
        game().mBoard = board;
        game().GetFrameManager()->Process(0.0f);
        map = board->mMap.get();
        ASSERT_NE(map, nullptr);
        // Drops whatever start-up logged, so that tests see only the lines they cause.
        log.clear();
    }
    // Puts a recording window straight into the board's dialog slot, without going through the
    // services. The slot owns it; the returned pointer is good only until the slot is reset.
    RecordingWindow* dialog() {
        auto* window = new RecordingWindow("dialog", &log);
        board->mModalDialog.reset(window);
        return window;
    }
    // Swapping leaves the log empty, so each expectation covers just the lines since the previous
    // call.
    Lines take() {
        Lines out;
        out.swap(log);
        return out;
    }

    Lines log;
    // Both pointers are borrowed. The controller belongs to the board, so neither may be used once
    // the frames are destroyed.
    StackBoard* board = nullptr;
    TDMap* map = nullptr;
};

// A one-glyph bitmap font whose page is a white 8x8 picture.
std::string FontText(const std::string& page) {
    // The page name is looked up beside the .fnt file, so the picture must be written to the same
    // folder. The single glyph has id 72, the letter H, and takes the top left 4x4 pixels of the
    // page.
    return "<?xml version=\"1.0\"?>\n<font>\n"
           "<info face=\"Blocks\" size=\"32\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
           "stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n"
           "<common lineHeight=\"32\" base=\"26\" scaleW=\"8\" scaleH=\"8\" pages=\"1\" packed=\"0\" "
           "alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n"
           "<pages><page id=\"0\" file=\"" +
           page +
           "\"/></pages>\n<chars count=\"1\">\n"
           "<char id=\"72\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" xoffset=\"0\" yoffset=\"0\" "
           "xadvance=\"5\" page=\"0\" chnl=\"15\"/>\n</chars>\n</font>\n";
}

TEST_F(GameWindowTest, InitCoversTheWorldLoadsTheSharedFontsAndMakesTheLevelController) {
    // Only this one of the five fonts gets its files, and before show(), since the board loads its
    // fonts while it starts. The other four show what happens when a font is missing.
    Put("td/data/fonts/main_80.fnt", FontText("main_80_0.png"));
    // 64 pixels for 8x8, with all bits set: every channel is 255, whatever the channel order.
    const fixture::Bytes page = fixture::MakePng(8, 8, std::vector<std::uint32_t>(64, ~0u));
    Put("td/data/fonts/main_80_0.png", std::string(page.begin(), page.end()));
    show();
    const layer::RectHitLayer* root = board->GetRootRect();
    // The rectangle runs from -10000 to 10000 on both axes, so a pointer far outside the visible
    // screen still hits the board.
    EXPECT_EQ(root->mX, -10000.0f);
    EXPECT_EQ(root->mY, -10000.0f);
    EXPECT_EQ(root->mWidth, 20000.0f);
    EXPECT_EQ(root->mHeight, 20000.0f);
    EXPECT_EQ(board->mPointerX, 0);
    EXPECT_EQ(board->mPointerY, 0);
    EXPECT_EQ(render::ParticleSystem::GetInstance()->GetFolder(), "td/fx/");
    // No particle file is written here, so the name in the log is the evidence that start-up asked
    // for it.
    EXPECT_TRUE(LogMentions("fx2.ptc"));
    // A font that does not load stays, unloaded; start-up goes on.
    const std::map<std::string, const base::SharedRef<render::BMFont>*> fonts = {
        {"main_32_1", &board->mFontMain32_1},
        {"main_32_2", &board->mFontMain32_2},
        {"main_42_2", &board->mFontMain42_2},
        {"main_80", &board->mFontMain80},
        {"main_42_3", &board->mFontMain42_3}};
    // The map holds addresses of the board's own members, so it must not be used after the board
    // is destroyed.
    for (const auto& [name, font] : fonts) {
        SCOPED_TRACE(name);
        ASSERT_NE(font->Get(), nullptr);
        EXPECT_EQ(testfile::N(font->Get()->GetName()), "td/data/fonts/" + name);
        EXPECT_EQ(font->Get()->IsLoaded(), name == "main_80");
    }
    // The splash screens are the first screen; they join the stack at the HUD's first update.
    EXPECT_EQ(map->mState, STATE_SPLASH);
    // Asserted rather than expected, because the next check indexes the list.
    ASSERT_EQ(map->mHud->mOpened.size(), 1u);
    EXPECT_NE(dynamic_cast<TDSplashScreens*>(map->mHud->mOpened[0].get()), nullptr);
    EXPECT_NE(map->mProgress, nullptr);
    EXPECT_EQ(board->mModalDialog, nullptr);
    EXPECT_EQ(board->mLevelBanner, nullptr);

    // The screens reach the board's fonts, the level's game area, the sound
    // tags and the side pictures through their services, until the board goes.
    const HUDServices& services = hudServices();
    EXPECT_EQ(services.fontMain80.Get(), board->mFontMain80.Get());
    EXPECT_EQ(services.fontMain32_1.Get(), board->mFontMain32_1.Get());
    EXPECT_EQ(services.fontMain32_2.Get(), board->mFontMain32_2.Get());
    EXPECT_EQ(services.fontMain42_2.Get(), board->mFontMain42_2.Get());
    EXPECT_EQ(services.fontMain42_3.Get(), board->mFontMain42_3.Get());
    // Compares addresses: the services point into the level controller itself. That is why the
    // pointer has to be cleared when the board goes.
    EXPECT_EQ(services.gameArea, &map->mGameArea);
    ASSERT_TRUE(services.playSound);
    ASSERT_TRUE(services.drawSidePictures);
    EXPECT_EQ(services.boardLayer, board->GetRootLayer());
    // The tutorial has the level controller as its host, and its events.
    ASSERT_NE(TDTutorial::PeekInstance(), nullptr);
    EXPECT_NE(TDTutorial::PeekInstance()->host(), nullptr);
    EXPECT_TRUE(services.onTutorialEvent);
    // The board's two slots take what the screens hand them.
    ASSERT_TRUE(services.openConfirmationDialog && services.openLevelBanner);
    auto dialog = std::make_unique<HUDWindow>();
    // Taken before the move, which leaves the unique_ptr null. Comparing it with the slot shows
    // that the very same window arrived.
    HUDWindow* handed = dialog.get();
    services.openConfirmationDialog(std::move(dialog));
    EXPECT_EQ(board->mModalDialog.get(), handed);
    services.openLevelBanner(std::make_unique<HUDWindow>());
    EXPECT_NE(board->mLevelBanner, nullptr);
    // Destroys the board. The services and the tutorial live on, so they must have let go of its
    // fonts, game area, sound call and host, or the next screen would use dead objects.
    game().GetFrameManager()->DestroyAllFrames();
    game().mBoard = nullptr;
    EXPECT_EQ(services.fontMain80.Get(), nullptr);
    EXPECT_EQ(services.gameArea, nullptr);
    EXPECT_EQ(TDTutorial::PeekInstance()->host(), nullptr);
    EXPECT_FALSE(services.playSound);
}

TEST_F(GameWindowTest, TheScreensClickSoundIsTheSoundTag) {
    // The sheet ties the tag "simple" to the sound "click", whose file is written next. The test
    // asks for the tag, never for the file name.
    Put("td/sounds_sheet.csv", "simple;click\n");
    const std::vector<std::uint8_t> wav = basstest::LevelsWav({{20, 1000}});
    Put("td/data/sound/click.wav", std::string(wav.begin(), wav.end()));
    // BASS needs an initialised device before it can load or play sounds; -1 asks for the default
    // device, at 44100 Hz.
    BASS_Init(-1, 44100, 0, nullptr, nullptr);
    show();
    // Throws away the calls made during start-up, so the two counted below come from this one
    // sound.
    audio.take();
    hudServices().play(u"simple");
    const Lines calls = audio.take();
    ASSERT_EQ(calls.size(), 2u);
    // rfind with position 0 is a "starts with" test; what follows the prefix is left open.
    EXPECT_EQ(calls[1].rfind("play ch", 0), 0u) << calls[1];
}

TEST_F(GameWindowTest, TheProfilesGemsAreTheRunsCrystals) {
    tdtest::WriteWholeFile(
        userFolder / "profiles.xml",
        "<Profiles currentProfile=\"p\"><Profile name=\"p\"><gems amount=\"7\"/></Profile></Profiles>");
    // Load comes before show(), because the wallet takes its crystals from the current profile
    // when the board is made.
    file::Profiles::GetInstance()->Load();
    show();
    EXPECT_EQ(map->mWallet->mCrystals, 7);
    EXPECT_EQ(map->mWallet->mCrystalsEarned, 7);
    // Opening the board must leave the saved amount at 7.
    EXPECT_NE(tdtest::ReadWholeFile(userFolder / "profiles.xml").find("amount=\"7\""), std::string::npos);
    // 7 - 3 = 4 is in the file straight after spending; no separate save call is needed.
    map->mWallet->spendCrystals(3);
    EXPECT_NE(tdtest::ReadWholeFile(userFolder / "profiles.xml").find("amount=\"4\""), std::string::npos);
}

TEST_F(GameWindowTest, PointerEventsGoToTheDialogWhileOneIsOpen) {
    show();
    // The button field doubles as the wheel delta. 65416 is -120 stored in 16 unsigned bits (65416
    // - 65536 = -120), and the HUD must get it with its sign back.
    struct Step {
        const char* event;
        int button;
        float x;
        float y;
    };
    // clang-format off
    const Step steps[] = {
        {"down", 1, 10.7f, 20.2f}, {"down", 3, 5, 5}, {"up", 3, 5, 5}, {"up", 1, 6.9f, 7.1f},
        {"move", 0, 30.5f, 40.5f}, {"drag", 0, 50, 60}, {"wheel", 120, 0, 0}, {"wheel", 65416, 0, 0},
    };
    // clang-format on
    auto play = [&] {
        for (const Step& s : steps) {
            // The fractions check that coordinates are cut, not rounded: 10.7,20.2 reaches the
            // dialog as 10,20 and 6.9,7.1 as 6,7.
            const math::Point3 p{s.x, s.y, 0.0f};
            const std::string e = s.event;
            if (e == "down") board->OnWidgetMouseDown(p, s.button);
            if (e == "up") board->OnWidgetMouseUp(p, s.button);
            if (e == "move") board->OnWidgetMouseMove(p);
            if (e == "drag") board->OnWidgetMouseDrag(p);
            if (e == "wheel") board->OnWidgetMouseWheel(p, s.button);
        }
    };
    play();
    // Without a dialog only the HUD's wheel shows here; the rest is the level controller's.
    EXPECT_EQ(take(), (Lines{"hud wheel 120", "hud wheel -120"}));
    // The drag to 50,60 comes after the move to 30.5,40.5, so finding 30,40 here shows that the
    // drag did not overwrite it.
    EXPECT_EQ(board->mPointerX, 30);
    EXPECT_EQ(board->mPointerY, 40);

    dialog();
    play();
    // Only the left press, then a move to it; every release; moves; a drag
    // (which also reaches the level controller) leaves the stored pointer.
    EXPECT_EQ(take(), (Lines{"dialog down 10,20", "dialog move 10,20", "dialog up 5,5", "dialog up 6,7",
                             "dialog move 30,40", "dialog move 50,60", "hud wheel 120", "hud wheel -120"}));
    EXPECT_EQ(board->mPointerX, 30);
    EXPECT_EQ(board->mPointerY, 40);
}

TEST_F(GameWindowTest, SlotWindowsUpdateUntilTheyCloseAndDrawAboveTheLevel) {
    show();
    dialog();
    // Both slots are filled to pin the order: the dialog is updated and drawn first, so the banner
    // ends up on top of it.
    board->mLevelBanner.reset(new RecordingWindow("banner", &log));
    board->Update(0.25f);
    render::Graphics graphics(&render);
    board->OnPostDraw(&graphics, nullptr);
    EXPECT_EQ(take(), (Lines{"dialog update 250ms", "banner update 250ms", "dialog draw", "banner draw"}));

    // Clearing mOpen is how a window asks to go. The board frees it during the next Update without
    // a last update call: the log has "banner deleted" but no "banner update".
    board->mLevelBanner->mOpen = 0;
    board->Update(0.25f);
    EXPECT_EQ(board->mLevelBanner, nullptr);
    board->OnPostDraw(&graphics, nullptr);
    EXPECT_EQ(take(), (Lines{"dialog update 250ms", "banner deleted", "dialog draw"}));

    board->mModalDialog->mOpen = 0;
    board->Update(0.25f);
    EXPECT_EQ(board->mModalDialog, nullptr);
    EXPECT_EQ(take(), (Lines{"dialog deleted"}));
}

TEST_F(GameWindowTest, PreDrawSetsAlphaBlending) {
    show();
    render::Graphics graphics(&render);
    // Starts from the opposite mode with the flag cleared, so the test passes only if the hook
    // changes both.
    graphics.mState.blendMode = render::BLEND_OPAQUE;
    graphics.mStateDirty = 0;
    EXPECT_EQ(board->OnPreDraw(&graphics, nullptr), RESULT_OK);
    EXPECT_EQ(graphics.mState.blendMode, render::BLEND_ALPHA);
    EXPECT_EQ(graphics.mStateDirty, 1);
}

// The first fields are inputs; from lives on they are the values expected after the key. Their
// defaults equal the values the loop resets to, so a case names only what changes. Change a
// default and its reset together. The designated initialisers must follow the declaration order.
struct KeyCase {
    const char* name = "";
    bool cheats = false;
    TDGameState state = STATE_PLAY;
    int key = 0;
    float lives = 3.0f;
    float maxLives = 25.0f;
    std::array<bool, 3> overlays = {false, false, false};
    int gold = 50;
    int crystals = 5;
};

// clang-format off
const KeyCase kKeyCases[] = {
    {.name = "h in play with the switch on: 100 of 100 lives",
     .cheats = true, .key = 'h', .lives = 100.0f, .maxLives = 100.0f},
    {.name = "1 toggles the first overlay", .cheats = true, .key = '1', .overlays = {true, false, false}},
    {.name = "2 the second", .cheats = true, .key = '2', .overlays = {false, true, false}},
    {.name = "3 the third", .cheats = true, .key = '3', .overlays = {false, false, true}},
    {.name = "m: 1000 gold", .cheats = true, .key = 'm', .gold = 1050},
    {.name = "c: 100 crystals, saved", .cheats = true, .key = 'c', .crystals = 105},
    {.name = "c outside play does nothing", .cheats = true, .state = STATE_MAIN_MENU, .key = 'c'},
    {.name = "h with the switch off does nothing", .cheats = false, .key = 'h'},
    {.name = "h outside play does nothing", .cheats = true, .state = STATE_PAUSE, .key = 'h'},
    {.name = "1 in the shop does nothing", .cheats = true, .state = STATE_UPGRADE_SHOP, .key = '1'},
    {.name = "an upper-case H is no developer key", .cheats = true, .key = 'H'},
    {.name = "other keys do nothing", .cheats = true, .key = 'x'},
};
// clang-format on

TEST_F(GameWindowTest, KeysReachEveryStackedWindowAndDeveloperKeysOnlyActInPlay) {
    show();
    // All cases share one board, so the loop restores each value a key may alter; otherwise the
    // 1050 gold of one case would leak into the next.
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        map->mCheats = c.cheats;
        map->mState = c.state;
        map->mLives = 3.0f;
        map->mMaxLives = 25.0f;
        for (bool& overlay : map->mDevOverlay) overlay = false;
        map->mWallet->mGold = 50;
        map->mWallet->mCrystals = 5;
        EXPECT_EQ(board->OnKeyDown(c.key), RESULT_OK);
        const std::string key = std::to_string(c.key);
        // The stacked windows get the key in each case, whether or not it also acts as a developer
        // key.
        EXPECT_EQ(take(), (Lines{"bottom key " + key, "top key " + key}));
        EXPECT_EQ(map->mLives, c.lives);
        EXPECT_EQ(map->mMaxLives, c.maxLives);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(map->mDevOverlay[i], c.overlays[i]) << i;
        EXPECT_EQ(map->mWallet->mGold, c.gold);
        EXPECT_EQ(map->mWallet->mCrystals, c.crystals);
        // The reset writes the wallet's field directly and leaves the profile alone. The two are
        // therefore compared only where the key itself changed the crystals, from 5 to 105.
        if (c.crystals != 5) {
            EXPECT_EQ(map->mProgress->getGems(), c.crystals);
        }
    }
    // A second press toggles back.
    map->mCheats = true;
    map->mState = STATE_PLAY;
    // The last case left all overlays off, so two presses go off, on, off. Key '2' is index 1.
    board->OnKeyDown('2');
    board->OnKeyDown('2');
    EXPECT_FALSE(map->mDevOverlay[1]);
}

TEST_F(GameWindowTest, DeveloperKeysAreNamedByTheirLowerCaseCodes) {
    using K = GameWindow::DeveloperKey;
    // Covers r, w, l and 4 too, which the key cases above leave out. 'R' shows that the case
    // matters, and 5 that the digits stop at 4.
    const std::map<int, K> keys = {
        {'r', K::Restart},  {'w', K::Win},         {'l', K::Lose}, {'1', K::Overlay1}, {'2', K::Overlay2},
        {'3', K::Overlay3}, {'4', K::ResetSpells}, {'m', K::Gold}, {'c', K::Crystals}, {'h', K::Lives},
        {'R', K::None},     {'5', K::None},        {8, K::None}};
    for (const auto& [key, expected] : keys) EXPECT_EQ(GameWindow::developerKeyOf(key), expected) << key;
}

TEST_F(GameWindowTest, TheApplicationSendsTheKeyboardToTheBoardWhateverFrameIsActive) {
    show();
    dialog();  // a confirmation dialog receives no keys
    auto* other = new widget::BaseBoard();
    // The frame is only queued here; it joins when Process runs. take() then drops anything logged
    // on the way.
    game().GetFrameManager()->QueueAddFrame(other, widget::FRAME_NORMAL, true);
    game().GetFrameManager()->Process(0.0f);
    take();
    game().OnKeyDown('a');
    game().OnKeyUp('a');
    // 0x44F is 1103, which does not fit in a byte. Cut to 8 bits it would arrive as 79, so the
    // expected line proves that the full code gets through.
    game().OnChar(0x44F);
    EXPECT_EQ(take(), (Lines{"bottom key 97", "top key 97", "bottom char 1103", "top char 1103"}));
}

}  // namespace
