// Animation files read from written fixtures: tracks with their envelopes,
// the mesh libraries they bind, malformed files refused, loads retried.
#include "Core/Animation/AnimData.h"

#include <gtest/gtest.h>

#include "Core/Animation/AnimTrack.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Core/Animation/AnimFixtureWriter.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Core/Resource/TextureFixture.h"

namespace {

using animation::AnimData;
using animation::AnimTrack;
using animtest::TrackSpec;
using Handle = base::SharedRef<AnimData>;

// Three tracks that differ in what they bind: root has no real library, while child and sibling
// take different meshes from the same one. Only child has a parent and colours.
std::vector<TrackSpec> Tracks() {
    TrackSpec root;
    root.name = "root";
    root.library = "screen_res";
    root.mesh = "panel";
    root.first = 1;
    // Neither 0 nor 1, to show that the second flag is not simply "non-zero".
    root.second = 7;
    root.envelopes[AnimTrack::POSITION_X] = animtest::Ramp(0, 0, 1, 100);
    TrackSpec child;
    child.name = "child";
    child.library = "ui";
    child.mesh = "panel";
    // Parents are stored counting from one, with 0 for none, so 1 names root, which the loaded
    // track reports as index 0.
    child.parent = 1;
    child.hasColour = 1;
    child.colour = {animtest::Constant(0.5f), animtest::Constant(0.25f), animtest::Constant(1),
                    animtest::Constant(0)};
    TrackSpec sibling;
    sibling.name = "sibling";
    sibling.library = "ui";
    sibling.mesh = "glow";
    return {root, child, sibling};
}

// The library "ui" of the tracks: "panel" uses both indices from the first on, "glow" one index
// from the second on. Both name the texture "panel", the picture SetUp writes.
std::string Library() {
    animtest::LibrarySpec spec;
    spec.indices = {1, 2};
    spec.vertices = {{0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 2, 0, 1, 1}};
    spec.meshes = {{"panel", "panel", 0, 0, 0, 2}, {"glow", "panel", 0, 0, 1, 1}};
    return animtest::LibraryFile(spec);
}

class AnimFiles : public testfile::DataFolder {
protected:
    void SetUp() override {
        testfile::DataFolder::SetUp();
        const fixture::Bytes png = fixture::MakePng(1, 1, {0xFFFFFFFFu});
        Put("fx/images/panel.png", std::string(png.begin(), png.end()));
    }
    // The render is set before any Load, and the first test checks that it reaches the library
    // too.
    Handle Get(const base::WString& name) {
        Handle h = resource::ResourceManager::GetInstance()->Get<AnimData>(name);
        h->SetRender(&render);
        return h;
    }
    // Counts what the resource manager still holds, so a library left behind by a failed load or a
    // dropped animation shows up as a number above zero.
    static std::size_t CachedLibraries() {
        return resource::ResourceManager::GetInstance()->GetMap<lightwave::MeshLibrary>().size();
    }

    // A member, so it outlives the handles that the test bodies create and give its address to.
    texturetest::TextureRender render;
};

TEST_F(AnimFiles, LoadsTracksAndBindsTheirMeshes) {
    Put("fx/show.anim", animtest::AnimFile("show", 0.5f, 2.0f, Tracks()));
    Put("fx/ui.lib", Library());
    {
        Handle anim = Get(u"fx/show.anim");
        ASSERT_EQ(anim->Load(), RESULT_OK);
        EXPECT_EQ(anim->GetAnimName(), "show");
        EXPECT_EQ(anim->GetStartTime(), 0.5f);
        EXPECT_EQ(anim->GetEndTime(), 2.0f);
        ASSERT_EQ(anim->GetTracks().size(), 3u);

        const AnimTrack* root = anim->GetFirstTrack();
        EXPECT_EQ(root->GetName(), "root");
        EXPECT_EQ(root->GetOwner(), anim.Get());
        EXPECT_FALSE(root->HasParent());
        EXPECT_TRUE(root->GetFirstFlag());
        EXPECT_FALSE(root->GetSecondFlag());  // only 1 sets it
        EXPECT_FALSE(root->HasColour());
        EXPECT_EQ(root->GetColourEnvelopes(), nullptr);
        // Halfway along the ramp from 0 at time 0 to 100 at time 1.
        EXPECT_EQ(root->GetEnvelope(AnimTrack::POSITION_X).Evaluate(0.5f), 50.0f);
        // The fixture leaves scale alone, so this is the writer's default key of 1.
        EXPECT_EQ(root->GetEnvelope(AnimTrack::SCALE_Y).Evaluate(0.5f), 1.0f);
        // "screen_res" stands for no library.
        EXPECT_EQ(root->GetMesh(), nullptr);

        const AnimTrack* child = anim->GetTracks()[1];
        EXPECT_TRUE(child->HasParent());
        EXPECT_EQ(child->GetParent(), 0);
        ASSERT_NE(child->GetColourEnvelopes(), nullptr);
        EXPECT_EQ((*child->GetColourEnvelopes())[AnimTrack::GREEN].Evaluate(3.0f), 0.25f);

        // Two tracks naming one library share one handle on it.
        ASSERT_EQ(anim->GetLibraries().size(), 1u);
        EXPECT_EQ(CachedLibraries(), 1u);
        const lightwave::MeshLibrary* lib = anim->GetLibraries().at("ui").Get();
        // The count is one although two tracks use the library: they hold plain mesh pointers, and
        // the animation's map has the only handle. The raw pointer taken above adds none.
        EXPECT_EQ(*anim->GetLibraries().at("ui").GetCount(), 1);
        // Compared by address: a track points into the library's own mesh list and has no copy, so
        // its mesh is valid only while that library is loaded.
        EXPECT_EQ(child->GetMesh(), &lib->GetMeshes()[0]);
        EXPECT_EQ(anim->GetTracks()[2]->GetMesh(), &lib->GetMeshes()[1]);
        EXPECT_EQ(lib->GetRender(), &render);
    }
    // The last handle on the animation releases its libraries.
    EXPECT_EQ(CachedLibraries(), 0u);
}

// One AnimData object goes through two different failures and then a good load, with the files
// rewritten in between. Anything kept from a failed attempt would show in the empty checks or in
// the final count of three.
TEST_F(AnimFiles, FailedLoadsKeepNothingAndRetryCleanly) {
    std::vector<TrackSpec> tracks = Tracks();
    Put("fx/show.anim", animtest::AnimFile("show", 0, 1, tracks));
    Handle anim = Get(u"fx/show.anim");
    // The library is missing: the tracks read before are dropped.
    EXPECT_EQ(anim->Load(), RESULT_FAIL);
    EXPECT_FALSE(anim->IsLoaded());
    EXPECT_TRUE(anim->GetTracks().empty());
    EXPECT_TRUE(anim->GetLibraries().empty());
    EXPECT_EQ(CachedLibraries(), 0u);

    // A mesh the library does not have.
    Put("fx/ui.lib", Library());
    // Root and child still bind, so the failure comes at the last track, when the library is
    // already open and has to be let go again.
    tracks[2].mesh = "nothing";
    Put("fx/show.anim", animtest::AnimFile("show", 0, 1, tracks));
    EXPECT_EQ(anim->Load(), RESULT_FAIL);
    EXPECT_TRUE(anim->GetTracks().empty());
    EXPECT_EQ(CachedLibraries(), 0u);

    // Mended, the same object loads its three tracks once.
    Put("fx/show.anim", animtest::AnimFile("show", 0, 1, Tracks()));
    EXPECT_EQ(anim->Load(), RESULT_OK);
    // Three and not more: tracks left over from the failed attempts would add to the number.
    EXPECT_EQ(anim->GetTracks().size(), 3u);

    EXPECT_EQ(Get(u"fx/none.anim")->Load(), RESULT_FAIL);
}

// Cuts the file at each length from 0 to one byte short, so the end falls inside every kind of
// field in turn. A fresh AnimData is used each time, so that no result depends on the one before.
TEST(AnimRead, EveryTruncationFailsAndKeepsNoTracks) {
    const std::string bytes = animtest::AnimFile("show", 0, 1, Tracks());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(size));
        AnimData anim;
        // An assertion that ends the test at once, with the length printed, instead of repeating
        // the failure for the lengths that follow.
        ASSERT_EQ(anim.Read(&stream), RESULT_FAIL) << size;
        ASSERT_TRUE(anim.GetTracks().empty()) << size;
    }
    base::MemoryStream whole(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    AnimData anim;
    // The uncut bytes must read, which proves that the failures above came from the cut. No "ui"
    // library exists here, so Read alone does not bind meshes; that belongs to Load.
    ASSERT_EQ(anim.Read(&whole), RESULT_OK);
    EXPECT_EQ(anim.GetTracks().size(), 3u);
}

TEST(AnimRead, CountsLargerThanTheFileFail) {
    // Each case is sound up to one count that promises more than the stream holds. The zero bytes
    // after the last two let reading go on past the count: in the envelope case 200 bytes cover
    // the two words after it and five keys of 36 bytes, 188 in all, where the count claims
    // 268,435,456 keys.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"name", animtest::Writer().U32(0xFFFFFFF0u).bytes},
        {"tracks", animtest::Writer().Str("a").F32(0).F32(1).U32(0xFFFFFFFFu).bytes},
        {"track name",
         animtest::Writer().Str("a").F32(0).F32(1).U32(1).U32(0x7FFFFFFFu).bytes + std::string(200, '\0')},
        {"envelope keys", animtest::Writer()
                                  .Str("a")
                                  .F32(0)
                                  .F32(1)
                                  .U32(1)
                                  .Str("t")
                                  .Str("null")
                                  .Str("null")
                                  .U32(0)
                                  .U32(0)
                                  .U32(0)
                                  .U32(0)
                                  .U32(0x10000000u)
                                  .bytes +
                              std::string(200, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::MemoryStream stream(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        AnimData anim;
        EXPECT_EQ(anim.Read(&stream), RESULT_FAIL);
        EXPECT_TRUE(anim.GetTracks().empty());
    }
}

}  // namespace
