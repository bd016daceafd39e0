#pragma once
// HLSL to GLSL 3.30: glslang's HLSL front end to SPIR-V, SPIRV-Cross to GLSL.
// The GLSL follows the layer's conventions: vertex inputs at the attribute
// location of their semantic, varyings named after their semantic, the float
// constants flattened into one vec4 register array per stage ("zm_vc" /
// "zm_pc"), samplers named "zm_s<register>", and a vertex epilogue that moves
// the position to Direct3D 9's pixel centres and depth range ("zm_posfix").
#include <string>
#include <vector>

#include "Platform/D3D9/D3DXTypes.h"
#include "Platform/D3D9/ShaderBlob.h"

namespace d3d9gl {
// The GLSL's second line lists the semantics passed between the programs:
// "// zm_varyings COLOR0 TEXCOORD0". A vertex program's epilogue holds the
// marker line where the device adds outputs a pixel program needs but the
// vertex program does not write (Direct3D gives them 0, 0, 0, 1).
inline constexpr char kVaryingsTag[] = "// zm_varyings";
inline constexpr char kExtraOutputsMarker[] = "// zm_extra_outputs";
// Samplers s0 to s14: the device's texture units (the last one does uploads).
inline constexpr unsigned kMaxSamplerRegisters = 15;

struct HlslConstant {
    std::string name;
    D3DXREGISTER_SET registerSet = D3DXRS_FLOAT4;
    UINT registerIndex = 0;
    UINT registerCount = 0;
    UINT component = 0;  // first float within the register (packed scalars)
    D3DXPARAMETER_CLASS parameterClass = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
    UINT rows = 1;
    UINT columns = 1;
    UINT elements = 1;
    UINT bytes = 4;
};

struct HlslProgram {
    std::string glsl;
    std::vector<HlslConstant> constants;
    UINT constRegisters = 0;
};

struct HlslDefine {
    std::string name;
    std::string value;
};

// False on failure, with the compiler's message text in `messages`.
bool CompileHlsl(const std::string& source, const std::vector<HlslDefine>& defines, const std::string& entry,
                 ShaderStage stage, HlslProgram* program, std::string* messages);
}  // namespace d3d9gl
