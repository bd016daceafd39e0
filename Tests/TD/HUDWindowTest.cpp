// Screens built from layouts: what the loader reads (pictures in depth order,
// buttons at any depth under "button", text places directly under "text",
// folder names in lower case), which button a point hits and clicks, and where
// the pictures, buttons and texts are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/TD/HUDWindow.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;
using testfile::W;

// The helpers flatten a window's lists into one line of names, so that a single comparison checks
// the content, the count and the order together.
class Screens : public tdtest::ScreenTest {
protected:
    static std::string frameNames(const HUDWindow& w) {
        std::string out;
        // Adds the depth after "@", so the expected string shows why a picture stands where it
        // does, as in "title@2 back@5".
        for (const auto& f : w.mFrames)
            out += (out.empty() ? "" : " ") + N(f->mName) + "@" + std::to_string(f->mDepth);
        return out;
    }
    static std::string buttonNames(const HUDWindow& w) {
        std::string out;
        for (const auto& b : w.mButtons) out += (out.empty() ? "" : " ") + N(b->mName);
        return out;
    }
    static std::string slotNames(const HUDWindow& w) {
        std::string out;
        for (const auto& [name, slot] : w.mTextSlots) out += (out.empty() ? "" : " ") + N(name);
        return out;
    }
};

TEST_F(Screens, TheLoaderReadsPicturesButtonsAndTextPlaces) {
    // The layers cover the loader's edge cases. "back" and "shade" share depth 5, which tests that
    // sorting keeps their order. "Button/upper" and "TEXT/big" sit in folders with capitals and
    // must turn up neither as buttons or texts nor as pictures. "button/sub/more" is nested and
    // still counts, while "text/deep/x" is nested and does not. "caption.a" and "caption.b" both
    // become "caption" once the extension is cut.
    tdtest::writeLayerFolder(
        "td/data/screen",
        {
            {.name = "back", .width = 8, .height = 8, .index = 5},
            {.name = "title", .x = 100, .y = 50, .width = 6, .height = 4, .index = 2},
            {.name = "shade", .index = 5},
            {.name = "Glow", .index = 1},
            {.name = "button/ok", .x = 10, .y = 10, .width = 20, .height = 10, .index = 7},
            {.name = "button/sub/more", .x = 40, .y = 10, .width = 20, .height = 10},
            {.name = "button/cancel.png", .x = 70, .y = 10, .width = 20, .height = 10},
            {.name = "Button/upper"},
            {.name = "text/caption.a", .x = 1, .y = 1, .width = 10, .height = 10, .image = false},
            {.name = "text/killScore", .x = 5, .y = 6, .width = 70, .height = 8, .image = false},
            {.name = "text/caption.b", .x = 100, .y = 50, .width = 200, .height = 40, .image = false},
            {.name = "text/deep/x", .image = false},
            {.name = "TEXT/big", .image = false},
        });
    HUDWindow screen(u"td/data/screen");

    // Pictures: the root's layers, by depth; equal depths keep the layout's order.
    EXPECT_EQ(frameNames(screen), "Glow@1 title@2 back@5 shade@5");
    for (const auto& f : screen.mFrames) {
        EXPECT_TRUE(f->mVisible);
        // The layout is already closed at this point, so a picture must keep its image without it.
        EXPECT_NE(f->getImage(), nullptr) << N(f->mName);
    }
    // Index 1 is "title" only after sorting, since "Glow" with depth 1 moves ahead of it from
    // fourth place in the layout.
    EXPECT_FLOAT_EQ(screen.mFrames[1]->mRect.x, 100.0f);
    // Buttons: every depth under "button" (lower case), named by the last
    // part without extension, in the layout's order.
    EXPECT_EQ(buttonNames(screen), "ok more cancel");
    ASSERT_NE(screen.findButton(u"more"), nullptr);
    // The nested button keeps the x of its own layer, 40; the folder "sub" adds nothing to it.
    EXPECT_FLOAT_EQ(screen.findButton(u"more")->mRect.x, 40.0f);
    EXPECT_NE(screen.findButton(u"ok")->getImage(), nullptr);
    EXPECT_EQ(screen.findButton(u"upper"), nullptr);
    // Looking up a button is case-sensitive: "ok" exists, "OK" does not.
    EXPECT_EQ(screen.findButton(u"OK"), nullptr);
    // Text places: only direct children of "text"; names keep their case; a
    // later layer of the same name takes the place of the earlier one.
    EXPECT_EQ(slotNames(screen), "caption killScore");
    // The width tells which layer won: "caption.a" is 10 wide and "caption.b" 200.
    EXPECT_FLOAT_EQ(screen.mTextSlots.at(u"caption")->mRect.width, 200.0f);
    EXPECT_EQ(screen.mTextSlots.at(u"caption")->getImage(), nullptr);
    // The path constructor closes the layout again.
    EXPECT_EQ(screen.mLayout, nullptr);
}

// A layout that cannot be opened must not stop the constructor. The window stays usable but empty,
// so hits and clicks on it find nothing, and the log is the only sign of the failure.
TEST_F(Screens, AMissingLayoutLeavesAnEmptyScreen) {
    HUDWindow screen(u"td/data/none");
    EXPECT_TRUE(screen.mFrames.empty());
    EXPECT_TRUE(screen.mButtons.empty());
    EXPECT_EQ(screen.hitTest(0, 0), -1);
    EXPECT_EQ(N(screen.onClick(0, 0)), "");
    EXPECT_TRUE(LogMentions("The screen layout 'td/data/none' cannot be opened"));
}

TEST_F(Screens, APointHitsAndClicksTheFirstButtonHoldingIt) {
    // "first" covers 100 to 150 and "second" 120 to 170 on both axes, so (130, 130) lies in both
    // and (160, 160) only in "second". The hit index is the button's place in this list, from 0
    // for "ok" to 3 for "ghost".
    tdtest::writeLayerFolder("td/data/buttons",
                             {
                                 {.name = "button/ok", .x = 10, .y = 10, .width = 20, .height = 10},
                                 {.name = "button/first", .x = 100, .y = 100, .width = 50, .height = 50},
                                 {.name = "button/second", .x = 120, .y = 120, .width = 50, .height = 50},
                                 {.name = "button/ghost", .x = 200, .y = 200, .width = 20, .height = 20},
                             });
    HUDWindow screen(u"td/data/buttons");
    // Hiding one button separates the two questions: `hitTest` still reports it as 3, while
    // `onClick` passes over it and answers "".
    screen.findButton(u"ghost")->mVisible = false;
    // Hitting and hovering treat the edges differently. The button "ok" runs from 10 to 30 across
    // and 10 to 20 down, and a hit counts both ends: x = 30 is in, x = 31 is out. Hovering leaves
    // the edges out, so (10, 10) and (30, 20) hit the button without hovering it, while (20, 15)
    // does both.
    struct Case {
        int x, y;
        const char* clicked;  // "" for none
        int hit;
        bool hovered;  // the first button's hover test at the point
    };
    const Case cases[] = {
        {.x = 10, .y = 10, .clicked = "ok", .hit = 0, .hovered = false},  // the corner counts
        {.x = 20, .y = 15, .clicked = "ok", .hit = 0, .hovered = true},
        {.x = 30, .y = 20, .clicked = "ok", .hit = 0, .hovered = false},  // right and bottom edges too
        {.x = 31, .y = 20, .clicked = "", .hit = -1, .hovered = false},
        {.x = 9, .y = 15, .clicked = "", .hit = -1, .hovered = false},
        {.x = 20, .y = 21, .clicked = "", .hit = -1, .hovered = false},
        {.x = 130, .y = 130, .clicked = "first", .hit = 1, .hovered = false},  // overlap: listed first wins
        {.x = 160, .y = 160, .clicked = "second", .hit = 2, .hovered = false},
        {.x = 210, .y = 210, .clicked = "", .hit = 3, .hovered = false},  // hidden: hit but not clicked
        {.x = -1, .y = -1, .clicked = "", .hit = -1, .hovered = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Cleared for each case, so that the list compared below holds only what this case played.
        // `hitTest` runs after the clearing too and must therefore stay silent.
        sounds.clear();
        EXPECT_EQ(screen.hitTest(c.x, c.y), c.hit);
        EXPECT_EQ(N(screen.onClick(c.x, c.y)), c.clicked);
        // A click that finds a button plays one "simple" sound; a miss or a hidden button plays
        // none.
        EXPECT_EQ(sounds, std::string(c.clicked).empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{"simple"});
        // The window is shared by all cases, so the hover mark must also go away again: the second
        // case sets it and the third, on the edge, expects 0. The pointer position is kept even
        // when no button is there, as with (-1, -1).
        screen.onMouseMove(c.x, c.y);
        EXPECT_EQ(screen.mButtons[0]->mHovered, c.hovered ? 1 : 0);
        EXPECT_EQ(screen.mPointerX, c.x);
        EXPECT_EQ(screen.mPointerY, c.y);
    }
}

TEST_F(Screens, TextsKeepOnePairPerSlotInTheOrderFirstSet) {
    // A window without a layout still takes texts, since a text needs its slot only when it is
    // drawn. Setting "b" again replaces "1" by "3" in place; it neither adds a pair nor moves "b"
    // behind "a".
    HUDWindow screen;
    screen.setText(u"b", u"1");
    screen.setText(u"a", u"2");
    screen.setText(u"b", u"3");
    ASSERT_EQ(screen.mTexts.size(), 2u);
    EXPECT_EQ(N(screen.mTexts[0].first), "b");
    EXPECT_EQ(N(screen.mTexts[0].second), "3");
    EXPECT_EQ(N(screen.mTexts[1].first), "a");
}

// Loads one window with two pictures, a button and three text places. The texts are set in another
// order than the layout lists them, and one goes to a slot the layout lacks, so the drawing tests
// can tell which order is followed and that the extra text is skipped.
class ScreenDrawing : public Screens {
protected:
    void SetUp() override {
        Screens::SetUp();
        tdtest::writeLayerFolder(
            "td/data/drawn",
            {
                {.name = "corner", .width = 40, .height = 20, .index = 1},
                {.name = "badge", .x = 600, .y = 400, .width = 10, .height = 10, .index = 2},
                {.name = "button/go", .x = 100, .y = 200, .width = 60, .height = 30},
                {.name = "text/caption", .x = 100, .y = 50, .width = 200, .height = 40, .image = false},
                {.name = "text/levelResult", .x = 0, .y = 100, .width = 100, .height = 20, .image = false},
                {.name = "text/score", .x = 500, .y = 300, .width = 60, .height = 20, .image = false},
            });
        screen = std::make_unique<HUDWindow>(u"td/data/drawn");
        screen->setText(u"score", u"42");
        screen->setText(u"missing", u"never");
        screen->setText(u"caption", u"Paused");
        screen->setText(u"levelResult", u"Won");
    }
    void TearDown() override {
        // Released here because a member would otherwise be destroyed only after the base
        // fixture's teardown has run.
        screen.reset();
        Screens::TearDown();
    }
    std::unique_ptr<HUDWindow> screen;
};

TEST_F(ScreenDrawing, PicturesButtonsAndTextsAtUnitScale) {
    // Two different offsets, so that mixing up the axes would show in the numbers.
    screen->mOffsetX = 5.0f;
    screen->mOffsetY = 7.0f;
    // Red has no green part, so the green values checked below tell this slot's colour from that
    // of "caption", which was left alone.
    screen->mTextSlots.at(u"score")->mColor = render::Color(1.0f, 0.0f, 0.0f, 1.0f);
    const Drawing drawing = draw([&](render::Graphics& g) { screen->draw(&g); });

    // The offset moves the pictures and the texts, not the buttons.
    ASSERT_EQ(drawing.images.size(), 3u);
    EXPECT_EQ(drawing.images[0].texture, "td/data/drawn/corner");
    EXPECT_FLOAT_EQ(drawing.images[0].left, 5.0f);
    EXPECT_FLOAT_EQ(drawing.images[0].top, 7.0f);
    EXPECT_FLOAT_EQ(drawing.images[0].right, 45.0f);
    EXPECT_EQ(drawing.images[1].texture, "td/data/drawn/badge");
    EXPECT_EQ(drawing.images[2].texture, "td/data/drawn/button/go");
    EXPECT_FLOAT_EQ(drawing.images[2].left, 100.0f);
    EXPECT_FLOAT_EQ(drawing.images[2].top, 200.0f);

    // Texts in the order first set; a slot the layout lacks draws nothing;
    // "caption" and "levelResult" are in main_80, others in the window's font.
    ASSERT_EQ(drawing.texts.size(), 3u);
    EXPECT_EQ(drawing.texts[0].text, "42");
    EXPECT_EQ(drawing.texts[0].font, "main_42_3");
    // A text is centred in its slot and then moved by the offset: 500 + 60 / 2 + 5 = 535 across
    // and 300 + 20 / 2 + 7 = 317 down. The slot's width, 60, is also the limit for the text.
    EXPECT_FLOAT_EQ(drawing.texts[0].centerX(), 535.0f);
    EXPECT_FLOAT_EQ(drawing.texts[0].centerY(), 317.0f);
    EXPECT_FLOAT_EQ(drawing.texts[0].maxWidth, 60.0f);
    EXPECT_EQ(drawing.texts[0].alignment, 2);
    EXPECT_FLOAT_EQ(drawing.texts[0].color.g, 0.0f);
    EXPECT_EQ(drawing.texts[1].text, "Paused");
    EXPECT_EQ(drawing.texts[1].font, "main_80");
    // The same sum for "caption": 100 + 200 / 2 + 5 = 205 and 50 + 40 / 2 + 7 = 77.
    EXPECT_FLOAT_EQ(drawing.texts[1].centerX(), 205.0f);
    EXPECT_FLOAT_EQ(drawing.texts[1].centerY(), 77.0f);
    EXPECT_FLOAT_EQ(drawing.texts[1].color.g, 1.0f);
    EXPECT_EQ(drawing.texts[2].text, "Won");
    EXPECT_EQ(drawing.texts[2].font, "main_80");
}

TEST_F(ScreenDrawing, TheWindowScalesAboutTheViewCentre) {
    // Fixes the view at 1024 x 768, so its centre is (512, 384); every position expected below is
    // worked out from that point.
    setGameArea(0.0f, 0.0f, 1024.0f, 768.0f);
    screen->mScale = 0.5f;
    // With "badge" hidden, the second image drawn is the button, which is why `images[1]` is
    // checked as such.
    screen->setFrameVisible(u"badge", false);
    // Replaces the window's own font. Only "score" follows it; "caption" stays in main_80, as
    // checked further down.
    screen->mFont = main32_1.ref();
    const Drawing drawing = draw([&](render::Graphics& g) { screen->draw(&g); });
    ASSERT_EQ(drawing.images.size(), 2u);
    // A corner at (0, 0) lands at centre + 0.5 * (0 - centre).
    EXPECT_FLOAT_EQ(drawing.images[0].left, 256.0f);
    EXPECT_FLOAT_EQ(drawing.images[0].top, 192.0f);
    // The far edges follow the same rule: 512 + 0.5 * (40 - 512) = 276 and 384 + 0.5 * (20 - 384)
    // = 202, which halves the picture to 20 x 10.
    EXPECT_FLOAT_EQ(drawing.images[0].right, 276.0f);
    EXPECT_FLOAT_EQ(drawing.images[0].bottom, 202.0f);
    // The button's centre (130, 215) likewise.
    EXPECT_FLOAT_EQ((drawing.images[1].left + drawing.images[1].right) / 2, 321.0f);
    // 512 + 0.5 * (130 - 512) = 321 and 384 + 0.5 * (215 - 384) = 299.5; the width shrinks from 60
    // to 30.
    EXPECT_FLOAT_EQ((drawing.images[1].top + drawing.images[1].bottom) / 2, 299.5f);
    EXPECT_FLOAT_EQ(drawing.images[1].right - drawing.images[1].left, 30.0f);
    ASSERT_EQ(drawing.texts.size(), 3u);
    EXPECT_EQ(drawing.texts[0].font, "main_32_1");
    // The slot's centre is (530, 310), so the text lands at 512 + 0.5 * 18 = 521 and 384 - 0.5 *
    // 74 = 347.
    EXPECT_FLOAT_EQ(drawing.texts[0].centerX(), 521.0f);
    EXPECT_FLOAT_EQ(drawing.texts[0].centerY(), 347.0f);
    EXPECT_FLOAT_EQ(drawing.texts[0].right - drawing.texts[0].left, 10.0f);
    EXPECT_EQ(drawing.texts[1].font, "main_80");
    // From the slot's centre (200, 70): 512 - 0.5 * 312 = 356 and 384 - 0.5 * 314 = 227.
    EXPECT_FLOAT_EQ(drawing.texts[1].centerX(), 356.0f);
    EXPECT_FLOAT_EQ(drawing.texts[1].centerY(), 227.0f);
}

TEST_F(ScreenDrawing, HiddenPicturesAndButtonsAreNotDrawn) {
    screen->setFrameVisible(u"corner", false);
    screen->setFrameVisible(u"go", false);  // a button's name: not a picture
    // A button is hidden through its own flag. Of the three images only "badge" is left, which
    // also shows that the call with a button's name did not disturb the pictures.
    screen->findButton(u"go")->mVisible = false;
    const Drawing drawing = draw([&](render::Graphics& g) { screen->draw(&g); });
    ASSERT_EQ(drawing.images.size(), 1u);
    EXPECT_EQ(drawing.images[0].texture, "td/data/drawn/badge");
}

}  // namespace
