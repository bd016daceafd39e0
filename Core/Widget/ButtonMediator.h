#pragma once
// The behaviour of a Button: its states follow the hover focus, the hidden
// state and the capture; every change goes through OnStateChanged first,
// which may refuse it (a non-zero code leaves the old state).
#include <cstdint>

#include "Core/Widget/WidgetMediator.h"

namespace widget {

class Button;

class ButtonMediator : public WidgetMediator {
public:
    ButtonMediator() = default;

    ZMResultEnum OnFocus(bool focus) override;
    ZMResultEnum OnHiddenChanged(bool hidden) override;
    // Releases the capture, lets the hover follow the pointer, then clicks
    // when the pointer is still over the button.
    ZMResultEnum OnCapturedMouseUp(const CaptureInfo& capture, const math::Point3& point,
                                   std::int32_t button) override;
    ZMResultEnum OnWidgetMouseDown(const math::Point3& point, std::int32_t button) override;
    ZMResultEnum GetCaptureInfo(const math::Point3& point, CaptureInfo* out) override;

    // The button listens to this mediator (with hook drawing); owned: the
    // button deletes it.
    virtual ZMResultEnum Attach(Button* button, bool owned);
    // The hook of skinned buttons that swap their images.
    virtual ZMResultEnum OnStateChanged(std::int32_t) { return RESULT_OK; }

    Button* GetButton() const { return mButton; }

protected:
    ZMResultEnum SetState(std::int32_t state);

    Button* mButton = nullptr;
};

}  // namespace widget
