// Mesh libraries read from written fixtures: the arrays and meshes as loaded,
// their textures through the renderer, and malformed files refused.
#include "Core/Lightwave/MeshLibrary.h"

#include <gtest/gtest.h>

#include "Core/Base/MemoryStream.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Tests/Core/Animation/AnimFixtureWriter.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Core/Resource/TextureFixture.h"

namespace {

using animtest::LibrarySpec;
using lightwave::Mesh;
using lightwave::MeshLibrary;
using Handle = base::SharedRef<MeshLibrary>;

std::string Png(std::uint32_t colour) {
    // Four pixels of one colour; the width of 2 is what the loading test later reads back through
    // the image handle.
    const fixture::Bytes b = fixture::MakePng(2, 2, std::vector<std::uint32_t>(4, colour));
    return std::string(b.begin(), b.end());
}

// Vertex 0 is never indexed: every mesh's indices count past its base vertex.
LibrarySpec GoodLibrary() {
    LibrarySpec spec;
    // Seven indices shared by all meshes. Each mesh takes a run from them: "panel" 1, 2, 3, "glow"
    // 2, 3, 4, the second "panel" the single 3, and "empty" nothing, starting at 7, the very end,
    // which is still allowed.
    spec.indices = {1, 2, 3, 2, 3, 4, 3};
    spec.vertices = {
        {0, 0, 0, 0, 0}, {1, 2, 3, 0.5f, 0.25f}, {-1, 5, 0, 0, 1}, {4, -2, 7, 1, 0}, {10, 10, 10, 1, 1}};
    // Name, texture, base vertex, stored count, first index and index count. The 9 stored for
    // "glow" differs from its three indices, so the two counts cannot be mixed up unnoticed.
    spec.meshes = {
        {"panel", "panel", 0, 3, 0, 3},
        {"glow", "sub\\glow", 1, 9, 3, 3},
        {"panel", "sub/glow", 2, 1, 6, 1},
        {"empty", "panel", 0, 0, 7, 0},
    };
    return spec;
}

class MeshLibraries : public testfile::DataFolder {
protected:
    void SetUp() override {
        testfile::DataFolder::SetUp();
        // The libraries name their textures without folder or extension: "panel" in anim/ui.lib is
        // found as anim/images/panel.png.
        Put("anim/images/panel.png", Png(0xFF102030u));
        Put("anim/images/sub/glow.png", Png(0xFF405060u));
    }
    Handle Load(const base::WString& name) {
        // The manager may hand back a library it already holds, so Load is called only when it is
        // not loaded yet.
        Handle h = resource::ResourceManager::GetInstance()->Get<MeshLibrary>(name);
        if (h.Get() == nullptr) return h;
        // Must come before Load, which gets the textures through the renderer and fails without
        // one.
        h->SetRender(&render);
        // A failed load gives up the handle, so callers see a missing file and a refused one
        // alike, as null.
        if (!h->IsLoaded() && h->Load() != RESULT_OK) h.Reset();
        return h;
    }
    static std::size_t CachedTextures() {
        return resource::ResourceManager::GetInstance()->GetMap<resource::ResourceTexture>().size();
    }

    texturetest::TextureRender render;
};

TEST_F(MeshLibraries, LoadsArraysMeshesAndTextures) {
    Put("anim/ui.lib", animtest::LibraryFile(GoodLibrary()));
    {
        // The inner block ends the handle's life before the cache counts below; a handle still
        // held would keep the library and its textures.
        Handle lib = Load(u"anim/ui.lib");
        ASSERT_NE(lib.Get(), nullptr);

        ASSERT_EQ(lib->GetVertexCount(), 5u);
        const render::SVertex2D& v = lib->GetVertices()[1];
        EXPECT_EQ(v.x, 1.0f);
        EXPECT_EQ(v.z, 3.0f);
        EXPECT_EQ(v.w, 1.0f);
        EXPECT_EQ(v.u, 0.5f);
        // The v coordinate is turned over on loading: 1 - 0.25 = 0.75. The depth factor w and the
        // white colours are not in the file and are filled in.
        EXPECT_EQ(v.v, 0.75f);
        EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(v.specular, 0xFFFFFFFFu);

        ASSERT_EQ(lib->GetMeshes().size(), 4u);
        const Mesh& panel = lib->GetMeshes()[0];
        EXPECT_EQ(panel.GetStoredCount(), 3u);
        // The box spans the vertices the file's indices name, 1 to 3. Vertex 0 and the far one at
        // 10 are outside the run and must not widen it.
        EXPECT_EQ(panel.GetBox().min.x, -1.0f);
        EXPECT_EQ(panel.GetBox().min.y, -2.0f);
        EXPECT_EQ(panel.GetBox().min.z, 0.0f);
        EXPECT_EQ(panel.GetBox().max.x, 4.0f);
        EXPECT_EQ(panel.GetBox().max.y, 5.0f);
        EXPECT_EQ(panel.GetBox().max.z, 7.0f);

        // Indices become relative to the base vertex, less one.
        const Mesh& glow = lib->GetMeshes()[1];
        ASSERT_EQ(glow.GetIndexCount(), 3u);
        EXPECT_EQ(glow.GetIndices(), lib->GetIndices() + 3);
        EXPECT_EQ(glow.GetVertices(), lib->GetVertices() + 1);
        // The run 2, 3, 4 with base vertex 1 becomes 0, 1, 2: for the first index, 2 - 1 - 1 = 0.
        EXPECT_EQ(glow.GetIndices()[0], 0u);
        EXPECT_EQ(glow.GetIndices()[2], 2u);
        EXPECT_EQ(glow.GetBox().max.x, 10.0f);

        const Mesh& empty = lib->GetMeshes()[3];
        EXPECT_EQ(empty.GetIndexCount(), 0u);
        // A mesh without indices keeps an inverted box, its minimum above its maximum, so code
        // using the box has to expect that.
        EXPECT_GT(empty.GetBox().min.x, empty.GetBox().max.x);

        // The first of two meshes sharing a name.
        EXPECT_EQ(lib->FindMesh("panel"), &lib->GetMeshes()[0]);
        EXPECT_EQ(lib->FindMesh("glow"), &lib->GetMeshes()[1]);
        EXPECT_EQ(lib->FindMesh("missing"), nullptr);

        // One handle per texture name; "\" and "/" reach the same image.
        ASSERT_EQ(lib->GetTextures().size(), 3u);
        EXPECT_EQ(panel.GetImage(), empty.GetImage());
        ASSERT_NE(panel.GetImage(), nullptr);
        ASSERT_NE(glow.GetImage(), nullptr);
        EXPECT_NE(glow.GetImage(), lib->GetMeshes()[2].GetImage());
        EXPECT_EQ(glow.GetImage()->GetResource(), lib->GetMeshes()[2].GetImage()->GetResource());
        EXPECT_NE(glow.GetImage()->GetResource(), panel.GetImage()->GetResource());
        EXPECT_EQ(panel.GetImage()->GetWidth(), 2);
        EXPECT_EQ(CachedTextures(), 2u);
    }
    // The textures live exactly as long as the library is loaded.
    EXPECT_EQ(CachedTextures(), 0u);
    EXPECT_EQ(resource::ResourceManager::GetInstance()->GetMap<MeshLibrary>().size(), 0u);
}

TEST_F(MeshLibraries, TrailerVersions) {
    const struct {
        std::uint32_t trailer;
        bool withTrailer;
        bool loads;
    } cases[] = {{2011, true, true}, {2012, true, true}, {2013, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trailer);
        LibrarySpec spec = GoodLibrary();
        spec.trailer = c.trailer;
        spec.withTrailer = c.withTrailer;
        Put("anim/ui.lib", animtest::LibraryFile(spec));
        // Taken from the manager directly and not through Load, which would drop the handle on
        // failure and leave nothing to inspect. The handle ends with the loop pass, so the next
        // case reads its own file.
        Handle lib = resource::ResourceManager::GetInstance()->Get<MeshLibrary>(u"anim/ui.lib");
        lib->SetRender(&render);
        EXPECT_EQ(lib->Load(), c.loads ? RESULT_OK : RESULT_FAIL);
        if (!c.loads) {
            // A failed load keeps neither meshes nor textures.
            EXPECT_FALSE(lib->IsLoaded());
            EXPECT_TRUE(lib->GetMeshes().empty());
            EXPECT_TRUE(lib->GetTextures().empty());
            EXPECT_EQ(lib->FindMesh("panel"), nullptr);
        }
        EXPECT_EQ(CachedTextures(), c.loads ? 2u : 0u);
    }
}

TEST_F(MeshLibraries, MissingFileTextureOrRendererFails) {
    EXPECT_EQ(Load(u"anim/none.lib").Get(), nullptr);

    LibrarySpec spec = GoodLibrary();
    // One missing texture refuses the whole library, and the "panel" texture, which does exist,
    // must not stay cached.
    spec.meshes[1].texture = "sub\\missing";
    Put("anim/ui.lib", animtest::LibraryFile(spec));
    EXPECT_EQ(Load(u"anim/ui.lib").Get(), nullptr);
    EXPECT_EQ(CachedTextures(), 0u);

    Put("anim/good.lib", animtest::LibraryFile(GoodLibrary()));
    Handle lib = resource::ResourceManager::GetInstance()->Get<MeshLibrary>(u"anim/good.lib");
    // The file is good; only SetRender was left out.
    EXPECT_EQ(lib->Load(), RESULT_FAIL);
    EXPECT_FALSE(lib->IsLoaded());
}

// Counts and ranges from the file, each checked before it is used.
TEST(MeshLibraryRead, RefusesMalformedFiles) {
    // A const integer with a constant initialiser can be read in a lambda without being captured,
    // so the lambdas below still convert to plain function pointers.
    const std::uint32_t kHuge = 0xFFFFFFFFu;
    const struct {
        const char* what;
        void (*change)(LibrarySpec&);
    } cases[] = {
        {"run past the index array", [](LibrarySpec& s) { s.meshes[0].firstIndex = 5; }},
        {"first index past the array", [](LibrarySpec& s) { s.meshes[3].firstIndex = 8; }},
        {"first index plus count wraps",
         [](LibrarySpec& s) {
             // 0xFFFFFFFF + 2 wraps to 1, which would pass a plain check of the sum against the 7
             // indices.
             s.meshes[0].firstIndex = kHuge;
             s.meshes[0].indexCount = 2;
         }},
        {"index at the vertex count", [](LibrarySpec& s) { s.indices[1] = 5; }},
        {"index far past the vertices", [](LibrarySpec& s) { s.indices[0] = kHuge; }},
        {"base vertex past the vertices", [](LibrarySpec& s) { s.meshes[3].baseVertex = 6; }},
        {"index at the base vertex would wrap", [](LibrarySpec& s) { s.meshes[2].baseVertex = 3; }},
        {"index below the base vertex", [](LibrarySpec& s) { s.meshes[1].baseVertex = 3; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new good library per case, so the changed value is the only thing wrong. Among the
        // cases, index 3 with base vertex 3 gives 3 - 3 - 1, which would wrap to a huge number,
        // and a run of three from index 5 ends at 8, past the 7 there are.
        LibrarySpec spec = GoodLibrary();
        c.change(spec);
        const std::string bytes = animtest::LibraryFile(spec);
        base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        MeshLibrary lib;
        // Read works on the stream alone and needs no renderer, so the failure comes from the
        // file's content.
        EXPECT_EQ(lib.Read(&stream), RESULT_FAIL);
    }
}

TEST(MeshLibraryRead, CountsLargerThanTheFileFailBeforeAllocating) {
    // Each file stops soon after one oversized count or length, with zero counts before it to
    // reach that point. 0x40000000 is chosen with care: times a vertex size that is a multiple of
    // four bytes it wraps to 0 in 32 bits, so a check of that product would let it through.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"indices", animtest::Writer().U32(0xFFFFFFFFu).U32(1).bytes},
        {"vertices", animtest::Writer().U32(0).U32(0x40000000u).bytes},
        {"meshes", animtest::Writer().U32(0).U32(0).U32(0xFFFFFFFFu).U32(2012).bytes},
        {"mesh name", animtest::Writer().U32(0).U32(0).U32(1).U32(0xFFFFFF00u).bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::MemoryStream stream(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        MeshLibrary lib;
        EXPECT_EQ(lib.Read(&stream), RESULT_FAIL);
    }
}

TEST(MeshLibraryRead, EveryTruncationFails) {
    const std::string bytes = animtest::LibraryFile(GoodLibrary());
    // Cuts the file at every length from empty to one byte short, so each read in the loader meets
    // the end of the data at some point.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(size));
        MeshLibrary lib;
        // Stops at the first length that is wrongly accepted, and names it.
        ASSERT_EQ(lib.Read(&stream), RESULT_FAIL) << size;
    }
    base::MemoryStream whole(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    MeshLibrary lib;
    // The uncut bytes load, which shows that the failures above come from the cutting and not from
    // the fixture.
    EXPECT_EQ(lib.Read(&whole), RESULT_OK);
}

}  // namespace
