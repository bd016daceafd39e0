#pragma once
// How the layer finds the SDL window behind a window handle: a registered
// finder, else the window layer's own windows (win32::GetSdlWindow), else a
// handle made by D3D9HandleFromSdlWindow (an SDL window id, for windows made
// with SDL directly). Windows the layer draws into must be created with
// SDL_WINDOW_OPENGL; made after D3D9PrepareWindowAttributes, their default
// framebuffer also carries no depth buffer of its own (the layer makes depth
// only while the z test is on, and uses the window's when it has one).
#include "Platform/Win32/Win32Types.h"

struct SDL_Window;

using D3D9WindowFinder = SDL_Window* (*)(HWND);
void D3D9SetWindowFinder(D3D9WindowFinder finder);
HWND D3D9HandleFromSdlWindow(SDL_Window* window);
SDL_Window* D3D9FindSdlWindow(HWND hwnd);
// Sets the SDL OpenGL attributes for windows made afterwards (3.3 core,
// double-buffered, no depth or stencil).
void D3D9PrepareWindowAttributes();
