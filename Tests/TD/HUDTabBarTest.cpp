// The tab bar: where its tabs stand, which points hit them, selection, hover
// and their animation, captions; the scroll bar's layers and knob.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Source/TD/HUDScrollBar.h"
#include "Source/TD/HUDTabBar.h"
#include "Source/TD/LocalStrings.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;

// Checks the tab bar and the scroll bar on a small layer folder written for each test. A click
// finds the tab under the point and selects it, a mouse move marks the hovered one, and update()
// then carries sizes and images towards that state, so animation checks need an update() after the
// input.
class TabBar : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        // Later numbers follow from these sizes. A tab's anchor is the middle of its image's
        // bottom edge: 106 + 220 / 2 = 216 across and 150 + 64 = 214 down.
        tdtest::writeLayerFolder(
            "td/tabs", {
                           {.name = "tabs/up_button_ac", .x = 106, .y = 150, .width = 220, .height = 64},
                           {.name = "tabs/up_button_in", .x = 106, .y = 150, .width = 220, .height = 64},
                           {.name = "scroll/bar", .x = 875, .y = 290, .width = 24, .height = 270},
                           {.name = "scroll/slider_in", .x = 867, .y = 300, .width = 40, .height = 40},
                       });
        LocalStrings::GetInstance()->loadText("t0;Easy\nt1;Normal\nt2;Hard\n");
        // Opened only after the folder has been written. The strings are loaded by then too, as
        // the bars made later turn t0 to t2 into captions.
        folder.reset(file::FileManager::GetInstance()->OpenImageContainer(u"td/tabs"));
        ASSERT_NE(folder, nullptr);
    }
    void TearDown() override {
        // As a member the folder would otherwise live until the fixture is destroyed, which is
        // after the base TearDown().
        folder.reset();
        tdtest::ScreenTest::TearDown();
    }
    std::unique_ptr<HUDTabBar> bar(const std::vector<bool>& enabled) {
        return std::make_unique<HUDTabBar>(folder.get(), std::vector<base::WString>{u"t0", u"t1", u"t2"},
                                           enabled);
    }

    std::unique_ptr<file::ImageContainer> folder;
};

// A tab stands at 216 + 290 x the number of enabled tabs before it. With the first disabled that
// gives 216, 216 and 506: a disabled tab takes no room, and the next one lands on the same spot.
TEST_F(TabBar, EnabledTabsStand290ApartAndADisabledOneUnderTheNext) {
    struct Case {
        const char* name;
        std::vector<bool> enabled;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {"all enabled", {true, true, true}, {216, 506, 796}},
        {"first disabled", {false, true, true}, {216, 216, 506}},
        {"middle disabled", {true, false, true}, {216, 506, 506}},
        {"flags missing", {}, {216, 506, 796}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tabs = bar(c.enabled);
        ASSERT_EQ(tabs->mTabs.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const HUDTab& tab = *tabs->mTabs[i];
            EXPECT_FLOAT_EQ(tab.mRoot->GetPosition().x, c.xs[i]);
            EXPECT_FLOAT_EQ(tab.mRoot->GetPosition().y, 214.0f);  // the tab image's bottom
            // A tab without a flag of its own counts as enabled, so an empty list enables all
            // three.
            EXPECT_EQ(tab.mEnabled != 0, i >= c.enabled.size() || c.enabled[i]);
            // The images hang above the anchor, centred on it.
            EXPECT_FLOAT_EQ(tab.mOffset->GetPosition().x, -110.0f);
            EXPECT_FLOAT_EQ(tab.mOffset->GetPosition().y, -64.0f);
            // Children are drawn in this order, so the caption comes after both images and is not
            // covered by them.
            EXPECT_EQ(tab.mOffset->GetChildren(),
                      (layer::Layer::Children{tab.mInactive.get(), tab.mActive.get(), tab.mCaption.get()}));
            EXPECT_FLOAT_EQ(tab.mCaption->GetPosition().x, 110.0f);
            EXPECT_FLOAT_EQ(tab.mCaption->GetPosition().y, 38.0f);
            EXPECT_EQ(static_cast<tdtest::RecordingFont*>(tab.mCaption->GetFont())->name, "main_42_3");
        }
        EXPECT_EQ(N(tabs->mTabs[1]->mCaption->mText), "Normal");
        // The first tab is selected, even a disabled one, and drawn last.
        EXPECT_EQ(tabs->mTabs[0]->mSelected, 1u);
        EXPECT_EQ(tabs->mRoot->GetChildren().back(), tabs->mTabs[0]->mRoot.get());
        // The first selection is at full size at once, without an update().
        EXPECT_FLOAT_EQ(tabs->mTabs[0]->mScale, 1.1f);
    }
}

// All four edges are outside: the first tab is hit for 106 < x < 326 and 150 < y < 214. Its growth
// does not count. Selected at 1.1 it is drawn up to 214 - 64 x 1.1 = 143.6, yet y = 150 still
// misses.
TEST_F(TabBar, APointHitsAnEnabledTabStrictlyInsideItsImage) {
    struct Case {
        const char* name;
        std::vector<bool> enabled;
        int x;
        int y;
        int hit;
    };
    const Case cases[] = {
        {"inside", {true, true, true}, 216, 213, 0},
        {"on the bottom edge", {true, true, true}, 216, 214, -1},
        {"on the top edge", {true, true, true}, 216, 150, -1},
        {"just inside the top", {true, true, true}, 216, 151, 0},
        {"on the left edge", {true, true, true}, 106, 180, -1},
        {"just inside the left", {true, true, true}, 107, 180, 0},
        {"on the right edge", {true, true, true}, 326, 180, -1},
        {"third tab", {true, true, true}, 900, 180, 2},
        {"between the second and third", {true, true, true}, 651, 180, -1},
        // Where a disabled tab lies under an enabled one, the enabled one answers.
        {"disabled under the next", {false, true, true}, 216, 180, 1},
        {"disabled alone", {true, true, false}, 796, 180, -1},
        {"beside every tab", {true, true, true}, 900, 500, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tabs = bar(c.enabled);
        const int before = 0;
        EXPECT_EQ(tabs->click(c.x, c.y), c.hit);
        // A miss leaves the selection on the first tab, where a new bar starts.
        const int selected = c.hit >= 0 ? c.hit : before;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tabs->mTabs[static_cast<std::size_t>(i)]->mSelected != 0, i == selected);
        // Hover follows the same rectangle, for the tabs not selected.
        tabs->select(c.hit == 2 ? 1 : 2);
        // The selection has just been moved to a tab that the point does not hit, so the hit tab
        // is among the unselected ones checked below.
        tabs->onMouseMove(c.x, c.y);
        for (int i = 0; i < 3; ++i) {
            const HUDTab& tab = *tabs->mTabs[static_cast<std::size_t>(i)];
            if (tab.mSelected == 0) {
                EXPECT_EQ(tab.mHovered != 0, i == c.hit);
            }
        }
    }
}

TEST_F(TabBar, SelectionAndHoverAnimateTheTabs) {
    auto tabs = bar({true, true, true});
    HUDTab& first = *tabs->mTabs[0];
    HUDTab& third = *tabs->mTabs[2];
    // Out of range: nothing changes.
    tabs->select(3);
    tabs->select(-1);
    EXPECT_EQ(first.mSelected, 1);

    EXPECT_EQ(tabs->click(796, 180), 2);
    EXPECT_EQ(tabs->mRoot->GetChildren().back(), third.mRoot.get());
    // A newly selected tab jumps to 1.1 within the click, while the one left behind keeps its size
    // until update() shrinks it.
    EXPECT_FLOAT_EQ(third.mScale, 1.1f);
    EXPECT_FLOAT_EQ(third.mRoot->GetScale().x, 1.1f);
    EXPECT_EQ(third.mActive->mVisible, 1);
    EXPECT_EQ(third.mInactive->mVisible, 0);
    // The tab left shrinks from 1.1 to 1.0 in 0.1 s.
    EXPECT_FLOAT_EQ(first.mScale, 1.1f);
    EXPECT_EQ(first.mInactive->mVisible, 1);
    tabs->update(0.05f);
    EXPECT_NEAR(first.mScale, 1.05f, 1e-5f);
    EXPECT_NEAR(first.mRoot->GetScale().y, 1.05f, 1e-5f);
    EXPECT_FLOAT_EQ(first.mRoot->GetScale().z, 0.0f);
    // Together 0.11 s at 1.0 a second would give 0.99; the size stops at 1.0.
    tabs->update(0.06f);
    EXPECT_FLOAT_EQ(first.mScale, 1.0f);
    EXPECT_FLOAT_EQ(third.mScale, 1.1f);  // the selected tab keeps its size

    // A hovered tab shows its active image and grows to 1.1 in 0.2 s.
    tabs->onMouseMove(216, 180);
    EXPECT_EQ(first.mHovered, 1);
    // Growing runs at half the speed of shrinking: 0.1 s x 0.5 = 0.05.
    tabs->update(0.1f);
    EXPECT_NEAR(first.mScale, 1.05f, 1e-5f);
    EXPECT_EQ(first.mActive->mVisible, 1);
    EXPECT_EQ(first.mInactive->mVisible, 0);
    // Another 0.15 s would reach 1.125, so this checks the upper limit.
    tabs->update(0.15f);
    EXPECT_FLOAT_EQ(first.mScale, 1.1f);
    tabs->onMouseMove(0, 0);
    // Once the pointer has left, the tab shrinks at the faster rate again: 1.1 - 0.05 = 1.05.
    tabs->update(0.05f);
    EXPECT_EQ(first.mActive->mVisible, 0);
    EXPECT_NEAR(first.mScale, 1.05f, 1e-5f);
    // The selected tab itself may be clicked again.
    EXPECT_EQ(tabs->click(796, 180), 2);
    EXPECT_EQ(third.mSelected, 1);
}

TEST_F(TabBar, ABarWithoutCaptionsHasNoTabs) {
    HUDTabBar tabs(folder.get(), {}, {});
    EXPECT_TRUE(tabs.mTabs.empty());
    // Even index 0 is out of range in an empty bar, and none of these calls may touch a tab.
    tabs.select(0);
    tabs.onMouseMove(216, 180);
    EXPECT_EQ(tabs.click(216, 180), -1);
    tabs.update(0.1f);
    EXPECT_TRUE(tabs.mRoot->GetChildren().empty());
}

TEST_F(TabBar, TheSelectedTabIsDrawnOverItsNeighbours) {
    auto tabs = bar({true, true, true});
    tabs->click(506, 180);
    // A step of no time leaves the sizes alone: the second tab is at 1.1 from the click.
    tabs->update(0.0f);
    const Drawing drawing = draw([&](render::Graphics& g) { tabs->draw(&g); });
    // Two inactive images, then the selected tab's active one on top, at 1.1.
    ASSERT_EQ(drawing.images.size(), 3u);
    EXPECT_EQ(drawing.images[0].texture, "td/tabs/tabs/up_button_in");
    EXPECT_EQ(drawing.images[1].texture, "td/tabs/tabs/up_button_in");
    EXPECT_EQ(drawing.images[2].texture, "td/tabs/tabs/up_button_ac");
    EXPECT_NEAR(drawing.images[2].left, 506.0f - 110.0f * 1.1f, 1e-3f);
    // Scaling is about the anchor, so the bottom stays at 214 while the left edge moves out to 506
    // - 121 = 385 and the top up to 143.6.
    EXPECT_NEAR(drawing.images[2].bottom, 214.0f, 1e-3f);
    EXPECT_NEAR(drawing.images[2].top, 214.0f - 64.0f * 1.1f, 1e-3f);
    ASSERT_EQ(drawing.texts.size(), 3u);
    EXPECT_EQ(drawing.texts[2].text, "Normal");
}

// The knob's y is 290 + 230 x position, so 0.5 gives 405. At 520 the knob, 40 high, ends at 560,
// just where the bar does (290 + 270).
TEST_F(TabBar, TheScrollKnobRunsFrom290To520) {
    HUDScrollBar scroll(folder.get());
    EXPECT_EQ(scroll.mGrab, HUDScrollBar::GRAB_RELEASED);
    EXPECT_FLOAT_EQ(scroll.mPosition, 0.0f);
    EXPECT_EQ(scroll.mRoot->GetChildren(), (layer::Layer::Children{scroll.mBar.get(), scroll.mKnob.get()}));
    EXPECT_FLOAT_EQ(scroll.mBar->GetPosition().y, 290.0f);
    EXPECT_FLOAT_EQ(scroll.mKnob->GetPosition().x, 867.0f);
    // The knob takes its x from its layer but not its y: the layer says 300, and the knob starts
    // level with the bar's top.
    EXPECT_FLOAT_EQ(scroll.mKnob->GetPosition().y, 290.0f);
    for (const auto& [p, y] :
         std::vector<std::pair<float, float>>{{1.0f, 520.0f}, {0.5f, 405.0f}, {0.0f, 290.0f}}) {
        // Setting the position does not move the knob; placeKnob() has to follow.
        scroll.mPosition = p;
        scroll.placeKnob();
        EXPECT_FLOAT_EQ(scroll.mKnob->GetPosition().y, y);
        EXPECT_FLOAT_EQ(scroll.mKnob->GetPosition().x, 867.0f);
    }
}

}  // namespace
