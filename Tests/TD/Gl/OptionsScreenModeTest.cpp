// The options dialog's screen-mode switches on a real X display (the test
// runs under Xvfb): a click on the full-screen switch takes the game's window
// to full screen and one on the window switch back, the profile remembering
// each mode and the switches showing it.
#include <gtest/gtest.h>

#include "Framework/GameWindow.h"
#include "Source/TD/OptionsDialog.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/QuenbySwitchButton.h"
#include "Source/TD/TMessageBox.h"
#include "Tests/TD/DialogTestSupport.h"

namespace {

// The screen of the test's Xvfb.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

class OptionsOnTheDisplay : public dialogtest::DialogTest {
protected:
    void makeWindow(bool windowed) {
        ASSERT_EQ(game().fitTo(kScreenWidth, kScreenHeight, windowed), RESULT_OK);
        window = new framework::GameWindow(game().GetInput());
        game().setWindow(window);
        const framework::ScreenModeParam& p = game().GetScreenFit().param;
        ASSERT_EQ(window->Create({p.windowX, p.windowY}, {p.windowWidth, p.windowHeight},
                                 {static_cast<int>(p.render.width), static_cast<int>(p.render.height)},
                                 p.render.windowed != 0, u"Options on the display"),
                  RESULT_OK);
    }
    OptionsDialog* open() {
        auto* dialog = new OptionsDialog(map());
        EXPECT_EQ(show(dialog), RESULT_OK);
        return dialog;
    }
    framework::GameWindow* window = nullptr;
};

TEST_F(OptionsOnTheDisplay, TheSwitchesTakeTheWindowToFullScreenAndBack) {
    makeWindow(true);
    const int windowedWidth = window->GetWidth();
    EXPECT_LT(windowedWidth, kScreenWidth);
    OptionsDialog* dialog = open();
    EXPECT_EQ(dialog->mWindowSwitch->mSelected, 1u);
    click(642, 510);  // full screen
    EXPECT_FALSE(window->IsWindowed());
    EXPECT_EQ(window->GetWidth(), kScreenWidth);
    EXPECT_EQ(window->GetHeight(), kScreenHeight);
    EXPECT_TRUE(map().mProgress->getFullscreen());
    EXPECT_EQ(dialog->mFullscreenSwitch->mSelected, 1u);
    EXPECT_EQ(dialog->mWindowSwitch->mSelected, 0u);
    click(642, 510);  // selected now: nothing
    EXPECT_FALSE(window->IsWindowed());
    click(382, 510);  // back to the window
    EXPECT_TRUE(window->IsWindowed());
    EXPECT_EQ(window->GetWidth(), windowedWidth);
    EXPECT_FALSE(map().mProgress->getFullscreen());
    EXPECT_EQ(dialog->mWindowSwitch->mSelected, 1u);
    EXPECT_TRUE(manager().GetStack().size() == 1u);
}

}  // namespace
