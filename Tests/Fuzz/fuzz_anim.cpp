// fuzz-deps: zm_scene
// Any bytes as an animation file: reading never over-allocates or reads past
// the input, and every track read can be evaluated at any time.
#include <cstddef>
#include <cstdint>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/AnimTrack.h"
#include "Core/Base/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    base::MemoryStream stream(data, static_cast<std::uint32_t>(size));
    animation::AnimData anim;
    if (anim.Read(&stream) != RESULT_OK) {
        // A failed read keeps no tracks.
        if (!anim.GetTracks().empty()) __builtin_trap();
        return 0;
    }
    for (const animation::AnimTrack* track : anim.GetTracks()) {
        for (int i = 0; i < animation::AnimTrack::ENVELOPE_COUNT; ++i) {
            track->GetEnvelope(i).Evaluate(anim.GetStartTime());
            track->GetEnvelope(i).Evaluate(anim.GetEndTime());
        }
    }
    return 0;
}
