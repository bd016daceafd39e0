// Screen-mode fitting, switching and the client-to-game conversion.
#include "Core/App/Win32/WindowWin32.h"
#include "Core/Base/Log.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Platform/Win32/Windows.h"

namespace framework {

namespace {

// The style the window takes in windowed mode.
constexpr DWORD kWindowedStyle = WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME | WS_MINIMIZEBOX;

// Translations sit in row 3, so points are row vectors and the left factor acts first: the view,
// then the projection.
math::Matrix4 Times(const math::Matrix4& a, const math::Matrix4& b) {
    math::Matrix4 out;
    out.Multiply(a, b);
    return out;
}

}  // namespace

// The pointer leads into mMonitors and is valid only until that list changes.
const app::MonitorInfo* GameApplication::ChooseMonitor() const {
    for (const app::MonitorInfo& monitor : mMonitors)
        if (monitor.primary) return &monitor;
    return mMonitors.empty() ? nullptr : &mMonitors.front();
}

// Changes no member, so it can probe a mode that may never be used. On failure fit may already be
// partly filled.
ZMResultEnum GameApplication::ComputeScreenMode(bool windowed, ScreenFit* fit) {
    const app::MonitorInfo* monitor = ChooseMonitor();
    if (monitor == nullptr) {
        ZM_LOG(u"No monitor to fit the screen mode to\n");
        return RESULT_FAIL;
    }
    ScreenFitInput in;
    in.designWidth = mDesignWidth;
    in.designHeight = mDesignHeight;
    in.gameWidth = mGameWidth;
    in.windowed = windowed;
    in.monitor = *monitor;
    // AdjustWindowRect grows a client rectangle at the origin outwards, so left and top turn
    // negative. If 1024x768 became (-3, -26, 1027, 771), the frame would be 3 left, 26 top, 3
    // right and 3 bottom.
    RECT rect{0, 0, mGameWidth, mDesignHeight};
    AdjustWindowRect(&rect, kWindowedStyle, FALSE);
    in.frameLeft = -rect.left;
    in.frameTop = -rect.top;
    in.frameRight = rect.right - mGameWidth;
    in.frameBottom = rect.bottom - mDesignHeight;
    ZMResultEnum result = FitScreen(in, fit);
    if (result != RESULT_OK) {
        ZM_LOG(u"Cannot fit the screen mode to a %dx%d monitor\n", monitor->width, monitor->height);
        return result;
    }
    if (mRender == nullptr) return RESULT_FAIL;
    ScreenModeParam& p = fit->param;
    math::Matrix4 ortho;
    if (!p.useRenderTarget) {
        // The view matrix already maps into back buffer pixels, so the projection spans the whole
        // buffer, bars included.
        result = mRender->MakeOrtho(static_cast<float>(p.render.width), static_cast<float>(p.render.height),
                                    /*unused=*/false, &ortho);
        if (result != RESULT_OK) return result;
        p.render.projection = Times(fit->viewMatrix, ortho);
    } else {
        // The target holds only the view, so the projection spans the view's size and the view
        // matrix merely moves its corner to the origin.
        result = mRender->MakeOrtho(fit->view.width, fit->view.height, /*unused=*/false, &ortho);
        if (result != RESULT_OK) return result;
        p.targetProjection = Times(fit->targetViewMatrix, ortho);
    }
    return RESULT_OK;
}

// On failure both mFit and p keep their old values.
ZMResultEnum GameApplication::FitScreenMode(bool windowed, ScreenModeParam& p) {
    ScreenFit fit;
    ZMResultEnum result = ComputeScreenMode(windowed, &fit);
    if (result != RESULT_OK) return result;
    mFit = fit;
    p = fit.param;
    return RESULT_OK;
}

// A fitting that fails for another reason, such as no monitor, also gives false.
bool GameApplication::IsWindowTooLarge() {
    ScreenFit fit;
    return ComputeScreenMode(/*windowed=*/true, &fit) == RESULT_OK && fit.param.tooLarge;
}

void GameApplication::ReleaseRenderTarget() {
    delete mRenderTarget;
    mRenderTarget = nullptr;
}

ZMResultEnum GameApplication::PrepareRenderTarget(const ScreenModeParam& p) {
    // Returns without releasing an existing target; SwitchScreenMode has already done that when it
    // gets here.
    if (!p.useRenderTarget) return RESULT_OK;
    if (mRender == nullptr) return RESULT_FAIL;
    ReleaseRenderTarget();
    render::RenderTarget* target = nullptr;
    ZMResultEnum result =
        mRender->CreateRenderTarget(p.targetWidth, p.targetHeight, &target, /*ortho=*/false);
    if (result != RESULT_OK) return result;
    // The target was created without an ortho projection of its own, so the fitting's projection
    // and viewport mapping are set by hand.
    target->mProjection = p.targetProjection;
    target->mViewportScaleX = p.targetViewportScaleX;
    target->mViewportScaleY = p.targetViewportScaleY;
    target->mViewportOffsetX = p.targetViewportOffsetX;
    target->mViewportOffsetY = p.targetViewportOffsetY;
    // Stored only when complete. After a failure the member stays null, which makes RunFrame try
    // again.
    mRenderTarget = target;
    return RESULT_OK;
}

ZMResultEnum GameApplication::SwitchScreenMode() {
    if (mWindow == nullptr || mRender == nullptr) return RESULT_FAIL;
    // Asks the window for its real state; mWindowed is only the requested start-up mode and is not
    // updated by a switch.
    const bool wasWindowed = mWindow->IsWindowed();
    ScreenFit fit;
    ZMResultEnum result = ComputeScreenMode(!wasWindowed, &fit);
    if (result != RESULT_OK) return result;
    const ScreenModeParam& p = fit.param;
    // A window that does not fit is no error: the switch is declined before anything has changed.
    if (p.tooLarge) return RESULT_OK;

    // A Direct3D 9 device cannot be reset while render targets in its default pool exist, so the
    // target goes first.
    ReleaseRenderTarget();
    ZM_LOG(u"mRender->PrepareSwitchScreenMode()\n");
    result = mRender->PrepareSwitchScreenMode();
    if (result != RESULT_OK) {
        // Nothing of the new mode is in use yet: the old mode keeps its target.
        PrepareRenderTarget(mScreenMode);
        return result;
    }
    // From here the renderer takes the new mode even when its reset fails (it
    // retries the reset with it), so every step runs to the end and the
    // window, the conversion, the bars and the target follow the new mode;
    // the first failure is returned.
    mFit = fit;
    mScreenMode = p;
    ZMResultEnum first = RESULT_OK;
    auto keep = [&first](ZMResultEnum r) {
        if (first == RESULT_OK) first = r;
    };
    const app::IntPair size{p.windowWidth, p.windowHeight};
    // The order depends on the direction. Into full screen, the window changes before the
    // renderer; back to windowed, the size is set first, the renderer switches, and the window
    // changes its mode last.
    if (wasWindowed) {
        ZM_LOG(u"SwitchWindowMode(false)\n");
        keep(mWindow->SwitchWindowMode(size, /*windowed=*/false));
        ZM_LOG(u"mRender->SwitchScreenMode()\n");
        keep(mRender->SwitchScreenMode(p.render));
    } else {
        ZM_LOG(u"mWindow->SetWindowedSize()\n");
        mWindow->SetWindowedSize(size);
        ZM_LOG(u"mRender->SwitchScreenMode()\n");
        keep(mRender->SwitchScreenMode(p.render));
        ZM_LOG(u"SwitchWindowMode(true)\n");
        keep(mWindow->SwitchWindowMode(size, /*windowed=*/true));
    }
    keep(PrepareRenderTarget(p));
    // Compares real states, so listeners hear nothing when the window did not change, even if
    // other steps ran.
    if (mWindow->IsWindowed() != wasWindowed) NotifyScreenModeChanged(mWindow->IsWindowed());
    return first;
}

// The key is only compared, never dereferenced. An object must remove itself before it dies, or
// its callback would still be called.
void GameApplication::AddScreenModeListener(const void* listener, ScreenModeCallback callback) {
    mScreenModeListeners[listener] = std::move(callback);
}

void GameApplication::RemoveScreenModeListener(const void* listener) { mScreenModeListeners.erase(listener); }

void GameApplication::NotifyScreenModeChanged(bool windowed) {
    // A copy, so a listener may unregister itself or others during the call.
    const auto listeners = mScreenModeListeners;
    // A listener removed during this round is still called in it, because the copy keeps its
    // callback.
    for (const auto& [key, callback] : listeners)
        if (callback) callback(windowed);
}

math::Point2& GameApplication::ToGameCoords(math::Point2& out, const math::Point2& in) {
    out = ClientToGame(mFit, in);
    return out;
}

// Orientations 1 and 3 are quarter turns and swap the axes. In an 800x600 window (10, 20) becomes
// (780, 10) for 1 and (20, 590) for 3; other values pass the point through.
math::Point2& GameApplication::RotateCoords(math::Point2& out, const math::Point2& in, int orientation) {
    const float width = mWindow ? static_cast<float>(mWindow->GetWidth()) : 0.0f;
    const float height = mWindow ? static_cast<float>(mWindow->GetHeight()) : 0.0f;
    if (orientation == 1) {
        out = {width - in.y, in.x};
    } else if (orientation == 3) {
        out = {in.y, height - in.x};
    } else {
        out = in;
    }
    return out;
}

}  // namespace framework
