/*
 * Builds a top-level widget around its own hit rectangle and moves the hover focus within it. On a
 * focus change the old widget and its ancestors first hear that they lost it, then the new widget
 * and its ancestors that they gained it, nearest first on both sides. Between the two steps the
 * manager's focus frame is switched, and the frame that held the hover before drops it.
 */
#include "Core/Widget/Frame.h"

#include <new>

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

namespace {

constexpr int kMaxAncestors = 255;

// The widget's ancestors, nearest first.
int Ancestors(Widget* widget, Widget** out) {
    int count = 0;
    // A null widget gives 0, so moving the focus from or to nothing needs no special case.
    for (Widget* w = widget ? widget->GetParent() : nullptr; w && count < kMaxAncestors; w = w->GetParent()) {
        out[count++] = w;
    }
    return count;
}

}  // namespace

Frame::Frame() {
    mFrame = this;
    mRootRect = new (std::nothrow) layer::RectHitLayer();
    if (mRootRect) {
        mRootRect->EnableLocalBounds();
    }
    SetRootLayer(mRootRect, /*owns=*/true);
    SetListener(nullptr, /*hookDraw=*/true);
}

const WidgetTypeId& Frame::GetTypeId() {
    static WidgetTypeId id(Widget::GetRootTypeId());
    return id;
}

void Frame::SetRect(float x, float y, float width, float height) {
    if (!mRootRect) {
        return;
    }
    mRootRect->mX = x;
    mRootRect->mY = y;
    mRootRect->mWidth = width;
    mRootRect->mHeight = height;
    mRootRect->InvalidateLocalBounds();
}

ZMResultEnum Frame::SetFocus(Widget* widget) {
    Widget* old = mHoverWidget;
    if (widget == old) {
        return RESULT_OK;
    }
    // With old widget B under A, and new widget D under C under A, all in frame F, the chains are
    // {A, F} and {C, A, F}. Trimming from the outer ends drops F and A, leaving counts of 0 and 1:
    // B loses the focus, D gains it, C hears OnChildFocus(true), and A and F hear nothing.
    Widget* newChain[kMaxAncestors];
    Widget* oldChain[kMaxAncestors];
    int newCount = Ancestors(widget, newChain);
    int oldCount = Ancestors(old, oldChain);
    // Drop the common part, compared from the outer ends.
    while (newCount > 0 && oldCount > 0 && newChain[newCount - 1] == oldChain[oldCount - 1]) {
        --newCount;
        --oldCount;
    }
    ZMResultEnum result = RESULT_OK;
    if (old) {
        old->mHover = 0;
        if (old->GetListener()) {
            result = old->GetListener()->OnFocus(false);
            if (result != RESULT_OK) {
                return result;
            }
        }
        for (int i = 0; i < oldCount; ++i) {
            oldChain[i]->mChildHover = 0;
            if (oldChain[i]->GetListener()) {
                result = oldChain[i]->GetListener()->OnChildFocus(false);
                if (result != RESULT_OK) {
                    return result;
                }
            }
        }
    }
    mHoverWidget = widget;
    if (mManager && widget) {
        Frame* focus = mManager->GetFocusFrame();
        // The nested call passes null, so it skips this block and does not hand the focus on
        // again.
        if (focus && focus != this) {
            result = focus->SetFocus(nullptr);
            if (result != RESULT_OK) {
                return result;
            }
        }
        mManager->SetFocusFrame(this);
    }
    if (widget) {
        widget->mHover = 1;
        if (widget->GetListener()) {
            result = widget->GetListener()->OnFocus(true);
            if (result != RESULT_OK) {
                return result;
            }
        }
        for (int i = 0; i < newCount; ++i) {
            newChain[i]->mChildHover = 1;
            if (newChain[i]->GetListener()) {
                result = newChain[i]->GetListener()->OnChildFocus(true);
                if (result != RESULT_OK) {
                    return result;
                }
            }
        }
    }
    return RESULT_OK;
}

}  // namespace widget
