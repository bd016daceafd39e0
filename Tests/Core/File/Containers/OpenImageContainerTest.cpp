// Layered images opened through the file manager: which kind a path names,
// and both kinds read from inside a mounted pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Tests/Core/File/Containers/LayeredFixtures.h"
#include "Tests/Core/File/DataFolderFixture.h"

namespace {

using layered::LayersXml;
using testfile::N;
using testfile::PackBytes;

// Opens layered images by a path without an extension and checks which source answers: a folder
// with a layer list, a Photoshop file or a mounted pack. Tests write their files with Put, open
// them through Open and recognise the source by the name of its first layer, so competing sources
// are given different first names. The base fixture deletes the file manager around each test,
// which keeps mounts from leaking into the next one.
class OpenLayered : public testfile::DataFolder {
protected:
    std::unique_ptr<file::ImageContainer> Open(const base::WString& path) {
        return std::unique_ptr<file::ImageContainer>(
            file::FileManager::GetInstance()->OpenImageContainer(path));
    }
    // A null container and one without layers both give "(none)", so a failed open shows up as a
    // readable mismatch, not a crash.
    static base::WString FirstLayer(file::ImageContainer* c) {
        return c != nullptr && c->GetLayerCount() > 0 ? c->GetLayer(0)->name : u"(none)";
    }
};

TEST_F(OpenLayered, AFolderComesFirstThenThePsdFileThenTheExactName) {
    // The Photoshop files carry a second record "b" because the bottom record is not listed as a
    // layer; with one record there would be no first layer to compare.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* path;       // what the container reports as its name
        const char16_t* layer;  // its first layer
    } cases[] = {
        {"only a file of exactly that name",
         {{"ui/menu", layered::PsdBytes({{"exact"}, {"b"}})}},
         "ui/menu",
         u"exact"},
        {"the .psd file over the exact name",
         {{"ui/menu", layered::PsdBytes({{"exact"}, {"b"}})},
          {"ui/menu.psd", layered::PsdBytes({{"psd"}, {"b"}})}},
         "ui/menu.psd",
         u"psd"},
        {"the folder over both",
         {{"ui/menu.psd", layered::PsdBytes({{"psd"}, {"b"}})},
          {"ui/menu/layers.xml", LayersXml({R"(name="xml")"})}},
         "ui/menu",
         u"xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse one name for different things: "ui/menu" is a file in the second case
        // and must become a folder in the third. Leftovers would block that or win the lookup.
        std::filesystem::remove_all("ui");
        for (const auto& [path, bytes] : c.files) Put(path, bytes);
        auto image = Open(u"ui/menu");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(N(image->GetName()), c.path);
        EXPECT_EQ(FirstLayer(image.get()), c.layer);
    }
    EXPECT_EQ(Open(u"ui/nothing"), nullptr);
    EXPECT_EQ(Open(u"UI/menu"), nullptr);  // exact case
}

TEST_F(OpenLayered, BothKindsAreReadFromAMountedPack) {
    // Entry names inside the pack lack the "td/" prefix, which belongs to the mount point. The
    // "score" record is at (2, 3), 4 wide and 5 high.
    Put("data.dat", PackBytes({
                        {u"ui/menu/layers.xml",
                         LayersXml({R"(name="play" x="4")", R"(name="icon" atlas="sheet.png" tu2="0.5")"})},
                        {u"ui/menu/play.png", "packed png"},
                        {u"ui/hud.psd", layered::PsdBytes({{"score", 0, 2, 3, 4, 5}, {"bottom"}})},
                    }));
    // Loose files of the same names must not be what is read.
    Put("td/ui/menu/layers.xml", LayersXml({R"(name="loose")"}));
    Put("td/ui/hud.psd", layered::PsdBytes({{"loose"}, {"bottom"}}));
    file::FileManager* fm = file::FileManager::GetInstance();
    fm->Mount(u"td/", u"data.dat");

    auto menu = Open(u"td/ui/menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(FirstLayer(menu.get()), u"play");
    // Real paths are spelled with the mount prefix, not with the pack's file name, and end in a
    // slash.
    EXPECT_EQ(N(menu->GetRealPath()), "td/ui/menu/");
    EXPECT_EQ(N(menu->FindLayer(u"icon")->atlasPath), "td/ui/menu/sheet.png");
    std::uint32_t index = 0;
    std::unique_ptr<file::ImageFileInfo> play(
        menu->GetImageFileInfo(u"play", file::kImageExtensions, 6, &index));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(play->GetFlags(), 1);  // the pack's flags
    // The stream is requested from the owner that the info names, which is how the bytes come out
    // of the pack.
    std::unique_ptr<base::Stream> stream(play->GetOwner()->OpenStream(play->GetPath()));
    ASSERT_NE(stream, nullptr);
    std::string bytes(stream->GetSize(), '\0');
    stream->Read(bytes.data(), stream->GetSize());
    EXPECT_EQ(bytes, "packed png");

    auto hud = Open(u"td/ui/hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(FirstLayer(hud.get()), u"score");
    EXPECT_EQ(N(hud->GetRealPath()), "td/ui/hud.psd/");
    EXPECT_FLOAT_EQ(hud->FindLayer(u"score")->width, 4.0f);
    std::unique_ptr<base::Stream> pixels(hud->OpenStream(u"score"));
    ASSERT_NE(pixels, nullptr);
    // 4 x 5 pixels at 4 bytes each make 80 bytes.
    EXPECT_EQ(pixels->GetSize(), 4u * 5u * 4u);

    // Without the pack file the loose folder answers again.
    std::remove("data.dat");
    // Both images are opened anew here. The temporary owner lives until the end of the statement,
    // so the raw pointer stays valid while the name is copied out.
    EXPECT_EQ(FirstLayer(Open(u"td/ui/hud").get()), u"loose");
    EXPECT_EQ(FirstLayer(Open(u"td/ui/menu").get()), u"loose");
}

}  // namespace
