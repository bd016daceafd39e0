/*
 * Ties registry membership to the buffer's lifetime; a null renderer skips both registering and
 * unregistering.
 */
#include "Core/Render/Buffer.h"

#include "Core/Render/Render.h"

namespace render {

Buffer::Buffer(Render* render, std::uint32_t elementSize) : mRender(render), mElementSize(elementSize) {
    if (mRender) {
        mRender->RegisterBuffer(this);
    }
}

Buffer::~Buffer() {
    if (mRender) {
        mRender->UnregisterBuffer(this);
    }
}

}  // namespace render
