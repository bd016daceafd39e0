#pragma once
#include <cstdint>
#include <vector>

#include "Core/Render/BufferAllocation.h"
#include "Core/Render/BufferDoubleCacheBase.h"

namespace render {

class Render;

// The per-frame cache of transient geometry for one buffer kind B (VertexBuffer<T> or
// IndexBuffer<T>). During a frame it hands out ranges of a main buffer, locked with
// discard at its first use in the frame; when the main buffer is full it moves on to
// overflow buffers, creating one when none has room. Overflow buffers stay for the
// rest of the run and are reused by later frames. EndFrame unlocks everything before
// the recorded draws are replayed.
template <class B>
class BufferDoubleCache : public BufferDoubleCacheBase {
public:
    using Element = typename B::Element;

    // Builds a cache whose main buffer holds `mainSize` elements and whose overflow
    // buffers hold `overflowSize`. With `overflowFitsRequest`, a request larger than
    // the overflow size gets an overflow buffer of its own size instead of failing.
    // On failure nothing is left behind and *out is untouched.
    static ZMResultEnum Create(Render* render, std::uint32_t mainSize, std::uint32_t overflowSize,
                               bool overflowFitsRequest, BufferDoubleCache** out) {
        B* main = nullptr;
        const ZMResultEnum result = B::CreateDynamic(render, mainSize, &main);
        if (result != RESULT_OK) {
            return result;
        }
        *out = new BufferDoubleCache(render, main, overflowSize, overflowFitsRequest);
        return RESULT_OK;
    }

    ~BufferDoubleCache() override {
        delete mMain;
        // Overflow buffers are freed even when a frame is still open: nothing else owns them.
        for (B* buffer : mOverflow) {
            delete buffer;
        }
    }

    BufferDoubleCache(const BufferDoubleCache&) = delete;
    BufferDoubleCache& operator=(const BufferDoubleCache&) = delete;

    ZMResultEnum BeginFrame() override {
        if (mFrameBegun) {
            return RESULT_FAIL;
        }
        mFrameBegun = 1;
        return RESULT_OK;
    }

    ZMResultEnum EndFrame() override {
        ZMResultEnum result = RESULT_OK;
        if (mMain->GetImpl()->IsLocked() && mMain->GetImpl()->Unlock() != RESULT_OK) {
            result = RESULT_FAIL;
        }
        for (B* buffer : mOverflow) {
            if (buffer->GetImpl()->IsLocked() && buffer->GetImpl()->Unlock() != RESULT_OK) {
                result = RESULT_FAIL;
            }
        }
        if (!mFrameBegun) {
            return RESULT_FAIL;
        }
        mFrameBegun = 0;
        return result;
    }

    // `count` contiguous elements for this frame: *data points at them and *allocation
    // says where they lie. 1 outside a begun frame, or when the request cannot be met.
    ZMResultEnum Allocate(std::uint32_t count, Element** data, BufferAllocation<B>* allocation) {
        if (!mFrameBegun) {
            return RESULT_FAIL;
        }
        B* chosen = nullptr;
        if (HasRoom(mMain, count)) {
            chosen = mMain;
        } else {
            for (B* buffer : mOverflow) {
                if (HasRoom(buffer, count)) {
                    chosen = buffer;
                    break;
                }
            }
        }
        if (!chosen) {
            if (count > mOverflowSize && !mOverflowFitsRequest) {
                return RESULT_FAIL;
            }
            const std::uint32_t size = count > mOverflowSize ? count : mOverflowSize;
            if (B::CreateDynamic(mRender, size, &chosen) != RESULT_OK) {
                return RESULT_FAIL;
            }
            mOverflow.push_back(chosen);
        }
        auto* impl = chosen->GetImpl();
        if (!impl->IsLocked() && impl->Lock() != RESULT_OK) {
            return RESULT_FAIL;
        }
        const std::uint32_t start = impl->GetUsed();
        void* where = nullptr;
        std::uint32_t granted = 0;
        if (impl->Allocate(count, &where, &granted) != RESULT_OK) {
            return RESULT_FAIL;
        }
        allocation->start = start;
        allocation->count = count;
        allocation->buffer = chosen;
        *data = static_cast<Element*>(where);
        return granted < count ? RESULT_FAIL : RESULT_OK;
    }

    bool IsFrameBegun() const { return mFrameBegun != 0; }
    B* GetMainBuffer() const { return mMain; }
    const std::vector<B*>& GetOverflowBuffers() const { return mOverflow; }
    std::uint32_t GetOverflowSize() const { return mOverflowSize; }

private:
    BufferDoubleCache(Render* render, B* main, std::uint32_t overflowSize, bool overflowFitsRequest)
        : mRender(render),
          mMain(main),
          mOverflowSize(overflowSize),
          mOverflowFitsRequest(overflowFitsRequest) {}

    static bool HasRoom(B* buffer, std::uint32_t count) {
        const auto* impl = buffer->GetImpl();
        return impl->GetCapacity() - impl->GetUsed() >= count;
    }

    Render* mRender;
    std::uint8_t mFrameBegun = 0;
    B* mMain;
    std::uint32_t mOverflowSize;
    std::vector<B*> mOverflow;  // in creation order
    bool mOverflowFitsRequest;
};

}  // namespace render
