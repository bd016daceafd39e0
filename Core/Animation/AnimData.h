#pragma once
// An animation file as a shared resource: its name, its time range and its
// tracks, with the mesh libraries the tracks name. The user gets it from the
// resource manager, sets the renderer (handed to the mesh libraries) and loads
// it.
#include <map>
#include <string>
#include <vector>

#include "Core/Base/SharedRef.h"
#include "Core/Lightwave/MeshLibrary.h"
#include "Core/Resource/Resource.h"

namespace base {
class Stream;
}

namespace render {
class Render;
}

namespace animation {

class AnimTrack;

class AnimData : public resource::Resource {
public:
    AnimData() = default;
    ~AnimData() override;

    ZMResultEnum Release() override;
    // Reads the file of the resource's name (exact, no extensions) and binds
    // each track's mesh, loading the libraries it needs. Any failure leaves no
    // tracks and no libraries behind, so loading again starts afresh.
    ZMResultEnum DoLoad() override;
    ZMResultEnum DoUnLoad() override;

    // Name, start and end time, the track count (checked against what remains
    // before anything is made) and the tracks. On failure the tracks read so
    // far are dropped.
    ZMResultEnum Read(base::Stream* stream);

    void SetRender(render::Render* render) { mRender = render; }
    render::Render* GetRender() const { return mRender; }
    const std::string& GetAnimName() const { return mAnimName; }
    float GetStartTime() const { return mStartTime; }
    float GetEndTime() const { return mEndTime; }
    const std::vector<AnimTrack*>& GetTracks() const { return mTracks; }
    // Null without tracks.
    AnimTrack* GetFirstTrack() const { return mTracks.empty() ? nullptr : mTracks.front(); }
    const std::map<std::string, base::SharedRef<lightwave::MeshLibrary>>& GetLibraries() const {
        return mLibraries;
    }

private:
    ZMResultEnum BindMeshes();
    void Clear();

    render::Render* mRender = nullptr;
    std::string mAnimName;
    float mStartTime = 0.0f;
    float mEndTime = 0.0f;
    std::vector<AnimTrack*> mTracks;
    std::map<std::string, base::SharedRef<lightwave::MeshLibrary>> mLibraries;
};

}  // namespace animation
