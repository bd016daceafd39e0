/*
 * Keeps the gold of a level and the crystals of the profile, and pays quick kills extra. Kills
 * feed a chain counter and restart its timer; when update() sees the window pass, the chain is
 * turned into gold and the counter returns to zero. The shown gold is a separate value that
 * update() moves toward the real one.
 */
#include "Source/TD/TDWallet.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Rewards and prices come from data sheets: a sum past the 32-bit range stays at its end.
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b);
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

std::int32_t saturatingSub(std::int32_t a, std::int32_t b) {
    // Negating the smallest 32-bit value would overflow, so the largest one is added in its place.
    return saturatingAdd(
        a, b == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -b);
}

}  // namespace

void TDWallet::clearLevel() {
    mGold = 0;
    // Dropped together with the gold, so the counter does not ease down from the last level's
    // amount.
    mDisplayedGold = 0;
    mKillGold = 0;
    mComboCount = 0;
    mCrystalsEarned = 0;
    mComboGold = 0;
    mUnitsLeaked = 0;
    mSpentGold = 0;
    mLivesLost = 0;
}

void TDWallet::addGold(std::int32_t n) {
    mGold = saturatingAdd(mGold, n);
    coinsChanged();
}

void TDWallet::spendGold(std::int32_t n) {
    mSpentGold = saturatingAdd(mSpentGold, n);
    mGold = saturatingSub(mGold, n);
    coinsChanged();
}

std::int32_t TDWallet::comboBonus(std::int32_t count) {
    if (count <= 1) return 0;
    // The product is taken in single precision, as the counter always was.
    const float bonus = static_cast<float>(count) * 1.3f + 0.5f;
    // Casting a float beyond the integer range is undefined, so such products are cut off first.
    if (bonus >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
    // The added half rounds to the nearest: 2 kills give 3.1, so 3 gold; 3 kills give 4.4, so 4.
    return static_cast<std::int32_t>(bonus);
}

void TDWallet::payCombo() {
    const std::int32_t bonus = comboBonus(mComboCount);
    if (bonus > 0) {
        mComboGold = saturatingAdd(mComboGold, bonus);
        // No hook runs here; after update() pays, the shown gold lags behind and its next step
        // refreshes the text.
        mGold = saturatingAdd(mGold, bonus);
    }
    mComboCount = 0;
}

void TDWallet::addKillReward(std::int32_t gold) {
    if (mComboTimer <= mComboWindow) {
        if (mComboCount < std::numeric_limits<std::int32_t>::max()) ++mComboCount;
    } else {
        payCombo();
        mComboCount = 1;
    }
    mKillGold = saturatingAdd(mKillGold, gold);
    mGold = saturatingAdd(mGold, gold);
    mComboTimer = 0.0f;
    coinsChanged();
}

void TDWallet::update(float dt) {
    if (mDisplayedGold != mGold) {
        const std::int64_t difference = static_cast<std::int64_t>(mGold) - mDisplayedGold;
        // A gap of 10 closes in four calls, by 4, 4, 1 and 1; the single steps prevent
        // overshooting.
        const std::int32_t step = std::llabs(difference) >= 4 ? 4 : 1;
        mDisplayedGold += difference > 0 ? step : -step;
        coinsChanged();
    }
    mComboTimer += dt;
    if (mComboTimer > mComboWindow) {
        mComboTimer = 0.0f;
        payCombo();
    }
}

void TDWallet::addCrystals(std::int32_t n) {
    mCrystals = saturatingAdd(mCrystals, n);
    mCrystalsEarned = saturatingAdd(mCrystalsEarned, n);
    crystalsChanged();
}

void TDWallet::spendCrystals(std::int32_t n) {
    if (mCrystals >= n) mCrystals = saturatingSub(mCrystals, n);
    crystalsChanged();
}

void TDWallet::coinsChanged() {
    if (mOnCoinsChanged) mOnCoinsChanged();
}

void TDWallet::crystalsChanged() {
    if (mOnCrystalsChanged) mOnCrystalsChanged();
}
