/*
 * Turns random draws and angles in degrees into placements; distance is drawn evenly, not by area,
 * so points gather toward the inner radius.
 */
#include "Source/TD/TDGeometry.h"

#include <cmath>

#include "Core/Base/RandomFloat.h"

math::Point2 randomPointInRing(float cx, float cy, float a, float b) {
    const float r1 = math::RandomFloat();
    const float r2 = math::RandomFloat();
    const float angle = r1 * 360.0f * 3.14159265f / 180.0f;
    const float distance = r2 * (a - b) + b;
    return {cx + std::cos(angle) * distance, cy + std::sin(angle) * distance};
}

// Turning 30 back gives 300, and 90 gives 0.
float turnAngleBack90(float angle) { return angle >= 90.0f ? angle - 90.0f : angle + 270.0f; }
