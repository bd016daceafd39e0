#pragma once
// Makes frame streams over the streams of an inner creator.
#include <cstdint>

#include "Core/Base/MaybeOwned.h"
#include "Core/Base/StreamCreator.h"

namespace base {

class FrameStreamCreator : public StreamCreator {
public:
    FrameStreamCreator(StreamCreator* inner, bool ownsInner, std::uint32_t base, std::uint32_t length)
        : mInner(inner, ownsInner), mBase(base), mLength(length) {}
    ~FrameStreamCreator() override;
    // 1 without an inner creator; the inner creator's failure unchanged.
    ZMResultEnum CreateStream(Stream** out) override;

private:
    MaybeOwned<StreamCreator> mInner;
    std::uint32_t mBase;
    std::uint32_t mLength;
};

}  // namespace base
