#pragma once
// Small placement helpers of the world: angles in degrees, 0 pointing down.
#include "Core/Render/Point2.h"

// A point at a random angle and a random distance between b and a from the centre;
// draws two values of the shared random source, the angle first.
math::Point2 randomPointInRing(float cx, float cy, float a, float b);

// The angle turned back by a quarter, kept in 0..360 for angles in 0..360.
float turnAngleBack90(float angle);
