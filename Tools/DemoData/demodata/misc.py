"""The small files: configuration, splash logos, side and loading pictures,
the mob shader, the income icon."""


from PIL import Image

from . import draw as D
from .draw import Canvas

CONFIG = [
    ("auto_difficult", {"is_active": "0"}),
    ("edition_hd", {"is_active": "0"}),
    ("effect_immunity", {"is_active": "1", "delay": "2"}),
    ("premium_points_tower_buy", {"is_active": "1"}),
    ("premium_points_tower_upgrade", {"is_active": "1"}),
    ("publisher_url", {"is_active": "0", "open_on_start": "0", "open_on_close": "0"}),
    ("reset_upgrades", {"is_active": "1", "is_free": "1"}),
    ("single_profile", {"is_active": "0"}),
    ("spell_reload", {"is_active": "1"}),
    # Many screens are laid out for 1024 pixels: keep it off.
    ("wide_screen_mode", {"is_active": "0"}),
    ("premium_points_on_level_complete", {"is_active": "1"}),
    ("premium_points_on_mob_dead", {"is_active": "1"}),
    ("shadow_mob_air", {"is_active": "1"}),
    ("shadow_mob_ground", {"is_active": "0"}),
    ("tower_fire_particles_direction", {"is_active": "1"}),
]

MOB_VS = """// The mob shader: textured sprites tinted by the unit's fill colour.
float4x4 Proj;
struct VS_INPUT
{
	float4 pos		: POSITION;
	float4 color	: COLOR0;
	float4 colorSpec: COLOR1;
	float2 TuTv		: TEXCOORD0;
};
struct VS_OUTPUT
{
	float4 Pos  : POSITION;
	float4 Color: COLOR0;
	float2 TuTv : TEXCOORD0;
};

void vertex_shader(VS_INPUT In, out VS_OUTPUT Out)
{
	Out.Pos = mul(In.pos, Proj);
	Out.TuTv = In.TuTv;
	Out.Color = In.color;
}
"""

MOB_PS = """// The mob shader: the vertex colour (fade) times the texture times color2.
float4 color2;
texture g_MeshTexture;
sampler TextureSampler =
sampler_state
{
	Texture = <g_MeshTexture>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
};
struct PS_INPUT
{
	float4 Pos  : POSITION;
	float4 Color: COLOR0;
	float2 TuTv : TEXCOORD0;
};

void pixel_shader(PS_INPUT Input, out float4 vColorOut: COLOR0)
{
	vColorOut = Input.Color * tex2D(TextureSampler, Input.TuTv) * color2;
}
"""


def config_xml():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<config>", "  <features>"]
    for name, attrs in CONFIG:
        a = " ".join('%s="%s"' % kv for kv in attrs.items())
        lines.append('    <feature name="%s" %s/>' % (name, a))
    lines += ["  </features>", "</config>"]
    return "\n".join(lines) + "\n"


def title_art(w, h):
    """The game's title lettering, used by the splash logo and the main menu."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    t1 = D.text_image("HOBRACK 2", int(h * 0.5), fill="#f6d36a", stroke=5, stroke_fill="#4a2a08", max_width=w - 30)
    t2 = D.text_image("RUNE TIDES", int(h * 0.28), fill="#bfe8ff", stroke=4, stroke_fill="#10283a", max_width=w - 30)
    D.paste_center(img, D.shadowed(t1, (4, 5), 4), w / 2, h * 0.36)
    D.paste_center(img, D.shadowed(t2, (3, 4), 3), w / 2, h * 0.8)
    return img


def logo_studio():
    c = Canvas(520, 300)
    c.circle(260, 120, 90, fill="#1d3b5a", outline="#f2c94c", width=6)
    # a tower silhouette inside the ring
    c.rect((225, 80, 295, 190), fill="#f2c94c")
    for i in range(4):
        c.rect((222 + i * 21, 62, 236 + i * 21, 84), fill="#f2c94c")
    c.rect((250, 140, 270, 190), fill="#1d3b5a", radius=8)
    img = c.done()
    D.paste_center(img, D.text_image("TOLVEK GAMES", 44, fill="#ffffff", stroke=3), 260, 255)
    return img


def logo_title():
    return title_art(760, 300)


def side(mirror):
    w, h = 200, 768
    img = D.gradient(w, h, "#1a2434", "#0c1018")
    c = Canvas(w, h)
    x0 = 40 if not mirror else 60
    for y in range(0, h, 64):
        c.rect((x0, y + 2, x0 + 100, y + 60), fill="#2b3a4f", outline="#3c506b", width=2, radius=6)
    c.rect((x0 + 100 if not mirror else x0 - 14, 0, x0 + 114 if not mirror else x0, h), fill="#6b4a1a")
    img.alpha_composite(c.done())
    for y in (120, 384, 648):
        D.paste_center(img, D.gem(40, "#4fd6ff" if y != 384 else "#f2c94c"), x0 + 50, y)
    return img.transpose(Image.FLIP_LEFT_RIGHT) if mirror else img


def loading():
    img = D.gradient(1024, 768, "#1b2a44", "#0a0f1a")
    D.paste_center(img, title_art(700, 280), 512, 300)
    D.paste_center(img, D.text_image("Loading...", 40, fill="#ffffff", stroke=3), 512, 560)
    return img.convert("RGB")


def income_icon():
    c = Canvas(30, 30)
    c.circle(15, 15, 13, fill="#2a6a2a", outline="#f2c94c", width=2)
    img = c.done()
    D.paste_center(img, D.coin(18), 15, 15)
    return img


def write(out):
    out.text("td/config.xml", config_xml())
    out.text("td/Shaders/MobShader/DX/VS.hlsl", MOB_VS)
    out.text("td/Shaders/MobShader/DX/PS.hlsl", MOB_PS)
    out.text("logo/logo.ini", "logos;logo1,logo2\n")
    out.png("logo/logo1", logo_studio())
    out.png("logo/logo2", logo_title())
    from .layers import LayerList
    sides = LayerList(out, "td/data/sides")
    sides.add("l", side(False), 0, 0)
    sides.add("r", side(True), 0, 0)
    sides.save()
    out.png("td/data/loading", loading())
    out.png("td/data/context/small_icons/income", income_icon())

