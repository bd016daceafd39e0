// One frame: device test, input, updates, deferred deletion, drawing, present.
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Transform2D.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"

namespace framework {

namespace {

const render::Color kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

ZMResultEnum GameApplication::RunFrame(float dt) {
    if (mRender == nullptr) return RESULT_FAIL;
    if (!mRender->CanRender()) {
        // Nothing recorded for a frame that is not drawn may reach a later replay.
        mRender->mCommands.Seek(0, base::Stream::SEEK_FROM_START);
        return RESULT_OK;
    }
    ZMResultEnum result = RESULT_OK;
    if (mInput && (result = mInput->Update()) != RESULT_OK) return result;
    if ((result = Update(dt)) != RESULT_OK) return result;
    if (mFrameManager && (result = mFrameManager->Process(dt)) != RESULT_OK) return result;
    DeleteDeferred();
    // A target lost in a failed switch is made again before it is drawn into.
    if (mScreenMode.useRenderTarget && mRenderTarget == nullptr &&
        (result = PrepareRenderTarget(mScreenMode)) != RESULT_OK)
        return result;

    if ((result = mRender->BeginScene()) != RESULT_OK) {
        // The caches' frames that did begin are ended with the scene.
        mRender->EndScene();
        mRender->FlushCommands();
        return result;
    }
    result = DrawScene();
    if (result != RESULT_OK) {
        // Close the scene and replay what was recorded without presenting it:
        // the caches end their frame, the stream is rewound and the device
        // gets the states the renderer believes it has, so the next frame
        // starts clean instead of failing its BeginScene for good.
        mRender->EndScene();
        mRender->FlushCommands();
        return result;
    }
    if ((result = mRender->EndScene()) != RESULT_OK) {
        mRender->FlushCommands();
        return result;
    }
    if ((result = mRender->Present()) != RESULT_OK) {
        mRender->FlushCommands();
        return result;
    }
    return mRender->FlushCommands();
}

ZMResultEnum GameApplication::DrawScene() {
    render::Graphics graphics(mRender.get());
    ZMResultEnum result = graphics.Clear(kOpaqueBlack, 1.0f);
    if (result != RESULT_OK) return result;
    if (mRenderTarget == nullptr) {
        if (mFrameManager && (result = mFrameManager->Draw(&graphics)) != RESULT_OK) return result;
    } else {
        {
            render::Graphics target(mRenderTarget);
            if ((result = target.Clear(kOpaqueBlack, 1.0f)) != RESULT_OK) return result;
            if (mFrameManager && (result = mFrameManager->Draw(&target)) != RESULT_OK) return result;
        }
        math::Transform2D placement;
        placement.Scale(mFit.targetDrawScaleX, mFit.targetDrawScaleY);
        placement.Translate(mFit.targetDrawCentreX, mFit.targetDrawCentreY);
        graphics.DrawImage(mRenderTarget)
            .Transform(placement)
            ->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
    }
    if (mFit.barsShown && (result = DrawBorders(&graphics)) != RESULT_OK) return result;
    return RESULT_OK;
}

ZMResultEnum GameApplication::DrawBorders(render::Graphics* graphics) {
    graphics->mColor = kOpaqueBlack;
    graphics->FillRect(mFit.bar1);
    graphics->FillRect(mFit.bar2);
    return RESULT_OK;
}

}  // namespace framework
