/*
 * Gives a button defaults that do nothing beyond counting time, and steps the hover scale between
 * its two limits.
 */
#include "Source/TD/HUDButton.h"

#include <algorithm>

#include "Source/TD/HUDServices.h"

HUDButton::HUDButton() : mFont(hudServices().fontMain32_1) {}

void HUDButton::draw(render::Graphics*) {}

void HUDButton::update(float dt) { mTime += dt; }

bool HUDButton::onClick(int, int) { return false; }

bool HUDButton::contains(int, int) { return false; }

void HUDButton::onMouseDown(int, int) {}

void HUDButton::onMouseUp(int, int) {}

void HUDButton::onMouseMove(int, int) {}

float hoverScaleStep(float scale, bool hovered, float dt) {
    // With dt 0.1, 1.0 becomes 1.05, while 1.08 stops at 1.1.
    if (hovered) return std::min(scale + 0.5f * dt, 1.1f);
    return std::max(scale - 1.0f * dt, 1.0f);
}
