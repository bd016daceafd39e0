/*
 * Keeps a tree of widgets in step with the frame, the manager and the layers they belong to.
 * Attaching, detaching, hidden state, updates and focus clearing run from a widget down through
 * its children, and listeners are told on the way. A failing listener stops such a walk, and what
 * was changed before it stays changed. Widgets store their frame but not the manager, which is
 * reached through the frame; so the frame is attached before the manager and detached after it.
 */
#include "Core/Widget/Widget.h"

#include <new>

#include "Core/Base/MemberDelegate.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

Widget::~Widget() { mRootLayer.Reset(); }

WidgetTypeId& Widget::GetRootTypeId() {
    static WidgetTypeId root;
    return root;
}

const WidgetTypeId& Widget::GetTypeId() { return GetRootTypeId(); }

void Widget::SetRootLayer(layer::Layer* layer, bool owns) { mRootLayer.Reset(layer, owns); }

bool Widget::Contains(const Widget* widget) const {
    // Climbs the parent links from the argument, so the cost is its depth and not the size of this
    // subtree; null gives false.
    for (const Widget* w = widget; w; w = w->mParent) {
        if (w == this) {
            return true;
        }
    }
    return false;
}

void Widget::SetListener(WidgetListener* listener, bool hookDraw) {
    mListener = listener;
    // The hooks live on the root layer, so a listener set before SetRootLayer gets no draw calls
    // until SetListener is called again.
    if (!mRootLayer) {
        return;
    }
    using Hook = base::MemberDelegate2<WidgetListener, render::Graphics*, layer::Layer*, ZMResultEnum>;
    if (hookDraw && listener) {
        mRootLayer->SetPreDraw(base::SharedOwner<layer::Layer::DrawHook>(
            new (std::nothrow) Hook(listener, &WidgetListener::OnPreDraw)));
        mRootLayer->SetPostDraw(base::SharedOwner<layer::Layer::DrawHook>(
            new (std::nothrow) Hook(listener, &WidgetListener::OnPostDraw)));
    } else {
        // Empty owners replace earlier hooks, which would otherwise go on calling the previous
        // listener.
        mRootLayer->SetPreDraw(base::SharedOwner<layer::Layer::DrawHook>());
        mRootLayer->SetPostDraw(base::SharedOwner<layer::Layer::DrawHook>());
    }
}

ZMResultEnum Widget::AddChild(Widget* child, layer::Layer* parentLayer) {
    InsertChild(child);
    child->mParent = this;
    // Under a parent without a frame the child is only linked; it gets its frame later, when
    // SetFrame walks down from above.
    if (mFrame) {
        ZMResultEnum result = child->SetFrame(mFrame);
        if (result != RESULT_OK) {
            return result;
        }
        if (mFrame->mManager) {
            result = child->SetManager(mFrame->mManager);
            if (result != RESULT_OK) {
                return result;
            }
        }
    }
    layer::Layer* under = parentLayer ? parentLayer : mRootLayer.Get();
    if (under && child->mRootLayer) {
        under->AddChild(child->mRootLayer.Get());
    }
    // The child inherits the hidden state in mEffectiveHidden, while its own mHidden stays
    // untouched, so its own setting still counts once the parent is shown or the child is moved
    // elsewhere.
    if (IsHiddenOrEffective() && !child->mEffectiveHidden) {
        child->mEffectiveHidden = 1;
        if (child->mListener) {
            const ZMResultEnum result = child->mListener->OnHiddenChanged(true);
            if (result != RESULT_OK) {
                return result;
            }
        }
        return child->PropagateHidden();
    }
    return RESULT_OK;
}

ZMResultEnum Widget::RemoveChild(Widget* child, bool clearFocus) {
    ZMResultEnum result = RESULT_OK;
    // Takes back the state inherited in AddChild. A child with its own mHidden = 1 still yields 1
    // in PropagateHidden, so its children, already at 1, are left as they are.
    if (IsHiddenOrEffective() && child->mEffectiveHidden) {
        child->mEffectiveHidden = 0;
        if (child->mListener) {
            result = child->mListener->OnHiddenChanged(false);
            if (result != RESULT_OK) {
                return result;
            }
        }
        result = child->PropagateHidden();
        if (result != RESULT_OK) {
            return result;
        }
    }
    if (mFrame) {
        // Without the flag the hover and key focus may still point into the
        // leaving child, which its owner may delete next: they go with it.
        result = clearFocus ? ClearFocusIn() : child->ClearFocusIn();
        if (result != RESULT_OK) {
            return result;
        }
        if (FrameManager* manager = mFrame->mManager) {
            // A child that leaves while holding the capture must not get the
            // next mouse event.
            manager->ReleaseCaptureIn(child);
            // The manager notices go out while mFrame is still set, so a listener can reach the
            // frame and the manager during OnDetachManager.
            if (child->mListener) {
                result = child->mListener->OnDetachManager();
                if (result != RESULT_OK) {
                    return result;
                }
            }
            for (std::size_t i = 0; i < child->mChildren.size(); ++i) {
                result = child->mChildren[i]->SetManager(nullptr);
                if (result != RESULT_OK) {
                    return result;
                }
            }
        }
        const ZMResultEnum detached = child->mListener ? child->mListener->OnDetachFrame() : RESULT_OK;
        if (detached == RESULT_OK) {
            child->mFrame = nullptr;
            for (std::size_t i = 0; i < child->mChildren.size(); ++i) {
                if (child->mChildren[i]->SetFrame(nullptr) != RESULT_OK) {
                    break;
                }
            }
        }
    }
    // The child leaves the list after the notices, so listeners have still seen it with its parent
    // and its place in the tree.
    if (WidgetContainer::RemoveChild(child) != RESULT_OK) {
        return RESULT_FAIL;
    }
    child->mParent = nullptr;
    // The layer is asked for its parent because AddChild may have put it under a given parentLayer
    // instead of this widget's root layer.
    if (child->mRootLayer && child->mRootLayer->GetParent()) {
        child->mRootLayer->GetParent()->RemoveChild(child->mRootLayer.Get());
    }
    return RESULT_OK;
}

ZMResultEnum Widget::ClearChildren(bool destroy, bool recursive, bool unused) {
    // This has to run before the container deletes anything, because ClearFocusIn walks the
    // subtrees of the living children. Without destroy the children survive, and focus and capture
    // stay where they are.
    if (destroy && mFrame) {
        for (std::size_t i = 0; i < mChildren.size(); ++i) {
            Widget* child = mChildren[i];
            const ZMResultEnum result = child->ClearFocusIn();
            if (result != RESULT_OK) {
                return result;
            }
            if (mFrame->mManager) {
                mFrame->mManager->ReleaseCaptureIn(child);
            }
        }
    }
    return WidgetContainer::ClearChildren(destroy, recursive, unused);
}

ZMResultEnum Widget::SetFrame(Frame* frame) {
    ZMResultEnum result = RESULT_OK;
    if (frame) {
        mFrame = frame;
        if (mListener) {
            result = mListener->OnAttachFrame();
        }
    } else {
        // The pointer is dropped after the notice so that OnDetachFrame can still use GetFrame; on
        // attach it is set before the notice for the same reason.
        if (mListener) {
            result = mListener->OnDetachFrame();
        }
        mFrame = nullptr;
    }
    if (result != RESULT_OK) {
        return result;
    }
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        result = mChildren[i]->SetFrame(frame);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

// Stores nothing: the argument only selects the attach or the detach notice. A parent is told
// before its children in both cases.
ZMResultEnum Widget::SetManager(FrameManager* manager) {
    if (mListener) {
        const ZMResultEnum result = manager ? mListener->OnAttachManager() : mListener->OnDetachManager();
        if (result != RESULT_OK) {
            return result;
        }
    }
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        const ZMResultEnum result = mChildren[i]->SetManager(manager);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

ZMResultEnum Widget::PropagateHidden() {
    const std::uint8_t hidden = IsHiddenOrEffective() ? 1 : 0;
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        Widget* child = mChildren[i];
        // A child whose flag already agrees is skipped with its whole subtree. For example, a
        // panel set to mHidden = 1 gives hidden = 1, so a child at 0 becomes 1, is told and passes
        // it on. After mHidden = 0 the child returns to 0, but if it has mHidden = 1 itself, its
        // own children compare 1 with 1 and stay hidden.
        if (child->mEffectiveHidden == hidden) {
            continue;
        }
        child->mEffectiveHidden = hidden;
        if (child->mListener) {
            const ZMResultEnum result = child->mListener->OnHiddenChanged(hidden != 0);
            if (result != RESULT_OK) {
                return result;
            }
        }
        const ZMResultEnum result = child->PropagateHidden();
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

ZMResultEnum Widget::Update(float dt) {
    if (mListener) {
        const ZMResultEnum result = mListener->Update(dt);
        if (result != RESULT_OK) {
            return result;
        }
    }
    // The size is read again at each step, so a child appended during the walk is updated in the
    // same pass. Hidden and disabled widgets are updated too.
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        const ZMResultEnum result = mChildren[i]->Update(dt);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

ZMResultEnum Widget::ClearFocusIn() {
    if (mFrame) {
        if (mFrame->mHoverWidget == this) {
            const ZMResultEnum result = mFrame->SetFocus(nullptr);
            if (result != RESULT_OK) {
                return result;
            }
        }
        // The hover focus is cleared through the frame's SetFocus, whereas the key focus is a
        // plain store that tells no listener here.
        if (mFrame->mKeyFocus == this) {
            mFrame->mKeyFocus = nullptr;
        }
    }
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        const ZMResultEnum result = mChildren[i]->ClearFocusIn();
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

}  // namespace widget
