/*
 * Keeps HLSL source as string constants, to be compiled at run time with the entry points
 * vertex_shader and pixel_shader. Each vertex program multiplies a row vector by Proj, so the
 * matrix must carry its translation in the fourth row. A pixel program reads what its vertex
 * partner wrote under the same semantics, so the two texts of a pair have to change together.
 */
#pragma once
// The engine's three built-in shader pairs, exactly as the renderer compiles them.

namespace d3d9test {
// The position has three components and gets w = 1 here, without which the translation in Proj
// would be lost.
inline constexpr const char kGeomVs[] =
    "//gVertexShaderGeomText\nfloat4x4 Proj;\nstruct VS_INPUT\n{\n\tfloat3 pos\t\t: POSITION;\n\tfloat4 "
    "color\t: COLOR0;\n};\nstruct VS_OUTPUT\n{\n\tfloat4 Pos  : POSITION;\n\tfloat4 Color: "
    "COLOR0;\n};\n\nvoid vertex_shader(VS_INPUT In, out VS_OUTPUT Out)\n{\n\tOut.Pos = mul(float4(In.pos, "
    "1), Proj);\n\tOut.Color = In.color;\n}\n";
// Outputs the interpolated vertex colour; no texture is read.
inline constexpr const char kGeomPs[] =
    "//gPixelShaderGeomText\nstruct PS_INPUT\n{\n\tfloat4 Pos  : POSITION;\n\tfloat4 Color: "
    "COLOR0;\n};\n\nvoid pixel_shader(PS_INPUT Input, out float4 vColorOut: COLOR0)\n{\n\tvColorOut = "
    "Input.Color;\n}";
// The position brings its own w. colorSpec is part of the input but is not passed on, so it has no
// effect in this pair.
inline constexpr const char kTexturedMultVs[] =
    "//gVertexShaderTexturedMultText\nfloat4x4 Proj;\nstruct VS_INPUT\n{\n\tfloat4 pos\t\t: "
    "POSITION;\n\tfloat4 color\t: COLOR0;\n\tfloat4 colorSpec: COLOR1;\n\tfloat2 TuTv\t\t: "
    "TEXCOORD0;\n};\nstruct VS_OUTPUT\n{\n\tfloat4 Pos  : POSITION;\n\tfloat4 Color: COLOR0;\n\tfloat2 TuTv "
    ": TEXCOORD0;\n};\n\nvoid vertex_shader(VS_INPUT In, out VS_OUTPUT Out)\n{\n\tOut.Pos = mul(In.pos, "
    "Proj);\n\tOut.TuTv = In.TuTv;\n\tOut.Color = In.color;\n}\n";
// Multiplies texel and vertex colour channel by channel, alpha included: 0.5 times 0.5 gives 0.25.
inline constexpr const char kTexturedMultPs[] =
    "//gPixelShaderTexturedMultText\ntexture g_MeshTexture;\nsampler TextureSampler "
    "=\nsampler_state\n{\n\tTexture = <g_MeshTexture>;\n\tMipFilter = LINEAR;\n\tMinFilter = "
    "LINEAR;\n\tMagFilter = LINEAR;\n};\nstruct PS_INPUT\n{\n\tfloat4 Pos  : POSITION;\n\tfloat4 Color: "
    "COLOR0;\n\tfloat2 TuTv : TEXCOORD0;\n};\n\nvoid pixel_shader(PS_INPUT Input, out float4 vColorOut: "
    "COLOR0)\n{\n\tvColorOut = Input.Color*tex2D(TextureSampler, Input.TuTv);\n}";
// Sends green and blue of the second colour on as Tint.x and Tint.y; its red and alpha are not
// used.
inline constexpr const char kTexturedTintVs[] =
    "//gVertexShaderTexturedTintText\nfloat4x4 Proj;\nstruct VS_INPUT\n{\n\tfloat4 pos\t\t: "
    "POSITION;\n\tfloat4 color\t: COLOR0;\n\tfloat4 colorSpec: COLOR1;\n\tfloat2 TuTv\t\t: "
    "TEXCOORD0;\n};\nstruct VS_OUTPUT\n{\n\tfloat4 Pos  : POSITION;\n\tfloat4 Color: COLOR0;\n\tfloat2 TuTv "
    ": TEXCOORD0;\n\tfloat2 Tint:  TEXCOORD1;\n};\n\nvoid vertex_shader(VS_INPUT In, out VS_OUTPUT "
    "Out)\n{\n\tOut.Pos = mul(In.pos, Proj);\n\tOut.TuTv = In.TuTv;\n\tOut.Tint.xy = "
    "In.colorSpec.gb;\n\tOut.Color = In.color;\n}\n";
// Tint.x weighs the vertex colour and Tint.y the texel. Green 1 with blue 0 gives the flat vertex
// colour, green 0 with blue 1 the texture's own. Alpha is the product of both alphas either way.
inline constexpr const char kTexturedTintPs[] =
    "//gPixelShaderTexturedTintText\ntexture g_MeshTexture;\nsampler TextureSampler "
    "=\nsampler_state\n{\n\tTexture = <g_MeshTexture>;\n\tMipFilter = LINEAR;\n\tMinFilter = "
    "LINEAR;\n\tMagFilter = LINEAR;\n};\nstruct PS_INPUT\n{\n\tfloat4 Pos  : POSITION;\n\tfloat4 Color: "
    "COLOR0;\n\tfloat2 TuTv : TEXCOORD0;\n\tfloat2 Tint:  TEXCOORD1;\n};\n\nvoid pixel_shader(PS_INPUT "
    "Input, out float4 vColorOut: COLOR0)\n{\n\tfloat4 t = tex2D(TextureSampler, "
    "Input.TuTv);\n\tvColorOut.rgb = t.rgb*Input.Tint.y + Input.Color.rgb*Input.Tint.x;\n\tvColorOut.a = "
    "t.a*Input.Color.a;\n}";
}  // namespace d3d9test
