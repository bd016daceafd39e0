/*
 * Builds a button with normal, over and selected images and blends between them. create() connects
 * the control, widget and listener roles, loads the images and applies the first look. setChecked
 * only records the choice and switches the listeners; the visible change comes from Update, which
 * moves mHover and mSelectedValue toward their targets. OnStateChanged handles hit testing apart
 * from both.
 */
#include "Source/TD/QuenbySwitchButton.h"

#include "Core/Widget/TrapHitTestListener.h"
#include "Source/TD/QuenbyAnimation.h"

namespace {

// Units per second on 0..1 values: hovering takes a third of a second, selecting a fifth.
constexpr float kHoverSpeed = 3.0f;
constexpr float kSelectSpeed = 5.0f;

}  // namespace

QuenbySwitchButton::QuenbySwitchButton() {
    // The base works on this object's own array, so the count must match the three images.
    mStateLayers = mStates;
    mStateCount = 3;
}

QuenbySwitchButton::~QuenbySwitchButton() = default;

const widget::WidgetTypeId& QuenbySwitchButton::GetTypeId() {
    // A derived id counts itself in its base's id, a static the engine hands out as const.
    static widget::WidgetTypeId id(const_cast<widget::WidgetTypeId&>(widget::Button::GetTypeId()));
    return id;
}

ZMResultEnum QuenbySwitchButton::create(file::ImageContainer* container, const base::WString& normal,
                                        const base::WString& over, const base::WString& selected,
                                        const base::WString& decoration) {
    ZMResultEnum result = Attach(this, false);
    if (result != RESULT_OK) return result;
    widget::Widget::SetRootLayer(static_cast<layer::Layer*>(this), false);
    widget::Widget::SetListener(static_cast<widget::WidgetListener*>(this), false);
    mContainer = container;
    mOwnsContainer = 0;
    mOwnerWidget = this;
    gui::GameControlHelper::mListener = static_cast<widget::WidgetHitTestListener*>(this);
    gui::GameControlHelper::mRootLayer = this;
    layer::Layer* chosen = nullptr;
    result = SetStateImage(IMAGE_SELECTED, selected, &chosen);
    if (result != RESULT_OK) return result;
    // The selected image answers to the trap listener, not to this button's own, and setChecked
    // leaves that as it is.
    if (chosen != nullptr) chosen->SetListener(GetTrapListener());
    result = SetStateImage(IMAGE_NORMAL, normal, nullptr);
    if (result != RESULT_OK) return result;
    result = SetStateImage(IMAGE_OVER, over, nullptr);
    if (result != RESULT_OK) return result;
    ArrangeStates();
    result = AddImage(decoration, MODE_STATIC);
    if (result != RESULT_OK) return result;
    result = OnStateChanged(STATE_NORMAL);
    if (result != RESULT_OK) return result;
    // A step of zero time moves no animation but applies the opacities and the scale before the
    // first frame.
    return Update(0.0f);
}

// While checked, the normal and over images have no listener; unchecking gives them this button's
// again. No listener is told of the change from here.
void QuenbySwitchButton::setChecked(bool checked) {
    mSelected = checked ? 1 : 0;
    layer::HitTestListener* listener = checked ? nullptr : static_cast<widget::WidgetHitTestListener*>(this);
    for (std::int32_t index : {IMAGE_NORMAL, IMAGE_OVER}) {
        if (mStates[index] != nullptr) mStates[index]->SetListener(listener);
    }
}

ZMResultEnum QuenbySwitchButton::Update(float dt) {
    const std::int32_t state = GetState();
    mHover = quenby::approach(mHover, state == STATE_HOVER || state == STATE_PRESSED ? 1.0f : 0.0f,
                              kHoverSpeed, dt);
    mSelectedValue = quenby::approach(mSelectedValue, mSelected != 0 ? 1.0f : 0.0f, kSelectSpeed, dt);
    // Fades both unselected images together as the selection grows. The selected image is opaque
    // from 0.1 on, about 0.02 seconds after checking, so it covers them while they fade: at 0.05
    // its alpha is 0.5.
    const float unselected = 1.0f - mSelectedValue;
    if (mStates[IMAGE_OVER] != nullptr) mStates[IMAGE_OVER]->mAlpha = unselected * mHover;
    if (mStates[IMAGE_NORMAL] != nullptr)
        mStates[IMAGE_NORMAL]->mAlpha = unselected * (mHover > 0.9f ? 1.0f - (mHover - 0.9f) * 10.0f : 1.0f);
    if (mStates[IMAGE_SELECTED] != nullptr)
        mStates[IMAGE_SELECTED]->mAlpha = mSelectedValue < 0.1f ? 10.0f * mSelectedValue : 1.0f;
    // Hovering enlarges the button up to 1.1; halfway, ease gives 0.5 and the scale is 1.05.
    quenby::setScale(*this, 1.0f + quenby::ease(mHover) * 0.1f);
    return RESULT_OK;
}

// The normal and over images swap hit testing at once, without waiting for the fade; the selected
// image's flag is not touched.
ZMResultEnum QuenbySwitchButton::OnStateChanged(std::int32_t state) {
    const bool normal = state == STATE_NORMAL;
    if (mStates[IMAGE_NORMAL] != nullptr) mStates[IMAGE_NORMAL]->mHitTestable = normal ? 1 : 0;
    if (mStates[IMAGE_OVER] != nullptr) mStates[IMAGE_OVER]->mHitTestable = normal ? 0 : 1;
    return RESULT_OK;
}
