#pragma once
// The whole Direct3D 9 surface of the layer.
#include "Platform/D3D9/IDirect3D9.h"
