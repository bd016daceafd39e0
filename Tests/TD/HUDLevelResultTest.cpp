// The two screens around a level: the banner naming it as play begins, and
// the result window with what the level earned, what it saves and how it
// counts the score up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Render/ParticleSystem.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDLevelName.h"
#include "Source/TD/HUDLevelResultWindow.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDEffect.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDWallet.h"
#include "Tests/TD/HUDTestSupport.h"

namespace {

using testfile::N;

class LevelScreens : public hudtest::HUDTest {
protected:
    void SetUp() override {
        hudtest::HUDTest::SetUp();
        // The score labels end in a colon and the number follows at once, as in "Best:2500"; the
        // gems label has no colon, and the line comes out as "Gems: 45".
        LocalStrings::GetInstance()->loadText(
            "level_d;Level\nepisode1;The Frozen Pass\nepisodeHardcore1;The Frozen Pass, for heroes\n"
            "gems;Gems\ngame_best_score;Best:\ngame_kill_score;Kills:\ngame_life_bonus;Lives:\n"
            "game_total_score;Total:\n");
        // Episode 0 has three levels, episode 1 two.
        map().mEpisodes.loadText("0;3;1;0;0\n1;2;1;6;0\n");
        // The switch belongs to the class and not to one window, so it is set for each test rather
        // than taken over from an earlier one.
        HUDLevelResultWindow::setGemsForStars(true);
    }
    // The order matters: the map's effects hold emitters of the particle system, so the map goes
    // first, then the atlases, then the system itself, and the base class last. PeekInstance may
    // give null, and a test that used no particles then has nothing to delete.
    void TearDown() override {
        mMap.reset();
        if (render::ParticleSystem* s = render::ParticleSystem::PeekInstance()) {
            s->ReleaseAtlases();
            delete s;
        }
        hudtest::HUDTest::TearDown();
    }
    std::string textOf(const HUDWindow& w, const char16_t* slot) {
        for (const auto& [name, text] : w.mTexts) {
            if (name == slot) return N(text);
        }
        return "(none)";
    }
};

using Banner = LevelScreens;

// Levels are stored from 0 and shown from 1, so 4 reads "Level 5". Episode 1 has just two levels,
// but the banner does not hold the number to the table. Hardcore takes its title from a key of its
// own.
TEST_F(Banner, NamesTheEpisodeAndTheLevel) {
    struct Case {
        TDDifficulty difficulty;
        const char* episode;
    };
    for (const Case& c : {Case{DIFFICULTY_NORMAL, "The Frozen Pass"},
                          Case{DIFFICULTY_HARDCORE, "The Frozen Pass, for heroes"}}) {
        map().mEpisode = 1;
        map().mLevel = 4;
        map().mDifficulty = c.difficulty;
        HUDLevelName banner(map());
        EXPECT_EQ(N(banner.mEpisodeText), c.episode);
        EXPECT_EQ(N(banner.mLevelText), "Level 5");
    }
}

// Fading in takes 0.5 s, standing 2 s and fading out 0.5 s. A phase still holds on the frame that
// reaches its full time, ends on the one after, and the next phase starts from zero. So 32 frames
// fill the first 0.5 s and 33 is the change, 33 + 128 = 161 is the last standing frame, and 162 +
// 32 = 194 is the last one open.
TEST_F(Banner, FadesInStandsFadesOutAndCloses) {
    setGameArea(0, 0, 1024, 768);
    map().mEpisode = 1;
    HUDLevelName banner(map());
    // Frames of 1/64 s; each phase ends at the first frame past it.
    struct Step {
        int frame;
        int phase;
        float alpha;
        bool open;
    };
    // clang-format off
    const Step steps[] = {
        {.frame = 0,   .phase = 0, .alpha = 0.0f,     .open = true},
        {.frame = 16,  .phase = 0, .alpha = 0.5f,     .open = true},
        {.frame = 32,  .phase = 0, .alpha = 1.0f,     .open = true},
        {.frame = 33,  .phase = 1, .alpha = 1.0f,     .open = true},
        {.frame = 161, .phase = 1, .alpha = 1.0f,     .open = true},
        {.frame = 162, .phase = 2, .alpha = 1.0f,     .open = true},
        {.frame = 175, .phase = 2, .alpha = 0.59375f, .open = true},
        {.frame = 194, .phase = 2, .alpha = 0.0f,     .open = true},
        {.frame = 195, .phase = 2, .alpha = 0.0f,     .open = false},
    };
    // clang-format on
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        // The frame time of 1/64 is exact in binary, so the sums meet the phase limits exactly and
        // no rounding shifts a change by a frame.
        for (; frame < s.frame; ++frame) banner.update(1.0f / 64.0f);
        EXPECT_EQ(banner.mPhase, s.phase);
        EXPECT_EQ(banner.mOpen != 0, s.open);
        const auto drawn = draw([&](render::Graphics& g) { banner.draw(&g); });
        if (!s.open) {
            EXPECT_TRUE(drawn.texts.empty());
            break;
        }
        // At frame 175 the fade-out is 13 frames old: 1 - 13 / 32 = 0.59375.
        EXPECT_NEAR(banner.alpha(), s.alpha, 1e-5f);
        ASSERT_EQ(drawn.texts.size(), 2u);
        EXPECT_EQ(drawn.texts[0].font, "main_80");
        EXPECT_EQ(drawn.texts[0].text, "The Frozen Pass");
        EXPECT_FLOAT_EQ(drawn.texts[0].centerX(), 512.0f);
        EXPECT_FLOAT_EQ(drawn.texts[0].centerY(), 384.0f - 25.0f);
        EXPECT_EQ(drawn.texts[1].font, "main_42_3");
        EXPECT_FLOAT_EQ(drawn.texts[1].centerY(), 384.0f + 25.0f);
        EXPECT_EQ(drawn.texts[1].alignment, render::TextLayout::ALIGN_CENTER);
        EXPECT_NEAR(drawn.texts[1].color.a, s.alpha, 1e-5f);
    }
}

// One finished level, over a fresh profile.
struct Finish {
    // The defaults describe a normal win of level 2 in episode 0 with all 25 lives, so a case
    // names just what differs. The fields from stars on are the expected figures, zero or false
    // unless given.
    const char* what;
    int savedStars = 0;
    int savedHigh = 0;
    float lives = 25.0f;
    float maxLives = 25.0f;
    bool won = true;
    int kills = 300;
    int difficulty = DIFFICULTY_NORMAL;
    bool gemsOn = true;
    // With both of these starred, level 2 is the last of episode 0's three levels without a star,
    // which is what the bonus waits for.
    bool othersStarred = false;  // levels 0 and 1 of the episode have a star in normal
    bool bonusGiven = false;     // the episode's bonus was given before
    int level = 2;
    int episode = 0;
    // What it earns and saves.
    int stars = 0;
    int gems = 0;
    // The run's kill gold and life bonus together, 300 + 2500 = 2800, or the saved high score if
    // that is greater. The combo gold of 40 is not in it.
    int best = 0;
    int lifeBonus = 0;
    int savedStarsAfter = 0;
    bool bonusAfter = false;
};

using LevelResults = LevelScreens;

// The life bonus is 100 a life, cut to a whole number and not below zero: 0.019 lives give 1. A
// win gives three stars with all the lives or more, two at exactly half of them and one with 1 of
// 25. A star beyond the saved ones is worth 15 gems, so going from one to three earns 30.
TEST_F(LevelResults, WhatALevelEarnsAndSaves) {
    // clang-format off
    const Finish runs[] = {
        {.what = "all lives, first win",         .stars = 3, .gems = 45, .best = 2800, .lifeBonus = 2500, .savedStarsAfter = 3},
        {.what = "again with three stars",       .savedStars = 3, .savedHigh = 2800, .stars = 3, .gems = 0, .best = 2800, .lifeBonus = 2500, .savedStarsAfter = 3},
        {.what = "from one star to three",       .savedStars = 1, .stars = 3, .gems = 30, .best = 2800, .lifeBonus = 2500, .savedStarsAfter = 3},
        {.what = "half the lives exactly",       .lives = 12.5f, .stars = 2, .gems = 30, .best = 1550, .lifeBonus = 1250, .savedStarsAfter = 2},
        {.what = "one life of 25",               .lives = 1.0f, .stars = 1, .gems = 15, .best = 400, .lifeBonus = 100, .savedStarsAfter = 1},
        {.what = "fewer stars keep the saved",   .savedStars = 3, .lives = 1.0f, .stars = 1, .gems = 0, .best = 400, .lifeBonus = 100, .savedStarsAfter = 3},
        {.what = "a better saved high score",    .savedHigh = 9000, .stars = 3, .gems = 45, .best = 9000, .lifeBonus = 2500, .savedStarsAfter = 3},
        {.what = "lost with no lives",           .lives = 0.0f, .won = false, .stars = 0, .gems = 0, .best = 300, .lifeBonus = 0, .savedStarsAfter = 0},
        {.what = "lost with lives left",         .lives = 10.0f, .won = false, .stars = 0, .gems = 0, .best = 1300, .lifeBonus = 1000, .savedStarsAfter = 0},
        {.what = "a loss keeps the saved stars", .savedStars = 2, .lives = 0.0f, .won = false, .stars = 0, .gems = 0, .best = 300, .savedStarsAfter = 2},
        {.what = "gems switched off",            .gemsOn = false, .othersStarred = true, .stars = 3, .gems = 0, .best = 2800, .lifeBonus = 2500, .savedStarsAfter = 3},
        {.what = "more lives than at the start", .lives = 30.0f, .stars = 3, .gems = 45, .best = 3300, .lifeBonus = 3000, .savedStarsAfter = 3},
        {.what = "no lives to measure against",  .maxLives = 0.0f, .stars = 0, .gems = 0, .best = 2800, .lifeBonus = 2500, .savedStarsAfter = 0},
        {.what = "lives below zero",             .lives = -3.0f, .won = false, .stars = 0, .best = 300, .lifeBonus = 0},
        {.what = "a fraction of a life",         .lives = 0.019f, .stars = 1, .gems = 15, .best = 301, .lifeBonus = 1, .savedStarsAfter = 1},
        // The episode's bonus: this level was the last without a star.
        {.what = "the last unstarred level",     .lives = 1.0f, .othersStarred = true, .stars = 1, .gems = 115, .best = 400, .lifeBonus = 100, .savedStarsAfter = 1, .bonusAfter = true},
        {.what = "the bonus only once",          .lives = 1.0f, .othersStarred = true, .bonusGiven = true, .stars = 1, .gems = 15, .best = 400, .lifeBonus = 100, .savedStarsAfter = 1, .bonusAfter = true},
        {.what = "a level still unstarred",      .othersStarred = false, .stars = 3, .gems = 45, .best = 2800, .lifeBonus = 2500, .savedStarsAfter = 3},
        {.what = "the last level lost",          .lives = 0.0f, .won = false, .othersStarred = true, .best = 300},
        {.what = "the last level in easy",       .difficulty = DIFFICULTY_EASY, .othersStarred = true, .stars = 3, .gems = 45, .best = 2800, .lifeBonus = 2500, .savedStarsAfter = 3},
        {.what = "an episode without a row",     .othersStarred = true, .episode = 7, .stars = 3, .gems = 45, .best = 2800, .lifeBonus = 2500, .savedStarsAfter = 3},
    };
    // clang-format on
    int n = 0;
    // The episode's bonus is 100 gems on top of those for stars: 15 + 100 = 115. It needs a win,
    // and it is not paid a second time, with gems switched off, for an episode without a row in
    // the table, or for a win in easy when the other stars were won in normal.
    for (const Finish& r : runs) {
        SCOPED_TRACE(r.what);
        ProfileProgress& progress = *map().mProgress;
        // A new profile name for each run; otherwise stars saved by one case would cut the gems of
        // the next.
        progress.switchProfile(testfile::W("run" + std::to_string(n++)));
        if (r.savedStars > 0 || r.savedHigh > 0) {
            LevelResult saved;
            saved.stars = r.savedStars;
            // The old high score is given as kill gold, so that the record's score adds up to just
            // that number.
            saved.kills = r.savedHigh;
            progress.saveLevelResult(r.episode, r.level, r.difficulty, saved);
        }
        if (r.othersStarred) {
            LevelResult starred;
            starred.stars = 1;
            for (int level : {0, 1}) progress.saveLevelResult(r.episode, level, DIFFICULTY_NORMAL, starred);
        }
        // An episode's bonus is remembered as a done event numbered one above the episode.
        if (r.bonusGiven) progress.setEventDone(r.episode + 1);
        const int gemsBefore = progress.getGems();

        TDLevelRun run;
        run.episode = r.episode;
        run.level = r.level;
        run.difficulty = r.difficulty;
        run.won = r.won;
        run.lives = r.lives;
        // With a maximum of zero there is no share of lives to take, and the run gets no stars;
        // the life bonus is still counted from the lives left.
        run.maxLives = r.maxLives;
        run.killGold = r.kills;
        run.comboGold = 40;
        const TDLevelReward reward = settleLevelRun(run, r.gemsOn, progress, map().mEpisodes);
        EXPECT_EQ(reward.stars, r.stars);
        EXPECT_EQ(reward.gems, r.gems);
        EXPECT_EQ(reward.bestScore, r.best);
        EXPECT_EQ(reward.lifeBonus, r.lifeBonus);
        // The record as saved: this run's figures, no gems of its own.
        const auto saved = progress.getLevelResult(r.episode, r.level, r.difficulty);
        // The record takes this run's figures even when they are worse, while stars and high score
        // keep the better value. One life after three saved stars leaves a life bonus of 100
        // beside 3 stars.
        EXPECT_EQ(saved->kills, r.kills);
        EXPECT_EQ(saved->combo, 40);
        EXPECT_EQ(saved->healthBonus, r.lifeBonus);
        EXPECT_EQ(saved->gems, 0);
        EXPECT_EQ(saved->stars, r.savedStarsAfter);
        EXPECT_EQ(saved->high, std::max(r.best, r.savedHigh));
        EXPECT_EQ(reward.record.mode, r.difficulty);
        EXPECT_EQ(progress.isEventDone(r.episode + 1), r.bonusAfter);
        // The caller adds the gems to the balance.
        EXPECT_EQ(progress.getGems(), gemsBefore);
    }
}

class ResultWindow : public LevelScreens {
protected:
    // The frames are ordered by index: the stars come first, then the labels at 8, then the backs
    // at 9, and the lists of shown pictures below follow that order. The text slots share one box
    // because the tests read just their contents.
    void SetUp() override {
        LevelScreens::SetUp();
        std::vector<tdtest::LayerSpec> layers = {
            {.name = "back_win", .x = 212, .y = 110, .width = 600, .height = 540, .index = 9},
            {.name = "back_lose", .x = 212, .y = 110, .width = 600, .height = 540, .index = 9},
            {.name = "victory_label", .width = 20, .height = 20, .index = 8},
            {.name = "defeat_label", .width = 20, .height = 20, .index = 8},
            {.name = "diffictly", .width = 20, .height = 20, .index = 8},
            {.name = "diffictly_lose", .width = 20, .height = 20, .index = 8},
            {.name = "button/done", .x = 614, .y = 566, .width = 170, .height = 62},
            {.name = "button/menu", .x = 240, .y = 566, .width = 170, .height = 62},
        };
        for (int i = 0; i < 3; ++i)
            layers.push_back({.name = "star" + std::to_string(i),
                              .x = 382 + 80 * i,
                              .y = 186,
                              .width = 100,
                              .height = 100});
        for (const char* slot : {"killScore", "goldBonus", "lifeBonus", "totalScore", "bestScore", "gems",
                                 "levelResult", "levelName", "gameName"})
            layers.push_back({.name = std::string("text/") + slot,
                              .x = 252,
                              .y = 400,
                              .width = 520,
                              .height = 40,
                              .image = false});
        tdtest::writeLayerFolder("td/ui_levelresult", layers);
        map().mEpisode = 1;
        map().mLevel = 0;
        map().mDifficulty = DIFFICULTY_NORMAL;
        map().mMaxLives = 20.0f;
        map().mWallet->mCrystals = 7;
    }
    // Building the window is what settles the level: stars, gems and the saved result are worked
    // out from these fields, so they must be set before it. A second call counts as the level
    // played again.
    std::unique_ptr<HUDLevelResultWindow> finish(TDGameState state, float lives, int kills, int combo) {
        map().mState = state;
        map().mLives = lives;
        map().mWallet->mKillGold = kills;
        map().mWallet->mComboGold = combo;
        return std::make_unique<HUDLevelResultWindow>(map());
    }
    std::string stars(const HUDWindow& w) {
        std::string out;
        for (const auto& f : w.mFrames) {
            if (N(f->mName).rfind("star", 0) == 0) out += f->mVisible ? "*" : ".";
        }
        return out;
    }
};

// The three cases run on one profile, in order. The first win saves three stars and 500 + 20 * 100
// = 2500; the second makes two stars and 1500, which improve nothing, so no gems come and the best
// score stays.
TEST_F(ResultWindow, ShowsTheStarsAndTheGemsAndSavesTheResult) {
    struct Case {
        TDGameState state;
        float lives;
        const char* stars;
        int gems;
    };
    const Case cases[] = {
        {STATE_RESULT_WIN, 20.0f, "***", 45},
        {STATE_RESULT_WIN, 10.0f, "**.", 0},  // the same level again, with fewer stars
        {STATE_RESULT_LOSE, 0.0f, "...", 0},
    };
    int crystals = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        auto window = finish(c.state, c.lives, 500, 0);
        EXPECT_EQ(stars(*window), c.stars);
        crystals += c.gems;
        EXPECT_EQ(textOf(*window, u"gems"), "Gems: " + std::to_string(c.gems));
        EXPECT_EQ(textOf(*window, u"bestScore"), "Best:2500");
        EXPECT_EQ(map().mWallet->mCrystals, crystals);
        EXPECT_EQ(map().mProgress->getGems(), crystals);
        if (c.gems > 0) {
            EXPECT_EQ(textOf(hud(), u"text/crystals"), std::to_string(crystals));
        }
        EXPECT_EQ(map().mProgress->getLevelResult(1, 0, DIFFICULTY_NORMAL)->stars, 3);
        // The window starts invisible.
        EXPECT_FLOAT_EQ(window->mScale, 0.0f);
        EXPECT_EQ(window->mPhase, HUDLevelResultWindow::PHASE_ZOOM);
    }
    // The earned count leaves out the 7 crystals that were there before, and the two windows
    // without a gain added nothing to it.
    EXPECT_EQ(map().mWallet->mCrystalsEarned, 45);
}

// Opened through the HUD, the window has its score lines at zero from the start, while one built
// directly by finish() has none until their phases begin. The difficulty's picture and name are
// missing when autoDifficult is set, and a defeat shows no level name.
TEST_F(ResultWindow, VictoryAndDefeatOpenItDressedForTheOutcome) {
    // These go over the fixture's strings, so episode 1 now reads "Pass". The level line counts
    // both numbers from 1: episode 1, level 0 becomes "Pass 2 - 1".
    LocalStrings::GetInstance()->loadText(
        "game_win;Victory\ngame_lose;Defeat\nepisode1;Pass\ndiff_normal;Normal\n");
    struct Case {
        bool won;
        bool autoDifficult;
        bool drops;
        const char* shown;  // the pictures shown
        std::vector<std::string> texts;
    };
    // Fresh profiles: a first win earns 45 gems; with drops (and after a defeat) the crystals earned are
    // shown instead.
    const Case cases[] = {
        {.won = true,
         .autoDifficult = false,
         .drops = true,
         .shown = "star0 star1 star2 diffictly back_win ",
         .texts = {"gems: Gems: 47", "bestScore: Best:2005", "levelResult: Victory", "levelName: Pass 2 - 1",
                   "gameName: Normal", "killScore: Kills:0", "goldBonus: ", "lifeBonus: Lives:0",
                   "totalScore: Total:0"}},
        {.won = true,
         .autoDifficult = true,
         .drops = false,
         .shown = "star0 star1 star2 back_win ",
         .texts = {"gems: Gems: 45", "bestScore: Best:2005", "levelResult: Victory", "levelName: Pass 2 - 1",
                   "killScore: Kills:0", "goldBonus: ", "lifeBonus: Lives:0", "totalScore: Total:0"}},
        {.won = false,
         .autoDifficult = false,
         .drops = false,
         .shown = "diffictly_lose back_lose ",
         .texts = {"gems: Gems: 2", "bestScore: Best:5", "levelResult: Defeat", "gameName: Normal",
                   "killScore: Kills:0", "goldBonus: ", "lifeBonus: Lives:0", "totalScore: Total:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.won ? "won" : "lost") + (c.autoDifficult ? " auto" : ""));
        gFeatureFlags.autoDifficult = c.autoDifficult;
        map().mFeatures.dropsOnMobDead = c.drops;
        map().mProgress->switchProfile(c.won ? (c.autoDifficult ? u"b" : u"a") : u"c");
        map().mDifficulty = DIFFICULTY_NORMAL;
        // Two crystals count as earned before the level ends. The first case shows them with the
        // win's gems, 2 + 45 = 47, the second shows the 45 alone, and the defeat shows the 2.
        map().mWallet->mCrystalsEarned = 2;
        map().mLives = c.won ? 20.0f : 0.0f;
        map().mWallet->mKillGold = 5;
        if (c.won) {
            map().win();
        } else {
            map().lose();
        }
        hud().update(0.0f);
        auto* window = dynamic_cast<HUDLevelResultWindow*>(hud().topWindow());
        ASSERT_NE(window, nullptr);
        std::string shown;
        for (const auto& f : window->mFrames) {
            if (f->mVisible) shown += N(f->mName) + " ";
        }
        EXPECT_EQ(shown, c.shown);
        std::vector<std::string> texts;
        for (const auto& [slot, text] : window->mTexts) texts.push_back(N(slot) + ": " + N(text));
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(window->mFont.Get(), &main42_3);
        // Closed so that the next case finds its own window on top.
        hud().closeTopWindow();
    }
}

// The zoom's 0.25 s are 16 frames, so the kill score starts on frame 17; a line then counts for 64
// frames and the phase changes on the one after. The kills run to 81, the lives from 82 to 146 and
// the total from 147 to 211. Half way the total is 750.5, shown as 751. The combo gold of 25 is
// not in the 1501.
TEST_F(ResultWindow, CountsTheScoreUpOneSecondEach) {
    auto window = finish(STATE_RESULT_WIN, 12.0f, 301, 25);
    // Frames of 1/64 s, each an update and a draw; the life bonus is 1200, the total 1501.
    struct Sample {
        int frame;
        int phase;
        float scale;
        const char* kills;
        const char* lives;
        const char* total;
    };
    // clang-format off
    const Sample samples[] = {
        {.frame = 6,   .phase = 0, .scale = 0.375f, .kills = "(none)",     .lives = "(none)",      .total = "(none)"},
        {.frame = 16,  .phase = 0, .scale = 1.0f,   .kills = "(none)",     .lives = "(none)",      .total = "(none)"},
        // Past 0.25 s: the kill score counts from 0 ...
        {.frame = 17,  .phase = 1, .scale = 1.0f,   .kills = "Kills:0",   .lives = "(none)",      .total = "(none)"},
        // ... is half way (150.5 shown as 151) after half a second ...
        {.frame = 49,  .phase = 1, .scale = 1.0f,   .kills = "Kills:151", .lives = "(none)",      .total = "(none)"},
        // ... and whole after one.
        {.frame = 81,  .phase = 1, .scale = 1.0f,   .kills = "Kills:301", .lives = "(none)",      .total = "(none)"},
        // With kill gold the combo phase is passed over.
        {.frame = 82,  .phase = 3, .scale = 1.0f,   .kills = "Kills:301", .lives = "(none)",      .total = "(none)"},
        {.frame = 114, .phase = 3, .scale = 1.0f,   .kills = "Kills:301", .lives = "Lives:600",  .total = "(none)"},
        {.frame = 179, .phase = 4, .scale = 1.0f,   .kills = "Kills:301", .lives = "Lives:1200", .total = "Total:751"},
        {.frame = 212, .phase = 5, .scale = 1.0f,   .kills = "Kills:301", .lives = "Lives:1200", .total = "Total:1501"},
        {.frame = 400, .phase = 5, .scale = 1.0f,   .kills = "Kills:301", .lives = "Lives:1200", .total = "Total:1501"},
    };
    // clang-format on
    int frame = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.frame);
        while (frame < s.frame) {
            window->update(1.0f / 64.0f);
            draw([&](render::Graphics& g) { window->draw(&g); });
            ++frame;
        }
        EXPECT_EQ(window->mPhase, s.phase);
        EXPECT_NEAR(window->mScale, s.scale, 1e-4f);
        EXPECT_EQ(textOf(*window, u"killScore"), s.kills);
        EXPECT_EQ(textOf(*window, u"lifeBonus"), s.lives);
        EXPECT_EQ(textOf(*window, u"totalScore"), s.total);
    }
    // With kill gold the combo line is passed over and its slot is not filled at all, not even
    // with an empty text.
    EXPECT_EQ(textOf(*window, u"goldBonus"), "(none)");
}

// The first 17 frames end the zoom; 64 more fill the second and the 65th goes past it. The combo
// slot is filled with an empty text, so it reads "", while the kill line, whose phase was skipped,
// still reads "(none)".
TEST_F(ResultWindow, WithoutKillGoldTheEmptyComboLineStandsOneSecond) {
    auto window = finish(STATE_RESULT_WIN, 12.0f, 0, 25);
    for (int frame = 0; frame < 17; ++frame) {
        window->update(1.0f / 64.0f);
        draw([&](render::Graphics& g) { window->draw(&g); });
    }
    EXPECT_EQ(window->mPhase, HUDLevelResultWindow::PHASE_COMBO);
    EXPECT_EQ(textOf(*window, u"goldBonus"), "");
    EXPECT_EQ(textOf(*window, u"killScore"), "(none)");
    for (int frame = 0; frame < 65; ++frame) {
        window->update(1.0f / 64.0f);
        draw([&](render::Graphics& g) { window->draw(&g); });
    }
    EXPECT_EQ(window->mPhase, HUDLevelResultWindow::PHASE_LIVES);
}

TEST_F(ResultWindow, NoKillGoldAndNoComboSkipTheirPhases) {
    struct Case {
        int kills, combo;
        int phaseAfterZoom;
    };
    // Kill gold goes first, combo gold gets its phase only without it, and with neither the lives
    // begin.
    for (const Case& c : {Case{0, 0, 3}, Case{0, 10, 2}, Case{5, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.kills) + " " + std::to_string(c.combo));
        auto window = finish(STATE_RESULT_WIN, 20.0f, c.kills, c.combo);
        window->update(0.2f);
        window->update(0.1f);
        EXPECT_EQ(window->mPhase, c.phaseAfterZoom);
        // The two updates make 0.3 s, past the zoom's 0.25; the 0.05 s left over is dropped and
        // the next phase starts from zero.
        EXPECT_FLOAT_EQ(window->mTime, 0.0f);
    }
}

TEST_F(ResultWindow, TheZoomFadesThePicturesIn) {
    setGameArea(0, 0, 1024, 768);
    auto window = finish(STATE_RESULT_WIN, 20.0f, 5, 0);
    // After 0.1 of 0.25 s the scale is 0.4. The opacity is behind it at 0.2, which is 51 of 255.
    window->update(0.1f);
    const auto drawn = draw([&](render::Graphics& g) { window->draw(&g); });
    const tdtest::DrawRecord* back = nullptr;
    // Drawn at 0.4 the back is 240 wide, and the other pictures are 170 at most even at full size,
    // so the width alone picks it out.
    for (const auto& image : drawn.images) {
        if (image.right - image.left > 200.0f) back = &image;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->alpha(), static_cast<int>(0.2f * 255));
    // Scaled 0.4 about the view centre: the back's corner (212, 110) is drawn at
    // (512 - 0.4 * 300, 384 - 0.4 * 274), its size 0.4 of 600 x 540.
    EXPECT_NEAR(back->left, 512.0f - 0.4f * 300.0f, 0.01f);
    EXPECT_NEAR(back->top, 384.0f - 0.4f * 274.0f, 0.01f);
    EXPECT_NEAR(back->right - back->left, 240.0f, 0.01f);
}

// The first effect plays, the second has already been told to stop and the third was never
// started; once the window is built all three are stopping. The fourth has a name the file does
// not hold: the window just has to get past it, and the loop of checks leaves it out.
TEST_F(ResultWindow, TheEffectsOfTheLevelAreStopped) {
    tdtest::writeText(
        "td/fx/fx.ptc",
        "ptc 1\natlas \"a.png\" 8 8\nemitter \"boom\"\n  particles\n    rate 10\n    life 500\n  end\nend\n");
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    particles->SetFolder("td/fx/");
    // The effects made below ask for "boom" by name, so the file has to be loaded before them.
    ASSERT_EQ(particles->LoadFile("fx.ptc", &render), RESULT_OK);
    for (int i = 0; i < 3; ++i) map().mScreenEffects.push_back(std::make_unique<TDEffect>("boom"));
    map().mScreenEffects[0]->mEmitter->Play();
    map().mScreenEffects[1]->mEmitter->Play();
    map().mScreenEffects[1]->mEmitter->Stop();
    map().mScreenEffects.push_back(std::make_unique<TDEffect>("no such effect"));
    auto window = finish(STATE_RESULT_WIN, 20.0f, 5, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map().mScreenEffects[i]->mEmitter->GetPlayState(), render::ParticleEmitter::STATE_STOPPING)
            << i;
    window.reset();
    map().mScreenEffects.clear();
}

}  // namespace
