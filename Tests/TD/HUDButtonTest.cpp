// Hover buttons read from a layout's "button" sub-folders (stem and name, the
// shared images, the optional label), their press, hover and drawing, and the
// layer-tree button's growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Source/TD/HUDButtonOver.h"
#include "Source/TD/HUDLayerButton.h"
#include "Source/TD/TDFrameEntry.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;
using testfile::W;

// Writes a small layout folder in which each button sub-folder shows one variant: complete,
// without a label place, without a name, or without its own place.
class HoverButtons : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        // The "_normal" and "_over" pictures belong to a stem, while "pos" and "label" entries
        // only give rectangles. The b1 over image is 210x52 against a 200x50 place, so that a test
        // can tell which size wins.
        tdtest::writeLayerFolder(
            "td/data/hover",
            {
                {.name = "button/b1_normal", .width = 200, .height = 50},
                {.name = "button/b1_over", .width = 210, .height = 52},
                {.name = "button/b2_normal", .width = 100, .height = 40},
                {.name = "button/b2_over", .width = 100, .height = 40},
                {.name = "button/plain_normal", .width = 30, .height = 30},
                {.name = "button/plain_over", .width = 30, .height = 30},
                {.name = "button/b1_resume/pos",
                 .x = 100,
                 .y = 100,
                 .width = 200,
                 .height = 50,
                 .image = false},
                {.name = "button/b1_resume/label",
                 .x = 120,
                 .y = 110,
                 .width = 160,
                 .height = 30,
                 .image = false},
                {.name = "button/b2_levels_extra/pos",
                 .x = 100,
                 .y = 160,
                 .width = 100,
                 .height = 40,
                 .image = false},
                {.name = "button/plain/pos", .x = 0, .y = 0, .width = 30, .height = 30, .image = false},
                {.name = "button/b3_lost/label", .x = 0, .y = 0, .width = 30, .height = 30, .image = false},
            });
        layout.reset(file::FileManager::GetInstance()->OpenImageContainer(u"td/data/hover"));
        ASSERT_NE(layout, nullptr);
    }
    void TearDown() override {
        // Released before the base class tears down; left to the destructor, the container would
        // outlive what the base had set up.
        layout.reset();
        tdtest::ScreenTest::TearDown();
    }
    // Buttons are built from the raw pointer, so they are made and used while the fixture still
    // holds the container.
    std::unique_ptr<file::ImageContainer> layout;
};

TEST_F(HoverButtons, TheFolderNameGivesTheStemAndTheName) {
    // One folder name with the results expected from it; x and y are the top left corner of the
    // button's place, or 0,0 when it has none.
    struct Case {
        const char* folder;
        const char* name;
        const char* normal;  // the normal image's frame name
        const char* over;
        bool visible;
        bool label;
        float x, y;
    };
    const Case cases[] = {
        {.folder = "b1_resume",
         .name = "resume",
         .normal = "b1_normal",
         .over = "b1_over",
         .visible = true,
         .label = true,
         .x = 100,
         .y = 100},
        // Tokens after the second are ignored.
        {.folder = "b2_levels_extra",
         .name = "levels",
         .normal = "b2_normal",
         .over = "b2_over",
         .visible = true,
         .label = false,
         .x = 100,
         .y = 160},
        // No "_": no name, and the whole folder name is the stem.
        {.folder = "plain",
         .name = "",
         .normal = "plain_normal",
         .over = "plain_over",
         .visible = true,
         .label = false,
         .x = 0,
         .y = 0},
        // Without its place the button is hidden; its images are missing too.
        {.folder = "b3_lost",
         .name = "lost",
         .normal = "b3_normal",
         .over = "b3_over",
         .visible = false,
         .label = true,
         .x = 0,
         .y = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The folder is passed without its "button/" prefix, which the button adds itself when it
        // looks up its entries.
        HUDButtonOver button(layout.get(), W(c.folder));
        EXPECT_EQ(N(button.mName), c.name);
        EXPECT_EQ(N(button.mNormal->mName), c.normal);
        EXPECT_EQ(N(button.mOver->mName), c.over);
        EXPECT_EQ(button.mVisible != 0, c.visible);
        EXPECT_EQ(button.mHasLabel != 0, c.label);
        EXPECT_FLOAT_EQ(button.mNormal->mRect.x, c.x);
        EXPECT_FLOAT_EQ(button.mOver->mRect.y, c.y);
        // One flag serves both checks, because the only hidden button here is also the only one
        // without images. A case with a place but no image would need a field of its own.
        EXPECT_EQ(button.mNormal->getImage() != nullptr, c.visible);
        EXPECT_FLOAT_EQ(button.mScale, 1.0f);
        // The layout supplies just the rectangle of the label. The text stays empty until a screen
        // sets it, even where mHasLabel is set.
        EXPECT_EQ(N(button.mLabel), "");
    }
    // Both frames take the place's rectangle, whatever their images' sizes.
    HUDButtonOver resume(layout.get(), u"b1_resume");
    // 200 is the width of the place, while the over image loaded into the same frame is 210 wide.
    EXPECT_FLOAT_EQ(resume.mOver->mRect.width, 200.0f);
    EXPECT_EQ(resume.mOver->getImage()->GetWidth(), 210);
    EXPECT_FLOAT_EQ(resume.mLabelRect.x, 120.0f);
    EXPECT_FLOAT_EQ(resume.mLabelRect.height, 30.0f);
    EXPECT_TRUE(LogMentions("The hover button 'b3_lost' has no place: hidden"));
}

TEST_F(HoverButtons, PressShowsTheOverImageUntilTheReleaseAnywhere) {
    HUDButtonOver button(layout.get(), u"b1_resume");
    struct Step {
        const char* event;  // "down", "up" or "move"
        int x, y;
        int pressed, hover;
    };
    // The steps run on one button and each starts from the state the previous one left, so their
    // order matters. Only moves change the hover: the press at 300,150 works with hover 0, and the
    // release at 150,120 leaves it 0 although the point is inside.
    const Step steps[] = {
        {.event = "move", .x = 150, .y = 120, .pressed = 0, .hover = 1},
        {.event = "down", .x = 90, .y = 120, .pressed = 0, .hover = 1},  // beside it: not pressed
        {.event = "down", .x = 100, .y = 100, .pressed = 1, .hover = 1},
        {.event = "move", .x = 500, .y = 500, .pressed = 1, .hover = 0},  // leaving keeps it pressed
        {.event = "up", .x = 500, .y = 500, .pressed = 0, .hover = 0},
        {.event = "down", .x = 300, .y = 150, .pressed = 1, .hover = 0},  // far corner, bounds included
        {.event = "up", .x = 150, .y = 120, .pressed = 0, .hover = 0},
        {.event = "move", .x = 301, .y = 150, .pressed = 0, .hover = 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.event) + " " + std::to_string(s.x) + "," + std::to_string(s.y));
        if (std::string(s.event) == "down") button.onMouseDown(s.x, s.y);
        if (std::string(s.event) == "up") button.onMouseUp(s.x, s.y);
        if (std::string(s.event) == "move") button.onMouseMove(s.x, s.y);
        EXPECT_EQ(button.mPressed, s.pressed);
        EXPECT_EQ(button.mHover, s.hover);
        // Compares addresses: the frame shown depends on the press alone, so a hovered button
        // still shows its normal image.
        EXPECT_EQ(&button.currentFrame(), s.pressed ? button.mOver.get() : button.mNormal.get());
    }
    // The x offset moves what contains the point; hidden buttons contain none.
    button.mOffsetX = 50.0f;
    EXPECT_FALSE(button.contains(100, 100));
    EXPECT_TRUE(button.contains(350, 150));
    button.mVisible = 0;
    // 200,120 lies inside the shifted area, so only the visibility flag can make this false.
    EXPECT_FALSE(button.contains(200, 120));
    button.onMouseDown(200, 120);
    EXPECT_EQ(button.mPressed, 0);
}

TEST_F(HoverButtons, HoverGrowsSlowlyShrinksFastAndNeverMovesTheHitArea) {
    HUDButtonOver button(layout.get(), u"b1_resume");
    button.onMouseMove(150, 120);
    struct Step {
        float dt;
        float scale;
    };
    // Growth runs at 0.5 per second: 0.1 s adds 0.05, twice, and the long third step shows the
    // limit of 1.1.
    for (const Step& s : {Step{0.1f, 1.05f}, Step{0.1f, 1.1f}, Step{1.0f, 1.1f}}) {
        button.update(s.dt);
        EXPECT_NEAR(button.mScale, s.scale, 1e-5f);
    }
    // At scale 1.1 the drawn button reaches from 90 to 310, so 99 and 301 lie on the picture but
    // outside the hit area, which stays at 100 to 300.
    EXPECT_FALSE(button.contains(99, 100));
    EXPECT_TRUE(button.contains(300, 150));
    EXPECT_FALSE(button.contains(301, 150));
    button.onMouseMove(0, 0);
    // Shrinking runs at 1.0 per second, twice the growth rate: 0.05 s takes off 0.05. The third
    // step shows that the scale stops at 1.0.
    for (const Step& s : {Step{0.05f, 1.05f}, Step{0.05f, 1.0f}, Step{1.0f, 1.0f}}) {
        button.update(s.dt);
        EXPECT_NEAR(button.mScale, s.scale, 1e-5f);
    }
    // The clock adds up each step, also those where the scale had reached its limit: 1.2 s while
    // hovered and 1.1 s after.
    EXPECT_FLOAT_EQ(button.mTime, 2.3f);
}

TEST_F(HoverButtons, DrawnInDesignCoordinatesWithTheirLabel) {
    HUDButtonOver resume(layout.get(), u"b1_resume");
    resume.mLabel = u"Resume";
    resume.mFont = main42_2.ref();
    resume.mScale = 1.1f;
    HUDButtonOver levels(layout.get(), u"b2_levels_extra");
    levels.mLabel = u"Levels";  // no label place: not drawn
    levels.mOffsetX = 10.0f;
    levels.mPressed = 1;
    HUDButtonOver hidden(layout.get(), u"plain");
    // This button has a place and images, so nothing but the flag keeps it from being drawn.
    hidden.mVisible = 0;
    const Drawing drawing = draw([&](render::Graphics& g) {
        // Set once before the first button; the second is expected in plain white, so drawing a
        // button does not keep the caller's colour for the next.
        g.mColor = render::Color(1.0f, 1.0f, 1.0f, 0.5f);
        resume.draw(&g);
        levels.draw(&g);
        hidden.draw(&g);
    });
    ASSERT_EQ(drawing.images.size(), 2u);
    // Centred on the place, scaled by the hover scale, in the context's colour.
    EXPECT_EQ(drawing.images[0].texture, "td/data/hover/button/b1_normal");
    // The place's centre is 100 + 200 / 2 = 200 across and 125 down. Scaled by 1.1, the 200x50
    // place becomes 220x55, so the halves are 110 and 27.5.
    EXPECT_FLOAT_EQ(drawing.images[0].left, 200.0f - 110.0f);
    EXPECT_FLOAT_EQ(drawing.images[0].right, 200.0f + 110.0f);
    EXPECT_NEAR(drawing.images[0].top, 125.0f - 27.5f, 1e-4f);
    // 0.5 * 255 is 127.5, cut to 127.
    EXPECT_EQ(drawing.images[0].alpha(), 127);
    // The over image while pressed, moved by the x offset; colour white again.
    EXPECT_EQ(drawing.images[1].texture, "td/data/hover/button/b2_over");
    // 100 from the place plus the offset of 10. The scale is still 1, so the top stays at 160.
    EXPECT_FLOAT_EQ(drawing.images[1].left, 110.0f);
    EXPECT_FLOAT_EQ(drawing.images[1].top, 160.0f);
    EXPECT_EQ(drawing.images[1].alpha(), 255);
    // Only one text for two labelled buttons: the second has a text but no label place.
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_EQ(drawing.texts[0].text, "Resume");
    EXPECT_EQ(drawing.texts[0].font, "main_42_2");
    // The label place is centred on the same point as the button: 120 + 160 / 2 = 200 and 110 + 30
    // / 2 = 125. The text therefore stays in the middle while the button grows.
    EXPECT_FLOAT_EQ(drawing.texts[0].centerX(), 200.0f);
    EXPECT_FLOAT_EQ(drawing.texts[0].centerY(), 125.0f);
    EXPECT_NEAR(drawing.texts[0].right - drawing.texts[0].left, 66.0f, 1e-4f);
}

TEST_F(HoverButtons, ScreensClickTheFirstButtonHoldingThePoint) {
    HUDButtonOverList buttons;
    buttons.push_back(std::make_unique<HUDButtonOver>(layout.get(), u"b1_resume"));
    buttons.push_back(std::make_unique<HUDButtonOver>(layout.get(), u"b2_levels_extra"));
    // Levels now covers 140 to 180 and resume ends at 150. The point 150,145 lies in both and must
    // go to the first in the list; one pixel below resume's edge, at 151, levels gets it.
    buttons[1]->mNormal->mRect.y = 140.0f;  // overlaps resume from 140 to 150
    buttons[1]->mOver->mRect.y = 140.0f;
    struct Case {
        int x, y;
        const char* clicked;
    };
    const Case cases[] = {
        {.x = 150, .y = 145, .clicked = "resume"},
        {.x = 150, .y = 151, .clicked = "levels"},
        {.x = 250, .y = 170, .clicked = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        sounds.clear();
        EXPECT_EQ(N(clickHoverButtons(buttons, c.x, c.y)), c.clicked);
        // A hit plays exactly one sound and a miss plays none; the list is cleared before each
        // case so that the counts do not add up.
        EXPECT_EQ(sounds.size(), std::string(c.clicked).empty() ? 0u : 1u);
    }
    // Unlike a click, a press does not stop at the first match: both overlapping buttons go down.
    pressHoverButtons(buttons, 150, 145);
    EXPECT_EQ(buttons[0]->mPressed, 1);
    EXPECT_EQ(buttons[1]->mPressed, 1);
    // The point is outside both buttons, yet both are released, so none stays stuck when the
    // pointer leaves before the release.
    releaseHoverButtons(buttons, -1, -1);
    EXPECT_EQ(buttons[0]->mPressed + buttons[1]->mPressed, 0);
}

class LayerButtons : public tdtest::ScreenTest {};

TEST_F(LayerButtons, CentredImagesALabelAndTheOppositeRates) {
    // Both entries are declared before the button, so they are destroyed after it and the pointers
    // it is given stay valid throughout.
    TDFrameEntry normal;
    normal.setOwnedImage(fakeImage("normal", 40, 20));
    TDFrameEntry over;
    over.setOwnedImage(fakeImage("over", 44, 24));
    HUDLayerButton button(&normal, &over, u"Skip");
    button.SetPosition(math::Point3{300.0f, 200.0f, 0.0f});
    ASSERT_EQ(button.GetChildren().size(), 3u);
    EXPECT_EQ(button.GetChildren()[0], button.mNormalLayer.get());
    EXPECT_EQ(button.GetChildren()[1], button.mOverLayer.get());
    EXPECT_EQ(button.GetChildren()[2], static_cast<layer::Layer*>(button.mLabelLayer.get()));
    // Each image is shifted by half its own size, -40 / 2 and -24 / 2, so the button's position is
    // its centre and the larger over image stays centred too.
    EXPECT_FLOAT_EQ(button.mNormalLayer->GetPosition().x, -20.0f);
    EXPECT_FLOAT_EQ(button.mOverLayer->GetPosition().y, -12.0f);
    EXPECT_EQ(button.mLabelLayer->GetFont(), &main42_3);
    EXPECT_FLOAT_EQ(button.mLabelLayer->mLayout.maxWidth, 400.0f);
    EXPECT_EQ(button.mLabelLayer->mLayout.alignment, 2);

    struct Step {
        int x, y;
        float dt;
        int hovered;
        float scale;
    };
    // The hit area is the normal image's 40x20 around 300,200, with its edges left out: 319,209 is
    // in, while 320,200 and 280,190 are not. It ignores the scale, since at 1.1 the picture would
    // reach 322.
    const Step steps[] = {
        {.x = 300, .y = 200, .dt = 0.05f, .hovered = 1, .scale = 1.05f},
        {.x = 319, .y = 209, .dt = 0.1f, .hovered = 1, .scale = 1.1f},
        {.x = 320, .y = 200, .dt = 0.1f, .hovered = 0, .scale = 1.05f},  // the edge is outside
        {.x = 280, .y = 190, .dt = 0.1f, .hovered = 0, .scale = 1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        // Comes before update(), which picks growth or shrinking from the hover state set here.
        // The rates are those of HUDButtonOver swapped: 0.05 s adds 0.05, but 0.1 s takes off only
        // 0.05.
        button.updateHover(s.x, s.y);
        EXPECT_EQ(button.mHovered, s.hovered);
        button.update(s.dt);
        EXPECT_NEAR(button.mHoverScale, s.scale, 1e-5f);
        EXPECT_NEAR(button.GetScale().x, s.scale, 1e-5f);
        EXPECT_NEAR(button.GetScale().z, s.scale, 1e-5f);
    }
    button.mVisible = 0;
    // The centre was hovered in the first step, so here only the visibility flag can keep it out.
    button.updateHover(300, 200);
    EXPECT_EQ(button.mHovered, 0);
}

}  // namespace
