#pragma once
// The "compiled code" D3DXCompileShader hands out and CreateVertexShader /
// CreatePixelShader take: a small header followed by the GLSL text.
#include <cstdint>
#include <string>
#include <vector>

namespace d3d9gl {
enum class ShaderStage : std::uint32_t { Vertex = 1, Pixel = 2 };

constexpr std::uint32_t kShaderBlobMagic = 0x4C47535Au;  // "ZSGL"

struct ShaderBlobHeader {
    std::uint32_t magic;
    std::uint32_t stage;
    std::uint32_t size;            // whole blob in bytes, header included
    std::uint32_t constRegisters;  // float4 registers the program reads from register 0
};

std::vector<std::uint8_t> MakeShaderBlob(ShaderStage stage, std::uint32_t constRegisters,
                                         const std::string& glsl);
// False when the code is not a blob of the expected stage.
bool ReadShaderBlob(const void* code, ShaderStage stage, std::uint32_t* constRegisters, std::string* glsl);
}  // namespace d3d9gl
