/*
 * Records frames through RecordingRender, replays the command stream and compares the logged
 * device operations with the expected lines. Many tests first settle a state, so that a later
 * frame shows only differences, then call SetDrawState and Draw inside a scene. The renderer
 * remembers what it has recorded, so the order of frames within a test matters. A draw is held
 * back so that it can merge, and a state change, a draw that cannot join it or the end of the
 * scene writes it out. The last tests drive CommandBuffer directly for its size, failure and
 * rewind rules.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "Core/Render/CommandOpcode.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/ShaderTextureVariable.h"
#include "Tests/Core/Render/RecordingRender.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;

// A renderer with named fakes: two targets, two shaders with two variables each, vertex
// buffers of the 2D (format 0) and geometry (format 1) layouts and an index buffer.
class RecordTest : public ::testing::Test {
protected:
    // The default renderer sends the scissor again after a target change, does not resend the
    // whole state and keeps its recorded state from one frame to the next.
    RecordTest() : RecordTest(true, false, false) {}
    RecordTest(bool resendScissor, bool resendAll, bool resetOnBegin)
        : render(resendScissor, resendAll, resetOnBegin) {
        t1 = Make<rendertest::FakeTexture>("T1");
        t2 = Make<rendertest::FakeTexture>("T2");
        s1 = MakeShader("S1");
        s2 = MakeShader("S2");
        vb2D = MakeVertexBuffer("VB2D", render::SVertex2D::GetFormat());
        vb2Db = MakeVertexBuffer("VB2Db", render::SVertex2D::GetFormat());
        vbGeom = MakeVertexBuffer("VBGeom", render::SVertexGeom::GetFormat());
        ib = Make<rendertest::FakeIndexBuffer>("IB");
        ib->Create(2, 1024, true);
    }

    template <class T>
    T* Make(const std::string& name) {
        // The object goes into a list of void pointers, so its deleter has to cast back to the
        // same T. The lambda captures nothing and therefore converts to the plain function pointer
        // that the list stores.
        auto* object = new T(&render);
        owned.emplace_back(object, [](void* p) { delete static_cast<T*>(p); });
        render.Name(object, name);
        return object;
    }
    rendertest::FakeShaderImpl* MakeShader(const std::string& name) {
        auto* shader = Make<rendertest::FakeShaderImpl>(name);
        // The order fixes the indices used with Var: 0 is the .Proj variable, 1 is the .Tex
        // variable. Both write to the renderer's own log, so uploads appear in sequence with the
        // device operations.
        shader->AddVariable(new rendertest::FakeVariable(shader, name + ".Proj", &render.log));
        shader->AddVariable(new rendertest::FakeVariable(shader, name + ".Tex", &render.log));
        return shader;
    }
    rendertest::FakeVertexBuffer* MakeVertexBuffer(const std::string& name,
                                                   const render::VertexFormat& format) {
        auto* buffer = Make<rendertest::FakeVertexBuffer>(name);
        buffer->Create(format, 64, true);
        return buffer;
    }
    // The cast holds only for variables created as FakeVariable, as those of s1 and s2 are. A
    // sampler variable must not be fetched this way.
    rendertest::FakeVariable* Var(rendertest::FakeShaderImpl* shader, int index) {
        return static_cast<rendertest::FakeVariable*>(
            shader->GetVariables()[static_cast<std::size_t>(index)]);
    }

    // A state all of whose variables have been sent, so only state lines show.
    render::DrawState Sprites() {
        // Fields left alone keep the defaults of DrawState, which the full resends below make
        // visible: no target, scissor off with an empty rectangle, depth test off and depth write
        // on.
        render::DrawState s;
        s.shader = s1;
        s.vertexBuffer = vb2D;
        s.indexBuffer = ib;
        s.blendMode = render::BLEND_ALPHA;
        return s;
    }

    // Records, replays and returns the device operations between BeginScene and EndScene.
    template <class F>
    Lines Frame(F&& body) {
        // The checks are EXPECT and not ASSERT because a fatal assertion needs a function that
        // returns void, and this one returns the lines.
        EXPECT_EQ(render.BeginScene(), RESULT_OK);
        body();
        EXPECT_EQ(render.EndScene(), RESULT_OK);
        EXPECT_EQ(render.Present(), RESULT_OK);
        // Starts as a failure so that a replay which never sets the result is noticed.
        ZMResultEnum result = RESULT_FAIL;
        Lines lines = render.Replay(&result);
        EXPECT_EQ(result, RESULT_OK);
        EXPECT_EQ(render.mCommands.GetPosition(), 0u);
        EXPECT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(), "BeginScene");
        EXPECT_EQ(lines[lines.size() - 2], "EndScene");
        EXPECT_EQ(lines.back(), "Present");
        // Drops the first line and the last two, which were checked above, so callers compare only
        // what their body caused.
        return Lines(lines.begin() + 1, lines.end() - 2);
    }

    // Flushes the state once so later frames show only what they change.
    void Settle(const render::DrawState& state) {
        // Force is on because a test may pass the same object again with changed fields, and an
        // unforced call would not look at them. The draw then makes the renderer flush the
        // differences.
        Frame([&] {
            render.SetDrawState(&state, true);
            render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
        });
    }

public:
    // Declared before the fakes, so the fakes leave its registries before it goes.
    rendertest::RecordingRender render;
    // Owns every fake made by Make. The pointers below only borrow from it, and the deleter is
    // stored with each entry because a void pointer does not tell how to destroy its object.
    std::vector<std::unique_ptr<void, void (*)(void*)>> owned;
    rendertest::FakeTexture* t1;
    rendertest::FakeTexture* t2;
    rendertest::FakeShaderImpl* s1;
    rendertest::FakeShaderImpl* s2;
    rendertest::FakeVertexBuffer* vb2D;
    rendertest::FakeVertexBuffer* vb2Db;
    rendertest::FakeVertexBuffer* vbGeom;
    rendertest::FakeIndexBuffer* ib;
};

TEST_F(RecordTest, AFrameWithoutDrawsReplaysSceneClearEndAndPresent) {
    // Frame is not used here, since it strips the scene and present lines that this test is about.
    // In the Clear line the colour and the depth come from the call; the 1 before them and the 0
    // after them do not.
    render.BeginScene();
    render.Clear(render::Color(0, 0, 0, 1), 1.0f);
    render.EndScene();
    render.Present();
    EXPECT_THAT(render.Replay(), ElementsAre("BeginScene", "Clear 1 0,0,0,1 1 0", "EndScene", "Present"));
}

TEST_F(RecordTest, ClearRecordsAPendingTargetChangeFirst) {
    render::DrawState state;
    state.target = t1;
    render.BeginScene();
    render.SetDrawState(&state, false);
    // The target has to be in the stream before the clear, or the clear would hit the surface
    // bound earlier. Only the target is brought forward: no scissor, blend or depth line appears,
    // because there is no draw.
    render.Clear(render::Color(1, 0, 0, 1), 1.0f);
    render.EndScene();
    render.Present();
    EXPECT_THAT(render.Replay(),
                ElementsAre("BeginScene", "Target T1", "Clear 1 1,0,0,1 1 0", "EndScene", "Present"));
    // Back to the back buffer: the change is recorded as such.
    state.target = nullptr;
    const Lines lines = Frame([&] {
        // The object is the one passed in the previous frame, so the new target is seen only with
        // force.
        render.SetDrawState(&state, true);
        render.Clear(render::Color(), 0.5f);
    });
    EXPECT_THAT(lines, ElementsAre("Target null", "Clear 1 1,1,1,1 0.5 0"));
}

// The scissor rectangle is written in device pixels after the viewport: x = 1 * 2 + 10 = 12, y = 2
// * 2 + 0 = 4, width 3 * 2 = 6 and height 4 * 2 = 8. Two equal Depth lines appear because the
// enable flag and the write flag both differ from the initial state and each gets a command, and
// both commands carry the two flags. Variables come last, after the shader they belong to.
TEST_F(RecordTest, FlushStateWritesEveryChangedFieldInItsFixedOrder) {
    render::DrawState state;
    state.target = t1;
    state.viewportScaleX = 2;
    state.viewportScaleY = 2;
    state.viewportOffsetX = 10;
    state.shader = s1;
    state.vertexBuffer = vb2D;
    state.indexBuffer = ib;
    state.blendMode = render::BLEND_ADDITIVE;
    state.scissorEnable = 1;
    state.scissorRect = {1, 2, 3, 4};
    state.depthEnable = 1;
    state.depthWrite = 0;
    const Lines lines = Frame([&] {
        render.SetDrawState(&state, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 2);
    });
    EXPECT_THAT(lines,
                ElementsAre("Target T1", "Shader S1", "Format 0", "VertexBuffer VB2D", "IndexBuffer IB",
                            "Blend 2", "Scissor 1", "ScissorRect 12,4,6,8", "Depth 1,0", "Depth 1,0",
                            "Upload S1.Proj=0", "Upload S1.Tex=0", "Draw 3 0 2"));
    EXPECT_EQ(s1->bindCount, 1);
}

// Some fields matter only together with others. A new vertex buffer brings a Format line only if
// its layout differs, the scissor rectangle and the depth write flag wait until their feature is
// on, and the viewport scale has no command of its own because it only feeds the scissor
// rectangle.
TEST_F(RecordTest, OnlyFieldsThatDifferAreWritten) {
    render::DrawState state = Sprites();
    Settle(state);
    struct Case {
        const char* name;
        // A plain function pointer cannot carry captures, so the fixture is handed in for the
        // cases that need one of its buffers.
        void (*change)(render::DrawState&, RecordTest&);
        Lines expected;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing", [](render::DrawState&, RecordTest&) {}, {}},
        {"blend", [](render::DrawState& s, RecordTest&) { s.blendMode = render::BLEND_OPAQUE; }, {"Blend 0"}},
        {"buffer of the same format", [](render::DrawState& s, RecordTest& t) { s.vertexBuffer = t.vb2Db; },
         {"VertexBuffer VB2Db"}},
        {"buffer of another format", [](render::DrawState& s, RecordTest& t) { s.vertexBuffer = t.vbGeom; },
         {"Format 1", "VertexBuffer VBGeom"}},
        {"no index buffer", [](render::DrawState& s, RecordTest&) { s.indexBuffer = nullptr; }, {"IndexBuffer null"}},
        {"depth write while depth is off", [](render::DrawState& s, RecordTest&) { s.depthWrite = 0; }, {}},
        {"depth on", [](render::DrawState& s, RecordTest&) { s.depthEnable = 1; }, {"Depth 1,1"}},
        {"scissor rectangle while the scissor is off",
         [](render::DrawState& s, RecordTest&) { s.scissorRect = {5, 5, 5, 5}; }, {}},
        {"scissor on", [](render::DrawState& s, RecordTest&) { s.scissorEnable = 1; s.scissorRect = {5, 5, 5, 5}; },
         {"Scissor 1", "ScissorRect 5,5,5,5"}},
        {"viewport alone", [](render::DrawState& s, RecordTest&) { s.viewportScaleX = 3; }, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        render::DrawState changed = state;
        c.change(changed, *this);
        const Lines lines = Frame([&] {
            render.SetDrawState(&changed, true);
            render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
        });
        Lines expected = c.expected;
        expected.push_back("Draw 3 0 1");
        EXPECT_EQ(lines, expected) << c.name;
        // Goes back to the common base. Without this the next case would also show the lines that
        // undo the current one.
        Settle(state);
    }
}

// Without force, SetDrawState compares the pointer with the last one and stops if they are equal.
// Whoever edits a state in place must therefore pass true. The edit is not lost in between: the
// forced call in the second frame still finds the blend mode different and writes it.
TEST_F(RecordTest, TheSameStateObjectIsOnlyComparedAgainWhenForced) {
    render::DrawState state = Sprites();
    Settle(state);
    state.blendMode = render::BLEND_ADDITIVE;
    // Settle passed this object last; without force the change goes unseen.
    Lines lines = Frame([&] {
        render.SetDrawState(&state, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Draw 3 0 1"));
    lines = Frame([&] {
        render.SetDrawState(&state, true);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Blend 2", "Draw 3 0 1"));
}

// Types are given as the numbers that appear in the log: 0 point list, 1 line list, 3 triangle
// list, 4 triangle strip and 5 triangle fan. The count is in primitives, the start in vertices.
struct MergeCase {
    const char* name;
    std::vector<std::tuple<int, std::uint32_t, std::uint32_t>> draws;  // type, start, count
    Lines expected;
};

// A draw joins the held one if the type is the same and its start equals the old start plus count
// times vertices per primitive. For triangle lists 0 + 2 * 3 = 6 and 6 + 1 * 3 = 9, so three draws
// become one of 2 + 1 + 4 = 7; a start of 7 instead of 6 leaves a gap. Strips and fans share
// vertices between neighbours, so joining two would add triangles across the seam.
TEST_F(RecordTest, ConsecutiveDrawsMergeWhenTheyContinueEachOther) {
    // Once is enough for all cases, because their draws leave the state untouched.
    Settle(Sprites());
    // clang-format off
    const MergeCase cases[] = {
        {"triangle lists", {{3, 0, 2}, {3, 6, 1}, {3, 9, 4}}, {"Draw 3 0 7"}},
        {"gap", {{3, 0, 2}, {3, 7, 1}}, {"Draw 3 0 2", "Draw 3 7 1"}},
        {"line lists", {{1, 0, 2}, {1, 4, 3}}, {"Draw 1 0 5"}},
        {"point lists", {{0, 5, 2}, {0, 7, 1}}, {"Draw 0 5 3"}},
        {"strips never", {{4, 0, 2}, {4, 4, 2}}, {"Draw 4 0 2", "Draw 4 4 2"}},
        {"fans never", {{5, 0, 2}, {5, 4, 2}}, {"Draw 5 0 2", "Draw 5 4 2"}},
        {"type change", {{3, 0, 1}, {1, 3, 1}}, {"Draw 3 0 1", "Draw 1 3 1"}},
        {"empty draw is not written", {{3, 0, 0}, {3, 0, 1}}, {"Draw 3 0 1"}},
    };
    // clang-format on
    for (const MergeCase& c : cases) {
        const Lines lines = Frame([&] {
            for (const auto& [type, start, count] : c.draws) {
                render.Draw(static_cast<render::PrimitiveType>(type), start, count);
            }
        });
        EXPECT_EQ(lines, c.expected) << c.name;
    }
}

TEST_F(RecordTest, ADrawAfterAStateChangeIsNotMerged) {
    render::DrawState state = Sprites();
    Settle(state);
    render::DrawState additive = state;
    additive.blendMode = render::BLEND_ADDITIVE;
    Lines lines = Frame([&] {
        // The two ranges would continue each other, 0 + 2 * 3 = 6, so only the state change keeps
        // them apart. The held draw must be written before the Blend line, or its triangles would
        // be drawn additively.
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 2);
        render.SetDrawState(&additive, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 6, 2);
    });
    EXPECT_THAT(lines, ElementsAre("Draw 3 0 2", "Blend 2", "Draw 3 6 2"));
    // A changed shader variable counts as a state change too.
    lines = Frame([&] {
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 2);
        // No SetDrawState is involved here: the changed mark on the bound shader's variable is
        // enough to close the held draw, which still has to run with the old value.
        Var(s1, 1)->Set(42);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 6, 2);
    });
    EXPECT_THAT(lines, ElementsAre("Draw 3 0 2", "Upload S1.Tex=42", "Draw 3 6 2"));
}

// Index ranges must continue as for plain draws, while vertex ranges may lie anywhere and are
// replaced by the span that covers both. In the downward case 10..13 and 2..5 become 2..13, so the
// minimum is 2 and the count 14 - 2 = 12. A range inside the held one changes nothing.
TEST_F(RecordTest, IndexedDrawsMergeAndWidenTheirVertexRange) {
    Settle(Sprites());
    struct Case {
        const char* name;
        std::vector<std::array<std::uint32_t, 4>> draws;  // start index, count, min vertex, vertex count
        Lines expected;
    };
    // clang-format off
    const Case cases[] = {
        {"upward", {{0, 2, 0, 4}, {6, 2, 4, 4}}, {"DrawIndexed 3 2 0 4 0 8"}},
        {"downward", {{0, 2, 10, 4}, {6, 2, 2, 4}}, {"DrawIndexed 3 2 0 4 2 12"}},
        {"inside", {{0, 2, 0, 100}, {6, 2, 10, 4}}, {"DrawIndexed 3 2 0 4 0 100"}},
        {"gap", {{0, 2, 0, 4}, {7, 2, 4, 4}}, {"DrawIndexed 3 2 0 2 0 4", "DrawIndexed 3 2 7 2 4 4"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Lines lines = Frame([&] {
            for (const auto& d : c.draws) {
                render.DrawIndexed(render::PRIMITIVE_TRIANGLE_LIST, d[0], d[1], d[2], d[3]);
            }
        });
        EXPECT_EQ(lines, c.expected) << c.name;
    }
    // Plain and indexed draws never merge with each other.
    const Lines lines = Frame([&] {
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 2);
        render.DrawIndexed(render::PRIMITIVE_TRIANGLE_LIST, 6, 2, 0, 4);
        // This draw would continue the first plain one, 0 + 2 * 3 = 6, but the indexed draw
        // between them has already pushed that one out, and joining them would change the drawing
        // order.
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 6, 2);
    });
    EXPECT_THAT(lines, ElementsAre("Draw 3 0 2", "DrawIndexed 3 2 6 2 0 4", "Draw 3 6 2"));
}

// While a shader stays bound, only its changed variables travel. After another shader was in
// between, all of them are sent again, even .Tex, which has been 0 throughout, so nothing relies
// on the device keeping values across a switch.
TEST_F(RecordTest, SwitchingShadersSendsAllVariablesOfTheReturningShader) {
    render::DrawState a = Sprites();
    render::DrawState b = a;
    b.shader = s2;
    Settle(a);
    Var(s1, 0)->Set(5);
    Lines lines = Frame([&] {
        render.SetDrawState(&a, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Upload S1.Proj=5", "Draw 3 0 1"));
    lines = Frame([&] {
        render.SetDrawState(&b, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
        render.SetDrawState(&a, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 3, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Shader S2", "Upload S2.Proj=0", "Upload S2.Tex=0", "Draw 3 0 1",
                                   "Shader S1", "Upload S1.Proj=5", "Upload S1.Tex=0", "Draw 3 3 1"));
    // Each shader was left exactly once: s1 when s2 took over, and s2 when s1 came back.
    EXPECT_EQ(s1->unbindCount, 1);
    EXPECT_EQ(s2->unbindCount, 1);
}

// Only the scissor pair is repeated after the Target line, through the first constructor flag.
// Shader, buffers and blend mode count as still set on the device.
TEST_F(RecordTest, ATargetChangeResendsTheScissorEvenWhenItDidNotChange) {
    render::DrawState state = Sprites();
    state.scissorEnable = 1;
    state.scissorRect = {10, 20, 30, 40};
    Settle(state);
    render::DrawState onTarget = state;
    onTarget.target = t2;
    const Lines lines = Frame([&] {
        render.SetDrawState(&onTarget, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Target T2", "Scissor 1", "ScissorRect 10,20,30,40", "Draw 3 0 1"));
}

// Turns the first flag off, so the same steps as in the test above yield the Target line alone.
class RecordWithoutResendTest : public RecordTest {
protected:
    RecordWithoutResendTest() : RecordTest(false, false, false) {}
};

TEST_F(RecordWithoutResendTest, TheBaseRendererDoesNotResendTheScissor) {
    render::DrawState state = Sprites();
    state.scissorEnable = 1;
    state.scissorRect = {10, 20, 30, 40};
    Settle(state);
    render::DrawState onTarget = state;
    onTarget.target = t2;
    const Lines lines = Frame([&] {
        render.SetDrawState(&onTarget, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Target T2", "Draw 3 0 1"));
}

// The scissor flag is off here, so scissor lines seen in these tests come from resending the whole
// state. Resetting at BeginScene is on as well.
class RecordResendAllTest : public RecordTest {
protected:
    RecordResendAllTest() : RecordTest(false, true, true) {}
};

// Features that are off are written too: the scissor with its empty rectangle, and depth with a
// single line instead of two. The shader's variables follow even though their values were sent in
// the settling frame.
TEST_F(RecordResendAllTest, ResendAllWritesTheWholeStateAfterATargetChange) {
    render::DrawState state = Sprites();
    Settle(state);
    render::DrawState onTarget = state;
    onTarget.target = t1;
    const Lines lines = Frame([&] {
        render.SetDrawState(&onTarget, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Target T1", "Shader S1", "Format 0", "VertexBuffer VB2D",
                                   "IndexBuffer IB", "Blend 1", "Scissor 0", "ScissorRect 0,0,0,0",
                                   "Depth 0,1", "Upload S1.Proj=0", "Upload S1.Tex=0", "Draw 3 0 1"));
}

// BeginScene forgets the record, but the comparison that follows is an ordinary one. Target,
// scissor and depth therefore stay silent, since their values equal those after a reset. A whole
// resend, as after a target change, would list them.
TEST_F(RecordResendAllTest, ResetOnBeginSceneRecordsTheStateAgainEachFrame) {
    render::DrawState state = Sprites();
    Settle(state);
    const Lines lines = Frame([&] {
        render.SetDrawState(&state, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Shader S1", "Format 0", "VertexBuffer VB2D", "IndexBuffer IB", "Blend 1",
                                   "Upload S1.Proj=0", "Upload S1.Tex=0", "Draw 3 0 1"));
}

// The reset clears what the renderer believes to be on the device, so an unforced call with the
// same object is compared again. It does not mark shader variables as changed, which is why no
// Upload line follows the Shader line. The scissor pair is there because the target counts as
// changed.
TEST_F(RecordTest, ResetStateForgetsWhatWasRecorded) {
    render::DrawState state = Sprites();
    state.target = t1;
    Settle(state);
    render.ResetState();
    EXPECT_TRUE(render.IsStateDirty());
    EXPECT_EQ(render.GetRecordedTarget(), nullptr);
    EXPECT_EQ(render.GetAppliedState().shader, nullptr);
    const Lines lines = Frame([&] {
        render.SetDrawState(&state, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines,
                ElementsAre("Target T1", "Shader S1", "Format 0", "VertexBuffer VB2D", "IndexBuffer IB",
                            "Blend 1", "Scissor 0", "ScissorRect 0,0,0,0", "Draw 3 0 1"));
}

// A stream that cannot grow: the first command that does not fit fails, and so does
// every recording operation after it in the frame. The frame is dropped whole, and
// the next one sends its target, its whole state and its shader values again.
TEST_F(RecordTest, AFailedWriteFailsTheRestOfTheFrameWhichIsDroppedAndTheNextSendsEverything) {
    render::DrawState state = Sprites();
    Settle(state);
    // The buffer already has memory from the settling frame, and a limit equal to its size stops
    // further growth. The frame can thus begin normally and run out of room later.
    render.mCommands.SetSizeLimit(render.mCommands.GetSize());
    ASSERT_EQ(render.BeginScene(), RESULT_OK);
    int failedAt = -1;
    // One draw takes 16 bytes, so 200 of them need 3200, far more than one short settling frame
    // has left allocated.
    for (int i = 0; i < 200; ++i) {
        // Strips never merge: each draw writes the one before it.
        const ZMResultEnum result =
            render.Draw(render::PRIMITIVE_TRIANGLE_STRIP, static_cast<std::uint32_t>(i), 1);
        if (result != RESULT_OK && failedAt < 0) {
            failedAt = i;
        }
        if (failedAt >= 0) {
            EXPECT_EQ(result, RESULT_FAIL) << i;
        }
    }
    // The first draw is merely held and writes nothing, so the failure has to come at a later one.
    ASSERT_GT(failedAt, 0);
    // Set while the stream has failed, so this value cannot travel in the current frame. The next
    // frame must still deliver it, as Upload S1.Tex=7.
    Var(s1, 1)->Set(7);
    render.SetDrawState(&state, true);
    EXPECT_EQ(render.FlushState(), RESULT_FAIL);
    EXPECT_EQ(render.Clear(render::Color(0, 0, 0, 1), 1), RESULT_FAIL);
    EXPECT_EQ(render.EndScene(), RESULT_FAIL);
    EXPECT_EQ(render.Present(), RESULT_FAIL);
    ZMResultEnum result = RESULT_OK;
    // Even the commands recorded before the failure, BeginScene among them, do not reach the
    // device. The replay reports the failure, rewinds and clears it.
    EXPECT_TRUE(render.Replay(&result).empty());
    EXPECT_EQ(result, RESULT_FAIL);
    EXPECT_EQ(render.mCommands.GetPosition(), 0u);
    EXPECT_FALSE(render.mCommands.HasFailed());

    render.mCommands.SetSizeLimit(0xFFFFFFFFu);
    const Lines lines = Frame([&] {
        // The pointer is the one passed last and force is off, so the full list below shows that
        // dropping the frame alone is enough to make the state be compared and sent again.
        render.SetDrawState(&state, false);
        render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
    });
    EXPECT_THAT(lines, ElementsAre("Target null", "Shader S1", "Format 0", "VertexBuffer VB2D",
                                   "IndexBuffer IB", "Blend 1", "Scissor 0", "ScissorRect 0,0,0,0",
                                   "Depth 0,1", "Upload S1.Proj=0", "Upload S1.Tex=7", "Draw 3 0 1"));
    // And then only what changes.
    EXPECT_THAT(Frame([&] { render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1); }),
                ElementsAre("Draw 3 0 1"));
}

// A sampler whose uploads are logged as "Sampler <texture>".
class SamplerUpload : public render::ShaderTextureVariableImpl {
public:
    explicit SamplerUpload(rendertest::RecordingRender* render) : mRender(render) {}
    ZMResultEnum SetTexture(render::Texture* texture) override {
        // Writes to the log that also receives the device operations, so the upload shows up at
        // its place among them.
        mRender->log.push_back("Sampler " + mRender->NameOf(texture));
        return RESULT_OK;
    }

private:
    rendertest::RecordingRender* mRender;
};

// An object deleted while the state (or a shader's sampler) points at it, then a new
// one of the same kind made at the same address: the new one is set, not taken for
// the one already there.
TEST_F(RecordTest, AnObjectMadeWhereADeletedOneWasIsSetAgain) {
    // Static, so the lambdas below can name it without a capture and still convert to function
    // pointers. The alignment suits any ordinary object type placed in it.
    alignas(std::max_align_t) static unsigned char storage[512];
    auto sampled = MakeShader("SS");
    // Becomes the third variable of this shader, after the two from MakeShader. Only the sampled
    // texture case gives it a texture.
    auto* sampler = new render::ShaderTextureVariable<1>(sampled, new SamplerUpload(&render));
    sampled->AddVariable(sampler);
    struct Case {
        const char* name;
        // Makes the object in the storage (named "X") and puts it where it is used.
        void (*make)(RecordTest& t, render::DrawState& s, render::ShaderTextureVariable<1>* sampler);
        void (*destroy)();
        Lines expected;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "vertex buffer",
         .make = [](RecordTest& t, render::DrawState& s, render::ShaderTextureVariable<1>*) {
             // Placement new puts each object at the same address, which is what makes a plain
             // pointer comparison unable to tell the second from the first. Such an object is
             // ended by an explicit destructor call, since delete would try to free static memory.
             auto* b = new (storage) rendertest::FakeVertexBuffer(&t.render);
             b->Create(render::SVertex2D::GetFormat(), 64, true);
             s.vertexBuffer = b;
         },
         .destroy = [] { std::launder(reinterpret_cast<rendertest::FakeVertexBuffer*>(storage))->~FakeVertexBuffer(); },
         .expected = {"VertexBuffer X", "Draw 3 0 1"}},
        {.name = "index buffer",
         .make = [](RecordTest& t, render::DrawState& s, render::ShaderTextureVariable<1>*) {
             auto* b = new (storage) rendertest::FakeIndexBuffer(&t.render);
             b->Create(2, 64, true);
             s.indexBuffer = b;
         },
         .destroy = [] { std::launder(reinterpret_cast<rendertest::FakeIndexBuffer*>(storage))->~FakeIndexBuffer(); },
         .expected = {"IndexBuffer X", "Draw 3 0 1"}},
        {.name = "shader",
         .make = [](RecordTest& t, render::DrawState& s, render::ShaderTextureVariable<1>*) {
             s.shader = new (storage) rendertest::FakeShaderImpl(&t.render);
         },
         .destroy = [] { std::launder(reinterpret_cast<rendertest::FakeShaderImpl*>(storage))->~FakeShaderImpl(); },
         .expected = {"Shader X", "Draw 3 0 1"}},
        {.name = "target",
         .make = [](RecordTest& t, render::DrawState& s, render::ShaderTextureVariable<1>*) {
             // A new target counts as a target change, so this case also expects the scissor pair
             // that the default renderer repeats.
             s.target = new (storage) rendertest::FakeTexture(&t.render);
         },
         .destroy = [] { std::launder(reinterpret_cast<rendertest::FakeTexture*>(storage))->~FakeTexture(); },
         .expected = {"Target X", "Scissor 0", "ScissorRect 0,0,0,0", "Draw 3 0 1"}},
        {.name = "sampled texture",
         .make = [](RecordTest& t, render::DrawState&, render::ShaderTextureVariable<1>* sampler) {
             sampler->Set(new (storage) rendertest::FakeTexture(&t.render));
         },
         .destroy = [] { std::launder(reinterpret_cast<rendertest::FakeTexture*>(storage))->~FakeTexture(); },
         .expected = {"Sampler X", "Draw 3 0 1"}},
    };
    // clang-format on
    static_assert(sizeof(rendertest::FakeVertexBuffer) <= sizeof storage);
    for (const Case& c : cases) {
        render::DrawState state = Sprites();
        state.shader = sampled;
        // The name belongs to the address, so it covers both objects made there in turn.
        render.Name(storage, "X");
        c.make(*this, state, sampler);
        // Gets the first object recorded as current. Destroying it must then erase it from the
        // record, or the second object, with an equal pointer, would look as if it were already
        // set and its line would be missing.
        Settle(state);
        c.destroy();
        c.make(*this, state, sampler);
        const Lines lines = Frame([&] {
            render.SetDrawState(&state, true);
            render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 1);
        });
        EXPECT_EQ(lines, c.expected) << c.name;
        // Nothing is left pointing at the storage before it goes.
        Settle(Sprites());
        // The sampler keeps its texture outside the draw state, so settling on another state does
        // not clear it.
        sampler->Set(nullptr);
        c.destroy();
    }
}

// With no further draw or state change to push it out, the held draw would be lost if EndScene did
// not write it ahead of its own command.
TEST_F(RecordTest, EndSceneWritesThePendingDraw) {
    Settle(Sprites());
    render.BeginScene();
    render.Draw(render::PRIMITIVE_TRIANGLE_LIST, 0, 4);
    EXPECT_EQ(render.mSceneOpen, 1);
    render.EndScene();
    EXPECT_EQ(render.mSceneOpen, 0);
    render.Present();
    EXPECT_THAT(render.Replay(), ElementsAre("BeginScene", "Draw 3 0 4", "EndScene", "Present"));
}

TEST(CommandBufferTest, ACommandIsRecordedWholeOrNotAtAllAndAFailureSticksUntilTheRewind) {
    render::CommandBuffer buffer;
    buffer.SetSizeLimit(1030);
    // A draw is an opcode and three operands of 4 bytes each, so 64 of them fill 64 * 16 = 1024
    // bytes. Growth would go beyond 1030 and is cut to that limit.
    for (std::uint32_t i = 0; i < 64; ++i) {
        ASSERT_TRUE(buffer.Record(render::CMD_DRAW, std::int32_t{3}, i, std::uint32_t{1}));
    }
    EXPECT_EQ(buffer.GetSize(), 1030u);
    EXPECT_EQ(buffer.GetPosition(), 1024u);
    std::uint32_t word = 0;
    // Skips 63 commands, then 4 bytes of opcode and 4 of type, to reach the start of the last
    // draw. Copying avoids reading the word through a pointer of another type.
    std::memcpy(&word, buffer.GetData() + 16 * 63 + 8, 4);
    EXPECT_EQ(word, 63u);
    // 16 bytes do not fit in the 6 left: nothing of the command is written.
    EXPECT_FALSE(buffer.Record(render::CMD_DRAW, std::int32_t{3}, std::uint32_t{64}, std::uint32_t{1}));
    EXPECT_EQ(buffer.GetPosition(), 1024u);
    EXPECT_TRUE(buffer.HasFailed());
    // A command that would fit fails too, by the stream or the raw write.
    EXPECT_FALSE(buffer.Record(render::CMD_PRESENT));
    // Six bytes are free, so one would fit. It is refused because a command is already missing,
    // and a stream that went on would replay with a hole in it.
    const std::uint8_t byte = 1;
    EXPECT_EQ(buffer.Write(&byte, 1), 0u);
    EXPECT_EQ(buffer.GetPosition(), 1024u);
    // A seek elsewhere is no new frame; the rewind is.
    buffer.Seek(-16, base::Stream::SEEK_FROM_CURRENT);
    EXPECT_TRUE(buffer.HasFailed());
    buffer.Seek(0, base::Stream::SEEK_FROM_START);
    EXPECT_FALSE(buffer.HasFailed());
    EXPECT_TRUE(buffer.Record(render::CMD_PRESENT));
    EXPECT_EQ(buffer.GetPosition(), 4u);
}

// If one and a half times the old size covers the need, that is the new size; otherwise it is the
// need plus 1024. So 1025 grows to 1537, with the half byte cut off.
TEST(CommandBufferTest, GrowsByHalfOrToTheRequestPlusOneKilobyteAndKeepsItsBytes) {
    render::CommandBuffer buffer;
    const std::uint8_t byte = 0xAB;
    ASSERT_EQ(buffer.Write(&byte, 1), 1u);
    EXPECT_EQ(buffer.GetSize(), 1025u);  // 0 * 1.5 is less than the request
    std::vector<std::uint8_t> block(1500, 0x11);
    ASSERT_EQ(buffer.Write(block.data(), 1024), 1024u);  // needs 1025: fits exactly
    EXPECT_EQ(buffer.GetSize(), 1025u);
    ASSERT_EQ(buffer.Write(block.data(), 1), 1u);  // needs 1026 < 1537
    EXPECT_EQ(buffer.GetSize(), 1537u);
    ASSERT_EQ(buffer.Write(block.data(), 1500), 1500u);  // needs 2526, more than 1537 * 1.5
    // The need is 1026 + 1500 = 2526 and half as much again gives only 2305, so the size becomes
    // 2526 + 1024 = 3550.
    EXPECT_EQ(buffer.GetSize(), 3550u);
    EXPECT_EQ(buffer.GetData()[0], 0xAB);
    EXPECT_EQ(buffer.GetData()[1], 0x11);
    // Rewinding keeps the size: a steady frame allocates nothing.
    buffer.Seek(0, 0);
    ASSERT_EQ(buffer.Write(block.data(), 1500), 1500u);
    ASSERT_EQ(buffer.Write(block.data(), 1500), 1500u);
    EXPECT_EQ(buffer.GetSize(), 3550u);
}

}  // namespace
