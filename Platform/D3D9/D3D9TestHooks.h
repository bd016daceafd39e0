#pragma once
// Hooks for tests only: they let a test drive the device through states a
// real display cannot be asked for on demand.
#include "Platform/D3D9/IDirect3DDevice9.h"

// The next TestCooperativeLevel reports D3DERR_DEVICELOST, later ones
// D3DERR_DEVICENOTRESET until a Reset succeeds; Present fails meanwhile.
void D3D9TestSimulateDeviceLost(IDirect3DDevice9* device);
// Live default-pool resources (the ones Reset requires to be released).
UINT D3D9TestDefaultPoolResourceCount(IDirect3DDevice9* device);
// GL errors raised since the last Present or call (each is logged too).
UINT D3D9TestGlErrorCount(IDirect3DDevice9* device);
// Whether draws into the back buffer have a depth buffer now: the window's own,
// or the one the layer attaches only while the z test is on.
bool D3D9TestBackBufferHasDepth(IDirect3DDevice9* device);
// The GL buffers a vertex buffer has cycled through for its discarding locks.
UINT D3D9TestVertexBufferRingSize(IDirect3DVertexBuffer9* buffer);
// Adjusts the capabilities reported from now on (null restores the real ones).
using D3D9CapsFilter = void (*)(D3DCAPS9& caps);
void D3D9TestSetCapsFilter(D3D9CapsFilter filter);
