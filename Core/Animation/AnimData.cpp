/*
 * Loads an animation file into tracks and ties each track that uses a mesh to one from a shared
 * mesh library. DoLoad clears the old content, reads all tracks, then binds meshes, and clears
 * again if either step fails. The object owns its tracks through plain pointers and holds a
 * counted reference to each library, keyed by the name the tracks give.
 */
#include "Core/Animation/AnimData.h"

#include <memory>
#include <new>

#include "Core/Animation/AnimTrack.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileFunctions.h"
#include "Core/File/Path.h"
#include "Core/Resource/ResourceManager.h"

namespace animation {

namespace {

// Three empty strings, four numbers and ten empty envelopes.
constexpr std::uint32_t kMinFileTrackSize = 3 * 4 + 4 * 4 + AnimTrack::ENVELOPE_COUNT * 12;

}  // namespace

AnimData::~AnimData() { Clear(); }

ZMResultEnum AnimData::Release() { return resource::ResourceManager::GetInstance()->Release<AnimData>(this); }

// Tracks go before the library references, so no track outlives the hold on the library its mesh
// came from. The renderer, name and times stay.
void AnimData::Clear() {
    for (AnimTrack* track : mTracks) delete track;
    mTracks.clear();
    mLibraries.clear();
}

ZMResultEnum AnimData::Read(base::Stream* stream) {
    Clear();
    std::uint32_t count = 0;
    // A track takes at least 148 bytes, so a count of 1000 needs 148000 remaining. The product is
    // formed in 64 bits because a large count would wrap in 32 and pass.
    if (base::ReadString(stream, mAnimName) != RESULT_OK || stream->Read(&mStartTime, 4) != 4 ||
        stream->Read(&mEndTime, 4) != 4 || stream->Read(&count, 4) != 4 ||
        std::uint64_t(count) * kMinFileTrackSize > stream->GetRemaining()) {
        return RESULT_FAIL;
    }
    mTracks.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* track = new (std::nothrow) AnimTrack(this);
        // The new track is not in the list yet, so Clear would not reach it; it is deleted here,
        // which does nothing for null.
        if (track == nullptr || track->Read(stream) != RESULT_OK) {
            delete track;
            Clear();
            return RESULT_FAIL;
        }
        mTracks.push_back(track);
    }
    return RESULT_OK;
}

ZMResultEnum AnimData::BindMeshes() {
    const base::WString folder = file::GetFolderWithoutDrive(GetName());
    for (AnimTrack* track : mTracks) {
        if (!track->UsesMesh()) continue;
        // A name seen for the first time gets an empty reference here, filled below; later tracks
        // naming the same library reuse it.
        base::SharedRef<lightwave::MeshLibrary>& library = mLibraries[track->GetLibrary()];
        if (library.Get() == nullptr) {
            base::WString path = folder;
            // Going through unsigned char keeps bytes above 127 from turning negative when
            // widened.
            for (unsigned char c : track->GetLibrary()) path.push_back(c);
            path += u".lib";
            library = resource::ResourceManager::GetInstance()->Get<lightwave::MeshLibrary>(path);
            if (library.Get() == nullptr) return RESULT_FAIL;
        }
        // The renderer must be set before the library loads. A library that is already loaded
        // keeps the one it has.
        if (!library->IsLoaded()) {
            library->SetRender(mRender);
            const ZMResultEnum result = library->Load();
            if (result != RESULT_OK) return result;
        }
        lightwave::Mesh* mesh = library->FindMesh(track->GetMeshName());
        if (mesh == nullptr) return RESULT_FAIL;
        track->SetMesh(mesh);
    }
    return RESULT_OK;
}

ZMResultEnum AnimData::DoLoad() {
    Clear();
    std::unique_ptr<base::Stream> stream = file::OpenFileStream(GetName());
    if (stream == nullptr) return RESULT_FAIL;
    ZMResultEnum result = Read(stream.get());
    if (result == RESULT_OK) result = BindMeshes();
    // A failed load keeps nothing, so that loading again does not add the
    // tracks a second time.
    if (result != RESULT_OK) Clear();
    return result;
}

ZMResultEnum AnimData::DoUnLoad() {
    Clear();
    return RESULT_OK;
}

}  // namespace animation
