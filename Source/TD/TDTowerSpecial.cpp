/*
 * Advances the drops' clocks, deletes finished drops from their list, and finds the lying drop
 * near a clicked map point.
 */
#include "Source/TD/TDTowerSpecial.h"

void TDTowerSpecial::update(float dt) { mTimer += dt; }

void TDTowerSpecial::draw(render::Graphics*) {}

void TDTowerSpecial::setState(std::int32_t state) { mState = state; }

void updateDrops(TDDropList& drops, float dt) {
    std::size_t i = 0;
    while (i < drops.size()) {
        TDTowerSpecial* drop = drops[i].get();
        if (drop != nullptr) drop->update(dt);
        // The erase moves the next drop into index i, so the index stays; null entries go the same
        // way.
        if (drop == nullptr || !drop->mAlive) {
            drops.erase(drops.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

TDTowerSpecial* pickDrop(const TDDropList& drops, std::int32_t x, std::int32_t y) {
    for (const std::unique_ptr<TDTowerSpecial>& drop : drops) {
        if (drop == nullptr || drop->mState != DROP_LYING) continue;
        const float dx = drop->mX - static_cast<float>(x);
        const float dy = drop->mY - static_cast<float>(y);
        // Offsets 20 and 28 give 1184, a hit; 20 and 29 give 1241, a miss.
        if (dx * dx + dy * dy < 1200.0f) return drop.get();
    }
    return nullptr;
}
