// The message box (one OK, or OK with an action and Cancel) and the options
// dialog (volumes by slider and by the minus and plus buttons, the screen-mode
// switches, the developer button, closing), driven through the frame manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/ButtonListener.h"
#include "Framework/GameWindow.h"
#include "Platform/Bass/Bass.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/OptionsDialog.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/QuenbyButton.h"
#include "Source/TD/QuenbySlider.h"
#include "Source/TD/QuenbySwitchButton.h"
#include "Source/TD/Sound.h"
#include "Source/TD/SoundSystem.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TMessageBox.h"
#include "Tests/Platform/Bass/BassFixtures.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/TD/DialogTestSupport.h"

namespace {

using testfile::N;

// The text layers of a dialog, as "text at x,y".
std::vector<std::string> textsOf(const gui::GameControlHelper& helper) {
    // The result keeps the order of GetCreatedLayers(), and callers compare whole lists, so a
    // dialog that creates its text layers in another order fails these tests even if it looks the
    // same.
    std::vector<std::string> out;
    for (layer::Layer* l : helper.GetCreatedLayers()) {
        if (auto* text = dynamic_cast<layer::TextLayer*>(l)) {
            // The casts drop the fraction, so a layer at 511.9 would read 511. The position is the
            // layer's own, without its parent's: the caption of a switch that is clicked at
            // 642,510 still reads "0,0".
            out.push_back(N(text->mText) + " at " + std::to_string(static_cast<int>(text->GetPosition().x)) +
                          "," + std::to_string(static_cast<int>(text->GetPosition().y)));
        }
    }
    return out;
}

// Adds nothing to its base. It only gives the message box tests a suite of their own.
class MessageBox : public dialogtest::DialogTest {};

// An empty action is what selects the one-button form: the action button stays null and the close
// button takes the centre, x 512, with the caption OK instead of Cancel.
TEST_F(MessageBox, WithoutAnActionItHasOneOkAtTheCentre) {
    auto* box = new TMessageBox(u"message", u"", &map());
    ASSERT_EQ(show(box), RESULT_OK);
    ASSERT_NE(box->mCloseButton, nullptr);
    EXPECT_EQ(box->mActionButton, nullptr);
    EXPECT_FLOAT_EQ(box->mCloseButton->GetPosition().x, 512.0f);
    EXPECT_FLOAT_EQ(box->mCloseButton->GetPosition().y, 500.0f);
    EXPECT_EQ(textsOf(*box), (std::vector<std::string>{"Really? at 512,380", "OK at 512,500"}));
    EXPECT_EQ(box->mHidden, 0u);
    // Whatever was played while the box opened is dropped here, because the check after the click
    // compares the whole list and not just its last entry.
    sounds.clear();
    click(512, 500);
    EXPECT_EQ(sounds, (std::vector<std::string>{"simple"}));
    EXPECT_FALSE(inStack(box));
}

// With an action the box has two buttons in one row. The close button moves from 512 to 620 and
// reads Cancel, and the new button at 400 takes over the caption OK.
TEST_F(MessageBox, OkCarriesTheActionAndCancelOnlyCloses) {
    struct Case {
        const char* name;
        float x;
        TDGameState stateAfter;
    };
    const Case cases[] = {
        // "restart" starts the level again; with no level file it cannot, and the level selection opens.
        {"cancel", 620, STATE_MAIN_MENU},
        {"ok", 400, STATE_LEVEL_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases must start from the main menu. For Cancel an unchanged state is the proof
        // that no action ran, and for OK the change to the level selection is the proof that one
        // did.
        map().mState = STATE_MAIN_MENU;
        auto* box = new TMessageBox(u"message", u"restart", &map());
        ASSERT_EQ(show(box), RESULT_OK);
        ASSERT_NE(box->mActionButton, nullptr);
        EXPECT_FLOAT_EQ(box->mActionButton->GetPosition().x, 400.0f);
        EXPECT_FLOAT_EQ(box->mCloseButton->GetPosition().x, 620.0f);
        EXPECT_EQ(textsOf(*box),
                  (std::vector<std::string>{"Really? at 512,380", "OK at 400,500", "Cancel at 620,500"}));
        click(c.x, 500);
        EXPECT_FALSE(inStack(box));
        EXPECT_EQ(map().mState, c.stateAfter);
    }
}

// The same point is clicked twice, once without the box and once under it. The listener's count
// going to 1 and staying there shows that the box keeps the click from the board.
TEST_F(MessageBox, ItTakesEveryPointerEventWhileShown) {
    // A board below with a button of its own, away from the box.
    auto* board = new widget::BaseBoard();
    board->SetRect(0, 0, 1024, 768);
    manager().AddFrame(board, false, true, false);
    // The container stays open until the test ends, so it outlives the button made from it, which
    // is deleted on the last line.
    std::unique_ptr<file::ImageContainer> layout(
        file::FileManager::GetInstance()->OpenImageContainer(u"td/data/mm"));
    auto* below = new QuenbyButton();
    ASSERT_EQ(below->create(layout.get(), u"button/b1_normal", u"button/b1_over", u"button/b1_ok/label"),
              RESULT_OK);
    board->AddChild(below, nullptr);
    struct Clicks : widget::ButtonListener {
        ZMResultEnum OnClick(widget::Button*) override {
            ++count;
            return RESULT_OK;
        }
        int count = 0;
    } clicks;
    below->SetButtonListener(&clicks);
    // This first click proves that 100,30 really hits the button. Without it the later check would
    // also pass if the point were simply beside the button.
    click(100, 30);
    EXPECT_EQ(clicks.count, 1);
    auto* box = new TMessageBox(u"message", u"", &map());
    ASSERT_EQ(show(box), RESULT_OK);
    EXPECT_EQ(manager().GetActiveFrame(), box);
    click(100, 30);
    EXPECT_EQ(clicks.count, 1);
    // A click outside the buttons is swallowed but does not dismiss the box.
    EXPECT_TRUE(inStack(box));
    // The button leaves the board before it is deleted, so the board keeps no pointer to a dead
    // child. Both steps come while the listener, a local of this test, still exists.
    board->RemoveChild(below, true);
    delete below;
}

// This box is never handed to the manager, so it can live on the stack. Init must report the
// failure and leave neither a close button nor a half-built list of children.
TEST_F(MessageBox, AMissingLayoutFailsInitAndBuildsNothing) {
    std::filesystem::remove_all("td/data/mm");
    TMessageBox box(u"message", u"", &map());
    EXPECT_NE(box.Init(), RESULT_OK);
    EXPECT_EQ(box.mCloseButton, nullptr);
    EXPECT_TRUE(box.GetChildren().empty());
}

TEST_F(MessageBox, TheBoardMakesTheBoxesOfTheScreens) {
    // The board has to be shown first, since the factory checked on the next line is expected to
    // be set by then. An empty std::function would throw when called.
    ASSERT_NE(game().showBoard(), nullptr);
    ASSERT_TRUE(hudServices().makeMessageBox);
    // The factory hands over ownership and the box is not shown, so the unique_ptr destroys it at
    // the end of the test. The cast below yields null if another kind of dialog was made.
    std::unique_ptr<widget::Dialog> made = hudServices().makeMessageBox(u"profile_corrupt", u"mmenu");
    auto* box = dynamic_cast<TMessageBox*>(made.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mMessageKey, u"profile_corrupt");
    EXPECT_EQ(box->mAction, u"mmenu");
}

class Options : public dialogtest::DialogTest {
protected:
    // Set the profile's volumes before calling this, because the sliders take their starting
    // values while the dialog is shown. The check inside is an EXPECT since gtest's ASSERT macros
    // need a function that returns void, so the dialog comes back even after a failure.
    OptionsDialog* open() {
        auto* dialog = new OptionsDialog(map());
        EXPECT_EQ(show(dialog), RESULT_OK);
        return dialog;
    }
    // The screen point of a slider's knob centre.
    static float knobX(const QuenbySlider& slider) {
        // The knob holder's position is relative to the slider, so the slider's own position is
        // added to get a point the mouse calls can use.
        return slider.knobHolder()->GetPosition().x + slider.GetPosition().x;
    }
};

TEST_F(Options, TheSlidersStartAtTheSavedVolumes) {
    map().mProgress->setMusicVolume(0.1f);
    map().mProgress->setSoundVolume(0.9f);
    OptionsDialog* dialog = open();
    EXPECT_EQ(dialog->GetName(), "Options");
    // The casts give the braced list one element type, which a range-for needs. The null check
    // inside also guards the dereferences further down the test.
    for (widget::Widget* w :
         {static_cast<widget::Widget*>(dialog->mMusicDec), static_cast<widget::Widget*>(dialog->mOkButton),
          static_cast<widget::Widget*>(dialog->mCheatButton),
          static_cast<widget::Widget*>(dialog->mSoundSlider),
          static_cast<widget::Widget*>(dialog->mWindowSwitch),
          static_cast<widget::Widget*>(dialog->mFullscreenSwitch)}) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetParent(), dialog);
    }
    EXPECT_NEAR(dialog->mMusicSlider->mValue, 0.1f, 1e-5f);
    EXPECT_NEAR(dialog->mSoundSlider->mValue, 0.9f, 1e-5f);
    // The volumes must have reached the sound system as well as the sliders, so the profile, the
    // sound system and the display agree from the start.
    EXPECT_NEAR(SoundSystem::GetInstance()->getMusicVolume(), 0.1f, 1e-5f);
    EXPECT_NEAR(SoundSystem::GetInstance()->getSoundVolume(), 0.9f, 1e-5f);
    // The knob runs from 412 to 670 on the screen.
    EXPECT_NEAR(knobX(*dialog->mMusicSlider), 412.0f + 0.1f * 258.0f, 1e-3f);
    // The texts of the layout and the window switch's caption lines.
    const std::vector<std::string> texts = textsOf(*dialog);
    EXPECT_EQ(texts.front(), "Options at 512,155");
    // Only the title's place in the list is fixed, as the first entry. The Done caption may come
    // anywhere after it, hence the search.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Done at 512,604"), texts.end());
    EXPECT_EQ(textsOf(*dialog->mFullscreenSwitch), (std::vector<std::string>{"Full screen at 0,0"}));
    EXPECT_EQ(textsOf(*dialog->mWindowSwitch).size(), 2u);
}

// One press moves a volume by 0.25 and the result is held within 0 to 1. From 0.1 a minus would
// give -0.15 and ends at 0, from 0.9 a plus would give 1.15 and ends at 1, and from 0.3 a minus
// gives 0.05.
TEST_F(Options, MinusAndPlusStepTheVolumesWithinZeroToOneAndSaveThem) {
    struct Case {
        const char* name;
        float music;
        float sound;
        // The column chooses the direction, 366 for minus and 726 for plus. The row y chooses the
        // volume, 368 for music and 294 for sound.
        float x;  // the button pressed
        float y;
        float musicAfter;
        float soundAfter;
    };
    // Each row also states the volume that was not pressed, so a button wired to the wrong slider
    // shows up as a change there.
    const Case cases[] = {
        {"music minus at 0.1", 0.1f, 0.5f, 366, 368, 0.0f, 0.5f},
        {"music plus at 0.9", 0.9f, 0.5f, 726, 368, 1.0f, 0.5f},
        {"music plus at 0.5", 0.5f, 0.5f, 726, 368, 0.75f, 0.5f},
        {"sound minus at 0.3", 0.5f, 0.3f, 366, 294, 0.5f, 0.05f},
        {"sound plus at 1", 0.5f, 1.0f, 726, 294, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map().mProgress->setMusicVolume(c.music);
        map().mProgress->setSoundVolume(c.sound);
        OptionsDialog* dialog = open();
        click(c.x, c.y);
        // One press has to reach the sound system, the saved progress and the slider, and all
        // three are compared with the same expected number.
        EXPECT_NEAR(SoundSystem::GetInstance()->getMusicVolume(), c.musicAfter, 1e-5f);
        EXPECT_NEAR(SoundSystem::GetInstance()->getSoundVolume(), c.soundAfter, 1e-5f);
        EXPECT_NEAR(map().mProgress->getMusicVolume(), c.musicAfter, 1e-5f);
        EXPECT_NEAR(map().mProgress->getSoundVolume(), c.soundAfter, 1e-5f);
        EXPECT_NEAR(dialog->mMusicSlider->mValue, c.musicAfter, 1e-5f);
        // The knob must follow the value. At 0.75 it stands at 412 + 0.75 * 258 = 605.5.
        EXPECT_NEAR(knobX(*dialog->mMusicSlider), 412.0f + c.musicAfter * 258.0f, 1e-3f);
        // Each case opens a dialog of its own, so this one is closed and the manager updated
        // before the next case begins. Otherwise the dialogs would pile up on the stack.
        dialog->Close(true);
        manager().Update(0.0f);
    }
}

TEST_F(Options, ASoundStillPlayingTakesTheNewVolumeAtOnce) {
    // The samples are decoded by the library itself, which needs its output.
    BASS_Init(-1, 44100, 0, nullptr, nullptr);
    const std::vector<std::uint8_t> wav = basstest::LevelsWav({{50, 1000}});
    ASSERT_TRUE(testsupport::WriteFile("td/data/sound/click.wav", std::string(wav.begin(), wav.end())));
    // The sheet ties the tag "simple" to the click.wav just written. Both files have to exist
    // before the tags are loaded.
    ASSERT_TRUE(testsupport::WriteFile("td/sounds_sheet.csv", "simple;click\n"));
    tq::SoundTags* tags = tq::SoundTags::GetInstance();
    tags->Load(u"td/sounds_sheet.csv");
    OptionsDialog* dialog = open();
    ASSERT_TRUE(tags->Play(u"simple"));
    const std::string channel = audio.nameOf(tags->getTags().at(0)->sound->getChannel());
    // Taking the record empties it, so the calls from starting the sound are gone and a volume
    // call found below must come from the click.
    audio.take();
    click(366, 294);  // sound minus: 1.0 to 0.75
    const std::vector<std::string> calls = audio.take();
    // The call is searched for because other audio calls may surround it. The channel's name is
    // part of the text, so setting the volume of some other channel does not count.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "volume " + channel + " 0.75"), calls.end());
    EXPECT_NEAR(dialog->mSoundSlider->mValue, 0.75f, 1e-5f);
}

// Dragging changes the slider's value at once, while the profile keeps the old volume until the
// mouse button is released.
TEST_F(Options, ReleasingASliderSavesItsVolume) {
    OptionsDialog* dialog = open();
    QuenbySlider& music = *dialog->mMusicSlider;
    const float knob = knobX(music);
    // Grab the knob (at 1.0) and drag it to the middle of its track.
    manager().OnMouseMove(knob, 368);
    manager().OnMouseDown(knob, 368, 1);
    // The track is 258 long, so 412 + 129 = 541 is its middle and the value becomes 0.5.
    manager().OnMouseDrag(412.0f + 129.0f, 368);
    EXPECT_NEAR(music.mValue, 0.5f, 1e-4f);
    EXPECT_NEAR(map().mProgress->getMusicVolume(), 1.0f, 1e-5f);  // moved, not yet settled
    manager().OnMouseUp(412.0f + 129.0f, 368, 1);
    EXPECT_NEAR(map().mProgress->getMusicVolume(), 0.5f, 1e-4f);
    EXPECT_NEAR(SoundSystem::GetInstance()->getMusicVolume(), 0.5f, 1e-4f);
}

// The flag lives on the map and not in the dialog, which is why it is still set after the dialog
// has gone.
TEST_F(Options, TheDeveloperButtonAllowsTheDeveloperKeysForTheRun) {
    OptionsDialog* dialog = open();
    EXPECT_FALSE(map().mCheats);
    click(237, 631);
    EXPECT_TRUE(map().mCheats);
    click(778, 138);  // the close button
    EXPECT_FALSE(inStack(dialog));
    EXPECT_TRUE(map().mCheats);
    // A second dialog is opened because the first was closed by its close button. This one shows
    // that the OK button closes it too.
    dialog = open();
    click(512, 606);  // OK
    EXPECT_FALSE(inStack(dialog));
}

// The screen-mode switches over a window of SDL's dummy video driver.
class OptionsScreenMode : public Options {
protected:
    // The last argument 0 keeps a value already set in the environment. The variable is set before
    // the suite's first test, so SDL finds it when the first window is made.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
    // The order matters: fitTo works out the screen parameters, and Create then reads the window's
    // place and size from them. A failed ASSERT leaves only this helper, and the test calling it
    // goes on.
    void makeWindow(int width, int height, bool windowed) {
        ASSERT_EQ(game().fitTo(width, height, windowed), RESULT_OK);
        window = new framework::GameWindow(game().GetInput());
        game().setWindow(window);
        const framework::ScreenModeParam& p = game().GetScreenFit().param;
        ASSERT_EQ(window->Create({p.windowX, p.windowY}, {p.windowWidth, p.windowHeight},
                                 {static_cast<int>(p.render.width), static_cast<int>(p.render.height)},
                                 p.render.windowed != 0, u"Options switch"),
                  RESULT_OK);
    }
    // Null until makeWindow has run. The tests use it to observe the window and do not delete it.
    framework::GameWindow* window = nullptr;
};

TEST_F(OptionsScreenMode, EachSwitchTakesTheGameIntoItsModeAndTheSelectedOneIgnoresClicks) {
    makeWindow(1920, 1080, true);
    OptionsDialog* dialog = open();
    EXPECT_EQ(dialog->mWindowSwitch->mSelected, 1u);
    EXPECT_EQ(dialog->mFullscreenSwitch->mSelected, 0u);
    // The window switch is selected: nothing happens.
    click(382, 510);
    EXPECT_TRUE(window->IsWindowed());
    click(642, 510);
    EXPECT_FALSE(window->IsWindowed());
    EXPECT_TRUE(map().mProgress->getFullscreen());
    EXPECT_EQ(dialog->mWindowSwitch->mSelected, 0u);
    EXPECT_EQ(dialog->mFullscreenSwitch->mSelected, 1u);
    // A second click on the same switch must leave the game in full screen. A plain toggle would
    // put it back into a window here.
    click(642, 510);
    EXPECT_FALSE(window->IsWindowed());
    click(382, 510);
    EXPECT_TRUE(window->IsWindowed());
    EXPECT_FALSE(map().mProgress->getFullscreen());
    EXPECT_EQ(dialog->mWindowSwitch->mSelected, 1u);
}

// A refused switch must leave the window and both switches as they were, and tell the player
// through a message box.
TEST_F(OptionsScreenMode, AWindowTooLargeForTheScreenIsRefusedWithAMessage) {
    makeWindow(800, 600, false);
    OptionsDialog* dialog = open();
    EXPECT_EQ(dialog->mFullscreenSwitch->mSelected, 1u);
    click(382, 510);
    EXPECT_FALSE(window->IsWindowed());
    EXPECT_EQ(dialog->mFullscreenSwitch->mSelected, 1u);
    EXPECT_EQ(dialog->mWindowSwitch->mSelected, 0u);
    // The message stacks above the options and takes the pointer.
    const auto& stack = manager().GetStack();
    // The options and the message make two. This is an ASSERT because back() on an empty stack
    // would be undefined.
    ASSERT_EQ(stack.size(), 2u);
    auto* box = dynamic_cast<TMessageBox*>(stack.back().frame);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mMessageKey, u"IllegalResolutionMessage");
    EXPECT_EQ(manager().GetActiveFrame(), box);
    // The message has no action, so its single OK is at the centre. Closing it leaves the options
    // dialog as the one remaining frame.
    click(512, 500);
    EXPECT_EQ(manager().GetStack().size(), 1u);
}

}  // namespace
