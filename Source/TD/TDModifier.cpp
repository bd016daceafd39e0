/*
 * Runs timed effects: updateModifiers() lets the entries of a list count time and fire, and sweeps
 * out the inactive ones only after the walk, so no index shifts under the loop.
 */
#include "Source/TD/TDModifier.h"

#include <algorithm>

TDModifier::TDModifier(TDMap& map, std::string stat, float value, float duration, TDTower* owner)
    : mStat(std::move(stat)), mValue(value), mDuration(duration), mOwner(owner), mMap(map) {}

TDModifier::~TDModifier() = default;

void TDModifier::update(TDUnit* target, float dt) {
    if (!mActive) return;
    mAccumulator += dt;
    mElapsed += dt;
    if (mAccumulator > mPeriod) {
        // The excess is dropped, not carried over: with a period of 1 and steps of 0.4 the effect
        // fires at 1.2 and then at 2.4.
        mAccumulator = 0.0f;
        apply(target, dt);
    }
    // Tested after apply(), so an effect due in the last update still fires.
    if (mDuration != -1.0f && mElapsed > mDuration) mActive = false;
}

void TDModifier::apply(TDUnit*, float) {}

void TDModifier::forgetTower(const TDTower*) {}

void updateModifiers(TDModifierList& modifiers, TDUnit* target, float dt) {
    // Modifiers may append to the list they live in; walk by index.
    for (std::size_t i = 0; i < modifiers.size(); ++i) modifiers[i]->update(target, dt);
    removeInactiveModifiers(modifiers);
}

void removeInactiveModifiers(TDModifierList& modifiers) {
    std::erase_if(modifiers,
                  [](const std::unique_ptr<TDModifier>& m) { return m == nullptr || !m->mActive; });
}
