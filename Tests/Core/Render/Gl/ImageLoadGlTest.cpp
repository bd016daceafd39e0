// Images loaded by name through the texture resource cache and drawn.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "Core/Base/ImageInfo.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Texture.h"
#include "Tests/Core/Render/Gl/RenderGlFixture.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Support/TempFolder.h"

namespace rendergl {
namespace {

// Runs each test inside its own temporary folder, so the bare file names given to Write and to
// LoadImage mean the same files.
class ImageLoadGlTest : public RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        mCurrentFolder.emplace(mTemp.Path());
    }
    void TearDown() override {
        // Ends the folder scope while the temporary folder still exists. If SetUp stopped at Init,
        // the optional is empty and this does nothing.
        mCurrentFolder.reset();
        RenderGlTest::TearDown();
    }
    static void Write(const std::string& path, const fixture::Bytes& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test loads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Must stay declared before mCurrentFolder: members are destroyed in reverse order, so the
    // folder outlives the scope that points into it.
    testsupport::TempFolder mTemp{"images"};
    std::optional<testsupport::ScopedCurrentFolder> mCurrentFolder;
};

TEST_F(ImageLoadGlTest, ImagesOfBothDecodersLoadOnceAndDrawTexelForPixel) {
    // Eight different colours, row by row in an image 4 wide, so a swapped channel, row or column
    // cannot go unnoticed.
    const std::vector<std::uint32_t> pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                               0xFF808080u, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
    Write("a.dds", fixture::MakeDds(4, 2, 1, nullptr, fixture::WordBytes(pixels)));
    Write("b.png", fixture::MakePng(4, 2, pixels));
    for (const char16_t* name : {u"a.dds", u"b.png"}) {
        // Both names are exactly five characters long; a name of another length needs a different
        // end pointer here.
        SCOPED_TRACE(std::string(name, name + 5));
        render::ImageHandle* first = nullptr;
        render::ImageHandle* second = nullptr;
        base::ImageInfo info;
        ASSERT_EQ(mRender->LoadImage(name, nullptr, &first, &info), RESULT_OK);
        ASSERT_EQ(mRender->LoadImage(name, nullptr, &second, nullptr), RESULT_OK);
        // Each load hands out a separate handle that the caller must delete, even though the two
        // share one resource.
        std::unique_ptr<render::ImageHandle> a(first), b(second);
        EXPECT_EQ(a->GetResource(), b->GetResource()) << "one shared texture resource";
        EXPECT_EQ(a->GetWidth(), 4);
        EXPECT_EQ(info.width, 4.0f);
        EXPECT_EQ(info.height, 2.0f);
        ASSERT_EQ(Frame(0xFF000000u,
                        [&](render::Graphics& g) {
                            g.DrawImage(a.get()).Translate({6.0f, 3.0f});
                        }),
                  RESULT_OK);
        const auto back = ReadBackBuffer();
        for (int i = 0; i < 8; ++i) {
            // For i = 5 the row is 3 + 1 and the column 6 + 1, so the pixel at (7, 4) is compared
            // with the yellow pixels[5].
            EXPECT_TRUE(Near(back[static_cast<std::size_t>((3 + i / 4) * kWidth + 6 + i % 4)], pixels[i]))
                << i;
        }
    }
}

TEST_F(ImageLoadGlTest, MissingOrBrokenImageGivesNoHandle) {
    // Has the DDS signature but ends long before a full header, so this file is found and fails in
    // decoding, whereas "nothing.png" fails because it does not exist.
    Write("broken.dds", {'D', 'D', 'S', ' ', 1, 2, 3});
    for (const char16_t* name : {u"nothing.png", u"broken.dds"}) {
        render::ImageHandle* handle = nullptr;
        // Counted just before each load, so the comparison below shows whether the failed load
        // left a texture registered with the renderer.
        const std::size_t textures = mRender->GetTextures().size();
        EXPECT_EQ(mRender->LoadImage(name, nullptr, &handle, nullptr), RESULT_FAIL);
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(mRender->GetTextures().size(), textures);
    }
}

}  // namespace
}  // namespace rendergl
