/*
 * Finds shader constants by handle or name and writes their values into the device's constant
 * registers. A handle is a pointer to the name stored in the table, so it is valid only while the
 * table lives. The Set methods refuse constants outside the float registers and pass the rest to
 * WriteFloats, which reads the registers, replaces the constant's own floats and writes them back;
 * the device must therefore support reading its constants as well as setting them.
 */
#include "Platform/D3D9/D3DXConstantTableImpl.h"

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/D3D9Log.h"

namespace d3d9gl {
ULONG D3DXConstantTableImpl::Release() {
    ULONG left = --mRefs;
    if (left == 0) delete this;
    return left;
}

const HlslConstant* D3DXConstantTableImpl::Find(D3DXHANDLE handle) const {
    if (!handle) return nullptr;
    // Our handles point at a constant's name; any other pointer is a name.
    for (const HlslConstant& k : mConstants)
        if (handle == k.name.c_str()) return &k;
    // Compares the text, so a plain name works wherever a handle does; the pointer must be to a
    // null-terminated string.
    for (const HlslConstant& k : mConstants)
        if (k.name == handle) return &k;
    return nullptr;
}

D3DXHANDLE D3DXConstantTableImpl::GetConstantByName(D3DXHANDLE parent, LPCSTR name) {
    if (parent) {
        LogError("GetConstantByName: structure members are not supported");
        return nullptr;
    }
    if (!name) return nullptr;
    for (const HlslConstant& k : mConstants)
        if (k.name == name) return k.name.c_str();
    return nullptr;
}

HRESULT D3DXConstantTableImpl::GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) {
    const HlslConstant* k = Find(constant);
    if (!k || !count) return D3DERR_INVALIDCALL;
    // With a count of 0 the description is left untouched, yet the call succeeds and reports 1.
    if (desc && *count >= 1) {
        desc->Name = k->name.c_str();
        desc->RegisterSet = k->registerSet;
        desc->RegisterIndex = k->registerIndex;
        desc->RegisterCount = k->registerCount;
        desc->Class = k->parameterClass;
        desc->Type = k->type;
        desc->Rows = k->rows;
        desc->Columns = k->columns;
        desc->Elements = k->elements;
        desc->StructMembers = 0;
        desc->Bytes = k->bytes;
        desc->DefaultValue = nullptr;
    }
    *count = 1;
    return D3D_OK;
}

UINT D3DXConstantTableImpl::GetSamplerIndex(D3DXHANDLE sampler) {
    const HlslConstant* k = Find(sampler);
    // All ones stands for no sampler: the constant is unknown or lives in another register set.
    if (!k || k->registerSet != D3DXRS_SAMPLER) return static_cast<UINT>(-1);
    return k->registerIndex;
}

HRESULT D3DXConstantTableImpl::WriteFloats(IDirect3DDevice9* device, const HlslConstant& k,
                                           UINT registerOffset, const float* values, UINT count) {
    const UINT reg = k.registerIndex + registerOffset;
    // The starting component applies to the constant's first register only; later registers are
    // filled from x.
    const UINT first = registerOffset == 0 ? k.component : 0;
    // Rounds up to whole registers: one float in w gives (3 + 1 + 3) / 4 = 1, and 16 floats from x
    // give (0 + 16 + 3) / 4 = 4.
    const UINT registers = (first + count + 3) / 4;
    float data[4 * 4];
    // The local buffer holds four registers; 16 floats starting at y would need (1 + 16 + 3) / 4 =
    // 5.
    if (registers > 4) return D3DERR_INVALIDCALL;
    const bool vertex = mStage == ShaderStage::Vertex;
    // Keep the neighbours of packed scalars.
    HRESULT hr = vertex ? device->GetVertexShaderConstantF(reg, data, registers)
                        : device->GetPixelShaderConstantF(reg, data, registers);
    if (FAILED(hr)) return hr;
    std::memcpy(data + first, values, count * sizeof(float));
    return vertex ? device->SetVertexShaderConstantF(reg, data, registers)
                  : device->SetPixelShaderConstantF(reg, data, registers);
}

HRESULT D3DXConstantTableImpl::SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* m) {
    const HlslConstant* k = Find(constant);
    if (!device || !m || !k || k->registerSet != D3DXRS_FLOAT4) return D3DERR_INVALIDCALL;
    // For other classes, bytes / 4 is the number of floats: a 12-byte constant takes the first
    // three elements of row 0.
    if (k->parameterClass != D3DXPC_MATRIX_COLUMNS && k->parameterClass != D3DXPC_MATRIX_ROWS) {
        // Not a matrix: its floats take the matrix's elements in row order.
        return WriteFloats(device, *k, 0, &m->m[0][0], std::min<UINT>(16, k->bytes / 4));
    }
    // A constant may occupy fewer than four registers; the matrix rows or columns beyond them are
    // not written.
    const UINT registers = std::min<UINT>(4, k->registerCount);
    for (UINT r = 0; r < registers; ++r) {
        float v[4];
        // Column storage puts one matrix column in each register, so register 1 gets m[0][1],
        // m[1][1], m[2][1], m[3][1]; row storage gives it row 1 as it stands.
        for (int c = 0; c < 4; ++c)
            v[c] = k->parameterClass == D3DXPC_MATRIX_COLUMNS ? m->m[c][r] : m->m[r][c];
        HRESULT hr = WriteFloats(device, *k, r, v, 4);
        // Registers written before the failure keep their new values.
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}

HRESULT D3DXConstantTableImpl::SetVector(IDirect3DDevice9* device, D3DXHANDLE constant,
                                         const D3DXVECTOR4* v) {
    const HlslConstant* k = Find(constant);
    if (!device || !v || !k || k->registerSet != D3DXRS_FLOAT4) return D3DERR_INVALIDCALL;
    const float values[4] = {v->x, v->y, v->z, v->w};
    // A two-column vector takes x and y only, leaving the rest of its register to its neighbours;
    // classes other than scalar and vector take all four.
    UINT count = k->parameterClass == D3DXPC_SCALAR || k->parameterClass == D3DXPC_VECTOR ? k->columns : 4;
    return WriteFloats(device, *k, 0, values, std::min<UINT>(4, count));
}

HRESULT D3DXConstantTableImpl::SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) {
    const HlslConstant* k = Find(constant);
    if (!device || !k || k->registerSet != D3DXRS_FLOAT4) return D3DERR_INVALIDCALL;
    // Only the first component changes, even when the constant is larger.
    return WriteFloats(device, *k, 0, &value, 1);
}
}  // namespace d3d9gl
