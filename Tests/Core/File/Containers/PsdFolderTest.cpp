// Layer-list folders: "layers.xml" read into named layers, lookups, listings
// and the image files behind the layers.
#include <gtest/gtest.h>

#include <memory>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/PsdFolder.h"
#include "Tests/Core/File/Containers/LayeredFixtures.h"
#include "Tests/Core/File/DataFolderFixture.h"

namespace {

using layered::LayersXml;
using testfile::N;
using Names = std::vector<base::WString>;

// Writes "layers.xml" files into folders, opens those folders as layered images and checks the
// descriptions, lookups, listings and image files that come out. A description is built from the
// list alone, while image files are looked for when file information is requested. Name lookups
// differ in case handling: FindLayer compares exactly, and HasLayer and the listings lower-case
// what they are given. Half is a layout scale source, set on the container class before opening
// and cleared after each test.
float Half() { return 0.5f; }

class LayerFolder : public testfile::DataFolder {
protected:
    // Runs after failed assertions too, so the scale cannot reach the next test.
    void TearDown() override {
        file::ImageContainer::SetLayoutScaleSource(nullptr);
        testfile::DataFolder::TearDown();
    }
    // The folder name is widened byte by byte, so it should be plain ASCII. Only the list is
    // rewritten; other files already in the folder stay.
    std::unique_ptr<file::ImageContainer> Open(const std::string& folder,
                                               const std::vector<std::string>& layers) {
        Put(folder + "/layers.xml", LayersXml(layers));
        return std::unique_ptr<file::ImageContainer>(
            file::FileManager::GetInstance()->OpenImageContainer(testfile::W(folder)));
    }
};

TEST_F(LayerFolder, AttributesBecomeDescriptions) {
    // Has to come before Open, because the positions and sizes checked below are already scaled.
    file::ImageContainer::SetLayoutScaleSource(&Half);
    auto folder = Open("td/ui/menu",
                       {
                           R"(name="plain" x="10" y="20" width="100" height="41" opacity="128" ind="7")",
                           R"(name="bare")",
                           R"(name="odd" x="12px" y="abc" opacity="-" ind=" 3")",
                           R"(name="sheet/a" atlas="sheet.png" tu1="0.25" tv1="0.5" tu2="0.75" tv2="1.0")",
                           R"(name="sheet/b" atlas="sheet.png" tu1="0.5")",
                       });
    ASSERT_NE(folder, nullptr);
    // Positions and sizes are halved, so a height of 41 becomes 20.5. Numbers are read as far as
    // they go: "12px" counts as 12 and gives 6, "abc" gives 0, and an opacity of "-" falls back to
    // 255. For "sheet/a" the width in u is 0.75 - 0.25 = 0.5. Its v is 0 and not the 0.5 of tv1,
    // which fits 1 - tv2. "sheet/b" gives only tu1, so its right edge defaults to 1.
    struct Case {
        const char16_t* name;
        float x, y, width, height;
        int opacity, index;
        bool atlas;
        float u, v, uWidth, vHeight;
    } cases[] = {
        {u"plain", 5, 10, 50, 20.5f, 128, 7, false, 0, 0, 1, 1},
        {u"bare", 0, 0, 0, 0, 255, 0, false, 0, 0, 1, 1},
        {u"odd", 6, 0, 0, 0, 255, 3, false, 0, 0, 1, 1},
        {u"sheet/a", 0, 0, 0, 0, 255, 0, true, 0.25f, 0, 0.5f, 0.5f},
        {u"sheet/b", 0, 0, 0, 0, 255, 0, true, 0.5f, 0, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.name));
        const base::ImageInfo* info = folder->FindLayer(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, c.name);
        EXPECT_FLOAT_EQ(info->x, c.x);
        EXPECT_FLOAT_EQ(info->y, c.y);
        EXPECT_FLOAT_EQ(info->width, c.width);
        EXPECT_FLOAT_EQ(info->height, c.height);
        EXPECT_EQ(info->opacity, c.opacity);
        EXPECT_EQ(info->index, c.index);
        EXPECT_FLOAT_EQ(info->scale, 0.5f);
        // True although no image file was written: the flag does not depend on what is on disk.
        EXPECT_TRUE(info->hasImage);
        EXPECT_FALSE(info->raw);
        EXPECT_EQ(info->atlas, c.atlas);
        // The atlas path is joined to the folder's own path, and stays empty for layers without an
        // atlas.
        EXPECT_EQ(N(info->atlasPath), c.atlas ? "td/ui/menu/sheet.png" : "");
        EXPECT_FLOAT_EQ(info->u, c.u);
        EXPECT_FLOAT_EQ(info->v, c.v);
        EXPECT_FLOAT_EQ(info->uWidth, c.uWidth);
        EXPECT_FLOAT_EQ(info->vHeight, c.vHeight);
    }
    EXPECT_EQ(N(folder->GetRealPath()), "td/ui/menu/");
}

// Every list that ends early or is refused says why in the log.
TEST_F(LayerFolder, WhatEndsOrEmptiesTheList) {
    // 800,000 characters of opening tags that are never closed. The parser has to stop at its
    // depth limit, and the expected message tells that apart from an ordinary unclosed element.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<Layers>";
    struct Case {
        const char* what;
        std::string xml;
        Names layers;
        const char* logged;  // null: nothing is logged
    } cases[] = {
        {"a layer without a name ends the list",
         LayersXml({R"(name="a")", R"(x="1")", R"(name="c")"}),
         {u"a"},
         "a Layer without a name at line 4 ends the list after 1 layers"},
        {"a first layer without a name",
         LayersXml({R"(x="1")", R"(name="c")"}),
         {},
         "at line 3 ends the list after 0"},
        {"other elements are skipped",
         "<Layers><Group name=\"g\"/><Layer name=\"a\"/></Layers>",
         {u"a"},
         nullptr},
        {"no Layers element", "<Other><Layer name=\"a\"/></Other>", {}, "has no Layers element"},
        {"malformed XML", "<Layers><Layer name=\"a\"", {}, "cannot be parsed"},
        {"nested 100 000 deep", deep, {}, "XML_ELEMENT_DEPTH_EXCEEDED"},
        {"empty file", "", {}, "cannot be parsed (XML_ERROR_EMPTY_DOCUMENT"},
        {"a zero byte ends the text",
         std::string("<Layers><Layer name=\"a\"/></Layers>") + std::string(1, '\0') + "junk",
         {u"a"},
         nullptr},
        {"a negative width leaves the layer out",
         LayersXml({R"(name="a")", R"(name="wide" width="-5" height="3")", R"(name="c")"}),
         {u"a", u"c"},
         "layer 'wide' at line 4 has a negative size (-5 x 3) and is left out"},
        {"a negative height leaves the layer out",
         LayersXml({R"(name="tall" x="-4" y="-4" width="2" height="-1")", R"(name="c" x="-4")"}),
         {u"c"},
         "layer 'tall' at line 3 has a negative size (2 x -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("ui/f/layers.xml", c.xml);
        // Each case must be judged by its own messages alone.
        Log().clear();
        std::unique_ptr<file::ImageContainer> folder(
            file::FileManager::GetInstance()->OpenImageContainer(u"ui/f"));
        // A broken list still gives a container, just one with fewer layers or none. Callers
        // cannot detect a bad list by testing for null.
        ASSERT_NE(folder, nullptr);
        Names got;
        for (std::int32_t i = 0; i < folder->GetLayerCount(); ++i) got.push_back(folder->GetLayer(i)->name);
        EXPECT_EQ(got, c.layers);
        if (c.logged != nullptr) {
            // The log may be empty when this check fails, so the failure text guards against
            // reading its last entry. In the other branch a failure means that there is an entry
            // to print.
            EXPECT_TRUE(LogMentions(c.logged)) << (Log().empty() ? "" : N(Log().back()));
            EXPECT_TRUE(LogMentions("ui/f/layers.xml"));
        } else {
            EXPECT_TRUE(Log().empty()) << N(Log().front());
        }
    }
    // Only the list is deleted. The folder remains, and that is enough for the path to open.
    std::remove("ui/f/layers.xml");
    Log().clear();
    std::unique_ptr<file::ImageContainer> folder(
        file::FileManager::GetInstance()->OpenImageContainer(u"ui/f"));
    ASSERT_NE(folder, nullptr);  // a folder without a list is a folder without layers
    EXPECT_EQ(folder->GetLayerCount(), 0);
    EXPECT_EQ(folder->GetLayer(0), nullptr);
    EXPECT_TRUE(LogMentions("Layer list 'ui/f/layers.xml' not found"));
}

// Each element counts as an entry, but both "a" entries lead to one description. The first x of 1
// wins over the later 2.
TEST_F(LayerFolder, RepeatedNamesKeepTheFirstAndCountEveryEntry) {
    auto folder = Open("ui/f", {R"(name="a" x="1")", R"(name="b")", R"(name="a" x="2" atlas="s.png")"});
    const base::ImageInfo* a = folder->FindLayer(u"a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(folder->GetLayerCount(), 3);
    EXPECT_EQ(folder->GetLayer(0), a);
    EXPECT_EQ(folder->GetLayer(2), a);
    EXPECT_FLOAT_EQ(a->x, 1.0f);
    EXPECT_TRUE(a->atlas);  // the later element's atlas lands on the kept description
    EXPECT_EQ(folder->GetLayer(3), nullptr);
    EXPECT_EQ(folder->GetLayer(-1), nullptr);
    Names files;
    folder->ListFiles(u"", true, &files, false);
    // File listings go by entry as well, so the repeated name is listed twice.
    EXPECT_EQ(files, (Names{u"a", u"b", u"a"}));
}

TEST_F(LayerFolder, ListingsAndLowerCasedLookups) {
    auto folder = Open("ui/f", {R"(name="buttons/play")", R"(name="buttons/quit")", R"(name="icons/x")",
                                R"(name="icons/deep/y")", R"(name="top")", R"(name="Caps/Play")"});
    // Prefixes are lower-cased, backslashes become slashes and a closing slash is optional, but
    // the layer names keep their spelling. "Caps" is therefore searched as "caps" and misses
    // "Caps/Play". Files come out in the order of the list.
    struct ListCase {
        const char* what;
        base::WString prefix;
        bool recursive, relative;
        Names files;
    } lists[] = {
        {"everything",
         u"",
         true,
         false,
         {u"buttons/play", u"buttons/quit", u"icons/x", u"icons/deep/y", u"top", u"Caps/Play"}},
        {"top level only", u"", false, false, {u"top"}},
        {"a folder, relative, its case ignored", u"Buttons", false, true, {u"play", u"quit"}},
        {"a folder with a backslash and slash", u"icons\\", true, false, {u"icons/x", u"icons/deep/y"}},
        {"not recursive skips deeper entries", u"icons/", false, true, {u"x"}},
        {"names written with capitals are out of reach", u"Caps", true, true, {}},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.what);
        Names out;
        EXPECT_EQ(folder->ListFiles(c.prefix, c.recursive, &out, c.relative), RESULT_OK);
        EXPECT_EQ(out, c.files);
    }
    // Upper-case letters sort before lower-case ones, so "Caps" leads. HasFolder tells whether
    // there are folders below the prefix, not whether the prefix exists: "buttons" holds two
    // layers but no folder and gives false. "icons" has "deep", which is listed without its parent
    // even though relative names were not asked for.
    struct FolderCase {
        base::WString prefix;
        Names folders;
        bool has;
    } folders[] = {
        {u"", {u"Caps", u"buttons", u"icons"}, true},  // in name order, as written
        {u"buttons", {}, false},
        {u"ICONS", {u"deep"}, true},
        {u"nothing", {}, false},
    };
    for (const FolderCase& c : folders) {
        SCOPED_TRACE(N(c.prefix));
        Names out;
        // An unknown prefix is not an error; it succeeds with an empty list.
        EXPECT_EQ(folder->ListFolders(c.prefix, &out, false), RESULT_OK);
        EXPECT_EQ(out, c.folders);
        EXPECT_EQ(folder->HasFolder(c.prefix), c.has);
    }
    EXPECT_TRUE(folder->HasLayer(u"Buttons/Play"));
    EXPECT_FALSE(folder->HasLayer(u"Caps/Play"));  // lower-cased to a name that is not there
    // The exact spelling is the one way to reach this layer by name, since HasLayer lower-cases
    // its argument first.
    EXPECT_NE(folder->FindLayer(u"Caps/Play"), nullptr);
    EXPECT_EQ(folder->FindLayer(u"caps/play"), nullptr);
    EXPECT_EQ(folder->FindLayer(u"Buttons/Play"), nullptr);
}

TEST_F(LayerFolder, ImageFilesBehindTheLayers) {
    // One layer with image files, one with none, and one that takes its picture from an atlas.
    auto folder =
        Open("ui/f", {R"(name="buttons/play")", R"(name="gone")", R"(name="atlas/a" atlas="s.png")"});
    Put("ui/f/buttons/play.png", "png bytes");
    Put("ui/f/buttons/play.tga", "tga bytes");

    std::uint32_t index = 99;
    std::unique_ptr<file::ImageFileInfo> play(
        folder->GetImageFileInfo(u"buttons/play", file::kImageExtensions, 6, &index));
    ASSERT_NE(play, nullptr);
    // The index is the position of the extension that matched, here ".png", although a ".tga" file
    // is there as well.
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(N(play->GetPath()), "buttons/play.png");
    EXPECT_EQ(N(play->GetName()), "play");
    EXPECT_EQ(play->GetOwner(), folder.get());
    // A loose file has flags 0, where the same query on a packed file gives 1.
    EXPECT_EQ(play->GetFlags(), 0);
    EXPECT_EQ(N(play->name), "buttons/play");
    // The path is relative to the layer folder, so it has to be opened through the owner and not
    // as a path from the current folder.
    std::unique_ptr<base::Stream> stream(play->GetOwner()->OpenStream(play->GetPath()));
    ASSERT_NE(stream, nullptr);
    // Both texts are 9 bytes long, so it is the path check above that tells the two files apart.
    EXPECT_EQ(stream->GetSize(), 9u);

    index = 99;
    std::unique_ptr<file::ImageFileInfo> atlas(
        folder->GetImageFileInfo(u"atlas/a", file::kImageExtensions, 6, &index));
    ASSERT_NE(atlas, nullptr);
    // An atlas layer is answered without trying extensions: the index is untouched, the path is
    // the bare layer name, and it does not matter that "s.png" was never written.
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(N(atlas->GetPath()), "atlas/a");

    std::unique_ptr<file::ImageFileInfo> bare(folder->GetImageFileInfo(u"gone", nullptr, 0, nullptr));
    ASSERT_NE(bare, nullptr);  // without an extension list nothing is checked
    EXPECT_EQ(N(bare->GetPath()), "gone");
    // The same layer now gives null because none of the extensions leads to a file. "missing"
    // fails earlier, as it is not in the list at all.
    EXPECT_EQ(folder->GetImageFileInfo(u"gone", file::kImageExtensions, 6, &index), nullptr);
    EXPECT_EQ(folder->GetImageFileInfo(u"missing", file::kImageExtensions, 6, &index), nullptr);

    // Here the name has no extension, and the file is found through the ones that exist beside it;
    // being in the list is not enough for "gone".
    EXPECT_TRUE(folder->HasFile(u"buttons/play"));
    EXPECT_FALSE(folder->HasFile(u"gone"));
    std::unique_ptr<base::StreamCreator> creator(folder->CreateStreamCreator(u"buttons/play.png"));
    EXPECT_NE(creator, nullptr);
}

}  // namespace
