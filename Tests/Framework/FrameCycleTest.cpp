// The order of one frame against the recording renderer, the frames that are
// skipped or fail, and the board changes of SetScreen.
#include <algorithm>

#include "Tests/Framework/GameFixture.h"

namespace frameworktest {
namespace {

std::size_t IndexOf(const std::vector<std::string>& log, const std::string& line) {
    auto it = std::find(log.begin(), log.end(), line);
    return it == log.end() ? log.size() : static_cast<std::size_t>(it - log.begin());
}

// The first board frame only attaches the board; the ones after draw it.
class FrameCycleTest : public GameTest {
protected:
    void ShowBoard(const app::MonitorInfo& monitor, int gameWidth = 1024) {
        ASSERT_EQ(game.SetUpMode(monitor, gameWidth, false), RESULT_OK);
        board = Show("board");
        ASSERT_EQ(RunFrame().result, RESULT_OK);
    }
    RecordingBoard* board = nullptr;
};

TEST_F(FrameCycleTest, DirectFrameOrder) {
    ShowBoard(Monitor(1024, 768));
    game.QueueDelete(new Doomed(&events, &render));
    Frame f = RunFrame();
    ASSERT_EQ(f.result, RESULT_OK);
    // Game update, then the frames, then the deferred deletions with nothing
    // of the frame recorded yet; then the draw.
    Events expected = {"game update", "board update", "deferred delete, recorded 0", "board draw"};
    EXPECT_EQ(f.events, expected);
    ASSERT_FALSE(f.replay.empty());
    EXPECT_EQ(f.replay.front(), "BeginScene");
    EXPECT_EQ(f.replay[f.replay.size() - 2], "EndScene");
    EXPECT_EQ(f.replay.back(), "Present");
    std::vector<std::string> clears = Starting(f.replay, "Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0], "Clear 1 0,0,0,1 1 0");  // colour only, opaque black
    EXPECT_LT(IndexOf(f.replay, clears[0]), f.replay.size());
    // One rectangle of the board, no bars.
    EXPECT_EQ(Starting(f.replay, "Draw").size(), 1u);
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "borders"), 0);
}

TEST_F(FrameCycleTest, BarsAreDrawnAfterTheSceneOnlyWhenShown) {
    ShowBoard(Monitor(1280, 720));  // direct, side bars
    ASSERT_TRUE(game.AreBarsShown());
    Frame f = RunFrame();
    ASSERT_EQ(f.result, RESULT_OK);
    ASSERT_GE(f.events.size(), 2u);
    EXPECT_EQ(f.events[f.events.size() - 2], "board draw");
    EXPECT_EQ(f.events.back(), "borders");
    // The board's rectangle and the two bars, merged or not, before EndScene.
    std::vector<std::string> draws = Starting(f.replay, "Draw");
    ASSERT_FALSE(draws.empty());
    EXPECT_LT(IndexOf(f.replay, draws.back()), IndexOf(f.replay, "EndScene"));
}

TEST_F(FrameCycleTest, RenderTargetFrameDrawsTheTargetScaledIntoTheBackBuffer) {
    ShowBoard(Monitor(1920, 1080));
    ASSERT_NE(game.GetRenderTarget(), nullptr);
    render.Name(game.GetRenderTarget()->GetTexture(), "target");
    Frame f = RunFrame();
    ASSERT_EQ(f.result, RESULT_OK);
    const std::size_t toTarget = IndexOf(f.replay, "Target target");
    const std::size_t toBack = IndexOf(f.replay, "Target null");
    ASSERT_LT(toTarget, f.replay.size());
    ASSERT_LT(toBack, f.replay.size());
    EXPECT_LT(toTarget, toBack);
    // Back buffer cleared, then the target cleared and drawn into, then the
    // target's picture and the bars into the back buffer.
    std::vector<std::string> clears = Starting(f.replay, "Clear");
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_LT(IndexOf(f.replay, "Clear 1 0,0,0,1 1 0"), toTarget);
    bool drawIntoTarget = false, drawIntoBack = false;
    for (std::size_t i = 0; i < f.replay.size(); ++i) {
        if (f.replay[i].rfind("Draw", 0) != 0) continue;
        if (i > toTarget && i < toBack) drawIntoTarget = true;
        if (i > toBack) drawIntoBack = true;
    }
    EXPECT_TRUE(drawIntoTarget);
    EXPECT_TRUE(drawIntoBack);
    EXPECT_EQ(f.events.back(), "borders");
    EXPECT_EQ(f.replay.back(), "Present");
}

TEST_F(FrameCycleTest, SkippedFrameRunsNothingAndDiscardsItsCommands) {
    ShowBoard(Monitor(1024, 768));
    render.canRender = false;
    // Something recorded before the skipped frame must never be replayed.
    ASSERT_EQ(render.BeginScene(), RESULT_OK);
    ASSERT_EQ(render.EndScene(), RESULT_OK);
    Frame skipped = RunFrame();
    EXPECT_EQ(skipped.result, RESULT_OK);
    EXPECT_TRUE(skipped.events.empty());  // neither input, game, frames nor drawing
    EXPECT_EQ(render.mCommands.GetPosition(), 0u);
    render.canRender = true;
    Frame next = RunFrame();
    ASSERT_EQ(next.result, RESULT_OK);
    EXPECT_EQ(std::count(next.replay.begin(), next.replay.end(), "BeginScene"), 1);
    EXPECT_EQ(std::count(next.replay.begin(), next.replay.end(), "EndScene"), 1);
}

TEST_F(FrameCycleTest, FailingUpdateDrawsAndPresentsNothing) {
    ShowBoard(Monitor(1024, 768));
    game.updateResult = RESULT_FAIL;
    Frame f = RunFrame();
    EXPECT_EQ(f.result, RESULT_FAIL);
    Events expected = {"game update"};
    EXPECT_EQ(f.events, expected);
    EXPECT_TRUE(f.replay.empty());
    game.updateResult = RESULT_OK;
    Frame next = RunFrame();
    EXPECT_EQ(next.result, RESULT_OK);
    EXPECT_EQ(next.replay.back(), "Present");
}

// One failing draw step must not freeze rendering: the scene and the caches'
// frame are closed and the stream rewound, and the next frame presents.
TEST_F(FrameCycleTest, FailingDrawStepDoesNotFreezeLaterFrames) {
    for (const app::MonitorInfo& monitor : {Monitor(1024, 768), Monitor(1920, 1080)}) {
        SCOPED_TRACE(monitor.width);
        ShowBoard(monitor);
        board->failDraws = 1;
        Frame failed = RunFrame();
        EXPECT_EQ(failed.result, RESULT_FAIL);
        EXPECT_EQ(std::count(failed.replay.begin(), failed.replay.end(), "Present"), 0);
        EXPECT_EQ(render.mCommands.GetPosition(), 0u);
        EXPECT_EQ(render.mSceneOpen, 0);
        for (int i = 0; i < 3; ++i) {
            Frame next = RunFrame();
            ASSERT_EQ(next.result, RESULT_OK);
            EXPECT_EQ(next.replay.front(), "BeginScene");
            EXPECT_EQ(next.replay.back(), "Present");
        }
    }
}

TEST_F(FrameCycleTest, BeginSceneFailureIsNotSticky) {
    ShowBoard(Monitor(1024, 768));
    // A cache whose frame was left begun makes BeginScene fail once.
    render.GetVertexCache(render::SVertexGeom::GetFormat().index)->BeginFrame();
    Frame failed = RunFrame();
    EXPECT_EQ(failed.result, RESULT_FAIL);
    Frame next = RunFrame();
    EXPECT_EQ(next.result, RESULT_OK);
    EXPECT_EQ(next.replay.back(), "Present");
}

TEST_F(FrameCycleTest, DeferredDeletionQueuedDuringTheUpdateHappensThatFrame) {
    ShowBoard(Monitor(1024, 768));
    game.onUpdate = [this] { game.QueueDelete(new Doomed(&events, &render)); };
    Frame f = RunFrame();
    const std::size_t deleted = IndexOf(f.events, "deferred delete, recorded 0");
    ASSERT_LT(deleted, f.events.size());
    EXPECT_LT(IndexOf(f.events, "board update"), deleted);
    EXPECT_LT(deleted, IndexOf(f.events, "board draw"));
}

TEST_F(GameTest, SetScreenQueuesAndReplacesBoards) {
    ASSERT_EQ(game.SetUpMode(Monitor(1024, 768), 1366, true), RESULT_OK);
    RecordingBoard* first = Show("first");
    EXPECT_EQ(game.GetCurrentBoard(), first);
    // The board is given the game area: x negative for a game wider than the design.
    EXPECT_FLOAT_EQ(game.GetGameArea().x, -171.0f);
    RecordingBoard* second = Show("second");
    EXPECT_EQ(game.GetCurrentBoard(), second);
    EXPECT_TRUE(game.GetFrameManager()->GetStack().empty());  // nothing applied yet
    Frame f = RunFrame();
    ASSERT_EQ(f.result, RESULT_OK);
    EXPECT_NE(std::find(f.events.begin(), f.events.end(), "first deleted"), f.events.end());
    ASSERT_EQ(game.GetFrameManager()->GetStack().size(), 1u);
    EXPECT_EQ(game.GetFrameManager()->GetStack()[0].frame, second);
    EXPECT_EQ(game.GetFrameManager()->GetActiveFrame(), second);
}

// A board whose Init fails never joins the stack; it must not stay current,
// or the next SetScreen's removal of it would fail the manager's update.
TEST_F(GameTest, BoardWhoseInitFailsIsDroppedAndLaterScreensWork) {
    ASSERT_EQ(game.SetUpMode(Monitor(1024, 768), 1024, true), RESULT_OK);
    auto* broken = new RecordingBoard(&events, "broken");
    broken->initResult = RESULT_FAIL;
    EXPECT_EQ(game.SetScreen(broken), RESULT_FAIL);
    EXPECT_EQ(game.GetCurrentBoard(), nullptr);
    Frame f = RunFrame();
    EXPECT_EQ(f.result, RESULT_OK);
    EXPECT_NE(std::find(f.events.begin(), f.events.end(), "broken deleted"), f.events.end());
    RecordingBoard* good = Show("good");
    f = RunFrame();
    EXPECT_EQ(f.result, RESULT_OK);
    ASSERT_EQ(game.GetFrameManager()->GetStack().size(), 1u);
    EXPECT_EQ(game.GetFrameManager()->GetStack()[0].frame, good);
    Show("after");
    EXPECT_EQ(RunFrame().result, RESULT_OK);
}

TEST_F(GameTest, KeysGoToTheFocusedWidgetOrAreDropped) {
    ASSERT_EQ(game.SetUpMode(Monitor(1024, 768), 1024, true), RESULT_OK);
    game.OnKeyDown(65);  // no active frame yet
    EXPECT_TRUE(events.empty());
    RecordingBoard* board = Show("board");
    RunFrame();
    events.clear();
    game.OnKeyDown(65);
    EXPECT_EQ(events, Events{"board key 65"});
    events.clear();
    board->SetKeyFocus(nullptr);
    game.OnKeyDown(66);
    EXPECT_TRUE(events.empty());
}

// Input and activation can come before the frame manager exists.
TEST_F(GameTest, EventsBeforeTheFrameManagerAreIgnored) {
    game.DropFrameManager();
    game.OnMouseDown({1, 2}, 1);
    game.OnMouseUp({1, 2}, 1);
    game.OnMouseMove({1, 2});
    game.OnMouseDrag({1, 2});
    game.OnMouseDoubleClick({1, 2}, 1);
    game.OnMouseWheel({1, 2}, 120);
    game.OnKeyDown(65);
    game.OnKeyUp(65);
    game.OnChar(65);
    game.OnTouchBegin({});
    game.OnTouchEnd({});
    EXPECT_EQ(game.SetScreen(new RecordingBoard(&events, "early")), RESULT_FAIL);
    EXPECT_EQ(game.GetCurrentBoard(), nullptr);
    EXPECT_EQ(events, Events{"early deleted"});
}

}  // namespace
}  // namespace frameworktest

namespace frameworktest {
namespace {

// "--data_path" takes exactly one folder; start-up stops before creating anything.
TEST_F(GameTest, DataPathWithAnotherArgumentCountFailsStartUp) {
    for (const std::vector<base::WString>& args : {std::vector<base::WString>{u"--data_path"},
                                                   std::vector<base::WString>{u"--data_path", u"a", u"b"}}) {
        game.SetArguments(args);
        EXPECT_EQ(game.Init(), RESULT_FAIL);
        EXPECT_EQ(game.GetWindow(), nullptr);
    }
}

}  // namespace
}  // namespace frameworktest
