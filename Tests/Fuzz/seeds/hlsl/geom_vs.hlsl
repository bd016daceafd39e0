//gVertexShaderGeomText
float4x4 Proj;
struct VS_INPUT
{
	float3 pos		: POSITION;
	float4 "
    "color	: COLOR0;
};
struct VS_OUTPUT
{
	float4 Pos  : POSITION;
	float4 Color: "
    "COLOR0;
};

void vertex_shader(VS_INPUT In, out VS_OUTPUT Out)
{
	Out.Pos = mul(float4(In.pos, "
    "1), Proj);
	Out.Color = In.color;
}
