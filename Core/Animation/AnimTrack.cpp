/*
 * Reads one track in file order and normalises its numbers for the getters. A failed read can
 * leave the track partly filled, so the caller has to discard it.
 */
#include "Core/Animation/AnimTrack.h"

#include <new>

#include "Core/Base/Stream.h"

namespace animation {

namespace {

bool ReadU32(base::Stream* stream, std::uint32_t* out) { return stream->Read(out, 4) == 4; }

}  // namespace

// The match is exact and case-sensitive, and any one of the three names is enough for mesh binding
// to skip the track.
bool AnimTrack::UsesMesh() const {
    return mLibrary != "null" && mLibrary != "screen_res" && mMeshName != "null";
}

ZMResultEnum AnimTrack::Read(base::Stream* stream) {
    std::uint32_t parent = 0, first = 0, second = 0, colour = 0;
    if (base::ReadString(stream, mName) != RESULT_OK || base::ReadString(stream, mLibrary) != RESULT_OK ||
        base::ReadString(stream, mMeshName) != RESULT_OK || !ReadU32(stream, &parent) ||
        !ReadU32(stream, &first) || !ReadU32(stream, &second) || !ReadU32(stream, &colour)) {
        return RESULT_FAIL;
    }
    mHasParent = parent != 0 ? 1 : 0;
    // The file counts parents from one: 3 becomes index 2, and 0, meaning none, wraps round to -1.
    mParent = static_cast<std::int32_t>(parent - 1);
    // Only exactly 1 sets these flags, so 2 reads as unset, whereas any non-zero parent counts.
    mFirstFlag = first == 1 ? 1 : 0;
    mSecondFlag = second == 1 ? 1 : 0;
    mHasColour = colour == 1 ? 1 : 0;
    mColour.reset();
    if (mHasColour != 0) {
        mColour.reset(new (std::nothrow) std::array<Envelope, COLOUR_COUNT>());
        if (mColour == nullptr) return RESULT_FAIL;
        for (Envelope& envelope : *mColour) {
            if (envelope.Read(stream) != RESULT_OK) return RESULT_FAIL;
        }
    }
    for (Envelope& envelope : mEnvelopes) {
        if (envelope.Read(stream) != RESULT_OK) return RESULT_FAIL;
    }
    return RESULT_OK;
}

}  // namespace animation
