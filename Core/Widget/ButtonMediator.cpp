/*
 * Turns hover, hidden and mouse events into a button's state and its clicks. Attach must come
 * first, since without a button no handler changes a state. A press sets the pressed state; the
 * captured release then leads to hover and a click, or to normal when the pointer has left the
 * button.
 */
#include "Core/Widget/ButtonMediator.h"

#include "Core/Widget/Button.h"
#include "Core/Widget/CaptureInfo.h"

namespace widget {

ZMResultEnum ButtonMediator::Attach(Button* button, bool owned) {
    mButton = button;
    if (button) {
        button->SetListener(static_cast<WidgetListener*>(this), /*hookDraw=*/true);
        button->mMediator = this;
        button->mOwnsMediator = owned ? 1 : 0;
    }
    SetWidget(button);
    return RESULT_OK;
}

ZMResultEnum ButtonMediator::SetState(std::int32_t state) {
    if (!mButton || mButton->mState == state) {
        return RESULT_OK;
    }
    // Runs only for a real change, and before the new state is stored, so the hook still sees the
    // old one through GetState.
    const ZMResultEnum result = OnStateChanged(state);
    if (result != RESULT_OK) {
        return result;
    }
    mButton->mState = state;
    return RESULT_OK;
}

ZMResultEnum ButtonMediator::OnFocus(bool focus) {
    if (!mButton) {
        return RESULT_OK;
    }
    std::int32_t state = Button::STATE_NORMAL;
    if (focus && !mButton->IsHiddenOrEffective()) {
        // Coming back over the button during a held press shows it pressed again; leaving it shows
        // normal even though the capture lasts.
        state = mButton->mCaptured ? Button::STATE_PRESSED : Button::STATE_HOVER;
    }
    return SetState(state);
}

ZMResultEnum ButtonMediator::OnHiddenChanged(bool hidden) {
    if (!mButton) {
        return RESULT_OK;
    }
    return SetState(!hidden && mButton->mHover ? Button::STATE_HOVER : Button::STATE_NORMAL);
}

ZMResultEnum ButtonMediator::OnCapturedMouseUp(const CaptureInfo& capture, const math::Point3& point,
                                               std::int32_t button) {
    // The base call must come first, because mHover below has to tell where the mouse was
    // released.
    ZMResultEnum result = WidgetListener::OnCapturedMouseUp(capture, point, button);
    if (result != RESULT_OK || !mButton) {
        return result;
    }
    if (mButton->mHover) {
        // Set before the click, so click handlers find the button in the hover state, and a
        // refused change also cancels the click.
        result = SetState(Button::STATE_HOVER);
        if (result != RESULT_OK) {
            return result;
        }
        return mButton->Click();
    }
    return SetState(Button::STATE_NORMAL);
}

ZMResultEnum ButtonMediator::OnWidgetMouseDown(const math::Point3&, std::int32_t) {
    return SetState(Button::STATE_PRESSED);
}

ZMResultEnum ButtonMediator::GetCaptureInfo(const math::Point3& point, CaptureInfo* out) {
    // Without a button this still succeeds, with a null widget and layer.
    out->widget = mButton;
    out->layer = mButton ? mButton->GetRootLayer() : nullptr;
    out->point = point;
    out->toParent = 1;
    return RESULT_OK;
}

}  // namespace widget
