"""Every screen layout as a layer-list folder: pictures at the root, buttons
under "button" (labels drawn in with the DejaVu fonts, or hover-button
sub-folders whose label the game draws), text slots under "text"."""
import math

from PIL import Image, ImageFilter

from . import content as C
from . import draw as D
from . import texts
from .draw import Canvas
from .layers import LayerList
from .misc import title_art

W, H = 1024, 768


# --- shared art -------------------------------------------------------------------


def landscape(seed=0, night=False):
    """The menu backdrop: sky, hills, a castle on the right, a road."""
    import numpy as np
    sky = D.gradient(W, H, "#2a4a7a" if not night else "#10182c", "#f0b070" if not night else "#3a3050")
    c = Canvas(W, H)
    # distant mountains
    pts = [(0, 430)]
    rng = np.random.default_rng(seed)
    for x in range(0, W + 64, 64):
        pts.append((x, 330 + rng.integers(-60, 40)))
    pts += [(W, 520), (0, 520)]
    c.poly(pts, fill="#4a5a80" if not night else "#262a44")
    # hills
    for i, (base, col) in enumerate(((520, "#3e6e3a"), (600, "#2f5a2e"), (690, "#234a24"))):
        p = [(0, H)]
        for x in range(0, W + 32, 32):
            p.append((x, base + 26 * math.sin(x / 140.0 + i * 1.7 + seed)))
        p.append((W, H))
        c.poly(p, fill=col)
    # castle
    cx = 830
    c.rect((cx - 70, 360, cx + 70, 540), fill="#5a5a68")
    for k in range(-2, 3):
        c.rect((cx + k * 28 - 10, 340, cx + k * 28 + 10, 362), fill="#5a5a68")
    c.rect((cx - 110, 300, cx - 70, 540), fill="#666676")
    c.rect((cx + 70, 300, cx + 110, 540), fill="#666676")
    c.poly([(cx - 118, 300), (cx - 90, 240), (cx - 62, 300)], fill="#8a3a3a")
    c.poly([(cx + 62, 300), (cx + 90, 240), (cx + 118, 300)], fill="#8a3a3a")
    c.rect((cx - 22, 470, cx + 22, 540), fill="#2a2020", radius=14)
    for wx, wy in ((cx - 90, 330), (cx + 90, 330), (cx - 40, 400), (cx + 40, 400)):
        c.rect((wx - 6, wy, wx + 6, wy + 18), fill="#f0d070" if night else "#202030", radius=4)
    # road
    c.poly([(560, H), (700, 560), (760, 540), (760, 560), (640, H)], fill="#b0905a")
    img = sky.copy()
    img.alpha_composite(c.done())
    # vignette
    v = Image.new("L", (W, H), 0)
    vp = Canvas(W, H)
    vp.ellipse((-200, -160, W + 200, H + 160), fill="#ffffff")
    mask = vp.done().split()[3].filter(ImageFilter.GaussianBlur(80))
    dark = Image.new("RGBA", (W, H), (0, 0, 10, 150))
    dark.putalpha(Image.eval(mask, lambda a: 150 - a * 150 // 255))
    img.alpha_composite(dark)
    del v
    return img


def backdrop(dim=110):
    img = landscape(1)
    img.alpha_composite(Image.new("RGBA", (W, H), (8, 12, 24, dim)))
    return img


def caption_bar(w, h=70):
    c = Canvas(w, h)
    c.rect((0, 0, w, h), fill=(20, 26, 40, 230), outline=D.GOLD, width=3, radius=h / 2)
    return c.done()


# The game's bitmap fonts as the baker makes them: face, bold, condensed, pixel size.
GAME_FONTS = {"main_32_1": (True, False, 32), "main_32_2": (False, False, 32), "main_42_2": (True, False, 42),
              "main_80": (True, False, 80), "main_42_3": (True, True, 42)}
LABELS = []  # (localized key, label width, font) of every hover button


def text_width(text, font_name):
    bold, condensed, size = GAME_FONTS[font_name]
    return D.font(size, bold, condensed).getlength(text)


def hover_button(ll, stem, name, x, y, w, h, font=None):
    """A hover-button sub-folder "button/<stem>_<name>": its place and its label
    rectangle (the game draws the localized label there, one line, in the
    screen's label font: main_80 for "b2_play", main_42_3 or main_42_2 else)."""
    ll.add_rect("button/%s_%s/pos" % (stem, name), x, y, w, h)
    ll.add_rect("button/%s_%s/label" % (stem, name), x + 10, y + 6, w - 20, h - 16)
    key = "%s_%s" % (stem, name)
    LABELS.append((key, w - 12, font or ("main_80" if key == "b2_play" else "main_42_3")))


def stem_images(ll, stem, w, h, style="green", over_style=None):
    ll.add("button/%s_normal" % stem, D.button(w, h, "", style), 0, 0)
    ll.add("button/%s_over" % stem, D.button(w, h, "", over_style or style, over=True), 0, 0)


def labelled(w, h, text, style="green", over=False, size=None, icon=None):
    return D.button(w, h, text, style, over, size=size, icon=icon)


# --- main menu ---------------------------------------------------------------------


def main_menu(out):
    ll = LayerList(out, "td/main_menu")
    bg = landscape(0)
    # the crystal the fourth glint sparkles on
    D.paste_center(bg, D.gem(54, "#7fe0ff"), 436, 594)
    ll.add("bg", bg, 0, 0)
    title = title_art(600, 250)
    ll.add("en", title, 40, 170)
    ll.add("ru", title, 40, 170)
    ll.add("greet_band", D.panel(900, 46, radius=22, bw=2), 62, 721)
    stem_images(ll, "b2", 340, 100, "green")
    stem_images(ll, "b1", 300, 70, "blue")
    hover_button(ll, "b2", "play", 662, 250, 340, 100)
    for i, (name, text) in enumerate((("shop", "Armory"), ("profile", "Players"), ("options", "Options"),
                                      ("cloze", "Quit"))):
        hover_button(ll, "b1", name, 682, 372 + i * 84, 300, 70)
        texts.put("b1_" + name, text)
    texts.put("b2_play", "Play")
    ll.add_rect("text/greet", 72, 722, 880, 44)
    ll.save()


# --- modal messages, dialogs, name input (td/data/mm) ----------------------------------------


def modal(out):
    ll = LayerList(out, "td/data/mm")
    ll.add("back", D.panel(760, 360), 132, 198)
    c = Canvas(500, 64)
    c.rect((0, 0, 500, 64), fill="#0e1420", outline="#8a9ab0", width=2, radius=12)
    ll.add("input", c.done(), 262, 352)
    stem_images(ll, "b1", 200, 64, "green")
    # OK left of the centre and Cancel right of it: a message moves OK 120 to the right.
    hover_button(ll, "b1", "cancel", 532, 468, 200, 64)
    hover_button(ll, "b1", "ok", 292, 468, 200, 64)
    ll.add_rect("text/caption", 152, 206, 720, 96)
    ll.add_rect("text/message", 172, 302, 680, 156)
    ll.save()


# --- profiles ---------------------------------------------------------------------------------


def profiles(out):
    ll = LayerList(out, "td/data/profiles")
    ll.add("bg", backdrop(), 0, 0)
    ll.add("panel", D.panel(640, 600), 192, 70)
    for i in range(5):
        c = Canvas(520, 60)
        c.rect((0, 0, 520, 60), fill=(255, 255, 255, 26), outline=(255, 255, 255, 60), width=1.5, radius=14)
        ll.add("row%d" % (i + 1), c.done(), 252, 210 + i * 70)
    stem_images(ll, "b1", 190, 60, "blue")
    # The marker of the current player: a golden bar over its row, with the name.
    c = Canvas(520, 60)
    c.rect((0, 0, 520, 60), fill="#c8922a", outline="#ffe08a", width=3, radius=14)
    ll.add("button/b3_normal", c.done(), 0, 0)
    ll.add("button/b3_over", c.done(), 0, 0)
    for i in range(5):
        hover_button(ll, "b3", "p%d" % (i + 1), 252, 210 + i * 70, 520, 60)
        texts.put("b3_p%d" % (i + 1), "")
    for i, (name, text) in enumerate((("create", "New"), ("rename", "Rename"), ("delete", "Delete"))):
        hover_button(ll, "b1", name, 217 + i * 200, 574, 190, 60)
        texts.put("b1_" + name, text)
    hover_button(ll, "b1", "back", 30, 690, 190, 60)
    hover_button(ll, "b1", "confirm", 804, 690, 190, 60)
    texts.put("b1_back", "Back")
    texts.put("b1_confirm", "Play")
    ll.add_rect("text/caption", 212, 84, 600, 80)
    # Row presses count the text slots in name order from -2: "caption" and
    # "list" come before "profile1".
    ll.add_rect("text/list", 252, 164, 520, 40)
    for i in range(5):
        ll.add_rect("text/profile%d" % (i + 1), 262, 210 + i * 70, 500, 60)
    ll.add_rect("text/select", 222, 520, 580, 44)
    ll.save()


# --- episode selection ------------------------------------------------------------------------


def episode_plate(e):
    w, h = 360, 340
    c = Canvas(w, h)
    c.rect((4, 6, w - 4, h - 2), fill=(0, 0, 0, 120), radius=26)
    c.rect((2, 2, w - 6, h - 8), fill="#2a3a52", outline=D.GOLD, width=5, radius=26)
    img = c.done()
    # a little scene per theme
    scene = Canvas(w - 40, h - 110)
    sw, sh = w - 40, h - 110
    if e["theme"] == "meadow":
        scene.rect((0, 0, sw, sh), fill="#7ec0f0", radius=14)
        scene.ellipse((-40, sh * 0.45, sw * 0.7, sh * 1.4), fill="#4e9a3e")
        scene.ellipse((sw * 0.3, sh * 0.5, sw + 60, sh * 1.5), fill="#3e8a34")
        scene.circle(sw * 0.8, sh * 0.22, 24, fill="#ffe070")
        for x in (60, 110, 230):
            scene.rect((x - 5, sh * 0.55, x + 5, sh * 0.72), fill="#6a4a2a")
            scene.circle(x, sh * 0.5, 24, fill="#2e7a2a")
    else:
        scene.rect((0, 0, sw, sh), fill="#a8c8e8", radius=14)
        scene.poly([(0, sh), (sw * 0.35, sh * 0.2), (sw * 0.7, sh)], fill="#e8f0f8")
        scene.poly([(sw * 0.3, sh), (sw * 0.7, sh * 0.1), (sw, sh * 0.8), (sw, sh)], fill="#d0e0f0")
        scene.poly([(sw * 0.6, sh * 0.23), (sw * 0.7, sh * 0.1), (sw * 0.8, sh * 0.3)], fill="#ffffff")
        for x in (50, 260):
            scene.poly([(x, sh * 0.45), (x - 22, sh * 0.85), (x + 22, sh * 0.85)], fill="#2a5a4a")
    img.alpha_composite(scene.done(), (20, 20))
    D.paste_center(img, D.text_image("Episode %d" % (e["index"] + 1), 34, max_width=w - 30), w / 2, h - 52)
    return img


def episode_select(out):
    ll = LayerList(out, "td/episode_select")
    ll.add("bg", backdrop(90), 0, 0)
    ll.add("header", caption_bar(640), 192, 18)
    ll.add_rect("text/caption", 212, 22, 600, 62)
    ll.add_rect("text/levelName", 162, 120, 700, 56)
    ll.add("star_icon", D.star(44), 836, 30)
    ll.add_rect("text/stars", 876, 26, 146, 52)
    ll.add("plates/lock", D.shadowed(D.lock(96)), 0, 0)
    c = Canvas(120, 56)
    c.rect((0, 0, 120, 56), fill="#e0402a", outline="#ffe08a", width=3, radius=26)
    ll.add("plates/new", c.done(), 0, 0)
    for e in C.EPISODES:
        ll.add("plates/chapter_%02d" % (e["index"] + 1), episode_plate(e), 0, 0)
    arrow = D.round_button(84, "gold", icon=D.icon_glyph("left", 44))
    ll.add("button/arrow_left", arrow, 12, 362)
    ll.add("button/arrow_right", D.round_button(84, "gold", icon=D.icon_glyph("right", 44)), 928, 362)
    ll.add("button/play", labelled(260, 86, "Play", "green", size=46), 382, 620)
    ll.add("button/back", labelled(190, 64, "Back", "red", size=32), 24, 684)
    ll.add("button/shop", labelled(220, 64, "Armory", "purple", size=30), 780, 684)
    ll.save()


# --- level selection --------------------------------------------------------------------------


def level_plate(kind):
    s = 110
    c = Canvas(s, s)
    fill = {"super": "#d8a630", "complete": "#3e8a3e", "incomplete": "#2f6fb8", "locked": "#4a4e58"}[kind]
    c.rect((3, 5, s - 3, s - 1), fill=(0, 0, 0, 120), radius=20)
    c.rect((2, 2, s - 5, s - 6), fill=fill, outline="#f6dd8a" if kind != "locked" else "#8a8e98", width=4,
           radius=20)
    c.rect((10, 8, s - 13, s * 0.45), fill=(255, 255, 255, 50), radius=14)
    img = c.done()
    if kind == "locked":
        D.paste_center(img, D.lock(56), s / 2, s / 2 - 2)
    return img


def tab_images(ll):
    ll.add("tabs/up_button_ac", D.button(220, 64, "", "gold", radius=18), 216 - 110, 150)
    ll.add("tabs/up_button_in", D.button(220, 64, "", "grey", radius=18), 216 - 110, 150)


def level_select(out):
    ll = LayerList(out, "td/level_select")
    ll.add("bg", backdrop(70), 0, 0)
    ll.add("board", D.panel(940, 430, alpha=200), 42, 236)
    c = Canvas(64, 64)
    ll.add("skulls", D.shadowed(D.skull(70)), 20, 20)
    del c
    ll.add_rect("text/episode", 112, 30, 800, 100)
    ll.add("gem_icon", D.gem(40), 60, 684)
    ll.add_rect("text/gems", 104, 680, 110, 50)
    ll.add("star_icon", D.star(40), 240, 684)
    ll.add_rect("text/stars", 284, 680, 130, 50)
    for k in ("super", "complete", "incomplete", "locked"):
        ll.add("plate/" + k, level_plate(k), 0, 0)
    c = Canvas(112, 48)
    c.rect((0, 0, 112, 48), fill="#e0402a", outline="#ffe08a", width=3, radius=22)
    ll.add("plate/new", c.done(), 0, 0)
    c = Canvas(100, 36)
    c.rect((0, 0, 100, 36), fill=(20, 20, 30, 200), outline=D.GOLD, width=2, radius=16)
    ll.add("stars_plate/plate", c.done(), 0, 0)
    ll.add("stars_plate/star", D.star(32), 0, 0)
    tab_images(ll)
    ll.add("button/back", labelled(190, 64, "Back", "red", size=32), 600, 684)
    ll.add("button/upgrade", labelled(200, 64, "Armory", "purple", size=30), 800, 684)
    hard = Canvas(140, 100)
    hard.rect((2, 2, 138, 98), fill="#5a1a1a", outline="#ff8a6a", width=4, radius=20)
    hi = hard.done()
    D.paste_center(hi, D.skull(46), 70, 38)
    D.paste_center(hi, D.text_image("Hardcore", 22), 70, 80)
    ll.add("button/unlocked_d", hi, 857, 448)
    lo = hi.convert("LA").convert("RGBA")
    D.paste_center(lo, D.lock(40), 110, 26)
    ll.add("button/locked_d", lo, 857, 448)
    ll.save()


# --- HUD ------------------------------------------------------------------------------------


def hud(out):
    ll = LayerList(out, "td/ui")
    c = Canvas(752, 62)
    c.rect((0, -20, 752, 60), fill=(16, 22, 34, 215), outline=D.GOLD, width=3, radius=20)
    ll.add("bar_left", c.done(), 4, 0)
    ll.add("heart", D.heart(40), 14, 10)
    ll.add("wave_icon", D.skull(40), 186, 10)
    ll.add("coin", D.coin(38), 442, 11)
    ll.add("gem", D.gem(38), 614, 11)
    c = Canvas(242, 62)
    c.rect((0, -20, 242, 60), fill=(16, 22, 34, 215), outline=D.GOLD, width=3, radius=20)
    ll.add("bar_right", c.done(), 778, 0)
    # Counters in main_42_3: "25/25" ~120 px, "Wave 8/8" ~200 px.
    ll.add_rect("text/mana", 56, 8, 126, 46)
    ll.add_rect("text/waves", 228, 8, 208, 46)
    ll.add_rect("text/coins", 482, 8, 126, 46)
    ll.add_rect("text/crystals", 654, 8, 96, 46)
    buttons = [("pause_btn", "pause", "blue"), ("play_btn", "play", "green"), ("speed_btn", "fast", "gold"),
               ("options_btn", "gear", "grey")]
    for i, (name, glyph, style) in enumerate(buttons):
        x = 788 + i * 57
        ll.add("button/" + name, D.round_button(52, style, icon=D.icon_glyph(glyph, 28)), x, 5)
        act = D.round_button(52, style, over=True, icon=D.icon_glyph(glyph, 30, "#fff6c0"))
        ll.add("button/%s_ac" % name, act, x, 5)
    # Spell places along the bottom left; the spell buttons sit at their centres.
    for i in range(5):
        c = Canvas(76, 76)
        c.circle(38, 38, 36, fill=(10, 14, 24, 170), outline=D.GOLD, width=2.5)
        ll.add("spell_ring%d" % i, c.done(), 14 + i * 84, 684)
        ll.add_rect("spell/spell%d" % i, 20 + i * 84, 690, 64, 64)
    ll.save()


# --- result window ----------------------------------------------------------------------------


def result_window(out):
    ll = LayerList(out, "td/ui_levelresult")
    ll.add("back_win", D.panel(600, 540, fill="#233a2a", border="#f2c94c"), 212, 110)
    ll.add("back_lose", D.panel(600, 540, fill="#3a2226", border="#c0705a"), 212, 110)
    rib = Canvas(520, 96)
    rib.poly([(0, 20), (40, 48), (0, 76), (70, 76), (70, 20)], fill="#8a6a1a")
    rib.poly([(520, 20), (480, 48), (520, 76), (450, 76), (450, 20)], fill="#8a6a1a")
    rib.rect((50, 8, 470, 84), fill="#d8a630", outline="#fff0a0", width=3, radius=10)
    ll.add("victory_label", rib.done(), 252, 82)
    rib = Canvas(520, 96)
    rib.rect((50, 8, 470, 84), fill="#7a3a3a", outline="#e0a090", width=3, radius=10)
    ll.add("defeat_label", rib.done(), 252, 82)
    for i, x in enumerate((382, 462, 542)):
        ll.add("star_slot%d" % i, D.star(100, hollow=True), x, 186)
        ll.add("star%d" % i, D.star(100), x, 186)
    c = Canvas(360, 46)
    c.rect((0, 0, 360, 46), fill=(0, 0, 0, 90), outline=D.GOLD, width=2, radius=20)
    ll.add("diffictly", c.done(), 332, 296)
    c = Canvas(360, 46)
    c.rect((0, 0, 360, 46), fill=(0, 0, 0, 90), outline="#c0705a", width=2, radius=20)
    ll.add("diffictly_lose", c.done(), 332, 296)
    ll.add_rect("text/levelResult", 272, 84, 480, 90)
    ll.add_rect("text/levelName", 252, 344, 520, 40)
    ll.add_rect("text/gameName", 332, 298, 360, 42)
    ll.add_rect("text/killScore", 252, 388, 520, 40)
    ll.add_rect("text/goldBonus", 252, 420, 520, 30)
    ll.add_rect("text/lifeBonus", 252, 428, 520, 40)
    ll.add_rect("text/totalScore", 252, 470, 520, 40)
    ll.add_rect("text/bestScore", 252, 510, 300, 36)
    ll.add_rect("text/gems", 552, 510, 220, 36)
    ll.add("button/menu", labelled(170, 62, "Levels", "blue", size=28), 240, 566)
    ll.add("button/restart", labelled(170, 62, "Restart", "red", size=28), 427, 566)
    ll.add("button/done", labelled(170, 62, "Continue", "green", size=28), 614, 566)
    ll.save()


# --- pause menu ---------------------------------------------------------------------------------


def ingame_menu(out):
    ll = LayerList(out, "td/data/ingame")
    ll.add("shade", Image.new("RGBA", (W, H), (0, 0, 0, 120)), 0, 0)
    ll.add("panel", D.panel(420, 600), 302, 110)
    emblem = Canvas(120, 120)
    emblem.circle(60, 60, 56, fill="#2a3a52", outline=D.GOLD, width=5)
    em = emblem.done()
    D.paste_center(em, D.icon_glyph("pause", 60), 60, 60)
    ll.add("main_menu_ico", em, 452, 58)
    stem_images(ll, "b1", 300, 62, "blue")
    names = [("resume", "Resume"), ("restart", "Restart"), ("levels", "Levels"), ("mmenu", "Main menu"),
             ("options", "Options"), ("close", "Close")]
    for i, (name, text) in enumerate(names):
        hover_button(ll, "b1", name, 362, 246 + i * 72, 300, 62, font="main_42_2")
        texts.put("b1_" + name, text)
    ll.add_rect("text/caption", 322, 170, 380, 70)
    ll.save()


# --- unlock messages ------------------------------------------------------------------------------


def unlock_icon(item_id):
    """The picture of an unlocked tower, spell or hardcore rule."""
    from . import art
    return art.unlock_icon(item_id)


def unlock_message(out):
    ll = LayerList(out, "td/data/message")
    ll.add("panel", D.panel(620, 520), 202, 124)
    c = Canvas(180, 180)
    c.circle(90, 90, 86, fill=(255, 255, 255, 30), outline=D.GOLD, width=3)
    ll.add("icon_ring", c.done(), 422, 220)
    ids = [i for _, _, quiet, announced in C.UNLOCKS for i in quiet + announced] + C.HARDCORE_ITEMS
    for item in ids:
        icon = unlock_icon(item)
        ll.add("icons/id%d" % item, icon, 512 - icon.width // 2, 310 - icon.height // 2)
    ll.add("button/ok", D.button(200, 64, "", "green"), 412, 552)
    ll.add_rect("text/caption", 222, 130, 580, 92)
    ll.add_rect("text/message", 226, 410, 572, 136)
    ll.add_rect("text/button", 412, 552, 200, 60)
    ll.save()


# --- options -------------------------------------------------------------------------------------


def options(out):
    ll = LayerList(out, "td/options")
    ll.add("title", D.panel(620, 560), 202, 100)
    ll.add_rect("main_options/options_title", 262, 110, 500, 90)
    ll.add_rect("main_options/sounds_and_music", 262, 200, 500, 50)
    ll.add_rect("main_options/game_type", 262, 214, 10, 10)
    ll.add_rect("main_options/window_type", 262, 420, 500, 50)
    small = D.icon_glyph
    for row, name in ((0, "sound"), (1, "music")):
        y = 262 + row * 74
        icon = D.text_image("Sound" if name == "sound" else "Music", 26)
        ll.add("main_options/%s_label" % name, icon, 252, y + 14)
        back = Canvas(300, 28)
        back.rect((0, 0, 300, 28), fill="#0e1420", outline="#8a9ab0", width=2, radius=13)
        ll.add("main_options/%s/%s_back" % (name, name), back.done(), 392, y + 18)
        bar = Canvas(300, 28)
        bar.rect((0, 0, 300, 28), fill="#3aa04a", outline="#a0f0a0", width=2, radius=13)
        ll.add("main_options/%s/%s_bar" % (name, name), bar.done(), 392, y + 18)
        knob = Canvas(40, 40)
        knob.circle(20, 20, 18, fill="#f2c94c", outline="#6b4a0a", width=3)
        ll.add("main_options/%s/%s_begunok" % (name, name), knob.done(), 392, y + 12)
        for kind, glyph, x in (("dec", "minus", 346), ("inc", "plus", 706)):
            base = "buttons/%s_%s/" % (name, kind)
            ll.add(base + "b_in", D.round_button(40, "blue", icon=small(glyph, 22)), x, y + 12)
            ll.add(base + "b_ac", D.round_button(40, "blue", over=True, icon=small(glyph, 22)), x, y + 12)
    ll.add_rect("buttons/menu/menu_sh", 0, 0, 1, 1)
    ll.add("buttons/menu/menu_in", D.round_button(52, "red", icon=small("x", 28)), 752, 112)
    ll.add("buttons/menu/menu_ac", D.round_button(52, "red", over=True, icon=small("x", 28)), 752, 112)
    ll.add("buttons/close/ok_in", D.button(240, 92, "", "green"), 392, 560)
    ll.add("buttons/close/ok_ac", D.button(240, 92, "", "green", over=True), 392, 560)
    ll.add_rect("buttons/close/close_caption", 392, 560, 240, 88)
    ll.add("buttons/cheat/cheat_in", D.round_button(30, "grey", icon=small("gear", 16)), 222, 616)
    ll.add("buttons/cheat/cheat_ac", D.round_button(30, "grey", over=True, icon=small("gear", 16)), 222, 616)
    for kind, x in (("window", 262), ("fullscreen", 522)):
        base = "main_options/%s/" % kind
        sel = "main_menu_in" if kind == "fullscreen" else "window_in"
        sh = "main_menu_sh" if kind == "fullscreen" else "window_sh"
        ll.add(base + "%s_nonselected" % kind, D.button(240, 80, "", "grey"), x, 470)
        ll.add(base + "%s_ac" % kind, D.button(240, 80, "", "blue", over=True), x, 470)
        ll.add(base + sel, D.button(240, 80, "", "gold"), x, 470)
        ll.add_rect(base + sh, x, 470, 1, 1)
    ll.save()


# --- shop ------------------------------------------------------------------------------------------

PLATE_X, PLATE_Y = 40, 258


def shop(out):
    ll = LayerList(out, "td/shop")
    ll.add("bg", backdrop(150), 0, 0)
    # The list shows three plates between the header and the footer.
    ll.add("back_header", D.panel(1024, 262, radius=0, bw=3, alpha=250), 0, -10)
    ll.add("back_footer", D.panel(1024, 214, radius=0, bw=3, alpha=250), 0, 556)
    ll.add_rect("text/caption", 298, 12, 429, 70)
    ll.add("gem_icon", D.gem(48), 790, 30)
    ll.add_rect("text/gems", 830, 24, 180, 64)
    plate = Canvas(820, 92)
    plate.rect((0, 0, 820, 92), fill=(24, 34, 52, 235), outline="#7a8aa0", width=2, radius=16)
    ll.add("item_plate/Layer_1", plate.done(), PLATE_X, PLATE_Y)
    ll.add("item_plate/stars/clear_star", Image.new("RGBA", (1, 1), (0, 0, 0, 0)), PLATE_X + 460, PLATE_Y + 8)
    for k in range(1, 7):
        ll.add("item_plate/stars/star_%02d" % k, D.star(26), PLATE_X + 440 + k * 26, PLATE_Y + 4)
    ll.add("item_plate/buy_in", D.button(110, 56, "Buy", "green", size=26), PLATE_X + 640, PLATE_Y + 18)
    ll.add("item_plate/buy_ac", D.button(110, 56, "Buy", "green", over=True, size=26), PLATE_X + 640,
           PLATE_Y + 18)
    ll.add("item_plate/grem", D.gem(30), PLATE_X + 742, PLATE_Y + 31)
    from . import art
    for u in C.UPGRADES:
        ll.add("icons/" + u["icon"], art.upgrade_icon(u), PLATE_X, PLATE_Y)
    bar = Canvas(24, 270)
    bar.rect((0, 0, 24, 270), fill="#0e1420", outline="#8a9ab0", width=2, radius=11)
    ll.add("scroll/bar", bar.done(), 875, 290)
    knob = Canvas(40, 40)
    knob.circle(20, 20, 18, fill="#f2c94c", outline="#6b4a0a", width=3)
    ll.add("scroll/slider_in", knob.done(), 867, 290)
    ll.add("button/up_in", D.round_button(46, "blue", icon=D.icon_glyph("up", 26)), 864, 200)
    ll.add("button/down_in", D.round_button(46, "blue", icon=D.icon_glyph("down", 26)), 864, 566)
    ll.add("button/back_ac", labelled(190, 64, "Back", "red", size=32), 24, 684)
    ll.add("button/return_ac", labelled(220, 64, "Continue", "green", size=30), 780, 684)
    ll.add("button/reset_upgrades", labelled(220, 56, "Reset", "grey", size=26), 402, 690)
    ll.add("tabs/up_button_ac", D.button(220, 64, "", "gold", radius=18), 106, 176)
    ll.add("tabs/up_button_in", D.button(220, 64, "", "grey", radius=18), 106, 176)
    ll.save()


def check_labels():
    """Every hover label fits its button in the font the game draws it with."""
    for key, width, font_name in LABELS:
        text = texts.STRINGS.get(key, "")
        assert text_width(text, font_name) <= width, (key, text, width)


def write(out):
    main_menu(out)
    modal(out)
    profiles(out)
    episode_select(out)
    level_select(out)
    hud(out)
    result_window(out)
    ingame_menu(out)
    unlock_message(out)
    options(out)
    shop(out)
    check_labels()
