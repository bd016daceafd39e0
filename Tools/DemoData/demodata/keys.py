"""Texts of the keys the game looks up by name (besides those the layouts,
upgrades and tutorial add)."""
from . import content as C
from . import texts

# The strings sheet's reader trims blanks, so a text that the game follows
# with a number or a name ends in a no-break space instead.
NBSP = "\u00a0"

FIXED = {
    "game_caption": "Hobrack 2: Rune Tides",
    "tutorial_skip_label": "Skip",
    "tutorial_skip_caption": "Skip tutorial?",
    "tutorial_skip_message": "The hints of this level will not be shown again.",
    "profile_corrupt": "The profiles file could not be read. A new one was started.",
    "ingame_caption": "Paused",
    "progress_confirm_text": "Leave this level? Its progress will be lost.",
    "game_win": "Victory!",
    "game_lose": "Defeat",
    "game_kill_score": "Enemies:" + NBSP,
    "game_life_bonus": "Lives bonus:" + NBSP,
    "game_total_score": "Total:" + NBSP,
    "game_best_score": "Best:" + NBSP,
    "gems": "Gems",
    "diff_easy": "Easy",
    "diff_normal": "Normal",
    "diff_hard": "Hard",
    "level_d": "Level",
    "game_wave": "Wave",
    "unlock_caption": "New!",
    "unlock_button": "OK",
    "greet_1": "Hello," + NBSP,
    "greet_2": "!  (click to change player)",
    "unnamed_player": "stranger",
    "b1_ok": "OK",
    "b1_cancel": "Cancel",
    "profile_edit_caption": "Your name",
    "default_player": "Player",
    "profile_delete_caption": "Delete player?",
    "profile_delete_message": "Delete this player and all of its progress?",
    "profiles_error": "Player limit",
    "profiles_maxcount": "There can be at most five players. Delete one first.",
    "HardcoreTitle": "Hardcore",
    "HardcoreUnlockMessage": "Win every level of this episode with three stars to open its hardcore level.",
    "HardcoreDescMessage": "Hardcore: one life, no shop upgrades. A single enemy at the gate ends the game.",
    "reset_upgrades_title": "Reset upgrades",
    "reset_upgrades_message": "Take back every upgrade and get all of its gems back?",
    "convertCristallToMoneyDialogTitle": "Short of gold",
    "convertCristallToMoneyDialogText": "Pay %d gems for the missing gold?",
    "IllegalResolutionMessage": "The window does not fit on this screen. The game stays in full screen.",
    "profiles_caption": "Players",
    "profiles_select": "Click a name to play as that player.",
    "empty_profile": "- empty -",
    "episodes_caption": "Episodes",
    "unlockEpisodeText": "Collect %d stars to open",
    "comingSoon": "Coming soon",
    "episodeSelectNew": "NEW",
    "options_OptionsTitle": "Options",
    "options_OptionsSounds": "Sound and music",
    "options_OptionsGameType": "",
    "options_OptionsWindowType": "Display",
    "options_OptionsOk": "OK",
    "options_caption": "Window",
    "options_window_add": "",
    "options_fs": "Full screen",
    "level_tab_0": "Easy",
    "level_tab_1": "Normal",
    "level_tab_2": "Hard",
    "shop": "Armory",
    "shop_tab_0": "Towers",
    "shop_tab_1": "Spells",
    "shop_tab_2": "Realm",
    "towerUpgradeInfoRange": "Range +%d%% ",
    "towerUpgradeInfoDamage": "Damage +%d%% ",
    "towerUpgradeInfoRof": "Speed +%d%% ",
    "towerUpgradeInfoIncome": "Income +%d%% ",
}

UNLOCK_TEXT = {
    "dart": "Archers shoot fast and hit flying enemies too.",
    "cannon": "Cannon balls hurt every enemy near the impact. They cannot hit flyers.",
    "artillery": "Catapults throw boulders far across the map.",
    "support": "Frost crystals slow enemies down.",
}


def put_all():
    for k, v in FIXED.items():
        texts.put(k, v)
    for e in C.EPISODES:
        texts.put("episode%d" % e["index"], e["name"])
        texts.put("episodeHardcore%d" % e["index"], e["name"] + " - Hardcore")
    for fam in C.TOWER_FAMILIES:
        for i, t in enumerate(fam["tiers"]):
            if i == 0:
                text = "New tower: %s. %s" % (t["name"], UNLOCK_TEXT[fam["key"]])
            else:
                text = "New upgrade: %s. Click a built %s to upgrade it." % (t["name"], fam["tiers"][0]["name"])
            texts.put("unlock_%d" % t["id"], text)
    for s in C.SPELLS:
        texts.put("unlock_%d" % s["ammo"], "New spell: %s. Click its button, then a place on the map." % s["name"])
    texts.put("unlock_36", "Hardcore: you have a single life.")
    texts.put("unlock_37", "Hardcore: bought upgrades do not help here.")
    texts.put("unlock_38", "Hardcore: no second chances - plan every tower.")
