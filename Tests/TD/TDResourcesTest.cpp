// The graphics cache over layer-list folders written by the tests: preloaded
// atlases, graphics by path and by sheet row, frame lookups and teardown.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>

#include "Core/Base/SingletoneBase.h"
#include "Core/File/FileManager.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Source/TD/TDResources.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;
using testfile::W;

// Runs the shared graphics cache over layer folders that each test writes first. Two routes fill
// the cache: preloading splits a folder into one graphic per top-level sub-folder, while
// getGraphic takes a single path or sheet row and keeps what it makes, even if nothing could be
// loaded. findGraphic and getFrame only search what is already there. The cache is a singleton and
// the tests check exact counts and positions, so each test relies on starting with it empty.
class GraphicsCache : public tdtest::DrawTest {
protected:
    TDResources* cache() { return TDResources::GetInstance(); }
    // Lists the paths in the cache's own order with duplicates kept, so comparing the result also
    // checks the order and the number of graphics.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& g : cache()->getGraphics()) out.push_back(N(g->getPsdPath()));
        return out;
    }
    // A null list and an empty one both come out as no names, so tests that need to tell them
    // apart look at findAnimation directly.
    static std::vector<std::string> names(const TDFrameList* frames) {
        std::vector<std::string> out;
        if (frames == nullptr) return out;
        for (const auto& f : *frames) out.push_back(N(f->mName));
        return out;
    }
    // Counts entries in the resource manager rather than graphics in the cache, which shows
    // whether textures are really let go when the graphics are.
    std::size_t cachedTextures() {
        return resource::ResourceManager::GetInstance()->GetMap<resource::ResourceTexture>().size();
    }
};

// The layers of the sub-folders are interleaved on purpose: grouping them must gather "spots" from
// the first, third and fifth entries while keeping their relative order.
void writeUiParts() {
    tdtest::writeLayerFolder("td/data/ui_parts",
                             {
                                 {.name = "spots/s", .x = 10, .y = 20, .width = 32, .height = 16},
                                 {.name = "ui/radius_boost", .x = 1, .y = 2, .width = 24, .height = 24},
                                 {.name = "spots/g", .width = 32, .height = 16},
                                 {.name = "ui/showinvisible_01"},
                                 {.name = "spots/p", .width = 32, .height = 16},
                                 {.name = "ui/idle/a", .x = 5},
                                 {.name = "shadows/money_shadow"},
                             });
}

TEST_F(GraphicsCache, UiPartsPreloadIntoSpotsAndUi) {
    writeUiParts();
    cache()->preloadAtlases();  // only the user-interface parts exist here
    // Graphics come out sorted by sub-folder name, although the list starts with "spots" and ends
    // with "shadows"; only the frames inside a graphic keep the list's order.
    EXPECT_EQ(paths(), (std::vector<std::string>{"td/shadows", "td/spots", "td/ui"}));
    EXPECT_EQ(N(cache()->findGraphic(u"td/ui")->getImagePath()), "td/ui");
    // The layer list's order, not the names'.
    EXPECT_EQ(names(cache()->findGraphic(u"td/spots")->findAnimation("")),
              (std::vector<std::string>{"spots/s", "spots/g", "spots/p"}));

    // One lookup by its three keys, all of which must match; found tells whether a frame or null
    // is expected.
    struct Case {
        const char16_t* graphic;
        const char16_t* layer;
        const char* animation;
        bool found;
    };
    // clang-format off
    const Case cases[] = {
        {u"td/ui",      u"ui/radius_boost",     "",     true},
        {u"td/ui",      u"ui/Radius_Boost",     "",     false},  // exact, as stored
        {u"td/ui",      u"ui/showinvisible_01", "",     true},
        {u"td/ui",      u"ui/showInvisible_01", "",     false},
        {u"td/ui",      u"ui/idle/a",           "",     false},  // deeper layers are another animation
        {u"td/ui",      u"ui/idle/a",           "idle", true},
        {u"td/ui",      u"ui/radius_boost",     "walk", false},
        {u"td/ui",      u"ui/radius_boost",     "run",  false},  // not a known animation
        {u"td/spots",   u"spots/s",             "",     true},
        {u"td/spots",   u"ui/radius_boost",     "",     false},
        {u"td/shadows", u"shadows/money_shadow", "",    true},
        {u"td/nothing", u"ui/radius_boost",     "",     false},
        {u"td/UI",      u"ui/radius_boost",     "",     false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.graphic) + " " + N(c.layer) + " '" + c.animation + "'");
        TDFrameEntry* frame = cache()->getFrame(c.graphic, c.layer, c.animation);
        // Stops the test on a wrong result, so a null frame can get past this line only where the
        // case expects it.
        ASSERT_EQ(frame != nullptr, c.found);
        if (frame == nullptr) continue;
        EXPECT_EQ(frame->mName, c.layer);
        EXPECT_TRUE(frame->mVisible);
        ASSERT_NE(frame->getImage(), nullptr);
    }
    EXPECT_EQ(cache()->getGraphics().size(), 3u);  // lookups make nothing

    // Positions and sizes come from the layer list, so they must equal the values written for this
    // layer: 1, 2 and 24.
    TDFrameEntry* boost = cache()->getFrame(u"td/ui", u"ui/radius_boost", "");
    EXPECT_FLOAT_EQ(boost->mRect.x, 1.0f);
    EXPECT_FLOAT_EQ(boost->mRect.y, 2.0f);
    EXPECT_FLOAT_EQ(boost->mRect.width, 24.0f);
    EXPECT_EQ(boost->getImage()->GetWidth(), 24);
    // Handed-out frames are the graphic's own, shared by every lookup.
    EXPECT_EQ(cache()->findGraphic(u"td/ui")->findFrame(u"ui/radius_boost", ""), boost);
    auto draws = drawn([&](render::Graphics& g) {
        // Naming the result keeps it until the lambda ends instead of the end of this statement;
        // the cast to void only quiets the unused-variable warning.
        auto pending = g.DrawImage(boost->getImage());
        (void)pending;
    });
    ASSERT_EQ(draws.size(), 1u);
    // The texture name is the written folder followed by the layer's full name: "td/data/ui_parts"
    // and "ui/radius_boost". The graphic's path "td/ui" plays no part in it.
    EXPECT_EQ(draws[0].texture, "td/data/ui_parts/ui/radius_boost");
}

// A layer with no folder belongs to the animation "", and one directly inside a known folder
// belongs to that animation. "walk/deep/x" lies one level too deep and "other" is no known
// animation, so neither shows up as a frame.
TEST_F(GraphicsCache, AGraphicByPathLoadsEveryKnownAnimationOfItsFolder) {
    tdtest::writeLayerFolder("td/enemy_spot",
                             {
                                 {.name = "0", .x = 0, .y = 0, .width = 10, .height = 10},
                                 {.name = "walk/1", .x = 40, .y = 0, .width = 10, .height = 10},
                                 {.name = "1", .x = 5, .y = 50, .width = 10, .height = 10},
                                 {.name = "walk/0", .width = 10, .height = 10},
                                 {.name = "walk/deep/x"},
                                 {.name = "s_point/p", .x = 12, .y = 7, .width = 1, .height = 1},
                                 {.name = "other/x", .x = 200, .y = 200},
                             });
    TDGraphic* g = cache()->getGraphic(u"td/enemy_spot");
    ASSERT_NE(g, nullptr);
    // The second request must return the same object, so callers can share and compare graphics by
    // pointer.
    EXPECT_EQ(cache()->getGraphic(u"td/enemy_spot"), g);
    EXPECT_EQ(cache()->getGraphics().size(), 1u);
    EXPECT_TRUE(g->isAnimated());
    // Each known animation gets an entry even without layers; only "", "walk" and "s_point" have
    // frames here, yet the count is the full kAnimationCount.
    EXPECT_EQ(g->getAnimations().size(), TDGraphic::kAnimationCount);
    EXPECT_EQ(names(g->findAnimation("")), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(names(g->findAnimation("walk")), (std::vector<std::string>{"walk/1", "walk/0"}));
    EXPECT_EQ(names(g->findAnimation("s_point")), (std::vector<std::string>{"s_point/p"}));
    EXPECT_EQ(g->frameCount("death"), 0u);
    // An unknown animation gives null, not an empty list.
    EXPECT_EQ(g->findAnimation("other"), nullptr);
    // Over the loaded animations only: "other/x" is in none.
    EXPECT_FLOAT_EQ(g->getSize().x, 50.0f);
    // The size reaches to the farthest right and bottom edges over the frames: "walk/1" ends at 40
    // + 10 = 50 across and "1" at 50 + 10 = 60 down. Counting "other/x" would push both to 200 or
    // more.
    EXPECT_FLOAT_EQ(g->getSize().y, 60.0f);

    // A path with no folder still gives a graphic, without animations, and it stays in the cache.
    // Callers therefore can't use null to detect a failed load here.
    TDGraphic* missing = cache()->getGraphic(u"td/missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getAnimations().empty());
    EXPECT_EQ(missing->findFrame(u"0", ""), nullptr);
    EXPECT_EQ(cache()->findGraphic(u"td/missing"), missing);
}

// The rows run in order against one cache, so each expected index depends on the rows above it;
// moving a row changes the numbers. A psd match decides first, then an image match, and only when
// both fail is a graphic added.
TEST_F(GraphicsCache, SheetRowsShareGraphicsByPsdOrByImage) {
    tdtest::writeLayerFolder("td/units/orc", {{.name = "0"}});
    tdtest::writeLayerFolder("td/icons", {{.name = "a", .width = 6, .height = 3}, {.name = "b"}});
    struct Row {
        const char* psd;
        const char* img;
        int graphic;  // index in the cache, -1 none
    };
    // clang-format off
    const Row rows[] = {
        {"units/orc",    "",          0},
        {"units/orc",    "icons/a", 0},  // same psd
        {"",             "icons/a", 1},  // only an image: the first graphic's image path is "td/"
        {"",             "icons/a", 1},
        {"",             "icons/b", 2},
        {"",             "",          -1},
        {"units/goblin", "icons/a", 1},  // no psd match, but the image matches
        {"",             "icons/none", 3},   // cannot be loaded: no image
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.psd) + "|" + r.img);
        TDGraphic* g = cache()->getGraphic(std::string(r.psd), std::string(r.img));
        // With neither a psd nor an image there is nothing to load: the result is null and the
        // cache doesn't grow.
        if (r.graphic < 0) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        // Checks the index before it is used, since a missing graphic would otherwise mean reading
        // past the end of the list.
        ASSERT_LT(static_cast<std::size_t>(r.graphic), cache()->getGraphics().size());
        EXPECT_EQ(g, cache()->getGraphics()[static_cast<std::size_t>(r.graphic)].get());
    }
    // Eight rows leave four graphics: the orc, "icons/a", "icons/b" and the image that couldn't be
    // loaded.
    ASSERT_EQ(cache()->getGraphics().size(), 4u);
    const auto& list = cache()->getGraphics();
    // A row with a psd gives frames and no image of its own; a row with only an image gives the
    // opposite, as the next graphic shows.
    EXPECT_TRUE(list[0]->isAnimated());
    EXPECT_EQ(list[0]->frameCount(""), 1u);
    EXPECT_EQ(list[0]->getImage(), nullptr);
    EXPECT_FALSE(list[1]->isAnimated());
    EXPECT_TRUE(list[1]->getAnimations().empty());
    ASSERT_NE(list[1]->getImage(), nullptr);
    EXPECT_EQ(list[1]->getImage()->GetWidth(), 6);
    // The sheet says "icons/a"; the cache stores it with "td/" in front.
    EXPECT_EQ(N(list[1]->getImagePath()), "td/icons/a");
    EXPECT_EQ(list[3]->getImage(), nullptr);

    // The element form reads the same attributes; missing ones count as empty.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<data><unit psd="units/orc" img=""/><unit id="1"/><unit img="icons/b"/></data>)"),
              tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* unit = doc.RootElement()->FirstChildElement("unit");
    EXPECT_EQ(cache()->getGraphic(unit), list[0].get());
    unit = unit->NextSiblingElement("unit");
    // This unit has neither attribute, so it behaves like the row of two empty strings.
    EXPECT_EQ(cache()->getGraphic(unit), nullptr);
    EXPECT_EQ(cache()->getGraphic(unit->NextSiblingElement("unit")), list[2].get());
    // The cast selects the element overload, which must accept null.
    EXPECT_EQ(cache()->getGraphic(static_cast<const tinyxml2::XMLElement*>(nullptr)), nullptr);
    EXPECT_EQ(cache()->getGraphics().size(), 4u);
}

TEST_F(GraphicsCache, PreloadingAddsOneGraphicPerSubFolderWithoutMerging) {
    tdtest::writeLayerFolder("td/towers/dart", {{.name = "t1/0", .width = 5}, {.name = "t2/0"}});
    tdtest::writeLayerFolder("td/towers/cannon", {{.name = "t1/0", .width = 7}, {.name = "top"}});
    // Unlike getGraphic, preloading a folder that isn't there leaves no empty graphic behind.
    cache()->preloadFolder(u"td/towers/nowhere");
    EXPECT_TRUE(cache()->getGraphics().empty());
    cache()->preloadFolder(u"td/towers/dart");
    cache()->preloadFolder(u"td/towers/cannon");
    // A top-level layer is no sub-folder; the second "t1" is kept but never found.
    EXPECT_EQ(paths(), (std::vector<std::string>{"td/t1", "td/t2", "td/t1"}));
    // The search by path stops at the first "td/t1", the one from the dart folder with width 5.
    // The cannon's, with width 7, can only be reached by its index.
    EXPECT_FLOAT_EQ(cache()->getFrame(u"td/t1", u"t1/0", "")->mRect.width, 5.0f);
    EXPECT_FLOAT_EQ(cache()->getGraphics()[2]->findFrame(u"t1/0", "")->mRect.width, 7.0f);
}

TEST_F(GraphicsCache, EmptyingTheCacheReleasesEveryTexture) {
    writeUiParts();
    cache()->preloadFolder(u"td/data/ui_parts");
    // One texture for each of the seven layers written.
    EXPECT_EQ(cachedTextures(), 7u);
    // Copied by value because deleteGraphics destroys the cache's own entries; a pointer to the
    // frame would dangle afterwards.
    TDFrameEntry copy = *cache()->getFrame(u"td/ui", u"ui/radius_boost", "");
    cache()->deleteGraphics();
    EXPECT_TRUE(cache()->getGraphics().empty());
    // A copy of a frame keeps its image alive rather than releasing it twice.
    EXPECT_EQ(cachedTextures(), 1u);
    ASSERT_NE(copy.getImage(), nullptr);
    EXPECT_EQ(copy.getImage()->GetWidth(), 24);
}

// The cache must name both managers as dependencies, and sorting must then put it ahead of them in
// the registry.
TEST_F(GraphicsCache, TheCacheGoesBeforeTheResourceAndFileManagers) {
    TDResources* resources = cache();
    // Both managers are held as base pointers so they can be searched for in the dependency list
    // and the registry.
    base::SingletoneBase* textures = resource::ResourceManager::GetInstance();
    base::SingletoneBase* files = file::FileManager::GetInstance();
    const auto deps = resources->GetDependencies();
    EXPECT_NE(std::find(deps.begin(), deps.end(), textures), deps.end());
    EXPECT_NE(std::find(deps.begin(), deps.end(), files), deps.end());
    base::SingletoneBase::SortByDependencies();
    const auto& order = base::SingletoneBase::GetRegistry();
    // Gives a singleton's position in the sorted registry; one that isn't registered gets the
    // position just past the end.
    auto at = [&](base::SingletoneBase* s) {
        return std::find(order.begin(), order.end(), s) - order.begin();
    };
    EXPECT_LT(at(resources), at(textures));
    EXPECT_LT(at(resources), at(files));
}

}  // namespace
