// Photoshop files as layered images: layer names from their groups, markers,
// the bottom-most record, repeated names, pixels and file information.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/PsdFile.h"
#include "Tests/Core/File/Containers/LayeredFixtures.h"
#include "Tests/Core/File/DataFolderFixture.h"

namespace {

using layered::GROUP;
using layered::Record;
using layered::SECTION_END;
using testfile::N;
using Names = std::vector<base::WString>;

// Writes small Photoshop files from record lists, opens them through the file manager and checks
// the resulting layer names, rectangles, pixels and file information. Lists run from the top
// record down, while the indices stored in the layers count from the bottom. Half serves as a
// layout scale source; that source is set on the container class, not on one image, so it has to
// be in place before an image is opened and is cleared after each test.
float Half() { return 0.5f; }

class PhotoshopFile : public testfile::DataFolder {
protected:
    // A scale source left behind would also apply to the images of later tests; null brings back
    // scale 1.
    void TearDown() override {
        file::ImageContainer::SetLayoutScaleSource(nullptr);
        testfile::DataFolder::TearDown();
    }
    // Each call overwrites the same file, so a test can open several record lists in turn.
    std::unique_ptr<file::ImageContainer> Open(const std::vector<Record>& fromTop) {
        Put("ui/doc.psd", layered::PsdBytes(fromTop));
        return std::unique_ptr<file::ImageContainer>(
            file::FileManager::GetInstance()->OpenImageContainer(u"ui/doc"));
    }
    // Goes by position and not by name, so repeated names appear as often as they occur.
    static Names List(file::ImageContainer& c) {
        Names names;
        for (std::int32_t i = 0; i < c.GetLayerCount(); ++i) names.push_back(c.GetLayer(i)->name);
        return names;
    }
};

// Read from the top, "menu" opens a group and prefixes "bg", then "buttons" nests inside it and
// gives "menu/buttons/play". The two section ends close both groups, so "back" has no prefix.
// Groups and section ends are not layers themselves.
TEST_F(PhotoshopFile, LayersAreNamedAfterTheirGroupsAndTheBottomRecordIsNone) {
    auto psd = Open({{"menu", GROUP},
                     {"bg"},
                     {"buttons", GROUP},
                     {"play"},
                     {"", SECTION_END},
                     {"", SECTION_END},
                     {"back"},
                     {"canvas"}});
    ASSERT_NE(psd, nullptr);
    EXPECT_EQ(N(psd->GetName()), "ui/doc.psd");
    EXPECT_EQ(N(psd->GetRealPath()), "ui/doc.psd/");
    EXPECT_EQ(List(*psd), (Names{u"menu/bg", u"menu/buttons/play", u"back"}));
    EXPECT_EQ(psd->FindLayer(u"canvas"), nullptr);
    EXPECT_EQ(psd->FindLayer(u"play"), nullptr);
    // Record indices count from the bottom: canvas 0, back 1, ..., menu 7.
    EXPECT_EQ(psd->FindLayer(u"back")->index, 1);
    // With eight records the top one has index 7, so "bg", second from the top, has 6. Groups and
    // section ends take up indices too.
    EXPECT_EQ(psd->FindLayer(u"menu/bg")->index, 6);
    EXPECT_TRUE(psd->FindLayer(u"back")->raw);
}

TEST_F(PhotoshopFile, FilesWithTooFewRecordsOrStrayEnds) {
    // The bottom record is dropped even when it is the only one, which leaves a valid image with
    // no layers. A stray section end changes nothing, and an unclosed group keeps prefixing the
    // records below it.
    struct Case {
        const char* what;
        std::vector<Record> records;
        Names layers;
    } cases[] = {
        {"a single record", {{"only"}}, {}},
        {"two records", {{"top"}, {"bottom"}}, {u"top"}},
        {"a section end without a group", {{"", SECTION_END}, {"a"}, {"bottom"}}, {u"a"}},
        {"a group that is never closed", {{"g", GROUP}, {"a"}, {"bottom"}}, {u"g/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto psd = Open(c.records);
        ASSERT_NE(psd, nullptr);
        EXPECT_EQ(List(*psd), c.layers);
    }
}

TEST_F(PhotoshopFile, MarkersGiveRectanglesWithoutImages) {
    // A marker on a group takes the image away from the layers inside it, but "inner" keeps its
    // own rectangle. "plain" is the control that keeps its image.
    const std::vector<Record> records = {{"area|box", GROUP},
                                         {"inner", 0, 1, 1, 2, 2},
                                         {"", SECTION_END},
                                         {"play|box", 0, 10, 20, 100, 40},
                                         {"spot|center", 0, 10, 20, 100, 40},
                                         {"odd|center", 0, 0, 0, 7, 5},
                                         {"plain", 0, 3, 4, 5, 6, 128},
                                         {"bottom"}};
    struct Case {
        const char16_t* name;
        float x, y, width, height;
        bool hasImage;
    };
    // A center marker shrinks the rectangle to its middle point: 10 + 100 / 2 = 60 and 20 + 40 / 2
    // = 40. Odd sizes round down, so 7 x 5 gives (3, 2).
    const Case full[] = {
        {u"area|box/inner", 1, 1, 2, 2, false}, {u"play|box", 10, 20, 100, 40, false},
        {u"spot|center", 60, 40, 0, 0, false},  {u"odd|center", 3, 2, 0, 0, false},
        {u"plain", 3, 4, 5, 6, true},
    };
    // The middle is taken in whole pixels first and scaled afterwards: 7 / 2 = 3, then 3 * 0.5 =
    // 1.5. Scaling first would give 1.75.
    const Case half[] = {
        {u"area|box/inner", 0.5f, 0.5f, 1, 1, false}, {u"play|box", 5, 10, 50, 20, false},
        {u"spot|center", 30, 20, 0, 0, false},        {u"odd|center", 1.5f, 1, 0, 0, false},
        {u"plain", 1.5f, 2, 2.5f, 3, true},
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "scale 1" : "scale 0.5");
        // Set before Open so that the layers are built with this scale.
        file::ImageContainer::SetLayoutScaleSource(pass == 0 ? nullptr : &Half);
        auto psd = Open(records);
        ASSERT_NE(psd, nullptr);
        for (const Case& c : pass == 0 ? full : half) {
            SCOPED_TRACE(N(c.name));
            const base::ImageInfo* info = psd->FindLayer(c.name);
            ASSERT_NE(info, nullptr);
            EXPECT_FLOAT_EQ(info->x, c.x);
            EXPECT_FLOAT_EQ(info->y, c.y);
            EXPECT_FLOAT_EQ(info->width, c.width);
            EXPECT_FLOAT_EQ(info->height, c.height);
            EXPECT_EQ(info->hasImage, c.hasImage);
            EXPECT_FLOAT_EQ(info->scale, pass == 0 ? 1.0f : 0.5f);
        }
        // Opacity is not a length and stays the same at both scales.
        EXPECT_EQ(psd->FindLayer(u"plain")->opacity, 128);
        EXPECT_EQ(psd->FindLayer(u"play"), nullptr);  // the marker stays in the name
    }
}

// Three entries share two descriptions: positions 0 and 2 return the same pointer, so the x of 9
// from the lower "a" cannot be reached. Positions outside 0 to 2 give null.
TEST_F(PhotoshopFile, RepeatedNamesKeepTheFirstAndTheCountSeesEveryEntry) {
    auto psd = Open({{"a", 0, 1, 0, 2, 2}, {"b"}, {"a", 0, 9, 0, 2, 2}, {"bottom"}});
    ASSERT_NE(psd, nullptr);
    ASSERT_EQ(psd->GetLayerCount(), 3);
    EXPECT_EQ(List(*psd), (Names{u"a", u"b", u"a"}));
    const base::ImageInfo* a = psd->FindLayer(u"a");
    EXPECT_EQ(psd->GetLayer(0), a);
    EXPECT_EQ(psd->GetLayer(2), a);
    EXPECT_FLOAT_EQ(a->x, 1.0f);  // the top-most one
    EXPECT_EQ(psd->GetLayer(3), nullptr);
    EXPECT_EQ(psd->GetLayer(-1), nullptr);
}

TEST_F(PhotoshopFile, PixelsAndFileInformation) {
    auto psd = Open({{"menu", GROUP},
                     {"buttons", GROUP},
                     {"play", 0, 0, 0, 7, 5},
                     {"", SECTION_END},
                     {"", SECTION_END},
                     {"bottom"}});
    ASSERT_NE(psd, nullptr);
    std::unique_ptr<base::Stream> pixels(psd->OpenStream(u"menu/buttons/play"));
    ASSERT_NE(pixels, nullptr);
    // 7 x 5 pixels at 4 bytes each.
    ASSERT_EQ(pixels->GetSize(), 140u);
    std::vector<std::uint32_t> words(35);
    ASSERT_EQ(pixels->Read(words.data(), 140), 140u);
    // Rows run from the top without padding. Pixel (3, 2) is word 2 * 7 + 3 = 17 and holds
    // 0xFF020203: red 2 is the record's place in the list, green is y and blue is x.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(words[std::size_t(y * 7 + x)], layered::Pixel(2, x, y)) << x << "," << y;
    // The group prefix is part of the name, so the short name finds nothing.
    EXPECT_EQ(psd->OpenStream(u"play"), nullptr);
    EXPECT_EQ(psd->CreateStreamCreator(u"menu/buttons/play"), nullptr);

    // 99 is outside the six extensions, so it shows whether the call wrote the index.
    std::uint32_t index = 99;
    std::unique_ptr<file::ImageFileInfo> info(
        psd->GetImageFileInfo(u"menu/buttons/play", file::kImageExtensions, 6, &index));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(N(info->GetName()), "play");
    EXPECT_EQ(N(info->GetPath()), "menu/buttons/play");
    EXPECT_EQ(info->GetFlags(), 1);
    // The info points back at the container, so the container has to outlive its use. Here psd is
    // declared first and therefore destroyed last.
    EXPECT_EQ(info->GetOwner(), psd.get());
    EXPECT_TRUE(info->raw);
    const char16_t* const twoEmpty[] = {u"", u".png", u""};
    ASSERT_NE(std::unique_ptr<file::ImageFileInfo>(
                  psd->GetImageFileInfo(u"menu/buttons/play", twoEmpty, 3, &index)),
              nullptr);
    EXPECT_EQ(index, 2u);  // the last empty extension
    // Reset so that the failed lookup can be seen to leave the caller's index alone.
    index = 99;
    EXPECT_EQ(psd->GetImageFileInfo(u"play", file::kImageExtensions, 6, &index), nullptr);
    EXPECT_EQ(index, 99u);

    // Layers inside a Photoshop file do not count as files or folders: listings succeed but add
    // nothing, and the Has queries deny even a layer whose pixels were just read.
    Names out;
    EXPECT_EQ(psd->ListFiles(u"", true, &out, false), RESULT_OK);
    EXPECT_EQ(psd->ListFolders(u"", &out, false), RESULT_OK);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(psd->HasLayer(u"menu/buttons/play"));
    EXPECT_FALSE(psd->HasFile(u"menu/buttons/play"));
    EXPECT_FALSE(psd->HasFolder(u"menu"));
}

// Unreadable content makes the open itself fail with null, and the log names the file with the
// ".psd" that the caller left out.
TEST_F(PhotoshopFile, AFileThatIsNoPhotoshopFileIsRefusedAndLogged) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "plain text"},
        {"empty", ""},
        {"cut short", layered::PsdBytes({{"a"}, {"b"}}).substr(0, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or the message from the previous one would satisfy the check.
        Log().clear();
        Put("ui/bad.psd", c.bytes);
        EXPECT_EQ(file::FileManager::GetInstance()->OpenImageContainer(u"ui/bad"), nullptr);
        EXPECT_TRUE(LogMentions("Cannot read the Photoshop file 'ui/bad.psd'"));
    }
}

}  // namespace
