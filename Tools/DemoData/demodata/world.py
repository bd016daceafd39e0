"""The world's graphics: the interface parts atlas (spots, menu icons, shadows,
small animations), the tower and unit atlases (one sub-folder per graphic,
one sub-sub-folder per animation), bullets, spell icons; then the levels."""
import math

from PIL import Image

from . import art
from . import content as C
from . import draw as D
from . import sheets
from . import units_art
from .draw import Canvas
from .layers import LayerList

# --- interface parts ---------------------------------------------------------------


def spot_image(kind):
    w, h = 96, 64
    c = Canvas(w, h)
    c.ellipse((2, 8, w - 2, h - 2), fill=(0, 0, 0, 90))
    c.ellipse((4, 4, w - 4, h - 8), fill="#9a9488", outline="#5a564e", width=2.5)
    c.ellipse((14, 10, w - 14, h - 16), fill="#b4ae a0".replace(" ", ""), outline="#7a766c", width=1.5)
    for a in range(0, 360, 45):
        x = w / 2 + math.cos(math.radians(a)) * 36
        y = (h - 4) / 2 + math.sin(math.radians(a)) * 22
        c.line([(x - 2, y), (x + 2, y)], "#6a665c", 1.5)
    img = c.done()
    if kind == "g":
        D.paste_center(img, D.coin(30), w / 2, (h - 4) / 2)
    elif kind == "p":
        D.paste_center(img, D.gem(30), w / 2, (h - 4) / 2)
    else:
        ring = Canvas(w, h)
        ring.ellipse((10, 8, w - 10, h - 14), outline=(120, 255, 120, 170), width=3)
        img.alpha_composite(ring.done())
    return img


def ring_item(fill, icon=None, size=80):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2 + 2, size / 2 - 2, fill=(0, 0, 0, 110))
    c.circle(size / 2, size / 2, size / 2 - 3, fill=fill, outline="#f6dd8a", width=3)
    img = c.done()
    if icon is not None:
        D.paste_center(img, icon, size / 2, size / 2)
    return img


def small_icon(kind, s=26):
    c = Canvas(s, s)
    c.circle(s / 2, s / 2, s / 2 - 1, fill="#1a2030", outline="#f6dd8a", width=1.5)
    m = s / 2
    if kind == "acid":
        c.circle(m, m + 2, s * 0.22, fill="#80e040")
        c.poly([(m - s * 0.16, m), (m, m - s * 0.32), (m + s * 0.16, m)], fill="#80e040")
    elif kind == "beam":
        c.circle(m, m, s * 0.28, outline="#ff6060", width=2)
        c.circle(m, m, s * 0.08, fill="#ff6060")
    elif kind == "aoe":
        c.circle(m, m, s * 0.3, fill="#ffa030")
        c.circle(m, m, s * 0.14, fill="#fff0a0")
    elif kind == "burn":
        c.poly([(m, m - s * 0.34), (m + s * 0.22, m + s * 0.12), (m, m + s * 0.32), (m - s * 0.22, m + s * 0.12)],
               fill="#ff6020")
    elif kind == "dazed":
        for k in range(3):
            c.arc((m - s * 0.3 + k * 2, m - s * 0.3 + k * 2, m + s * 0.3 - k * 2, m + s * 0.3 - k * 2), 0 + k * 90,
                  200 + k * 90, "#80d0ff", width=1.5)
    elif kind == "hammer":
        c.rect((m - 1.5, m - s * 0.1, m + 1.5, m + s * 0.34), fill="#c0a070")
        c.rect((m - s * 0.28, m - s * 0.32, m + s * 0.28, m - s * 0.06), fill="#c0c4cc")
    elif kind == "eye":
        c.ellipse((m - s * 0.34, m - s * 0.18, m + s * 0.34, m + s * 0.18), fill="#f0f0f0")
        c.circle(m, m, s * 0.12, fill="#4060c0")
    elif kind == "money":
        return D.coin(s)
    elif kind == "portal":
        c.circle(m, m, s * 0.3, outline="#b070ff", width=2.5)
        c.circle(m, m, s * 0.12, outline="#b070ff", width=1.5)
    elif kind == "wing":
        c.poly([(m - s * 0.3, m + s * 0.2), (m + s * 0.3, m - s * 0.3), (m + s * 0.1, m + s * 0.2)], fill="#e0e8f0")
    elif kind in ("might1", "might2"):
        n = 1 if kind == "might1" else 2
        for k in range(n):
            D.paste_center(c.img, D.star(int(s * 0.6) * 4), (m + (k - (n - 1) / 2) * s * 0.35) * 4, m * 4)
            c.d = __import__("PIL.ImageDraw", fromlist=["Draw"]).Draw(c.img, "RGBA")
    return c.done()


def arrow_icon(up, color, s=28, kind="radius"):
    c = Canvas(s, s)
    c.circle(s / 2, s / 2, s / 2 - 1, fill="#1a2030", outline=color, width=2)
    if kind == "radius":
        c.circle(s / 2, s / 2, s * 0.22, outline=color, width=1.8)
    else:
        c.rect((s * 0.3, s * 0.42, s * 0.7, s * 0.58), fill=color)
    pts = [(s * 0.72, s * 0.12), (s * 0.92, s * 0.36), (s * 0.52, s * 0.36)] if up else \
        [(s * 0.72, s * 0.88), (s * 0.92, s * 0.64), (s * 0.52, s * 0.64)]
    c.poly(pts, fill=color)
    return c.done()


TOWER_ICON_FRAMES = {10000: "ui/tower_01", 10100: "ui/tower_03", 10200: "ui/tower_02", 20000: "ui/tower_05",
                     20100: "ui/tower_04", 20200: "ui/tower_06", 30000: "ui/tower_09", 30100: "ui/tower_11",
                     30200: "ui/tower_10", 40000: "ui/tower_08", 40100: "ui/tower_12", 40200: "ui/tower_07"}


def sprite(ll, name, frames, pivot):
    for i, f in enumerate(frames):
        ll.add_atlas("%s/f%02d" % (name, i), f, 0, 0, sheet="sprites")
    ll.add_point("%s/s_point/p" % name, pivot[0], pivot[1])


def ring_frames(color, n=8, size=64, kind="ring"):
    out = []
    for i in range(n):
        t = i / n
        c = Canvas(size, size)
        m = size / 2
        if kind == "ring":
            r = size * (0.2 + 0.28 * t)
            c.circle(m, m, r, outline=D.rgba(color, int(230 * (1 - t * 0.7))), width=3)
            for k in range(4):
                a = t * 6.28 + k * 1.57
                c.circle(m + math.cos(a) * r, m + math.sin(a) * r * 0.6, 3, fill=D.rgba(color, 220))
        elif kind == "plus":
            y = m + 10 - t * 24
            c.rect((m - 3, y - 9, m + 3, y + 9), fill=D.rgba(color, int(255 * (1 - t * 0.6))))
            c.rect((m - 9, y - 3, m + 9, y + 3), fill=D.rgba(color, int(255 * (1 - t * 0.6))))
        elif kind == "drops":
            for k in range(3):
                y = m - 10 + ((t + k / 3) % 1) * 26
                c.circle(m - 10 + k * 10, y, 3.5, fill=D.rgba(color, 220))
        elif kind == "chain":
            for k in range(5):
                a = t * 6.28 + k * 1.26
                c.circle(m + math.cos(a) * 16, m + math.sin(a) * 8 - 8, 4, outline=D.rgba(color, 230), width=2)
        elif kind == "cross":
            c.circle(m, m, size * 0.3, outline=D.rgba(color, 200), width=3)
            c.line([(m - 12, m - 12), (m + 12, m + 12)], D.rgba(color, 230), 4)
        out.append(c.done())
    return out


def crystal_frames(n=8, size=40):
    out = []
    for i in range(n):
        c = Canvas(size, size)
        bob = math.sin(i / n * 6.28) * 2
        img = D.gem(28, "#5fe6ff")
        w = max(6, int(28 * abs(math.cos(i / n * 3.14))) + 4)
        img = img.resize((w, 28), Image.LANCZOS)
        c.paste(img, (size - w) / 2, 6 + bob)
        out.append(c.done())
    return out


def spell_anim(spell, n=10, size=160):
    out = []
    col = spell["color"]
    for i in range(n):
        t = i / (n - 1)
        c = Canvas(size, size)
        m = size / 2
        r = size * 0.46 * (0.3 + 0.7 * min(1, t * 1.5))
        a = int(200 * (1 - t) + 40)
        c.ellipse((m - r, m - r * 0.6, m + r, m + r * 0.6), fill=D.rgba(col, a // 3), outline=D.rgba(col, a), width=3)
        if spell["spell"] == 2:
            for k in range(6):
                ang = k * 1.05 + t
                x, y = m + math.cos(ang) * r * 0.6, m + math.sin(ang) * r * 0.36
                c.line([(x, y + 8), (x + 4, y - 12 * t)], D.rgba("#5a9a3a", 230), 4)
        out.append(c.done())
    return out


def ui_parts(out):
    ll = LayerList(out, "td/data/ui_parts")
    for k in ("s", "g", "p"):
        ll.add_atlas("spots/" + k, spot_image(k), 0, 0, sheet="ui_sheet")
    u = {}
    c = Canvas(14, 14)
    c.circle(7, 7, 5.5, fill=(255, 255, 255, 235), outline=(60, 40, 10, 200), width=1.5)
    u["brush"] = c.done()
    c = Canvas(336, 336)
    c.circle(168, 168, 165, fill=(255, 255, 255, 40), outline=(255, 255, 255, 200), width=3)
    u["radius"] = c.done()
    u["power_buff"] = small_icon("hammer", 34)
    u["lvl2"] = ring_item("#3a5a8a", D.star(30))
    two = Image.new("RGBA", (56, 30), (0, 0, 0, 0))
    two.alpha_composite(D.star(28), (0, 1))
    two.alpha_composite(D.star(28), (28, 1))
    u["lvl3"] = ring_item("#5a3a8a", two)
    u["sell"] = ring_item("#8a3a2a", D.coin(40))
    u["buy"] = ring_item("#2a6a3a", D.lock(40))
    u["context_gem"] = D.gem(22)
    u["context_money"] = D.coin(22)
    c = Canvas(44, 7)
    c.rect((0, 0, 44, 7), fill="#ffffff", outline=(0, 0, 0, 200), width=1, radius=2)
    u["bar"] = c.done()
    for k in (1, 2, 3):
        u["l%d" % k] = D.star(14)
    c = Canvas(30, 30)
    c.poly([(15, 2), (27, 7), (25, 19), (15, 28), (5, 19), (3, 7)], fill="#c0c8d0", outline="#404850", width=2)
    u["immune"] = c.done()
    u["money"] = D.coin(24)
    c = Canvas(64, 64)
    c.circle(32, 32, 30, fill=(160, 30, 20, 230), outline="#ffe08a", width=3)
    hint = c.done()
    D.paste_center(hint, D.skull(36), 32, 32)
    u["wave_hint"] = hint
    u["radius_boost"] = arrow_icon(True, "#70e070")
    u["radius_unboost"] = arrow_icon(False, "#f07060")
    u["power_boost"] = arrow_icon(True, "#70e070", kind="power")
    u["power_unboost"] = arrow_icon(False, "#f07060", kind="power")
    for tid, frame in TOWER_ICON_FRAMES.items():
        u[frame[3:]] = ring_item("#2a3a52", art.tower_icon(tid, 64))
    for key, kind in (("acid_01", "acid"), ("beam_01", "beam"), ("aoe_01", "aoe"), ("burn_01", "burn"),
                      ("dazed_01", "dazed"), ("hammer_01", "hammer"), ("showinvisible_01", "eye"),
                      ("money_01", "money"), ("portal_01", "portal"), ("wing_01", "wing"), ("might_01", "might1"),
                      ("might_02", "might2")):
        u[key] = small_icon(kind)
    for name, img in u.items():
        ll.add_atlas("ui/" + name, img, 0, 0, sheet="ui_sheet")
    # Shadows: the unit drawing loads two of them as plain pictures, so each has a file.
    ll.add_atlas("shadows/money_shadow", units_art.shadow(30, 12), 0, 0, sheet="ui_sheet")
    ll.add("shadows/wywern_shadow", units_art.shadow(84, 26, 90), 0, 0)
    ll.add("shadows/dragon_shadow", units_art.shadow(132, 36, 90), 0, 0)
    sprite(ll, "mob_heal", ring_frames("#60ff80", 8, kind="plus"), (32, 48))
    sprite(ll, "mob_dot", ring_frames("#a0e040", 8, kind="drops"), (32, 40))
    sprite(ll, "disabletower", ring_frames("#ff5050", 8, kind="cross"), (32, 56))
    sprite(ll, "tower_debuff", ring_frames("#c070ff", 8, kind="chain"), (32, 40))
    sprite(ll, "enemy_spot", ring_frames("#ffe060", 8), (32, 32))
    sprite(ll, "spell_cast", ring_frames("#80d0ff", 8), (32, 32))
    sprite(ll, "crystall", crystal_frames(), (20, 34))
    for s in C.SPELLS:
        if s["psd"]:
            sprite(ll, s["psd"], spell_anim(s), (80, 80))
    ll.save()


# --- towers --------------------------------------------------------------------------


def tower_atlas(out, fam):
    ll = LayerList(out, "td/towers/" + fam["atlas"])
    for tier in range(len(fam["tiers"])):
        g = sheets.tower_graphic(fam, tier)
        sheet = g
        if fam["rotating"]:
            muzzles = {}
            for d in range(32):
                # Direction frame d faces the game's angle 360 - (d + 0.5) * 11.25 (0 = down, 90 = right).
                a = math.radians(360 - (d + 0.5) * 11.25)
                screen = math.atan2(math.cos(a), math.sin(a))  # 0 = right, pi/2 = down
                for k in range(4):
                    ll.add_atlas("%s/r%03d" % (g, d * 4 + k), art.dart_tower(tier, screen, k), 0, 0, sheet)
                # The muzzle offset (mx, my) from the base is stored as (b.x - mx, b.y + my)
                # and read back by the shot from the s_point frame numbered 32 - d.
                mx = math.cos(screen) * 28
                my = math.sin(screen) * 28 * 0.75 + (26 - art.BASE_Y)
                muzzles[(32 - d) % 32] = (art.BASE_X - mx, art.BASE_Y + my)
            for k in range(32):  # frames count in layer order
                ll.add_point("%s/s_point/p%02d" % (g, k), *muzzles[k])
        else:
            paint = {"cannon": art.cannon_tower, "artillery": art.catapult_tower,
                     "support": art.crystal_tower}[fam["key"]]
            for k in range(4):
                ll.add_atlas("%s/idle/i%d" % (g, k), paint(tier, k, False), 0, 0, sheet)
            for k in range(6):
                ll.add_atlas("%s/blast/b%d" % (g, k), paint(tier, k, True), 0, 0, sheet)
            muzzle = {"cannon": (art.BASE_X - 52, 50), "artillery": (art.BASE_X, 40),
                      "support": (art.BASE_X, 40)}[fam["key"]]
            ll.add_point("%s/s_point/p00" % g, muzzle[0], muzzle[1])
        ll.add_point("%s/base_point/b" % g, art.BASE_X, art.BASE_Y)
    if fam["key"] == "artillery":
        # The catapult's boulder in flight: the special bullet's "fire" animation.
        rocks = []
        for i in range(8):
            c = Canvas(32, 32)
            a = i * math.pi / 4
            c.circle(16, 16, 11, fill="#9a8a78", outline="#3a342a", width=2)
            c.circle(16 + math.cos(a) * 5, 16 + math.sin(a) * 5, 3, fill="#6a5a48")
            rocks.append(c.done())
        for i, r in enumerate(rocks):
            ll.add_atlas("tower3_1b/f%d" % i, r, 0, 0, "tower3_1b")
            ll.add_atlas("tower3_1b/fire/f%d" % i, r, 0, 0, "tower3_1b")
        ll.add_point("tower3_1b/s_point/p", 16, 16)
    ll.save()


# --- units ---------------------------------------------------------------------------------


def unit_atlases(out):
    lists = {}
    for u in C.UNITS:
        ll = lists.setdefault(u["atlas"], LayerList(out, "td/units/" + u["atlas"]))
        g = sheets.unit_graphic(u)
        w, h = u["size"]
        # The first frame of the default animation is the anchor: the feet, where the unit stands.
        ll.add_point("%s/anchor" % g, w // 2, h - 1)
        for anim, pics in units_art.frames(u).items():
            for i, p in enumerate(pics):
                # Every frame is centred on the unit's axis (x = w/2), the wider death frames too.
                ll.add_atlas("%s/%s/%s%d" % (g, anim, anim[0], i), p, (w - p.width) // 2, 0, g)
    for ll in lists.values():
        ll.save()


# --- bullets and spells ---------------------------------------------------------------------


def bullet(kind):
    if kind in ("arrow", "bolt"):
        c = Canvas(14, 14)
        c.circle(7, 7, 4 if kind == "arrow" else 5.5, fill="#f0e0b0", outline="#5a4020", width=1.5)
        return c.done()
    if kind.startswith("shell") or kind in ("bomb", "boulder"):
        size = {"shell": 16, "shell_big": 20, "shell_fire": 18, "bomb": 24, "boulder": 22}[kind]
        c = Canvas(size, size)
        col = {"shell_fire": "#c04010", "boulder": "#9a8a78"}.get(kind, "#2a2a30")
        c.circle(size / 2, size / 2, size / 2 - 1, fill=col, outline="#101010", width=1.5)
        c.circle(size * 0.38, size * 0.36, size * 0.14, fill=(255, 255, 255, 120))
        return c.done()
    c = Canvas(18, 18)
    col = "#80d0ff" if kind == "orb_frost" else "#d0a0ff"
    c.circle(9, 9, 8, fill=D.rgba(col, 120))
    c.circle(9, 9, 5, fill=col)
    return c.done()


def bullets_and_spells(out):
    for a in C.AMMO:
        if a.get("img"):
            out.png("td/" + a["img"], bullet(a["img"].split("/")[-1]))
    for s in C.SPELLS:
        out.png("td/data/spells/spell_%d" % s["spell"], art.spell_icon(s, 64))
        out.png("td/data/spells/spell_%d_off" % s["spell"], art.spell_icon(s, 64, dim=True))


def write(out):
    ui_parts(out)
    for fam in C.TOWER_FAMILIES:
        tower_atlas(out, fam)
    unit_atlases(out)
    bullets_and_spells(out)
    from . import levels
    levels.write(out)
