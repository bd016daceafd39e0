/*
 * Passes clicks on to the delegate and the listener, and frees the mediator if owned;
 * ButtonMediator changes the state and calls Click.
 */
#include "Core/Widget/Button.h"

#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/ButtonMediator.h"

namespace widget {

Button::Button() {
    mCaptureOnPress = 1;
    mEnabled = 1;
}

Button::~Button() {
    if (mOwnsMediator) {
        delete mMediator;
    }
}

const WidgetTypeId& Button::GetTypeId() {
    // Built once, on the first call, and shared by every Button.
    static WidgetTypeId id(Widget::GetRootTypeId());
    return id;
}

ZMResultEnum Button::Click() {
    if (mClickDelegate.Get()) {
        const ZMResultEnum result = mClickDelegate->Invoke(this);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return mButtonListener ? mButtonListener->OnClick(this) : RESULT_OK;
}

}  // namespace widget
