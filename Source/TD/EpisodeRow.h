#pragma once
#include <cstdint>

// One episode of the setup sheet.
struct EpisodeRow {
    std::int32_t levelCount = 0;          // levels in the easy, normal and hard modes
    std::int32_t hardcoreLevelCount = 0;  // levels in hardcore
    std::int32_t starsRequired = 0;       // total stars the profile needs before the episode opens
    bool flag = false;                    // the sheet's fifth field; no rule reads it
};
