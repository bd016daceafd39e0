/*
 * Keeps the frames in one stack grouped by mode, normal frames below top ones and modal ones last,
 * and runs them on each Update. Deferred adds and removals wait in queues that Update applies once
 * the frames and widgets have been updated: adds first, then removals, then the deferred
 * deletions. A frame going in passes through Attach, which links it and its children to the
 * manager. ApplyRemove undoes those links and clears the active frame, the focus frame and the
 * capture where they refer to the frame, before it may be deleted.
 */
#include "Core/Widget/FrameManager.h"

#include <algorithm>

#include "Core/Layer/Layer.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

FrameManager::FrameManager()
    : base::Task(/*deleteWhenFinished=*/false, /*autoFinish=*/false, /*blocksParent=*/true,
                 /*withLock=*/false) {}

FrameManager::~FrameManager() {
    DeleteDeferred();
    for (base::Task* child : mChildren) {
        delete child;
    }
    // The base destructor runs after this one and must not find deleted tasks in the list.
    mChildren.clear();
    for (base::Task* child : mPending) {
        delete child;
    }
    mPending.clear();
    // An owned cursor frame goes after the other frames, while the manager is whole.
    mCursorFrame.Reset();
}

void FrameManager::SetCursorFrame(Frame* frame, bool owned) { mCursorFrame.Reset(frame, owned); }

const FrameManager::Entry* FrameManager::FindEntry(const Frame* frame) const {
    for (const Entry& entry : mStack) {
        if (entry.frame == frame) {
            return &entry;
        }
    }
    return nullptr;
}

WidgetListener* FrameManager::GetKeyFocusListener() const {
    // A frame's key focus starts as the frame itself, so its own listener gets the keys until
    // SetKeyFocus names another widget.
    Widget* focus = mActiveFrame ? mActiveFrame->GetKeyFocus() : nullptr;
    return focus ? focus->GetListener() : nullptr;
}

// A null frame just deactivates the current one. The mActive byte guards both callbacks, so a
// repeated call for the frame that is already active and marked does nothing.
ZMResultEnum FrameManager::ActivateFrame(Frame* frame) {
    if (frame != mActiveFrame) {
        if (mActiveFrame && mActiveFrame->mActive) {
            // The byte changes before the callback, so a nested call does not run OnDeactivate a
            // second time.
            mActiveFrame->mActive = 0;
            const ZMResultEnum result = mActiveFrame->OnDeactivate();
            if (result != RESULT_OK) {
                return result;
            }
        }
        mActiveFrame = frame;
    }
    if (frame && !frame->mActive) {
        frame->mActive = 1;
        return frame->OnActivate();
    }
    return RESULT_OK;
}

ZMResultEnum FrameManager::Attach(Frame* frame) {
    // Set before the callbacks, so that OnAttachManager can already reach the manager through the
    // frame.
    frame->mManager = this;
    frame->mPendingManager = nullptr;
    if (frame->GetListener()) {
        const ZMResultEnum result = frame->GetListener()->OnAttachManager();
        if (result != RESULT_OK) {
            return result;
        }
    }
    for (std::size_t i = 0; i < frame->GetChildren().size(); ++i) {
        const ZMResultEnum result = frame->GetChildren()[i]->SetManager(this);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

ZMResultEnum FrameManager::AddFrame(Frame* frame, bool top, bool activate, bool deferred) {
    if (!frame) {
        return RESULT_FAIL;
    }
    if (deferred) {
        QueueAddFrame(frame, top ? FRAME_TOP : FRAME_NORMAL, activate);
        return RESULT_OK;
    }
    const FrameMode topMode = mStack.empty() ? FRAME_NORMAL : mStack.back().mode;
    // With a stack of normal, top, modal, a new top frame goes in at index 2, below the modal one,
    // and a new normal frame at index 1, below the top one. Within its group a frame lands above
    // the earlier ones, and modal frames stay above both groups.
    if (top) {
        if (topMode != FRAME_MODAL) {
            mStack.push_back({frame, FRAME_TOP});
        } else {
            auto it = std::find_if(mStack.begin(), mStack.end(),
                                   [](const Entry& e) { return e.mode == FRAME_MODAL; });
            mStack.insert(it, {frame, FRAME_TOP});
        }
    } else {
        if (topMode == FRAME_NORMAL) {
            mStack.push_back({frame, FRAME_NORMAL});
        } else {
            auto it = std::find_if(mStack.begin(), mStack.end(),
                                   [](const Entry& e) { return e.mode != FRAME_NORMAL; });
            mStack.insert(it, {frame, FRAME_NORMAL});
        }
    }
    const ZMResultEnum result = Attach(frame);
    if (result != RESULT_OK) {
        return result;
    }
    return activate ? ActivateFrame(frame) : RESULT_OK;
}

void FrameManager::QueueAddFrame(Frame* frame, FrameMode mode, bool activate) {
    if (!frame) {
        return;
    }
    // A dialog closed before this add is applied must still find its manager.
    if (!frame->mManager) {
        frame->mPendingManager = this;
    }
    // mAddIndex names the list open for writing; Update empties that list and flips the index
    // before it applies the entries.
    mPendingAdds[mAddIndex].push_back({frame, mode, activate});
}

void FrameManager::QueueRemoveFrame(Frame* frame, bool destroy) {
    if (frame) {
        mPendingRemoves[mRemoveIndex].push_back({frame, destroy});
    }
}

ZMResultEnum FrameManager::RemoveFrame(Frame* frame, bool destroy, bool deferred) {
    if (deferred) {
        QueueRemoveFrame(frame, destroy);
        return RESULT_OK;
    }
    return ApplyRemove(frame, destroy);
}

void FrameManager::ReleaseCapture() {
    // The record holds the widget pointer, so the byte must be cleared before the record is
    // emptied.
    if (mCapture.widget) {
        mCapture.widget->mCaptured = 0;
    }
    mCapture = CaptureInfo();
}

void FrameManager::ReleaseCaptureIn(const Widget* widget) {
    if (widget && mCapture.widget && widget->Contains(mCapture.widget)) {
        ReleaseCapture();
    }
}

ZMResultEnum FrameManager::SetCapture(const CaptureInfo& capture) {
    mCapture = capture;
    if (mCapture.widget) {
        mCapture.widget->mCaptured = 1;
    }
    return RESULT_OK;
}

void FrameManager::ForgetQueued(const Frame* frame) {
    // Both lists of each pair are searched. A batch that Update has already taken out is not
    // reached from here, which is why Update nulls the later entries of its batch itself.
    for (auto& adds : mPendingAdds) {
        adds.erase(std::remove_if(adds.begin(), adds.end(),
                                  [frame](const PendingAdd& a) { return a.frame == frame; }),
                   adds.end());
    }
    for (auto& removes : mPendingRemoves) {
        removes.erase(std::remove_if(removes.begin(), removes.end(),
                                     [frame](const PendingRemove& r) { return r.frame == frame; }),
                      removes.end());
    }
}

ZMResultEnum FrameManager::ApplyRemove(Frame* frame, bool destroy) {
    auto it =
        std::find_if(mStack.begin(), mStack.end(), [frame](const Entry& e) { return e.frame == frame; });
    if (it == mStack.end()) {
        // Update filters out absent frames beforehand, so this path serves immediate removals.
        const ZMResultEnum result = DispatchMouseMove();
        return result != RESULT_OK ? result : RESULT_FAIL;
    }
    if (mFocusFrame == frame) {
        mFocusFrame = nullptr;
    }
    if (mActiveFrame == frame) {
        mActiveFrame = nullptr;
    }
    // A widget of the frame holding the capture (a button held while its
    // dialog goes) must not get the next mouse event.
    ReleaseCaptureIn(frame);
    if (frame->GetListener()) {
        const ZMResultEnum result = frame->GetListener()->OnDetachManager();
        if (result != RESULT_OK) {
            return result;
        }
    }
    for (std::size_t i = 0; i < frame->GetChildren().size(); ++i) {
        const ZMResultEnum result = frame->GetChildren()[i]->SetManager(nullptr);
        if (result != RESULT_OK) {
            return result;
        }
    }
    frame->mManager = nullptr;
    frame->mPendingManager = nullptr;
    // Looked up again: the listeners may have changed the stack.
    it = std::find_if(mStack.begin(), mStack.end(), [frame](const Entry& e) { return e.frame == frame; });
    if (it != mStack.end()) {
        mStack.erase(it);
    }
    if (destroy) {
        // A queued add or removal left behind would later be applied to a deleted frame.
        ForgetQueued(frame);
        delete frame;
    }
    return RESULT_OK;
}

ZMResultEnum FrameManager::DestroyAllFrames() {
    for (std::size_t i = 0; i < mStack.size(); ++i) {
        Frame* frame = mStack[i].frame;
        if (frame->GetListener()) {
            frame->GetListener()->OnDetachManager();
        }
        for (std::size_t c = 0; c < frame->GetChildren().size(); ++c) {
            const ZMResultEnum result = frame->GetChildren()[c]->SetManager(nullptr);
            if (result != RESULT_OK) {
                return result;
            }
        }
        frame->mManager = nullptr;
        if (mActiveFrame == frame) mActiveFrame = nullptr;
        if (mFocusFrame == frame) mFocusFrame = nullptr;
        ReleaseCaptureIn(frame);
        ForgetQueued(frame);
        delete frame;
        // Nulled rather than erased: erasing would shift the next frame into index i, and ++i
        // would then skip it.
        mStack[i].frame = nullptr;
    }
    mStack.clear();
    return RESULT_OK;
}

ZMResultEnum FrameManager::Update(float dt) {
    for (std::size_t i = 0; i < mStack.size(); ++i) {
        Frame* frame = mStack[i].frame;
        if (frame->GetListener()) {
            const ZMResultEnum result = frame->GetListener()->Update(dt);
            if (result != RESULT_OK) {
                return result;
            }
        }
        for (std::size_t c = 0; c < frame->GetChildren().size(); ++c) {
            const ZMResultEnum result = frame->GetChildren()[c]->Update(dt);
            if (result != RESULT_OK) {
                return result;
            }
        }
    }
    if (mCursorFrame) {
        const ZMResultEnum result = mCursorFrame->Update(dt);
        if (result != RESULT_OK) {
            return result;
        }
    }
    // Taking the batch and flipping the index lets callbacks queue more adds without changing the
    // vector being walked. If list 0 holds two adds, it is emptied and the index becomes 1; an add
    // queued by a listener lands in list 1, and the next round takes it. The loop ends after a
    // round that queues nothing.
    while (!mPendingAdds[mAddIndex].empty()) {
        std::vector<PendingAdd> batch;
        batch.swap(mPendingAdds[mAddIndex]);
        mAddIndex = 1 - mAddIndex;
        for (const PendingAdd& add : batch) {
            ZMResultEnum result = RESULT_OK;
            switch (add.mode) {
                case FRAME_NORMAL:
                case FRAME_TOP:
                    result = AddFrame(add.frame, add.mode == FRAME_TOP, add.activate, /*deferred=*/false);
                    break;
                case FRAME_MODAL:
                    // A modal frame does not go through AddFrame: it is put at the very end of the
                    // stack and activated whatever add.activate says.
                    mStack.push_back({add.frame, FRAME_MODAL});
                    result = Attach(add.frame);
                    if (result == RESULT_OK) {
                        result = ActivateFrame(add.frame);
                    }
                    break;
                default:
                    break;
            }
            if (result != RESULT_OK) {
                return result;
            }
        }
    }
    // Removals follow adds, so a frame queued for both in the same update is added and then
    // removed. An add queued by a callback in this loop waits for the next Update.
    while (!mPendingRemoves[mRemoveIndex].empty()) {
        std::vector<PendingRemove> batch;
        batch.swap(mPendingRemoves[mRemoveIndex]);
        mRemoveIndex = 1 - mRemoveIndex;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const PendingRemove remove = batch[i];
            // A frame that already left (a removal queued twice, a dialog closed
            // twice) is skipped: failing here would drop the rest of the
            // queues and the deferred deletions of this pass.
            if (!FindEntry(remove.frame)) {
                continue;
            }
            const ZMResultEnum result = ApplyRemove(remove.frame, remove.destroy);
            if (result != RESULT_OK) {
                return result;
            }
            if (remove.destroy) {
                // Later entries of this batch for the deleted frame.
                for (std::size_t j = i + 1; j < batch.size(); ++j) {
                    // FindEntry finds no null frame in the stack, so the check above skips these
                    // entries.
                    if (batch[j].frame == remove.frame) batch[j].frame = nullptr;
                }
            }
        }
    }
    // Comes last, so that objects queued for deletion during the updates, adds and removals above
    // go in the same call.
    DeleteDeferred();
    return RESULT_OK;
}

ZMResultEnum FrameManager::Draw(render::Graphics* graphics) {
    for (std::size_t i = 0; i < mStack.size(); ++i) {
        layer::Layer* root = mStack[i].frame->GetRootLayer();
        if (root) {
            const ZMResultEnum result = root->Draw(graphics);
            if (result != RESULT_OK) {
                return result;
            }
        }
    }
    // The cursor frame is outside the stack and is drawn last, over the other frames.
    if (mCursorFrame && mCursorFrame->GetRootLayer()) {
        return mCursorFrame->GetRootLayer()->Draw(graphics);
    }
    return RESULT_OK;
}

}  // namespace widget
