#pragma once
#include "Platform/D3D9/D3D9Unknown.h"

// A surface: the back buffer, a level of a texture (which shares the
// texture's reference count) or an off-screen system-memory surface.
struct IDirect3DSurface9 : D3D9Unknown {
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};
using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;
