#pragma once
#include "Platform/D3D9/D3D9Unknown.h"

// Lock with D3DLOCK_DISCARD hands out fresh storage without waiting for draws
// that still read the old contents.
struct IDirect3DVertexBuffer9 : D3D9Unknown {
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};
using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;
