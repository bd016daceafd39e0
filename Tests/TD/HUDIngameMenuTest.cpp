// The pause menu: its hover buttons from the layout's sub-folders, labelled
// and named, the menu icon drawn above them, and its click answers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Source/TD/HUDIngameMenu.h"
#include "Source/TD/LocalStrings.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;

class IngameMenu : public tdtest::ScreenTest {
protected:
    // A button's folder gives its place in "pos" and may give the place of its text in "label".
    // Here resume has a label layer and a string, while restart and options have neither, so the
    // tests see both ways. The menu is built last because it takes its labels from the strings
    // loaded just before.
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        tdtest::writeLayerFolder(
            "td/data/ingame",
            {
                {.name = "back", .width = 300, .height = 400, .index = 1},
                {.name = "main_menu_ico", .x = 120, .y = 20, .width = 60, .height = 60, .index = 0},
                {.name = "button/b1_normal", .width = 200, .height = 50},
                {.name = "button/b1_over", .width = 200, .height = 50},
                {.name = "button/b1_resume/pos",
                 .x = 50,
                 .y = 100,
                 .width = 200,
                 .height = 50,
                 .image = false},
                {.name = "button/b1_resume/label",
                 .x = 50,
                 .y = 100,
                 .width = 200,
                 .height = 50,
                 .image = false},
                {.name = "button/b1_restart/pos",
                 .x = 50,
                 .y = 140,
                 .width = 200,
                 .height = 50,
                 .image = false},
                {.name = "button/b1_options/pos",
                 .x = 50,
                 .y = 220,
                 .width = 200,
                 .height = 50,
                 .image = false},
                {.name = "text/caption", .x = 0, .y = 0, .width = 300, .height = 40, .image = false},
            });
        LocalStrings::GetInstance()->loadText("ingame_caption;Paused\nb1_resume;Resume\n");
        menu = std::make_unique<HUDIngameMenu>();
    }
    void TearDown() override {
        // The menu still points at fonts that belong to the fixture, so it has to go before the
        // base class tears down.
        menu.reset();
        tdtest::ScreenTest::TearDown();
    }
    std::string hoverNames() const {
        std::string out;
        for (const auto& b : menu->mHoverButtons) out += (out.empty() ? "" : " ") + N(b->mName);
        return out;
    }
    std::unique_ptr<HUDIngameMenu> menu;
};

// The layout lists resume first, but the buttons come out by name, and the "b1_" in front of the
// name is dropped. A button without a string keeps its full key, "b1_options", as its label.
TEST_F(IngameMenu, ReadsHoverButtonsInFolderOrderWithLocalizedLabels) {
    // Sub-folders in name order; the plain-button loader is not used.
    EXPECT_EQ(hoverNames(), "options restart resume");
    EXPECT_TRUE(menu->mButtons.empty());
    EXPECT_NE(menu->mLayout, nullptr);
    EXPECT_EQ(N(menu->mHoverButtons[2]->mLabel), "Resume");
    EXPECT_EQ(N(menu->mHoverButtons[0]->mLabel), "b1_options");
    for (const auto& b : menu->mHoverButtons) EXPECT_EQ(b->mFont.Get(), &main42_2);
    EXPECT_EQ(menu->mFont.Get(), &main80);
    ASSERT_EQ(menu->mFrames.size(), 2u);
    // The icon comes first by its index 0 and is switched off as an ordinary frame, because the
    // menu draws it separately above the buttons.
    EXPECT_EQ(N(menu->mFrames[0]->mName), "main_menu_ico");
    EXPECT_FALSE(menu->mFrames[0]->mVisible);
    EXPECT_TRUE(menu->mFrames[1]->mVisible);
    ASSERT_EQ(menu->mTexts.size(), 1u);
    EXPECT_EQ(N(menu->mTexts[0].second), "Paused");
}

// The boxes include their far edges: (250, 270) is the last corner of options, 50 + 200 and 220 +
// 50. At y 145 both restart and resume hold the point, and restart answers as the earlier in name
// order. The point at y 200 falls into the gap between 190 and 220.
TEST_F(IngameMenu, AClickAnswersTheFirstHoverButtonHoldingTheRelease) {
    struct Case {
        int x, y;
        const char* clicked;
    };
    // restart (140..190) overlaps resume (100..150) but resume comes later.
    const Case cases[] = {
        {.x = 60, .y = 145, .clicked = "restart"},  {.x = 60, .y = 120, .clicked = "resume"},
        {.x = 250, .y = 270, .clicked = "options"}, {.x = 60, .y = 200, .clicked = ""},
        {.x = 150, .y = 50, .clicked = ""},  // the menu icon is no button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        sounds.clear();
        // No press is needed before the release.
        EXPECT_EQ(N(menu->onClick(c.x, c.y)), c.clicked);
        EXPECT_EQ(sounds.size(), std::string(c.clicked).empty() ? 0u : 1u);
        // The menu answers through the names from onClick; hitTest gives -1 even on a button.
        EXPECT_EQ(menu->hitTest(c.x, c.y), -1);
    }
    // The press marks the button under it, and the move then marks another one as hovered. The
    // release at (0, 0), away from the buttons, still clears the press.
    menu->onMouseDown(60, 120);
    EXPECT_EQ(menu->mHoverButtons[2]->mPressed, 1);
    EXPECT_EQ(menu->mHoverButtons[1]->mPressed, 0);
    menu->onMouseMove(60, 230);
    EXPECT_EQ(menu->mHoverButtons[0]->mHover, 1);
    EXPECT_EQ(menu->mPointerY, 230);
    menu->update(0.1f);
    EXPECT_NEAR(menu->mHoverButtons[0]->mScale, 1.05f, 1e-5f);
    EXPECT_FLOAT_EQ(menu->mTime, 0.1f);
    menu->onMouseUp(0, 0);
    EXPECT_EQ(menu->mHoverButtons[2]->mPressed, 0);
}

TEST_F(IngameMenu, TheMenuIconIsDrawnLastWhateverItsFlag) {
    menu->setFrameVisible(HUDIngameMenu::kMenuIcon, false);
    const Drawing drawing = draw([&](render::Graphics& g) { menu->draw(&g); });
    std::vector<std::string> textures;
    for (const auto& image : drawing.images) textures.push_back(image.texture);
    EXPECT_EQ(textures,
              (std::vector<std::string>{"td/data/ingame/back", "td/data/ingame/button/b1_normal",
                                        "td/data/ingame/button/b1_normal", "td/data/ingame/button/b1_normal",
                                        "td/data/ingame/main_menu_ico"}));
    EXPECT_FLOAT_EQ(drawing.images.back().left, 120.0f);
    EXPECT_FLOAT_EQ(drawing.images.back().top, 20.0f);
    // Restart and options have labels but no label layer, so their text is not drawn: the caption
    // and "Resume" are all there is.
    ASSERT_EQ(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.texts[0].text, "Paused");
    EXPECT_EQ(drawing.texts[0].font, "main_80");
    EXPECT_EQ(drawing.texts[1].text, "Resume");
    EXPECT_EQ(drawing.texts[1].font, "main_42_2");
}

}  // namespace
