#pragma once
// A vertex of the map graph: where units appear ("spawn" = 1), where they go
// ("goal" = 1), and the places their links start from.
#include <cstdint>
#include <memory>

#include "Source/TD/TDAttributeSet.h"

namespace tinyxml2 {
class XMLElement;
}

class TDMapPoint {
public:
    // One point element: "x" and "y" (times the map scale), "id", and its
    // parameter children. Missing or unreadable numbers read as 0.
    TDMapPoint(const tinyxml2::XMLElement& element, float mapScale);
    TDMapPoint(std::int32_t id, float x, float y);
    ~TDMapPoint();

    TDMapPoint(const TDMapPoint&) = delete;
    TDMapPoint& operator=(const TDMapPoint&) = delete;

    bool isSpawn() const { return mParams->value("spawn") == 1.0f; }
    bool isGoal() const { return mParams->value("goal") == 1.0f; }
    // Not 0: units walking the link that starts here draw above the scene's overlays.
    float upper() const { return mParams->value("upper"); }

    std::int32_t mId = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    std::unique_ptr<TDAttributeSet> mParams;
};
