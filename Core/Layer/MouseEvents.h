#pragma once
// The mouse events a hit test searches for, one record type each. A record
// carries its payload, its bubble bit and the two listener operations it calls.
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Layer/HitTestListener.h"
#include "Core/Render/Point3.h"

namespace layer {

struct OnMouseDown {
    static constexpr std::uint8_t kBubbleBit = 0x01;
    explicit OnMouseDown(std::int32_t button) : button(button) {}
    ZMResultEnum CallDirect(HitTestListener& l, math::Point3& p) const {
        return l.OnLayerMouseDown(p, button);
    }
    ZMResultEnum CallBubbled(HitTestListener& l, math::Point3& p) const {
        return l.OnBubbledMouseDown(p, button);
    }
    std::int32_t button;  // 1 left, 3 right
};

struct OnMouseUp {
    static constexpr std::uint8_t kBubbleBit = 0x02;
    explicit OnMouseUp(std::int32_t button) : button(button) {}
    ZMResultEnum CallDirect(HitTestListener& l, math::Point3& p) const { return l.OnLayerMouseUp(p, button); }
    ZMResultEnum CallBubbled(HitTestListener& l, math::Point3& p) const {
        return l.OnBubbledMouseUp(p, button);
    }
    std::int32_t button;
};

struct OnMouseMove {
    static constexpr std::uint8_t kBubbleBit = 0x08;
    ZMResultEnum CallDirect(HitTestListener& l, math::Point3& p) const { return l.OnLayerMouseMove(p); }
    ZMResultEnum CallBubbled(HitTestListener& l, math::Point3& p) const { return l.OnBubbledMouseMove(p); }
};

struct OnMouseDrag {
    static constexpr std::uint8_t kBubbleBit = 0x10;
    ZMResultEnum CallDirect(HitTestListener& l, math::Point3& p) const { return l.OnLayerMouseDrag(p); }
    ZMResultEnum CallBubbled(HitTestListener& l, math::Point3& p) const { return l.OnBubbledMouseDrag(p); }
};

struct OnMouseWheel {
    static constexpr std::uint8_t kBubbleBit = 0x20;
    // The window packs the turn into 16 bits; it is sign-extended here so that
    // turns towards the user arrive negative (-120, not 65416).
    explicit OnMouseWheel(std::int32_t wheel) : wheel(static_cast<std::int16_t>(wheel & 0xFFFF)) {}
    ZMResultEnum CallDirect(HitTestListener& l, math::Point3& p) const {
        return l.OnLayerMouseWheel(p, wheel);
    }
    ZMResultEnum CallBubbled(HitTestListener& l, math::Point3& p) const {
        return l.OnBubbledMouseWheel(p, wheel);
    }
    std::int32_t wheel;
};

}  // namespace layer
