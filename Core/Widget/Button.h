#pragma once
// A push button: normal (0), hover (1) and pressed (2). The behaviour lives in
// a ButtonMediator, whose hit-test part the button's layers must carry. A
// click needs a press and a release over the same button.
#include <cstdint>

#include "Core/Base/Delegate.h"
#include "Core/Base/SharedOwner.h"
#include "Core/Widget/Widget.h"

namespace widget {

class ButtonListener;
class ButtonMediator;

class Button : public Widget {
public:
    enum : std::int32_t { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2 };
    using ClickDelegate = base::Delegate1<Button*, ZMResultEnum>;

    // Captures on press, enabled.
    Button();
    // Deletes an owned mediator.
    ~Button() override;

    const WidgetTypeId& GetTypeId() override;
    // The click delegate, then the listener; the first non-zero code stops.
    virtual ZMResultEnum Click();

    void SetButtonListener(ButtonListener* listener) { mButtonListener = listener; }
    ButtonListener* GetButtonListener() const { return mButtonListener; }
    void SetClickDelegate(const base::SharedOwner<ClickDelegate>& delegate) { mClickDelegate = delegate; }
    ButtonMediator* GetMediator() const { return mMediator; }
    std::int32_t GetState() const { return mState; }

private:
    ButtonMediator* mMediator = nullptr;
    std::uint8_t mOwnsMediator = 0;
    ButtonListener* mButtonListener = nullptr;
    base::SharedOwner<ClickDelegate> mClickDelegate;
    std::int32_t mState = STATE_NORMAL;

    friend class ButtonMediator;
};

}  // namespace widget
