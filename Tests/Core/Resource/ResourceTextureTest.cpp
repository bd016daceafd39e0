// Texture resources: plain files by the extension list, container layers,
// atlas sub-images and raw Photoshop layers, through the resource manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Tests/Core/File/Containers/LayeredFixtures.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Core/Resource/TextureFixture.h"

namespace {

using resource::ResourceTexture;
using texturetest::MemoryTexture;
using Handle = base::SharedRef<ResourceTexture>;

// A plain function, because the layout scale source is set as a function pointer.
float Half() { return 0.5f; }

std::string Png(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    // Every pixel has the same colour, so a test can tell which file was decoded by looking at a
    // single pixel.
    const fixture::Bytes b =
        fixture::MakePng(width, height, std::vector<std::uint32_t>(width * height, colour));
    return std::string(b.begin(), b.end());
}

std::string Dds(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    const fixture::Bytes b = fixture::MakeDds(
        width, height, 1, nullptr, fixture::WordBytes(std::vector<std::uint32_t>(width * height, colour)));
    return std::string(b.begin(), b.end());
}

class Textures : public testfile::DataFolder {
protected:
    void TearDown() override {
        // The scale source is static and would carry over into later tests. Clearing it here also
        // covers a test that stopped early at a failed assertion.
        file::ImageContainer::SetLayoutScaleSource(nullptr);
        testfile::DataFolder::TearDown();
    }
    // Get and load as the renderer's image loading does; an empty handle when the load fails.
    Handle Load(const base::WString& name, file::ImageContainer* container = nullptr) {
        // The cache key is the container's path plus the layer name, so "play" in ui/f becomes
        // "ui/f/play" and equal layer names in different containers stay apart.
        Handle h = resource::ResourceManager::GetInstance()->Get<ResourceTexture>(
            container != nullptr ? container->GetRealPath() + name : name);
        if (h.Get() == nullptr) return h;
        // The renderer and the container must be set before Load, which needs them: without a
        // renderer it fails.
        h->SetRender(&render);
        if (container != nullptr) h->SetContainer(container, name);
        // A resource that another handle has already loaded is used as it is. A failed one is let
        // go, so it leaves the cache and a later call tries again.
        if (!h->IsLoaded() && h->Load() != RESULT_OK) h.Reset();
        return h;
    }
    // The cast is unchecked and holds only because TextureRender makes nothing but MemoryTexture
    // objects. An atlas sub-image yields the texture of its sheet.
    static MemoryTexture* Root(const Handle& h) { return static_cast<MemoryTexture*>(h->GetRootTexture()); }
    std::unique_ptr<file::ImageContainer> OpenImage(const base::WString& path) {
        // The caller owns the container and has to check it for null. The tests declare it before
        // their handles, so it is destroyed after them.
        return std::unique_ptr<file::ImageContainer>(
            file::FileManager::GetInstance()->OpenImageContainer(path));
    }
    bool Cached(const base::WString& key) {
        // Counting does not insert, whereas looking up with [] would add an entry and spoil later
        // checks of the cache.
        return resource::ResourceManager::GetInstance()->GetMap<ResourceTexture>().count(key) != 0;
    }

    // A fixture member outlives the handles of a test body, so their textures are deleted while
    // the renderer still exists.
    texturetest::TextureRender render;
};

TEST_F(Textures, PlainFilesAreFoundByTheExtensionList) {
    // The two formats differ in colour and size, so the result shows which of the files was
    // decoded.
    const std::uint32_t pngColour = 0xFF112233u, ddsColour = 0xFF445566u;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char16_t* name;
        bool loads;
        // Read only for cases that load; the failing ones leave them at 0.
        std::uint32_t colour, width, height;
        // clang-format off
    } cases[] = {
        {"only a PNG", {{"td/x.png", Png(2, 3, pngColour)}}, u"td/x", true, pngColour, 2, 3},
        {"DDS comes before PNG",
         {{"td/x.png", Png(2, 3, pngColour)}, {"td/x.dds", Dds(4, 1, ddsColour)}},
         u"td/x", true, ddsColour, 4, 1},
        {"the exact name wins and has no extension to decode by",
         {{"td/x.png", Png(2, 3, pngColour)}, {"td/x.dds", Dds(4, 1, ddsColour)}, {"td/x", Png(1, 1, pngColour)}},
         u"td/x", false, 0, 0, 0},
        {"a name with its extension is decoded by it", {{"td/x.png", Png(2, 3, pngColour)}}, u"td/x.png", true,
         pngColour, 2, 3},
        {"an extension without a decoder", {{"td/x.PNG", Png(2, 3, pngColour)}}, u"td/x.PNG", false, 0, 0, 0},
        {"no file", {}, u"td/x", false, 0, 0, 0},
        {"a damaged file", {{"td/x.png", "not a png"}}, u"td/x", false, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a td/x.dds or td/x from an earlier case would be picked in place of the
        // file under test.
        std::filesystem::remove_all("td");
        for (const auto& [path, bytes] : c.files) Put(path, bytes);
        Handle h = Load(c.name);
        EXPECT_EQ(h.Get() != nullptr, c.loads);
        if (h.Get() != nullptr) {
            ASSERT_NE(Root(h), nullptr);
            EXPECT_EQ(Root(h)->GetWidth(), c.width);
            EXPECT_EQ(Root(h)->pixels.at(0), c.colour);
            // A plain file's description is the decoded size and the defaults.
            EXPECT_FLOAT_EQ(h->width, float(c.width));
            EXPECT_FLOAT_EQ(h->height, float(c.height));
            EXPECT_FLOAT_EQ(h->x, 0.0f);
            EXPECT_FALSE(h->raw);
        }
        // The key is the name as asked for, not the file that was found: "td/x" even when td/x.dds
        // was decoded.
        EXPECT_FALSE(Cached(c.name) && h.Get() == nullptr);  // a failed load leaves nothing cached
    }
    // Each handle ended with its pass through the loop, so no device texture may be left, whether
    // its case loaded or failed.
    EXPECT_TRUE(render.GetTextures().empty());
}

TEST_F(Textures, TheLastHandleDeletesTheDeviceTexture) {
    Put("a.png", Png(2, 2, 0xFFFFFFFFu));
    Handle first = Load(u"a");
    Handle second = Load(u"a");
    ASSERT_NE(first.Get(), nullptr);
    // The second call finds the loaded resource in the cache, so two handles share one device
    // texture.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(render.GetTextures().size(), 1u);
    first.Reset();
    EXPECT_EQ(render.GetTextures().size(), 1u);
    second.Reset();
    EXPECT_TRUE(render.GetTextures().empty());
    EXPECT_FALSE(Cached(u"a"));
}

TEST_F(Textures, DeviceFailuresFailTheLoad) {
    Put("a.png", Png(2, 2, 0xFFFFFFFFu));
    render.failCreateTexture = true;
    EXPECT_EQ(Load(u"a").Get(), nullptr);
    render.failCreateTexture = false;
    // The flag is handed to the texture when it is made and then fails its Create. Unlike in the
    // case above, a device texture already exists when the load fails and has to be cleaned up.
    render.failFill = true;
    EXPECT_EQ(Load(u"a").Get(), nullptr);
    EXPECT_TRUE(render.GetTextures().empty());  // the unfilled texture is deleted
    render.failFill = false;
    // Fetched from the manager directly, since the fixture's Load would set a renderer. The failed
    // loads before it left nothing cached, so this is a new resource that has none.
    Handle noRender = resource::ResourceManager::GetInstance()->Get<ResourceTexture>(u"a");
    EXPECT_EQ(noRender->Load(), RESULT_FAIL);
}

TEST_F(Textures, FolderLayersAndTheirAtlases) {
    // Of the six layers, one has its own image and two share a sheet. The last three cannot load:
    // a missing sheet, a layer that names itself as its atlas, and a layer without an image.
    Put("ui/f/layers.xml",
        layered::LayersXml({R"(name="play" x="10" y="20" width="50" height="60" opacity="77")",
                            R"(name="icons/a" x="1" atlas="sheet.png" tu1="0" tv1="0.5" tu2="0.5" tv2="1")",
                            R"(name="icons/b" x="2" atlas="sheet.png" tu1="0.5" tv1="0.5" tu2="1" tv2="1")",
                            R"(name="lost" atlas="nowhere.png")", R"(name="self" atlas="self")",
                            R"(name="nofile")"}));
    // The image is 2 x 2 while its layer says 50 x 60, so the checks below can tell the two sizes
    // apart.
    Put("ui/f/play.png", Png(2, 2, 0xFF00FF00u));
    Put("ui/f/sheet.png", Png(4, 4, 0xFF0000FFu));
    auto folder = OpenImage(u"ui/f");
    ASSERT_NE(folder, nullptr);

    Handle play = Load(u"play", folder.get());
    ASSERT_NE(play.Get(), nullptr);
    EXPECT_EQ(testfile::N(play->GetName()), "ui/f/play");
    EXPECT_EQ(Root(play)->GetWidth(), 2u);
    EXPECT_EQ(Root(play)->pixels.at(0), 0xFF00FF00u);
    // A layer keeps the layer's rectangle, not the image's size.
    EXPECT_FLOAT_EQ(play->x, 10.0f);
    EXPECT_FLOAT_EQ(play->width, 50.0f);
    EXPECT_FLOAT_EQ(play->height, 60.0f);
    EXPECT_EQ(play->opacity, 77);

    Handle a = Load(u"icons/a", folder.get());
    Handle b = Load(u"icons/b", folder.get());
    ASSERT_NE(a.Get(), nullptr);
    ASSERT_NE(b.Get(), nullptr);
    // A sub-image only refers to its sheet. Root therefore gives the sheet's texture, 4 pixels
    // wide.
    EXPECT_EQ(a->GetTexture(), nullptr);  // no device texture of its own
    ASSERT_NE(a->GetAtlasParent(), nullptr);
    // Both layers resolve to one cached sheet, so its image is decoded once.
    EXPECT_EQ(a->GetAtlasParent(), b->GetAtlasParent());
    EXPECT_EQ(testfile::N(a->GetAtlasParent()->GetName()), "ui/f/sheet.png");
    EXPECT_EQ(Root(a)->GetWidth(), 4u);
    EXPECT_FLOAT_EQ(b->u, 0.5f);
    // The layer file counts tv from the bottom and v counts from the top, so v is 1 - tv2: here 1
    // - 1 = 0.
    EXPECT_FLOAT_EQ(b->v, 0.0f);
    EXPECT_EQ(render.GetTextures().size(), 2u);  // play and the sheet

    // Each sub-image holds a reference to the sheet, so the sheet must survive as long as `b`
    // does.
    a.Reset();
    EXPECT_TRUE(Cached(u"ui/f/sheet.png"));
    EXPECT_TRUE(b->GetAtlasParent()->IsLoaded());
    // With its last sub-image the sheet goes as well, which leaves only the texture of `play`.
    b.Reset();
    EXPECT_FALSE(Cached(u"ui/f/sheet.png"));
    EXPECT_EQ(render.GetTextures().size(), 1u);

    EXPECT_EQ(Load(u"lost", folder.get()).Get(), nullptr);
    // The failed layer must also give back the sheet it asked for, or an unloaded entry would stay
    // in the cache.
    EXPECT_FALSE(Cached(u"ui/f/nowhere.png"));
    // Emptied so that the message checked below cannot come from the failed load before it.
    Log().clear();
    EXPECT_EQ(Load(u"self", folder.get()).Get(), nullptr);  // its own atlas: refused, no endless recursion
    EXPECT_TRUE(LogMentions("ui/f/self") && LogMentions("is not loaded"));
    EXPECT_EQ(Load(u"nofile", folder.get()).Get(), nullptr);
    // This name does not occur in the layer file at all, while "nofile" is listed there but has no
    // image.
    EXPECT_EQ(Load(u"unknown", folder.get()).Get(), nullptr);
    // This was the last live handle, so an empty cache also shows that none of the failed loads
    // left an entry behind.
    play.Reset();
    EXPECT_TRUE(resource::ResourceManager::GetInstance()->GetMap<ResourceTexture>().empty());
}

TEST_F(Textures, RawLayersAreDecodedAtTheirOwnPixelSize) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        // No source means a scale of 1. It is set before the container is opened, so the layers
        // are read under the scale being tested.
        file::ImageContainer::SetLayoutScaleSource(scale == 1.0f ? nullptr : &Half);
        Put("ui/doc.psd", layered::PsdBytes({{"spot", 0, 4, 6, 7, 5}, {"bottom"}}));
        auto psd = OpenImage(u"ui/doc");
        ASSERT_NE(psd, nullptr);
        Handle h = Load(u"spot", psd.get());
        ASSERT_NE(h.Get(), nullptr);
        MemoryTexture* texture = Root(h);
        // The size in pixels ignores the scale. These are assertions because the loops below index
        // a 7 x 5 array and would run past a smaller one.
        ASSERT_EQ(texture->GetWidth(), 7u);
        ASSERT_EQ(texture->GetHeight(), 5u);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(texture->pixels[std::size_t(y * 7 + x)], layered::Pixel(0, x, y)) << x << "," << y;
        EXPECT_TRUE(texture->mask.Get(0));
        EXPECT_TRUE(h->raw);
        // Only the layout is scaled, and it is not rounded: at 0.5 the width is 3.5 and x is 2.
        EXPECT_FLOAT_EQ(h->width, 7.0f * scale);
        EXPECT_FLOAT_EQ(h->x, 4.0f * scale);
    }
}

TEST_F(Textures, ImagesInsideAMountedPack) {
    Put("data.dat", testfile::PackBytes({{u"ui/x.png", Png(3, 1, 0xFF101010u)},
                                         {u"ui/menu/layers.xml", layered::LayersXml({R"(name="b")"})},
                                         {u"ui/menu/b.dds", Dds(2, 2, 0xFF202020u)}}));
    // A loose file at the same path but in another colour. The check below finds the pack's
    // colour, so the mounted pack goes first.
    Put("td/ui/x.png", Png(1, 1, 0xFFFFFFFFu));
    // The prefix is put before the pack's own names, so its ui/x.png is reached as td/ui/x.png.
    file::FileManager::GetInstance()->Mount(u"td/", u"data.dat");
    Handle plain = Load(u"td/ui/x");
    ASSERT_NE(plain.Get(), nullptr);
    EXPECT_EQ(Root(plain)->pixels.at(0), 0xFF101010u);
    auto menu = OpenImage(u"td/ui/menu");
    ASSERT_NE(menu, nullptr);
    Handle layer = Load(u"b", menu.get());
    ASSERT_NE(layer.Get(), nullptr);
    EXPECT_EQ(testfile::N(layer->GetName()), "td/ui/menu/b");
    // Index 3 is the last pixel of the 2 x 2 image, so the whole image was decoded and not just
    // its start.
    EXPECT_EQ(Root(layer)->pixels.at(3), 0xFF202020u);
}

TEST_F(Textures, ImageHandlesCountAsReferences) {
    // On the 4 x 4 sheet the rectangle covers (1 - 0.5) * 4 = 2 pixels across and (0.75 - 0.5) * 4
    // = 1 pixel down, the same as the layer's own size.
    Put("ui/f/layers.xml",
        layered::LayersXml(
            {R"(name="icon" width="2" height="1" atlas="sheet.png" tu1="0.5" tv1="0.5" tu2="1" tv2="0.75")"}));
    Put("ui/f/sheet.png", Png(4, 4, 0xFF0000FFu));
    auto folder = OpenImage(u"ui/f");
    ASSERT_NE(folder, nullptr);
    Handle icon = Load(u"icon", folder.get());
    ASSERT_NE(icon.Get(), nullptr);
    render::ImageHandle image;
    ASSERT_EQ(image.Bind(icon.Get()), RESULT_OK);
    // Bind adds a reference to the one held by `icon`, so either of them can be dropped first.
    EXPECT_EQ(*icon.GetCount(), 2);
    // The sub-image has no texture of its own, so the image handle must hand out the sheet's.
    EXPECT_EQ(image.GetRootTexture(), icon->GetAtlasParent()->GetTexture());
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetAtlasX(), 2);  // u 0.5 of 4 pixels
    EXPECT_EQ(image.GetAtlasY(), 1);  // v counted from the top: 1 - 0.75
    icon.Reset();
    EXPECT_TRUE(Cached(u"ui/f/icon"));  // the image handle still holds it
    // The last reference frees the icon, the icon gives up its sheet, and the sheet's device
    // texture goes with it.
    image.Reset();
    EXPECT_FALSE(Cached(u"ui/f/icon"));
    EXPECT_FALSE(Cached(u"ui/f/sheet.png"));
    EXPECT_TRUE(render.GetTextures().empty());

    ResourceTexture loose;  // not from the manager: references are not counted
    // The object is on the stack, so dropping the reference again must not delete it.
    loose.AddRef();
    loose.ReleaseRef();
    // Without an atlas there is no rectangle to give, and the answer is false.
    EXPECT_FALSE(loose.GetAtlasRect(nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
