#pragma once
// Rewrites the Direct3D 9 effect-file forms that glslang's HLSL front end does
// not take into forms it does, keeping every line where it was so that the
// compiler's line numbers still point into the original text:
//   texture T;                                  -> removed
//   sampler S = sampler_state { ... };          -> sampler2D S;
//   sampler S;                                  -> sampler2D S;
// each with or without a register binding after the name (": register(s0)").
// Only declarations at file scope are touched; comments are left alone.
#include <string>

namespace d3d9gl {
std::string PrepareHlsl(const char* text, std::size_t length);
}
