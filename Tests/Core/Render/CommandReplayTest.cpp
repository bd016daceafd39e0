/*
 * Feeds command streams to the replay and checks which device operations they reach and how a
 * damaged stream ends. Some streams are written operand by operand, which allows commands that
 * normal recording would not produce, and others come from the renderer's own calls. Replay adds
 * the end opcode, runs until it meets that or a failure, and rewinds the stream, so a test can
 * record again at once. The last test covers the vertex and index caches, whose frames open and
 * close with the scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/CommandOpcode.h"
#include "Core/Render/CommandOperands.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/VertexBuffer.h"
#include "Tests/Core/Render/RecordingRender.h"

namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;
using Cache2D = render::BufferDoubleCache<render::VertexBuffer<render::SVertex2D>>;

// Opcodes and counts occupy 4 bytes in the stream. The parameter type sees to that, since
// WriteOperand is also used with operands of other sizes.
void Put(rendertest::RecordingRender& render, std::uint32_t value) {
    render::WriteOperand(render.mCommands, value);
}

// The draw's start is chosen by the caller, so that a second frame can be told from leftovers of
// the first.
void RecordFrame(rendertest::RecordingRender& render, std::uint32_t drawStart) {
    render.BeginScene();
    render.Clear(render::Color(0, 0, 0, 1), 1);
    render.Draw(render::PRIMITIVE_TRIANGLE_LIST, drawStart, 1);
    render.EndScene();
    render.Present();
}

// The operand values differ within most commands, so swapped operands would show. Going back to
// the back buffer is logged as a null target, and both depth opcodes end in the same Depth
// operation. Shader variables have their own test below.
TEST(ReplayTest, EveryOpcodeReachesItsDeviceOperationWithItsOperands) {
    rendertest::RecordingRender render;
    rendertest::FakeTexture texture(&render);
    rendertest::FakeShaderImpl shader(&render);
    rendertest::FakeVertexBuffer vb(&render);
    rendertest::FakeIndexBuffer ib(&render);
    render.Name(&texture, "T");
    render.Name(&shader, "S");
    render.Name(&vb, "VB");
    render.Name(&ib, "IB");
    auto& s = render.mCommands;
    using render::WriteOperand;
    Put(render, render::CMD_BEGIN_SCENE);
    Put(render, render::CMD_CLEAR);
    Put(render, 7);
    for (float f : {0.25f, 0.5f, 0.75f, 1.0f, 0.5f}) {
        WriteOperand(s, f);
    }
    Put(render, 9);
    Put(render, render::CMD_SET_TARGET);
    // The pointer is stored in the stream as raw bytes and read back as a Texture pointer. It has
    // to be converted before it is written, because a base class part may have another address
    // than the whole object.
    WriteOperand(s, static_cast<render::Texture*>(&texture));
    Put(render, render::CMD_SET_BACK_BUFFER);
    Put(render, render::CMD_SET_SHADER);
    WriteOperand(s, static_cast<render::ShaderImpl*>(&shader));
    Put(render, render::CMD_VERTEX_FORMAT);
    Put(render, 2);
    Put(render, render::CMD_VERTEX_BUFFER);
    WriteOperand(s, static_cast<render::VertexBufferImpl*>(&vb));
    Put(render, render::CMD_INDEX_BUFFER);
    WriteOperand(s, static_cast<render::IndexBufferImpl*>(&ib));
    Put(render, render::CMD_BLEND_MODE);
    Put(render, 2);
    Put(render, render::CMD_SCISSOR);
    // Flags take one byte, so the commands after this one no longer start at multiples of 4 and
    // must be read without assuming alignment.
    WriteOperand(s, std::uint8_t{1});
    Put(render, render::CMD_SCISSOR_RECT);
    for (std::int32_t v : {-1, 2, 3, 4}) {
        WriteOperand(s, v);
    }
    Put(render, render::CMD_DEPTH);
    WriteOperand(s, std::uint8_t{1});
    WriteOperand(s, std::uint8_t{0});
    Put(render, render::CMD_DEPTH_WRITE);
    WriteOperand(s, std::uint8_t{1});
    WriteOperand(s, std::uint8_t{1});
    Put(render, render::CMD_DRAW);
    for (std::uint32_t v : {4u, 10u, 20u}) {
        Put(render, v);
    }
    Put(render, render::CMD_DRAW_INDEXED);
    for (std::uint32_t v : {3u, 4u, 6u, 2u, 1u, 5u}) {
        Put(render, v);
    }
    Put(render, render::CMD_END_SCENE);
    Put(render, render::CMD_PRESENT);
    ZMResultEnum result = RESULT_FAIL;
    EXPECT_THAT(render.Replay(&result),
                ElementsAre("BeginScene", "Clear 7 0.25,0.5,0.75,1 0.5 9", "Target T", "Target null",
                            "Shader S", "Format 2", "VertexBuffer VB", "IndexBuffer IB", "Blend 2",
                            "Scissor 1", "ScissorRect -1,2,3,4", "Depth 1,0", "Depth 1,1", "Draw 4 10 20",
                            "DrawIndexed 3 4 6 2 1 5", "EndScene", "Present"));
    EXPECT_EQ(result, RESULT_OK);
}

TEST(ReplayTest, ShaderVariablesReplayInTheirRecordedOrderAndBadIndicesAreRefused) {
    rendertest::RecordingRender render;
    rendertest::FakeShaderImpl shader(&render);
    shader.AddVariable(new rendertest::FakeVariable(&shader, "a", &render.log));
    shader.AddVariable(new rendertest::FakeVariable(&shader, "b", &render.log));
    auto* b = static_cast<rendertest::FakeVariable*>(shader.GetVariables()[1]);
    ASSERT_EQ(shader.WriteDirtyVariables(render.mCommands), RESULT_OK);  // nothing before the opcode: fails
    ZMResultEnum result = RESULT_OK;
    render.Replay(&result);
    EXPECT_EQ(result, RESULT_FAIL);

    // Only the changed variable travels.
    b->Set(9);
    shader.MarkAllChanged();
    // Leaves exactly variable 1 marked. Writing the variables then clears its mark, which the two
    // checks below confirm.
    shader.GetVariables()[0]->SetChanged(false);
    Put(render, render::CMD_SHADER_VARIABLES);
    render::WriteOperand(render.mCommands, static_cast<render::ShaderImpl*>(&shader));
    ASSERT_EQ(shader.WriteDirtyVariables(render.mCommands), RESULT_OK);
    EXPECT_FALSE(shader.HasChangedVariables());
    EXPECT_FALSE(b->IsChanged());
    EXPECT_THAT(render.Replay(&result), ElementsAre("Upload b=9"));
    EXPECT_EQ(result, RESULT_OK);

    // An index past the list is refused, not read out of bounds.
    Put(render, render::CMD_SHADER_VARIABLES);
    render::WriteOperand(render.mCommands, static_cast<render::ShaderImpl*>(&shader));
    render::WriteOperand(render.mCommands, std::uint8_t{1});
    // The shader has two variables, so 1 is the last valid index and 2 is the first one past the
    // end.
    render::WriteOperand(render.mCommands, std::uint8_t{2});
    render.Replay(&result);
    EXPECT_EQ(result, RESULT_FAIL);

    // A failing upload ends the replay with its result.
    b->failUpload = true;
    b->Set(10);
    Put(render, render::CMD_SHADER_VARIABLES);
    render::WriteOperand(render.mCommands, static_cast<render::ShaderImpl*>(&shader));
    shader.WriteDirtyVariables(render.mCommands);
    // Would add a Present line if the replay went on after the failed upload. The upload itself is
    // still logged, because it was attempted.
    Put(render, render::CMD_PRESENT);
    EXPECT_THAT(render.Replay(&result), ElementsAre("Upload b=10"));
    EXPECT_EQ(result, RESULT_FAIL);
}

// The replay cannot step over an opcode it does not know, since the length of its operands is
// unknown too. It stops there, after running what came before, and rewinds.
TEST(ReplayTest, AnUnknownOpcodeEndsTheReplayAndTheNextFrameStartsClean) {
    for (std::uint32_t unknown : {19u, 99u, 0xFFFFFFFFu}) {
        rendertest::RecordingRender render;
        Put(render, render::CMD_BEGIN_SCENE);
        Put(render, unknown);
        Put(render, render::CMD_PRESENT);  // would run if the bad opcode were skipped
        ZMResultEnum result = RESULT_OK;
        EXPECT_THAT(render.Replay(&result), ElementsAre("BeginScene")) << unknown;
        EXPECT_EQ(result, RESULT_FAIL);
        EXPECT_EQ(render.mCommands.GetPosition(), 0u);

        RecordFrame(render, 3);
        EXPECT_THAT(render.Replay(&result),
                    ElementsAre("BeginScene", "Clear 1 0,0,0,1 1 0", "Draw 3 3 1", "EndScene", "Present"));
        EXPECT_EQ(result, RESULT_OK);
    }
}

TEST(ReplayTest, ShortOperandsAreRefused) {
    struct Case {
        std::uint32_t opcode;
        std::uint32_t fullOperandBytes;
    };
    // clang-format off
    const Case cases[] = {
        {render::CMD_CLEAR, 28},         {render::CMD_SET_TARGET, sizeof(void*)},
        {render::CMD_SET_SHADER, sizeof(void*)}, {render::CMD_SHADER_VARIABLES, sizeof(void*)},
        {render::CMD_VERTEX_FORMAT, 4},  {render::CMD_VERTEX_BUFFER, sizeof(void*)},
        {render::CMD_INDEX_BUFFER, sizeof(void*)}, {render::CMD_BLEND_MODE, 4},
        {render::CMD_SCISSOR, 1},        {render::CMD_SCISSOR_RECT, 16},
        {render::CMD_DEPTH, 2},          {render::CMD_DEPTH_WRITE, 2},
        {render::CMD_DRAW, 12},          {render::CMD_DRAW_INDEXED, 24},
    };
    // clang-format on
    for (const Case& c : cases) {
        // FlushCommands appends the 4-byte end opcode, which a cut command reads as
        // operand bytes; cuts that leave the command short even so must be refused.
        // Commands of at most 4 operand bytes take the end's bytes and run, and the
        // replay then fails on the opcode that is missing after them.
        const std::uint32_t lastCut = c.fullOperandBytes > 4 ? c.fullOperandBytes - 5 : 0;
        // For a clear, with 28 operand bytes, the longest cut keeps 23: with the 4 bytes of the
        // end opcode that makes 27, still one short. Keeping 24 would complete the command.
        // Commands of up to 4 bytes are tried with no operand at all.
        for (std::uint32_t keep = 0; keep <= lastCut; ++keep) {
            rendertest::RecordingRender render;
            Put(render, c.opcode);
            const std::vector<std::uint8_t> zeros(keep, 0);
            render.mCommands.Write(zeros.data(), keep);
            ZMResultEnum result = RESULT_OK;
            const Lines lines = render.Replay(&result);
            EXPECT_EQ(result, RESULT_FAIL) << c.opcode << " keep " << keep;
            // Longer commands must not run on partial operands, so nothing may be logged. The
            // short ones have run by then and may have left a line.
            if (c.fullOperandBytes > 4) {
                EXPECT_TRUE(lines.empty()) << c.opcode << " keep " << keep;
            }
            EXPECT_EQ(render.mCommands.GetPosition(), 0u);
        }
    }
}

TEST(ReplayTest, AStreamWithoutItsEndIsRefused) {
    rendertest::RecordingRender render;
    // With the 4 bytes of the end opcode the stream has 6, which is one full opcode and a rest of
    // 2.
    render::WriteOperand(render.mCommands, std::uint16_t{1});  // half an opcode
    ZMResultEnum result = RESULT_OK;
    // The end opcode lands two bytes late, so the second read is short.
    render.Replay(&result);
    EXPECT_EQ(result, RESULT_FAIL);
    EXPECT_EQ(render.mCommands.GetPosition(), 0u);
}

TEST(ReplayTest, AFailingDeviceOperationEndsTheReplayAndStillRewinds) {
    rendertest::RecordingRender render;
    RecordFrame(render, 0);
    // Set after recording, so only the replay can run into it. The failing operation is logged
    // first, and the draw behind it is not reached.
    render.failOn = "Clear";
    ZMResultEnum result = RESULT_OK;
    EXPECT_THAT(render.Replay(&result), ElementsAre("BeginScene", "Clear 1 0,0,0,1 1 0"));
    EXPECT_EQ(result, RESULT_FAIL);
    EXPECT_EQ(render.mCommands.GetPosition(), 0u);

    // The next frame records from the start and replays only its own commands.
    render.failOn.clear();
    RecordFrame(render, 6);
    EXPECT_THAT(render.Replay(&result),
                ElementsAre("BeginScene", "Clear 1 0,0,0,1 1 0", "Draw 3 6 1", "EndScene", "Present"));
    EXPECT_EQ(result, RESULT_OK);
}

TEST(ReplayTest, AShorterFrameAfterALongerOneStopsAtItsOwnEnd) {
    rendertest::RecordingRender render;
    render.BeginScene();
    for (std::uint32_t i = 0; i < 50; ++i) {
        render.Draw(render::PRIMITIVE_TRIANGLE_STRIP, i, 1);  // strips never merge
    }
    render.EndScene();
    render.Present();
    // BeginScene, 50 draws, EndScene and Present make 53 lines.
    EXPECT_EQ(render.Replay().size(), 53u);
    const std::uint32_t size = render.mCommands.GetSize();
    // The bytes of the longer frame still lie behind this one in the buffer. Only the end opcode
    // after EndScene keeps the replay from running into the old draws.
    render.BeginScene();
    render.EndScene();
    EXPECT_THAT(render.Replay(), ElementsAre("BeginScene", "EndScene"));
    EXPECT_EQ(render.mCommands.GetSize(), size);  // rewound, never shrunk
}

TEST(ReplayTest, AnEmptyStreamReplaysNothing) {
    rendertest::RecordingRender render;
    ZMResultEnum result = RESULT_FAIL;
    // The stream then holds just the end opcode, which is a proper end and not a failure.
    EXPECT_TRUE(render.Replay(&result).empty());
    EXPECT_EQ(result, RESULT_OK);
}

TEST(SceneTest, BeginSceneAndEndSceneBracketEveryCacheFrame) {
    rendertest::RecordingRender render;
    render::RenderInitParam param;
    ASSERT_EQ(render.InitRender(nullptr, param), RESULT_OK);
    // The cast is valid only because cache 0 is the one for SVertex2D vertices; another index
    // would need its own cache type.
    auto* cache2D = static_cast<Cache2D*>(render.GetVertexCache(0));
    ASSERT_EQ(render.BeginScene(), RESULT_OK);
    EXPECT_EQ(render.mSceneOpen, 1);
    EXPECT_TRUE(cache2D->IsFrameBegun());
    EXPECT_TRUE(render.GetIndexCache16()->IsFrameBegun());
    EXPECT_TRUE(render.GetIndexCache32()->IsFrameBegun());
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a;
    // The allocation leaves its buffer locked for writing, and EndScene is what unlocks it, which
    // the check further down relies on.
    ASSERT_EQ(cache2D->Allocate(4, &data, &a), RESULT_OK);
    // A refused second begin must not disturb the scene that is already open, so the EndScene that
    // follows still succeeds.
    EXPECT_EQ(render.BeginScene(), RESULT_FAIL);  // the caches' frames are already begun
    EXPECT_EQ(render.EndScene(), RESULT_OK);
    EXPECT_FALSE(a.buffer->GetImpl()->IsLocked());  // unlocked before the replay
    EXPECT_FALSE(cache2D->IsFrameBegun());
    EXPECT_EQ(render.EndScene(), RESULT_FAIL);  // nothing begun
    EXPECT_EQ(render.mSceneOpen, 0);
}

}  // namespace
