#pragma once
// The engine's base for a game: the application that owns the window, the
// renderer, the input, the frame manager and the off-screen target, builds
// them in a fixed start-up sequence, fits the design area to the screen,
// receives all input (already in game coordinates) and hands it to the frame
// manager, runs one frame per window update and shows one screen board at a
// time. The game derives it and supplies PreInit, CreateFirstScreen and Update.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Core/App/Application.h"
#include "Core/App/Win32/MonitorInfo.h"
#include "Core/Base/DeferredDeleteManager.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Input/Win32/CoordConverter.h"
#include "Core/Input/Win32/InputListener.h"
#include "Core/Render/Rect.h"
#include "Framework/ScreenFit.h"
#include "Framework/ScreenModeParam.h"

namespace file {
class ImageContainer;
}
namespace input {
class InputWin32;
}
namespace layer {
class ImageLayer;
}
namespace render {
class Graphics;
class Render;
class RenderTarget;
}  // namespace render
namespace widget {
class BaseBoard;
class FrameManager;
}  // namespace widget

namespace framework {

class GameWindow;

class GameApplication : public app::Application,
                        public input::InputListener,
                        public input::CoordConverter,
                        public base::DeferredDeleteManager {
public:
    using ScreenModeCallback = std::function<void(bool windowed)>;

    GameApplication();
    // The deferred deletions, the render target, then the input, the frame
    // manager with its frames, the renderer and the window.
    ~GameApplication() override;

    // The application is destroyed before the resource manager.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // Null before construction and after destruction.
    static GameApplication* GetInstance() { return sInstance; }

    // The start-up sequence; stops at the first failing step.
    ZMResultEnum Init() override;
    // Black bars; the game may draw pictures into them instead.
    virtual ZMResultEnum DrawBorders(render::Graphics* graphics);
    virtual ZMResultEnum RunFrame(float dt);
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // Toggles between windowed and full screen.
    virtual ZMResultEnum SwitchScreenMode();
    virtual ZMResultEnum CreateFirstScreen() = 0;
    virtual ZMResultEnum Update(float dt) = 0;
    virtual ZMResultEnum PreInit() { return RESULT_OK; }

    // Deletes the deferred objects, the render target, the frames with the
    // frame manager and the renderer, in the destructor's order. The window
    // calls it just before it is destroyed, because the device cannot outlive
    // the window it draws into; a game releases its own textures, fonts and
    // shaders first and then calls this. Input is dropped and frames fail after it.
    virtual void ReleaseScene();

    // Fits the screen for the mode into p and makes it the current fitting.
    ZMResultEnum FitScreenMode(bool windowed, ScreenModeParam& p);
    // The fitting of FitScreenMode without storing anything.
    ZMResultEnum ComputeScreenMode(bool windowed, ScreenFit* fit);
    ZMResultEnum PrepareRenderTarget(const ScreenModeParam& p);
    // Windowed mode would not fit the chosen monitor's work area.
    bool IsWindowTooLarge();
    void NotifyScreenModeChanged(bool windowed);
    // The listener key is any object; registering it again replaces its callback.
    void AddScreenModeListener(const void* listener, ScreenModeCallback callback);
    void RemoveScreenModeListener(const void* listener);

    // Queues the current board for destruction and shows this one (owned by
    // the frame manager from here on, also when its Init fails).
    ZMResultEnum SetScreen(widget::BaseBoard* board);
    ZMResultEnum CreateImageLayer(const base::WString& name, file::ImageContainer* container,
                                  layer::ImageLayer** out, base::ImageInfo* info);

    // input::InputListener; dropped while no frame manager exists.
    void OnMouseDown(const math::Point2& point, int button) override;
    void OnMouseUp(const math::Point2& point, int button) override;
    void OnMouseDoubleClick(const math::Point2& point, int button) override;
    void OnMouseMove(const math::Point2& point) override;
    void OnMouseDrag(const math::Point2& point) override;
    void OnMouseWheel(const math::Point2& point, short delta) override;
    void OnMouseLeave(const math::Point2&) override {}
    void OnKeyDown(int keyCode) override;
    void OnKeyUp(int keyCode) override;
    void OnChar(int character) override;
    void OnTouchBegin(const input::Touch& touch) override;
    void OnTouchMove(const input::Touch& touch) override;
    void OnTouchEnd(const input::Touch& touch) override;
    void OnTouchCancel(const input::Touch& touch) override;

    // input::CoordConverter
    math::Point2& ToGameCoords(math::Point2& out, const math::Point2& in) override;
    math::Point2& RotateCoords(math::Point2& out, const math::Point2& in, int orientation) override;

    GameWindow* GetWindow() const { return mWindow.get(); }
    render::Render* GetRender() const { return mRender.get(); }
    widget::FrameManager* GetFrameManager() const { return mFrameManager.get(); }
    input::InputWin32* GetInput() const { return mInput.get(); }
    render::RenderTarget* GetRenderTarget() const { return mRenderTarget; }
    widget::BaseBoard* GetCurrentBoard() const { return mCurrentBoard; }
    int GetDesignWidth() const { return mDesignWidth; }
    int GetDesignHeight() const { return mDesignHeight; }
    int GetGameWidth() const { return mGameWidth; }
    bool IsWindowedRequested() const { return mWindowed; }
    const base::WString& GetCaption() const { return mCaption; }
    const base::WString& GetCompanyName() const { return mCompanyName; }
    const base::WString& GetProductName() const { return mProductName; }
    const std::vector<app::MonitorInfo>& GetMonitors() const { return mMonitors; }
    const math::Rect& GetGameArea() const { return mGameArea; }
    // The current fitting: view, bars, conversion and target drawing values.
    const ScreenFit& GetScreenFit() const { return mFit; }
    const math::Rect& GetView() const { return mFit.view; }
    bool AreBarsShown() const { return mFit.barsShown; }
    bool AreSideBars() const { return mFit.sideBars; }
    const math::Rect& GetBar1() const { return mFit.bar1; }
    const math::Rect& GetBar2() const { return mFit.bar2; }

protected:
    // The monitor the fitting uses: the first primary one, else the first; null with none.
    const app::MonitorInfo* ChooseMonitor() const;
    void ReleaseRenderTarget();
    // Clear, the frames (directly or through the target), the bars.
    ZMResultEnum DrawScene();
    // Forwards a key event to the active frame's key-focus widget's listener.
    template <class F>
    void ToKeyFocus(F&& call);

    static inline GameApplication* sInstance = nullptr;

    // Released by hand in the destructor and ReleaseScene, never by member
    // order: see there.
    std::unique_ptr<GameWindow> mWindow;
    std::unique_ptr<render::Render> mRender;
    std::unique_ptr<widget::FrameManager> mFrameManager;
    std::unique_ptr<input::InputWin32> mInput;
    base::WString mCompanyName;
    base::WString mProductName;
    base::WString mCaption;
    int mDesignWidth = 1024;
    int mDesignHeight = 768;
    int mGameWidth = 1024;
    bool mWindowed = true;
    std::vector<app::MonitorInfo> mMonitors;
    ScreenFit mFit;
    // The record of the mode in use (what the renderer and the target were set up with).
    ScreenModeParam mScreenMode;
    render::RenderTarget* mRenderTarget = nullptr;
    math::Rect mGameArea;
    widget::BaseBoard* mCurrentBoard = nullptr;
    std::map<const void*, ScreenModeCallback> mScreenModeListeners;
};

}  // namespace framework
