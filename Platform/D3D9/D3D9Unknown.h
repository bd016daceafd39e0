#pragma once
// Reference counting shared by every interface of the layer, as COM objects
// count theirs: the object is destroyed when Release brings the count to zero.
#include "Platform/D3D9/D3D9Types.h"

struct D3D9Unknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~D3D9Unknown() = default;
};
