#pragma once
#include <array>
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
        mHints = {};
        return RESULT_OK;
    }

    ZMResultEnum EndFrame() override {
        mHints = {};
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
        B* chosen = HasRoom(mMain, count) ? mMain : ChooseOverflow(count);
        if (!chosen) {
            return RESULT_FAIL;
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

    // The first overflow buffer with room, else a new one (null when none may be
    // made). Kept out of line: the main buffer serves most requests.
    [[gnu::noinline]] B* ChooseOverflow(std::uint32_t count) {
        const std::size_t first = FirstOverflowWithRoom(count);
        if (first < mOverflow.size()) {
            return mOverflow[first];
        }
        if (count > mOverflowSize && !mOverflowFitsRequest) {
            return nullptr;
        }
        B* created = nullptr;
        const std::uint32_t size = count > mOverflowSize ? count : mOverflowSize;
        if (B::CreateDynamic(mRender, size, &created) != RESULT_OK) {
            return nullptr;
        }
        mOverflow.push_back(created);
        return created;
    }

    // The first overflow buffer, in creation order, with room for `count`, or the
    // list's size when none has. Within a frame a buffer's room only shrinks and new
    // buffers come last, so every buffer before one found for a count (or for a
    // smaller count) stays too full for it: the search starts there, and a frame of
    // equal requests costs no scan however many buffers it fills.
    std::size_t FirstOverflowWithRoom(std::uint32_t count) {
        std::size_t start = 0;
        Hint* same = nullptr;
        for (Hint& hint : mHints) {
            if (hint.count != 0 && hint.count <= count && hint.first > start) {
                start = hint.first;
            }
            if (hint.count == count) {
                same = &hint;
            }
        }
        std::size_t i = start;
        while (i < mOverflow.size() && !HasRoom(mOverflow[i], count)) {
            ++i;
        }
        if (!same) {
            same = &mHints[mNextHint];
            mNextHint = (mNextHint + 1) % mHints.size();
        }
        *same = {count, i};
        return i;
    }

    Render* mRender;
    std::uint8_t mFrameBegun = 0;
    B* mMain;
    std::uint32_t mOverflowSize;
    std::vector<B*> mOverflow;  // in creation order
    bool mOverflowFitsRequest;
    // Overflow buffers before `first` had less room than `count` when last looked at.
    struct Hint {
        std::uint32_t count = 0;
        std::size_t first = 0;
    };
    std::array<Hint, 4> mHints{};
    std::size_t mNextHint = 0;
};

}  // namespace render
