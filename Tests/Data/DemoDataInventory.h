/*
 * These constant lists drive the data lint: each test walks one of them and turns every entry into
 * an expectation against the opened data. Entries are compared exactly as spelled, so a changed
 * name has to be changed here too. Some lists are only a start, to which the lint appends names
 * built from sheet rows before it checks. The keys in kOneIntegerPatterns also stand in
 * kStringKeys, so one list checks that the text exists and the other checks its form.
 */
#pragma once
// What the game's code asks the data folder for by name: files, fonts,
// particle effects, sound tags, string keys and the features it reads. Names
// that depend on the content (unit, tower, ammunition and spell ids, episodes,
// upgrades) are derived from the sheets by the lint itself.
#include <string>
#include <vector>

namespace datalint {

// Paths are relative to the data folder, which the fixture makes the current one. They are looked
// up as they stand, so each needs its extension.
inline const std::vector<std::string> kFiles = {
    "td/config.xml",
    "td/towers_sheet.csv",
    "td/units_sheet.csv",
    "td/ammo_sheet.csv",
    "td/setup_sheet.csv",
    "td/unlocks.csv",
    "td/spells_sheet.csv",
    "td/upgrades.xml",
    "td/strings_en.csv",
    "td/sounds_sheet.csv",
    "td/fx/fx2.ptc",
    "td/Shaders/MobShader/DX/VS.hlsl",
    "td/Shaders/MobShader/DX/PS.hlsl",
    "logo/logo.ini",
    "td/data/music/main_menu.ogg",
    "td/data/music/ingame1.ogg",
    "td/data/music/ingame2.ogg",
    "td/data/music/ingame3.ogg",
    "td/data/music/ingame4.ogg",
    "td/data/music/ingame5.ogg",
    "td/data/music/ingame6.ogg",
    "td/data/music/ingame7.ogg",
};

// Plain pictures, named without their extension.
inline const std::vector<std::string> kPictures = {
    "td/data/loading",
    "td/data/context/small_icons/income",
};

// Bare names: the lint puts "td/data/fonts/" in front, and the font adds ".fnt" itself.
inline const std::vector<std::string> kFonts = {"main_32_1", "main_32_2", "main_42_2", "main_80",
                                                "main_42_3"};

// Emitter names without their folder, since the lint gathers names from all folders of the
// particle file into one set. The effects named in the ammunition sheet are added to a copy of
// this list.
inline const std::vector<std::string> kParticles = {
    "active", "active_btn", "build",  "upgrade", "damage_h", "mg_00",      "portal_1", "blow_bub",
    "hammer", "t_line",     "blik_1", "blik_2",  "blik_3",   "blik_4",     "blik_6",   "active_lvl",
    "btfly",  "sh_snow",    "tr1",    "bird",    "lava_3",   "fire_fly_2",
};

// Tags, not files: each has to appear in the first column of the sounds sheet, with a file in the
// second. Tags that carry an id, such as "tower10000shot", are added by the lint.
inline const std::vector<std::string> kSoundTags = {
    "simple",   "buildTower", "upgradeTower", "sellTower",   "buySpot",
    "winSound", "loseSound",  "context_in",   "context_out", "teleportEnemy",
};

// An entry asks only that the configuration has the feature, whether it is active or not.
inline const std::vector<std::string> kFeatures = {
    "auto_difficult",
    "edition_hd",
    "effect_immunity",
    "premium_points_tower_buy",
    "premium_points_tower_upgrade",
    "publisher_url",
    "reset_upgrades",
    "single_profile",
    "spell_reload",
    "wide_screen_mode",
    "premium_points_on_level_complete",
    "premium_points_on_mob_dead",
    "shadow_mob_air",
    "shadow_mob_ground",
    "tower_fire_particles_direction",
};

// Keys with fixed names. The lint appends the episode and unlock keys that follow from the setup
// and unlock sheets; a key listed here and derived there as well is just checked twice.
inline const std::vector<std::string> kStringKeys = {
    "game_caption",
    "tutorial_skip_label",
    "tutorial_skip_caption",
    "tutorial_skip_message",
    "profile_corrupt",
    "ingame_caption",
    "progress_confirm_text",
    "game_win",
    "game_lose",
    "game_kill_score",
    "game_life_bonus",
    "game_total_score",
    "game_best_score",
    "gems",
    "diff_easy",
    "diff_normal",
    "diff_hard",
    "level_d",
    "game_wave",
    "unlock_caption",
    "unlock_button",
    "greet_1",
    "greet_2",
    "unnamed_player",
    "b1_ok",
    "b1_cancel",
    "profile_edit_caption",
    "default_player",
    "profile_delete_caption",
    "profile_delete_message",
    "profiles_error",
    "profiles_maxcount",
    "HardcoreTitle",
    "HardcoreUnlockMessage",
    "HardcoreDescMessage",
    "reset_upgrades_title",
    "reset_upgrades_message",
    "convertCristallToMoneyDialogTitle",
    "convertCristallToMoneyDialogText",
    "IllegalResolutionMessage",
    "profiles_caption",
    "profiles_select",
    "empty_profile",
    "episodes_caption",
    "unlockEpisodeText",
    "comingSoon",
    "episodeSelectNew",
    "options_OptionsTitle",
    "options_OptionsSounds",
    "options_OptionsGameType",
    "options_OptionsWindowType",
    "options_OptionsOk",
    "options_caption",
    "options_window_add",
    "options_fs",
    "level_tab_0",
    "level_tab_1",
    "level_tab_2",
    "shop",
    "shop_tab_0",
    "shop_tab_1",
    "shop_tab_2",
    "towerUpgradeInfoRange",
    "towerUpgradeInfoDamage",
    "towerUpgradeInfoRof",
    "towerUpgradeInfoIncome",
    // Unlock messages of the hardcore mode's first level.
    "unlock_36",
    "unlock_37",
    "unlock_38",
};

// Texts used as one-integer patterns.
inline const std::vector<std::string> kOneIntegerPatterns = {
    "convertCristallToMoneyDialogText", "unlockEpisodeText",   "towerUpgradeInfoRange",
    "towerUpgradeInfoDamage",           "towerUpgradeInfoRof", "towerUpgradeInfoIncome"};

}  // namespace datalint
