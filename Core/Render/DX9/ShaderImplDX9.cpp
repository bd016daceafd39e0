/*
 * Compiles a vertex and a pixel program from HLSL text, creates their device objects and hands out
 * variables for named constants. Compile must succeed before variables are requested, because the
 * lookups use the constant tables it stores. A reset or an unbind marks the variables as changed,
 * since the device may no longer hold their values.
 */
#include "Core/Render/DX9/ShaderImplDX9.h"

#include "Core/Base/Log.h"
#include "Core/Base/String.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/ShaderScalarVariableImplDX9.h"
#include "Core/Render/DX9/ShaderTextureVariableImplDX9.h"

namespace render {

ShaderImplDX9::ShaderImplDX9(RenderDX9* render) : ShaderImpl(render), mRenderDX9(render) {}

ShaderImplDX9::~ShaderImplDX9() {
    // The variables (deleted by the base) keep no reference into the tables.
    if (mVertexShader) mVertexShader->Release();
    if (mPixelShader) mPixelShader->Release();
    if (mVertexTable) mVertexTable->Release();
    if (mPixelTable) mPixelTable->Release();
}

ZMResultEnum ShaderImplDX9::Compile(const std::string& vertexText, const std::string& pixelText) {
    if (!mRenderDX9 || !mRenderDX9->GetDevice()) {
        return RESULT_FAIL;
    }
    mVertexText = vertexText;
    mPixelText = pixelText;
    if (CompileProgram(mVertexText, true) != RESULT_OK) {
        return RESULT_FAIL;
    }
    return CompileProgram(mPixelText, false);
}

ZMResultEnum ShaderImplDX9::CompileProgram(const std::string& text, bool vertex) {
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    ID3DXConstantTable* table = nullptr;
    // The text must define a function named vertex_shader or pixel_shader. No macros or include
    // handler are passed, so an include directive in the text makes the compile fail.
    const HRESULT hr =
        D3DXCompileShader(text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr,
                          vertex ? "vertex_shader" : "pixel_shader", vertex ? "vs_1_1" : "ps_2_0",
                          D3DXSHADER_DEBUG, &code, &messages, &table);
    base::WString message;
    if (messages) {
        const char* bytes = static_cast<const char*>(messages->GetBufferPointer());
        const DWORD size = messages->GetBufferSize();
        std::string narrow(bytes ? bytes : "", bytes ? size : 0);
        // The buffer size counts the closing zero. Cutting at the first zero turns 3 bytes holding
        // "ab" into length 2, and a buffer with only the zero into an empty message that is not
        // logged.
        narrow.resize(std::char_traits<char>::length(narrow.c_str()));
        message = base::ToWide(base::ENCODING_ANSI, narrow);
        messages->Release();
    }
    // The compiler's message is what tells a shader author what is wrong: it goes
    // to the log whether the compile failed or only warned.
    if (!message.empty()) {
        ZM_LOG_BLOCK(u"%s\n", message);
    }
    // The table is not yet stored in a member, so it has to be released here.
    if (FAILED(hr) || !code) {
        if (code) code->Release();
        if (table) table->Release();
        return RESULT_FAIL;
    }
    (vertex ? mVertexTable : mPixelTable) = table;
    IDirect3DDevice9* device = mRenderDX9->GetDevice();
    const DWORD* function = static_cast<const DWORD*>(code->GetBufferPointer());
    const HRESULT created = vertex ? device->CreateVertexShader(function, &mVertexShader)
                                   : device->CreatePixelShader(function, &mPixelShader);
    // The created shader no longer needs the bytecode, so it goes whether or not creation worked.
    // The table stays in its member for the destructor.
    code->Release();
    return SUCCEEDED(created) ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum ShaderImplDX9::OnResetDevice() {
    MarkAllChanged();
    return RESULT_OK;
}

ZMResultEnum ShaderImplDX9::OnUnbind() {
    MarkAllChanged();
    return RESULT_OK;
}

// Any stage other than STAGE_VERTEX reads the pixel table. Unlike GetTextureVariable, this does
// not check the name before making the variable.
ShaderScalarVariableImpl* ShaderImplDX9::GetScalarVariable(const std::string& name, std::int32_t stage) {
    return new ShaderScalarVariableImplDX9(stage == STAGE_VERTEX ? mVertexTable : mPixelTable, this, stage,
                                           name);
}

// Only the pixel program is searched. Null comes back for an unknown name and for a constant that
// is not a sampler, such as a float.
ShaderTextureVariableImpl* ShaderImplDX9::GetTextureVariable(const std::string& name) {
    if (!mPixelTable) {
        return nullptr;
    }
    D3DXHANDLE handle = mPixelTable->GetConstantByName(nullptr, name.c_str());
    D3DXCONSTANT_DESC desc{};
    // On input this is the room in desc, one entry; on output it is the number of entries filled.
    UINT count = 1;
    if (!handle || FAILED(mPixelTable->GetConstantDesc(handle, &desc, &count)) || count == 0 ||
        desc.RegisterSet != D3DXRS_SAMPLER) {
        return nullptr;
    }
    return new ShaderTextureVariableImplDX9(mPixelTable, handle, desc, this, name);
}

}  // namespace render
