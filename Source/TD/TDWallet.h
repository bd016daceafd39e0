#pragma once
// The money of the level being played: the gold that pays for towers,
// upgrades and spells, the crystals of the profile, the bonus for quick kills,
// and the statistics the result window shows. The level controller owns one
// for the whole run and resets the per-level counters at every level start.
//
// Every change of a counter the HUD shows calls the matching hook: the level
// controller refreshes the coin or the crystal text there, and saves the
// crystal count to the profile, which must follow every change at once.
#include <cstdint>
#include <functional>

class TDWallet {
public:
    // Kills at most this far apart (seconds of real time) make one chain.
    static constexpr float kComboWindow = 1.0f;

    TDWallet() = default;

    // Zeroes gold, shown gold and the level's statistics; the crystals stay (they are the profile's).
    void clearLevel();

    void addGold(std::int32_t n);
    // Callers check that the gold suffices.
    void spendGold(std::int32_t n);
    // The gold of a killed unit, and a step of the kill chain.
    void addKillReward(std::int32_t gold);
    // Once per frame of play with the real frame time, whatever the game speed:
    // the coin counter eases toward the gold, and a chain ends once no kill came
    // within the window.
    void update(float dt);
    void addCrystals(std::int32_t n);
    // Takes nothing when the crystals do not suffice; refreshes and saves either way.
    void spendCrystals(std::int32_t n);

    // The combo bonus of a chain of that many kills: none for a single kill.
    static std::int32_t comboBonus(std::int32_t count);

    // Refreshes after a change of the gold or of the shown gold.
    void coinsChanged();
    // Refreshes and saves after a change of the crystals.
    void crystalsChanged();

    std::int32_t mDisplayedGold = 0;
    std::int32_t mKillGold = 0;
    std::int32_t mComboGold = 0;
    std::int32_t mSpentGold = 0;
    std::int32_t mCrystalsEarned = 0;
    std::int32_t mLivesLost = 0;
    std::int32_t mUnitsLeaked = 0;
    std::int32_t mGold = 0;
    std::int32_t mCrystals = 0;
    float mComboWindow = kComboWindow;
    std::int32_t mComboCount = 0;
    float mComboTimer = 0.0f;

    std::function<void()> mOnCoinsChanged;
    std::function<void()> mOnCrystalsChanged;

private:
    // Pays the bonus of the chain so far and ends it.
    void payCombo();
};
