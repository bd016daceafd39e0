"""The game's content in one place: towers with their tiers, enemy units,
ammunition, spells, upgrades, unlocks and episodes. The sheets, the strings,
the sound sheet, the atlases and the level files are all written from here."""

# Damage kinds carried by tower hits (type1..type4) and resisted by units
# (resist1..resist4): 1 piercing, 2 blunt, 3 fire, 4 magic.

# --- towers -------------------------------------------------------------------
# Each family: a base row and four tier rows. Tier levelids 1..4; "require" is
# the tier level a tower must have reached to be offered the tier: 1 and 2 are
# the two in-line improvements (one and two stars), 3 and 4 the two branches
# that follow the second star.

TOWER_FAMILIES = [
    {
        "key": "dart", "atlas": "dart", "base": 10000, "rotating": 1, "aimed": 1, "air": 1,
        "color": "#3f8f3a", "kinds": (1,),
        "tiers": [
            dict(id=10000, name="Archer Tower", strength=9, cooldown=0.7, speed=520, r=300, cost=70,
                 ammo=2001, stars=0, addons="aim/air"),
            dict(id=10001, name="Archer Tower II", strength=14, cooldown=0.65, speed=540, r=320, cost=60,
                 ammo=2001, stars=1, levelid=1, require=0, addons="aim/air/star1"),
            dict(id=10002, name="Archer Tower III", strength=20, cooldown=0.6, speed=560, r=340, cost=90,
                 ammo=2001, stars=2, levelid=2, require=1, addons="aim/air/star2"),
            dict(id=10100, name="Ballista", strength=55, cooldown=1.1, speed=640, r=400, cost=160,
                 ammo=2002, stars=0, levelid=3, require=2, addons="aim/air"),
            dict(id=10200, name="Storm Archers", strength=16, cooldown=0.25, speed=600, r=330, cost=150,
                 ammo=2001, stars=0, levelid=4, require=2, addons="aim/air"),
        ],
    },
    {
        "key": "cannon", "atlas": "cannon", "base": 20000, "rotating": 0, "aimed": 0, "air": 0,
        "color": "#8a3a2a", "kinds": (2,),
        "tiers": [
            dict(id=20000, name="Cannon", strength=22, cooldown=1.6, speed=420, r=260, cost=100, ammo=2010,
                 stars=0, splash=1, addons="splash"),
            dict(id=20001, name="Cannon II", strength=32, cooldown=1.5, speed=440, r=270, cost=80, ammo=2010,
                 stars=1, levelid=1, require=0, splash=1, addons="splash/star1"),
            dict(id=20002, name="Cannon III", strength=45, cooldown=1.4, speed=460, r=280, cost=110, ammo=2011,
                 stars=2, levelid=2, require=1, splash=1, addons="splash/star2"),
            dict(id=20100, name="Fire Mortar", strength=40, cooldown=1.6, speed=420, r=290, cost=170,
                 ammo=2012, stars=0, levelid=3, require=2, splash=1, firesplash=1, kinds=(2, 3),
                 addons="splash/fsplash"),
            dict(id=20200, name="Bombard", strength=95, cooldown=2.2, speed=400, r=300, cost=180, ammo=2013,
                 stars=0, levelid=4, require=2, splash=1, addons="splash"),
        ],
    },
    {
        "key": "artillery", "atlas": "artillery", "base": 30000, "rotating": 0, "aimed": 1, "air": 0,
        "color": "#b06a1e", "kinds": (2, 3),
        "tiers": [
            dict(id=30000, name="Catapult", strength=40, cooldown=3.0, speed=380, r=440, cost=130, ammo=2003,
                 stars=0, addons="splash"),
            dict(id=30001, name="Catapult II", strength=60, cooldown=2.8, speed=400, r=460, cost=100,
                 ammo=2003, stars=1, levelid=1, require=0, addons="splash/star1"),
            dict(id=30002, name="Catapult III", strength=85, cooldown=2.6, speed=420, r=480, cost=130,
                 ammo=2003, stars=2, levelid=2, require=1, addons="splash/star2"),
            dict(id=30100, name="Siege Engine", strength=150, cooldown=3.0, speed=440, r=520, cost=200,
                 ammo=2003, stars=0, levelid=3, require=2, addons="splash"),
            dict(id=30200, name="Acid Thrower", strength=60, cooldown=2.4, speed=420, r=480, cost=190,
                 ammo=2003, stars=0, levelid=4, require=2, dot=1, kinds=(3,), addons="splash/dot"),
        ],
    },
    {
        "key": "support", "atlas": "support", "base": 40000, "rotating": 0, "aimed": 1, "air": 1,
        "color": "#3a5fb0", "kinds": (4,),
        "tiers": [
            dict(id=40000, name="Frost Crystal", strength=6, cooldown=1.0, speed=360, r=260, cost=90, ammo=2020,
                 stars=0, stun=1, addons="stun/air"),
            dict(id=40001, name="Gold Crystal", strength=9, cooldown=0.9, speed=380, r=270, cost=80, ammo=2020,
                 stars=1, levelid=1, require=0, stun=1, goldIncome=2, health=20, addons="stun/gold/star1"),
            dict(id=40002, name="Seer Crystal", strength=12, cooldown=0.8, speed=400, r=300, cost=100,
                 ammo=2021, stars=2, levelid=2, require=1, stun=1, showInvisible=1, goldIncome=2, health=20,
                 addons="stun/show_invisible/star2"),
            dict(id=40100, name="War Drum", strength=-1, cooldown=1.0, speed=30, r=320, cost=160, ammo=0,
                 stars=0, levelid=3, require=2, boostTower=1, showInvisible=1, addons="boost/show_invisible"),
            dict(id=40200, name="Rift Gate", strength=10, cooldown=6.0, speed=-1, r=300, cost=170, ammo=2022,
                 stars=0, levelid=4, require=2, teleportEnemy=1, air=0, addons="tele"),
        ],
    },
]

TOWER_IDS = [t["id"] for f in TOWER_FAMILIES for t in f["tiers"]]

# --- ammunition ---------------------------------------------------------------
# r: the splash diameter (straight bullets) or blast reach; img: the bullet's
# picture under td/data/bullets.

AMMO = [
    dict(id=2001, name="arrow", img="data/bullets/arrow", r=0, onAmmo="trail_arrow", onHit="hit_spark"),
    dict(id=2002, name="bolt", img="data/bullets/bolt", r=0, onAmmo="trail_arrow", onHit="hit_spark"),
    dict(id=2003, name="boulder", psd="", img="data/bullets/boulder", r=110, onFire="fire_dust",
         onAmmo="trail_smoke", onHit="hit_boom"),
    dict(id=2010, name="shell", img="data/bullets/shell", r=90, onFire="fire_flash", onAmmo="trail_smoke",
         onHit="hit_boom"),
    dict(id=2011, name="big shell", img="data/bullets/shell_big", r=110, onFire="fire_flash",
         onAmmo="trail_smoke", onHit="hit_boom"),
    dict(id=2012, name="fire shell", img="data/bullets/shell_fire", r=100, onFire="fire_flash",
         onAmmo="trail_fire", onHit="hit_fire"),
    dict(id=2013, name="bomb", img="data/bullets/bomb", r=140, onFire="fire_flash", onAmmo="trail_smoke",
         onHit="hit_boom"),
    dict(id=2020, name="frost orb", img="data/bullets/orb_frost", r=0, onAmmo="trail_frost",
         onHit="hit_frost"),
    dict(id=2021, name="seer orb", img="data/bullets/orb_seer", r=0, onAmmo="trail_frost", onHit="hit_frost"),
    dict(id=2022, name="rift", img="", r=0, onHit="hit_frost"),
    # The summoner's portal: lives cooldown seconds and lets out one imp every speed seconds.
    dict(id=2100, name="portal", img="", r=0, cooldown=6, speed=2.0, onFire="portal_1"),
]

# --- spells -------------------------------------------------------------------

SPELLS = [
    dict(spell=0, ammo=3000, name="Meteor", strength=70, speed=1.2, r=150, cooldown=25, splash=1, price=3,
         onAmmo="spell_meteor", psd="spell_meteor", fps=12, color="#e0622a"),
    dict(spell=1, ammo=3001, name="Frost Nova", strength=15, speed=5, r=190, cooldown=30, stun=1, splash=1,
         price=3, onAmmo="spell_frost", psd="spell_frost", fps=12, color="#58b8f0"),
    dict(spell=2, ammo=3002, name="Binding Roots", strength=0, speed=4, r=130, cooldown=35, hold=1, price=4,
         onAmmo="spell_roots", psd="spell_roots", fps=10, color="#5aa040"),
    dict(spell=3, ammo=3003, name="Plague Cloud", strength=8, speed=6, r=170, cooldown=30, dot=1, price=4,
         onAmmo="spell_plague", psd="spell_plague", fps=10, color="#8a50c0"),
    dict(spell=4, ammo=3004, name="War Cry", strength=50, speed=8, r=0, cooldown=45, boostTower=1, price=5,
         onAmmo="", psd="", fps=10, color="#f0c040"),
]

# --- enemy units ------------------------------------------------------------
# size: the art's box (width, height); shape: the drawing routine; tiers: extra
# health factors of the unit's upgrade levels (a wave entry's "upgrade" is the
# level plus one).

UNITS = [
    dict(id=1, name="Goblin", atlas="t1units", shape="goblin", color="#5d9c3a", size=(56, 60), health=42,
         speed=58, strength=1, cost=6, fps=12, dropChance=4, tiers=[1.7]),
    dict(id=7, name="Wolf", atlas="t1units", shape="wolf", color="#8a8a96", size=(72, 52), health=34,
         speed=92, strength=1, cost=5, fps=14, dropChance=3, tiers=[1.7]),
    dict(id=2, name="Orc Brute", atlas="t1units", shape="orc", color="#4a7a3a", size=(68, 76), health=120,
         speed=38, strength=2, cost=12, fps=10, resist=(0.3, 0, 0, 0), dropChance=6, tiers=[1.6]),
    dict(id=3, name="Wyvern", atlas="t1units", shape="wyvern", color="#b04a3a", size=(84, 70), health=75,
         speed=62, strength=2, cost=12, fps=12, air=1, dropChance=6, tiers=[1.6]),
    dict(id=4, name="Goblin Shaman", atlas="t1units", shape="shaman", color="#6a4aa0", size=(56, 66),
         health=80, speed=42, strength=1, cost=14, fps=10, healer=1, r=170, cooldown=3.0, dropChance=8,
         tiers=[1.6]),
    dict(id=5, name="Iron Knight", atlas="t2units", shape="knight", color="#9aa4b0", size=(64, 78),
         health=230, speed=32, strength=3, cost=20, fps=9, resist=(0.5, 0.3, 0, 0), dropChance=8,
         tiers=[1.5]),
    dict(id=6, name="Ghost", atlas="t2units", shape="ghost", color="#c8d8f0", size=(56, 70), health=70,
         speed=50, strength=2, cost=14, fps=10, invisible=1, cooldown=3.5, resist=(0.5, 0.5, 0, 0),
         dropChance=8, tiers=[1.5]),
    dict(id=14, name="Frost Troll", atlas="t2units", shape="troll", color="#6a9ab8", size=(80, 88),
         health=380, speed=28, strength=3, cost=26, fps=8, regen=1, cooldown=2.0, resist=(0, 0.3, 0, 0),
         dropChance=10, tiers=[1.4]),
    dict(id=15, name="Warchief", atlas="t2units", shape="warchief", color="#a0502a", size=(68, 80), health=170,
         speed=36, strength=2, cost=18, fps=10, haste_buff=1, r=220, cooldown=4.0, dropChance=8, tiers=[1.5]),
    dict(id=13, name="Necromancer", atlas="t3units", shape="necro", color="#3a2a4a", size=(60, 74),
         health=130, speed=34, strength=2, cost=20, fps=10, raiseDead=1, r=180, dropChance=10, tiers=[1.5]),
    dict(id=39, name="Skeleton", atlas="t3units", shape="skeleton", color="#e0dccb", size=(52, 64), health=45,
         speed=46, strength=1, cost=2, fps=12, tiers=[]),
    dict(id=12, name="Spider Queen", atlas="t3units", shape="spider_big", color="#3a3040", size=(92, 64),
         health=200, speed=34, strength=2, cost=18, fps=12, carrier=1, dropChance=10, tiers=[1.5]),
    dict(id=11, name="Spiderling", atlas="t3units", shape="spider", color="#4a3a50", size=(44, 34), health=22,
         speed=72, strength=1, cost=2, fps=14, tiers=[1.5]),
    dict(id=16, name="Summoner", atlas="t3units", shape="summoner", color="#b03a6a", size=(60, 74),
         health=150, speed=32, strength=2, cost=20, fps=10, summon=1, cooldown=7.0, ammoid=2100,
         dropChance=10, tiers=[1.5]),
    dict(id=0, name="Imp", atlas="t3units", shape="imp", color="#d0402a", size=(44, 48), health=30, speed=64,
         strength=1, cost=2, fps=14, tiers=[]),
    dict(id=17, name="Stone Golem", atlas="t3units", shape="golem", color="#8a7a68", size=(86, 92),
         health=520, speed=24, strength=4, cost=34, fps=8, blocktower=1, r=170, resist=(0.4, 0.2, 0, 0),
         dropChance=12, tiers=[1.4]),
    dict(id=10, name="Red Dragon", atlas="t3units", shape="dragon", color="#c0302a", size=(132, 104),
         health=1400, speed=30, strength=6, cost=120, fps=10, air=1, resist=(0, 0, 0.5, 0), dropChance=100,
         tiers=[1.4]),
]

UNIT_BY_ID = {u["id"]: u for u in UNITS}

# --- unlocks ------------------------------------------------------------------
# (episode, level index, ids newly buildable there); the list grows line by line.

UNLOCKS = [
    # (episode, level index, ids that become buildable quietly, ids announced by the unlock message):
    # the quiet ones stand on a line of their own before the announced ones, so
    # the level's list of new towers is only the last line's.
    (0, 0, [10001, 20001], [10000, 20000, 3000]),
    (0, 1, [10002, 20002, 30001], [30000, 3001]),
    (0, 2, [30002, 40001, 40002], [40000, 3002]),
    (1, 0, [], [10100, 20100, 30100, 40100, 3003]),
    (1, 1, [], [10200, 20200, 30200, 40200, 3004]),
    (1, 2, [], []),
]

# Hardcore announces these at its first level; they stand for the rules of the mode.
HARDCORE_ITEMS = [36, 37, 38]

# --- episodes -----------------------------------------------------------------

EPISODES = [
    dict(index=0, name="The Green Vale", levels=3, hardcore=1, stars=0, theme="meadow"),
    dict(index=1, name="The Frozen Pass", levels=3, hardcore=1, stars=6, theme="winter"),
]

# --- upgrades (shop) ----------------------------------------------------------


def _family(base):
    return [t["id"] for f in TOWER_FAMILIES if f["base"] == base for t in f["tiers"]]


UPGRADES = [
    dict(id=1, section=0, icon="arrows", name="Sharp Arrows", targets=_family(10000),
         steps=[(4, {"strength": 10}), (8, {"strength": 20}), (14, {"strength": 30})],
         text="+%d%% archer damage"),
    dict(id=2, section=0, icon="powder", name="Black Powder", targets=_family(20000),
         steps=[(5, {"strength": 10}), (10, {"strength": 20}), (16, {"strength": 30})],
         text="+%d%% cannon damage"),
    dict(id=3, section=0, icon="ropes", name="Twisted Ropes", targets=_family(30000),
         steps=[(6, {"radius": 10}), (12, {"radius": 20})], text="+%d%% catapult range"),
    dict(id=4, section=0, icon="crystal", name="Pure Crystals", targets=_family(40000),
         steps=[(6, {"cooldown": 10}), (12, {"cooldown": 20})], text="Crystals %d%% faster"),
    dict(id=5, section=0, icon="hammer", name="Master Builders", targets=TOWER_IDS,
         steps=[(15, {"cost": -10})], text="Towers %d%% cheaper"),
    dict(id=10, section=1, icon="meteor", name="Hotter Meteors", targets=[3000],
         steps=[(5, {"strength": 25}), (10, {"strength": 50})], text="+%d%% meteor damage"),
    dict(id=11, section=1, icon="frost", name="Deep Frost", targets=[3001],
         steps=[(5, {"speed": 25}), (10, {"speed": 50})], text="Frost lasts +%d%%"),
    dict(id=12, section=1, icon="roots", name="Old Roots", targets=[3002],
         steps=[(6, {"speed": 25})], text="Roots last +%d%%"),
    dict(id=28, section=1, icon="focus", name="Arcane Focus", targets=[3000, 3001, 3002, 3003, 3004],
         steps=[(10, {"cooldown": 15})], text="Spells %d%% faster"),
    dict(id=20, section=2, icon="walls", name="Stone Walls", targets=[-1],
         steps=[(6, {"maxHP": 3}), (12, {"maxHP": 6})], text="+%d lives"),
    dict(id=21, section=2, icon="bounty", name="Bounty Hunters", targets=[-1],
         steps=[(6, {"enemyCost": 10}), (12, {"enemyCost": 20})], text="+%d%% gold per kill"),
    dict(id=22, section=2, icon="chest", name="War Chest", targets=[-1],
         steps=[(5, {"startBudget": 10}), (10, {"startBudget": 20}), (16, {"startBudget": 30})],
         text="+%d%% starting gold"),
]
