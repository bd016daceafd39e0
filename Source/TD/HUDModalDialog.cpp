/*
 * Turns the one-button message into a question with two answers. The base constructor lays out the
 * window, the constructor here takes back its shift of "ok" and its hiding of "cancel", and the
 * release of the pointer picks the virtual handler that a derived dialog can override.
 */
#include "Source/TD/HUDModalDialog.h"

#include "Source/TD/HUD.h"
#include "Source/TD/TDMap.h"

void HUD::showModalDialog(std::int32_t returnState, const base::WString& caption,
                          const base::WString& message) {
    openWindow(std::make_unique<HUDModalDialog>(mMap, caption, message));
    mMap.mState = STATE_MODAL_MESSAGE;
    mMap.mReturnState = returnState;
}

// The base gets -1, so closing the dialog restores no state by itself; showModalDialog leaves the
// return state in the map.
HUDModalDialog::HUDModalDialog(TDMap& map, const base::WString& caption, const base::WString& message)
    : HUDModalMessage(map, caption, message, -1) {
    if (HUDButtonOver* ok = findHoverButton(u"ok")) ok->mOffsetX = 0.0f;
    if (HUDButtonOver* cancel = findHoverButton(u"cancel")) cancel->mVisible = 1;
}

HUDModalDialog::~HUDModalDialog() = default;

void HUDModalDialog::onMouseUp(int x, int y) {
    // The decision is taken at the release, wherever the press was.
    HUDButtonOver* cancel = findHoverButton(u"cancel");
    HUDButtonOver* ok = findHoverButton(u"ok");
    releaseHoverButtons(mHoverButtons, x, y);
    // "cancel" is tested first and wins if the two buttons overlap.
    if (cancel != nullptr && cancel->contains(x, y)) {
        onCancel();
    } else if (ok != nullptr && ok->contains(x, y)) {
        onConfirm();
    }
}

void HUDModalDialog::onConfirm() { mOpen = 0; }

void HUDModalDialog::onCancel() { mOpen = 0; }
