#pragma once
// The D3DX shader compiler: HLSL through glslang's HLSL front end to SPIR-V,
// then SPIRV-Cross to GLSL 3.30. Profiles "vs_1_1" and "ps_2_0".
#include "Platform/D3D9/ID3DXBuffer.h"
#include "Platform/D3D9/ID3DXConstantTable.h"

// On failure the error buffer (when asked for) holds the compiler's message
// text, null-terminated. The effect-file forms `texture X;` and
// `sampler S = sampler_state { ... };` are accepted; the sampler state block
// is ignored, as D3DXCompileShader ignores it (sampler states come from the
// device).
HRESULT D3DXCompileShader(LPCSTR srcData, UINT srcDataLen, const D3DXMACRO* defines, LPD3DXINCLUDE include,
                          LPCSTR functionName, LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader,
                          LPD3DXBUFFER* errorMsgs, LPD3DXCONSTANTTABLE* constantTable);
