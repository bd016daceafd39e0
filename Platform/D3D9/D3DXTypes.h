#pragma once
// The D3DX math and shader-description types the engine uses.
#include "Platform/D3D9/D3D9Types.h"

// Row-major, used with row vectors (v * M), as in D3DX.
struct D3DXMATRIX {
    float m[4][4];
};

struct D3DXVECTOR4 {
    float x, y, z, w;
};

// A constant's handle: what GetConstantByName returned, or a constant's name.
using D3DXHANDLE = const char*;

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

struct ID3DXInclude;
using LPD3DXINCLUDE = ID3DXInclude*;

enum D3DXREGISTER_SET : DWORD { D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3 };

enum D3DXPARAMETER_CLASS : DWORD {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : DWORD {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
};

struct D3DXCONSTANT_DESC {
    LPCSTR Name;
    D3DXREGISTER_SET RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT StructMembers;
    UINT Bytes;
    LPCVOID DefaultValue;
};

// Compile flags. Those that change meaning (matrix packing) are refused; the
// others are optimisation hints without effect here.
constexpr DWORD D3DXSHADER_DEBUG = 0x00000001;
constexpr DWORD D3DXSHADER_SKIPVALIDATION = 0x00000002;
constexpr DWORD D3DXSHADER_SKIPOPTIMIZATION = 0x00000004;
constexpr DWORD D3DXSHADER_PACKMATRIX_ROWMAJOR = 0x00000008;
constexpr DWORD D3DXSHADER_PACKMATRIX_COLUMNMAJOR = 0x00000010;
constexpr DWORD D3DXSHADER_PARTIALPRECISION = 0x00000020;
constexpr DWORD D3DXSHADER_AVOID_FLOW_CONTROL = 0x00000200;
constexpr DWORD D3DXSHADER_PREFER_FLOW_CONTROL = 0x00000400;
constexpr DWORD D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY = 0x00001000;
constexpr DWORD D3DXSHADER_IEEE_STRICTNESS = 0x00002000;
constexpr DWORD D3DXSHADER_OPTIMIZATION_LEVEL0 = 0x00004000;
constexpr DWORD D3DXSHADER_OPTIMIZATION_LEVEL1 = 0x00000000;
constexpr DWORD D3DXSHADER_OPTIMIZATION_LEVEL2 = 0x0000C000;
constexpr DWORD D3DXSHADER_OPTIMIZATION_LEVEL3 = 0x00008000;

constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DHResult(2905);
