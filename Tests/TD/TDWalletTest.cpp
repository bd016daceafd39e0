// The level wallet: kill chains and their bonus, the easing coin counter, and
// the crystals that are saved at every change.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Source/TD/TDWallet.h"

namespace {

// A wallet whose hooks count the HUD refreshes and the saves.
struct CountedWallet {
    // Both hooks capture this, so a CountedWallet has to stay where it was built: the hooks of a
    // copy would still count into the original.
    CountedWallet() {
        wallet.mOnCoinsChanged = [this] { ++coinRefreshes; };
        wallet.mOnCrystalsChanged = [this] { saves.push_back(wallet.mCrystals); };
    }
    TDWallet wallet;
    int coinRefreshes = 0;
    std::vector<std::int32_t> saves;  // the crystal count at each save
};

// One step of a script: a kill worth `kill` gold, or `wait` seconds of updates.
struct Step {
    // Zero means the step has nothing of that kind. When both are set, the kill comes before the
    // wait.
    std::int32_t kill = 0;
    float wait = 0.0f;
};

// The bonus is 1.3 gold per kill of the chain, rounded to the nearest whole: three kills make
// int(3.9 + 0.5) = 4, the second chain of the case with two. What the kills were worth does not
// enter into it.
TEST(Wallet, KillChainsPayTheirBonusOnceTheWindowLapses) {
    struct Case {
        const char* name;
        std::vector<Step> script;
        std::int32_t comboGold;
    };
    const Step kill{.kill = 10};
    const Step half{.wait = 0.5f};
    // Long enough to close a chain: the fifth update of 0.25 s brings the pause to 1.25 s, past
    // the one-second window. Without such a silence at the end the bonus stays unpaid, as the last
    // case checks.
    const Step silence{.wait = 1.5f};
    const std::vector<Case> cases = {
        {"a single kill never pays a bonus", {kill, silence}, 0},
        {"two quick kills pay int(2.6 + 0.5) = 3", {kill, kill, silence}, 3},
        {"five kills 0.5 s apart pay int(6.5 + 0.5) = 7",
         {kill, half, kill, half, kill, half, kill, half, kill, silence},
         7},
        {"a kill exactly 1 s after the last still counts", {kill, half, half, kill, silence}, 3},
        {"a pause longer than the window ends the chain",
         {kill, {.wait = 0.75f}, {.wait = 0.75f}, kill, silence},
         0},
        {"two chains pay one after the other", {kill, kill, silence, kill, kill, kill, silence}, 3 + 4},
        {"the bonus waits for the window", {kill, kill, half}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDWallet wallet;
        std::int32_t kills = 0;
        for (const Step& step : c.script) {
            if (step.kill != 0) {
                wallet.addKillReward(step.kill);
                kills += step.kill;
            }
            // Updates of a quarter second, exact in binary.
            for (float t = 0.0f; t < step.wait; t += 0.25f) wallet.update(0.25f);
        }
        EXPECT_EQ(wallet.mKillGold, kills);
        // The bonus is booked apart from the kill gold, while mGold holds both: two kills of 10
        // leave 20, 3 and 23.
        EXPECT_EQ(wallet.mComboGold, c.comboGold);
        EXPECT_EQ(wallet.mGold, kills + c.comboGold);
    }
}

TEST(Wallet, TheChainWindowIsTheTimeItIsGiven) {
    // The level gives the wallet real time: at any game speed, even paused, a
    // second of frames closes the chain.
    TDWallet wallet;
    wallet.addKillReward(5);
    wallet.addKillReward(5);
    // Eighths of a second are exact in binary, so eight updates make exactly 1.0 and the ninth
    // makes 1.125. With steps of 0.1 rounding could decide on which side of the window the sum
    // falls.
    for (int i = 0; i < 8; ++i) wallet.update(0.125f);
    EXPECT_EQ(wallet.mComboGold, 0) << "1.0 s, not past the window";
    wallet.update(0.125f);
    EXPECT_EQ(wallet.mComboGold, 3);
    // Count and timer return to zero with the payout, so later updates cannot pay the same chain
    // again.
    EXPECT_EQ(wallet.mComboCount, 0);
    EXPECT_FLOAT_EQ(wallet.mComboTimer, 0.0f);
}

TEST(Wallet, TheCoinCounterEasesTowardTheGold) {
    struct Case {
        const char* name;
        std::int32_t shown;
        std::int32_t gold;
        std::vector<std::int32_t> counter;  // after each update
    };
    // The step is chosen anew at each update from the distance left: from 0 to 10, the distances
    // 10 and 6 give 4 and 8, then 2 and 1 give 9 and 10.
    const std::vector<Case> cases = {
        {"4 per frame until within 4", 0, 10, {4, 8, 9, 10, 10}},
        {"down as well", 10, 1, {6, 2, 1, 1}},
        {"exactly 4 away takes one step of 4", 0, 4, {4, 4}},
        {"3 away takes steps of 1", 7, 4, {6, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedWallet w;
        // Both fields are written directly so that the setup fires no hook and coinRefreshes still
        // starts at 0.
        w.wallet.mDisplayedGold = c.shown;
        w.wallet.mGold = c.gold;
        std::vector<std::int32_t> counter;
        int moves = 0;
        for (std::size_t i = 0; i < c.counter.size(); ++i) {
            // Judged before the update, because after the last step the two values are equal and
            // that step would be missed.
            if (w.wallet.mDisplayedGold != w.wallet.mGold) ++moves;
            // Zero seconds are enough, since the counter eases per call and not by the time
            // passed.
            w.wallet.update(0.0f);
            counter.push_back(w.wallet.mDisplayedGold);
        }
        EXPECT_EQ(counter, c.counter);
        EXPECT_EQ(w.coinRefreshes, moves) << "a refresh for every step, none when still";
    }

    // 102 gold at once: 25 steps of 4, then 2 of 1.
    CountedWallet w;
    w.wallet.addGold(102);
    EXPECT_EQ(w.coinRefreshes, 1);
    int frames = 0;
    // The cap ends the loop with a failed count instead of a hang if the counter does not arrive.
    while (w.wallet.mDisplayedGold != 102 && frames < 1000) {
        w.wallet.update(0.0f);
        ++frames;
        if (frames == 25) {
            EXPECT_EQ(w.wallet.mDisplayedGold, 100);
        }
    }
    EXPECT_EQ(frames, 27);
}

TEST(Wallet, GoldSpentIsCountedAndEveryChangeRefreshesTheCoins) {
    CountedWallet w;
    w.wallet.addGold(120);
    w.wallet.spendGold(75);
    w.wallet.spendGold(60);  // callers check; the wallet takes what it is told
    EXPECT_EQ(w.wallet.mGold, -15);
    EXPECT_EQ(w.wallet.mSpentGold, 135);
    w.wallet.addKillReward(7);
    // One refresh from addGold, two from spendGold and one from addKillReward. No update runs
    // here, so none comes from the easing.
    EXPECT_EQ(w.coinRefreshes, 4);
    EXPECT_TRUE(w.saves.empty()) << "gold is not saved";
}

TEST(Wallet, CrystalsAreSavedAtEveryChange) {
    CountedWallet w;
    // Set directly, so these four cause no save and do not count as earned.
    w.wallet.mCrystals = 4;
    w.wallet.addCrystals(5);
    EXPECT_EQ(w.wallet.mCrystals, 9);
    EXPECT_EQ(w.wallet.mCrystalsEarned, 5);
    w.wallet.spendCrystals(10);  // more than it holds: nothing taken, still refreshed and saved
    EXPECT_EQ(w.wallet.mCrystals, 9);
    w.wallet.spendCrystals(9);
    EXPECT_EQ(w.wallet.mCrystals, 0);
    // The hook reads mCrystals when it is called, so these values also show that the count changes
    // before the save runs.
    EXPECT_EQ(w.saves, (std::vector<std::int32_t>{9, 9, 0}));
    EXPECT_EQ(w.wallet.mCrystalsEarned, 5) << "spending does not lower what was earned";
    EXPECT_EQ(w.coinRefreshes, 0);
}

TEST(Wallet, ALevelStartZeroesTheLevelButKeepsTheCrystals) {
    TDWallet wallet;
    wallet.addGold(50);
    wallet.spendGold(20);
    wallet.addKillReward(3);
    wallet.addKillReward(3);
    wallet.addCrystals(2);
    wallet.mUnitsLeaked = 3;
    wallet.mLivesLost = 4;
    // Moves the shown gold off zero (toward 36, so to 4) while the chain stays open, because no
    // time passes. That gives clearLevel both of them to reset.
    wallet.update(0.0f);
    wallet.clearLevel();
    EXPECT_EQ(wallet.mGold, 0);
    EXPECT_EQ(wallet.mDisplayedGold, 0);
    EXPECT_EQ(wallet.mKillGold, 0);
    EXPECT_EQ(wallet.mComboGold, 0);
    EXPECT_EQ(wallet.mComboCount, 0);
    EXPECT_EQ(wallet.mSpentGold, 0);
    EXPECT_EQ(wallet.mCrystalsEarned, 0);
    EXPECT_EQ(wallet.mUnitsLeaked, 0);
    EXPECT_EQ(wallet.mLivesLost, 0);
    EXPECT_EQ(wallet.mCrystals, 2);
}

TEST(Wallet, SumsFromDataStayInRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    TDWallet wallet;
    wallet.addGold(kMax);
    wallet.addKillReward(kMax);
    wallet.addKillReward(kMax);
    // Closes the chain of two kills, whose bonus is then added to gold that is already at the
    // maximum.
    wallet.update(2.0f);
    EXPECT_EQ(wallet.mGold, kMax);
    EXPECT_EQ(wallet.mKillGold, kMax);
    // Taking away the smallest value would amount to adding 2147483648, which does not fit, so the
    // gold has to stay where it is.
    wallet.spendGold(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(wallet.mGold, kMax);
    EXPECT_EQ(TDWallet::comboBonus(kMax), kMax);
    EXPECT_EQ(TDWallet::comboBonus(0), 0);
    // One kill is a case of its own: the formula alone would give int(1.3 + 0.5) = 1.
    EXPECT_EQ(TDWallet::comboBonus(1), 0);
    EXPECT_EQ(TDWallet::comboBonus(10), 13);
}

}  // namespace
