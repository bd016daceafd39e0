#pragma once
// Vertex and pixel shaders: one GL shader object each, compiled from the
// GLSL that D3DXCompileShader produced. The device links pairs on demand.
#include <epoxy/gl.h>

#include <atomic>
#include <string>
#include <vector>

#include "Platform/D3D9/IDirect3DPixelShader9.h"
#include "Platform/D3D9/IDirect3DVertexShader9.h"
#include "Platform/D3D9/ShaderBlob.h"

namespace d3d9gl {
class GlDevice;

// Compiles the blob's GLSL; 0 (with a logged reason) on failure.
GLuint CompileShaderBlob(const void* code, ShaderStage stage, std::uint32_t* constRegisters,
                         std::string* glsl);
GLuint CompileGlsl(const std::string& glsl, ShaderStage stage);

template <class Interface, ShaderStage Stage>
class GlShader : public Interface {
public:
    GlShader(GlDevice* device, GLuint id, std::uint32_t constRegisters, std::string glsl);
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    GLuint Id() const { return mId; }
    std::uint32_t ConstRegisters() const { return mConstRegisters; }
    const std::string& Glsl() const { return mGlsl; }
    // The semantics this program writes (vertex) or reads (pixel).
    const std::vector<std::string>& Varyings() const { return mVaryings; }

protected:
    ~GlShader() override;

private:
    GlDevice* mDevice;
    std::atomic<ULONG> mRefs{1};
    GLuint mId;
    std::uint32_t mConstRegisters;
    std::string mGlsl;
    std::vector<std::string> mVaryings;
};

class GlVertexShader final : public GlShader<IDirect3DVertexShader9, ShaderStage::Vertex> {
    using GlShader::GlShader;
};
class GlPixelShader final : public GlShader<IDirect3DPixelShader9, ShaderStage::Pixel> {
    using GlShader::GlShader;
};
}  // namespace d3d9gl
