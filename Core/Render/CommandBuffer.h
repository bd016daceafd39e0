#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Core/Base/MemoryStream.h"
#include "Core/Render/CommandOpcode.h"

namespace render {

// The renderer's recorded command stream. It grows geometrically (by half, or to the
// request plus 1 KiB when that is more) and never shrinks; between frames it is
// rewound to position 0, not cleared, so a steady frame allocates nothing.
//
// A write that fails sticks: every later write fails too, until the stream is
// rewound to its start for the next frame, so no command is ever recorded after
// a lost one (the renderer then drops the frame).
class CommandBuffer : public base::MemoryStream {
public:
    void Resize(std::uint32_t newSize, bool keep) override;
    std::uint32_t Write(const void* buffer, std::uint32_t count) override;
    // Seeking to the start begins a new frame and clears a failure.
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override;

    // One command: its opcode and the raw bytes of each operand, with no gaps,
    // written whole or not at all. False once the frame's recording has failed.
    template <class... T>
    bool Record(CommandOpcode opcode, const T&... operands) {
        static_assert((std::is_trivially_copyable_v<T> && ...));
        constexpr std::uint32_t kSize = sizeof(std::uint32_t) + (std::uint32_t{0} + ... + sizeof(T));
        if (!Reserve(kSize)) {
            return false;
        }
        unsigned char* out = mBuffer + mPosition;
        const auto code = static_cast<std::uint32_t>(opcode);
        std::memcpy(out, &code, sizeof code);
        out += sizeof code;
        ((std::memcpy(out, &operands, sizeof(T)), out += sizeof(T)), ...);
        mPosition += kSize;
        return true;
    }

    // A write of this frame failed.
    bool HasFailed() const { return mFailed; }
    // The largest size the stream may grow to; a write that needs more fails.
    void SetSizeLimit(std::uint32_t limit) { mSizeLimit = limit; }

private:
    // Room for `count` more bytes after the position, growing when needed; false
    // (and the failure recorded) when there is none.
    bool Reserve(std::uint32_t count) {
        if (mFailed) {
            return false;
        }
        if (mPosition <= mSize && count <= mSize - mPosition) {
            return true;
        }
        return Grow(count);
    }
    bool Grow(std::uint32_t count);

    bool mFailed = false;
    std::uint32_t mSizeLimit = 0xFFFFFFFFu;
};

}  // namespace render
