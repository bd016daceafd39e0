#pragma once
// Which screen the game shows: the level controller's one state number.

enum TDGameState : int {
    STATE_NONE = -1,
    STATE_PLAY = 0,
    STATE_RESULT_WIN = 1,
    STATE_RESULT_LOSE = 2,
    STATE_LOADING = 3,
    STATE_PAUSE = 4,
    STATE_EPISODE_SELECT = 5,
    STATE_LEVEL_SELECT = 6,
    STATE_MAIN_MENU = 7,
    STATE_UPGRADE_SHOP = 8,
    STATE_UNLOCK_MESSAGE = 11,
    STATE_SPLASH = 12,
    STATE_PROFILES = 13,
    STATE_PROFILE_CREATE = 14,
    STATE_PROFILE_RENAME = 15,
    STATE_MODAL_MESSAGE = 16,
    STATE_CONVERT_CRYSTALS_DIALOG = 21,
    STATE_RESET_UPGRADES_DIALOG = 26,
};

// 0 easy, 1 normal, 2 hard, 3 hardcore.
enum TDDifficulty : int {
    DIFFICULTY_EASY = 0,
    DIFFICULTY_NORMAL = 1,
    DIFFICULTY_HARD = 2,
    DIFFICULTY_HARDCORE = 3,
};
