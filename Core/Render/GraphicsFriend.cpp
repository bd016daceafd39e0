/*
 * Caches a draw context's renderer and the address of its state, then submits that state on
 * request. SetGraphics must run again if the context's renderer pointer changes.
 */
#include "Core/Render/GraphicsFriend.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"

namespace render {

void GraphicsFriend::SetGraphics(Graphics* graphics) {
    mGraphics = graphics;
    mRender = graphics ? graphics->mRender : nullptr;
    mState = graphics ? &graphics->mState : nullptr;
}

ZMResultEnum GraphicsFriend::ApplyState() {
    if (!mGraphics || !mRender) {
        return RESULT_FAIL;
    }
    mRender->SetDrawState(mState, mGraphics->mStateDirty != 0);
    mGraphics->mStateDirty = 0;
    return RESULT_OK;
}

}  // namespace render
