"""The semicolon-separated sheets (towers, units, ammunition, spells, episodes,
unlocks) and the upgrade table, from the content tables."""
from . import content as C
from . import texts

TOWER_COLUMNS = ["id", "parent", "type", "psd", "img", "strength", "cooldown", "speed", "r", "rotating",
                 "aimed", "air", "ammoid", "cost", "tierCost", "tierUpdates", "tierK", "levelid", "require",
                 "fps", "stars", "splash", "firesplash", "dot", "stun", "hold", "boostTower", "showInvisible",
                 "teleportEnemy", "goldIncome", "health", "addons", "type1", "type2", "type3", "type4"]

UNIT_COLUMNS = ["id", "parent", "type", "psd", "img", "health", "speed", "strength", "cost", "fps", "air",
                "straight", "resist1", "resist2", "resist3", "resist4", "healer", "regen", "summon",
                "invisible", "invisibleArea", "haste_buff", "raiseDead", "carrier", "blocktower",
                "debufftower", "explodeStr", "explodeRadius", "dropChance", "fillColor", "r", "cooldown",
                "ammoid", "levelid"]

AMMO_COLUMNS = ["id", "parent", "type", "psd", "img", "r", "strength", "speed", "cooldown", "fps", "onFire",
                "onAmmo", "onHit", "splash", "firesplash", "dot", "stun", "hold", "boostTower"]

TIER_SUFFIX = {0: "1", 1: "2", 2: "3", 3: "a", 4: "b"}


def num(v):
    if isinstance(v, float):
        text = ("%.3f" % v).rstrip("0").rstrip(".")
        return text if text not in ("", "-0") else "0"
    return str(v)


def tower_graphic(family, index):
    return "%s_%s" % (family["key"], TIER_SUFFIX[index])


def unit_graphic(unit):
    return "u_" + unit["shape"]


def _rows(columns, rows):
    lines = [";".join(columns)]
    for row in rows:
        cells = []
        for c in columns:
            v = row.get(c, "")
            cell = num(v)
            assert ";" not in cell and "," not in cell, (c, cell)
            cells.append(cell)
        lines.append(";".join(cells))
    return "\n".join(lines) + "\n"


def tower_rows():
    rows = []
    for fam in C.TOWER_FAMILIES:
        for i, t in enumerate(fam["tiers"]):
            kinds = t.get("kinds", fam["kinds"])
            row = dict(id=t["id"], parent=fam["base"] if i else -1, type=1 if i == 0 else 0,
                       psd=tower_graphic(fam, i), img="", strength=t["strength"], cooldown=t["cooldown"],
                       speed=t["speed"], r=t["r"], rotating=fam["rotating"], aimed=fam["aimed"],
                       air=t.get("air", fam["air"]), ammoid=t["ammo"], cost=t["cost"], tierCost=0,
                       tierUpdates=0, tierK=0, levelid=t.get("levelid", 0), require=t.get("require", 0),
                       fps=12, stars=t["stars"], addons=t.get("addons", ""), goldIncome=t.get("goldIncome", 0),
                       health=t.get("health", 0))
            for flag in ("splash", "firesplash", "dot", "stun", "hold", "boostTower", "showInvisible",
                         "teleportEnemy"):
                row[flag] = t.get(flag, 0)
            for k in range(1, 5):
                row["type%d" % k] = 1 if k in kinds else 0
            rows.append(row)
    return rows


def unit_rows():
    rows = []
    for u in C.UNITS:
        resist = u.get("resist", (0, 0, 0, 0))
        base = dict(id=u["id"], parent=-1, type=0, psd=unit_graphic(u), img="", health=u["health"],
                    speed=u["speed"], strength=u["strength"], cost=u["cost"], fps=u["fps"], air=u.get("air", 0),
                    straight=0, fillColor="ffffffff", r=u.get("r", 0), cooldown=u.get("cooldown", 0),
                    ammoid=u.get("ammoid", 0), dropChance=u.get("dropChance", 0), levelid=0,
                    explodeStr=0, explodeRadius=0)
        for k in range(4):
            base["resist%d" % (k + 1)] = resist[k]
        for flag in ("healer", "regen", "summon", "invisible", "invisibleArea", "haste_buff", "raiseDead",
                     "carrier", "blocktower", "debufftower"):
            base[flag] = u.get(flag, 0)
        rows.append(base)
        # Upgrade levels: stronger and tinted, the same art.
        tints = ["ffffd8c8", "ffffc0a0"]
        for level, factor in enumerate(u["tiers"], start=1):
            tier = dict(base)
            tier.update(id=u["id"] * 100 + 5000 + level, parent=u["id"], levelid=level,
                        health=int(u["health"] * factor), cost=int(u["cost"] * 1.3 + 0.5),
                        fillColor=tints[(level - 1) % len(tints)])
            rows.append(tier)
    return rows


def ammo_rows():
    rows = []
    for a in C.AMMO:
        psd = "tower3_1b" if a["id"] == 2003 else a.get("psd", "")
        rows.append(dict(id=a["id"], parent=-1, type=2, psd=psd, img=a.get("img", "") if not psd else "",
                         r=a["r"], strength=0, speed=a.get("speed", 0), cooldown=a.get("cooldown", 0),
                         fps=12, onFire=a.get("onFire", ""), onAmmo=a.get("onAmmo", ""),
                         onHit=a.get("onHit", "")))
    for s in C.SPELLS:
        row = dict(id=s["ammo"], parent=-1, type=3, psd=s["psd"], img="", r=s["r"], strength=s["strength"],
                   speed=s["speed"], cooldown=s["cooldown"], fps=s["fps"], onFire="", onAmmo=s["onAmmo"],
                   onHit="")
        for flag in ("splash", "firesplash", "dot", "stun", "hold", "boostTower"):
            row[flag] = s.get(flag, 0)
        rows.append(row)
    return rows


def particle_names():
    """Every particle effect the sheets name."""
    names = set()
    for a in C.AMMO:
        for k in ("onFire", "onAmmo", "onHit"):
            if a.get(k):
                names.add(a[k])
    for s in C.SPELLS:
        if s["onAmmo"]:
            names.add(s["onAmmo"])
    return names


def write(out):
    out.text("td/towers_sheet.csv", _rows(TOWER_COLUMNS, tower_rows()))
    out.text("td/units_sheet.csv", _rows(UNIT_COLUMNS, unit_rows()))
    out.text("td/ammo_sheet.csv", _rows(AMMO_COLUMNS, ammo_rows()))

    lines = ["#;ammo;icon;icon dimmed;spell;reload price"]
    for s in C.SPELLS:
        lines.append("spell;%d;td/data/spells/spell_%d;td/data/spells/spell_%d_off;%d;%d" % (
            s["ammo"], s["spell"], s["spell"], s["spell"], s["price"]))
    out.text("td/spells_sheet.csv", "\n".join(lines) + "\n")

    # A header of four fields: a line is an episode only with exactly five.
    lines = ["#episode;levels;hardcore levels;stars required"]
    for e in C.EPISODES:
        lines.append("%d;%d;%d;%d;0" % (e["index"], e["levels"], e["hardcore"], e["stars"]))
    out.text("td/setup_sheet.csv", "\n".join(lines) + "\n")

    lines = []
    for e, l, quiet, announced in C.UNLOCKS:
        if quiet:
            lines.append("%d;%d;%s" % (e, l, ",".join(str(i) for i in quiet)))
        lines.append("%d;%d;%s" % (e, l, ",".join(str(i) for i in announced)))
    out.text("td/unlocks.csv", "\n".join(lines) + "\n")

    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<upgrades>"]
    for u in C.UPGRADES:
        lines.append('  <upgrade id="%d" section="%d" icon="%s">' % (u["id"], u["section"], u["icon"]))
        lines.append('    <unlock episode="0" level="0"/>')
        lines.append("    <targets>")
        for t in u["targets"]:
            lines.append('      <target id="%d"/>' % t)
        lines.append("    </targets>")
        lines.append("    <steps>")
        for cost, attrs in u["steps"]:
            lines.append('      <step cost_g="0" cost_r="%d">' % cost)
            lines.append("        <attributes>")
            for name, value in attrs.items():
                lines.append('          <attribute name="%s" value="%s"/>' % (name, num(value)))
            lines.append("        </attributes>")
            lines.append("      </step>")
        lines.append("    </steps>")
        lines.append("  </upgrade>")
    lines.append("</upgrades>")
    out.text("td/upgrades.xml", "\n".join(lines) + "\n")

    for u in C.UPGRADES:
        texts.put("upgrade_%d_name" % u["id"], u["name"])
        for n, (cost, attrs) in enumerate(u["steps"]):
            value = abs(list(attrs.values())[0])
            texts.put("upgrade_%d_step%d" % (u["id"], n), u["text"].replace("%d", str(value)).replace("%%", "%"))
        texts.put("upgrade_%d_complete" % u["id"], "Fully upgraded.")
