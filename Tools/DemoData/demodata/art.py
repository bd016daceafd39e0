"""Pictures of towers, enemies, spells and upgrades, drawn by code. Towers and
enemies face the viewer's left (the game mirrors walkers that go right)."""
import math

from PIL import Image

from . import content as C
from . import draw as D
from .draw import Canvas

TOWER_W, TOWER_H = 104, 132  # every tower frame; the base point sits at (52, 112)
BASE_X, BASE_Y = 52, 112

TIER_TRIM = ["#9a8a70", "#c0c8d0", "#f2c94c", "#e06040", "#60c0f0"]


TIER_SCALE = [1.0, 1.04, 1.08, 1.1, 1.1]


def grow(img, tier):
    """Higher tiers stand a little taller: the picture scaled about the base point."""
    f = TIER_SCALE[tier]
    if f == 1.0:
        return img
    w, h = int(round(img.width * f)), int(round(img.height * f))
    big = img.resize((w, h), Image.LANCZOS)
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.alpha_composite(big.crop((int(BASE_X * f - BASE_X), int(BASE_Y * f - BASE_Y),
                                  int(BASE_X * f - BASE_X) + img.width, int(BASE_Y * f - BASE_Y) + img.height)))
    return out


def family_of(tower_id):
    for fam in C.TOWER_FAMILIES:
        for i, t in enumerate(fam["tiers"]):
            if t["id"] == tower_id:
                return fam, i
    return None, None


def stone_base(c, trim, w=64, top=78):
    x0, x1 = BASE_X - w / 2, BASE_X + w / 2
    c.ellipse((x0 - 6, BASE_Y - 12, x1 + 6, BASE_Y + 12), fill=(0, 0, 0, 90))
    c.poly([(x0, BASE_Y), (x0 + 6, top), (x1 - 6, top), (x1, BASE_Y)], fill="#8a8478")
    for k in range(3):
        y = top + 10 + k * 10
        c.line([(x0 + 4 + k, y), (x1 - 4 - k, y)], "#6a645a", 1.5)
    c.rect((x0 + 2, top - 8, x1 - 2, top + 2), fill=trim, outline="#3a3428", width=1.5, radius=2)
    c.ellipse((x0 - 2, BASE_Y - 8, x1 + 2, BASE_Y + 6), fill="#7a7468")


def dart_tower(tier, direction, phase):
    """Archer tower: a wooden tower whose crossbow on top turns to `direction`
    (radians, screen angle, 0 = right, pi/2 = down); phase 0..3 is the recoil."""
    c = Canvas(TOWER_W, TOWER_H)
    trim = TIER_TRIM[tier]
    stone_base(c, trim)
    # wooden body
    c.poly([(30, 72), (36, 40), (68, 40), (74, 72)], fill="#8a5a2a", outline="#4a2a10", width=1.5)
    for x in (40, 52, 64):
        c.line([(x, 42), (x - 2 + (x - 52) * 0.1, 72)], "#6a4018", 1.2)
    roof = {0: "#3f8f3a", 1: "#3f8f3a", 2: "#2f7f9a", 3: "#7a4ab0", 4: "#b04a3a"}[tier]
    c.rect((26, 30, 78, 42), fill=roof, outline="#1a3010", width=1.5, radius=3)
    # crossbow turret
    cx, cy = 52, 26
    ca, sa = math.cos(direction), math.sin(direction)
    recoil = [0, 3, 2, 1][phase]
    length = 26 if tier < 3 else 32
    tip = (cx + ca * (length - recoil), cy + sa * (length - recoil) * 0.75)
    back = (cx - ca * 8, cy - sa * 6)
    c.circle(cx, cy, 11, fill="#6a4018", outline="#3a2008", width=1.5)
    c.line([back, tip], "#3a2410", 6 if tier == 3 else 4.5)
    px, py = -sa, ca * 0.75
    bow = 14 + (4 if tier >= 2 else 0)
    mid = (cx + ca * (length * 0.55), cy + sa * (length * 0.55) * 0.75)
    c.line([(mid[0] + px * bow, mid[1] + py * bow), (tip[0], tip[1]), (mid[0] - px * bow, mid[1] - py * bow)],
           trim if tier else "#c8b080", 3)
    if phase == 1:
        c.circle(tip[0], tip[1], 5, fill="#fff0b0")
    if tier == 4:  # storm archers: a second bow
        c.line([(cx - px * 6, cy - py * 6), (tip[0] - px * 6, tip[1] - py * 6)], "#3a2410", 3)
    # flag
    c.line([(34, 30), (34, 10)], "#3a2410", 2)
    c.poly([(34, 10), (46, 14), (34, 18)], fill=trim)
    return grow(c.done(), tier)


def cannon_tower(tier, phase, blast):
    c = Canvas(TOWER_W, TOWER_H)
    trim = TIER_TRIM[tier]
    stone_base(c, trim, 72, 66)
    body = {0: "#6a6a72", 1: "#6a6a72", 2: "#5a5a66", 3: "#7a3a2a", 4: "#3a3a44"}[tier]
    c.rect((24, 44, 80, 70), fill=body, outline="#2a2a30", width=2, radius=6)
    for x in (28, 44, 60, 76):
        c.rect((x - 4, 36, x + 4, 46), fill=body, outline="#2a2a30", width=1.5)
    recoil = [0, 6, 4, 2, 1, 0][phase] if blast else 0
    size = 10 + (tier >= 2) * 2 + (tier == 4) * 4
    bx = 30 + recoil
    c.rect((bx - 24, 50 - size / 2, bx + 22, 50 + size / 2), fill="#222228", outline="#101014", width=1.5,
           radius=4)
    c.circle(bx - 24, 50, size / 2 + 2, fill="#2e2e36", outline=trim, width=2)
    c.circle(52, 58, 10, fill="#4a3a2a", outline="#2a1a10", width=1.5)
    if blast and phase in (1, 2):
        r = 12 if phase == 1 else 8
        c.circle(bx - 30, 50, r, fill="#ffd070")
        c.circle(bx - 30, 50, r * 0.55, fill="#fff8d0")
    if tier == 3:
        c.circle(bx - 24, 50, 4, fill="#ff7020")
    if not blast:
        c.circle(40 + phase * 2, 38 - phase * 3, 3 + phase, fill=(200, 200, 200, 120 - phase * 25))
    return grow(c.done(), tier)


def catapult_tower(tier, phase, blast):
    c = Canvas(TOWER_W, TOWER_H)
    trim = TIER_TRIM[tier]
    stone_base(c, trim, 76, 86)
    wood = "#8a5a2a" if tier != 4 else "#5a7a3a"
    c.rect((20, 70, 84, 82), fill=wood, outline="#4a2a10", width=1.5, radius=3)
    c.poly([(34, 72), (52, 40), (70, 72)], outline="#5a3414", width=4)
    # arm: resting back at 200 degrees, thrown forward to 290 during the blast
    angle = math.radians(215) if not blast else math.radians([215, 250, 290, 300, 270, 235][phase])
    pivot = (52, 44)
    length = 40 + (tier >= 3) * 8
    end = (pivot[0] + math.cos(angle) * length, pivot[1] + math.sin(angle) * length)
    base = (pivot[0] - math.cos(angle) * 14, pivot[1] - math.sin(angle) * 14)
    c.line([base, end], "#6a4018", 5)
    c.circle(base[0], base[1], 7, fill="#4a4a52")
    if not blast or phase == 0:
        rock = {3: "#8a8a8a", 4: "#60c040"}.get(tier, "#9a8a78")
        c.circle(end[0], end[1], 8 + (tier == 3) * 3, fill=rock, outline="#3a342a", width=1.5)
    c.circle(pivot[0], pivot[1], 4, fill=trim)
    for x in (30, 74):
        c.circle(x, 82, 8, fill="#5a3414", outline=trim, width=2)
    return grow(c.done(), tier)


def crystal_tower(tier, phase, blast):
    c = Canvas(TOWER_W, TOWER_H)
    trim = TIER_TRIM[tier]
    stone_base(c, trim, 60, 84)
    col = {0: "#70c8ff", 1: "#f2c94c", 2: "#c080ff", 3: "#f08a3a", 4: "#a050f0"}[tier]
    c.rect((36, 60, 68, 86), fill="#7a7468", outline="#4a443a", width=1.5, radius=3)
    bob = [0, -2, -3, -2][phase % 4]
    if tier == 3:  # war drum
        c.ellipse((26, 30, 78, 46), fill="#c04030", outline="#5a1a10", width=2)
        c.rect((26, 38, 78, 62), fill="#a03020", outline="#5a1a10", width=2)
        c.ellipse((26, 54, 78, 70), fill="#a03020", outline="#5a1a10", width=2)
        c.ellipse((28, 30, 76, 44), fill="#f0e0c0")
        if blast:
            c.circle(52, 37, 20, outline="#fff0a0", width=3)
    elif tier == 4:  # rift gate: an arch with a swirl
        c.arc((24, 12, 80, 84), 180, 360, "#6a6478", width=10)
        c.rect((24, 46, 33, 86), fill="#6a6478")
        c.rect((71, 46, 80, 86), fill="#6a6478")
        for k in range(3):
            r = 18 - k * 5 + (phase % 2)
            c.circle(52, 52, r, outline=(160, 90, 255, 200 - k * 40), width=3)
    else:
        top = 18 + bob
        pts = [(52, top), (66, top + 22), (52, top + 46), (38, top + 22)]
        if blast:
            c.circle(52, top + 22, 24, fill=D.rgba(col, 90))
        c.poly(pts, fill=col, outline=D.shade(col, 0.5), width=2)
        c.poly([(52, top), (66, top + 22), (52, top + 22)], fill=D.shade(col, 1.4))
        if tier >= 1:
            for k in (-1, 1):
                c.poly([(52 + k * 22, top + 28), (52 + k * 28, top + 38), (52 + k * 22, top + 48),
                        (52 + k * 16, top + 38)], fill=D.shade(col, 0.8))
    return grow(c.done(), tier)


def tower_icon(tower_id, size=96):
    """A still of a tower, for menus and unlock messages."""
    fam, tier = family_of(tower_id)
    key = fam["key"]
    if key == "dart":
        img = dart_tower(tier, math.radians(160), 0)
    elif key == "cannon":
        img = cannon_tower(tier, 0, False)
    elif key == "artillery":
        img = catapult_tower(tier, 0, False)
    else:
        img = crystal_tower(tier, 0, False)
    img = img.crop((0, 0, TOWER_W, 128))
    scale = size / 128
    return img.resize((max(1, int(TOWER_W * scale)), size), Image.LANCZOS)


def spell_icon(spell, size=64, dim=False):
    col = spell["color"]
    c = Canvas(size, size)
    s = size
    c.circle(s / 2, s / 2, s / 2 - 1, fill=D.shade(col, 0.45), outline="#f6dd8a", width=2.5)
    c.circle(s / 2, s / 2, s / 2 - 6, fill=D.shade(col, 0.8))
    k = spell["spell"]
    if k == 0:  # meteor
        c.line([(s * 0.78, s * 0.2), (s * 0.45, s * 0.55)], "#ffd070", s * 0.12)
        c.circle(s * 0.42, s * 0.58, s * 0.16, fill="#ff8a2a", outline="#6a2a0a", width=2)
    elif k == 1:  # frost
        for i in range(6):
            a = i * math.pi / 3
            c.line([(s / 2, s / 2), (s / 2 + math.cos(a) * s * 0.32, s / 2 + math.sin(a) * s * 0.32)], "#ffffff",
                   s * 0.07)
    elif k == 2:  # roots
        for dx in (-0.18, 0, 0.18):
            c.line([(s * (0.5 + dx), s * 0.8), (s * (0.5 + dx * 1.6), s * 0.4), (s * (0.5 + dx * 0.5), s * 0.22)],
                   "#9ae070", s * 0.07)
    elif k == 3:  # plague
        for dx, dy, r in ((-0.12, 0.05, 0.16), (0.12, 0.0, 0.14), (0.0, -0.14, 0.13)):
            c.circle(s * (0.5 + dx), s * (0.5 + dy), s * r, fill="#b07ae0", outline="#4a2a6a", width=1.5)
    else:  # war cry: a horn
        c.poly([(s * 0.22, s * 0.42), (s * 0.74, s * 0.26), (s * 0.74, s * 0.74), (s * 0.22, s * 0.58)],
               fill="#f0d080", outline="#6a4a0a", width=2)
        c.rect((s * 0.16, s * 0.4, s * 0.26, s * 0.6), fill="#a07030")
    img = c.done()
    if dim:
        grey = img.convert("LA").convert("RGBA")
        dark = Image.new("RGBA", img.size, (0, 0, 0, 0))
        dark.paste((10, 10, 20, 150), mask=img.split()[3])
        grey.alpha_composite(dark)
        return grey
    return img


def unlock_icon(item_id):
    for s in C.SPELLS:
        if s["ammo"] == item_id:
            return spell_icon(s, 150)
    if item_id in C.HARDCORE_ITEMS:
        return {36: D.heart, 37: D.lock, 38: D.skull}[item_id](140)
    return tower_icon(item_id, 150)


def upgrade_icon(u):
    s = 80
    c = Canvas(s, s)
    c.rect((2, 2, s - 2, s - 2), fill="#2a3a52", outline=D.GOLD, width=3, radius=14)
    img = c.done()
    icon = u["icon"]
    if u["section"] == 0 and icon != "hammer":
        fam = {"arrows": 10000, "powder": 20000, "ropes": 30000, "crystal": 40000}[icon]
        D.paste_center(img, tower_icon(fam, 64), s / 2, s / 2)
    elif u["section"] == 1:
        spell = {"meteor": 0, "frost": 1, "roots": 2, "focus": 4}[icon]
        D.paste_center(img, spell_icon(C.SPELLS[spell], 58), s / 2, s / 2)
    else:
        pic = {"hammer": D.icon_glyph("gear", 54), "walls": D.heart(54), "bounty": D.coin(54),
               "chest": D.coin(44)}[icon]
        D.paste_center(img, pic, s / 2, s / 2)
        if icon == "chest":
            D.paste_center(img, D.coin(34), s / 2 + 14, s / 2 + 12)
    return img
