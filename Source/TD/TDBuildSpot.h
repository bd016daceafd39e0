#pragma once
// A place where a tower may stand: its prices, which of the three spot images
// it shows, its bonus parameters ("radius_mult", "damage_mult", "income_mult",
// "tower_id", ...; a parameter it lacks reads as 0) and its centre.
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/TD/TDAttributeSet.h"

class TDFrameEntry;
namespace tinyxml2 {
class XMLElement;
}

class TDBuildSpot {
public:
    // One spot element: "x" and "y" (map units, not scaled) and its parameter
    // children; the prices and the type are the parameters truncated.
    explicit TDBuildSpot(const tinyxml2::XMLElement& element);
    ~TDBuildSpot();

    TDBuildSpot(const TDBuildSpot&) = delete;
    TDBuildSpot& operator=(const TDBuildSpot&) = delete;

    float param(const std::string& name) const { return mParams->value(name); }
    // The prototype of the tower standing here from the start; 0 for none.
    std::int32_t towerId() const;

    std::int32_t mCostGold = 0;
    std::int32_t mCostReal = 0;
    // 0, 1 or 2: the spot image shown until the spot is open.
    std::int32_t mType = 0;
    std::unique_ptr<TDAttributeSet> mParams;
    // The bonus icons under the spot; the frames belong to the level scene.
    std::vector<TDFrameEntry*> mIcons;
    float mX = 0.0f;
    float mY = 0.0f;
    // May be built on without buying: no price, or bought by the profile.
    bool mOpen = false;
};

// The whole part of a float toward zero, kept within the 32-bit range (not a number gives 0).
std::int32_t truncToInt32(float value);
