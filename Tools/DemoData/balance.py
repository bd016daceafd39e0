#!/usr/bin/env python3
"""A rough play-through of the demo levels, for whoever tunes them: towers on
chosen spots fire at the weakest enemy in range (instant hits, splash by the
ammunition's reach); enemies walk their route; gold from kills and wave awards
buys more towers by a simple rule. It prints the lives left per strategy. It
is not the game's simulation (no resistances beyond the mean, no abilities),
only a check that a level is neither hopeless nor trivial.

    balance.py [level key, e.g. normal,0,0]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demodata import content as C  # noqa: E402
from demodata import levels as LV  # noqa: E402

TIER = {t["id"]: (f, t) for f in C.TOWER_FAMILIES for t in f["tiers"]}
AMMO = {a["id"]: a for a in C.AMMO}


def route_path(level, spawn_index):
    points, links, spawns = LV.graph(level)
    pts = {p[0]: (p[1], p[2]) for p in points}
    goal = next(p[0] for p in points if p[3].get("goal"))
    # walk links from the spawn to the goal (routes are chains)
    adj = {}
    for sid, eid, ax, ay, p, q in links:
        adj.setdefault(sid, []).append((eid, (ax, ay)))
    cur = spawns[spawn_index]
    path = []
    while cur != goal:
        nxt, a = adj[cur][0]
        p, q = pts[cur], pts[nxt]
        for i in range(20):
            path.append(LV.bezier(p, a, q, i / 20))
        cur = nxt
    path.append(pts[goal])
    cum = [0.0]
    for i in range(1, len(path)):
        cum.append(cum[-1] + math.dist(path[i - 1], path[i]))
    return path, cum


def pos_at(path, cum, d):
    if d >= cum[-1]:
        return path[-1], True
    lo, hi = 0, len(cum) - 1
    while hi - lo > 1:
        m = (lo + hi) // 2
        if cum[m] <= d:
            lo = m
        else:
            hi = m
    t = (d - cum[lo]) / max(1e-6, cum[hi] - cum[lo])
    return (path[lo][0] + (path[hi][0] - path[lo][0]) * t, path[lo][1] + (path[hi][1] - path[lo][1]) * t), False


def simulate(key, plan, max_towers=99, upgrade=False, verbose=False):
    spec = LV.WAVES[key]
    level = LV.LEVELS[spec["map"]]
    points, links, spawns = LV.graph(level)
    routes = {i: route_path(level, i) for i in range(len(spawns))}
    gold = spec["budget"]
    lives = 25 if key[0] == "normal" else 1
    towers = []  # [x, y, tier dict, family, cooldown]
    spots = LV.placed_spots(level)
    order = list(plan)

    def try_build():
        nonlocal gold
        while order and len(towers) < max_towers:
            spot_index, tid = order[0]
            fam, t = TIER[tid]
            if t["cost"] > gold:
                return
            s = spots[spot_index]
            if len(s) > 3 and s[2] == "gold":
                if gold < t["cost"] + s[3]:
                    return
                gold -= s[3]
            gold -= t["cost"]
            towers.append([s[0], s[1], t, fam, 0.0, s[4] if len(s) > 4 else {}])
            order.pop(0)

    def try_upgrade():
        nonlocal gold
        for tw in towers:
            fam, t = tw[3], tw[2]
            tiers = fam["tiers"]
            i = tiers.index(t)
            if i < 3 and tiers[i + 1]["cost"] <= gold:
                gold -= tiers[i + 1]["cost"]
                tw[2] = tiers[i + 1]

    try_build()
    dt = 0.05
    for wi, w in enumerate(spec["waves"]):
        if w["linked"] is not None:
            continue
        group = [w] + [x for x in spec["waves"] if x["linked"] == wi]
        units = []
        for g in group:
            sp = 0 if g["spawn"] == -1 else spawns.index(g["spawn"])
            for uid, upg, x, y in g["entries"]:
                u = C.UNIT_BY_ID[uid]
                hp = u["health"] * (u["tiers"][upg - 2] if upg >= 2 and u["tiers"] else 1)
                units.append(dict(u=u, hp=hp, t0=g["timeout"] + x / 45, d=0.0, sp=sp, alive=True, spawned=False,
                                  wave=g))
        t = 0.0
        while any(x["alive"] for x in units):
            t += dt
            for x in units:
                if x["alive"] and t >= x["t0"]:
                    x["spawned"] = True
                    x["d"] += x["u"]["speed"] * dt
                    path, cum = routes[x["sp"]]
                    x["pos"], done = pos_at(path, cum, x["d"])
                    if done:
                        x["alive"] = False
                        lives -= x["u"]["strength"]
            for tw in towers:
                tw[4] -= dt
                tier = tw[2]
                if tw[4] > 0 or tier["strength"] < 0:
                    continue
                rng = tier["r"] / 2 * tw[5].get("radius_mult", 1)
                cand = [x for x in units if x["alive"] and x["spawned"] and math.dist(x["pos"], (tw[0], tw[1])) < rng
                        and (tier.get("air", tw[3]["air"]) or not x["u"].get("air"))]
                if not cand:
                    continue
                target = min(cand, key=lambda x: x["hp"])
                dmg = tier["strength"] + (tw[5].get("damage_mult", 1) if "damage_mult" in tw[5] else 1)
                kinds = tier.get("kinds", tw[3]["kinds"])
                res = [1 - target["u"].get("resist", (0, 0, 0, 0))[k - 1] for k in kinds
                       if target["u"].get("resist", (0, 0, 0, 0))[k - 1] > 0]
                if res:
                    dmg *= sum(res) / len(res)
                ammo = AMMO.get(tier["ammo"], {})
                reach = ammo.get("r", 0) / 2 if (tier.get("splash") or tier["ammo"] == 2003) else 0
                hit = [target] + ([x for x in units if x is not target and x["alive"] and x["spawned"]
                                   and math.dist(x["pos"], target["pos"]) <= reach] if reach else [])
                for x in hit:
                    x["hp"] -= dmg
                    if x["hp"] <= 0 and x["alive"]:
                        x["alive"] = False
                        gold += x["u"]["cost"]
                tw[4] = tier["cooldown"]
                if tier.get("stun"):
                    target["d"] -= target["u"]["speed"] * dt * 0.5
            if lives <= 0:
                return lives, wi, gold, len(towers)
        if all(x["hp"] <= 0 for x in units):
            gold += sum(g["award"] for g in group)
        if upgrade:
            try_upgrade()
        try_build()
        if verbose:
            print("  wave %d: lives %d gold %d towers %d" % (wi + 1, lives, gold, len(towers)))
    return lives, len(spec["waves"]), gold, len(towers)


PLANS = {
    ("normal", 0, 0): [(2, 10000), (3, 10000), (0, 20000), (5, 10000), (1, 20000)],
}


def auto_plan(key):
    """Spots by how much road they cover, towers of the kinds the level offers in turn."""
    spec = LV.WAVES[key]
    level = LV.LEVELS[spec["map"]]
    available = set()
    for e, l, quiet, announced in C.UNLOCKS:
        if (e, l) <= (key[1], key[2] if key[0] == "normal" else 0):
            available.update(quiet + announced)
    kinds = [t for t in (10000, 20000, 10000, 30000, 40000, 20000) if t in available]
    cover = []
    for i, s in enumerate(LV.placed_spots(level)):
        total = 0.0
        for r in range(len(LV.graph(level)[2])):
            path, cum = route_path(level, r)
            total += sum(1 for p in path if math.dist(p, (s[0], s[1])) < 150)
        cover.append((-total, i))
    cover.sort()
    return [(i, kinds[k % len(kinds)]) for k, (_, i) in enumerate(cover)]


def main():
    key = ("normal", 0, 0)
    if len(sys.argv) > 1:
        m, e, l = sys.argv[1].split(",")
        key = (m, int(e), int(l))
    plan = PLANS.get(key) or auto_plan(key)
    for n in (2, 3, 4, 99):
        for up in (False, True):
            lives, waves, gold, towers = simulate(key, plan, n, up)
            print("%s towers<=%-2d upgrades=%-5s -> lives %3d after %d waves (gold %d, towers %d)" % (
                key, n, up, lives, waves, gold, towers))


if __name__ == "__main__":
    main()
