#pragma once
// The crystal a dying unit may drop: 5 crystals when clicked, 1 when the level
// collects it by itself.
#include <functional>
#include <string>

#include "Source/TD/TDGoldSpecial.h"

class TDCrystallSpecial : public TDGoldSpecial {
public:
    // Where the tutorial hears of the crystal's collection.
    using EventSink = std::function<void(const std::string& event)>;

    // A crystal springing from a unit's drawn position (x, y): it lands 50 to
    // 100 away in a random direction, hopping through a point 25 above the
    // higher of the two ends.
    TDCrystallSpecial(float x, float y, EventSink tutorial = {});

    // As a moving drop; collecting it tells the tutorial "gem_collected".
    void setState(std::int32_t state) override;

private:
    EventSink mTutorial;
};
