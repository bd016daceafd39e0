#pragma once
#include <cstdint>

namespace render {

// The commands of the recorded stream. Each is a 32-bit little-endian opcode followed
// by its operands with no gaps; pointer operands are addresses of live objects,
// pointer-sized, so a stream is only ever replayed by the process that recorded it.
enum CommandOpcode : std::uint32_t {
    CMD_CLEAR = 0,  // u32 flags, 4 floats colour, float z, u32 stencil
    CMD_BEGIN_SCENE = 1,
    CMD_END_SCENE = 2,
    CMD_PRESENT = 3,
    CMD_SET_TARGET = 4,  // Texture*
    CMD_SET_BACK_BUFFER = 5,
    CMD_SET_SHADER = 6,        // ShaderImpl*
    CMD_SHADER_VARIABLES = 7,  // ShaderImpl*, u8 count, count x (u8 index, value)
    CMD_VERTEX_FORMAT = 8,     // i32 format index
    CMD_VERTEX_BUFFER = 9,     // VertexBufferImpl*
    CMD_INDEX_BUFFER = 10,     // IndexBufferImpl*
    CMD_BLEND_MODE = 11,       // i32
    CMD_SCISSOR = 12,          // u8 enable
    CMD_SCISSOR_RECT = 13,     // i32 x, y, width, height in device pixels
    CMD_DEPTH = 14,            // u8 enable, u8 write
    CMD_DEPTH_WRITE = 15,      // u8 enable, u8 write
    CMD_DRAW = 16,             // i32 type, start vertex, primitive count
    CMD_DRAW_INDEXED = 17,     // i32 type, index size, start index, count, min vertex, vertex count
    CMD_END = 18,
};

// Bits of the Clear flags.
enum ClearFlags : std::uint32_t {
    CLEAR_TARGET = 1,
    CLEAR_DEPTH = 2,
    CLEAR_STENCIL = 4,
};

}  // namespace render
