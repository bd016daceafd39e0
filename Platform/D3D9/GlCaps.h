#pragma once
#include "Platform/D3D9/D3D9Types.h"

namespace d3d9gl {
// The capabilities of the current GL context (or typical ones without one).
D3DCAPS9 QueryGlCaps();
// Applies the test hook's filter, if any.
void FilterCaps(D3DCAPS9& caps);
}  // namespace d3d9gl
