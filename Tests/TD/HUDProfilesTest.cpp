// The profiles screen: the rows and the marker of the current profile,
// selecting by a press on a row, and creating, renaming and deleting through
// the screen, its name input and its deletion question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/TD/HUD.h"
#include "Source/TD/HUDConfirmProfileDeletionDialog.h"
#include "Source/TD/HUDModalInput.h"
#include "Source/TD/HUDProfiles.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDMap.h"
#include "Tests/TD/HUDTestSupport.h"

namespace {

using testfile::N;

// The row grid is shared by the layout and by the points the tests press. Row i starts at y 210 +
// 70 * i and is 60 high, so row 4 covers 490 to 550 and a gap of 10 separates neighbours.
constexpr int kRowX = 252, kRowTop = 210, kRowStep = 70, kRowWidth = 520, kRowHeight = 60;

// The "/pos" entries carry no image: the action buttons share the b1 pictures and the rows share
// the b3 pictures. With extraSlots the layout also gets text slots that are not rows, so a test
// can check that finding a row does not depend on them.
std::vector<tdtest::LayerSpec> profilesLayout(bool extraSlots) {
    std::vector<tdtest::LayerSpec> layers = {
        {.name = "bg", .width = 1024, .height = 768, .index = 3},
        {.name = "button/b1_normal", .width = 190, .height = 60},
        {.name = "button/b1_over", .width = 190, .height = 60},
        {.name = "button/b3_normal", .width = kRowWidth, .height = kRowHeight},
        {.name = "button/b3_over", .width = kRowWidth, .height = kRowHeight},
    };
    // The order of the names fixes their places: button i starts at x 20 + 200 * i, so "create" is
    // at 20, "rename" at 220 and "delete" at 420. The tests press 5 pixels inside these edges, so
    // reordering the names would send their presses to the wrong buttons.
    const char* buttons[] = {"create", "rename", "delete", "back", "confirm"};
    for (int i = 0; i < 5; ++i) {
        layers.push_back({.name = std::string("button/b1_") + buttons[i] + "/pos",
                          .x = 20 + i * 200,
                          .y = 690,
                          .width = 190,
                          .height = 60,
                          .image = false});
    }
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        layers.push_back({.name = "button/b3_p" + n + "/pos",
                          .x = kRowX,
                          .y = kRowTop + i * kRowStep,
                          .width = kRowWidth,
                          .height = kRowHeight,
                          .image = false});
        // The text slot is 10 pixels narrower than its row on both sides, from x 262 to 762.
        // Presses on a row are measured against this slot, which is why the edge cases below use
        // kRowX + 10 and kRowX + kRowWidth - 10.
        layers.push_back({.name = "text/profile" + n,
                          .x = kRowX + 10,
                          .y = kRowTop + i * kRowStep,
                          .width = kRowWidth - 20,
                          .height = kRowHeight,
                          .image = false});
    }
    if (extraSlots) {
        layers.push_back(
            {.name = "text/caption", .x = 212, .y = 84, .width = 600, .height = 80, .image = false});
        layers.push_back(
            {.name = "text/list", .x = 252, .y = 164, .width = 520, .height = 40, .image = false});
        layers.push_back(
            {.name = "text/select", .x = 222, .y = 600, .width = 580, .height = 44, .image = false});
    }
    return layers;
}

// Fixture that writes the layouts and strings before each test and offers helpers which read the
// screen as plain strings. Tests reach the screen either through the HUD, as open() does, or by
// constructing it on map().
class ProfilesScreen : public hudtest::HUDTest {
protected:
    void SetUp() override {
        hudtest::HUDTest::SetUp();
        tdtest::writeLayerFolder("td/data/profiles", profilesLayout(true));
        // "ok" covers x 292 to 492 and "cancel" 532 to 732, both from y 468 to 532. The presses at
        // (300, 480) and (540, 480) in the tests rely on these places.
        tdtest::writeLayerFolder(
            "td/data/mm",
            {
                {.name = "input", .x = 262, .y = 352, .width = 500, .height = 64},
                {.name = "button/b1_normal", .width = 200, .height = 64},
                {.name = "button/b1_over", .width = 200, .height = 64},
                {.name = "button/b1_cancel/pos",
                 .x = 532,
                 .y = 468,
                 .width = 200,
                 .height = 64,
                 .image = false},
                {.name = "button/b1_ok/pos", .x = 292, .y = 468, .width = 200, .height = 64, .image = false},
            });
        LocalStrings::GetInstance()->loadText(
            "empty_profile;(free)\nprofiles_caption;Players\nprofiles_select;Pick one\n"
            "default_player;Player\nprofile_delete_caption;Delete?\n");
    }
    // mProfileReturn is filled first, so finding it empty afterwards proves that showProfiles()
    // clears it. The zero-time update runs before topWindow() is read. The result is null, with a
    // failure recorded, if another kind of window is on top.
    HUDProfiles* open() {
        map().mProfileReturn = u"mmenu";
        hud().showProfiles();
        EXPECT_EQ(map().mState, STATE_PROFILES);
        EXPECT_TRUE(map().mProfileReturn.empty());
        hud().update(0.0f);
        auto* screen = dynamic_cast<HUDProfiles*>(hud().topWindow());
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Switching to a name that has no profile yet creates it. Each name becomes current in turn,
    // so the last one stays current; tests that need another one switch again afterwards.
    void addProfiles(const std::vector<const char16_t*>& names) {
        for (const char16_t* n : names) map().mProgress->switchProfile(n);
    }
    // "row: text [marker]" for the five rows.
    std::vector<std::string> rows(HUDProfiles* screen) {
        std::vector<std::string> out;
        for (int i = 1; i <= 5; ++i) {
            const base::WString slot = testfile::W("profile" + std::to_string(i));
            // The "?" survives when the screen has no text for the slot, so a missing row cannot
            // be mistaken for one with an empty name.
            std::string text = "?";
            for (const auto& [s, t] : screen->mTexts) {
                if (s == slot) text = N(t);
            }
            // A row's text is held twice, in mTexts and as the label of its hover button, and both
            // must agree. The visibility of that button is what marks the current profile.
            HUDButtonOver* marker = screen->findHoverButton(testfile::W("p" + std::to_string(i)));
            EXPECT_EQ(N(marker->mLabel), text);
            EXPECT_EQ(marker->mFont.Get(), &main42_3);
            out.push_back(text + (marker->mVisible ? " [*]" : ""));
        }
        return out;
    }
    static std::vector<std::string> textsOf(const HUDWindow& w) {
        std::vector<std::string> out;
        for (const auto& [slot, text] : w.mTexts) out.push_back(N(slot) + ": " + N(text));
        return out;
    }
    // The middle of a row counted from 0: row 0 gives 240 and row 4 gives 520.
    static int rowY(int row) { return kRowTop + row * kRowStep + kRowHeight / 2; }
    std::string current() { return N(map().mProgress->getName()); }
};

// The default profile has an empty name and takes no row. Pressing a free row therefore changes
// nothing, and "delete" has nothing to ask about.
TEST_F(ProfilesScreen, OnlyTheDefaultProfileListsNothing) {
    HUDProfiles* screen = open();
    EXPECT_EQ(rows(screen), std::vector<std::string>(5, "(free)"));
    EXPECT_FALSE(screen->findHoverButton(u"confirm")->mVisible);
    EXPECT_TRUE(screen->findHoverButton(u"create")->mVisible);
    screen->onMouseDown(kRowX + 100, rowY(0));
    EXPECT_EQ(current(), "");
    // The click still answers with the button's name, so the absent dialog shows that the screen
    // itself declined to ask.
    EXPECT_EQ(N(hud().onClick(20 + 2 * 200 + 5, 700)), "delete");
    EXPECT_EQ(confirmationDialog, nullptr);
    // The texts: the caption in main_80, the rows and "select" in main_32_2.
    const auto drawn = draw([&](render::Graphics& g) { screen->draw(&g); });
    std::vector<std::string> fonts;
    // Text and font are joined so that one search checks the pair; the order of drawing does not
    // matter here.
    for (const auto& t : drawn.texts) fonts.push_back(t.text + "/" + t.font);
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "Players/main_80"), fonts.end());
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "Pick one/main_32_2"), fonts.end());
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "(free)/main_32_2"), fonts.end());
}

// The cases share one screen and run in order, so a press that hits nothing is expected to leave
// the profile chosen by the case before it.
TEST_F(ProfilesScreen, APressOnARowMakesItsProfileCurrent) {
    addProfiles({u"Anna", u"Boris", u"Clara"});
    map().mProgress->switchProfile(u"Boris");
    HUDProfiles* screen = open();
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"Anna", "Boris [*]", "Clara", "(free)", "(free)"}));
    EXPECT_TRUE(screen->findHoverButton(u"confirm")->mVisible);
    struct Case {
        int x, row;
        const char* current;
    };
    // clang-format off
    const Case cases[] = {
        {.x = kRowX + 10,            .row = 2, .current = "Boris"},  // the slot's left edge: strict
        {.x = kRowX + 11,            .row = 2, .current = "Clara"},
        {.x = kRowX + 200,           .row = 0, .current = "Anna"},
        {.x = kRowX + kRowWidth - 10, .row = 1, .current = "Anna"},  // right edge
        {.x = kRowX + 200,           .row = 3, .current = "Anna"},  // a free row
        {.x = kRowX + 200,           .row = 1, .current = "Boris"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " row " + std::to_string(c.row));
        screen->onMouseDown(c.x, rowY(c.row));
        EXPECT_EQ(current(), c.current);
        // The choice must reach the profiles store as well as the progress object, not just one of
        // them.
        EXPECT_EQ(N(file::Profiles::GetInstance()->CurrentName()), c.current);
    }
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"Anna", "Boris [*]", "Clara", "(free)", "(free)"}));
    screen->onMouseDown(kRowX + 200, rowY(2));
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"Anna", "Boris", "Clara [*]", "(free)", "(free)"}));
}

TEST_F(ProfilesScreen, RowsFollowTheirSlotNamesWhateverOtherSlotsTheLayoutHas) {
    for (bool extra : {true, false}) {
        SCOPED_TRACE(extra ? "with caption, list and select" : "row slots only");
        tdtest::writeLayerFolder("td/data/profiles", profilesLayout(extra));
        addProfiles({u"Anna", u"Boris"});
        HUDProfiles screen(map());
        EXPECT_EQ(screen.rowAt(kRowX + 100, rowY(0)), 0);
        EXPECT_EQ(screen.rowAt(kRowX + 100, rowY(4)), 4);
        // This point is at y 590, below the last row's end at 550 and above the "select" slot at
        // 600, so no row is found.
        EXPECT_EQ(screen.rowAt(kRowX + 100, rowY(4) + kRowStep), -1);
        screen.onMouseDown(kRowX + 100, rowY(0));
        EXPECT_EQ(current(), "Anna");
        screen.onMouseDown(kRowX + 100, rowY(1));
        EXPECT_EQ(current(), "Boris");
        // Empties the list for the next pass. Boris is current after the last press and goes
        // first; Anna is then made current explicitly, so it does not matter which profile the
        // first deletion leaves current.
        map().mProgress->deleteCurrentProfile();
        map().mProgress->switchProfile(u"Anna");
        map().mProgress->deleteCurrentProfile();
    }
}

TEST_F(ProfilesScreen, DeletingAsksFirstAndListsWhatRemains) {
    addProfiles({u"Anna", u"Boris", u"Clara"});
    map().mProgress->switchProfile(u"Boris");
    open();
    // "delete" opens the question in the board's slot; the screen stays.
    EXPECT_EQ(N(hud().onClick(20 + 2 * 200 + 5, 700)), "delete");
    // The question is held in confirmationDialog and not on the HUD's window stack, so the
    // profiles screen is still topWindow() while it is open.
    auto* dialog = dynamic_cast<HUDConfirmProfileDeletionDialog*>(confirmationDialog.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textsOf(*dialog).front(), "caption: Delete?");
    // Cancelled: nothing is deleted.
    dialog->onMouseDown(540, 480);
    dialog->onMouseUp(540, 480);
    EXPECT_EQ(dialog->mOpen, 0);
    EXPECT_EQ(current(), "Boris");

    hud().onClick(20 + 2 * 200 + 5, 700);
    // The pointer is fetched again after the second click, since the slot may hold a new dialog by
    // then.
    dialog = dynamic_cast<HUDConfirmProfileDeletionDialog*>(confirmationDialog.get());
    ASSERT_NE(dialog, nullptr);
    dialog->onMouseDown(300, 480);
    dialog->onMouseUp(300, 480);
    EXPECT_EQ(dialog->mOpen, 0);
    // The profile second in the file after the deletion is current.
    EXPECT_EQ(current(), "Anna");
    // The three names are the default profile, Anna and Clara. The default one is counted here
    // although it has no row.
    EXPECT_EQ(file::Profiles::GetInstance()->ListNames().size(), 3u);
    auto* screen = dynamic_cast<HUDProfiles*>(hud().topWindow());
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"Anna [*]", "Clara", "(free)", "(free)", "(free)"}));
}

TEST_F(ProfilesScreen, CreatingAndRenamingThroughTheNameInput) {
    addProfiles({u"Anna"});
    HUDProfiles* screen = open();
    EXPECT_EQ(N(hud().onClick(25, 700)), "create");
    // What the level controller does with "create" and "rename".
    map().mState = STATE_PROFILE_CREATE;
    // showNameInput() takes no argument, so mState has to be set before it to tell creating from
    // renaming.
    hud().showNameInput();
    hud().update(0.0f);
    EXPECT_EQ(N(hud().onClick(300, 480)), "ok");
    hud().update(0.0f);
    ASSERT_EQ(hud().topWindow(), screen);
    EXPECT_EQ(map().mState, STATE_PROFILES);
    // The suggested name was accepted untouched: the default_player text with a 2 appended. The
    // new profile is current at once.
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"Anna", "Player2 [*]", "(free)", "(free)", "(free)"}));

    EXPECT_EQ(N(hud().onClick(225, 700)), "rename");
    map().mState = STATE_PROFILE_RENAME;
    hud().showNameInput();
    hud().update(0.0f);
    auto* input = dynamic_cast<HUDModalInput*>(hud().topWindow());
    ASSERT_NE(input, nullptr);
    // The input opens with the current name, so one backspace turns "Player2" into "Player" and
    // the X makes it "PlayerX". The renamed profile keeps its row.
    input->onKeyDown(HUDModalInput::kBackspace);
    input->onChar('X');
    hud().onClick(300, 480);
    hud().update(0.0f);
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"Anna", "PlayerX [*]", "(free)", "(free)", "(free)"}));
    EXPECT_EQ(N(file::Profiles::GetInstance()->CurrentName()), "PlayerX");
}

}  // namespace
