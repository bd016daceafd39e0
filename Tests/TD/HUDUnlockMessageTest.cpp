// The unlock message: the items with an icon, one at a time, stepped by "ok",
// and the fonts of its texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/TD/HUD.h"
#include "Source/TD/HUDUnlockMessage.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDMap.h"
#include "Tests/TD/HUDTestSupport.h"

namespace {

using testfile::N;

// A point inside the button "ok", which spans 412 to 612 across and 552 to 616 down.
constexpr int kOkX = 450, kOkY = 570;

// Adds the message's own layout and strings to the level fixture, and turns the window's state
// into plain strings that a test can compare in one step.
class UnlockMessage : public hudtest::HUDTest {
protected:
    void SetUp() override {
        hudtest::HUDTest::SetUp();
        std::vector<tdtest::LayerSpec> layers = {
            {.name = "panel", .x = 202, .y = 124, .width = 620, .height = 520, .index = 5},
            {.name = "button/ok", .x = 412, .y = 552, .width = 200, .height = 64, .index = 1},
            {.name = "text/caption", .x = 222, .y = 130, .width = 580, .height = 92, .image = false},
            {.name = "text/message", .x = 226, .y = 410, .width = 572, .height = 136, .image = false},
            {.name = "text/button", .x = 412, .y = 552, .width = 200, .height = 60, .image = false},
        };
        // Only these four ids get an icon, so any other id, such as 77, stands for an item without
        // one. For 3001 no text is loaded, so the test using it compares icons and answers but not
        // the message.
        for (int id : {10000, 10100, 10200, 3001})
            layers.push_back(
                {.name = "icons/id" + std::to_string(id), .x = 450, .y = 250, .width = 124, .height = 120});
        tdtest::writeLayerFolder("td/data/message", layers);
        LocalStrings::GetInstance()->loadText(
            "unlock_caption;New!\nunlock_button;Fine\nunlock_10000;Darts\nunlock_10100;Cannons\n"
            "unlock_10200;Catapults\n");
    }
    // The names of the icons shown.
    static std::string shown(const HUDUnlockMessage& m) {
        std::string out;
        // Each name is followed by a space, so one visible icon reads "icons/id10000 ", and a
        // second one left visible by mistake would make the comparison fail.
        for (const TDFrameEntry* icon : m.mIcons) {
            if (icon->mVisible) out += N(icon->mName) + " ";
        }
        return out;
    }
    static std::string message(const HUDUnlockMessage& m) {
        for (const auto& [slot, text] : m.mTexts) {
            if (slot == u"message") return N(text);
        }
        return "(none)";
    }
};

TEST_F(UnlockMessage, OkStepsThroughTheItemsAndAnswersAfterTheLast) {
    // Starts from a speed other than 0, so that the 0 expected below must come from showing the
    // message.
    map().mSpeed = 2.0f;
    hud().showUnlockMessage({10000, 10100, 10200});
    EXPECT_EQ(map().mState, STATE_UNLOCK_MESSAGE);
    EXPECT_FLOAT_EQ(map().mSpeed, 0.0f);
    // State and speed are expected to change at once, while the window itself is looked for only
    // after an update.
    hud().update(0.0f);
    auto* m = dynamic_cast<HUDUnlockMessage*>(hud().topWindow());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mItems, (std::vector<std::int32_t>{10000, 10100, 10200}));
    // The message still holds its layout here, unlike a plain window built from a path, which is
    // expected to have closed it.
    EXPECT_NE(m->mLayout, nullptr);
    // One click and what is expected after it; x = -1 means no click, which checks the first item
    // as it opens. Three items take three clicks on "ok": the first two answer "" and move on, the
    // third answers "ok" and leaves the last item showing.
    struct Step {
        int x;
        const char* answer;
        const char* icon;
        const char* text;
    };
    // clang-format off
    const Step steps[] = {
        {.x = -1,  .answer = "",   .icon = "icons/id10000 ", .text = "Darts"},
        {.x = 100, .answer = "",   .icon = "icons/id10000 ", .text = "Darts"},  // beside the button
        {.x = kOkX, .answer = "",  .icon = "icons/id10100 ", .text = "Cannons"},
        {.x = kOkX, .answer = "",  .icon = "icons/id10200 ", .text = "Catapults"},
        {.x = kOkX, .answer = "ok", .icon = "icons/id10200 ", .text = "Catapults"},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + " " + s.text);
        if (s.x >= 0) {
            EXPECT_EQ(N(hud().onClick(s.x, kOkY)), s.answer);
        }
        EXPECT_EQ(shown(*m), s.icon);
        EXPECT_EQ(message(*m), s.text);
    }
    // The point that just answered "ok" must now hit no button, which `hitTest` reports as -1.
    EXPECT_EQ(m->hitTest(kOkX, kOkY), -1);
}

TEST_F(UnlockMessage, ItemsWithoutAnIconAreLeftOut) {
    // `firstOk` is the answer to the first click. It is "ok" when at most one item is left after
    // filtering: {77, 10100} keeps only 10100, which is then already the last. With {3001, 10000}
    // another item follows, so the answer is "". An empty list must still answer, or the message
    // could not be finished.
    struct Case {
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> items;
        const char* shown;
        const char* firstOk;
    };
    const Case cases[] = {
        {.ids = {77, 10100}, .items = {10100}, .shown = "icons/id10100 ", .firstOk = "ok"},
        {.ids = {77, 78}, .items = {}, .shown = "", .firstOk = "ok"},
        {.ids = {}, .items = {}, .shown = "", .firstOk = "ok"},
        {.ids = {3001, 10000}, .items = {3001, 10000}, .shown = "icons/id3001 ", .firstOk = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        // Built directly from the ids rather than through the HUD, so the level's state and speed
        // play no part here.
        HUDUnlockMessage m(c.ids);
        EXPECT_EQ(m.mItems, c.items);
        EXPECT_EQ(shown(m), c.shown);
        EXPECT_EQ(N(m.onClick(kOkX, kOkY)), c.firstOk);
    }
}

TEST_F(UnlockMessage, DrawsTheCurrentIconAndItsTextsInTheirFonts) {
    HUDUnlockMessage m({10000, 10100});
    const auto drawn = draw([&](render::Graphics& g) { m.draw(&g); });
    // The panel, the one icon shown, the button.
    EXPECT_EQ(drawn.images.size(), 3u);
    // Joining text and font in drawing order lets one comparison check the words, the fonts and
    // the sequence: caption, button, then message.
    std::vector<std::string> texts;
    for (const auto& t : drawn.texts) texts.push_back(t.text + "/" + t.font);
    EXPECT_EQ(texts, (std::vector<std::string>{"New!/main_80", "Fine/main_42_2", "Darts/main_32_2"}));
}

}  // namespace
