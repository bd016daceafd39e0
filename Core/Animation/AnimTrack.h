#pragma once
// One track of an animation: the envelopes that drive one layer, and the mesh
// of a mesh library it names (bound when the animation loads).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Animation/Envelope.h"
#include "Core/Base/Result.h"

namespace lightwave {
class Mesh;
}

namespace animation {

class AnimData;

class AnimTrack {
public:
    enum EnvelopeIndex {
        POSITION_X = 0,
        POSITION_Y,
        POSITION_Z,
        HEADING,
        PITCH,
        BANK,
        SCALE_X,
        SCALE_Y,
        SCALE_Z,
        DISSOLVE,
        ENVELOPE_COUNT
    };
    enum ColourIndex { RED = 0, GREEN, BLUE, TINT, COLOUR_COUNT };

    explicit AnimTrack(AnimData* owner) : mOwner(owner) {}
    AnimTrack(const AnimTrack&) = delete;
    AnimTrack& operator=(const AnimTrack&) = delete;

    // Name, library, mesh, parent, the two flags, the colour flag, the colour
    // envelopes when flagged, then the ten envelopes. 1 at any short read.
    ZMResultEnum Read(base::Stream* stream);

    // Library names that stand for no library at all.
    bool UsesMesh() const;

    AnimData* GetOwner() const { return mOwner; }
    const std::string& GetName() const { return mName; }
    const std::string& GetLibrary() const { return mLibrary; }
    const std::string& GetMeshName() const { return mMeshName; }
    bool HasParent() const { return mHasParent != 0; }
    std::int32_t GetParent() const { return mParent; }
    bool GetFirstFlag() const { return mFirstFlag != 0; }
    bool GetSecondFlag() const { return mSecondFlag != 0; }
    bool HasColour() const { return mHasColour != 0; }
    // Null without colour envelopes.
    const std::array<Envelope, COLOUR_COUNT>* GetColourEnvelopes() const { return mColour.get(); }
    const Envelope& GetEnvelope(int index) const { return mEnvelopes[static_cast<std::size_t>(index)]; }
    lightwave::Mesh* GetMesh() const { return mMesh; }
    void SetMesh(lightwave::Mesh* mesh) { mMesh = mesh; }

private:
    AnimData* mOwner;
    std::string mName;
    std::string mLibrary;
    std::string mMeshName;
    std::uint8_t mHasParent = 0;
    std::int32_t mParent = -1;
    std::uint8_t mFirstFlag = 0;
    std::uint8_t mSecondFlag = 0;
    std::uint8_t mHasColour = 0;
    std::unique_ptr<std::array<Envelope, COLOUR_COUNT>> mColour;
    std::array<Envelope, ENVELOPE_COUNT> mEnvelopes;
    lightwave::Mesh* mMesh = nullptr;
};

}  // namespace animation
