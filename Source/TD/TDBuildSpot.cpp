/*
 * Turns a spot element into prices, a type and a position, and keeps its parameters in a
 * TDAttributeSet for later lookups.
 */
#include "Source/TD/TDBuildSpot.h"

#include <cmath>

#include <tinyxml2.h>

#include "Core/Base/ParseNumber.h"

std::int32_t truncToInt32(float value) {
    // Both range tests below are false for not a number, so it needs its own case before the cast.
    if (std::isnan(value)) return 0;
    // Beyond the range the conversion is undefined; 2^31 is exact in a float.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

namespace {

float floatAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text != nullptr ? base::ParseFloat(text) : 0.0f;
}

}  // namespace

TDBuildSpot::TDBuildSpot(const tinyxml2::XMLElement& element)
    : mParams(std::make_unique<TDAttributeSet>(&element)),
      mX(floatAttribute(element, "x")),
      mY(floatAttribute(element, "y")) {
    // The prices and type are declared before mParams, so an initialiser for them would call
    // param() before the set exists.
    mCostGold = truncToInt32(param("cost_gold"));
    mCostReal = truncToInt32(param("cost_real"));
    mType = truncToInt32(param("type"));
    mOpen = mCostGold == 0 && mCostReal == 0;
}

TDBuildSpot::~TDBuildSpot() = default;

std::int32_t TDBuildSpot::towerId() const { return truncToInt32(param("tower_id")); }
