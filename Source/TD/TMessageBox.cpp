/*
 * Builds the box in Init and turns a click into a close and, for a confirmed box, an action handed
 * to the map. Init opens the layout before anything else, since the background, texts and buttons
 * are made from its layers, and it stops at the first step that fails. The button pointers filled
 * there are what OnClick compares the clicked button with.
 */
#include "Source/TD/TMessageBox.h"

#include <memory>

#include "Core/Layer/TextLayer.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/QuenbyButton.h"
#include "Source/TD/TDMap.h"

namespace {

constexpr float kButtonY = 500.0f;

}  // namespace

TMessageBox::TMessageBox(const base::WString& messageKey, const base::WString& action, TDMap* map)
    : mMessageKey(messageKey), mAction(action), mMap(map) {}

TMessageBox::~TMessageBox() = default;

ZMResultEnum TMessageBox::addButton(QuenbyButton** out, float x, const base::WString& labelKey,
                                    const base::WString& labelLayer) {
    // The unique_ptr frees the button if create fails; past that point the pointer goes to the
    // caller's field.
    auto button = std::make_unique<QuenbyButton>();
    ZMResultEnum result =
        button->create(mContainer, u"button/b1_normal", u"button/b1_over", u"button/b1_ok/label");
    if (result != RESULT_OK) return result;
    button->SetButtonListener(this);
    button->SetPosition(math::Point3{x, kButtonY, 0.0f});
    result = AddChild(button.get(), nullptr);
    *out = button.release();
    if (result != RESULT_OK) return result;
    layer::TextLayer* label = nullptr;
    // The label is added to the box, not to the button, so it needs the same position set a second
    // time.
    result = addLocalizedText(labelLayer, labelKey, hudServices().fontMain42_2, &label);
    if (result != RESULT_OK) return result;
    label->SetPosition(math::Point3{x, kButtonY, 0.0f});
    return RESULT_OK;
}

ZMResultEnum TMessageBox::Init() {
    ZMResultEnum result = OpenLayout(kLayout, this, static_cast<widget::WidgetHitTestListener*>(this));
    if (result != RESULT_OK) return result;
    result = AddStaticImage(u"back");
    if (result != RESULT_OK) return result;
    result = addLocalizedText(u"text/message", mMessageKey, hudServices().fontMain42_3, nullptr);
    if (result != RESULT_OK) return result;
    // With no action the lone OK sits at 512 and mActionButton stays null, so OnClick can only
    // match the close button.
    if (mAction.empty()) return addButton(&mCloseButton, 512.0f, u"b1_ok", u"button/b1_ok/label");
    result = addButton(&mActionButton, 400.0f, u"b1_ok", u"button/b1_ok/label");
    if (result != RESULT_OK) return result;
    return addButton(&mCloseButton, 620.0f, u"b1_cancel", u"button/b1_cancel/label");
}

ZMResultEnum TMessageBox::OnClick(widget::Button* button) {
    hudServices().play(u"simple");
    if (button == static_cast<widget::Button*>(mCloseButton)) return Close(true);
    if (button != static_cast<widget::Button*>(mActionButton)) return RESULT_OK;
    // Close comes before the callback, and its result is held so that the map's reaction cannot
    // change what is returned.
    const ZMResultEnum result = Close(true);
    // The box is only queued for removal: it is still whole here.
    if (mMap != nullptr) mMap->onMessageBoxAction(mAction);
    return result;
}
