"""Enemy pictures: walk cycles, specials and deaths, facing left, feet on the
bottom edge of the frame (the unit's place on its path)."""
import math

from PIL import Image

from . import draw as D
from .draw import Canvas

WALK, DEATH, SPECIAL = 6, 6, 4

HUMANOID = {
    # body, skin, size factor, head scale, weapon, extras
    "goblin": dict(body="#6a4a2a", skin="#6aa83a", h=0.92, head=1.25, weapon="dagger", ears=True),
    "orc": dict(body="#5a3a2a", skin="#4a7a3a", h=1.0, head=1.0, weapon="axe", pads="#7a6a5a", wide=1.35),
    "shaman": dict(body="#6a4aa0", skin="#6aa83a", h=0.92, head=1.2, weapon="staff", ears=True, robe=True,
                   orb="#c0a0ff"),
    "knight": dict(body="#9aa4b0", skin="#d8b090", h=1.0, head=1.0, weapon="sword", helmet="#b8c0c8",
                   shield="#3a5a9a", wide=1.15),
    "warchief": dict(body="#7a2a1a", skin="#4a7a3a", h=1.0, head=1.05, weapon="axe", pads="#c0a060",
                     cape="#b02a1a", horns=True, wide=1.3),
    "necro": dict(body="#2a2030", skin="#c8c8b8", h=0.95, head=0.95, weapon="staff", robe=True, hood="#1a1420",
                  orb="#60ff90"),
    "skeleton": dict(body="#e0dccb", skin="#e8e4d4", h=0.9, head=1.0, weapon="sword", bones=True),
    "summoner": dict(body="#8a2a4a", skin="#d8b090", h=0.95, head=0.95, weapon="staff", robe=True, hood="#5a1a2a",
                     orb="#ff6040", horns=True),
    "imp": dict(body="#c0402a", skin="#d0402a", h=0.9, head=1.3, weapon=None, wings=True, horns=True, ears=True),
    "troll": dict(body="#4a5a6a", skin="#6a9ab8", h=1.0, head=0.85, weapon="club", wide=1.6),
    "golem": dict(body="#8a7a68", skin="#9a8a78", h=1.0, head=0.8, weapon=None, wide=1.7, rocks=True),
}


def _humanoid(kind, w, h, phase, special=False, back=False):
    p = HUMANOID[kind]
    c = Canvas(w, h)
    scale = h / 78.0 * p["h"] if p["h"] < 1 else h / 78.0
    cx = w * 0.5
    foot = h - 2
    swing = math.sin(phase * 2 * math.pi)
    bob = abs(math.cos(phase * 2 * math.pi)) * 2 * scale
    wide = p.get("wide", 1.0)
    leg = 22 * scale * p["h"]
    hip = foot - leg
    torso = 24 * scale * p["h"]
    sh = hip - torso - bob
    hr = 9 * scale * p["head"]
    outline = "#1a140c"
    c.ellipse((cx - 16 * scale * wide, foot - 4, cx + 16 * scale * wide, foot + 3), fill=(0, 0, 0, 80))
    if p.get("cape"):
        c.poly([(cx - 4, sh + 2), (cx + 16 * scale * wide, hip + 8 * scale), (cx + 8, sh + 2)], fill=p["cape"])
    if p.get("wings"):
        flap = math.sin(phase * 4 * math.pi) * 6 * scale
        c.poly([(cx + 2, sh + 6), (cx + 22 * scale, sh - 10 * scale - flap), (cx + 16 * scale, sh + 14)],
               fill="#7a1a10", outline=outline, width=1)
    # legs
    lw = 5 * scale * wide
    for s in (1, -1):
        fx = cx + s * swing * 8 * scale
        col = p["body"] if not p.get("bones") else p["skin"]
        if p.get("robe"):
            continue
        c.line([(cx + s * 2 * scale, hip), (fx, foot - 2)], outline, lw + 2)
        c.line([(cx + s * 2 * scale, hip), (fx, foot - 2)], D.shade(col, 0.8 if s > 0 else 1.0), lw)
        c.ellipse((fx - 5 * scale, foot - 5, fx + 4 * scale, foot), fill="#2a2018")
    if p.get("robe"):
        c.poly([(cx - 9 * scale, sh + 4), (cx + 9 * scale, sh + 4), (cx + 14 * scale + swing * 2, foot),
                (cx - 14 * scale - swing * 2, foot)], fill=p["body"], outline=outline, width=1.5)
    # torso
    tw = 11 * scale * wide
    if p.get("bones"):
        c.line([(cx, sh), (cx, hip)], p["skin"], 4 * scale)
        for k in range(3):
            y = sh + 5 * scale + k * 5 * scale
            c.line([(cx - 7 * scale, y), (cx + 7 * scale, y)], p["skin"], 2.5 * scale)
    elif p.get("rocks"):
        c.rect((cx - tw, sh - 2, cx + tw, hip + 4), fill=p["body"], outline=outline, width=2, radius=6)
        for dx, dy in ((-0.5, 0.3), (0.4, 0.6), (-0.1, 0.8)):
            c.circle(cx + dx * tw, sh + dy * torso, 3 * scale, fill=D.shade(p["body"], 0.75))
    else:
        c.rect((cx - tw, sh, cx + tw, hip + 2), fill=p["body"], outline=outline, width=1.5, radius=4 * scale)
        c.rect((cx - tw, hip - 4 * scale, cx + tw, hip), fill=D.shade(p["body"], 0.6))
    if p.get("pads"):
        c.circle(cx - tw, sh + 3, 6 * scale, fill=p["pads"], outline=outline, width=1)
    # back arm
    arm = 16 * scale
    c.line([(cx + tw * 0.6, sh + 3), (cx + tw * 0.6 + swing * 4, sh + 3 + arm)], outline, 5 * scale)
    c.line([(cx + tw * 0.6, sh + 3), (cx + tw * 0.6 + swing * 4, sh + 3 + arm)], D.shade(p["skin"], 0.8),
           3.4 * scale)
    # head
    hy = sh - hr + 2
    if p.get("ears"):
        c.poly([(cx - hr * 0.6, hy), (cx - hr * 2.0, hy - hr * 0.7), (cx - hr * 0.5, hy + hr * 0.5)],
               fill=p["skin"], outline=outline, width=1)
    c.circle(cx - 1, hy, hr, fill=p["skin"] if not back else D.shade(p["skin"], 0.7), outline=outline, width=1.5)
    if back and not (p.get("hood") or p.get("helmet") or p.get("bones")):
        c.arc((cx - hr, hy - hr, cx + hr - 2, hy + hr), 160, 380, D.shade(p["body"], 0.6), width=3 * scale)
    if p.get("hood"):
        c.arc((cx - hr - 2, hy - hr - 2, cx + hr + 2, hy + hr + 2), 130, 420, p["hood"], width=4 * scale)
    if p.get("helmet"):
        c.arc((cx - hr, hy - hr, cx + hr, hy + hr), 180, 360, p["helmet"], width=5 * scale)
        c.rect((cx - hr, hy - 1, cx - hr * 0.2, hy + 2), fill="#2a2a30")
    if p.get("horns"):
        c.poly([(cx - hr * 0.3, hy - hr * 0.8), (cx - hr * 0.9, hy - hr * 1.9), (cx + hr * 0.1, hy - hr * 0.95)],
               fill="#e8e0c8", outline=outline, width=1)
        c.poly([(cx + hr * 0.5, hy - hr * 0.7), (cx + hr * 1.1, hy - hr * 1.8), (cx + hr * 0.8, hy - hr * 0.4)],
               fill="#e8e0c8", outline=outline, width=1)
    eye = "#ff3020" if kind in ("imp", "necro", "summoner", "skeleton", "golem") else "#1a1a1a"
    if not back:
        c.circle(cx - hr * 0.55, hy - hr * 0.1, max(1.2, hr * 0.16), fill=eye)
    if kind == "skeleton" and not back:
        c.circle(cx - hr * 0.55, hy - hr * 0.1, hr * 0.3, fill="#201a1a")
    # front arm and weapon
    ax, ay = cx - tw * 0.4, sh + 4
    hx, hy2 = ax - 6 * scale - swing * 4, ay + arm * 0.8
    c.line([(ax, ay), (hx, hy2)], outline, 5 * scale)
    c.line([(ax, ay), (hx, hy2)], p["skin"], 3.4 * scale)
    wpn = p.get("weapon")
    if wpn == "dagger":
        c.line([(hx, hy2), (hx - 8 * scale, hy2 - 6 * scale)], "#d0d0d8", 2.5 * scale)
    elif wpn == "sword":
        c.line([(hx, hy2), (hx - 14 * scale, hy2 - 12 * scale)], "#e0e4ec", 3 * scale)
        c.line([(hx - 3, hy2 + 3), (hx + 3, hy2 - 3)], "#8a6a2a", 3 * scale)
    elif wpn == "axe":
        top = (hx - 4 * scale, hy2 - 20 * scale)
        c.line([(hx, hy2 + 4), top], "#6a4018", 3 * scale)
        c.poly([top, (top[0] - 10 * scale, top[1] + 2), (top[0] - 6 * scale, top[1] + 12 * scale)], fill="#c0c4cc",
               outline=outline, width=1)
    elif wpn == "club":
        c.line([(hx, hy2 + 4), (hx - 10 * scale, hy2 - 18 * scale)], "#7a5028", 6 * scale)
        c.circle(hx - 10 * scale, hy2 - 18 * scale, 6 * scale, fill="#7a5028")
    elif wpn == "staff":
        c.line([(hx, foot - 4), (hx - 2, sh - 18 * scale)], "#6a4018", 3 * scale)
        glow = p.get("orb", "#ffffff")
        if special:
            c.circle(hx - 2, sh - 20 * scale, 10 * scale, fill=D.rgba(glow, 110))
        c.circle(hx - 2, sh - 20 * scale, 4.5 * scale, fill=glow, outline=outline, width=1)
    if p.get("shield"):
        c.ellipse((cx - tw - 8 * scale, sh + 4, cx - tw + 6 * scale, sh + 24 * scale), fill=p["shield"],
                  outline="#d8c070", width=2)
    if special:
        c.circle(cx, (sh + foot) / 2, min(w, h) * 0.45, outline=(255, 240, 160, 160), width=3)
    return c.done()


def _wolf(w, h, phase, special=False):
    c = Canvas(w, h)
    foot = h - 2
    s = math.sin(phase * 2 * math.pi)
    body_y = foot - 24
    c.ellipse((w * 0.15, foot - 4, w * 0.85, foot + 3), fill=(0, 0, 0, 80))
    fur = "#8a8a96"
    for k, x in enumerate((w * 0.3, w * 0.38, w * 0.68, w * 0.76)):
        off = s * 6 * (1 if k % 2 == 0 else -1)
        c.line([(x, body_y + 6), (x + off, foot - 1)], "#4a4a54", 5)
    c.ellipse((w * 0.22, body_y - 8, w * 0.86, body_y + 12), fill=fur, outline="#2a2a30", width=1.5)
    c.poly([(w * 0.84, body_y - 2), (w * 0.98, body_y - 10 + s * 3), (w * 0.86, body_y + 4)], fill=fur)
    c.ellipse((w * 0.04, body_y - 16, w * 0.34, body_y + 4), fill=fur, outline="#2a2a30", width=1.5)
    c.poly([(w * 0.04, body_y - 4), (-1, body_y), (w * 0.06, body_y + 4)], fill="#6a6a74")
    c.poly([(w * 0.2, body_y - 14), (w * 0.24, body_y - 26), (w * 0.3, body_y - 12)], fill="#6a6a74")
    c.circle(w * 0.13, body_y - 8, 2.2, fill="#ffd020")
    if special:
        c.circle(w / 2, body_y, w * 0.4, outline=(255, 240, 160, 160), width=3)
    return c.done()


def _spider(w, h, phase, big, special=False):
    c = Canvas(w, h)
    foot = h - 2
    body = "#3a3040" if big else "#4a3a50"
    c.ellipse((w * 0.1, foot - 4, w * 0.9, foot + 3), fill=(0, 0, 0, 80))
    cy = foot - h * 0.4
    for k in range(4):
        for side in (-1, 1):
            a = (k - 1.5) * 0.5
            lift = math.sin(phase * 2 * math.pi + k * 1.3 + (side > 0) * 3.1) * 4
            kx = w * 0.45 + math.sin(a) * w * 0.12
            knee = (kx + side * w * 0.05 - a * w * 0.3, cy - h * 0.3 + lift)
            tip = (kx - a * w * 0.55, foot - 1 + min(0, lift))
            c.line([(kx, cy), knee, tip], "#1a141e", 3 if big else 2)
    c.ellipse((w * 0.38, cy - h * 0.25, w * 0.9, cy + h * 0.2), fill=body, outline="#140e18", width=1.5)
    if big:
        c.poly([(w * 0.6, cy - h * 0.12), (w * 0.68, cy - h * 0.02), (w * 0.6, cy + h * 0.08),
                (w * 0.52, cy - h * 0.02)], fill="#c02020")
    c.circle(w * 0.3, cy, h * 0.16, fill=D.shade(body, 1.2), outline="#140e18", width=1.5)
    for dx in (-0.04, 0.0):
        c.circle(w * (0.24 + dx), cy - h * 0.04, 1.8 if big else 1.2, fill="#ff4040")
    if special:
        c.circle(w / 2, cy, w * 0.4, outline=(255, 240, 160, 160), width=3)
    return c.done()


def _flyer(w, h, phase, dragon, special=False):
    c = Canvas(w, h)
    col = "#c0302a" if dragon else "#b04a3a"
    belly = "#e0a060" if dragon else "#d8a070"
    flap = math.sin(phase * 2 * math.pi)
    cy = h * 0.42 + flap * 3
    wing_tip = (w * 0.55, cy - h * 0.4 * flap - h * 0.05)
    c.poly([(w * 0.42, cy - 4), wing_tip, (w * 0.8, cy - h * 0.1 * flap), (w * 0.66, cy + 2)],
           fill=D.shade(col, 0.7), outline="#2a0a08", width=1.5)
    c.poly([(w * 0.62, cy), (w * 0.98, cy - 6 + flap * 2), (w * 0.9, cy + 6)], fill=col)
    c.ellipse((w * 0.3, cy - h * 0.12, w * 0.74, cy + h * 0.14), fill=col, outline="#2a0a08", width=1.5)
    c.ellipse((w * 0.36, cy, w * 0.66, cy + h * 0.12), fill=belly)
    c.line([(w * 0.34, cy - 2), (w * 0.2, cy - h * 0.12)], col, h * 0.1)
    c.ellipse((w * 0.04, cy - h * 0.24, w * 0.26, cy - h * 0.04), fill=col, outline="#2a0a08", width=1.5)
    c.poly([(w * 0.06, cy - h * 0.12), (-1, cy - h * 0.08), (w * 0.08, cy - h * 0.06)], fill=col)
    c.circle(w * 0.11, cy - h * 0.16, 2.5 if dragon else 1.8, fill="#ffe020")
    c.poly([(w * 0.16, cy - h * 0.22), (w * 0.2, cy - h * 0.34), (w * 0.22, cy - h * 0.2)], fill="#e8e0c8")
    wing2 = (w * 0.5, cy - h * 0.45 * flap - h * 0.1)
    c.poly([(w * 0.38, cy - 6), wing2, (w * 0.7, cy - h * 0.14 * flap - 6), (w * 0.58, cy - 2)], fill=col,
           outline="#2a0a08", width=1.5)
    if special:
        c.circle(w / 2, cy, w * 0.4, outline=(255, 240, 160, 160), width=3)
    return c.done()


def _ghost(w, h, phase, special=False):
    c = Canvas(w, h)
    bob = math.sin(phase * 2 * math.pi) * 3
    top = 6 + bob
    c.ellipse((w * 0.25, h - 6, w * 0.75, h - 1), fill=(0, 0, 0, 50))
    pts = [(w * 0.2, h * 0.45 + bob)]
    for k in range(5):
        x = w * (0.2 + k * 0.15)
        pts += [(x + w * 0.075, h - 10 + bob + (4 if k % 2 else -2) * math.sin(phase * 6.28 + k))]
    pts += [(w * 0.8, h * 0.45 + bob)]
    c.poly(pts, fill=(220, 232, 250, 210))
    c.ellipse((w * 0.2, top, w * 0.8, top + w * 0.6), fill=(220, 232, 250, 210))
    c.circle(w * 0.38, top + w * 0.28, 4, fill="#203050")
    c.circle(w * 0.56, top + w * 0.28, 4, fill="#203050")
    c.ellipse((w * 0.42, top + w * 0.38, w * 0.52, top + w * 0.5), fill="#203050")
    if special:
        c.circle(w / 2, h / 2, w * 0.45, outline=(255, 240, 160, 160), width=3)
    return c.done()


def pose(shape, w, h, phase, special=False, back=False):
    if shape in HUMANOID:
        return _humanoid(shape, w, h, phase, special, back)
    if shape == "wolf":
        return _wolf(w, h, phase, special)
    if shape in ("spider", "spider_big"):
        return _spider(w, h, phase, shape == "spider_big", special)
    if shape in ("wyvern", "dragon"):
        return _flyer(w, h, phase, shape == "dragon", special)
    if shape == "ghost":
        return _ghost(w, h, phase, special)
    raise ValueError(shape)


def death_width(w, h):
    """Death frames are wider than the unit, so the falling body is never cut."""
    return w + 2 * ((max(w, h) - w) // 2 + 8)


def death_frame(shape, w, h, k, flying):
    """Frame k of the death: the figure topples backwards (or tumbles) and fades;
    drawn on a wider canvas centred on the unit's own."""
    img = pose(shape, w, h, 0.0)
    dw = death_width(w, h)
    wide = Image.new("RGBA", (dw, h), (0, 0, 0, 0))
    wide.paste(img, ((dw - w) // 2, 0))
    t = (k + 1) / DEATH
    if flying:
        out = wide.rotate(-40 * t, resample=Image.BICUBIC, center=(dw / 2, h / 2))
    else:
        angle = -80 * min(1.0, t * 1.3)  # falls backwards, away from where it walks
        out = wide.rotate(angle, resample=Image.BICUBIC, center=(dw / 2, h - 2))
    if k >= DEATH - 2:
        a = out.split()[3].point(lambda v: int(v * (0.75 if k == DEATH - 2 else 0.5)))
        out.putalpha(a)
    return out


def frames(unit):
    """The unit's animations: name -> list of pictures (all of the unit's size)."""
    w, h = unit["size"]
    shape = unit["shape"]
    walk = [pose(shape, w, h, i / WALK) for i in range(WALK)]
    death = [death_frame(shape, w, h, k, unit.get("air", 0)) for k in range(DEATH)]
    special = [pose(shape, w, h, i / SPECIAL, special=True) for i in range(SPECIAL)]
    out = {"walk": walk, "death": death, "special": special}
    if shape in HUMANOID:  # seen from behind while walking up the screen
        out["walk_up"] = [pose(shape, w, h, i / WALK, back=True) for i in range(WALK)]
    return out


def shadow(w, h, alpha=110):
    c = Canvas(w, h)
    c.ellipse((0, 0, w, h), fill=(0, 0, 0, alpha))
    return c.done()
