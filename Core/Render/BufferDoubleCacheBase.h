#pragma once
#include "Core/Base/Result.h"

namespace render {

// What the renderer needs of every frame cache: it begins a frame on each in
// BeginScene and ends it in EndScene.
class BufferDoubleCacheBase {
public:
    virtual ~BufferDoubleCacheBase() = default;
    // 1 when a frame is already begun.
    virtual ZMResultEnum BeginFrame() = 0;
    // Unlocks every buffer; 1 when no frame was begun or an unlock failed.
    virtual ZMResultEnum EndFrame() = 0;
};

}  // namespace render
