// Frames made from layouts, their order predicates and shared images, and the
// hover behaviour and placement of button frames, read back from the draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Source/TD/TDButtonFrame.h"
#include "Source/TD/TDFrameEntry.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;

// Opens a small layout of three layers for the tests that need one: two with pictures and a text
// slot with a rectangle only.
class Frames : public tdtest::DrawTest {
protected:
    // The game area belongs to the class and not to one button, so it would outlast the test that
    // set it. The placement test passes the address of one of its own locals, which no later test
    // may draw with.
    void TearDown() override {
        TDButtonFrame::setGameArea(nullptr);
        tdtest::DrawTest::TearDown();
    }
    std::unique_ptr<file::ImageContainer> openLayout() {
        tdtest::writeLayerFolder(
            "td/layout",
            {
                {.name = "back", .width = 2, .height = 2, .index = 3},
                {.name = "play", .x = 10, .y = 20, .width = 30, .height = 40, .index = 7},
                {.name = "text/caption", .x = 1, .y = 2, .width = 3, .height = 4, .image = false},
            });
        // The file manager hands out a plain pointer, and the caller of openLayout() becomes its
        // owner.
        return std::unique_ptr<file::ImageContainer>(
            file::FileManager::GetInstance()->OpenImageContainer(u"td/layout"));
    }
};

TEST_F(Frames, LayersBecomeFramesAndImageLayers) {
    auto layout = openLayout();
    ASSERT_NE(layout, nullptr);

    auto play = createFrameEntry(u"play", layout.get());
    EXPECT_EQ(N(play->mName), "play");
    // The depth is the layer's index in the layout.
    EXPECT_EQ(play->mDepth, 7);
    EXPECT_TRUE(play->mVisible);
    EXPECT_TRUE(play->ownsImage());
    EXPECT_FLOAT_EQ(play->mRect.x, 10.0f);
    EXPECT_FLOAT_EQ(play->mRect.height, 40.0f);
    ASSERT_NE(play->getImage(), nullptr);
    EXPECT_EQ(play->getImage()->GetWidth(), 30);

    // A text slot has a rectangle but no picture; an unknown layer has neither.
    auto caption = createFrameEntry(u"text/caption", layout.get());
    EXPECT_FLOAT_EQ(caption->mRect.width, 3.0f);
    EXPECT_EQ(caption->getImage(), nullptr);
    // Layer names are matched by case, so "Play" is not "play". The caller still gets a frame,
    // named as asked and of no size, and the log tells which layer was missing.
    auto absent = createFrameEntry(u"Play", layout.get());
    EXPECT_EQ(N(absent->mName), "Play");
    EXPECT_EQ(absent->getImage(), nullptr);
    EXPECT_FLOAT_EQ(absent->mRect.width, 0.0f);
    EXPECT_TRUE(LogMentions("The layout has no layer 'Play'"));
    EXPECT_NE(loadLayerTexture(u"back", layout.get()), nullptr);
    EXPECT_EQ(loadLayerTexture(u"text/caption", layout.get()), nullptr);
    EXPECT_EQ(loadLayerTexture(u"none", layout.get()), nullptr);

    layer::ImageLayer imageLayer;
    // The two numbers are an origin that is subtracted from the layer's place: 10 - 4 = 6 and 20 -
    // 5 = 15.
    ASSERT_TRUE(setupImageLayer(&imageLayer, layout.get(), 4.0f, 5.0f, u"play"));
    ASSERT_NE(imageLayer.GetImage(), nullptr);
    EXPECT_EQ(imageLayer.GetImage()->GetHeight(), 40);
    EXPECT_FLOAT_EQ(imageLayer.GetPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(imageLayer.GetPosition().y, 15.0f);
    const render::ImageHandle* before = imageLayer.GetImage();
    // A layer that is missing or has no picture makes the call fail without touching the target,
    // which keeps its earlier picture and position.
    EXPECT_FALSE(setupImageLayer(&imageLayer, layout.get(), 0.0f, 0.0f, u"none"));
    EXPECT_FALSE(setupImageLayer(&imageLayer, layout.get(), 0.0f, 0.0f, u"text/caption"));
    EXPECT_EQ(imageLayer.GetImage(), before);
    EXPECT_FLOAT_EQ(imageLayer.GetPosition().x, 6.0f);
    // Replacing the layer's image releases the one it owned (the texture
    // count at teardown shows it).
    ASSERT_TRUE(setupImageLayer(&imageLayer, layout.get(), 0.0f, 0.0f, u"back"));
    // Takes the last picture out of the layer too, so that it is not still held there at teardown.
    imageLayer.SetImage(nullptr, false);
}

// The second and third specs have equal keys, the first and third equal depths; these ties are
// what shows whether a sort is stable.
TEST_F(Frames, ExtentAndStableOrder) {
    struct Spec {
        float x, y, w, h;
        int depth;
        float key;
    };
    // clang-format off
    const Spec specs[] = {
        {10, 10, 20, 5,  2, 3.0f},
        {-50, 0, 10, 90, 1, 1.0f},
        {0, 0, 5, 5,     2, 1.0f},
        {100, 0, 1, 1,   0, 2.0f},
    };
    // clang-format on
    TDFrameList frames;
    for (const Spec& s : specs) {
        auto f = std::make_unique<TDFrameEntry>();
        f->mRect = math::Rect(s.x, s.y, s.w, s.h);
        f->mDepth = s.depth;
        f->mSortKey = s.key;
        frames.push_back(std::move(f));
    }
    // Remembers the frames in the order they were made. Sorting the list moves only the owning
    // pointers and not the frames, so these stay valid to the end.
    std::vector<TDFrameEntry*> raw;
    for (auto& f : frames) raw.push_back(f.get());
    // The extent is the farthest right edge and the farthest bottom edge, taken separately and
    // possibly from different frames: 100 + 1 = 101 from the last, 0 + 90 = 90 from the second.
    EXPECT_FLOAT_EQ(framesExtent(frames).x, 101.0f);
    EXPECT_FLOAT_EQ(framesExtent(frames).y, 90.0f);
    EXPECT_FLOAT_EQ(framesExtent(TDFrameList()).x, 0.0f);
    EXPECT_FLOAT_EQ(framesExtent(std::vector<TDFrameEntry*>{raw[0]}).y, 15.0f);

    // Turns sorted pointers back into their places in the specs, which makes the expected orders
    // readable.
    auto order = [&](const std::vector<TDFrameEntry*>& v) {
        std::vector<int> out;
        for (TDFrameEntry* f : v)
            out.push_back(static_cast<int>(std::find(raw.begin(), raw.end(), f) - raw.begin()));
        return out;
    };
    std::vector<TDFrameEntry*> byDepth = raw;
    std::stable_sort(byDepth.begin(), byDepth.end(), compareFrameDepth);
    // The depths are 2, 1, 2, 0. Frames 0 and 2 tie and keep their order, which needs both a
    // stable sort and a predicate that answers false for equal frames.
    EXPECT_EQ(order(byDepth), (std::vector<int>{3, 1, 0, 2}));
    std::vector<TDFrameEntry*> byKey = raw;
    std::stable_sort(byKey.begin(), byKey.end(), compareFrameSortKey);
    EXPECT_EQ(order(byKey), (std::vector<int>{1, 2, 3, 0}));
    // The same predicate also has to accept owning pointers, as the frame list holds them.
    std::stable_sort(frames.begin(), frames.end(), compareFrameDepth);
    EXPECT_EQ(frames.front().get(), raw[3]);
}

TEST_F(Frames, CopiesShareAnOwnedImage) {
    // The texture counts below are compared with this one, since the fixture may already hold
    // textures of its own.
    const std::size_t textures = render.GetTextures().size();
    auto original = std::make_unique<TDButtonFrame>();
    original->setOwnedImage(fakeImage("plate", 10, 10));
    original->mRect = math::Rect(0, 0, 10, 10);
    TDButtonFrame copy = *original;
    EXPECT_EQ(copy.getImage(), original->getImage());
    // Destroying the frame that first owned the picture must not release it while a copy still
    // shows it, so one texture more than at the start remains.
    original.reset();
    ASSERT_EQ(render.GetTextures().size(), textures + 1);
    auto draws = drawn([&](render::Graphics& g) { copy.draw(&g, 1.0f); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, "plate");

    // Assigning over a frame lets go of its own image; a borrowed image stays.
    TDFrameEntry other;
    other.setOwnedImage(fakeImage("other", 4, 4));
    auto borrowed = fakeImage("borrowed", 2, 2);
    other = copy;
    // The copy gives up its share of the plate, which leaves the other frame as its last owner.
    copy.setImage(borrowed.get());
    EXPECT_FALSE(copy.ownsImage());
    EXPECT_TRUE(other.ownsImage());
    EXPECT_EQ(render.GetTextures().size(), textures + 2);  // plate (in other) and borrowed
    // With the last owner gone the plate is released, and only the borrowed picture is left.
    other.setImage(nullptr);
    EXPECT_EQ(render.GetTextures().size(), textures + 1);
}

// The rectangle runs from 10 to 110 and from 20 to 70, and the edges themselves do not count: x is
// inside from 11 to 109, y from 21 to 69. One button serves all cases, so each miss after a hit
// also shows that the mark is taken back.
TEST_F(Frames, ButtonsAreHoveredStrictlyInside) {
    TDButtonFrame b;
    b.mRect = math::Rect(10, 20, 100, 50);
    struct Case {
        int x, y, hovered;
    };
    // clang-format off
    const Case cases[] = {
        {10, 30, 0}, {11, 30, 1}, {110, 30, 0}, {109, 30, 1},
        {50, 20, 0}, {50, 21, 1}, {50, 70, 0},  {50, 69, 1},
        {0, 0, 0},   {60, 45, 1}, {-60, 45, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        b.hoverTest(c.x, c.y);
        EXPECT_EQ(b.mHovered, c.hovered) << c.x << "," << c.y;
    }
}

// The steps build on one another and cannot be reordered. Growing 0.1 s at 0.5 per second adds
// 0.05; shrinking 0.05 s at 1 per second takes 0.05 away. Where a step would overshoot, as 1.1 +
// 0.25 or 1.05 - 0.1 would, the scale stops at 1.1 or 1.
TEST_F(Frames, HoverGrowsAtHalfAndShrinksAtOnePerSecond) {
    TDButtonFrame b;
    struct Step {
        int hovered;
        float dt;
        float scale;
    };
    // clang-format off
    const Step steps[] = {
        {0, 0.5f,  1.0f},   // never below its size
        {1, 0.1f,  1.05f},
        {1, 0.1f,  1.1f},   // 0.2 s to the full size
        {1, 0.5f,  1.1f},   // never beyond
        {0, 0.05f, 1.05f},
        {0, 0.1f,  1.0f},
        {1, 0.02f, 1.01f},
    };
    // clang-format on
    for (const Step& s : steps) {
        b.mHovered = s.hovered;
        b.update(s.dt);
        EXPECT_NEAR(b.mHoverScale, s.scale, 1e-5f) << s.hovered << " " << s.dt;
    }
}

// The button's middle is scaled about the middle of the game area, (512, 384). At half scale x
// becomes 512 + (120 - 512) / 2 = 316 and y 384 + (210 - 384) / 2 = 297; the picture shrinks to 20
// x 10, which gives left 306 and top 292. Hovering then enlarges it about its own middle, to 22 x
// 11. Without an area the origin is the fixed point, so the middle lands on (60, 105).
TEST_F(Frames, ButtonsAreCentredOnTheirRectangleAndScaleAboutTheGameArea) {
    const math::Rect area(0, 0, 1024, 768);
    struct Case {
        const char* what;
        float hover;
        float layoutScale;
        const math::Rect* area;
        float left, top, right, bottom;
    };
    // The image is 40 x 20 on a rectangle centred at (120, 210).
    // clang-format off
    const Case cases[] = {
        {"at rest",          1.0f, 1.0f, &area,   100, 200, 140, 220},
        {"hovered",          1.1f, 1.0f, &area,    98, 199, 142, 221},
        {"half layout",      1.0f, 0.5f, &area,   306, 292, 326, 302},
        {"half, hovered",    1.1f, 0.5f, &area,   305, 291.5f, 327, 302.5f},
        {"before any level", 1.0f, 0.5f, nullptr,  50, 100,  70, 110},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDButtonFrame b;
        b.mRect = math::Rect(100, 200, 40, 20);
        b.setOwnedImage(fakeImage("button", 40, 20));
        // Set directly and not through update(), so that the placement is tested apart from the
        // animation.
        b.mHoverScale = c.hover;
        b.mColor = render::Color(1, 1, 1, 0.5f);
        TDButtonFrame::setGameArea(c.area);
        // Starts as transparent black, so finding white later proves that the drawing ran and put
        // the colour back.
        render::Color after(0, 0, 0, 0);
        auto draws = drawn([&](render::Graphics& g) {
            b.draw(&g, c.layoutScale);
            after = g.mColor;
        });
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NEAR(draws[0].left, c.left, 1e-3f);
        EXPECT_NEAR(draws[0].top, c.top, 1e-3f);
        EXPECT_NEAR(draws[0].right, c.right, 1e-3f);
        EXPECT_NEAR(draws[0].bottom, c.bottom, 1e-3f);
        // Half of 255 is 127.5, and the fraction is cut off.
        EXPECT_EQ(draws[0].alpha(), 127);
        EXPECT_EQ(after.ToARGB(), 0xFFFFFFFFu);
    }
    // Nothing to draw without an image.
    TDButtonFrame empty;
    EXPECT_TRUE(drawn([&](render::Graphics& g) { empty.draw(&g, 1.0f); }).empty());
}

}  // namespace
