/*
 * Handle to a pixel program, with nothing beyond the base interface.
 */
#pragma once
#include "Platform/D3D9/D3D9Unknown.h"

struct IDirect3DPixelShader9 : D3D9Unknown {};
using LPDIRECT3DPIXELSHADER9 = IDirect3DPixelShader9*;
