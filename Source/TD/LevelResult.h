#pragma once
// One level's result as the result window saves it and the selection screens read it.
struct LevelResult {
    int kills = 0;        // gold earned by kills
    int combo = 0;        // combo bonus
    int healthBonus = 0;  // bonus for the lives left
    int stars = 0;        // 0 to 3
    int gems = 0;         // added to the balance with this result
    int high = 0;         // best kills + healthBonus so far
    int mode = 0;         // difficulty it was saved under
};
