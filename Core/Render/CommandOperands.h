#pragma once
#include <bit>
#include <cstring>
#include <type_traits>

#include "Core/Base/Stream.h"

namespace render {

// Operands go into the command stream as their raw bytes; the format is little-endian
// and the stream never leaves the process, so the host layout is the stream layout.
static_assert(std::endian::native == std::endian::little, "the command stream is little-endian");

template <class T>
bool WriteOperand(base::Stream& stream, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return stream.Write(&value, sizeof(T)) == sizeof(T);
}

template <class T>
bool ReadOperand(base::Stream& stream, T* value) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    if (stream.Read(bytes, sizeof(T)) != sizeof(T)) {
        return false;
    }
    std::memcpy(value, bytes, sizeof(T));
    return true;
}

// The operands of one command, in order; false at the first one cut short.
template <class... T>
bool ReadOperands(base::Stream& stream, T*... values) {
    return (ReadOperand(stream, values) && ...);
}

}  // namespace render
