/*
 * Gives every mouse operation a default that returns RESULT_OK and leaves mResult alone, so a
 * listener overrides just the events it wants. As mResult starts as RESULT_HANDLED, an operation
 * left at its default does not let a hit through to the layers below unless mResult was set to
 * something else.
 */
#include "Core/Layer/HitTestListener.h"

namespace layer {

ZMResultEnum HitTestListener::OnLayerMouseDown(math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnLayerMouseUp(math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnLayerMouseDoubleClick(math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnLayerMouseMove(math::Point3&) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnLayerMouseDrag(math::Point3&) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnLayerMouseWheel(math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnBubbledMouseDown(math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnBubbledMouseUp(math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnBubbledMouseDoubleClick(math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnBubbledMouseMove(math::Point3&) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnBubbledMouseDrag(math::Point3&) { return RESULT_OK; }
ZMResultEnum HitTestListener::OnBubbledMouseWheel(math::Point3&, std::int32_t) { return RESULT_OK; }

}  // namespace layer
