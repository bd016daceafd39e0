#pragma once
#include "Platform/D3D9/D3DXTypes.h"
#include "Platform/D3D9/IDirect3DDevice9.h"

// The constants of one compiled program. Set* write the program's constant
// registers on the device: a column-major matrix (HLSL's default) is written
// transposed, one column per register, as Direct3D expects.
struct ID3DXConstantTable : D3D9Unknown {
    // Null when the program has no constant of that name.
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) = 0;
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
    virtual UINT GetSamplerIndex(D3DXHANDLE sampler) = 0;
    virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) = 0;
};
using LPD3DXCONSTANTTABLE = ID3DXConstantTable*;
