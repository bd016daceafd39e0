/*
 * Builds a map point from its XML element, with the position scaled to the map, or from plain
 * values. Both constructors create mParams, because isSpawn, isGoal and upper read it without a
 * null check.
 */
#include "Source/TD/TDMapPoint.h"

#include <tinyxml2.h>

#include "Core/Base/ParseNumber.h"

namespace {

float floatAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text != nullptr ? base::ParseFloat(text) : 0.0f;
}

}  // namespace

TDMapPoint::TDMapPoint(const tinyxml2::XMLElement& element, float mapScale)
    : mX(floatAttribute(element, "x") * mapScale),
      mY(floatAttribute(element, "y") * mapScale),
      mParams(std::make_unique<TDAttributeSet>(&element)) {
    // Points without an id all get 0, and findPointById then returns the first of them.
    const char* id = element.Attribute("id");
    mId = id != nullptr ? base::ParseInt(id) : 0;
}

TDMapPoint::TDMapPoint(std::int32_t id, float x, float y)
    : mId(id), mX(x), mY(y), mParams(std::make_unique<TDAttributeSet>()) {}

TDMapPoint::~TDMapPoint() = default;
