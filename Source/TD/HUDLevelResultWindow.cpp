/*
 * Settles a finished level and then plays the result back as a counted-up score. The constructor
 * copies the run out of the map, lets settleLevelRun save it and work out the reward, and adds the
 * gems to the wallet; showOutcome then fills in the texts for a win or a loss. From there mPhase
 * and mTime drive the display: update handles the zoom and skips kills or combo when they are 0,
 * while draw writes the running figure and moves on to the next phase. The counting therefore
 * advances only while the window is being drawn.
 */
#include "Source/TD/HUDLevelResultWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "Core/Base/ValueFormatter.h"
#include "Core/Render/Graphics.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDConfig.h"
#include "Source/TD/TDEffect.h"
#include "Source/TD/TDEpisodeTable.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDWallet.h"

namespace {

constexpr std::int32_t kGemsPerStar = 15;
constexpr std::int32_t kEpisodeBonus = 100;
// The episode bonus looks at this difficulty, whichever one the run was played on.
constexpr std::int32_t kNormal = 1;

base::WString decimal(std::int64_t value) {
    base::ValueFormatter<char16_t> text;
    // Clamped because the totals counted here are 64-bit and may not fit the 32-bit number that is
    // written.
    text.WriteInt(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    return text.GetText();
}

// Converting a double beyond the range of int32 is undefined in C++, so the limits are handled
// before the cast.
std::int32_t saturated(double value) {
    if (!(value > 0.0)) return 0;  // NaN and what is not positive
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// Every level of the episode in normal difficulty has a star.
bool episodeStarred(std::int32_t episode, std::int32_t levels, ProfileProgress& progress) {
    // An episode without levels must not pass as complete, as the loop below would let it.
    if (levels <= 0) return false;
    for (std::int32_t level = 0; level < levels; ++level) {
        if (progress.getLevelResult(episode, level, kNormal)->stars < 1) return false;
    }
    return true;
}

// Empty until the setting is first needed; a value put in by setGemsForStars before that keeps the
// configuration from being read.
std::optional<bool>& gemsFeature() {
    static std::optional<bool> on;
    return on;
}

// The counted value at f of the way: halves upward.
std::int64_t counted(std::int64_t value, float f) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(value) * f + 0.5));
}

}  // namespace

std::int32_t starsForLives(float lives, float maxLives) {
    // Written as negated comparisons so that NaN also ends here with 0 stars.
    if (!(maxLives > 0.0f) || !(lives > 0.0f)) return 0;
    const float r = lives / maxLives;
    // Of 20 lives, 20 left give 3 stars, 10 give 2 and 9 give 1.
    if (r >= 1.0f) return 3;
    if (r >= 0.5f) return 2;
    return 1;
}

TDLevelReward settleLevelRun(const TDLevelRun& run, bool gemsForStars, ProfileProgress& progress,
                             const TDEpisodeTable& episodes) {
    TDLevelReward reward;
    reward.stars = run.won ? starsForLives(run.lives, run.maxLives) : 0;
    // Fetched before the new record is saved, because the best score and the star gems are
    // measured against the earlier result.
    const std::unique_ptr<LevelResult> saved =
        progress.getLevelResult(run.episode, run.level, run.difficulty);
    reward.lifeBonus = saturated(std::floor(static_cast<double>(run.lives) * 100.0));
    // Added in 64 bits, as two int32 values near the limit would overflow. Combo gold goes into
    // the record but not into this score.
    const std::int64_t score = static_cast<std::int64_t>(std::max(run.killGold, 0)) + reward.lifeBonus;
    reward.bestScore = saturated(static_cast<double>(std::max<std::int64_t>(score, saved->high)));

    reward.record.kills = run.killGold;
    reward.record.combo = run.comboGold;
    reward.record.healthBonus = reward.lifeBonus;
    reward.record.stars = reward.stars;
    reward.record.gems = 0;
    reward.record.mode = run.difficulty;
    // Saved before the episode is looked at, so that this level's stars count.
    progress.saveLevelResult(run.episode, run.level, run.difficulty, reward.record);

    if (!gemsForStars) return reward;
    // Going from 1 saved star to 3 gives 2 × 15 = 30 gems; a saved count below 0 is taken as 0.
    if (reward.stars > saved->stars) reward.gems += kGemsPerStar * (reward.stars - std::max(saved->stars, 0));
    // Episode 0 uses event 1, because event 0 is taken by the hardcore description in the level
    // selection.
    const std::int32_t event = run.episode + 1;
    const std::int32_t levels = episodes.getLevelCount(run.episode);
    if (levels >= 0 && !progress.isEventDone(event) && episodeStarred(run.episode, levels, progress)) {
        reward.gems += kEpisodeBonus;
        // Marked at once, so that finishing another level of the episode does not pay the bonus
        // again.
        progress.setEventDone(event);
    }
    return reward;
}

void HUD::showLevelResult() {
    auto window = std::make_unique<HUDLevelResultWindow>(mMap);
    // Has to follow the constructor: after a defeat, or where enemies drop crystals, it replaces
    // the gems text set there.
    window->showOutcome();
    openWindow(std::move(window));
}

void HUDLevelResultWindow::showOutcome() {
    const bool won = mMap.mState == STATE_RESULT_WIN;
    const bool hardcore = mMap.mDifficulty == DIFFICULTY_HARDCORE;
    LocalStrings* strings = LocalStrings::GetInstance();
    for (const char16_t* name : {u"back_lose", u"back_win", u"diffictly", u"diffictly_lose"})
        setFrameVisible(name, false);
    setFrameVisible(won ? u"back_win" : u"back_lose", true);
    if (!gFeatureFlags.autoDifficult) setFrameVisible(won ? u"diffictly" : u"diffictly_lose", true);
    setFrameVisible(u"victory_label", false);
    setFrameVisible(u"defeat_label", false);
    setText(u"levelResult", strings->get(won ? u"game_win" : u"game_lose"));
    if (won) {
        mFont = hudServices().fontMain42_3;
        // For mEpisode 2 and mLevel 4 this looks up episode2 and appends 3 - 5.
        const base::WString episode = (hardcore ? u"episodeHardcore" : u"episode") + decimal(mMap.mEpisode);
        setText(u"levelName", strings->get(episode) + u" " + decimal(mMap.mEpisode + 1) + u" - " +
                                  decimal(mMap.mLevel + 1));
    } else {
        for (std::int32_t i = 0; i < 3; ++i) setFrameVisible(u"star" + decimal(i), false);
    }
    // The range check keeps the index inside names; for other difficulties the text is left alone.
    if (!gFeatureFlags.autoDifficult && mMap.mDifficulty >= DIFFICULTY_EASY &&
        mMap.mDifficulty <= DIFFICULTY_HARD) {
        const char16_t* names[] = {u"diff_easy", u"diff_normal", u"diff_hard"};
        setText(u"gameName", strings->get(names[mMap.mDifficulty]));
    }
    setText(u"killScore", strings->get(u"game_kill_score") + u"0");
    setText(u"goldBonus", base::WString());
    setText(u"lifeBonus", strings->get(u"game_life_bonus") + u"0");
    setText(u"totalScore", strings->get(u"game_total_score") + u"0");
    if ((!won || mMap.mFeatures.dropsOnMobDead) && mMap.mWallet != nullptr)
        setText(u"gems", strings->get(u"gems") + u": " + decimal(mMap.mWallet->mCrystalsEarned));
}

bool HUDLevelResultWindow::gemsForStars() {
    std::optional<bool>& on = gemsFeature();
    if (!on.has_value()) on = TDConfig::instance()->getBool("premium_points_on_level_complete", "is_active");
    return *on;
}

void HUDLevelResultWindow::setGemsForStars(bool on) { gemsFeature() = on; }

HUDLevelResultWindow::HUDLevelResultWindow(TDMap& map) : HUDWindow(kLayout), mMap(map) {
    mOffsetX = 0.0f;
    mOffsetY = 0.0f;
    mScale = 0.0f;
    mPhase = PHASE_ZOOM;
    for (const auto& effect : mMap.mScreenEffects) {
        render::ParticleEmitter* emitter = effect->mEmitter.get();
        if (emitter == nullptr || emitter->GetPlayState() == render::ParticleEmitter::STATE_STOPPING)
            continue;
        if (emitter->GetPlayState() == render::ParticleEmitter::STATE_STOPPED) emitter->Play();
        emitter->Stop();
    }
    TDLevelRun run;
    run.episode = mMap.mEpisode;
    run.level = mMap.mLevel;
    run.difficulty = mMap.mDifficulty;
    run.won = mMap.mState == STATE_RESULT_WIN;
    run.lives = mMap.mLives;
    run.maxLives = mMap.mMaxLives;
    run.killGold = mMap.mWallet != nullptr ? mMap.mWallet->mKillGold : 0;
    run.comboGold = mMap.mWallet != nullptr ? mMap.mWallet->mComboGold : 0;
    // Without progress mReward keeps its zeros: no stars, no gems, no life bonus, and no result is
    // saved.
    if (mMap.mProgress != nullptr)
        mReward = settleLevelRun(run, gemsForStars(), *mMap.mProgress, mMap.mEpisodes);
    for (std::int32_t i = 0; i < 3; ++i) setFrameVisible(u"star" + decimal(i), i < mReward.stars);
    // The wallet's hook refreshes the HUD's crystals and saves the balance.
    if (mReward.gems > 0 && mMap.mWallet != nullptr) mMap.mWallet->addCrystals(mReward.gems);
    LocalStrings* strings = LocalStrings::GetInstance();
    setText(u"gems", strings->get(u"gems") + u": " + decimal(mReward.gems));
    setText(u"bestScore", strings->get(u"game_best_score") + decimal(mReward.bestScore));
}

HUDLevelResultWindow::~HUDLevelResultWindow() = default;

void HUDLevelResultWindow::update(float dt) {
    HUDWindow::update(dt);
    const std::int32_t kills = mMap.mWallet != nullptr ? mMap.mWallet->mKillGold : 0;
    const std::int32_t combo = mMap.mWallet != nullptr ? mMap.mWallet->mComboGold : 0;
    // Growing by 4 per second for 0.25 s brings the scale to about 1; the next phase then sets it
    // to exactly 1.
    if (mPhase == PHASE_ZOOM) {
        mScale += 4.0f * dt;
        if (mTime > 0.25f) {
            mPhase = PHASE_KILLS;
            mTime = 0.0f;
        }
    }
    // These are separate ifs, so one update can pass through several phases: with no kills and no
    // combo the zoom leads straight to PHASE_LIVES.
    if (mPhase == PHASE_KILLS) {
        mOffsetY = 0.0f;
        mScale = 1.0f;
        if (kills == 0) {
            mPhase = PHASE_COMBO;
            mTime = 0.0f;
        }
    }
    if (mPhase == PHASE_COMBO && combo == 0) {
        mPhase = PHASE_LIVES;
        mTime = 0.0f;
    }
}

void HUDLevelResultWindow::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    // Held at 1 so that a late frame shows the full figure and not more.
    const float f = std::min(mTime, 1.0f);
    if (mPhase == PHASE_ZOOM) {
        graphics->mColor = render::Color(1.0f, 1.0f, 1.0f, 2.0f * mTime);
        HUDWindow::draw(graphics);
        return;
    }
    if (mPhase >= PHASE_DONE) {
        HUDWindow::draw(graphics);
        return;
    }
    LocalStrings* strings = LocalStrings::GetInstance();
    const std::int64_t kills = mMap.mWallet != nullptr ? mMap.mWallet->mKillGold : 0;
    const std::int64_t lifeBonus = mReward.lifeBonus;
    switch (mPhase) {
        case PHASE_KILLS:
            setText(u"killScore", strings->get(u"game_kill_score") + decimal(counted(kills, f)));
            break;
        case PHASE_COMBO:
            setText(u"goldBonus", base::WString());
            break;
        case PHASE_LIVES:
            setText(u"lifeBonus", strings->get(u"game_life_bonus") + decimal(counted(lifeBonus, f)));
            break;
        case PHASE_TOTAL:
            setText(u"totalScore",
                    strings->get(u"game_total_score") + decimal(counted(kills + lifeBonus, f)));
            break;
        default:
            break;
    }
    graphics->mColor = render::Color();
    // Checked after the text is set: past 1 s f is 1, so the exact final value is written before
    // the phase changes. Kills and combo both lead to lives, then total, then done.
    if (mTime > 1.0f) {
        mPhase = mPhase == PHASE_TOTAL ? PHASE_DONE : mPhase == PHASE_LIVES ? PHASE_TOTAL : PHASE_LIVES;
        mTime = 0.0f;
    }
    HUDWindow::draw(graphics);
}
