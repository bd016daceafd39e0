"""Drawing helpers: supersampled shapes, outlined text in the DejaVu fonts, and
the few recurring pictures (gems, coins, stars, buttons, panels)."""
import math

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SS = 4  # supersampling factor of every shape drawn here

_fonts = {}


def font(size, bold=True, condensed=False):
    name = "DejaVuSans"
    if condensed:
        name += "Condensed"
    if bold:
        name += "-Bold"
    key = (name, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(FONT_DIR + name + ".ttf", size)
    return _fonts[key]


def rgba(c, a=255):
    if isinstance(c, str):
        c = c.lstrip("#")
        return (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16), a)
    if len(c) == 3:
        return (c[0], c[1], c[2], a)
    return tuple(c)


def shade(c, f):
    """Lighter (f > 1) or darker (f < 1) version of a colour, alpha kept."""
    c = rgba(c)
    if f >= 1:
        t = f - 1
        return tuple(int(v + (255 - v) * min(t, 1)) for v in c[:3]) + (c[3],)
    return tuple(int(v * f) for v in c[:3]) + (c[3],)


class Canvas:
    """An RGBA picture drawn at SS times its size and reduced at the end, so
    edges come out smooth. Coordinates are in final pixels (floats allowed)."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), rgba(fill))
        self.d = ImageDraw.Draw(self.img, "RGBA")

    def _p(self, pts):
        return [(x * SS, y * SS) for x, y in pts]

    def _b(self, box):
        x0, y0, x1, y1 = box
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    def ellipse(self, box, fill=None, outline=None, width=1):
        self.d.ellipse(self._b(box), fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None, width=int(width * SS))

    def circle(self, cx, cy, r, fill=None, outline=None, width=1):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def rect(self, box, fill=None, outline=None, width=1, radius=0):
        if radius > 0:
            self.d.rounded_rectangle(self._b(box), radius=radius * SS, fill=rgba(fill) if fill else None,
                                     outline=rgba(outline) if outline else None, width=int(width * SS))
        else:
            self.d.rectangle(self._b(box), fill=rgba(fill) if fill else None,
                             outline=rgba(outline) if outline else None, width=int(width * SS))

    def poly(self, pts, fill=None, outline=None, width=1):
        p = self._p(pts)
        if fill:
            self.d.polygon(p, fill=rgba(fill))
        if outline:
            self.d.line(p + [p[0]], fill=rgba(outline), width=int(width * SS), joint="curve")

    def line(self, pts, fill, width=1):
        self.d.line(self._p(pts), fill=rgba(fill), width=max(1, int(width * SS)), joint="curve")

    def arc(self, box, start, end, fill, width=1):
        self.d.arc(self._b(box), start, end, fill=rgba(fill), width=int(width * SS))

    def text(self, xy, s, size, fill="#ffffff", anchor="mm", stroke=0, stroke_fill="#000000",
             bold=True, condensed=False):
        f = font(size * SS, bold, condensed)
        self.d.text((xy[0] * SS, xy[1] * SS), s, font=f, fill=rgba(fill), anchor=anchor,
                    stroke_width=int(stroke * SS), stroke_fill=rgba(stroke_fill))

    def paste(self, image, x, y):
        """Pastes a final-size picture (alpha composited) at final pixel (x, y)."""
        big = image.resize((image.width * SS, image.height * SS), Image.LANCZOS)
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(big, (int(x * SS), int(y * SS)))
        self.img = Image.alpha_composite(self.img, layer)
        self.d = ImageDraw.Draw(self.img, "RGBA")

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def shadowed(image, offset=(3, 4), blur=4, alpha=110):
    """The picture over a soft drop shadow, on a canvas grown to hold it."""
    pad = blur * 2 + max(abs(offset[0]), abs(offset[1]))
    w, h = image.width + pad * 2, image.height + pad * 2
    a = image.split()[3].point(lambda v: v * alpha // 255)
    sh = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    black = Image.new("RGBA", image.size, (0, 0, 0, 255))
    sh.paste(black, (pad + offset[0], pad + offset[1]), a)
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    sh.alpha_composite(image, (pad, pad))
    return sh


def text_image(s, size, fill="#ffffff", stroke=2, stroke_fill="#1a1208", bold=True, condensed=False,
               max_width=None):
    """A tight picture of one line of text, outlined; shrunk to max_width if given."""
    f = font(size, bold, condensed)
    while True:
        box = f.getbbox(s, stroke_width=stroke)
        if max_width is None or box[2] - box[0] <= max_width or size <= 8:
            break
        size -= 1
        f = font(size, bold, condensed)
    w, h = box[2] - box[0] + 2, box[3] - box[1] + 2
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.text((1 - box[0], 1 - box[1]), s, font=f, fill=rgba(fill), stroke_width=stroke,
           stroke_fill=rgba(stroke_fill))
    return img


def paste_center(dst, src, cx, cy):
    dst.alpha_composite(src, (int(round(cx - src.width / 2)), int(round(cy - src.height / 2))))


def gradient(w, h, top, bottom):
    top, bottom = rgba(top), rgba(bottom)
    img = Image.new("RGBA", (w, h))
    px = []
    for y in range(h):
        t = y / max(1, h - 1)
        px.append(tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4)))
    for y in range(h):
        img.paste(px[y], (0, y, w, y + 1))
    return img


# --- recurring pictures -------------------------------------------------------

GOLD = "#f2c94c"
GEM = "#4fd6ff"


def gem(size, color=GEM):
    c = Canvas(size, size)
    s = size
    top = (s * 0.5, s * 0.06)
    pts = [(s * 0.18, s * 0.36), (s * 0.32, s * 0.12), (s * 0.68, s * 0.12), (s * 0.82, s * 0.36),
           (s * 0.5, s * 0.94)]
    c.poly(pts, fill=shade(color, 0.55))
    c.poly([(s * 0.18, s * 0.36), (s * 0.82, s * 0.36), (s * 0.5, s * 0.94)], fill=color)
    c.poly([(s * 0.32, s * 0.12), (s * 0.68, s * 0.12), (s * 0.6, s * 0.36), (s * 0.4, s * 0.36)],
           fill=shade(color, 1.5))
    c.poly([(s * 0.4, s * 0.36), (s * 0.6, s * 0.36), (s * 0.5, s * 0.94)], fill=shade(color, 1.25))
    c.poly(pts, outline="#0b2a3a", width=max(1, s / 20))
    del top
    return c.done()


def coin(size):
    c = Canvas(size, size)
    s = size
    c.circle(s / 2, s / 2, s * 0.46, fill="#8a5a12")
    c.circle(s / 2, s / 2 - s * 0.03, s * 0.43, fill=GOLD)
    c.circle(s / 2, s / 2 - s * 0.03, s * 0.3, outline="#c08a1c", width=max(1, s / 16))
    c.text((s / 2, s / 2 - s * 0.03), "$", int(s * 0.42), fill="#8a5a12")
    return c.done()


def star(size, fill=GOLD, outline="#6b4a0a", hollow=False):
    c = Canvas(size, size)
    cx = cy = size / 2
    r1, r2 = size * 0.47, size * 0.2
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + math.cos(a) * r, cy + 0.04 * size + math.sin(a) * r))
    if hollow:
        c.poly(pts, fill=(40, 40, 50, 160), outline=outline, width=max(1, size / 14))
    else:
        c.poly(pts, fill=fill, outline=outline, width=max(1, size / 14))
    return c.done()


def heart(size):
    c = Canvas(size, size)
    s = size
    c.circle(s * 0.32, s * 0.36, s * 0.22, fill="#e5484d")
    c.circle(s * 0.68, s * 0.36, s * 0.22, fill="#e5484d")
    c.poly([(s * 0.12, s * 0.44), (s * 0.88, s * 0.44), (s * 0.5, s * 0.9)], fill="#e5484d")
    c.circle(s * 0.3, s * 0.32, s * 0.07, fill="#ffb3b5")
    return c.done()


def skull(size, color="#e8e4d8"):
    c = Canvas(size, size)
    s = size
    c.ellipse((s * 0.16, s * 0.1, s * 0.84, s * 0.7), fill=color)
    c.rect((s * 0.32, s * 0.55, s * 0.68, s * 0.86), fill=color, radius=s * 0.06)
    c.circle(s * 0.36, s * 0.44, s * 0.1, fill="#201a1a")
    c.circle(s * 0.64, s * 0.44, s * 0.1, fill="#201a1a")
    c.poly([(s * 0.5, s * 0.56), (s * 0.44, s * 0.66), (s * 0.56, s * 0.66)], fill="#201a1a")
    for x in (0.42, 0.5, 0.58):
        c.line([(s * x, s * 0.72), (s * x, s * 0.86)], "#201a1a", max(1, s / 30))
    return c.done()


def lock(size):
    c = Canvas(size, size)
    s = size
    c.arc((s * 0.26, s * 0.08, s * 0.74, s * 0.6), 180, 360, "#b9c0c8", width=s * 0.09)
    c.rect((s * 0.26, s * 0.32, s * 0.74, s * 0.36), fill="#b9c0c8")
    c.rect((s * 0.16, s * 0.38, s * 0.84, s * 0.92), fill="#d8a735", outline="#6b4a0a",
           width=max(1, s / 24), radius=s * 0.08)
    c.circle(s * 0.5, s * 0.58, s * 0.08, fill="#3a2a0a")
    c.rect((s * 0.47, s * 0.6, s * 0.53, s * 0.78), fill="#3a2a0a")
    return c.done()


def panel(w, h, fill="#1f2c3d", border=GOLD, radius=18, alpha=240, bw=4):
    c = Canvas(w, h)
    c.rect((2, 3, w - 1, h), fill=(0, 0, 0, 90), radius=radius)
    c.rect((1, 1, w - 3, h - 4), fill=rgba(fill, alpha), outline=border, width=bw, radius=radius)
    c.rect((bw + 4, bw + 4, w - bw - 7, h - bw - 8), outline=rgba(shade(border, 1.3), 90), width=1.5,
           radius=max(2, radius - 6))
    return c.done()


BUTTON_STYLES = {
    "green": ("#3e9b3a", "#6fd25f"),
    "blue": ("#2f6fb8", "#5fa2ee"),
    "red": ("#b8412f", "#ee7a5f"),
    "gold": ("#b07d1e", "#f0c050"),
    "purple": ("#7040b0", "#a878ea"),
    "grey": ("#5a636e", "#8a96a4"),
}


def button(w, h, label="", style="green", over=False, size=None, radius=None, icon=None):
    """A rounded button with a bevel; the over picture is lighter and glows."""
    base, light = BUTTON_STYLES[style]
    if over:
        base, light = shade(base, 1.25), shade(light, 1.2)
    radius = radius if radius is not None else min(h * 0.35, 22)
    c = Canvas(w, h)
    c.rect((1, 3, w - 1, h - 1), fill=(0, 0, 0, 110), radius=radius)
    c.rect((1, 1, w - 2, h - 4), fill=shade(base, 0.6), radius=radius)
    c.rect((3, 3, w - 4, h - 7), fill=base, radius=radius - 2)
    c.rect((6, 5, w - 7, h * 0.48), fill=rgba(light, 150), radius=radius - 4)
    c.rect((1, 1, w - 2, h - 4), outline="#f6dd8a" if over else "#d9b25a", width=2.5, radius=radius)
    img = c.done()
    if icon is not None:
        paste_center(img, icon, w / 2, (h - 3) / 2)
    if label:
        t = text_image(label, size or int(h * 0.45), stroke=2, max_width=w - 16)
        paste_center(img, t, w / 2, (h - 3) / 2)
    return img


def round_button(d, style="blue", over=False, icon=None):
    base, light = BUTTON_STYLES[style]
    if over:
        base, light = shade(base, 1.25), shade(light, 1.2)
    c = Canvas(d, d)
    c.circle(d / 2, d / 2 + 2, d / 2 - 1, fill=(0, 0, 0, 110))
    c.circle(d / 2, d / 2, d / 2 - 2, fill=shade(base, 0.6))
    c.circle(d / 2, d / 2, d / 2 - 4, fill=base)
    c.ellipse((d * 0.2, d * 0.1, d * 0.8, d * 0.5), fill=rgba(light, 140))
    c.circle(d / 2, d / 2, d / 2 - 2, outline="#f6dd8a" if over else "#d9b25a", width=2.5)
    img = c.done()
    if icon is not None:
        paste_center(img, icon, d / 2, d / 2)
    return img


def icon_glyph(kind, size, color="#ffffff"):
    """Small white symbols for buttons: play, pause, fast, gear, arrows, x, check, plus, minus."""
    c = Canvas(size, size)
    s = size
    sw = max(2, s / 9)
    if kind == "play":
        c.poly([(s * 0.3, s * 0.18), (s * 0.82, s * 0.5), (s * 0.3, s * 0.82)], fill=color, outline="#1a1208",
               width=1.5)
    elif kind == "fast":
        c.poly([(s * 0.12, s * 0.2), (s * 0.5, s * 0.5), (s * 0.12, s * 0.8)], fill=color, outline="#1a1208",
               width=1.5)
        c.poly([(s * 0.48, s * 0.2), (s * 0.88, s * 0.5), (s * 0.48, s * 0.8)], fill=color, outline="#1a1208",
               width=1.5)
    elif kind == "pause":
        c.rect((s * 0.24, s * 0.18, s * 0.42, s * 0.82), fill=color, outline="#1a1208", width=1.5)
        c.rect((s * 0.58, s * 0.18, s * 0.76, s * 0.82), fill=color, outline="#1a1208", width=1.5)
    elif kind == "gear":
        for i in range(8):
            a = i * math.pi / 4
            c.line([(s / 2, s / 2), (s / 2 + math.cos(a) * s * 0.44, s / 2 + math.sin(a) * s * 0.44)], color,
                   s * 0.16)
        c.circle(s / 2, s / 2, s * 0.32, fill=color)
        c.circle(s / 2, s / 2, s * 0.13, fill="#2f4f7a")
    elif kind in ("left", "right", "up", "down"):
        pts = [(s * 0.7, s * 0.15), (s * 0.25, s * 0.5), (s * 0.7, s * 0.85)]
        rot = {"left": 0, "right": 180, "up": 90, "down": 270}[kind]
        a = math.radians(rot)
        pts = [(s / 2 + (x - s / 2) * math.cos(a) - (y - s / 2) * math.sin(a),
                s / 2 + (x - s / 2) * math.sin(a) + (y - s / 2) * math.cos(a)) for x, y in pts]
        c.poly(pts, fill=color, outline="#1a1208", width=1.5)
    elif kind == "x":
        c.line([(s * 0.22, s * 0.22), (s * 0.78, s * 0.78)], color, sw * 1.4)
        c.line([(s * 0.78, s * 0.22), (s * 0.22, s * 0.78)], color, sw * 1.4)
    elif kind == "check":
        c.line([(s * 0.18, s * 0.52), (s * 0.42, s * 0.76), (s * 0.84, s * 0.26)], color, sw * 1.4)
    elif kind == "plus":
        c.line([(s * 0.2, s * 0.5), (s * 0.8, s * 0.5)], color, sw * 1.5)
        c.line([(s * 0.5, s * 0.2), (s * 0.5, s * 0.8)], color, sw * 1.5)
    elif kind == "minus":
        c.line([(s * 0.2, s * 0.5), (s * 0.8, s * 0.5)], color, sw * 1.5)
    elif kind == "menu":
        for y in (0.28, 0.5, 0.72):
            c.line([(s * 0.2, s * y), (s * 0.8, s * y)], color, sw * 1.2)
    elif kind == "back":
        c.poly([(s * 0.12, s * 0.5), (s * 0.46, s * 0.2), (s * 0.46, s * 0.8)], fill=color)
        c.rect((s * 0.44, s * 0.4, s * 0.86, s * 0.6), fill=color)
    return c.done()


def noise(w, h, seed, scale=1.0):
    """Smooth value noise in 0..1 as a float array (numpy), seeded."""
    import numpy as np
    rng = np.random.default_rng(seed)
    out = np.zeros((h, w), dtype=np.float64)
    amp, total = 1.0, 0.0
    for octave in range(5):
        cell = max(2, int(64 * scale / (2 ** octave)))
        gw, gh = w // cell + 2, h // cell + 2
        grid = rng.random((gh, gw))
        img = Image.fromarray((grid * 255).astype("uint8"), "L").resize((gw * cell, gh * cell), Image.BICUBIC)
        arr = np.asarray(img, dtype=np.float64)[:h, :w] / 255.0
        out += arr * amp
        total += amp
        amp *= 0.5
    return out / total
