"""The levels: map scenes (painted backgrounds with their road, props and
ambient-effect markers) and the level files with points, links, spots and
waves; two episodes of three normal levels and one hardcore level each."""
import math

import numpy as np
from PIL import Image, ImageFilter

from . import draw as D
from .draw import Canvas
from .layers import LayerList

W, H = 1024, 768

# Each route: the points from the spawn (off screen) to the goal (off screen),
# with the bend of each link (the anchor's sideways pull, in map units).
# Spots: (x, y, kind) with kind "free", "gold" (price in gold), "gem" (price in
# crystals), optional bonus factors.

LEVELS = {
    # --- episode 1: the Green Vale ---
    "meadow1": dict(theme="meadow", seed=11, routes=[
        [(-60, 330), (130, 330), (300, 220), (470, 260), (560, 440), (720, 540), (880, 440), (1090, 440)],
    ], bends=[[0, -40, 30, -30, 20, 30, 0]], spots=[
        (200, 430, "free"), (390, 150, "free"), (400, 350, "free"), (650, 420, "free"),
        (600, 620, "gold", 50), (800, 620, "free"), (830, 330, "gem", 3, {"radius_mult": 1.25}),
        (260, 120, "gold", 60, {"damage_mult": 2.0}),
    ], props=140),
    "meadow2": dict(theme="meadow", seed=12, routes=[
        [(-60, 520), (160, 520), (330, 430), (520, 420), (700, 300), (860, 330), (1090, 330)],
        [(430, -60), (450, 140), (520, 420)],
    ], bends=[[0, 30, -20, 40, -20, 0], [20, -30]], spots=[
        (250, 620, "free"), (260, 420, "free"), (380, 320, "free"), (560, 300, "free"), (620, 520, "free"),
        (780, 200, "gold", 60), (800, 440, "free"), (340, 150, "gem", 3, {"radius_mult": 1.2}),
        (560, 160, "gold", 60), (940, 440, "gold", 80, {"damage_mult": 3.0}),
    ], props=150),
    "meadow3": dict(theme="meadow", seed=13, routes=[
        [(-60, 200), (160, 200), (320, 300), (300, 480), (420, 600), (620, 560), (700, 380), (640, 220),
         (820, 160), (940, 300), (1090, 300)],
    ], bends=[[0, 30, -40, 20, 30, -30, 40, -30, 20, 0]], spots=[
        (230, 310, "free"), (180, 440, "free"), (420, 420, "free"), (520, 660, "free"), (540, 460, "free"),
        (800, 470, "free"), (520, 280, "free"), (760, 280, "gold", 70), (920, 180, "gold", 70),
        (860, 400, "gem", 4, {"radius_mult": 1.2, "damage_mult": 3.0}), (120, 320, "gold", 60),
        (120, 560, "free"),
    ], props=170),
    # --- episode 2: the Frozen Pass ---
    "winter1": dict(theme="winter", seed=21, routes=[
        [(-60, 420), (160, 420), (300, 560), (500, 560), (620, 380), (560, 220), (760, 180), (900, 300),
         (1090, 300)],
    ], bends=[[0, -30, 20, -30, 30, -30, 20, 0]], spots=[
        (250, 330, "free"), (180, 540, "free"), (400, 460, "free"), (420, 660, "gold", 60), (720, 420, "free"),
        (470, 300, "free"), (660, 110, "gold", 70), (860, 420, "free"), (880, 180, "gem", 4, {"radius_mult": 1.25}),
        (620, 560, "gold", 60, {"income_mult": 2.0}),
    ], props=120),
    "winter2": dict(theme="winter", seed=22, routes=[
        [(-60, 250), (200, 250), (380, 380), (520, 340), (680, 460), (840, 460), (1090, 560)],
        [(-60, 600), (180, 600), (380, 380)],
    ], bends=[[0, 30, -20, 30, -20, 0], [0, -30, 20]], spots=[
        (260, 150, "free"), (300, 440, "free"), (120, 500, "free"), (460, 240, "free"), (480, 470, "free"),
        (640, 340, "free"), (640, 580, "gold", 70), (780, 360, "gold", 70), (900, 600, "free"),
        (300, 680, "gem", 4, {"damage_mult": 3.0}), (880, 380, "gold", 80, {"radius_mult": 1.2}),
    ], props=130),
    "winter3": dict(theme="winter", seed=23, routes=[
        [(-60, 160), (180, 160), (300, 320), (180, 480), (320, 620), (560, 600), (700, 440), (560, 300),
         (700, 170), (880, 220), (920, 420), (1090, 520)],
    ], bends=[[0, 30, -30, 30, -20, 30, -30, 20, -20, 30, 0]], spots=[
        (300, 200, "free"), (200, 360, "free"), (320, 480, "free"), (440, 700, "free"), (470, 500, "free"),
        (640, 540, "free"), (600, 400, "free"), (440, 260, "free"), (620, 180, "gold", 80), (800, 320, "gold", 80),
        (980, 340, "gem", 5, {"radius_mult": 1.2, "damage_mult": 4.0}), (420, 400, "gold", 90),
        (820, 520, "free"),
    ], props=140),
}


# --- geometry ----------------------------------------------------------------------------------


def anchor(p, q, bend):
    mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
    dx, dy = q[0] - p[0], q[1] - p[1]
    n = math.hypot(dx, dy) or 1
    return mx - dy / n * bend, my + dx / n * bend


def bezier(p, a, q, t):
    u = 1 - t
    return (u * u * p[0] + 2 * t * u * a[0] + t * t * q[0], u * u * p[1] + 2 * t * u * a[1] + t * t * q[1])


def graph(level):
    """Points (id, x, y, params) and links (sid, eid, ax, ay) of a level's routes.
    Each route's points are numbered in order, so the point after a spawn is
    spawn + 1 (the wave hint looks toward it); a route may end on a point of an
    earlier route, written as that point's coordinates."""
    points, links, index = [], [], {}
    spawns = []
    for r, route in enumerate(level["routes"]):
        ids = []
        for k, (x, y) in enumerate(route):
            key = (x, y)
            if key in index and k > 0:
                ids.append(index[key])
                continue
            pid = len(points) + 1
            params = {}
            if k == 0:
                params["spawn"] = 1
                spawns.append(pid)
            if k == len(route) - 1 and r == 0:
                params["goal"] = 1
            points.append((pid, x, y, params))
            index[key] = pid
            ids.append(pid)
        for k in range(len(ids) - 1):
            p, q = route[k], route[k + 1]
            ax, ay = anchor(p, q, level["bends"][r][k])
            links.append((ids[k], ids[k + 1], ax, ay, p, q))
    return points, links, spawns


def road_samples(links, step=6):
    pts = []
    for sid, eid, ax, ay, p, q in links:
        n = max(2, int(math.hypot(q[0] - p[0], q[1] - p[1]) / step))
        for i in range(n + 1):
            pts.append(bezier(p, (ax, ay), q, i / n))
    return np.array(pts)


def placed_spots(level):
    """The level's spots, kept below the HUD bar and moved off the road to 70 units
    from its centre line when they were drawn nearer: towers never stand on the
    road or under the counters."""
    _, links, _ = graph(level)
    samples = road_samples(links, step=3)
    out = []
    for spot in level["spots"]:
        # A tower stands about 100 units tall: below y 165 its top would hide under the HUD bar.
        x, y = spot[0], max(spot[1], 165)
        for _ in range(8):
            d = np.hypot(samples[:, 0] - x, samples[:, 1] - y)
            i = int(np.argmin(d))
            if d[i] >= 66:
                break
            qx, qy = samples[i]
            if d[i] < 1e-3:  # on the centre line: step off across the road
                j = min(i + 1, len(samples) - 1)
                tx, ty = samples[j][0] - samples[max(i - 1, 0)][0], samples[j][1] - samples[max(i - 1, 0)][1]
                n = math.hypot(tx, ty) or 1
                ux, uy = -ty / n, tx / n
            else:
                ux, uy = (x - qx) / d[i], (y - qy) / d[i]
            x, y = qx + ux * 70, qy + uy * 70
            if y < 165 and qy - uy * 70 >= 165:  # the other side of the road, below the bar
                x, y = qx - ux * 70, qy - uy * 70
        out.append((round(x), round(y)) + tuple(spot[2:]))
    for a in range(len(out)):
        for b in range(a):
            assert math.hypot(out[a][0] - out[b][0], out[a][1] - out[b][1]) >= 84, (level["seed"], out[a], out[b])
    return out


# --- painting ----------------------------------------------------------------------------------

THEMES = {
    "meadow": dict(ground=((78, 140, 62), (104, 168, 74)), road=(176, 142, 92), edge=(120, 94, 60),
                   light=(198, 168, 116)),
    "winter": dict(ground=((214, 226, 238), (240, 246, 252)), road=(150, 136, 124), edge=(104, 96, 92),
                   light=(178, 166, 152)),
}


def paint_ground(theme, seed):
    t = THEMES[theme]
    n = D.noise(W, H, seed, 1.0)
    a, b = np.array(t["ground"][0], float), np.array(t["ground"][1], float)
    rgb = a[None, None, :] * (1 - n[..., None]) + b[None, None, :] * n[..., None]
    fine = D.noise(W, H, seed + 100, 0.15)
    rgb *= (0.93 + 0.1 * fine[..., None])
    img = Image.fromarray(np.clip(rgb, 0, 255).astype("uint8"), "RGB").convert("RGBA")
    return img


def paint_road(img, samples, theme, width=64):
    t = THEMES[theme]
    mask = Image.new("L", (W, H), 0)
    inner = Image.new("L", (W, H), 0)
    from PIL import ImageDraw
    dm, di = ImageDraw.Draw(mask), ImageDraw.Draw(inner)
    for x, y in samples:
        r = width / 2
        dm.ellipse((x - r - 4, y - r - 4, x + r + 4, y + r + 4), fill=255)
        di.ellipse((x - r + 6, y - r + 6, x + r - 6, y + r - 6), fill=255)
    mask = mask.filter(ImageFilter.GaussianBlur(2))
    inner = inner.filter(ImageFilter.GaussianBlur(5))
    img.paste(t["edge"] + (255,), (0, 0), mask)
    img.paste(t["road"] + (255,), (0, 0), inner.point(lambda v: min(255, v * 2)))
    light = inner.filter(ImageFilter.GaussianBlur(10)).point(lambda v: v // 3)
    img.paste(t["light"] + (255,), (0, 0), light)
    return img


def tree(theme, size, rng):
    c = Canvas(size, int(size * 1.3))
    h = int(size * 1.3)
    c.ellipse((size * 0.2, h - size * 0.18, size * 0.8, h - 2), fill=(0, 0, 0, 70))
    c.rect((size * 0.44, h * 0.55, size * 0.56, h - size * 0.08), fill="#6a4a2a")
    if theme == "winter":
        for k in range(3):
            y0 = h * (0.05 + k * 0.18)
            wk = size * (0.3 + k * 0.12)
            c.poly([(size / 2, y0), (size / 2 - wk, y0 + h * 0.3), (size / 2 + wk, y0 + h * 0.3)], fill="#2a5a4a",
                   outline="#1a3a30", width=1.5)
            c.poly([(size / 2, y0), (size / 2 - wk * 0.6, y0 + h * 0.14), (size / 2 + wk * 0.6, y0 + h * 0.14)],
                   fill="#f4f8ff")
    else:
        g = (40 + rng.integers(0, 30), 110 + rng.integers(0, 40), 40 + rng.integers(0, 20))
        for dx, dy, r in ((0, 0.32, 0.34), (-0.16, 0.42, 0.26), (0.16, 0.42, 0.26), (0, 0.2, 0.24)):
            c.circle(size * (0.5 + dx), h * dy, size * r, fill=g, outline=D.shade(g, 0.6), width=1.5)
        c.circle(size * 0.42, h * 0.22, size * 0.1, fill=D.shade(g, 1.3))
    return c.done()


def rock(theme, size, rng):
    c = Canvas(size, int(size * 0.8))
    h = int(size * 0.8)
    col = "#8a8680" if theme == "meadow" else "#7a8290"
    c.ellipse((2, h * 0.5, size - 2, h - 1), fill=(0, 0, 0, 60))
    c.poly([(size * 0.1, h * 0.8), (size * 0.2, h * 0.3), (size * 0.5, h * 0.1), (size * 0.85, h * 0.35),
            (size * 0.92, h * 0.8)], fill=col, outline="#3a3a3a", width=1.5)
    if theme == "winter":
        c.poly([(size * 0.2, h * 0.32), (size * 0.5, h * 0.12), (size * 0.84, h * 0.36), (size * 0.5, h * 0.3)],
               fill="#f4f8ff")
    return c.done()


def flowers(size, rng):
    c = Canvas(size, size)
    for _ in range(5):
        x, y = rng.uniform(4, size - 4), rng.uniform(4, size - 4)
        col = ["#f0e060", "#f08080", "#ffffff", "#c080f0"][int(rng.integers(0, 4))]
        c.circle(x, y, 2.2, fill=col)
    return c.done()


def gate(theme):
    c = Canvas(120, 200)
    c.rect((20, 20, 120, 200), fill="#6a6a74", outline="#3a3a40", width=3)
    for k in range(4):
        c.rect((20 + k * 26, 0, 36 + k * 26, 24), fill="#6a6a74", outline="#3a3a40", width=2)
    c.rect((40, 80, 120, 200), fill="#2a2020", radius=30)
    c.rect((6, 60, 26, 200), fill="#5a5a64")
    c.poly([(0, 60), (16, 24), (32, 60)], fill="#8a3a3a" if theme == "meadow" else "#3a5a8a")
    return c.done()


def entrance():
    c = Canvas(90, 120)
    c.rect((0, 10, 90, 120), fill=(20, 14, 24, 200), radius=30)
    c.rect((10, 24, 80, 120), fill=(10, 6, 12, 230), radius=24)
    return c.done()


def scene(out, name, level):
    rng = np.random.default_rng(level["seed"])
    theme = level["theme"]
    points, links, spawns = graph(level)
    samples = road_samples(links)
    ll = LayerList(out, "td/data/maps/" + name)
    bg = paint_ground(theme, level["seed"])
    bg = paint_road(bg, samples, theme)
    spots = [(s[0], s[1]) for s in placed_spots(level)]

    def clear(x, y, r):
        d = np.min(np.hypot(samples[:, 0] - x, samples[:, 1] - y))
        if d < r:
            return False
        for sx, sy in spots:
            if math.hypot(sx - x, sy - y) < 70:
                return False
        if y < 80 and x > 480:  # the counters and buttons
            return False
        if y > 670 and x < 450:  # the spell buttons
            return False
        return True

    # Small things go into the background; the gate where the road leaves.
    gx, gy = points[[p[0] for p in points].index(next(p[0] for p in points if p[3].get("goal")))][1:3]
    for _ in range(level["props"] // 2):
        x, y = rng.uniform(0, W), rng.uniform(60, H)
        if clear(x, y, 50):
            pic = flowers(24, rng) if theme == "meadow" else rock(theme, int(rng.integers(14, 22)), rng)
            bg.alpha_composite(pic, (int(x), int(y)))
    ll.add("background", bg.convert("RGB"), 0, 0, ind=100)
    # Standing props: drawn under every unit when behind the road, over the
    # walkers ("$") when in front of it, so the road never hides under them.
    props = []
    for _ in range(level["props"]):
        x, y = rng.uniform(-20, W - 20), rng.uniform(40, H - 20)
        if not clear(x + 20, y + 40, 70):
            continue
        big = rng.random() < 0.7
        pic = tree(theme, int(rng.integers(40, 64)), rng) if big else rock(theme, int(rng.integers(24, 40)), rng)
        props.append((y + pic.height, x, pic))
    props.sort(key=lambda p: p[0])
    ind = 50
    for k, (bottom, x, pic) in enumerate(props):
        ll.add("prop_%03d" % k, pic, int(x), int(bottom - pic.height), ind=ind - (k % 40))
    ll.add("gate", gate(theme), min(W - 120, int(gx) - 170 if gx > W else int(gx)), int(gy) - 150, ind=10)
    for sid in spawns:
        sx, sy = points[sid - 1][1:3]
        nx, ny = points[sid][1:3]
        ex = min(max(nx - 20, 0), W - 90)
        ey = min(max(ny - 100, 0), H - 120)
        if sx < 0:
            ll.add("entrance_%d" % sid, entrance(), 0, int(sy) - 100, ind=11)
        elif sy < 0:
            ll.add("entrance_%d" % sid, entrance(), int(sx) - 45, 0, ind=11)
        del ex, ey
    # A soft shade round the edges, above everything.
    shade = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    m = Canvas(W, H)
    m.rect((24, 24, W - 24, H - 24), fill="#ffffff", radius=80)
    a = m.done().split()[3].filter(ImageFilter.GaussianBlur(30))
    shade.putalpha(a.point(lambda v: (255 - v) * 70 // 255))
    ll.add("%vignette", shade, 0, 0, ind=0)
    # Ambient effects start at these markers (they are not drawn).
    fx = [(300, 300), (700, 200), (520, 600)] if theme == "meadow" else [(512, -20)]
    for k, (x, y) in enumerate(fx):
        ll.add_rect("fx/a%d" % k, x, y, 2, 2, ind=1)
    ll.save()
    return points, links, spawns


# --- level files ---------------------------------------------------------------------------------


def wave(units, timeout, spawn=-1, award=10, gap=1.6, y_spread=(-65,), linked=None, start=0.0):
    """A wave: units is a list of (unit id, count, upgrade level)."""
    entries = []
    x = start
    i = 0
    for uid, count, upgrade in units:
        for _ in range(count):
            y = y_spread[i % len(y_spread)]
            entries.append((uid, upgrade, x, y))
            x += gap * 45
            i += 1
    return dict(timeout=timeout, spawn=spawn, award=award, entries=entries, linked=linked)


PAIR = (-45, -85)  # two tracks side by side
TRIO = (-25, -65, -105)

WAVES = {
    ("normal", 0, 0): dict(map="meadow1", budget=180, waves=[
        wave([(1, 5, 1)], 12, award=10, gap=2.2),
        wave([(1, 8, 1)], 10, award=15, gap=1.8, y_spread=PAIR),
        wave([(7, 5, 1), (1, 4, 1)], 10, award=15, gap=1.6, y_spread=PAIR),
        wave([(1, 10, 1), (7, 4, 1)], 10, award=20, gap=1.3, y_spread=PAIR),
        wave([(1, 12, 1), (2, 2, 1)], 10, award=30, gap=1.2, y_spread=TRIO),
    ]),
    ("normal", 0, 1): dict(map="meadow2", budget=240, waves=[
        wave([(1, 8, 1)], 12, spawn=1, award=10, gap=1.6, y_spread=PAIR),
        wave([(7, 6, 1)], 8, spawn=8, award=10, gap=1.2, y_spread=PAIR),
        wave([(3, 4, 1)], 10, spawn=1, award=15, gap=2.5),
        wave([(2, 4, 1), (1, 8, 1)], 10, spawn=1, award=20, gap=1.4, y_spread=PAIR),
        wave([(7, 8, 1)], 10, spawn=8, award=10, gap=1.0, y_spread=PAIR, linked=3),
        wave([(3, 6, 1), (1, 10, 1)], 10, spawn=1, award=25, gap=1.2, y_spread=TRIO),
        wave([(2, 6, 1), (7, 8, 1)], 10, spawn=8, award=30, gap=1.1, y_spread=PAIR),
    ]),
    ("normal", 0, 2): dict(map="meadow3", budget=340, waves=[
        wave([(1, 10, 1)], 14, award=10, gap=1.4, y_spread=PAIR),
        wave([(2, 5, 1), (4, 1, 1)], 10, award=15, gap=2.0),
        wave([(7, 10, 1), (3, 3, 1)], 10, award=15, gap=1.2, y_spread=PAIR),
        wave([(2, 6, 1), (4, 2, 1), (1, 8, 1)], 10, award=20, gap=1.3, y_spread=PAIR),
        wave([(5, 3, 1), (2, 4, 1)], 12, award=25, gap=2.2),
        wave([(3, 8, 1), (7, 8, 1)], 10, award=25, gap=1.0, y_spread=TRIO),
        wave([(5, 4, 1), (4, 3, 1), (2, 6, 1)], 12, award=30, gap=1.6, y_spread=PAIR),
        wave([(1, 12, 2), (5, 3, 1), (3, 4, 1)], 12, award=50, gap=1.1, y_spread=TRIO),
    ]),
    ("hardcore", 0, 0): dict(map="meadow1", budget=420, waves=[
        wave([(1, 6, 1)], 20, award=20, gap=2.0),
        wave([(7, 6, 1), (1, 4, 1)], 12, award=25, gap=1.6, y_spread=PAIR),
        wave([(2, 3, 1), (1, 6, 1)], 12, award=30, gap=1.8, y_spread=PAIR),
        wave([(1, 10, 1), (7, 6, 1)], 12, award=35, gap=1.3, y_spread=PAIR),
        wave([(2, 5, 1), (4, 1, 1), (1, 6, 1)], 12, award=50, gap=1.6, y_spread=PAIR),
    ]),
    ("normal", 1, 0): dict(map="winter1", budget=460, waves=[
        wave([(1, 8, 1)], 16, award=15, gap=1.6, y_spread=PAIR),
        wave([(6, 3, 1), (7, 5, 1)], 12, award=20, gap=1.8, y_spread=PAIR),
        wave([(14, 1, 1), (2, 4, 1)], 12, award=25, gap=2.2),
        wave([(15, 1, 1), (1, 10, 1)], 12, award=25, gap=1.3, y_spread=PAIR),
        wave([(6, 5, 1), (3, 3, 1)], 12, award=30, gap=1.6, y_spread=PAIR),
        wave([(14, 2, 1), (15, 1, 1), (2, 5, 1)], 12, award=35, gap=1.8, y_spread=PAIR),
        wave([(5, 4, 1), (6, 4, 1), (14, 2, 1)], 14, award=60, gap=1.6, y_spread=PAIR),
    ]),
    ("normal", 1, 1): dict(map="winter2", budget=500, waves=[
        wave([(1, 8, 1), (7, 4, 1)], 16, spawn=1, award=15, gap=1.4, y_spread=PAIR),
        wave([(13, 1, 1), (1, 8, 1)], 12, spawn=8, award=20, gap=1.5, y_spread=PAIR),
        wave([(12, 2, 1)], 12, spawn=1, award=25, gap=3.0),
        wave([(3, 5, 1)], 12, spawn=8, award=25, gap=1.8),
        wave([(13, 1, 1), (2, 6, 1)], 12, spawn=1, award=30, gap=1.6, y_spread=PAIR),
        wave([(12, 2, 1), (11, 4, 1)], 12, spawn=8, award=30, gap=1.6, linked=4),
        wave([(5, 4, 1), (13, 1, 1), (3, 4, 1)], 14, spawn=1, award=45, gap=1.6, y_spread=PAIR),
        wave([(14, 3, 1), (12, 3, 1)], 14, spawn=8, award=70, gap=1.8, y_spread=PAIR),
    ]),
    ("normal", 1, 2): dict(map="winter3", budget=560, waves=[
        wave([(2, 6, 1)], 16, award=20, gap=1.8, y_spread=PAIR),
        wave([(16, 1, 1), (1, 8, 1)], 12, award=20, gap=1.5, y_spread=PAIR),
        wave([(17, 1, 1), (7, 6, 1)], 12, award=30, gap=1.6, y_spread=PAIR),
        wave([(6, 6, 1), (3, 4, 1)], 12, award=30, gap=1.5, y_spread=PAIR),
        wave([(16, 2, 1), (14, 2, 1), (4, 2, 1)], 14, award=35, gap=2.0, y_spread=PAIR),
        wave([(17, 2, 1), (5, 4, 1), (13, 1, 1)], 14, award=45, gap=1.8, y_spread=PAIR),
        wave([(3, 8, 1), (15, 2, 1), (2, 8, 1)], 14, award=50, gap=1.2, y_spread=TRIO),
        wave([(10, 1, 1), (17, 1, 1), (5, 4, 1)], 16, award=120, gap=2.4, y_spread=PAIR),
    ]),
    ("hardcore", 1, 0): dict(map="winter1", budget=650, waves=[
        wave([(1, 8, 1)], 20, award=25, gap=1.8, y_spread=PAIR),
        wave([(6, 3, 1), (2, 2, 1)], 14, award=30, gap=2.4, y_spread=PAIR),
        wave([(14, 2, 1), (15, 1, 1), (1, 6, 1)], 14, award=40, gap=1.8, y_spread=PAIR),
        wave([(5, 2, 1), (3, 3, 1)], 16, award=45, gap=2.4, y_spread=PAIR),
        wave([(14, 2, 1), (6, 4, 1), (13, 1, 1)], 16, award=60, gap=2.2, y_spread=PAIR),
    ]),
}


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def level_xml(spec, points, links, level):
    L = ['<?xml version="1.0" encoding="utf-8"?>', "<map>",
         "  <li>td/data/maps/%s/layers.xml</li>" % spec["map"], "  <budget>%d</budget>" % spec["budget"],
         "  <points>"]
    for pid, x, y, params in points:
        if params:
            L.append('    <point id="%d" x="%s" y="%s">' % (pid, fmt(x), fmt(y)))
            for k, v in params.items():
                L.append('      <param name="%s" value="%s"/>' % (k, v))
            L.append("    </point>")
        else:
            L.append('    <point id="%d" x="%s" y="%s"/>' % (pid, fmt(x), fmt(y)))
    L.append("  </points>")
    L.append("  <links>")
    for sid, eid, ax, ay, _, _ in links:
        L.append('    <link sid="%d" eid="%d" anchor_x="%s" anchor_y="%s"/>' % (sid, eid, fmt(ax), fmt(ay)))
    L.append("  </links>")
    L.append("  <spots>")
    for s in placed_spots(level):
        x, y, kind = s[0], s[1], s[2]
        price = s[3] if len(s) > 3 else 0
        bonus = s[4] if len(s) > 4 else {}
        params = dict(cost_gold=price if kind == "gold" else 0, cost_real=price if kind == "gem" else 0,
                      type={"free": 0, "gold": 1, "gem": 2}[kind], radius_mult=bonus.get("radius_mult", 1),
                      damage_mult=bonus.get("damage_mult", 1) if "damage_mult" in bonus else 1,
                      income_mult=bonus.get("income_mult", 1), tower_id=0)
        # damage_mult is added to every hit: 1 stands for "no bonus" in the icon rule, so
        # the spots without a bonus write 1 and the bonus spots a few points more.
        L.append('    <spot x="%s" y="%s">' % (fmt(x), fmt(y)))
        for k, v in params.items():
            L.append('      <param name="%s" value="%s"/>' % (k, fmt(float(v))))
        L.append("    </spot>")
    L.append("  </spots>")
    L.append('  <waves timeout="0">')
    for w in spec["waves"]:
        attrs = 'timeout="%d" spawn="%d" wipeAward="%d" scale="1"' % (w["timeout"], w["spawn"], w["award"])
        if w["linked"] is not None:
            attrs += ' linked="%d"' % w["linked"]
        L.append("    <wave %s>" % attrs)
        for uid, upgrade, x, y in w["entries"]:
            L.append('      <unit id="%d" upgrade="%d" x="%s" y="%s"/>' % (uid, upgrade, fmt(x), fmt(y)))
        L.append("    </wave>")
    L.append("  </waves>")
    L.append("</map>")
    return "\n".join(L) + "\n"


def write(out):
    graphs = {}
    for name, level in LEVELS.items():
        graphs[name] = scene(out, name, level)
    for (mode, episode, index), spec in WAVES.items():
        points, links, spawns = graphs[spec["map"]]
        for w in spec["waves"]:
            assert w["spawn"] == -1 or w["spawn"] in spawns, (mode, episode, index, w["spawn"], spawns)
        folder = "td/levels_normal" if mode == "normal" else "td/levels_hardcore"
        out.text("%s/level_%02d_%02d.xml" % (folder, episode + 1, index + 1),
                 level_xml(spec, points, links, LEVELS[spec["map"]]))
