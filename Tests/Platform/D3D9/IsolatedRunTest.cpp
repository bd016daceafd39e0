/*
 * Checks that work handed to RunIsolated cannot take the test process down: its results, its
 * failure, its death by a signal and its hang all come back to the caller as a return value and a
 * message. The second test goes through D3DXCompileShader with a text that crashes the HLSL front
 * end and expects an ordinary failed result.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "Platform/D3D9/D3DX9Shader.h"
#include "Platform/D3D9/IsolatedRun.h"
#include "Tests/Support/ComRef.h"

namespace {

// All four calls share the same two outputs, so each message check also shows that the text of the
// call before was replaced.
TEST(IsolatedRun, ResultsCrashesAndHangs) {
    std::vector<std::uint32_t> words;
    std::string messages;
    EXPECT_TRUE(d3d9gl::RunIsolated(
        [](std::vector<std::uint32_t>* w, std::string* m) {
            *w = {1, 2, 0xFFFFFFFFu};
            *m = "warning";
            return true;
        },
        &words, &messages));
    EXPECT_EQ(words, (std::vector<std::uint32_t>{1, 2, 0xFFFFFFFFu}));
    EXPECT_EQ(messages, "warning");

    EXPECT_FALSE(d3d9gl::RunIsolated(
        [](std::vector<std::uint32_t>*, std::string* m) {
            *m = "bad";
            return false;
        },
        &words, &messages));
    EXPECT_EQ(messages, "bad");

    // SIGKILL cannot be caught, so the callback ends without returning or reporting anything. The
    // caller has to notice the death and supply the message itself.
    EXPECT_FALSE(d3d9gl::RunIsolated(
        [](std::vector<std::uint32_t>*, std::string*) {
            ::raise(SIGKILL);
            return true;
        },
        &words, &messages));
    EXPECT_NE(messages.find("failed"), std::string::npos);

    EXPECT_FALSE(d3d9gl::RunIsolated(
        [](std::vector<std::uint32_t>*, std::string*) {
            // pause returns after a handled signal, so the loop keeps the callback hanging. Only
            // the limit of 300 passed below ends the wait.
            for (;;) ::pause();
            return true;
        },
        &words, &messages, 300));
    EXPECT_NE(messages.find("did not finish"), std::string::npos);
}

// A text the fuzzer found that crashes glslang's HLSL front end: it must come
// back as a failed compile.
TEST(IsolatedRun, AShaderTextThatCrashesTheFrontEndFailsTheCompile) {
    // clang-format off
    static const char kText[] = "//gVertexShaderTextuON;\n"
        "\tfloat2 color\t: COLOR0tuON;\n"
        "\tfloat4 color\t: COLOR0redTintText\n"
        "float4x4 Proj;\n"
        "struct VS_ \"POSITION;\n"
        "\tfloat4 color\t: COLOR0;\n"
        "\tfloat4 colorSpec: COLOR1;\n"
        "\tfloat2 TuTv\t\t: \"\n"
        "    \"TEXCOORD0;\n"
        "};\n"
        "struct VS_OUTPUT\n"
        "{\n"
        "\tfloat4 Pos  : POSITION;\n"
        "\tfloat4 Color: COLOR0;\n"
        "\tfloat2 TuTv \"\n"
        "    \": TEXCOORD0;\n"
        "\tfloat2\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17"" Tint:  TEXCOORD1;\n"
        "};\n"
        "\n"
        "void vertex_shader(VS_INPUT In, out VS_OUTPUT \"\n"
        "    \"Out)\n"
        "{\n"
        "\tOut.Pos = mu.Tint.hy = \"\n"
        "    \"In.colorSpec.gb;\n"
        "\tOut.Color = In.color;\n"
        "}\n"
        "";
    // clang-format on
    testsupport::ComRef<ID3DXBuffer> code;
    testsupport::ComRef<ID3DXBuffer> errors;
    testsupport::ComRef<ID3DXConstantTable> table;
    // The length leaves out the terminating zero, which is not part of the shader text.
    const HRESULT hr = D3DXCompileShader(kText, static_cast<UINT>(sizeof kText - 1), nullptr, nullptr,
                                         "vertex_shader", "vs_1_1", 0, code.Out(), errors.Out(), table.Out());
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(code, nullptr);
}

}  // namespace
