#pragma once
// The whole Direct3D 9 surface of the layer: Direct3D's names, types and
// constants for the subset the engine uses, over OpenGL 3.3 core.
//
// What differs underneath, so that callers need not care:
// - Pixel centres are Direct3D's (the vertex stage moves positions half a
//   pixel), so geometry offset by -0.5 maps texels 1:1.
// - Render targets, texture rows, viewport and scissor are top row first.
// - D3DCOLOR and A8R8G8B8 data are used as stored (B, G, R, A in memory).
// - The depth-stencil surface exists only while the z test is on.
// - Shaders come from D3DXCompileShader (D3DX9Shader.h) only.
#include "Platform/D3D9/IDirect3D9.h"
