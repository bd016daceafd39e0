#pragma once
// A factory that opens a stream on demand.
#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"

namespace base {

class StreamCreator {
public:
    StreamCreator() = default;
    StreamCreator(const StreamCreator&) = delete;
    StreamCreator& operator=(const StreamCreator&) = delete;
    virtual ~StreamCreator() = default;
    // 0 with *out set to a new stream the caller owns; otherwise *out is untouched.
    virtual ZMResultEnum CreateStream(Stream** out) = 0;
};

}  // namespace base
