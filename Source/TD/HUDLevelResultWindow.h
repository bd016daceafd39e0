#pragma once
// The window over a finished level (opened by HUD::showLevelResult), from "td/ui_levelresult": the stars
// ("star0" to "star2" shown for those earned), the gems rewarded and the best
// score, then, after zooming in for 0.25 s about the view centre, the kill
// score, the life bonus and the total counted up one second each. Opening it
// settles the level: the result is saved in the profile and the gems join
// the wallet. Its buttons answer their names ("done", "close", "restart",
// "menu"); the level controller acts on them.
#include <cstdint>

#include "Source/TD/HUDWindow.h"
#include "Source/TD/LevelResult.h"

class ProfileProgress;
class TDEpisodeTable;
class TDMap;

// What the result window knows of the level played.
struct TDLevelRun {
    std::int32_t episode = 0;
    std::int32_t level = 0;
    std::int32_t difficulty = 0;
    bool won = false;
    float lives = 0.0f;
    float maxLives = 0.0f;
    std::int32_t killGold = 0;
    std::int32_t comboGold = 0;
};

// What the level earned.
struct TDLevelReward {
    std::int32_t stars = 0;
    // Gems for stars better than the saved ones, and the episode's one-time bonus.
    std::int32_t gems = 0;
    // The lives left × 100, whole.
    std::int32_t lifeBonus = 0;
    // The larger of this run's score and the saved high score.
    std::int32_t bestScore = 0;
    // What was saved for the level.
    LevelResult record;
};

// Stars for the lives left: all of them 3, half or more 2, any 1, none 0.
std::int32_t starsForLives(float lives, float maxLives);

// Saves the run's result for its level and difficulty, and works out the
// reward. Only a won level earns stars. With gemsForStars, each star above
// the saved ones gives 15 gems, and once every level of the episode has a
// star in normal difficulty (this one counted, as just saved) the episode's
// one-time bonus of 100 is given and marked. The gems are the caller's to add
// to the balance.
TDLevelReward settleLevelRun(const TDLevelRun& run, bool gemsForStars, ProfileProgress& progress,
                             const TDEpisodeTable& episodes);

class HUDLevelResultWindow : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/ui_levelresult";
    enum : std::int32_t {
        PHASE_ZOOM = 0,
        PHASE_KILLS = 1,
        PHASE_COMBO = 2,
        PHASE_LIVES = 3,
        PHASE_TOTAL = 4,
        PHASE_DONE = 5
    };

    // After the level controller's victory or defeat has set its state (1 won, 2 lost).
    explicit HUDLevelResultWindow(TDMap& map);
    ~HUDLevelResultWindow() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;

    // The pictures and texts of a victory or a defeat: the backs, labels and
    // difficulty bands of the other outcome hidden (and the band with
    // auto_difficult), the outcome, the level's name and difficulty, the
    // counts' labels with 0, and the crystals earned after a defeat or when
    // enemies drop crystals.
    void showOutcome();

    // "premium_points_on_level_complete", read at the first use and kept for the run.
    static bool gemsForStars();
    static void setGemsForStars(bool on);

    TDLevelReward mReward;

private:
    TDMap& mMap;
};
