"""The particle file "td/fx/fx2.ptc" (our own text format, see
Platform/MagicParticles/README.md) and its atlas of white pictures that the
colour curves tint."""
import math

from PIL import Image, ImageFilter

from .draw import Canvas

# Frames of the atlas, 32 x 32 each.
DOT, STAR, RING, PUFF, LEAF, FLAKE, BIRD, FLAME = [(i * 32, 0, 32, 32) for i in range(8)]


def atlas():
    img = Image.new("RGBA", (256, 32), (0, 0, 0, 0))
    # soft dot
    dot = Image.new("L", (32, 32), 0)
    px = dot.load()
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - 15.5, y - 15.5) / 15.5
            px[x, y] = int(255 * max(0.0, 1 - d) ** 1.6)
    img.paste(Image.merge("RGBA", [Image.new("L", (32, 32), 255)] * 3 + [dot]), (0, 0))
    c = Canvas(32, 32)
    pts = []
    for i in range(8):
        a = i * math.pi / 4
        r = 15 if i % 2 == 0 else 4
        pts.append((16 + math.cos(a) * r, 16 + math.sin(a) * r))
    c.poly(pts, fill="#ffffff")
    c.circle(16, 16, 4, fill="#ffffff")
    img.alpha_composite(c.done().filter(ImageFilter.GaussianBlur(0.6)), (32, 0))
    c = Canvas(32, 32)
    c.circle(16, 16, 12, outline="#ffffff", width=3)
    img.alpha_composite(c.done().filter(ImageFilter.GaussianBlur(0.8)), (64, 0))
    puff = Image.new("L", (32, 32), 0)
    px = puff.load()
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - 15.5, y - 15.5) / 15.5
            px[x, y] = int(200 * max(0.0, 1 - d * d))
    img.paste(Image.merge("RGBA", [Image.new("L", (32, 32), 255)] * 3 + [puff]), (96, 0))
    c = Canvas(32, 32)  # a butterfly-like pair of wings
    c.ellipse((3, 6, 16, 20), fill="#ffffff")
    c.ellipse((16, 6, 29, 20), fill="#ffffff")
    c.ellipse((6, 16, 16, 27), fill="#ffffff")
    c.ellipse((16, 16, 26, 27), fill="#ffffff")
    img.alpha_composite(c.done(), (128, 0))
    c = Canvas(32, 32)
    for i in range(6):
        a = i * math.pi / 3
        c.line([(16, 16), (16 + math.cos(a) * 13, 16 + math.sin(a) * 13)], "#ffffff", 2.2)
        c.line([(16 + math.cos(a) * 8, 16 + math.sin(a) * 8),
                (16 + math.cos(a + 0.5) * 11, 16 + math.sin(a + 0.5) * 11)], "#ffffff", 1.5)
    img.alpha_composite(c.done(), (160, 0))
    c = Canvas(32, 32)
    c.poly([(2, 12), (16, 18), (30, 12), (16, 22)], fill="#ffffff")
    c.line([(2, 12), (9, 14), (16, 18), (23, 14), (30, 12)], "#ffffff", 2.5)
    img.alpha_composite(c.done(), (192, 0))
    c = Canvas(32, 32)
    c.poly([(16, 2), (25, 18), (22, 28), (16, 31), (10, 28), (7, 18)], fill="#ffffff")
    img.alpha_composite(c.done().filter(ImageFilter.GaussianBlur(1.2)), (224, 0))
    return img


def kind(frame, lines):
    return ["particles", "  frame %d %d %d %d" % frame] + ["  " + l for l in lines] + ["end"]


def emitter(name, settings, kinds):
    body = list(settings)
    for k in kinds:
        body += k
    return ['emitter "%s"' % name] + ["  " + l for l in body] + ["end"]


def folder(name, emitters):
    lines = ['folder "%s"' % name]
    for e in emitters:
        lines += ["  " + l for l in e]
    return lines + ["end"]


def burst_hit(name, frame, color, count=14, speed=110, life=420, size=12, additive=True, gravity=0):
    k = ["blend additive"] if additive else []
    k += ["burst 0 %d" % count, "life %d 120" % life, "speed %d %d" % (speed, speed // 2),
          "size %d %d" % (size, size // 3), "size_curve 0 1 1 0.3", "color 0 %s" % color, "alpha 0 1 1 0"]
    if gravity:
        k.append("gravity 0 %d" % gravity)
    return emitter(name, ["direction 90 180", "interval2 200"], [kind(frame, k)])


def trail(name, frame, color, rate=70, life=300, size=9, additive=True):
    k = (["blend additive"] if additive else []) + [
        "rate %d" % rate, "life %d 80" % life, "size %d 2" % size, "size_curve 0 1 1 0.2",
        "color 0 %s" % color, "alpha 0 0.8 1 0"]
    return emitter(name, ["loop 1", "interval2 500"], [kind(frame, k)])


def text():
    L = ["ptc 1", "# The game's particle effects; written by Tools/DemoData.",
         'atlas "fx_atlas.png" 256 32', ""]
    towers = [
        emitter("build", ["direction 90 70", "interval2 400", "radius 14"], [
            kind(PUFF, ["burst 0 24", "life 900 200", "speed 40 20", "gravity 0 30", "size 28 8",
                        "size_curve 0 0.6 1 1.6", "color 0 200 180 150", "alpha 0 0 0.15 0.8 1 0"]),
            kind(STAR, ["blend additive", "burst 0 16", "life 600 150", "speed 160 60", "gravity 0 260",
                        "spin 180 120", "size 12 4", "color 0 255 230 140 1 255 120 40", "alpha 0 1 1 0"])]),
        emitter("upgrade", ["direction 90 10", "interval2 600", "radius 18"], [
            kind(STAR, ["blend additive", "rate 80", "life 800 200", "speed 70 20", "spin 90 90", "size 14 4",
                        "color 0 140 220 255 1 255 255 255", "alpha 0 0 0.2 1 1 0"])]),
        emitter("fire_flash", ["direction 90 40", "interval2 150"], [
            kind(PUFF, ["blend additive", "burst 0 8", "life 250 60", "speed 60 30", "size 22 6",
                        "size_curve 0 0.6 1 1.4", "color 0 255 220 120 1 255 90 20", "alpha 0 1 1 0"])]),
        emitter("fire_dust", ["direction 90 60", "interval2 200", "radius 10"], [
            kind(PUFF, ["burst 0 10", "life 600 150", "speed 30 15", "size 24 6", "size_curve 0 0.6 1 1.5",
                        "color 0 190 170 140", "alpha 0 0.7 1 0"])]),
    ]
    ammo = [
        trail("trail_arrow", DOT, "255 240 200", 60, 200, 6),
        trail("trail_smoke", PUFF, "150 140 130", 40, 500, 14, additive=False),
        trail("trail_fire", FLAME, "255 160 40 1 200 40 10", 80, 350, 14),
        trail("trail_frost", DOT, "140 210 255", 70, 350, 10),
        burst_hit("hit_spark", STAR, "255 230 160", 8, 90, 300, 10),
        emitter("hit_boom", ["direction 90 180", "interval2 200"], [
            kind(PUFF, ["blend additive", "burst 0 14", "life 500 120", "speed 90 40", "size 30 8",
                        "size_curve 0 0.5 1 1.6", "color 0 255 220 120 0.5 255 120 30 1 90 40 20",
                        "alpha 0 1 1 0"]),
            kind(PUFF, ["burst 0 10", "life 900 200", "speed 40 20", "size 30 10", "size_curve 0 0.8 1 1.8",
                        "color 0 120 110 100", "alpha 0 0 0.2 0.7 1 0"])]),
        emitter("hit_fire", ["direction 90 180", "interval2 300"], [
            kind(FLAME, ["blend additive", "burst 0 18", "life 600 150", "speed 70 30", "gravity 0 -60",
                         "size 20 6", "color 0 255 200 60 1 220 50 10", "alpha 0 1 1 0"])]),
        burst_hit("hit_frost", FLAKE, "170 225 255", 12, 80, 450, 14),
    ]
    units = [
        emitter("damage_h", ["direction 90 180", "interval2 100"], [
            kind(DOT, ["blend additive", "burst 0 12", "life 400 100", "speed 100 40", "size 12 3",
                       "size_curve 0 1 1 0.2", "color 0 255 80 40", "alpha 0 1 1 0"])]),
    ]
    spells = [
        emitter("spell_meteor", ["direction 90 180", "interval2 1200", "radius 30"], [
            kind(FLAME, ["blend additive", "burst 0 40", "burst 300 30", "life 800 200", "speed 120 60",
                         "gravity 0 -40", "size 26 8", "color 0 255 220 80 1 200 40 10", "alpha 0 1 1 0"]),
            kind(PUFF, ["burst 100 20", "life 1400 300", "speed 50 25", "size 40 10", "size_curve 0 0.6 1 2",
                        "color 0 110 90 80", "alpha 0 0 0.2 0.7 1 0"])]),
        emitter("spell_frost", ["direction 90 180", "interval2 1500", "radius 80"], [
            kind(FLAKE, ["blend additive", "burst 0 50", "rate 30", "life 1200 300", "speed 30 20",
                         "spin 90 90", "size 18 6", "color 0 180 230 255", "alpha 0 0 0.2 1 1 0"]),
            kind(RING, ["blend additive", "burst 0 1", "life 700", "size 300", "size_curve 0 0.1 1 1",
                        "color 0 150 210 255", "alpha 0 0.9 1 0"])]),
        emitter("spell_roots", ["direction 90 180", "interval2 1200", "radius 60"], [
            kind(LEAF, ["rate 40", "life 1400 300", "speed 20 10", "gravity 0 20", "spin 60 60", "size 16 4",
                        "color 0 90 170 60 1 60 110 40", "alpha 0 0 0.2 1 1 0"])]),
        emitter("spell_plague", ["direction 90 180", "interval2 2000", "radius 70"], [
            kind(PUFF, ["rate 35", "life 1500 300", "speed 15 10", "gravity 0 -15", "size 34 10",
                        "size_curve 0 0.5 1 1.6", "color 0 150 90 200 1 90 160 60",
                        "alpha 0 0 0.3 0.7 1 0"])]),
        emitter("hammer", ["direction 90 20", "loop 1", "interval2 1000"], [
            kind(STAR, ["blend additive", "rate 14", "life 800 200", "speed 30 10", "spin 120 60", "size 18 4",
                        "color 0 255 210 80", "alpha 0 0 0.2 1 1 0"])]),
    ]
    interface = [
        emitter("active", ["direction 90 40", "loop 1", "interval2 1000", "radius 20"], [
            kind(DOT, ["blend additive", "rate 40", "life 900 200", "speed 20 10", "size 12 4",
                       "color 0 120 200 255", "alpha 0 0 0.3 0.9 1 0"])]),
        emitter("active_btn", ["interval2 800", "loop 1"], [
            kind(RING, ["blend additive", "rate 2", "life 800", "size 56", "size_curve 0 0.5 1 1.3",
                        "color 0 255 240 180", "alpha 0 0.8 1 0"])]),
        emitter("active_lvl", ["loop 1", "interval2 1200"], [
            kind(RING, ["blend additive", "rate 2", "life 1200", "size 110", "size_curve 0 0.5 1 1.1",
                        "color 0 255 220 120", "alpha 0 0 0.2 0.9 1 0"])]),
    ]
    for i, (delay, period, size, spin) in enumerate(((0, 2000, 24, 120), (300, 2600, 20, -120),
                                                      (700, 3100, 18, 120), (1100, 3700, 22, -120),
                                                      (0, 2400, 22, 120), (0, 2200, 30, 100)), start=1):
        interface.append(emitter("blik_%d" % i, ["loop 1", "interval2 %d" % period], [
            kind(STAR, ["blend additive", "burst %d 1" % delay, "life 700", "spin %d" % spin,
                        "size %d" % size, "size_curve 0 0 0.5 1 1 0", "color 0 255 255 230"])]))
    world = [
        emitter("mg_00", ["direction 90 180", "loop 1", "interval1 500", "interval2 1500", "radius 10"], [
            kind(DOT, ["blend additive", "rate 60", "life 800 200", "speed 30 15", "spin 200 100", "size 10 4",
                       "color 0 180 120 255 1 80 200 255", "alpha 0 0 0.2 1 1 0"])]),
        emitter("portal_1", ["direction 90 30", "loop 1", "interval1 800", "interval2 2000", "radius 24"], [
            kind(PUFF, ["rate 30", "life 1200 300", "speed 25 10", "size 30 10", "size_curve 0 0.5 1 1.5",
                        "color 0 120 60 160 1 40 20 60", "alpha 0 0 0.3 0.6 1 0"]),
            kind(DOT, ["blend additive", "rate 40", "life 700 200", "speed 40 20", "size 8 3",
                       "color 0 220 140 255", "alpha 0 1 1 0"])]),
        emitter("blow_bub", ["direction 90 180", "interval2 300"], [
            kind(RING, ["burst 0 12", "life 600 200", "speed 60 30", "size 12 4", "size_curve 0 0.5 1 1.3",
                        "color 0 200 240 255", "alpha 0 0.9 1 0"])]),
        emitter("t_line", ["loop 1", "interval2 500"], [
            kind(DOT, ["blend additive", "rate 90", "life 300 80", "size 10 2", "size_curve 0 1 1 0.2",
                       "color 0 200 140 255", "alpha 0 0.8 1 0"])]),
    ]
    ambient = [
        emitter("btfly", ["direction 90 180", "loop 1", "interval1 2000", "interval2 4000", "radius 60"], [
            kind(LEAF, ["rate 2", "max 12", "life 5000 1000", "speed 25 15", "spin 40 40", "size 14 4",
                        "color 0 255 240 120 0.5 255 170 220 1 200 240 255", "alpha 0 0 0.1 1 0.9 1 1 0"])]),
        emitter("sh_snow", ["direction 270 30", "loop 1", "interval1 6000", "interval2 8000", "radius 560"], [
            kind(FLAKE, ["rate 26", "life 9000 1500", "speed 60 20", "gravity 0 4", "spin 40 40", "size 12 5",
                         "color 0 240 248 255", "alpha 0 0 0.1 0.9 0.9 0.9 1 0"])]),
        emitter("tr1", ["direction 270 40", "interval2 4000", "radius 200"], [
            kind(LEAF, ["rate 8", "life 5000 800", "speed 40 20", "spin 90 60", "size 14 4",
                        "color 0 220 150 60 1 170 90 30", "alpha 0 0 0.1 1 1 0"])]),
        emitter("bird", ["direction 0 8", "interval2 1000", "radius 40"], [
            kind(BIRD, ["burst 0 5", "life 11000", "speed 110 15", "size 22 6", "color 0 40 40 50",
                        "alpha 0 0 0.05 1 0.95 1 1 0"])]),
        emitter("lava_3", ["direction 90 30", "interval2 1500", "radius 20"], [
            kind(FLAME, ["blend additive", "rate 30", "life 1200 300", "speed 60 20", "gravity 0 60",
                         "size 16 5", "color 0 255 200 60 1 200 40 10", "alpha 0 1 1 0"])]),
        emitter("fire_fly_2", ["direction 90 180", "loop 1", "interval1 3000", "interval2 5000",
                               "radius 120"], [
            kind(DOT, ["blend additive", "rate 5", "max 30", "life 4000 1000", "speed 12 8", "size 10 3",
                       "color 0 230 255 120", "alpha 0 0 0.3 1 0.6 0.2 1 0"])]),
    ]
    for name, group in (("towers", towers), ("ammo", ammo), ("units", units), ("spells", spells),
                        ("interface", interface), ("world", world), ("ambient", ambient)):
        L += folder(name, group)
        L.append("")
    return "\n".join(L)


NAMES_ASKED = ["active", "active_btn", "build", "upgrade", "damage_h", "mg_00", "portal_1", "blow_bub",
               "hammer", "t_line", "blik_1", "blik_2", "blik_3", "blik_4", "blik_6", "active_lvl", "btfly",
               "sh_snow", "tr1", "bird", "lava_3", "fire_fly_2"]


def write(out):
    out.png("td/fx/fx_atlas.png", atlas())
    out.text("td/fx/fx2.ptc", text())
