// Vertex layout, shaders, constants and draws.
#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlIndexBuffer.h"
#include "Platform/D3D9/GlShader.h"
#include "Platform/D3D9/GlVertexBuffer.h"
#include "Platform/D3D9/HlslCompiler.h"
#include "Platform/D3D9/ShaderSemantics.h"

namespace d3d9gl {
namespace {
// One vertex attribute in the terms glVertexAttribPointer takes. The offset counts bytes from the
// start of a vertex; ApplyVertexLayout adds the stream offset. The location doubles as a bit
// number in a 32-bit mask, so it must stay below 32.
struct Element {
    int location;
    GLint size;
    GLenum type;
    GLboolean normalized;
    UINT offset;
};

// The attributes an FVF feeds, with their offsets; returns the vertex size.
UINT FvfElements(DWORD fvf, Element* out, int* count) {
    // The tests below follow the order in which an FVF vertex lies in memory, since each offset is
    // the sum of the parts before it. Position, diffuse and one two-float texture set give offsets
    // 0, 12 and 16 and a size of 24. At most 13 elements are written (five single ones and eight
    // texture sets), so the callers' arrays of 16 suffice.
    int n = 0;
    UINT offset = 0;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZ || position == D3DFVF_XYZW) {
        const GLint size = position == D3DFVF_XYZ ? 3 : 4;
        out[n++] = {kAttribPosition, size, GL_FLOAT, GL_FALSE, offset};
        offset += static_cast<UINT>(size) * 4;
    }
    if (fvf & D3DFVF_NORMAL) {
        out[n++] = {kAttribNormal, 3, GL_FLOAT, GL_FALSE, offset};
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        out[n++] = {kAttribPointSize, 1, GL_FLOAT, GL_FALSE, offset};
        offset += 4;
    }
    // D3DCOLOR is B, G, R, A in memory: GL_BGRA reads it as such.
    if (fvf & D3DFVF_DIFFUSE) {
        // GL accepts GL_BGRA as a size only together with unsigned bytes and normalization, so
        // these three arguments belong together. Each byte reaches the shader as 0.0 to 1.0.
        out[n++] = {kAttribColor0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset};
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        out[n++] = {kAttribColor1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset};
        offset += 4;
    }
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (DWORD i = 0; i < sets && i < 8; ++i) {
        // Every texture set has a two-bit size code, starting at bit 16. Code 0 means two floats,
        // so a format that leaves these bits clear gets plain 2D coordinates; codes 1, 2 and 3
        // mean three, four and one. For set 1 the code is in bits 18 and 19.
        static const GLint kSizes[4] = {2, 3, 4, 1};
        const GLint size = kSizes[(fvf >> (16 + 2 * i)) & 3];
        out[n++] = {kAttribTexCoord0 + static_cast<int>(i), size, GL_FLOAT, GL_FALSE, offset};
        offset += static_cast<UINT>(size) * 4;
    }
    *count = n;
    return offset;
}

// Turns a primitive count into a GL mode and a vertex or index count: 4 triangles take 12 vertices
// as a list but 6 as a strip or fan. On false the outputs are left unset, so callers must return
// before reading them.
bool GlPrimitive(D3DPRIMITIVETYPE type, UINT primitives, GLenum* mode, GLsizei* vertices) {
    switch (type) {
        case D3DPT_POINTLIST:
            *mode = GL_POINTS, *vertices = static_cast<GLsizei>(primitives);
            return true;
        case D3DPT_LINELIST:
            *mode = GL_LINES, *vertices = static_cast<GLsizei>(primitives * 2);
            return true;
        case D3DPT_LINESTRIP:
            *mode = GL_LINE_STRIP, *vertices = static_cast<GLsizei>(primitives + 1);
            return true;
        case D3DPT_TRIANGLELIST:
            *mode = GL_TRIANGLES, *vertices = static_cast<GLsizei>(primitives * 3);
            return true;
        case D3DPT_TRIANGLESTRIP:
            *mode = GL_TRIANGLE_STRIP, *vertices = static_cast<GLsizei>(primitives + 2);
            return true;
        case D3DPT_TRIANGLEFAN:
            *mode = GL_TRIANGLE_FAN, *vertices = static_cast<GLsizei>(primitives + 2);
            return true;
    }
    return false;
}
}  // namespace

HRESULT GlDevice::SetFVF(DWORD fvf) {
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    // The upper 16 bits are let through because they hold the texture coordinate sizes that
    // FvfElements decodes.
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                        D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
    // A format without a position is accepted here and refused by PrepareDraw when something is
    // drawn with it. The limit of eight sets matches the loop in FvfElements, which would
    // otherwise leave later sets out of the vertex size.
    if ((fvf & ~known) || (position != 0 && position != D3DFVF_XYZ && position != D3DFVF_XYZW) ||
        ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) > 8) {
        LogError(
            "SetFVF: unsupported vertex format 0x%x (pre-transformed and blended positions are not "
            "supported)",
            static_cast<unsigned>(fvf));
        return D3DERR_INVALIDCALL;
    }
    if (fvf != mFvf) {
        mFvf = fvf;
        mLayoutDirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = mFvf;
    return D3D_OK;
}

// Records the stream and leaves the GL work to the next draw. Attribute pointers capture the
// buffer, the offset and the stride together, so a change in any one of them makes the layout
// dirty. A null buffer is stored too; PrepareDraw then refuses to draw.
HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (stream != 0) {
        LogError("SetStreamSource: only stream 0 is supported");
        return D3DERR_INVALIDCALL;
    }
    auto* vb = static_cast<GlVertexBuffer*>(buffer);
    if (vb != mStream || offset != mStreamOffset || stride != mStreamStride) {
        mStream = vb;
        mStreamOffset = offset;
        mStreamStride = stride;
        mLayoutDirty = true;
    }
    return D3D_OK;
}

// The new buffer is bound by the next indexed draw. Non-indexed draws leave the dirty flag
// standing.
HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
    auto* ib = static_cast<GlIndexBuffer*>(buffer);
    if (ib != mIndices) {
        mIndices = ib;
        mIndicesDirty = true;
    }
    return D3D_OK;
}

// A GL program belongs to a pair of shaders, so a change on either side sends the next draw back
// to FindProgram.
HRESULT GlDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    auto* vs = static_cast<GlVertexShader*>(shader);
    if (vs != mVertexShader) {
        mVertexShader = vs;
        mProgramDirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
    auto* ps = static_cast<GlPixelShader*>(shader);
    if (ps != mPixelShader) {
        mPixelShader = ps;
        mProgramDirty = true;
    }
    return D3D_OK;
}

namespace {
// Moves whole registers of four floats between the caller and the CPU-side copy; GL is not
// touched. Callers pass null for the direction they do not use, so both pointers being null means
// the application itself passed null.
HRESULT CopyConstants(std::vector<float>& regs, UINT limit, UINT start, const float* data, UINT count,
                      bool set, float* out) {
    // Comparing count with limit - start avoids the wrap that start + count could suffer. With a
    // limit of 256 and a start of 250, a count of 10 exceeds the remaining 6 and is refused.
    if ((!data && !out) || start > limit || count > limit - start) {
        LogError("shader constants %u+%u outside the %u registers", start, count, limit);
        return D3DERR_INVALIDCALL;
    }
    if (set)
        std::memcpy(regs.data() + start * 4, data, count * 4 * sizeof(float));
    else
        std::memcpy(out, regs.data() + start * 4, count * 4 * sizeof(float));
    return D3D_OK;
}
}  // namespace

HRESULT GlDevice::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    HRESULT hr = CopyConstants(mVertexConsts, kVertexConstRegisters, start, data, count, true, nullptr);
    // The version tells UploadConstants that programs hold old values. It moves only on success,
    // since a refused call leaves the registers unchanged.
    if (SUCCEEDED(hr)) ++mVertexConstVersion;
    return hr;
}

HRESULT GlDevice::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
    return CopyConstants(mVertexConsts, kVertexConstRegisters, start, nullptr, count, false, data);
}

HRESULT GlDevice::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    HRESULT hr = CopyConstants(mPixelConsts, kPixelConstRegisters, start, data, count, true, nullptr);
    if (SUCCEEDED(hr)) ++mPixelConstVersion;
    return hr;
}

HRESULT GlDevice::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
    return CopyConstants(mPixelConsts, kPixelConstRegisters, start, nullptr, count, false, data);
}

// Returns the linked program for the current shader pair, building it on first use. Pairs are
// compared by pointer, and both shaders must be set, which PrepareDraw checks first. The result
// points into mPrograms.
GlDevice::Program* GlDevice::FindProgram() {
    for (Program& p : mPrograms)
        if (p.vs == mVertexShader && p.ps == mPixelShader) return &p;
    Program p{mVertexShader, mPixelShader, glCreateProgram(), -1, -1, -1, 0, 0, 0, 0, 0};
    // Semantics the pixel program reads but the vertex program does not
    // write get (0, 0, 0, 1) from a variant of the vertex program.
    std::string declarations, writes;
    const auto& written = mVertexShader->Varyings();
    for (const std::string& semantic : mPixelShader->Varyings())
        if (std::find(written.begin(), written.end(), semantic) == written.end()) {
            declarations += "out vec4 zm_v4_" + semantic + ";\n";
            writes += "zm_v4_" + semantic + " = vec4(0.0, 0.0, 0.0, 1.0);\n    ";
        }
    GLuint variant = 0;
    // When the vertex program already writes everything needed, its own shader object is attached
    // and no variant is compiled.
    if (!writes.empty()) {
        std::string glsl = mVertexShader->Glsl();
        const std::size_t marker = glsl.find(kExtraOutputsMarker);
        const std::size_t epilogue = glsl.find("uniform vec4 zm_posfix;");
        // Declarations have to stand at global scope ahead of the assignments that use them, hence
        // the order check. If either text is not found, variant stays 0 and the plain vertex
        // shader is linked.
        if (marker != std::string::npos && epilogue != std::string::npos && epilogue < marker) {
            // The later position is filled first. Inserting the declarations first would shift the
            // text and make marker point too early.
            glsl.insert(marker, writes);
            glsl.insert(epilogue, declarations);
            variant = CompileGlsl(glsl, ShaderStage::Vertex);
        }
    }
    glAttachShader(p.id, variant ? variant : mVertexShader->Id());
    glAttachShader(p.id, mPixelShader->Id());
    glLinkProgram(p.id);
    // The variant serves this one program, and a linked program no longer needs its shader
    // objects. The shaders' own objects are kept because other pairs may link them.
    if (variant) {
        glDetachShader(p.id, variant);
        glDeleteShader(variant);
    }
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p.id, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length) + 1, '\0');
        glGetProgramInfoLog(p.id, length, nullptr, log.data());
        LogError("linking a vertex and a pixel shader failed: %s", log.c_str());
        glDeleteProgram(p.id);
        p.id = 0;  // remembered, so the failure is not retried every draw
    } else {
        p.vcLocation = glGetUniformLocation(p.id, "zm_vc");
        p.pcLocation = glGetUniformLocation(p.id, "zm_pc");
        p.posfixLocation = glGetUniformLocation(p.id, "zm_posfix");
        p.vcCount = static_cast<GLsizei>(mVertexShader->ConstRegisters());
        p.pcCount = static_cast<GLsizei>(mPixelShader->ConstRegisters());
        // glUniform1i writes to the program in use, so it must be bound before the loop. Recording
        // it in mGl keeps PrepareDraw from binding it again.
        glUseProgram(p.id);
        mGl.program = p.id;
        // Sampler uniform N reads texture unit N, the numbering ApplySamplers binds by. Uniform
        // values stay with the program, so once is enough.
        for (UINT i = 0; i < kMaxSamplers; ++i) {
            GLint location = glGetUniformLocation(p.id, ("zm_s" + std::to_string(i)).c_str());
            if (location >= 0) glUniform1i(location, static_cast<GLint>(i));
        }
    }
    mPrograms.push_back(p);
    return &mPrograms.back();
}

// Uniforms belong to a program, so each one remembers the version it last received. If the device
// is at version 7 and the program at 5, the registers are sent once and later draws skip them
// until the next change. The program must be in use when this runs.
void GlDevice::UploadConstants(Program& p) {
    if (p.vcLocation >= 0 && p.vcVersion != mVertexConstVersion) {
        glUniform4fv(p.vcLocation, p.vcCount, mVertexConsts.data());
        p.vcVersion = mVertexConstVersion;
    }
    if (p.pcLocation >= 0 && p.pcVersion != mPixelConstVersion) {
        glUniform4fv(p.pcLocation, p.pcCount, mPixelConsts.data());
        p.pcVersion = mPixelConstVersion;
    }
    if (p.posfixLocation >= 0 && p.posfixVersion != mPosfixVersion) {
        glUniform4fv(p.posfixLocation, 1, mPosfix);
        p.posfixVersion = mPosfixVersion;
    }
}

// Needs a non-null mStream, which PrepareDraw ensures.
void GlDevice::ApplyVertexLayout() {
    mLayoutDirty = false;
    // The buffer has to be bound before the pointers are set, because glVertexAttribPointer
    // captures the current array buffer.
    if (mGl.arrayBuffer != mStream->Id()) {
        glBindBuffer(GL_ARRAY_BUFFER, mStream->Id());
        mGl.arrayBuffer = mStream->Id();
    }
    Element elements[16];
    int count = 0;
    const UINT size = FvfElements(mFvf, elements, &count);
    // A stride of zero stands for the size of the FVF vertex. It cannot be handed to GL as zero,
    // which would treat each attribute as tightly packed on its own.
    const auto stride = static_cast<GLsizei>(mStreamStride ? mStreamStride : size);
    std::uint32_t enabled = 0;
    for (int i = 0; i < count; ++i) {
        const Element& e = elements[i];
        glVertexAttribPointer(
            static_cast<GLuint>(e.location), e.size, e.type, e.normalized, stride,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(mStreamOffset + e.offset)));
        enabled |= 1u << e.location;
    }
    // Just the differences from the previous layout reach GL. Going from locations 0 and 2 to 0
    // and 1 enables 1, disables 2 and leaves 0 alone.
    for (int loc = 0; loc < kAttribCount; ++loc) {
        const std::uint32_t bit = 1u << loc;
        if ((enabled & bit) && !(mGl.enabledAttribs & bit))
            glEnableVertexAttribArray(static_cast<GLuint>(loc));
        if (!(enabled & bit) && (mGl.enabledAttribs & bit)) {
            glDisableVertexAttribArray(static_cast<GLuint>(loc));
            // A disabled attribute feeds the shader a constant: opaque white for the two colors,
            // (0, 0, 0, 1) for the rest.
            const float w = (loc == kAttribColor0 || loc == kAttribColor1) ? 1.0f : 0.0f;
            glVertexAttrib4f(static_cast<GLuint>(loc), w, w, w, 1.0f);
        }
    }
    mGl.enabledAttribs = enabled;
}

// GL reads whatever lies past a buffer's end; a draw must stay inside.
bool GlDevice::VerticesFit(UINT first, UINT count) const {
    int n = 0;
    Element elements[16];
    // This must follow the same stride rule as ApplyVertexLayout, or the check would measure
    // another range than the draw reads.
    const UINT stride = mStreamStride ? mStreamStride : FvfElements(mFvf, elements, &n);
    // The sum is taken in 64 bits so that large arguments cannot wrap. Vertices 10+20 with a
    // stride of 24 and no stream offset end at byte 720; the last vertex counts with its full
    // stride.
    const std::uint64_t end =
        static_cast<std::uint64_t>(mStreamOffset) + (static_cast<std::uint64_t>(first) + count) * stride;
    if (end > mStream->Length()) {
        LogError("draw of vertices %u+%u outside a vertex buffer of %u bytes", first, count,
                 mStream->Length());
        return false;
    }
    return true;
}

// S_FALSE: nothing to draw (the device is lost).
HRESULT GlDevice::PrepareDraw(bool indexed) {
    if (mLost != LostState::Ok) return S_FALSE;
    if (!mVertexShader || !mPixelShader) {
        LogError("draw without a vertex and a pixel shader: fixed-function drawing is not supported");
        return D3DERR_INVALIDCALL;
    }
    if (!mStream || (mFvf & D3DFVF_POSITION_MASK) == 0 || (indexed && !mIndices)) {
        LogError("draw without a vertex format, a vertex buffer%s", indexed ? " or an index buffer" : "");
        return D3DERR_INVALIDCALL;
    }
    // The target comes first because a new one requires the depth setup to be done again, even if
    // no depth state changed.
    if (mTargetDirty) {
        BindTarget();
        mDepthDirty = true;
    }
    if (mDepthDirty) {
        HRESULT hr = PrepareDepth(mRenderStates[D3DRS_ZENABLE] != D3DZB_FALSE);
        if (FAILED(hr)) return hr;
    }
    if (mViewportDirty) ApplyViewportAndScissor();
    if (mRasterDirty) ApplyRasterState();
    if (mTextureDirty | mSamplerDirty) ApplySamplers();
    if (mProgramDirty || !mCurrentProgram) {
        mCurrentProgram = FindProgram();
        mProgramDirty = false;
    }
    // A pair that failed to link stays cached with id 0, so each draw with it fails here.
    if (!mCurrentProgram->id) return D3DERR_INVALIDCALL;
    if (mGl.program != mCurrentProgram->id) {
        glUseProgram(mCurrentProgram->id);
        mGl.program = mCurrentProgram->id;
    }
    // This has to follow glUseProgram, since glUniform4fv writes to the program in use.
    UploadConstants(*mCurrentProgram);
    if (mLayoutDirty) ApplyVertexLayout();
    if (indexed && mIndicesDirty) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndices->Id());
        mIndicesDirty = false;
    }
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    GLenum mode;
    GLsizei vertices;
    if (!GlPrimitive(type, primitiveCount, &mode, &vertices)) {
        LogError("DrawPrimitive: unsupported primitive type %u", static_cast<unsigned>(type));
        return D3DERR_INVALIDCALL;
    }
    // Zero primitives must stop here: a strip would otherwise still ask for two vertices.
    if (primitiveCount == 0) return D3D_OK;
    HRESULT hr = PrepareDraw(false);
    // S_FALSE from a lost device is reported to the application as success.
    if (hr != D3D_OK) return FAILED(hr) ? hr : D3D_OK;
    // The check reads mStream, so it has to come after PrepareDraw has ruled out null.
    if (!VerticesFit(startVertex, static_cast<UINT>(vertices))) return D3DERR_INVALIDCALL;
    glDrawArrays(mode, static_cast<GLint>(startVertex), vertices);
    return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                       UINT numVertices, UINT startIndex, UINT primitiveCount) {
    GLenum mode;
    GLsizei indices;
    if (!GlPrimitive(type, primitiveCount, &mode, &indices)) {
        LogError("DrawIndexedPrimitive: unsupported primitive type %u", static_cast<unsigned>(type));
        return D3DERR_INVALIDCALL;
    }
    if (primitiveCount == 0) return D3D_OK;
    HRESULT hr = PrepareDraw(true);
    if (hr != D3D_OK) return FAILED(hr) ? hr : D3D_OK;
    // The end of the index range in bytes: 12 listed triangles from index 6 with two-byte indices
    // end at (6 + 36) * 2 = 84.
    const std::uint64_t indexEnd =
        (static_cast<std::uint64_t>(startIndex) + static_cast<UINT>(indices)) * mIndices->IndexSize();
    // The vertex range is relative to baseVertexIndex, so it starts at the sum of the two. A
    // negative base is refused before the cast could turn it into a huge number.
    if (indexEnd > mIndices->Length() || baseVertexIndex < 0 ||
        !VerticesFit(static_cast<UINT>(baseVertexIndex) + minVertexIndex, numVertices)) {
        LogError("DrawIndexedPrimitive: indices or vertex range outside their buffers");
        return D3DERR_INVALIDCALL;
    }
    const auto* offset =
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * mIndices->IndexSize());
    // The end of the range is inclusive and excludes the base vertex: 24 vertices from 0 give 0 to
    // 23. With numVertices zero the subtraction could wrap, so the call without a range is used.
    if (numVertices > 0)
        glDrawRangeElementsBaseVertex(mode, minVertexIndex, minVertexIndex + numVertices - 1, indices,
                                      mIndices->GlType(), offset, baseVertexIndex);
    else
        glDrawElementsBaseVertex(mode, indices, mIndices->GlType(), offset, baseVertexIndex);
    return D3D_OK;
}
}  // namespace d3d9gl
