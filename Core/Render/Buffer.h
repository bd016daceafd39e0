#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/Base/Result.h"

namespace render {

class Render;

// A device buffer of fixed-size elements (vertices or indices). While locked it hands
// out consecutive ranges with Allocate, a pointer bump. Lives in the renderer's buffer
// registry from construction to destruction, so the backend can release and recreate
// it around a lost device.
class Buffer {
public:
    Buffer(Render* render, std::uint32_t elementSize);
    virtual ~Buffer();

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Locks the whole buffer for writing, discarding its contents; used = 0.
    virtual ZMResultEnum Lock() = 0;
    // used = 0, locked data = null.
    virtual ZMResultEnum Unlock() = 0;
    virtual ZMResultEnum OnResetDevice() = 0;
    virtual ZMResultEnum OnLostDevice() = 0;
    // 1 when there is no device buffer or it is not locked.
    virtual ZMResultEnum CheckLocked() = 0;

    // Hands out up to `count` elements after the used ones. When the buffer is full,
    // *data is null and *granted 0; when fewer remain, *granted says how many. The
    // result is 1 only when the buffer is not locked.
    ZMResultEnum Allocate(std::uint32_t count, void** data, std::uint32_t* granted) {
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

    Render* GetRender() const { return mRender; }
    std::uint32_t GetElementSize() const { return mElementSize; }
    std::uint32_t GetCapacity() const { return mCapacity; }
    std::uint32_t GetUsed() const { return mUsed; }
    bool IsLocked() const { return mLocked != 0; }
    std::uint8_t* GetLockedData() const { return mLockedData; }

protected:
    Render* mRender;
    std::uint32_t mElementSize;
    std::uint32_t mCapacity = 0;
    std::uint8_t mLocked = 0;
    std::uint8_t* mLockedData = nullptr;  // element 0 while locked
    std::uint32_t mUsed = 0;
};

}  // namespace render
