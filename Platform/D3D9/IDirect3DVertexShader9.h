/*
 * Handle to a vertex program, with nothing beyond the base interface.
 */
#pragma once
#include "Platform/D3D9/D3D9Unknown.h"

struct IDirect3DVertexShader9 : D3D9Unknown {};
using LPDIRECT3DVERTEXSHADER9 = IDirect3DVertexShader9*;
