/*
 * A reference-counted table of one compiled shader's constants, which answers lookups and sets
 * values through a device passed to each call. Handles point at the names inside mConstants, so
 * that vector must not be changed after construction. The stage chooses between the vertex and the
 * pixel shader registers.
 */
#pragma once
#include <atomic>
#include <vector>

#include "Platform/D3D9/HlslCompiler.h"
#include "Platform/D3D9/ID3DXConstantTable.h"

namespace d3d9gl {
class D3DXConstantTableImpl final : public ID3DXConstantTable {
public:
    D3DXConstantTableImpl(ShaderStage stage, std::vector<HlslConstant> constants)
        : mStage(stage), mConstants(std::move(constants)) {}

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) override;
    HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) override;
    UINT GetSamplerIndex(D3DXHANDLE sampler) override;
    HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) override;
    HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) override;
    HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) override;

private:
    const HlslConstant* Find(D3DXHANDLE handle) const;
    // Writes `count` floats starting at the constant's first component.
    HRESULT WriteFloats(IDirect3DDevice9* device, const HlslConstant& k, UINT registerOffset,
                        const float* values, UINT count);

    // Starts at 1 for the creator's own reference, so a new table needs no AddRef before its first
    // Release.
    std::atomic<ULONG> mRefs{1};
    ShaderStage mStage;
    std::vector<HlslConstant> mConstants;
};
}  // namespace d3d9gl
