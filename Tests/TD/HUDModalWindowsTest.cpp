// The windows over the screens from "td/data/mm": the message with its one
// centred button and its restore state, the dialog deciding at the release,
// and the profile-name input with its character filter, its length cap, its
// OK button and where its OK and cancel lead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/TD/HUD.h"
#include "Source/TD/HUDEpisodeSelectIOS.h"
#include "Source/TD/HUDMainMenu.h"
#include "Source/TD/HUDModalDialog.h"
#include "Source/TD/HUDModalInput.h"
#include "Source/TD/HUDModalMessage.h"
#include "Source/TD/HUDProfiles.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDMap.h"
#include "Tests/TD/HUDTestSupport.h"

namespace {

using testfile::N;

// One fixture serves the message, the dialog and the name input, because all three read the same
// layout folder. The aliases below only give each group of tests its own suite name.
class ModalTest : public hudtest::HUDTest {
protected:
    void SetUp() override {
        hudtest::HUDTest::SetUp();
        // In the layout OK spans x 292 to 492 and cancel 532 to 732, both from y 468 to 532. The
        // "back" panel is centred on x 512 (132 + 380), which is where the message has to move its
        // lone button.
        tdtest::writeLayerFolder(
            "td/data/mm",
            {
                {.name = "back", .x = 132, .y = 198, .width = 760, .height = 360, .index = 2},
                {.name = "input", .x = 262, .y = 352, .width = 500, .height = 64, .index = 1},
                {.name = "button/b1_normal", .width = 200, .height = 64},
                {.name = "button/b1_over", .width = 200, .height = 64},
                {.name = "button/b1_cancel/pos",
                 .x = 532,
                 .y = 468,
                 .width = 200,
                 .height = 64,
                 .image = false},
                {.name = "button/b1_cancel/label",
                 .x = 542,
                 .y = 474,
                 .width = 180,
                 .height = 48,
                 .image = false},
                {.name = "button/b1_ok/pos", .x = 292, .y = 468, .width = 200, .height = 64, .image = false},
                {.name = "button/b1_ok/label",
                 .x = 302,
                 .y = 474,
                 .width = 180,
                 .height = 48,
                 .image = false},
                {.name = "text/caption", .x = 152, .y = 206, .width = 720, .height = 96, .image = false},
                {.name = "text/message", .x = 172, .y = 302, .width = 680, .height = 156, .image = false},
            });
        LocalStrings::GetInstance()->loadText(
            "b1_ok;OK\nb1_cancel;Cancel\ndefault_player;Player\nprofile_edit_caption;Your name\n");
        // The name is drawn in main_42_3: that font decides, not main_32_2.
        main42_3.missingGlyphs = u"Q";
        // The two fonts disagree on purpose: a filter that asked this one would refuse 'A' and
        // accept 'Q', the reverse of what the character table expects.
        main32_2.missingGlyphs = u"A";
    }
    std::vector<std::string> textsOf(const HUDWindow& w) {
        std::vector<std::string> out;
        for (const auto& [slot, text] : w.mTexts) out.push_back(N(slot) + ": " + N(text));
        return out;
    }
    // An absent frame gives false just as a hidden one does.
    static bool frameVisible(const HUDWindow& w, const char16_t* name) {
        for (const auto& f : w.mFrames) {
            if (f->mName == name) return f->mVisible;
        }
        return false;
    }
    // Where the buttons of the layout are.
    static constexpr int kOkX = 300, kCancelX = 540, kButtonY = 480;
};

using Message = ModalTest;

TEST_F(Message, ShowsItsTextsAndOneOkButtonInTheMiddle) {
    // The state and the return state are already set when this call returns; the window itself is
    // looked up only after the next update.
    hud().showModalMessage(STATE_LEVEL_SELECT, u"Hard", u"Win first");
    EXPECT_EQ(map().mState, STATE_MODAL_MESSAGE);
    EXPECT_EQ(map().mReturnState, STATE_LEVEL_SELECT);
    hud().update(0.0f);
    auto* message = dynamic_cast<HUDModalMessage*>(hud().topWindow());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mDrawLayer, 1);
    EXPECT_EQ(textsOf(*message), (std::vector<std::string>{"caption: Hard", "message: Win first"}));
    EXPECT_FALSE(frameVisible(*message, u"input"));
    EXPECT_TRUE(frameVisible(*message, u"back"));
    // The cancel button is hidden, not removed, so there are still two entries and OK stays at
    // index 1. The name input tests count on the same order.
    ASSERT_EQ(message->mHoverButtons.size(), 2u);
    EXPECT_EQ(N(message->mHoverButtons[0]->mName), "cancel");
    EXPECT_EQ(N(message->mHoverButtons[1]->mLabel), "OK");
    struct Case {
        int x;
        const char* answer;
    };
    // OK stands 120 to the right (412 to 612); the hidden cancel answers nothing.
    const Case cases[] = {{kOkX, ""}, {411, ""}, {412, "ok"}, {600, "ok"}, {612, "ok"}, {640, ""}, {700, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        sounds.clear();
        EXPECT_EQ(N(hud().onClick(c.x, kButtonY)), c.answer);
        // A hit plays exactly one sound and a miss plays none.
        EXPECT_EQ(sounds.size(), std::string(c.answer).empty() ? 0u : 1u);
    }
}

// The return state is written under two conditions together: the message closed itself, and the
// state is still the modal one. In the second case the state has moved to play, so it stays there;
// in the last the message is removed from outside, so even the modal state is left as it is.
TEST_F(Message, GivesBackItsStateOnlyWhenItClosesItselfWhileShown) {
    struct Case {
        const char* what;
        int changedState;  // -1: the state stays 16
        bool takenOff;     // taken off the stack instead of closing itself
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {.what = "closes itself",                       .changedState = -1,               .takenOff = false, .expected = STATE_LEVEL_SELECT},
        {.what = "closes itself after the state moved", .changedState = STATE_PLAY,      .takenOff = false, .expected = STATE_PLAY},
        {.what = "taken off by the level controller",   .changedState = STATE_MAIN_MENU, .takenOff = true,  .expected = STATE_MAIN_MENU},
        {.what = "taken off while still shown",         .changedState = -1,              .takenOff = true,  .expected = STATE_MODAL_MESSAGE},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud().showModalMessage(STATE_LEVEL_SELECT, u"c", u"m");
        hud().update(0.0f);
        // This plays the part of other code that changes the state while the message is still up.
        if (c.changedState != -1) map().mState = static_cast<TDGameState>(c.changedState);
        if (c.takenOff) {
            hud().closeTopWindow();
        } else {
            // Clearing mOpen is how a window closes itself; the HUD takes it off the stack during
            // an update. closeTopWindow() is the other way, removal from outside.
            hud().topWindow()->mOpen = 0;
        }
        hud().update(0.0f);
        hud().update(0.0f);
        EXPECT_TRUE(hud().mStack.empty());
        EXPECT_EQ(map().mState, c.expected);
    }
    // A message the level controller's teardown deletes writes nothing into it.
    hud().showModalMessage(STATE_LEVEL_SELECT, u"c", u"m");
    hud().update(0.0f);
    // The message is still on the stack when the map is destroyed. This has to be the last step,
    // since map() has nothing to refer to afterwards.
    mMap.reset();
}

// Logs each decision and then passes it on to the base class, so the dialog still closes as usual
// and mOpen can be checked along with the log.
class RecordingDialog : public HUDModalDialog {
public:
    RecordingDialog(TDMap& map, std::vector<std::string>* log) : HUDModalDialog(map, u"c", u"m"), mLog(log) {}
    void onConfirm() override {
        mLog->push_back("confirm");
        HUDModalDialog::onConfirm();
    }
    void onCancel() override {
        mLog->push_back("cancel");
        HUDModalDialog::onCancel();
    }

private:
    // Not owned; the log has to outlive the dialog.
    std::vector<std::string>* mLog;
};

using Dialog = ModalTest;

// Only the release point counts. Pressing OK and releasing over cancel gives "cancel", and the
// other way round gives "confirm". A release at x 100 is on neither button, so nothing is decided
// and the dialog stays open.
TEST_F(Dialog, DecidesAtTheReleaseWhereverThePressWas) {
    struct Case {
        int pressX, releaseX;
        std::vector<std::string> decision;
    };
    // clang-format off
    const Case cases[] = {
        {.pressX = kOkX,     .releaseX = kOkX,     .decision = {"confirm"}},
        {.pressX = kCancelX, .releaseX = kCancelX, .decision = {"cancel"}},
        {.pressX = kOkX,     .releaseX = kCancelX, .decision = {"cancel"}},
        {.pressX = kCancelX, .releaseX = kOkX,     .decision = {"confirm"}},
        {.pressX = kOkX,     .releaseX = 100,      .decision = {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pressX) + " -> " + std::to_string(c.releaseX));
        // Declared before the dialog, so it is destroyed after it.
        std::vector<std::string> log;
        RecordingDialog dialog(map(), &log);
        // Unlike the message, the dialog shows cancel and leaves OK at its place in the layout, so
        // the fixture's button positions apply unchanged.
        EXPECT_TRUE(dialog.findHoverButton(u"cancel")->mVisible);
        EXPECT_FLOAT_EQ(dialog.findHoverButton(u"ok")->mOffsetX, 0.0f);
        dialog.onMouseDown(c.pressX, kButtonY);
        // The move stays at the press point, so the dialog first learns of the release point from
        // onMouseUp() itself.
        dialog.onMouseMove(c.pressX, kButtonY);
        dialog.onMouseUp(c.releaseX, kButtonY);
        EXPECT_EQ(log, c.decision);
        EXPECT_EQ(dialog.mOpen, c.decision.empty() ? 1 : 0);
        // The pressed mark must go from both buttons, also when the release landed on the other
        // one or on none.
        for (const auto& b : dialog.mHoverButtons) EXPECT_EQ(b->mPressed, 0);
        EXPECT_TRUE(sounds.empty());
    }
}

TEST_F(Dialog, APlainDialogOnTheStackLeavesOnceDecided) {
    hud().showModalDialog(STATE_UPGRADE_SHOP, u"Reset?", u"All of them");
    EXPECT_EQ(map().mState, STATE_MODAL_MESSAGE);
    EXPECT_EQ(map().mReturnState, STATE_UPGRADE_SHOP);
    hud().update(0.0f);
    HUDWindow* dialog = hud().topWindow();
    ASSERT_NE(dynamic_cast<HUDModalDialog*>(dialog), nullptr);
    // The click only names the button that was hit. The decision falls at the release on the next
    // line, and the update after that takes the closed dialog off the stack.
    EXPECT_EQ(N(hud().onClick(kCancelX, kButtonY)), "cancel");
    hud().onMouseUp(kCancelX, kButtonY);
    hud().update(0.0f);
    EXPECT_TRUE(hud().mStack.empty());
    // A dialog restores nothing itself; the level controller does on its answer.
    EXPECT_EQ(map().mState, STATE_MODAL_MESSAGE);
}

// These tests go through the whole path of a name: open() prepares the map, typing changes the
// input and the map together, and a click on OK or cancel acts on the profiles and the state at
// once, while the window stack follows at the next update.
class NameInput : public ModalTest {
protected:
    // The input over the main menu or the profiles screen, as the level controller opens it.
    HUDModalInput* open(TDGameState state, const char16_t* origin) {
        // Both values must be in place before the input is shown. The state decides whether it
        // starts with a suggested name or the current one, and the origin decides where OK leads.
        map().mState = state;
        map().mProfileReturn = origin;
        hud().showNameInput();
        hud().update(0.0f);
        auto* input = dynamic_cast<HUDModalInput*>(hud().topWindow());
        EXPECT_NE(input, nullptr);
        return input;
    }
    // Index 1 is OK, because the buttons are ordered by folder name and "b1_cancel" comes first.
    bool okShown(HUDModalInput* input) { return input->mHoverButtons[1]->mVisible != 0; }
    // Also checks on each call that the map's copy of the typed text has kept up with the input's
    // own.
    std::string typed(HUDModalInput* input) {
        EXPECT_EQ(input->mText, map().mTypedText);
        return N(input->mText);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& n : file::Profiles::GetInstance()->ListNames()) out.push_back(N(n));
        return out;
    }
    // Lists the windows from the bottom up, each name followed by a space, so "menu input " means
    // the input lies over the menu.
    std::string stackKinds() {
        std::string out;
        for (HUDWindow* w : hud().stackedWindows()) {
            out += dynamic_cast<HUDMainMenu*>(w)           ? "menu "
                   : dynamic_cast<HUDProfiles*>(w)         ? "profiles "
                   : dynamic_cast<HUDModalInput*>(w)       ? "input "
                   : dynamic_cast<HUDEpisodeSelectIOS*>(w) ? "episodes "
                                                           : "other ";
        }
        return out;
    }
};

TEST_F(NameInput, TheCharacterFilterTheCapAndTheOkButton) {
    // Creates a profile named Anna, which the last part of the test needs as a name already in
    // use.
    map().mProgress->switchProfile(u"Anna");
    HUDModalInput* input = open(STATE_PROFILE_CREATE, u"");
    input->onKeyDown(HUDModalInput::kBackspace);
    // The field opens with a suggested name, "Player2" with these two profiles. Eleven backspaces
    // are sent in all, four more than its seven characters, so backspace on an empty field is
    // covered too.
    for (int i = 0; i < 10; ++i) input->onKeyDown(HUDModalInput::kBackspace);
    ASSERT_EQ(typed(input), "");
    EXPECT_FALSE(okShown(input));
    // The rows build on each other: a refused character must leave the text of the row before. The
    // last two codes do not fit a 16-bit character; cut down, 0x1F600 would become 0xF600 and -5
    // would become 0xFFFB, so they have to be refused before any narrowing.
    struct Case {
        const char* what;
        int character;
        const char* text;
        bool ok;
    };
    // clang-format off
    const Case cases[] = {
        {.what = "a capital",                       .character = 'A',    .text = "A",     .ok = true},
        {.what = "the name's font lacks the glyph", .character = 'Q',    .text = "A",     .ok = true},
        {.what = "lower case",                      .character = 'n',    .text = "An",    .ok = true},
        {.what = "a digit",                         .character = '7',    .text = "An7",   .ok = true},
        {.what = "a space does nothing",            .character = ' ',    .text = "An7",   .ok = true},
        {.what = "punctuation is not taken",        .character = '-',    .text = "An7",   .ok = true},
        {.what = "Cyrillic capital",                .character = 0x0416, .text = "An7Ж",  .ok = true},
        {.what = "Cyrillic small",                  .character = 0x044F, .text = "An7Жя", .ok = true},
        {.what = "an accented Latin letter",        .character = 0x00E9, .text = "An7Жя", .ok = true},
        {.what = "outside the text plane",          .character = 0x1F600, .text = "An7Жя", .ok = true},
        {.what = "a negative code",                 .character = -5,     .text = "An7Жя", .ok = true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input->onChar(c.character);
        EXPECT_EQ(typed(input), c.text);
        EXPECT_EQ(okShown(input), c.ok);
    }
    // The OK button hides while the name is a profile's and shows as soon as it differs.
    for (int i = 0; i < 5; ++i) input->onKeyDown(HUDModalInput::kBackspace);
    // The field is empty again here: "An7Жя" is five characters, so five backspaces clear it,
    // although its two Cyrillic letters take two bytes each in UTF-8.
    for (char c : std::string("Ann")) input->onChar(c);
    EXPECT_TRUE(okShown(input));
    input->onKeyDown(HUDModalInput::kBackspace);
    EXPECT_EQ(typed(input), "An");
    input->onChar('n');
    input->onChar('a');
    EXPECT_FALSE(okShown(input));
    // The point lies inside the layout's OK rectangle (305 within 292 to 492), so the empty answer
    // comes from the button being hidden, not from a miss.
    EXPECT_EQ(N(hud().onClick(kOkX + 5, kButtonY)), "");
    input->onChar('s');
    EXPECT_TRUE(okShown(input));
    // Only backspace edits.
    input->onKeyDown(46);
    EXPECT_EQ(typed(input), "Annas");
}

TEST_F(NameInput, SixteenCharactersAtMost) {
    HUDModalInput* input = open(STATE_PROFILE_CREATE, u"mmenu");
    while (!input->mText.empty()) input->onKeyDown(HUDModalInput::kBackspace);
    // Nineteen letters are sent; the sixteenth is 'p', and 'q', 'r' and 's' are dropped.
    for (char c : std::string("abcdefghijklmnopqrs")) input->onChar(c);
    EXPECT_EQ(typed(input), "abcdefghijklmnop");
    input->onKeyDown(HUDModalInput::kBackspace);
    // After one backspace there is room for a single character, so 'z' is taken and 'y' is
    // refused. The cap looks at the current length, not at how many keys were pressed.
    input->onChar('z');
    input->onChar('y');
    EXPECT_EQ(typed(input), "abcdefghijklmnoz");
}

TEST_F(NameInput, TheNameIsDrawnInItsOwnFontAfterTheFieldsLeftEdge) {
    HUDModalInput* input = open(STATE_PROFILE_CREATE, u"mmenu");
    const auto drawn = draw([&](render::Graphics& g) { input->draw(&g); });
    const tdtest::TextRecord* name = nullptr;
    for (const auto& t : drawn.texts) {
        // The drawn string carries a trailing '|' that is not part of the name: the text itself is
        // "Player1".
        if (t.text == "Player1|") name = &t;
    }
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font, "main_42_3");
    // The text starts 30 to the right of the "input" layer's left edge at 262 and is centred on
    // its height of 64, so its middle is 352 + 32.
    EXPECT_FLOAT_EQ(name->left, 262.0f + 30.0f);
    EXPECT_FLOAT_EQ(name->centerY(), 352.0f + 32.0f);
}

TEST_F(NameInput, CreatingFromThePlayButtonOpensTheEpisodes) {
    hud().showMainMenu();
    hud().update(0.0f);
    HUDModalInput* input = open(STATE_PROFILE_CREATE, u"mmenu");
    EXPECT_EQ(stackKinds(), "menu input ");
    // Only the default profile is in the file.
    EXPECT_EQ(typed(input), "Player1");
    EXPECT_TRUE(okShown(input));
    EXPECT_EQ(textsOf(*input), std::vector<std::string>{"caption: Your name"});
    // This one click creates the profile, makes it current, clears the typed text and changes the
    // state; the checks up to the next update see all of that already done.
    EXPECT_EQ(N(hud().onClick(kOkX, kButtonY)), "ok");
    EXPECT_EQ(names().size(), 2u);
    EXPECT_EQ(names().back(), "Player1");
    EXPECT_EQ(N(map().mProgress->getName()), "Player1");
    EXPECT_EQ(map().mState, STATE_EPISODE_SELECT);
    EXPECT_TRUE(map().mTypedText.empty());
    hud().update(0.0f);
    // Both the menu and the input are gone from the stack, not just the input.
    EXPECT_EQ(stackKinds(), "episodes ");
}

TEST_F(NameInput, CreatingFromTheShopButtonOpensTheShop) {
    hud().showMainMenu();
    hud().update(0.0f);
    open(STATE_PROFILE_CREATE, u"shop");
    // Emptied first, so the "mmenu" found below must have been written by this click.
    shopReturnScreen.clear();
    EXPECT_EQ(N(hud().onClick(kOkX, kButtonY)), "ok");
    EXPECT_EQ(map().mState, STATE_UPGRADE_SHOP);
    EXPECT_EQ(N(shopReturnScreen), "mmenu");
    EXPECT_EQ(names().size(), 2u);
}

TEST_F(NameInput, CreatingFromTheProfilesScreenListsTheNewProfile) {
    map().mProgress->switchProfile(u"Anna");
    hud().showProfiles();
    hud().update(0.0f);
    HUDModalInput* input = open(STATE_PROFILE_CREATE, u"");
    // The default profile and Anna.
    EXPECT_EQ(typed(input), "Player2");
    hud().onClick(kOkX, kButtonY);
    EXPECT_EQ(map().mState, STATE_PROFILES);
    // The first entry is compared with itself because the default profile's name is not what is
    // being tested; the order and the two later names are.
    EXPECT_EQ(names(), (std::vector<std::string>{names()[0], "Anna", "Player2"}));
    hud().update(0.0f);
    EXPECT_EQ(stackKinds(), "profiles ");
    auto* profiles = dynamic_cast<HUDProfiles*>(hud().topWindow());
    std::vector<std::string> rows = textsOf(*profiles);
    // The new profile is the third in the list and stands in the slot "profile2". Finding it shows
    // that the screen lists the profile made by the input.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "profile2: Player2"), rows.end());
}

TEST_F(NameInput, RenamingStartsWithTheNameAndCancelGoesBackToTheProfiles) {
    map().mProgress->switchProfile(u"Anna");
    hud().showProfiles();
    hud().update(0.0f);
    HUDModalInput* input = open(STATE_PROFILE_RENAME, u"");
    EXPECT_EQ(typed(input), "Anna");
    // The unchanged name still belongs to a profile, its own, so OK stays hidden until the name is
    // edited.
    EXPECT_FALSE(okShown(input));
    EXPECT_EQ(N(hud().onClick(kOkX, kButtonY)), "");
    EXPECT_EQ(N(hud().onClick(kCancelX, kButtonY)), "cancel");
    // Cancelling a rename sets the state here, at the click, unlike cancelling a new profile,
    // which leaves it to the level controller.
    EXPECT_EQ(map().mState, STATE_PROFILES);
    EXPECT_TRUE(map().mTypedText.empty());
    hud().update(0.0f);
    EXPECT_EQ(stackKinds(), "profiles ");
    EXPECT_EQ(names().back(), "Anna");

    // The earlier input has left the stack, so the pointer has to be replaced. The profiles screen
    // is still there and need not be shown again.
    input = open(STATE_PROFILE_RENAME, u"");
    // The letter is added to the name already in the field, giving "Annab".
    input->onChar('b');
    EXPECT_TRUE(okShown(input));
    EXPECT_EQ(N(hud().onClick(kOkX, kButtonY)), "ok");
    EXPECT_EQ(names().back(), "Annab");
    // The current profile was renamed, so the progress must report the new name as well as the
    // file.
    EXPECT_EQ(N(map().mProgress->getName()), "Annab");
    EXPECT_EQ(map().mState, STATE_PROFILES);
}

TEST_F(NameInput, CancelOfANewProfileIsLeftToTheLevelController) {
    hud().showMainMenu();
    hud().update(0.0f);
    open(STATE_PROFILE_CREATE, u"mmenu");
    EXPECT_EQ(N(hud().onClick(kCancelX, kButtonY)), "cancel");
    // The click reports "cancel" and nothing else: the state and both windows stay as they were,
    // and no profile is added to the default one.
    EXPECT_EQ(map().mState, STATE_PROFILE_CREATE);
    EXPECT_EQ(stackKinds(), "menu input ");
    EXPECT_EQ(names().size(), 1u);
}

}  // namespace
