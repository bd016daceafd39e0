// The level scene over layer-list folders written by the tests: layer frames,
// spot frames and their icons from a level file, and picking spots.
#include "Source/TD/TDLevelScene.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Render/ImageHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDLevelFile.h"
#include "Source/TD/TDResources.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;
using testfile::W;

// Spots of three kinds, each 40 x 30; the icons; the income picture; a scene
// whose layers are listed out of depth order.
class LevelScene : public tdtest::DrawTest {
protected:
    // The folders are written before the preload at the end, which reads what was put there. A
    // picture added after that line would not be among the preloaded frames.
    void SetUp() override {
        tdtest::DrawTest::SetUp();
        // The size of 40 x 30 decides the rectangles in the tests below: half of it, 20 and 15, is
        // taken from a spot's centre to get its corner.
        tdtest::writeLayerFolder("td/data/ui_parts", {
                                                         {.name = "spots/s", .width = 40, .height = 30},
                                                         {.name = "spots/g", .width = 40, .height = 30},
                                                         {.name = "spots/p", .width = 40, .height = 30},
                                                         {.name = "ui/radius_boost"},
                                                         {.name = "ui/radius_unboost"},
                                                         {.name = "ui/power_boost"},
                                                         {.name = "ui/power_unboost"},
                                                     });
        // Two by two pixels, all bits set. The width of 2 is how the icon test recognises this
        // picture, so it must stay different from the other icons' width.
        Put("td/data/context/small_icons/income.dds",
            asString(
                fixture::MakeDds(2, 2, 1, nullptr, fixture::WordBytes(std::vector<std::uint32_t>(4, ~0u)))));
        // The indices 7, 2 and 4 are deliberately unsorted, so a scene that kept the file's order
        // would fail the depth test.
        tdtest::writeLayerFolder("td/data/maps/level3",
                                 {
                                     {.name = "back", .y = 10, .width = 64, .height = 50, .index = 7},
                                     {.name = "$bridge", .y = 5, .height = 7, .index = 2},
                                     {.name = "%clouds", .index = 4},
                                 });
        TDResources::GetInstance()->preloadFolder(u"td/data/ui_parts");
    }

    // The range constructor copies every byte, zeros included. Building the string from a char
    // pointer would stop at the first zero in the DDS header.
    static std::string asString(const fixture::Bytes& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }

    // Returns the shared handle, so a test can compare addresses to tell which picture a frame
    // shows. The layer has to be one of the preloaded ones, since the result is used without a
    // check.
    static render::ImageHandle* ui(const char16_t* layer) {
        return TDResources::GetInstance()->getFrame(u"td/ui", layer, "")->getImage();
    }

    // A level file of the given spot elements in the data folder, read as the game reads it.
    TDLevelData level(const std::string& spots) {
        // Each call writes the same file again, so only the latest level is on disk. Its <li>
        // leads to the layer folder written in SetUp.
        Put("td/levels_normal/level_01_01.xml",
            "<map><li>C:/game/td/data/maps/level3/layers.xml</li><waves/>"
            "<points><p id='1'><a name='spawn' value='1'/></p><p id='2' x='100'><a name='goal' "
            "value='1'/></p>"
            "</points><links><l sid='1' eid='2' anchor_x='50'/></links><spots>" +
                spots + "</spots></map>");
        TDLevelData data;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns one.
        EXPECT_TRUE(TDLevelFile::read(u"td/levels_normal/level_01_01.xml", 1.0f, data));
        return data;
    }

    // std::to_string writes six decimals, so 100.5 arrives as "100.500000" and is read back
    // exactly.
    static std::string spot(float x, float y, const std::string& params) {
        return "<spot x='" + std::to_string(x) + "' y='" + std::to_string(y) + "'>" + params + "</spot>";
    }
    static std::string param(const char* name, float value) {
        return std::string("<a name='") + name + "' value='" + std::to_string(value) + "'/>";
    }
    // All three factors are always written. A factor of 1 gives no icon, while one left out would
    // read as 0 and give one.
    static std::string factors(float radius, float damage, float income) {
        return param("radius_mult", radius) + param("damage_mult", damage) + param("income_mult", income);
    }

    // Keeps the order of the list, so comparing the names also checks how the frames are sorted.
    static std::vector<std::string> names(const TDFrameList& frames) {
        std::vector<std::string> out;
        for (const auto& f : frames) out.push_back(N(f->mName));
        return out;
    }
};

TEST_F(LevelScene, LayersBecomeFramesInDepthOrder) {
    base::WString opened;
    // The callback has to run inside the constructor: opened is checked right after it with no
    // other call in between.
    TDLevelScene scene("td/data/maps/level3/layers.xml", [&](file::ImageContainer&) { opened = u"yes"; });
    EXPECT_EQ(opened, u"yes");  // the ambient effects get the open image
    // Depths 2, 4 and 7, although the folder lists them as 7, 2, 4.
    ASSERT_EQ(names(scene.getFrames()), (std::vector<std::string>{"$bridge", "%clouds", "back"}));
    const TDFrameEntry& back = *scene.getFrames()[2];
    EXPECT_EQ(back.mDepth, 7);
    EXPECT_EQ(back.mRect.y, 10.0f);
    EXPECT_EQ(back.mRect.width, 64.0f);
    // Top edge plus height, 10 + 50 = 60.
    EXPECT_EQ(back.mSortKey, 60.0f);  // the bottom edge
    // Layers own their pictures, unlike spot frames and icons, which borrow theirs from elsewhere.
    EXPECT_TRUE(back.ownsImage());
    EXPECT_TRUE(back.mVisible);
    EXPECT_NE(scene.getSpotImage(0), nullptr);
    EXPECT_NE(scene.getSpotImage(2), nullptr);
    // There are three spot pictures, 0 to 2. An index on either side of that range gives null.
    EXPECT_EQ(scene.getSpotImage(3), nullptr);
    EXPECT_EQ(scene.getSpotImage(-1), nullptr);
}

// A bare file name, a folder that does not exist, an empty path, and a good path spoiled by a
// drive prefix. Each must give an empty scene and not an error, and the callback may be left out.
TEST_F(LevelScene, ScenesThatOpenNothingHaveNoLayers) {
    for (const char* path :
         {"layers.xml", "td/data/maps/none/layers.xml", "", "D:td/data/maps/level3/layers.xml"}) {
        SCOPED_TRACE(path);
        TDLevelScene scene(path);
        EXPECT_TRUE(scene.getFrames().empty());
    }
}

// The second and third spots have the same type and price. They differ only in the answer of the
// ownership callback, so any difference between their frames comes from there.
TEST_F(LevelScene, SpotFramesNamesImagesAndRectangles) {
    TDLevelData data = level(spot(100.5f, 200, param("type", 1) + param("cost_gold", 50) + factors(1, 1, 1)) +
                             spot(300, 40, param("type", 2) + param("cost_real", 3) + factors(1, 1, 1)) +
                             spot(7, 9, param("type", 2) + param("cost_real", 3) + factors(1, 1, 1)));
    TDLevelScene scene(data.mScenePath);
    std::vector<std::string> asked;
    // Called once for each spot in file order, with "#" and the spot's index as the name. That
    // name is also the frame's name.
    scene.addSpotFrames(data.mSpots, [&](const base::WString& name) {
        asked.push_back(N(name));
        return name == u"#1";
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"#0", "#1", "#2"}));
    // Spot frames (depth -1) first, then the layers by depth.
    EXPECT_EQ(names(scene.getFrames()),
              (std::vector<std::string>{"#0", "#1", "#2", "$bridge", "%clouds", "back"}));
    // Stops here if a frame is missing, since the loop below indexes three of them.
    ASSERT_EQ(scene.getSpotFrames().size(), 3u);

    struct Expect {
        float x, y;
        int image;
        bool open;
    };
    // clang-format off
    const Expect expected[] = {
        {.x = 80,  .y = 185, .image = 1, .open = false},  // trunc(100.5 - 20), trunc(200 - 15)
        {.x = 280, .y = 25,  .image = 0, .open = true},   // owned: image 0 whatever its type
        {.x = -13, .y = -6,  .image = 2, .open = false},  // toward zero
    };
    // clang-format on
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The frames have the same order as the spots, so one index serves both.
        const TDFrameEntry& frame = *scene.getSpotFrames()[i];
        // The corner is the centre less half the picture, with the fraction cut: 100.5 - 20 = 80.5
        // gives 80.
        EXPECT_EQ(frame.mRect.x, expected[i].x);
        EXPECT_EQ(frame.mRect.y, expected[i].y);
        EXPECT_EQ(frame.mRect.width, 40.0f);
        EXPECT_EQ(frame.mRect.height, 30.0f);
        // A depth below every layer's puts the spots first in the list.
        EXPECT_EQ(frame.mDepth, -1);
        // A closed spot shows the picture numbered by its type; an open one shows picture 0.
        EXPECT_EQ(frame.getImage(), scene.getSpotImage(expected[i].image));
        EXPECT_FALSE(frame.ownsImage());
        // The frame points at the caller's record, so the spots have to outlive the scene. Here
        // they do, because data is declared first and destroyed last.
        EXPECT_EQ(frame.mSpot, data.mSpots[i].get());
        // addSpotFrames also writes to the spots: the owned one becomes open despite its price.
        EXPECT_EQ(data.mSpots[i]->mOpen, expected[i].open);
        EXPECT_TRUE(data.mSpots[i]->mIcons.empty());  // all factors 1
    }
}

// The icons stand 33 apart and the row is centred: two lie at -16.5 and 16.5, three at -33, 0 and
// 33. A factor above 1 gives a boost icon and one below 1 an unboost icon, while any of the tested
// income factors other than 1 gives the income picture.
TEST_F(LevelScene, BonusIconsSitInARowUnderTheSpot) {
    struct Icon {
        const char16_t* image;  // null: the income picture
        float dx;               // from the spot centre, before truncation
    };
    struct Case {
        const char* name;
        std::string params;
        std::vector<Icon> icons;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "range up, damage down", .params = factors(1.2f, 0.8f, 1),
         .icons = {{u"ui/radius_boost", -16.5f}, {u"ui/power_unboost", 16.5f}}},
        {.name = "no bonus",              .params = factors(1, 1, 1), .icons = {}},
        {.name = "income only",           .params = factors(1, 1, 1.5f), .icons = {{nullptr, 0}}},
        {.name = "damage up",             .params = factors(1, 2, 1), .icons = {{u"ui/power_boost", 0}}},
        // Factors a spot lacks read as 0: both unboost icons and the income icon.
        {.name = "no factors written",    .params = "",
         .icons = {{u"ui/radius_unboost", -33}, {u"ui/power_unboost", 0}, {nullptr, 33}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDLevelData data = level(spot(100.5f, 200, c.params));
        TDLevelScene scene(data.mScenePath);
        // An empty function is allowed in place of the ownership callback.
        scene.addSpotFrames(data.mSpots, {});
        const TDFrameEntry& frame = *scene.getSpotFrames()[0];
        // The centre comes from the truncated rectangle, 80 + 20 = 100, and not from the spot's
        // own 100.5. Using the latter would move some icons by a pixel.
        const float cx = frame.mRect.x + frame.mRect.width * 0.5f;   // 100
        const float cy = frame.mRect.y + frame.mRect.height * 0.5f;  // 200
        const std::vector<TDFrameEntry*>& icons = data.mSpots[0]->mIcons;
        // Has to hold before the loop, which indexes both lists together.
        ASSERT_EQ(icons.size(), c.icons.size());
        for (std::size_t k = 0; k < icons.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(N(icons[k]->mName), "##");
            ASSERT_NE(icons[k]->getImage(), nullptr);
            if (c.icons[k].image != nullptr) {
                // The same handle and not merely an equal picture, as the icons share the
                // preloaded ones.
                EXPECT_EQ(icons[k]->getImage(), ui(c.icons[k].image));
            } else {
                EXPECT_EQ(icons[k]->getImage()->GetWidth(), 2);  // the income picture
            }
            EXPECT_FALSE(icons[k]->ownsImage());
            // With two icons, 100 - 16.5 = 83.5 becomes 83 and 116.5 becomes 116.
            EXPECT_EQ(icons[k]->mRect.x, std::trunc(cx + c.icons[k].dx));
            EXPECT_EQ(icons[k]->mRect.y, cy + 25.0f);
            EXPECT_EQ(icons[k]->mRect.width, 0.0f);
            // Further down than the icon itself: 200 + 55 = 255, while its y is 225.
            EXPECT_EQ(icons[k]->mSortKey, cy + 55.0f);
        }
        // Icons come after every layer.
        const TDFrameList& frames = scene.getFrames();
        // Starts as many places from the end as there are icons; without icons the loop does not
        // run.
        for (std::size_t i = frames.size() - icons.size(); i < frames.size(); ++i) {
            EXPECT_EQ(N(frames[i]->mName), "##");
        }
    }
}

TEST_F(LevelScene, OneIncomePictureForAllSpots) {
    std::string spots;
    // Five spots, each with an income factor of 2 and so with exactly one icon.
    for (int i = 0; i < 5; ++i) spots += spot(50.0f * i, 100, factors(1, 1, 2));
    TDLevelData data = level(spots);
    {
        // The inner block destroys the scene before the textures are counted below.
        TDLevelScene scene(data.mScenePath);
        scene.addSpotFrames(data.mSpots, {});
        for (const auto& s : data.mSpots) {
            ASSERT_EQ(s->mIcons.size(), 1u);
            // Equal addresses mean that the picture was loaded once and is shared by the spots.
            EXPECT_EQ(s->mIcons[0]->getImage(), data.mSpots[0]->mIcons[0]->getImage());
        }
    }
    // Every texture reference went with the scene, apart from the cached graphics'.
    delete TDResources::PeekInstance();
    // The cached graphics were deleted on the line above, so a texture left in this map would mean
    // that the scene had not released one of its references.
    EXPECT_TRUE(resource::ResourceManager::GetInstance()->GetMap<resource::ResourceTexture>().empty());
}

// The reach is a circle of radius 40 around the frame's centre, its edge included: (76, 168) is 24
// and 32 away, and the root of 576 + 1024 is exactly 40. The frame's 40 x 30 rectangle does not
// limit it.
TEST_F(LevelScene, PickSpot) {
    TDLevelData data = level(spot(100, 200, factors(1, 1, 1)) + spot(120, 200, factors(1, 1, 1)) +
                             spot(400, 400, factors(1, 1, 1)));
    TDLevelScene scene(data.mScenePath);
    scene.addSpotFrames(data.mSpots, {});
    // Raw pointers to the scene's own frames, which lets the test move and hide them further down.
    TDFrameEntry* first = scene.getSpotFrames()[0];   // centre (100, 200)
    TDFrameEntry* second = scene.getSpotFrames()[1];  // centre (120, 200), overlapping
    TDFrameEntry* far = scene.getSpotFrames()[2];
    struct Case {
        const char* name;
        int x, y;
        TDFrameEntry* picked;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "centre",                    .x = 100, .y = 200, .picked = first},
        {.name = "both in reach: file order", .x = 110, .y = 200, .picked = first},
        {.name = "exactly 40 from the first", .x = 60,  .y = 200, .picked = first},
        {.name = "diagonal 40 (24, 32)",      .x = 76,  .y = 168, .picked = first},
        {.name = "only the second",           .x = 150, .y = 200, .picked = second},
        {.name = "41 from the first",         .x = 59,  .y = 200, .picked = nullptr},
        {.name = "the third",                 .x = 400, .y = 430, .picked = far},
        {.name = "nowhere",                   .x = 0,   .y = 0,   .picked = nullptr},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(scene.pickSpot(c.x, c.y), c.picked) << c.name;

    // 40.1 from the centre is out of reach.
    first->mRect.x += 0.1f;
    // The centre is now at 100.1. The new position counts at once, so picking reads the rectangle
    // each time and keeps no copy of the centre.
    EXPECT_EQ(scene.pickSpot(60, 200), nullptr);
    // A hidden spot (a tower stands on it) is never picked; the next in reach is.
    first->mVisible = false;
    // The point is 10 from both centres, so only the hidden first frame makes the difference.
    EXPECT_EQ(scene.pickSpot(110, 200), second);
    second->mVisible = false;
    EXPECT_EQ(scene.pickSpot(110, 200), nullptr);
}

TEST_F(LevelScene, WithoutTheSpotGraphic) {
    // Throws away what SetUp has preloaded. The level file and the layer folder stay on disk, so
    // the scene itself can still be built.
    delete TDResources::PeekInstance();  // nothing preloaded
    TDLevelData data = level(spot(100, 200, factors(1.5f, 1, 1)));
    TDLevelScene scene(data.mScenePath);
    scene.addSpotFrames(data.mSpots, {});
    const TDFrameEntry& frame = *scene.getSpotFrames()[0];
    // The frame exists even without a picture, so code that draws spots must expect null here.
    EXPECT_EQ(frame.getImage(), nullptr);
    // With no picture there is no half width to subtract, so the corner lies on the centre.
    EXPECT_EQ(frame.mRect.x, 100.0f);  // a spot of no size at its centre
    // The radius factor of 1.5 still adds its icon, only without an image.
    ASSERT_EQ(data.mSpots[0]->mIcons.size(), 1u);
    EXPECT_EQ(data.mSpots[0]->mIcons[0]->getImage(), nullptr);
    // The click is 30 from the centre, inside the reach of 40, so a spot can be picked without any
    // picture.
    EXPECT_EQ(scene.pickSpot(130, 200), &frame);
}

}  // namespace
