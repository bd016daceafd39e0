#pragma once
// What one hit-test search carries down the tree: a link per level and the
// state of the whole search.
#include <cstdint>

#include "Core/Base/Delegate.h"
#include "Core/Base/Result.h"
#include "Core/Layer/HitTestParam.h"
#include "Core/Render/Point3.h"

namespace layer {

class HitTestListener;
class Layer;

// The event's shared delegate: fills the listener's copy of the call, calls the
// direct or bubbled operation, and takes the listener's answer into the param.
// Made on first use and kept until exit; null when it cannot be made.
template <class E>
using HitTestDelegate = base::Delegate2<HitTestParam&, const E&, ZMResultEnum>;
template <class E>
HitTestDelegate<E>* GetHitTestDelegate();

// One level of the search. `point` is in the space of `layer` (at the top, the
// space the search started in, with no layer).
struct HitTestLink {
    math::Point3 point;
    Layer* layer = nullptr;
    HitTestListener* listener = nullptr;
    // The nearest enclosing level whose layer has a listener.
    const HitTestLink* enclosing = nullptr;
};

template <class E>
struct HitTestState {
    explicit HitTestState(const E& event) : event(event), delegate(GetHitTestDelegate<E>()) {}

    E event;
    HitTestDelegate<E>* delegate;
    std::int32_t result = 1;
    math::Point3 hitPoint;
    Layer* hitLayer = nullptr;
    Layer* stopLayer = nullptr;
};

}  // namespace layer
