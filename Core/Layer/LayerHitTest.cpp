/*
 * Finds the topmost layer under a point and delivers a mouse event to listeners. HitTest refreshes
 * the boxes and starts HitTestRecursive, which takes the point into each layer's space and tries
 * the children before the layer itself. Each level keeps a link on the stack, and the links chain
 * the listening ancestors together. A hit goes through DispatchHitTest and the shared delegate to
 * CallListener, then bubbles up that chain. The one HitTestState carries the listeners' answer
 * back, and it decides whether the search goes on.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "Core/Base/SharedOwner.h"
#include "Core/Base/StaticDelegate.h"
#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/MouseEvents.h"

namespace layer {

namespace {

// Passes the event's context through the listener's fields and reads the answer back from mResult,
// so a listener that leaves mResult alone keeps the incoming result. The listener must still exist
// when its call returns.
template <class E>
ZMResultEnum CallListener(HitTestParam& param, const E& event) {
    HitTestListener* listener = param.listener;
    if (!listener) {
        return RESULT_OK;
    }
    listener->mHitLayer = param.hitLayer;
    listener->mLayer = param.layer;
    listener->mLocalPoint = param.localPoint;
    listener->mResult = param.result;
    listener->mHandledBefore = param.handledBefore;
    const ZMResultEnum result = param.bubbled ? event.CallBubbled(*listener, param.localPoint)
                                              : event.CallDirect(*listener, param.localPoint);
    if (result != RESULT_OK) {
        return result;
    }
    param.result = listener->mResult;
    return RESULT_OK;
}

// The upper edges are excluded, so of two boxes meeting at x = 100 only the right one takes that
// point, and a box without width takes none.
bool Inside(const math::Point3& p, const math::BoundingBox& box) {
    return p.x >= box.min.x && p.x < box.max.x && p.y >= box.min.y && p.y < box.max.y;
}

}  // namespace

template <class E>
HitTestDelegate<E>* GetHitTestDelegate() {
    // One delegate per event type, built on the first call; a failed allocation leaves it empty.
    static base::SharedOwner<HitTestDelegate<E>> owner(
        new (std::nothrow) base::StaticDelegate2<HitTestParam&, const E&, ZMResultEnum>(&CallListener<E>));
    return owner.Get();
}

template <class E>
ZMResultEnum Layer::HitTest(const math::Point3& point, const E& event, bool* handled) {
    UpdateBounds();
    HitTestLink top;
    top.point = point;
    HitTestState<E> state(event);
    const ZMResultEnum result = HitTestRecursive(top, state);
    if (handled) {
        *handled = state.result == HitTestListener::RESULT_HANDLED;
    }
    return result;
}

template <class E>
ZMResultEnum Layer::HitTestRecursive(const HitTestLink& parent, HitTestState<E>& state) {
    if (!state.delegate || !mVisible || !mHitTestable) {
        return RESULT_OK;
    }
    const math::Point3& p = parent.point;
    // No upper z test: every layer lies at z = 0.
    if (!Inside(p, mParentBox) || p.z < mParentBox.min.z) {
        return RESULT_OK;
    }
    HitTestLink link;
    link.layer = this;
    link.listener = mListener;
    // Parents without a listener are skipped here, so every link in the chain can take an event.
    link.enclosing = parent.listener ? &parent : parent.enclosing;

    // A layer tilted about x or y is not descended into and tests (0, 0, 0).
    if (std::fabs(mRotation.x) <= kTolerance && std::fabs(mRotation.y) <= kTolerance) {
        ToLocal(p, &link.point);
        // By index, topmost first: a listener may change the children meanwhile.
        std::size_t i = mChildren.size();
        while (i > 0) {
            // A listener may have shortened the list: with i at 3 and two children left, index 1
            // is next. With none left, the decrement would wrap.
            i = std::min(i, mChildren.size());
            if (i == 0) {
                break;
            }
            --i;
            const ZMResultEnum result = mChildren[i]->HitTestRecursive(link, state);
            if (result != RESULT_OK) {
                return result;
            }
            if (state.result == HitTestListener::RESULT_HANDLED) {
                return RESULT_OK;
            }
            if (state.result == HitTestListener::RESULT_STOP_HERE) {
                // The stop belongs to the layer whose listener answered, so the levels below it
                // unwind first. That layer then skips its remaining children but still tests its
                // own content.
                if (state.stopLayer != this) {
                    return RESULT_OK;
                }
                state.result = HitTestListener::RESULT_GO_ON;
                state.stopLayer = nullptr;
                break;
            }
        }
        if (state.result == HitTestListener::RESULT_STOP_HERE) {
            state.result = HitTestListener::RESULT_GO_ON;
        }
    }

    const math::Point3& q = link.point;
    // The flag is read again because a listener called for a child may have cleared it. The exact
    // test comes last, once the box has accepted the point.
    if ((!mListener && !link.enclosing) || !mHasLocalBounds || !Inside(q, mLocalBox) ||
        q.z > mLocalBox.min.z || !mHitTestable || !HitTestPoint(q)) {
        return RESULT_OK;
    }
    // Handled is the starting answer: a listener must change mResult to let the search go on.
    state.result = HitTestListener::RESULT_HANDLED;
    state.hitPoint = q;
    state.hitLayer = this;
    state.stopLayer = nullptr;
    // Without a listener here the nearest enclosing one is called, with the point in its own
    // space; hitLayer still names this layer.
    const HitTestLink& target = mListener ? link : *link.enclosing;
    return target.layer->DispatchHitTest(target, /*bubbled=*/false, /*handledBefore=*/false, state);
}

template <class E>
ZMResultEnum Layer::DispatchHitTest(const HitTestLink& link, bool bubbled, bool handledBefore,
                                    HitTestState<E>& state) {
    if (!state.delegate) {
        return RESULT_OK;
    }
    HitTestParam param;
    param.hitLayer = state.hitLayer;
    param.hitPoint = state.hitPoint;
    param.layer = this;
    param.localPoint = link.point;
    param.listener = mListener;
    param.result = state.result;
    param.bubbled = bubbled ? 1 : 0;
    param.handledBefore = handledBefore ? 1 : 0;
    const ZMResultEnum result = state.delegate->Invoke(param, state.event);
    if (result != RESULT_OK) {
        return result;
    }
    state.result = param.result;
    if (state.result == HitTestListener::RESULT_STOP_HERE) {
        state.stopLayer = this;
    }
    // The nearest enclosing listener that asks for the event gets it; it bubbles
    // on from there, so each asking ancestor hears it once.
    for (const HitTestLink* up = link.enclosing; up; up = up->enclosing) {
        if (up->listener && (up->listener->mBubbleMask & E::kBubbleBit)) {
            // Once a listener has handled the event, all later ones see handledBefore set. Their
            // errors are dropped, but their answers replace state.result.
            const bool handled = state.result == HitTestListener::RESULT_HANDLED || handledBefore;
            (void)up->layer->DispatchHitTest(*up, /*bubbled=*/true, handled, state);
            // The nested call bubbles further by itself; going on here would reach higher
            // listeners twice.
            break;
        }
    }
    return RESULT_OK;
}

// The template bodies are visible only in this source file, so a new event type needs its own line
// below.
#define ZM_LAYER_HIT_TEST(E)                                                                \
    template HitTestDelegate<E>* GetHitTestDelegate<E>();                                   \
    template ZMResultEnum Layer::HitTest<E>(const math::Point3&, const E&, bool*);          \
    template ZMResultEnum Layer::HitTestRecursive<E>(const HitTestLink&, HitTestState<E>&); \
    template ZMResultEnum Layer::DispatchHitTest<E>(const HitTestLink&, bool, bool, HitTestState<E>&);

ZM_LAYER_HIT_TEST(OnMouseDown)
ZM_LAYER_HIT_TEST(OnMouseUp)
ZM_LAYER_HIT_TEST(OnMouseMove)
ZM_LAYER_HIT_TEST(OnMouseDrag)
ZM_LAYER_HIT_TEST(OnMouseWheel)

#undef ZM_LAYER_HIT_TEST

}  // namespace layer
