#pragma once
// A collectable drop on the map (the game makes only crystals): it hops from
// a dying unit, lies on the map until it is clicked or its time is up, then
// flies away and is deleted. The level keeps its drops in a list, advances
// them with the drop time (the scaled frame time × 1.5) and picks them by click.
#include <cstdint>
#include <memory>
#include <vector>

namespace render {
class Graphics;
}

enum TDDropState : std::int32_t { DROP_FLYING = 0, DROP_LYING = 1, DROP_COLLECTED = 2 };

class TDTowerSpecial {
public:
    TDTowerSpecial() = default;
    virtual ~TDTowerSpecial() = default;

    TDTowerSpecial(const TDTowerSpecial&) = delete;
    TDTowerSpecial& operator=(const TDTowerSpecial&) = delete;

    // Advances the clock.
    virtual void update(float dt);
    // Nothing.
    virtual void draw(render::Graphics* graphics);
    virtual void setState(std::int32_t state);

    // The drop's clock; what it measures depends on the state.
    float mTimer = 0.0f;
    std::int32_t mState = DROP_FLYING;
    // Cleared once the drop has finished; the list update deletes it then.
    bool mAlive = true;
    // Where the drop was last drawn (map units); clicks pick it there.
    float mX = 0.0f;
    float mY = 0.0f;
};

using TDDropList = std::vector<std::unique_ptr<TDTowerSpecial>>;

// Updates every drop in order; a drop that has finished is deleted and the
// next takes its place.
void updateDrops(TDDropList& drops, float dt);
// The first lying drop in list order within reach of the map point (a squared
// distance below 1200 from where it was drawn), or null.
TDTowerSpecial* pickDrop(const TDDropList& drops, std::int32_t x, std::int32_t y);
