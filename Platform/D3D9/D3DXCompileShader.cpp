/*
 * Compiles one HLSL entry point and returns a shader blob and a constant table. The arguments are
 * checked first, then the prepared source and the macros go through CompileHlsl, and its result is
 * split over the outputs the caller asked for. Outputs are cleared at the start, and each object
 * returned carries one reference for the caller to release.
 */
#include <cstring>

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/D3DX9Shader.h"
#include "Platform/D3D9/D3DXBufferImpl.h"
#include "Platform/D3D9/D3DXConstantTableImpl.h"
#include "Platform/D3D9/HlslCompiler.h"
#include "Platform/D3D9/HlslPrepass.h"

using namespace d3d9gl;

namespace {
// 1 << 20 is 1048576 characters; a longer source is refused before it is prepared.
constexpr UINT kMaxSourceLength = 1u << 20;

HRESULT Fail(const std::string& message, LPD3DXBUFFER* errorMsgs) {
    LogError("D3DXCompileShader: %s", message.c_str());
    if (errorMsgs) *errorMsgs = D3DXBufferImpl::FromText(message);
    return E_FAIL;
}
}  // namespace

HRESULT D3DXCompileShader(LPCSTR srcData, UINT srcDataLen, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                          LPCSTR functionName, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader,
                          LPD3DXBUFFER* errorMsgs, LPD3DXCONSTANTTABLE* constantTable) {
    if (shader) *shader = nullptr;
    if (errorMsgs) *errorMsgs = nullptr;
    if (constantTable) *constantTable = nullptr;
    if (!srcData || !functionName || !profile) return D3DERR_INVALIDCALL;
    ShaderStage stage;
    if (std::strcmp(profile, "vs_1_1") == 0)
        stage = ShaderStage::Vertex;
    else if (std::strcmp(profile, "ps_2_0") == 0)
        stage = ShaderStage::Pixel;
    else
        return Fail(std::string("unsupported profile '") + profile + "'", errorMsgs);
    if (include) return Fail("include handlers are not supported", errorMsgs);
    if (srcDataLen > kMaxSourceLength) return Fail("the shader text is too long", errorMsgs);
    if (flags & (D3DXSHADER_PACKMATRIX_ROWMAJOR | D3DXSHADER_PACKMATRIX_COLUMNMAJOR))
        return Fail("matrix packing flags are not supported", errorMsgs);

    std::vector<HlslDefine> macros;
    // The list ends at the first entry with a null name; a null definition becomes empty text.
    for (const D3DXMACRO* d = defines; d && d->Name; ++d)
        macros.push_back({d->Name, d->Definition ? d->Definition : ""});

    HlslProgram program;
    std::string messages;
    if (!CompileHlsl(PrepareHlsl(srcData, srcDataLen), macros, functionName, stage, &program, &messages))
        return Fail(messages, errorMsgs);
    // A successful compile can have messages too, so a filled error buffer alone does not mean
    // failure; the result code decides.
    if (errorMsgs && !messages.empty()) *errorMsgs = D3DXBufferImpl::FromText(messages);
    if (shader) *shader = new D3DXBufferImpl(MakeShaderBlob(stage, program.constRegisters, program.glsl));
    if (constantTable) *constantTable = new D3DXConstantTableImpl(stage, std::move(program.constants));
    return D3D_OK;
}
