/*
 * Interface to a texture as a chain of mipmap levels, each locked and unlocked by its own number
 * or taken out as a surface.
 */
#pragma once
#include "Platform/D3D9/IDirect3DSurface9.h"

struct IDirect3DTexture9 : D3D9Unknown {
    virtual DWORD GetLevelCount() = 0;
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
};
using LPDIRECT3DTEXTURE9 = IDirect3DTexture9*;
