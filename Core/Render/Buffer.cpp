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

ZMResultEnum Buffer::Allocate(std::uint32_t count, void** data, std::uint32_t* granted) {
    if (CheckLocked() != RESULT_OK) {
        return RESULT_FAIL;
    }
    if (mUsed < mCapacity) {
        *data = mLockedData + static_cast<std::size_t>(mUsed) * mElementSize;
        const std::uint32_t oldUsed = mUsed;
        const std::uint64_t wanted = std::uint64_t{mUsed} + count;
        if (wanted >= mCapacity) {
            mUsed = mCapacity;
            *granted = mCapacity - oldUsed;
        } else {
            mUsed = static_cast<std::uint32_t>(wanted);
            *granted = count;
        }
    } else {
        *data = nullptr;
        *granted = 0;
    }
    return RESULT_OK;
}

}  // namespace render
