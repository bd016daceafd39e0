#pragma once
// One animated channel: keys over time with a curve shape each, and what
// happens before the first key and after the last. Evaluated in single precision.
#include <cstdint>
#include <vector>

#include "Core/Animation/EnvelopeKey.h"
#include "Core/Base/Result.h"

namespace base {
class Stream;
}

namespace animation {

class Envelope {
public:
    enum Behaviour : std::uint32_t {
        RESET = 0,
        CONSTANT = 1,
        REPEAT = 2,
        OSCILLATE = 3,
        OFFSET_REPEAT = 4,
        LINEAR = 5
    };

    // Reads one envelope at the stream's position: key count, pre- and
    // post-behaviour, then 36 bytes per key. A count larger than the rest of
    // the stream, or any short read, fails and leaves the envelope empty.
    ZMResultEnum Read(base::Stream* stream);

    float Evaluate(float time) const;

    std::uint32_t GetPreBehaviour() const { return mPre; }
    std::uint32_t GetPostBehaviour() const { return mPost; }
    const std::vector<EnvelopeKey>& GetKeys() const { return mKeys; }

    void SetBehaviours(std::uint32_t pre, std::uint32_t post) {
        mPre = pre;
        mPost = post;
    }
    void SetKeys(std::vector<EnvelopeKey> keys) { mKeys = std::move(keys); }

private:
    std::uint32_t mPre = RESET;
    std::uint32_t mPost = RESET;
    std::vector<EnvelopeKey> mKeys;
};

}  // namespace animation
