/*
 * Shows a caption and a message over the current screen, and provides the loader of the modal
 * layout that the name input also uses. The opener puts the return state both in the window and in
 * the map; the window's copy serves when the message closes itself. Clicks are answered by button
 * name and change no state here.
 */
#include "Source/TD/HUDModalMessage.h"

#include "Source/TD/HUD.h"
#include "Source/TD/HUDMainMenu.h"
#include "Source/TD/TDMap.h"

void HUD::showModalMessage(std::int32_t returnState, const base::WString& caption,
                           const base::WString& message) {
    openWindow(std::make_unique<HUDModalMessage>(mMap, caption, message, returnState));
    mMap.mState = STATE_MODAL_MESSAGE;
    mMap.mReturnState = returnState;
}

void loadModalLayout(HUDWindow& window, HUDButtonOverList* buttons) {
    window.loadHoverLayout(HUDModalMessage::kLayout, {}, hoverLabelFont, buttons);
}

HUDModalMessage::HUDModalMessage(TDMap& map, const base::WString& caption, const base::WString& message,
                                 std::int32_t restoreState)
    : mRestoreState(restoreState), mMap(map) {
    mDrawLayer = 1;
    loadModalLayout(*this, &mHoverButtons);
    setFrameVisible(u"input", false);
    setText(u"caption", caption);
    setText(u"message", message);
    if (HUDButtonOver* ok = findHoverButton(u"ok")) ok->mOffsetX = kOkShift;
    // HUDModalDialog runs this constructor first and then reverses this line and the shift above
    // it, so both must stay plain settings of the buttons.
    if (HUDButtonOver* cancel = findHoverButton(u"cancel")) cancel->mVisible = 0;
}

HUDModalMessage::~HUDModalMessage() = default;

HUDButtonOver* HUDModalMessage::findHoverButton(const base::WString& name) const {
    return hoverButtonNamed(mHoverButtons, name);
}

void HUDModalMessage::draw(render::Graphics* graphics) {
    HUDWindow::draw(graphics);
    drawHoverButtons(mHoverButtons, graphics);
}

void HUDModalMessage::update(float dt) { updateHoverScreen(*this, mHoverButtons, dt); }

void HUDModalMessage::onClosed() {
    // The state is written only while the game is still in the message state, so a state set
    // meanwhile by other code is kept. With -1 nothing is written.
    if (mRestoreState != -1 && mMap.mState == STATE_MODAL_MESSAGE)
        mMap.mState = static_cast<TDGameState>(mRestoreState);
}

void HUDModalMessage::onMouseMove(int x, int y) {
    HUDWindow::onMouseMove(x, y);
    moveHoverButtons(mHoverButtons, x, y);
}

void HUDModalMessage::onMouseUp(int x, int y) { releaseHoverButtons(mHoverButtons, x, y); }

void HUDModalMessage::onMouseDown(int x, int y) { pressHoverButtons(mHoverButtons, x, y); }

base::WString HUDModalMessage::onClick(int x, int y) { return clickHoverButtons(mHoverButtons, x, y); }
