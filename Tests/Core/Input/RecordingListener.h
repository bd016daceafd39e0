/*
 * Lets input tests compare plain strings instead of checking calls one by one. The input object
 * under test passes each window point through the converter and hands the result to the listener,
 * which appends one text per event in the order of the calls.
 */
#pragma once
// A listener that writes every event down as a short text, and a converter
// whose game coordinates are client pixels halved and shifted, so that
// conversion shows in every point.
#include <string>
#include <vector>

#include "Core/Input/Win32/CoordConverter.h"
#include "Core/Input/Win32/InputListener.h"

namespace input::testing {

// The cast cuts the fraction off towards zero, so 4.5 prints as 4 and -9.5 as -9.
inline std::string Pt(const math::Point2& p) {
    return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
}

class RecordingListener : public input::InputListener {
public:
    // Grows until the test empties it.
    std::vector<std::string> events;
    void OnMouseDown(const math::Point2& p, int b) override {
        events.push_back("down" + std::to_string(b) + Pt(p));
    }
    void OnMouseUp(const math::Point2& p, int b) override {
        events.push_back("up" + std::to_string(b) + Pt(p));
    }
    void OnMouseDoubleClick(const math::Point2& p, int b) override {
        events.push_back("dbl" + std::to_string(b) + Pt(p));
    }
    void OnMouseMove(const math::Point2& p) override { events.push_back("move" + Pt(p)); }
    void OnMouseDrag(const math::Point2& p) override { events.push_back("drag" + Pt(p)); }
    void OnMouseWheel(const math::Point2& p, short d) override {
        events.push_back("wheel" + std::to_string(d) + Pt(p));
    }
    void OnMouseLeave(const math::Point2& p) override { events.push_back("leave" + Pt(p)); }
    void OnKeyDown(int k) override { events.push_back("kd" + std::to_string(k)); }
    void OnKeyUp(int k) override { events.push_back("ku" + std::to_string(k)); }
    // Keeps the low byte only, which is enough for the single-byte characters the tests type.
    void OnChar(int c) override { events.push_back(std::string("ch") + static_cast<char>(c)); }
    // Touches are accepted but leave no text, so they can't disturb an expected list.
    void OnTouchBegin(const input::Touch&) override {}
    void OnTouchMove(const input::Touch&) override {}
    void OnTouchEnd(const input::Touch&) override {}
    void OnTouchCancel(const input::Touch&) override {}
};

class HalvingConverter : public input::CoordConverter {
public:
    math::Point2& ToGameCoords(math::Point2& out, const math::Point2& in) override {
        // For example, (100, 60) becomes (40, 20). The new point is complete before it is
        // assigned, so out and in may be the same object.
        out = {in.x / 2 - 10, in.y / 2 - 10};
        return out;
    }
    // Ignores the rotation and passes the point through unchanged.
    math::Point2& RotateCoords(math::Point2& out, const math::Point2& in, int) override { return out = in; }
};

}  // namespace input::testing
