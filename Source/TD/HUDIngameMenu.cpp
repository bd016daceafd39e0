/*
 * Adds a list of hover buttons to an ordinary window: the constructor fills it from the layout,
 * and the other methods pass their calls on to it. Drawing, updates and moves reach the window
 * first, while presses, releases and clicks go to the hover buttons alone.
 */
#include "Source/TD/HUDIngameMenu.h"

#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"

HUDIngameMenu::HUDIngameMenu() {
    // The callback borrows this local by reference, so it must not be used after the constructor
    // ends.
    const FontRef labels = hudServices().fontMain42_2;
    loadHoverLayout(
        kLayout, {kMenuIcon}, [&labels](const base::WString&) { return labels; }, &mHoverButtons);
    mFont = hudServices().fontMain80;
    setText(u"caption", LocalStrings::GetInstance()->get(u"ingame_caption"));
}

// The hover buttons go front first, then the layout with the window.
HUDIngameMenu::~HUDIngameMenu() {
    while (!mHoverButtons.empty()) mHoverButtons.erase(mHoverButtons.begin());
}

void HUDIngameMenu::draw(render::Graphics* graphics) {
    HUDWindow::draw(graphics);
    drawHoverButtons(mHoverButtons, graphics);
    // This second pass puts the icon over the buttons just drawn.
    for (const auto& frame : mFrames) {
        if (frame->mName == kMenuIcon) drawFrame(graphics, *frame);
    }
}

void HUDIngameMenu::update(float dt) {
    HUDWindow::update(dt);
    updateHoverButtons(mHoverButtons, dt);
}

void HUDIngameMenu::onMouseMove(int x, int y) {
    HUDWindow::onMouseMove(x, y);
    moveHoverButtons(mHoverButtons, x, y);
}

void HUDIngameMenu::onMouseUp(int x, int y) { releaseHoverButtons(mHoverButtons, x, y); }

void HUDIngameMenu::onMouseDown(int x, int y) { pressHoverButtons(mHoverButtons, x, y); }

base::WString HUDIngameMenu::onClick(int x, int y) { return clickHoverButtons(mHoverButtons, x, y); }
