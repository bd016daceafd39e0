/*
 * Replays one recorded frame on the device. FlushCommands closes the stream with an end marker,
 * wraps the written bytes in a read-only view, then alternates between reading an opcode and
 * handing the view to ReplayOne, which reads that command's operands and calls the matching Do*
 * operation. Both advance the same read position, so each command must consume exactly its own
 * operands for the next opcode to be found. The command buffer is rewound after the loop, whatever
 * the result.
 */
#include "Core/Base/ClampedSeek.h"
#include "Core/Render/CommandOpcode.h"
#include "Core/Render/CommandOperands.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderImpl.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

// Reads the recorded part of the command buffer only. The buffer's size is its
// capacity; bytes past the last command are left over from older frames or never
// written, and a replay must never take them for commands.
class RecordedCommands : public base::Stream {
public:
    // Keeps the pointer without copying, so the recorded bytes must stay in place for as long as
    // the view is read.
    RecordedCommands(const unsigned char* data, std::uint32_t length) : mData(data), mLength(length) {}

    bool IsEof() override { return mPosition == mLength; }
    std::uint32_t GetSize() override { return mLength; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override {
        // A read past the end is cut short, not refused: with 10 bytes recorded and the position
        // at 8, asking for 4 copies 2 and returns 2. The subtraction cannot wrap as long as the
        // position stays within the length.
        const std::uint32_t n = std::min(count, mLength - mPosition);
        // With nothing to copy the data pointer may be null, which memcpy does not allow even for
        // a size of zero.
        if (n) {
            std::memcpy(buffer, mData + mPosition, n);
            mPosition += n;
        }
        return n;
    }
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override {
        mPosition = base::ClampedSeek(mPosition, mLength, offset, origin);
        return mPosition;
    }

private:
    const unsigned char* mData;
    std::uint32_t mLength;
    std::uint32_t mPosition = 0;
};

}  // namespace

ZMResultEnum Render::FlushCommands() {
    // A frame whose recording failed (its end cannot be written either) is dropped
    // whole, as a frame that cannot be drawn is: half a scene would leave the device
    // inside it.
    const bool recorded = mCommands.Record(CMD_END);
    ZMResultEnum result = RESULT_OK;
    // The position is taken after the end marker was recorded, so the marker lies inside the view.
    // After a failed recording the length is 0.
    RecordedCommands commands(mCommands.GetData(), recorded ? mCommands.GetPosition() : 0);
    for (;;) {
        std::uint32_t opcode = 0;
        // Running out of bytes before the end marker is a failure; the marker is the only way out
        // of the loop with a good result.
        if (!recorded || !ReadOperand(commands, &opcode)) {
            result = RESULT_FAIL;
            break;
        }
        if (opcode == CMD_END) {
            break;
        }
        result = ReplayOne(commands, opcode);
        // Operations replayed before the failing one have already reached the device; the rest of
        // the frame is skipped.
        if (result != RESULT_OK) {
            break;
        }
    }
    // Rewound however the replay ended, so the next frame never records after stale
    // commands nor replays them again.
    if (mCommands.Seek(0, base::Stream::SEEK_FROM_START) != 0) {
        result = RESULT_FAIL;
    }
    if (!recorded) {
        ForgetRecordedState();
        result = RESULT_FAIL;
    }
    return result;
}

// The opcode is already consumed on entry. The types and order of the locals read in each case
// define the operand layout, so they must match what the recording side writes. When operands are
// cut short, the device operation is not called.
ZMResultEnum Render::ReplayOne(base::Stream& s, std::uint32_t opcode) {
    switch (opcode) {
        case CMD_CLEAR: {
            std::uint32_t flags = 0;
            Color color;
            float z = 0.0f;
            std::uint32_t stencil = 0;
            return ReadOperands(s, &flags, &color.r, &color.g, &color.b, &color.a, &z, &stencil)
                       ? DoClear(flags, color, z, stencil)
                       : RESULT_FAIL;
        }
        case CMD_BEGIN_SCENE:
            return DoBeginScene();
        case CMD_END_SCENE:
            return DoEndScene();
        case CMD_PRESENT:
            return DoPresent();
        case CMD_SET_TARGET: {
            // The stream holds the address itself, so a recorded object must still exist when its
            // frame is replayed. The same goes for the shader and buffer cases.
            Texture* texture = nullptr;
            return ReadOperand(s, &texture) ? DoSetRenderTarget(texture) : RESULT_FAIL;
        }
        case CMD_SET_BACK_BUFFER:
            return DoSetRenderTarget(nullptr);
        case CMD_SET_SHADER: {
            ShaderImpl* shader = nullptr;
            return ReadOperand(s, &shader) ? DoSetShader(shader) : RESULT_FAIL;
        }
        case CMD_SHADER_VARIABLES: {
            ShaderImpl* shader = nullptr;
            // Checked for null here because the shader is dereferenced directly, not passed on to
            // a Do* operation.
            if (!ReadOperand(s, &shader) || !shader) {
                return RESULT_FAIL;
            }
            // The variables follow in the same stream, and the shader must read exactly its own
            // bytes, or the next opcode is taken from the wrong place.
            return shader->ReadVariables(s);
        }
        case CMD_VERTEX_FORMAT: {
            std::int32_t index = 0;
            return ReadOperand(s, &index) ? DoSetVertexFormat(index) : RESULT_FAIL;
        }
        case CMD_VERTEX_BUFFER: {
            VertexBufferImpl* buffer = nullptr;
            return ReadOperand(s, &buffer) ? DoSetVertexBuffer(buffer) : RESULT_FAIL;
        }
        case CMD_INDEX_BUFFER: {
            IndexBufferImpl* buffer = nullptr;
            return ReadOperand(s, &buffer) ? DoSetIndexBuffer(buffer) : RESULT_FAIL;
        }
        case CMD_BLEND_MODE: {
            std::int32_t mode = 0;
            return ReadOperand(s, &mode) ? DoSetBlendMode(mode) : RESULT_FAIL;
        }
        case CMD_SCISSOR: {
            // Flags travel as whole bytes, and any nonzero value counts as true.
            std::uint8_t enable = 0;
            return ReadOperand(s, &enable) ? DoEnableScissor(enable != 0) : RESULT_FAIL;
        }
        case CMD_SCISSOR_RECT: {
            std::int32_t x = 0, y = 0, width = 0, height = 0;
            return ReadOperands(s, &x, &y, &width, &height) ? DoSetScissorRect(x, y, width, height)
                                                            : RESULT_FAIL;
        }
        // Both opcodes carry the same two flags and replay identically.
        case CMD_DEPTH:
        case CMD_DEPTH_WRITE: {
            std::uint8_t enable = 0;
            std::uint8_t write = 0;
            return ReadOperands(s, &enable, &write) ? DoSetDepth(enable != 0, write != 0) : RESULT_FAIL;
        }
        case CMD_DRAW: {
            std::int32_t type = 0;
            std::uint32_t start = 0;
            std::uint32_t count = 0;
            return ReadOperands(s, &type, &start, &count)
                       ? DoDrawPrimitive(static_cast<PrimitiveType>(type), start, count)
                       : RESULT_FAIL;
        }
        case CMD_DRAW_INDEXED: {
            std::int32_t type = 0;
            std::uint32_t indexSize = 0, start = 0, count = 0, minVertex = 0, vertexCount = 0;
            return ReadOperands(s, &type, &indexSize, &start, &count, &minVertex, &vertexCount)
                       ? DoDrawIndexedPrimitive(static_cast<PrimitiveType>(type), indexSize, start, count,
                                                minVertex, vertexCount)
                       : RESULT_FAIL;
        }
        default:
            // Operands of an unknown command cannot be skipped safely: reading on
            // would turn them into opcodes and addresses.
            return RESULT_FAIL;
    }
}

}  // namespace render
