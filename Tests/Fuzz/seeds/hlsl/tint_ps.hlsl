//gPixelShaderTexturedTintText
texture g_MeshTexture;
sampler TextureSampler "
    "=
sampler_state
{
	Texture = <g_MeshTexture>;
	MipFilter = LINEAR;
	MinFilter = "
    "LINEAR;
	MagFilter = LINEAR;
};
struct PS_INPUT
{
	float4 Pos  : POSITION;
	float4 Color: "
    "COLOR0;
	float2 TuTv : TEXCOORD0;
	float2 Tint:  TEXCOORD1;
};

void pixel_shader(PS_INPUT "
    "Input, out float4 vColorOut: COLOR0)
{
	float4 t = tex2D(TextureSampler, "
    "Input.TuTv);
	vColorOut.rgb = t.rgb*Input.Tint.y + Input.Color.rgb*Input.Tint.x;
	vColorOut.a = "
    "t.a*Input.Color.a;
}