/*
 * Interface to an index buffer, whose contents are reached between a Lock and its Unlock.
 */
#pragma once
#include "Platform/D3D9/D3D9Unknown.h"

struct IDirect3DIndexBuffer9 : D3D9Unknown {
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};
using LPDIRECT3DINDEXBUFFER9 = IDirect3DIndexBuffer9*;
