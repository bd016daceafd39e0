"""The tutorial script "td/tutorial.xml" and its messages: one sub-folder of
"td/data/tutorial" per step (a panel picture and a text place without a
picture), and the skip button's layout "td/data/tutorial/skip"."""
from . import draw as D
from . import texts
from .layers import LayerList

# (id, activate, complete, is_message, is_action, episode, level, text, onActivate, onComplete)
STEPS = [
    (101, "unlock_window_close", "SKIP", 1, 0, 0, 0,
     "Enemies walk the road to your castle: stop them! (click to go on)",
     [("pause", "1")], [("pause", "0"), ("activateStep", "tut_build")]),
    (102, "tut_build", "tower_built", 0, 0, 0, 0,
     "Click a stone spot by the road, then pick a tower from the ring.", [], []),
    (103, "tower_built", "SKIP", 1, 0, 0, 0,
     "Well done! Towers shoot enemies in range. Kills pay gold for more towers.", [], []),
    (104, "wave_0_end", "SKIP", 1, 0, 0, 0,
     "Click a tower to upgrade or sell it. Stars show its upgrades.", [], []),
    (105, "wave_1_end", "SKIP", 1, 0, 0, 0,
     "Click the gems enemies drop. Spend them in the Armory between levels.", [], []),
    (201, "unlock_window_close", "SKIP", 1, 0, 0, 1,
     "New: spells! Click a spell button below, then a place on the road.", [], []),
    (202, "wave_0_end", "SKIP", 1, 0, 0, 1,
     "Enemies come from two sides. Click a red sign to call a wave early for gold.",
     [], []),
    (203, "spell_casted", "SKIP", 1, 0, 0, 1,
     "Spells recharge by themselves, or at once for a few gems.", [], []),
]


def write(out):
    ll = LayerList(out, "td/data/tutorial")
    for sid, act, comp, msg, action, ep, lvl, text, on_a, on_c in STEPS:
        folder = "s%d" % sid
        ll.add(folder + "/panel", D.panel(640, 150, alpha=235), 192, 80)
        # A text place has no picture: the tutorial writes the step's text there.
        ll.layers.append((folder + "/text", 208, 88, 608, 132, ll._ind(None), None))
        ll.names.add(folder + "/text")
        texts.put("tutorial_%d" % sid, text)
    ll.save()
    skip = LayerList(out, "td/data/tutorial/skip")
    skip.add("button/b4_normal", D.button(150, 54, "", "red"), 672, 238)
    skip.add("button/b4_over", D.button(150, 54, "", "red", over=True), 672, 238)
    skip.save()
    L = ['<?xml version="1.0" encoding="utf-8"?>', "<tutorial>"]
    for sid, act, comp, msg, action, ep, lvl, text, on_a, on_c in STEPS:
        L.append('  <step id="%d" activate="%s" complete="%s" is_message="%d" is_action="%d">' % (
            sid, act, comp, msg, action))
        L.append('    <condition episode="%d" level="%d"/>' % (ep, lvl))
        L.append('    <show folder="s%d">' % sid)
        L.append('      <text place="s%d/text" string="tutorial_%d"/>' % (sid, sid))
        L.append("    </show>")
        for tag, cmds in (("onActivate", on_a), ("onComplete", on_c)):
            if cmds:
                L.append("    <%s>" % tag)
                for name, value in cmds:
                    L.append('      <cmd name="%s" value="%s"/>' % (name, value))
                L.append("    </%s>" % tag)
        L.append("  </step>")
    L.append("</tutorial>")
    out.text("td/tutorial.xml", "\n".join(L) + "\n")
