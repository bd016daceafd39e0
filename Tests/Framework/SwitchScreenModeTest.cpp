// Switching between windowed and full screen on a real window (SDL's dummy
// video driver unless a display was chosen), with the recording renderer.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Tests/Framework/GameFixture.h"
#include "Tests/Support/TempFolder.h"

namespace frameworktest {
namespace {

// Each test calls Start once, then drives the switch and checks three records of it: the events,
// the mode the window and renderer report, and what the listeners were told.
class SwitchTest : public GameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        sHome = std::make_unique<testsupport::TempFolder>("framework");
        // Overwrites any value already set, so the data home is the suite's own folder; the folder
        // is static because all tests of the suite share it.
        setenv("XDG_DATA_HOME", sHome->String().c_str(), 1);
    }
    static void TearDownTestSuite() { sHome.reset(); }
    static inline std::unique_ptr<testsupport::TempFolder> sHome;

    // Start-up on this monitor: fitting, window, target.
    void Start(const app::MonitorInfo& monitor, bool windowed) {
        ASSERT_EQ(game.SetUpMode(monitor, 1024, windowed), RESULT_OK);
        auto* window = new framework::GameWindow(game.GetInput());
        game.SetWindow(window);
        // Static, so each window opened in this process gets its own caption number.
        static int count = 0;
        const base::WString caption =
            u"Framework switch " + base::ToWide(base::ENCODING_UTF8, std::to_string(++count));
        const framework::ScreenModeParam& p = fit();
        ASSERT_EQ(window->Create({p.windowX, p.windowY}, {p.windowWidth, p.windowHeight},
                                 {static_cast<int>(p.render.width), static_cast<int>(p.render.height)},
                                 p.render.windowed != 0, caption),
                  RESULT_OK);
        // The listener is added and the events are cleared last, so told and events hold nothing
        // from start-up.
        game.AddScreenModeListener(this, [this](bool windowed) { told.push_back(windowed); });
        events.clear();
    }
    const framework::ScreenModeParam& fit() { return game.GetScreenFit().param; }
    // Converts a window position to game coordinates under the mode in force at the time of the
    // call.
    math::Point2 Game(float x, float y) {
        math::Point2 out;
        return game.ToGameCoords(out, {x, y});
    }

    // One entry per notification, in order: true for windowed, false for full screen.
    std::vector<bool> told;
    RecordingBoard* board = nullptr;
};

TEST_F(SwitchTest, ThereAndBackAgain) {
    Start(Monitor(1920, 1080), true);
    framework::GameWindow* window = game.GetWindow();
    const int x = window->GetX(), y = window->GetY();
    // The window is centred across the monitor: (1920 - 1024) / 2 = 448.
    EXPECT_EQ(x, 448);
    EXPECT_EQ(game.GetRenderTarget(), nullptr);

    ASSERT_EQ(game.SwitchScreenMode(), RESULT_OK);
    // The comparison covers the order too: the preparation comes before the renderer's own switch.
    EXPECT_EQ(events, (Events{"prepare switch", "render switch 1920x1080"}));
    EXPECT_FALSE(window->IsWindowed());
    EXPECT_EQ(window->GetWidth(), 1920);
    EXPECT_EQ(window->GetHeight(), 1080);
    ASSERT_NE(game.GetRenderTarget(), nullptr);
    EXPECT_TRUE(game.AreBarsShown());
    EXPECT_TRUE(game.AreSideBars());
    EXPECT_EQ(render.switched.ortho, 1);
    // The height sets the scale, 1080 / 768 = 1.40625, so the picture is 1440 wide with a 240
    // pixel bar on each side. The centre maps back as (960 - 240) / 1.40625 = 512 and 540 /
    // 1.40625 = 384.
    math::Point2 centre = Game(960, 540);
    EXPECT_NEAR(centre.x, 512, 1e-3);
    EXPECT_NEAR(centre.y, 384, 1e-3);
    EXPECT_EQ(told, std::vector<bool>{false});

    events.clear();
    ASSERT_EQ(game.SwitchScreenMode(), RESULT_OK);
    EXPECT_EQ(events, (Events{"prepare switch", "render switch 1024x768"}));
    EXPECT_TRUE(window->IsWindowed());
    EXPECT_EQ(window->GetWidth(), 1024);
    EXPECT_EQ(window->GetHeight(), 768);
    // The way back restores the position read before the first switch.
    EXPECT_EQ(window->GetX(), x);
    EXPECT_EQ(window->GetY(), y);
    EXPECT_EQ(game.GetRenderTarget(), nullptr);
    EXPECT_FALSE(game.AreBarsShown());
    EXPECT_EQ(render.switched.ortho, 0);
    // Windowed, one window pixel is one game unit, so the far corner maps to itself.
    math::Point2 corner = Game(1024, 768);
    EXPECT_NEAR(corner.x, 1024, 1e-3);
    EXPECT_NEAR(corner.y, 768, 1e-3);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// Turn 1 gives (width - y, x) = (1004, 10) and turn 3 gives (y, height - x) = (20, 758), both from
// the 1024x768 window and not the monitor. Turn 2 leaves the point as it is.
TEST_F(SwitchTest, RotationsUseTheWindowSize) {
    Start(Monitor(1920, 1080), true);
    math::Point2 out;
    game.RotateCoords(out, {10, 20}, 1);
    EXPECT_EQ(out.x, 1024 - 20);
    EXPECT_EQ(out.y, 10);
    game.RotateCoords(out, {10, 20}, 3);
    EXPECT_EQ(out.x, 20);
    EXPECT_EQ(out.y, 768 - 10);
    game.RotateCoords(out, {10, 20}, 2);
    EXPECT_EQ(out.x, 10);
    EXPECT_EQ(out.y, 20);
}

// The work area is 560 high and the window needs 768, so Start asks for windowed but gets full
// screen. A later switch reports success yet does nothing: no preparation, no renderer call, no
// notification.
TEST_F(SwitchTest, WindowTooLargeForItsMonitorStaysFullScreen) {
    app::MonitorInfo small = Monitor(1024, 600);
    small.workHeight = 560;
    Start(small, true);
    EXPECT_TRUE(fit().tooLarge);
    EXPECT_FALSE(game.GetWindow()->IsWindowed());
    EXPECT_TRUE(game.IsWindowTooLarge());
    EXPECT_EQ(game.SwitchScreenMode(), RESULT_OK);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(game.GetWindow()->IsWindowed());
    EXPECT_TRUE(told.empty());
}

// The renderer already takes the new mode when its reset fails, so the
// switch is carried to its end: window, conversion, bars and target follow.
TEST_F(SwitchTest, FailedRendererSwitchStillLeavesOneConsistentMode) {
    Start(Monitor(1920, 1080), true);
    render.failSwitch = true;
    // The failure reaches the caller even though the new mode is in place, so the result alone
    // does not tell which mode is active.
    EXPECT_EQ(game.SwitchScreenMode(), RESULT_FAIL);
    EXPECT_FALSE(game.GetWindow()->IsWindowed());
    EXPECT_FALSE(fit().render.windowed);
    ASSERT_NE(game.GetRenderTarget(), nullptr);
    // The target keeps the game's width of 1024 while the screen is 1920 wide.
    EXPECT_EQ(game.GetRenderTarget()->GetTexture()->GetWidth(), 1024u);
    EXPECT_TRUE(game.AreBarsShown());
    math::Point2 centre = Game(960, 540);
    EXPECT_NEAR(centre.x, 512, 1e-3);
    EXPECT_EQ(told, std::vector<bool>{false});
    // And the frames go on in it.
    render.failSwitch = false;
    board = Show("board");
    EXPECT_EQ(RunFrame().result, RESULT_OK);
    // The second frame is the one inspected: its recorded calls must end with Present.
    Frame f = RunFrame();
    EXPECT_EQ(f.result, RESULT_OK);
    EXPECT_EQ(f.replay.back(), "Present");
}

// Nothing of the new mode is in use when the preparation fails: the old
// mode stays whole, its render target included.
TEST_F(SwitchTest, FailedPreparationKeepsTheOldMode) {
    // Starts in full screen, so there is a render target, a view and bars that a half-done switch
    // could lose.
    Start(Monitor(1920, 1080), false);
    ASSERT_NE(game.GetRenderTarget(), nullptr);
    const math::Rect view = game.GetView();
    render.failPrepare = true;
    EXPECT_EQ(game.SwitchScreenMode(), RESULT_FAIL);
    EXPECT_FALSE(game.GetWindow()->IsWindowed());
    EXPECT_FALSE(fit().render.windowed);
    ASSERT_NE(game.GetRenderTarget(), nullptr);
    EXPECT_EQ(game.GetView(), view);
    EXPECT_TRUE(game.AreBarsShown());
    math::Point2 centre = Game(960, 540);
    EXPECT_NEAR(centre.x, 512, 1e-3);
    // Listeners hear only of a mode that took effect, unlike after a failed renderer switch, where
    // they are told.
    EXPECT_TRUE(told.empty());
}

// The first listener removes itself while the list is being called. The one added after it must
// still be reached in that same round, giving 1 and 1 after the first switch and 1 and 2 after the
// second. The addresses of the counters serve as the listeners' keys.
TEST_F(SwitchTest, ListenersMayLeaveDuringTheCall) {
    Start(Monitor(1920, 1080), true);
    int calls = 0;
    int other = 0;
    game.AddScreenModeListener(&calls, [&](bool) {
        ++calls;
        game.RemoveScreenModeListener(&calls);
    });
    game.AddScreenModeListener(&other, [&](bool) { ++other; });
    ASSERT_EQ(game.SwitchScreenMode(), RESULT_OK);
    ASSERT_EQ(game.SwitchScreenMode(), RESULT_OK);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 2);
}

// Alt+Enter sets the request: the next window update switches instead of
// running a frame.
TEST_F(SwitchTest, RequestedSwitchReplacesTheFrame) {
    Start(Monitor(1920, 1080), true);
    board = Show("board");
    framework::GameWindow* window = game.GetWindow();
    window->SetSwitchRequested(true);
    // Cleared after the board is shown, so the counts below come from Update alone.
    events.clear();
    EXPECT_EQ(window->Update(0.016f), RESULT_OK);
    // Update takes the request back as it acts on it; otherwise the next update would switch again
    // instead of running a frame.
    EXPECT_FALSE(window->IsSwitchRequested());
    EXPECT_FALSE(window->IsWindowed());
    EXPECT_EQ(std::count(events.begin(), events.end(), "game update"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "prepare switch"), 1);
    events.clear();
    EXPECT_EQ(window->Update(0.016f), RESULT_OK);
    EXPECT_EQ(std::count(events.begin(), events.end(), "game update"), 1);
}

}  // namespace
}  // namespace frameworktest
