#pragma once
// A game application over the recording renderer: the real frame manager and
// input, fake shaders, a monitor list the test chooses, and a board that
// records its life and draws one rectangle. Events of the frame go into one
// list, in order; the replayed device operations into the renderer's log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/DeferredDeletable.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Tests/Core/Render/GraphicsFixture.h"

namespace frameworktest {

using Events = std::vector<std::string>;

// A texture that can be a render target of any size.
class TargetTexture : public rendertest::FakeTexture {
public:
    using FakeTexture::FakeTexture;
    // Only notes the size and succeeds for any value, so a test can read back what the application
    // asked for.
    ZMResultEnum CreateRenderTarget(std::uint32_t width, std::uint32_t height) override {
        mWidth = width;
        mHeight = height;
        return RESULT_OK;
    }
};

// The two switch methods write to events without a null check, so the pointer must be set before
// either is called; the GameTest constructor does that.
class FrameRender : public rendertest::RecordingRender {
public:
    ZMResultEnum CreateTexture(render::Texture** out) override {
        *out = new TargetTexture(this);
        return RESULT_OK;
    }
    bool CanRender() override {
        ++canRenderCalls;
        return canRender;
    }
    // The event is recorded before the result is chosen, so a call made to fail still shows up in
    // the list.
    ZMResultEnum PrepareSwitchScreenMode() override {
        events->push_back("prepare switch");
        return failPrepare ? RESULT_FAIL : RESULT_OK;
    }
    ZMResultEnum SwitchScreenMode(const render::RenderInitParam& param) override {
        events->push_back("render switch " + std::to_string(param.width) + "x" +
                          std::to_string(param.height));
        // Kept even when the switch is made to fail, so a test can inspect the parameters of a
        // refused attempt.
        switched = param;
        return failSwitch ? RESULT_FAIL : RESULT_OK;
    }
    bool canRender = true;
    int canRenderCalls = 0;
    bool failPrepare = false;
    bool failSwitch = false;
    render::RenderInitParam switched;
    Events* events = nullptr;
};

class RecordingBoard : public widget::BaseBoard {
public:
    // The event list is borrowed and must outlive the board, because the destructor writes to it
    // as well.
    RecordingBoard(Events* events, std::string name) : mEvents(events), mName(std::move(name)) {}
    ~RecordingBoard() override { mEvents->push_back(mName + " deleted"); }
    ZMResultEnum Init() override {
        mEvents->push_back(mName + " init");
        return initResult;
    }
    ZMResultEnum Update(float) override {
        mEvents->push_back(mName + " update");
        return RESULT_OK;
    }
    ZMResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer*) override {
        mEvents->push_back(mName + " draw");
        // Counts down the failures: with 2, the next two draws fail and the third fills the
        // rectangle. The draw event is recorded in either case.
        if (failDraws > 0) {
            --failDraws;
            return RESULT_FAIL;
        }
        graphics->FillRect({10, 10, 20, 20});
        return RESULT_OK;
    }
    ZMResultEnum OnKeyDown(std::int32_t key) override {
        mEvents->push_back(mName + " key " + std::to_string(key));
        return RESULT_OK;
    }
    ZMResultEnum initResult = RESULT_OK;
    int failDraws = 0;

private:
    Events* mEvents;
    std::string mName;
};

// Deleted through the application's deferred list; notes how much of the
// frame was recorded by then.
class Doomed : public base::DeferredDeletable {
public:
    // Both pointers are borrowed and are used in the destructor, so the deferred list has to be
    // emptied while the renderer and the event list still exist.
    Doomed(Events* events, render::Render* render) : mEvents(events), mRender(render) {}
    ~Doomed() override {
        mEvents->push_back("deferred delete, recorded " + std::to_string(mRender->mCommands.GetPosition()));
    }

private:
    Events* mEvents;
    render::Render* mRender;
};

class TestGame : public framework::GameApplication {
public:
    TestGame(FrameRender* render, Events* events) : mEvents(events) {
        mRender.reset(render);  // the fixture's: released, not deleted, at the end
        mFrameManager = std::make_unique<widget::FrameManager>();
        mInput = std::make_unique<input::InputWin32>(this, this);
    }
    // The order matters: deferred objects may read the renderer and boards write events as they
    // die, so both go while these exist. Releasing the renderer comes last; letting the owning
    // pointer delete it would free a member of the fixture that was never allocated with new.
    ~TestGame() override {
        DeleteDeferred();
        ReleaseRenderTarget();
        if (mFrameManager) DropFrameManager();
        mRender.release();  // the fixture's
    }

    ZMResultEnum CreateFirstScreen() override { return RESULT_OK; }
    // Records the event, then runs the hook, then returns the chosen result, so a test can act
    // from inside a frame through onUpdate.
    ZMResultEnum Update(float) override {
        mEvents->push_back("game update");
        if (onUpdate) onUpdate();
        return updateResult;
    }
    ZMResultEnum DrawBorders(render::Graphics* graphics) override {
        mEvents->push_back("borders");
        return GameApplication::DrawBorders(graphics);
    }

    // What start-up does from the monitor list to the render target.
    ZMResultEnum SetUpMode(const app::MonitorInfo& monitor, int gameWidth, bool windowed) {
        mMonitors = {monitor};
        mGameWidth = gameWidth;
        // Centres the game area on the design area: with a design width of 1024 and a game width
        // of 1366, it starts at -171.
        mGameArea = {(mDesignWidth - mGameWidth) * 0.5f, 0.0f, static_cast<float>(mGameWidth),
                     static_cast<float>(mDesignHeight)};
        framework::ScreenModeParam p;
        ZMResultEnum result = FitScreenMode(windowed, p);
        if (result != RESULT_OK) return result;
        mScreenMode = p;
        // An existing vertex cache shows that the renderer was initialised before, so a second
        // SetUpMode only changes the mode and the target.
        if (!mRender->GetVertexCache(render::SVertexGeom::GetFormat().index)) {
            result = mRender->InitRender(nullptr, p.render);
            if (result != RESULT_OK) return result;
        }
        return PrepareRenderTarget(p);
    }
    void SetWindow(framework::GameWindow* window) { mWindow.reset(window); }
    void DropFrameManager() {
        mFrameManager->DestroyAllFrames();
        mFrameManager.reset();
    }

    ZMResultEnum updateResult = RESULT_OK;
    std::function<void()> onUpdate;

private:
    Events* mEvents;
};

inline app::MonitorInfo Monitor(int width, int height) {
    app::MonitorInfo m;
    m.width = m.workWidth = width;
    m.height = m.workHeight = height;
    m.primary = true;
    return m;
}

class GameTest : public ::testing::Test {
protected:
    GameTest() : shaders(&render), game(&render, &events) { render.events = &events; }

    // The replay of one frame, its events and its result.
    struct Frame {
        ZMResultEnum result;
        Events events;
        std::vector<std::string> replay;
    };
    Frame RunFrame() {
        events.clear();
        render.log.clear();
        Frame f;
        f.result = game.RunFrame(0.016f);
        f.events = events;
        f.replay = render.log;
        return f;
    }
    // The returned pointer is for setting and reading the board's fields only; the board was
    // handed to the game. Its initResult cannot be changed before SetScreen here, so a test that
    // needs that must create the board itself.
    RecordingBoard* Show(const std::string& name) {
        auto* board = new RecordingBoard(&events, name);
        EXPECT_EQ(game.SetScreen(board), RESULT_OK);
        return board;
    }

    // The declaration order matters: the game holds pointers to the renderer and the events, so it
    // is declared last and destroyed first.
    Events events;
    FrameRender render;
    rendertest::FakeShaders shaders;
    TestGame game;
};

// Lines of a log that start with a prefix.
inline std::vector<std::string> Starting(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

}  // namespace frameworktest
