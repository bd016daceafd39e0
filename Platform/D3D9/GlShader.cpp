/*
 * Turns shader blobs into GL shader objects and wraps these in reference-counted Direct3D shaders.
 * CompileShaderBlob unpacks the GLSL from the blob and CompileGlsl compiles it, with 0 meaning
 * failure at both steps. The wrapper then owns the GL shader and reads its varying list from a
 * tagged line in the GLSL. It reports its creation and destruction to the device, which must
 * therefore outlive it.
 */
#include "Platform/D3D9/GlShader.h"

#include <sstream>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/HlslCompiler.h"

namespace d3d9gl {
GLuint CompileGlsl(const std::string& glsl, ShaderStage stage) {
    GLuint id = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = glsl.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
        // The extra zero byte keeps the log terminated even when GL reports a length of 0.
        std::vector<char> log(static_cast<std::size_t>(length) + 1, 0);
        glGetShaderInfoLog(id, length, nullptr, log.data());
        LogError("GL shader compile failed: %s\n%s", log.data(), glsl.c_str());
        glDeleteShader(id);
        return 0;
    }
    return id;
}

GLuint CompileShaderBlob(const void* code, ShaderStage stage, std::uint32_t* constRegisters,
                         std::string* glsl) {
    if (!ReadShaderBlob(code, stage, constRegisters, glsl)) {
        LogError("Create%sShader: the code is not a compiled %s program of this layer",
                 stage == ShaderStage::Vertex ? "Vertex" : "Pixel",
                 stage == ShaderStage::Vertex ? "vertex" : "pixel");
        return 0;
    }
    return CompileGlsl(*glsl, stage);
}

template <class Interface, ShaderStage Stage>
GlShader<Interface, Stage>::GlShader(GlDevice* device, GLuint id, std::uint32_t constRegisters,
                                     std::string glsl)
    : mDevice(device), mId(id), mConstRegisters(constRegisters), mGlsl(std::move(glsl)) {
    device->ResourceCreated(D3DPOOL_MANAGED);
    const std::size_t tag = mGlsl.find(kVaryingsTag);
    if (tag != std::string::npos) {
        // Takes the rest of the line after the tag and splits it at spaces, so "TEXCOORD0 COLOR0"
        // gives two entries. The - 1 leaves out the tag's terminating zero.
        std::istringstream list(mGlsl.substr(tag + sizeof kVaryingsTag - 1,
                                             mGlsl.find('\n', tag) - tag - (sizeof kVaryingsTag - 1)));
        for (std::string semantic; list >> semantic;) mVaryings.push_back(semantic);
    }
}

template <class Interface, ShaderStage Stage>
GlShader<Interface, Stage>::~GlShader() {
    // The device is told first, while the shader's ID is still valid.
    mDevice->ShaderDestroyed(this);
    glDeleteShader(mId);
    mDevice->ResourceDestroyed(this, D3DPOOL_MANAGED);
}

template <class Interface, ShaderStage Stage>
ULONG GlShader<Interface, Stage>::Release() {
    ULONG left = --mRefs;
    if (left == 0) delete this;
    return left;
}

// The member definitions are visible only here, so both variants have to be instantiated for other
// files to link.
template class GlShader<IDirect3DVertexShader9, ShaderStage::Vertex>;
template class GlShader<IDirect3DPixelShader9, ShaderStage::Pixel>;
}  // namespace d3d9gl
