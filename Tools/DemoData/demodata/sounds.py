"""Which sound file each sound tag plays."""
from . import content as C

DIE = {"goblin": "die_small", "wolf": "die_beast", "orc": "die_big", "wyvern": "die_beast",
       "shaman": "die_small", "knight": "die_big", "ghost": "die_ghost", "troll": "die_big",
       "warchief": "die_big", "necro": "die_small", "skeleton": "die_bones", "spider_big": "die_beast",
       "spider": "die_small", "summoner": "die_small", "imp": "die_small", "golem": "die_big",
       "dragon": "die_dragon"}
SHOT = {"dart": "shot_dart", "cannon": "shot_cannon", "artillery": "shot_catapult", "support": "shot_crystal"}
HIT = {2001: "hit_arrow", 2002: "hit_arrow", 2003: "hit_boom", 2010: "hit_boom", 2011: "hit_boom",
       2012: "hit_fire", 2013: "hit_boom", 2020: "hit_frost", 2021: "hit_frost", 2022: "hit_frost"}
SPELL = ["spell_meteor", "spell_frost", "spell_roots", "spell_plague", "spell_warcry"]


def tags():
    t = {
        "simple": "click", "buildTower": "build", "upgradeTower": "upgrade", "sellTower": "sell",
        "buySpot": "buy_spot", "winSound": "win", "loseSound": "lose", "context_in": "menu_in",
        "context_out": "menu_out", "teleportEnemy": "teleport",
    }
    for s in C.SPELLS:
        t["spell%d" % s["spell"]] = SPELL[s["spell"]]
    for u in C.UNITS:
        t["enemy%ddie" % u["id"]] = DIE[u["shape"]]
        t["enemy%dhit" % u["id"]] = "enemy_hit_metal" if u["shape"] in ("knight", "golem") else "enemy_hit"
        if u["shape"] in ("dragon", "troll", "warchief"):
            t["enemy%dspecial" % u["id"]] = "special_roar"
        else:
            t["enemy%dspecial" % u["id"]] = "special_magic"
    for fam in C.TOWER_FAMILIES:
        for tier in fam["tiers"]:
            name = SHOT[fam["key"]]
            if tier.get("boostTower"):
                name = "shot_drum"
            elif tier.get("teleportEnemy"):
                name = "shot_rift"
            t["tower%dshot" % tier["id"]] = name
    for a in C.AMMO:
        if a["id"] in HIT:
            t["ammo%dhit" % a["id"]] = HIT[a["id"]]
    return t
