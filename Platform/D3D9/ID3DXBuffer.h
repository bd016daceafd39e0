/*
 * Interface to a block of bytes, read through pointer and size.
 */
#pragma once
#include "Platform/D3D9/D3D9Unknown.h"

struct ID3DXBuffer : D3D9Unknown {
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;
