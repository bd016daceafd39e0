/*
 * Turns presses over decoration layers into activation of the owner's frame, and moves or drags
 * into clearing that frame's hover focus.
 */
#include "Core/Widget/TrapHitTestListener.h"

#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/Widget.h"

namespace widget {

ZMResultEnum TrapHitTestListener::Activate() {
    // The chain from owner to frame to manager may end at any step; for a detached owner the press
    // then succeeds without effect.
    Frame* frame = mOwner ? mOwner->GetFrame() : nullptr;
    FrameManager* manager = frame ? frame->GetManager() : nullptr;
    return manager ? manager->ActivateFrame(frame) : RESULT_OK;
}

ZMResultEnum TrapHitTestListener::ClearHover() {
    Frame* frame = mOwner ? mOwner->GetFrame() : nullptr;
    return frame ? frame->SetFocus(nullptr) : RESULT_OK;
}

ZMResultEnum TrapHitTestListener::OnLayerMouseDown(math::Point3&, std::int32_t) { return Activate(); }
ZMResultEnum TrapHitTestListener::OnLayerMouseDoubleClick(math::Point3&, std::int32_t) { return Activate(); }
ZMResultEnum TrapHitTestListener::OnLayerMouseMove(math::Point3&) { return ClearHover(); }
ZMResultEnum TrapHitTestListener::OnLayerMouseDrag(math::Point3&) { return ClearHover(); }

}  // namespace widget
