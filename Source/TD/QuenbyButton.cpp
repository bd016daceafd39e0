/*
 * Builds a button from two state images and a decoration, and animates it from the button state.
 * The object is control, widget and listener at once, so create() first points these roles at one
 * another and then loads the images. After that, OnStateChanged switches the hit testing at once,
 * while Update moves mHover and mPress gradually and derives the opacity and scale from them.
 */
#include "Source/TD/QuenbyButton.h"

#include "Source/TD/QuenbyAnimation.h"

namespace {

// Both are in units per second on a 0..1 value: a full press takes 1 / 5 = 0.2 seconds.
constexpr float kHoverSpeed = 3.0f;
constexpr float kPressSpeed = 5.0f;

}  // namespace

// The base works on this object's own array, so the count must match the size of mStates.
QuenbyButton::QuenbyButton() {
    mStateLayers = mStates;
    mStateCount = 2;
}

QuenbyButton::~QuenbyButton() = default;

const widget::WidgetTypeId& QuenbyButton::GetTypeId() {
    // A derived id counts itself in its base's id, a static the engine hands out as const.
    static widget::WidgetTypeId id(const_cast<widget::WidgetTypeId&>(widget::Button::GetTypeId()));
    return id;
}

ZMResultEnum QuenbyButton::create(file::ImageContainer* container, const base::WString& normal,
                                  const base::WString& over, const base::WString& decoration) {
    ZMResultEnum result = Attach(this, false);
    if (result != RESULT_OK) return result;
    widget::Widget::SetRootLayer(static_cast<layer::Layer*>(this), false);
    widget::Widget::SetListener(static_cast<widget::WidgetListener*>(this), false);
    // The image calls below pass just layer names, so the container and the owner fields have to
    // be set before them.
    mContainer = container;
    mOwnsContainer = 0;
    mOwnerWidget = this;
    gui::GameControlHelper::mListener = static_cast<widget::WidgetHitTestListener*>(this);
    gui::GameControlHelper::mRootLayer = this;
    result = SetStateImage(IMAGE_NORMAL, normal, nullptr);
    if (result != RESULT_OK) return result;
    result = SetStateImage(IMAGE_OVER, over, nullptr);
    if (result != RESULT_OK) return result;
    ArrangeStates();
    result = AddImage(decoration, MODE_STATIC);
    if (result != RESULT_OK) return result;
    // Sets the first hit flags: the normal image takes hits, the over image does not.
    return OnStateChanged(STATE_NORMAL);
}

ZMResultEnum QuenbyButton::Update(float dt) {
    const std::int32_t state = GetState();
    mHover = quenby::approach(mHover, state == STATE_HOVER || state == STATE_PRESSED ? 1.0f : 0.0f,
                              kHoverSpeed, dt);
    mPress = quenby::approach(mPress, state == STATE_PRESSED ? 1.0f : 0.0f, kPressSpeed, dt);
    if (mStates[IMAGE_OVER] != nullptr) mStates[IMAGE_OVER]->mAlpha = mHover;
    // The normal image stays opaque until the over image nearly covers it, so the background does
    // not show through early in the fade. At mHover 0.95 its alpha is 1 - 0.05 * 10 = 0.5.
    if (mStates[IMAGE_NORMAL] != nullptr)
        mStates[IMAGE_NORMAL]->mAlpha = mHover > 0.9f ? 1.0f - (mHover - 0.9f) * 10.0f : 1.0f;
    quenby::setScale(*this, 1.0f - quenby::ease(mPress) * 0.05f);
    return RESULT_OK;
}

// Exactly one of the two images takes hits in any state, whatever the fade in Update has reached.
ZMResultEnum QuenbyButton::OnStateChanged(std::int32_t state) {
    const bool normal = state == STATE_NORMAL;
    if (mStates[IMAGE_NORMAL] != nullptr) mStates[IMAGE_NORMAL]->mHitTestable = normal ? 1 : 0;
    if (mStates[IMAGE_OVER] != nullptr) mStates[IMAGE_OVER]->mHitTestable = normal ? 0 : 1;
    return RESULT_OK;
}
