#pragma once
// Headless widgets for the frame manager tests: frames and widgets whose
// layers are hit rectangles, with listeners that write what they hear into
// one shared journal ("name:event").
#include <string>
#include <vector>

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

namespace widgettest {

using Journal = std::vector<std::string>;

inline layer::RectHitLayer* MakeRect(float x, float y, float w, float h) {
    auto* rect = new layer::RectHitLayer();
    rect->EnableLocalBounds();
    rect->mX = x;
    rect->mY = y;
    rect->mWidth = w;
    rect->mHeight = h;
    return rect;
}

// Records every notice it receives; an answer other than 0 can be set per event.
class RecordingListener : public widget::WidgetListener {
public:
    RecordingListener(std::string name, Journal* journal) : mName(std::move(name)), mJournal(journal) {}

    ZMResultEnum Update(float) override { return Note("update"); }
    ZMResultEnum OnAttachFrame() override { return Note("attach-frame"); }
    ZMResultEnum OnDetachFrame() override { return Note("detach-frame"); }
    ZMResultEnum OnAttachManager() override { return Note("attach-manager"); }
    ZMResultEnum OnDetachManager() override { return Note("detach-manager"); }
    ZMResultEnum OnFocus(bool f) override { return Note(f ? "focus" : "unfocus"); }
    ZMResultEnum OnChildFocus(bool f) override { return Note(f ? "child-focus" : "child-unfocus"); }
    ZMResultEnum OnHiddenChanged(bool h) override { return Note(h ? "hidden" : "shown"); }
    ZMResultEnum OnKeyDown(std::int32_t) override { return Note("key"); }
    ZMResultEnum OnCapturedMouseDown(const widget::CaptureInfo&, const math::Point3&, std::int32_t) override {
        return Note("captured-down");
    }
    ZMResultEnum OnCapturedMouseUp(const widget::CaptureInfo& c, const math::Point3& p,
                                   std::int32_t b) override {
        Note("captured-up");
        return WidgetListener::OnCapturedMouseUp(c, p, b);
    }
    ZMResultEnum OnCapturedMouseMove(const widget::CaptureInfo& c, const math::Point3& p) override {
        Note("captured-move");
        return WidgetListener::OnCapturedMouseMove(c, p);
    }
    ZMResultEnum OnCapturedMouseDrag(const widget::CaptureInfo& c, const math::Point3& p) override {
        Note("captured-drag");
        return WidgetListener::OnCapturedMouseDrag(c, p);
    }

    ZMResultEnum Note(const std::string& what) {
        if (mJournal) mJournal->push_back(mName + ":" + what);
        return what == mFailOn ? RESULT_FAIL : RESULT_OK;
    }

    std::string mName;
    Journal* mJournal;
    std::string mFailOn;
};

// The hit-test part of a widget that also writes the widget-level presses.
class RecordingHitListener : public widget::WidgetHitTestListener {
public:
    RecordingHitListener(widget::Widget* w, RecordingListener* journal)
        : WidgetHitTestListener(w), mOut(journal) {}
    ZMResultEnum OnWidgetMouseDown(const math::Point3&, std::int32_t) override { return mOut->Note("down"); }
    ZMResultEnum OnWidgetMouseUp(const math::Point3&, std::int32_t) override { return mOut->Note("up"); }
    ZMResultEnum OnWidgetMouseMove(const math::Point3&) override { return mOut->Note("move"); }
    RecordingListener* mOut;
};

// A widget shown by an owned hit rectangle that reports to a recording listener.
class RectWidget : public widget::Widget {
public:
    RectWidget(const std::string& name, Journal* journal, float x, float y, float w, float h)
        : mRecorder(name, journal), mHit(this, &mRecorder) {
        layer::RectHitLayer* rect = MakeRect(x, y, w, h);
        rect->SetListener(&mHit);
        SetRootLayer(rect, true);
        SetListener(&mRecorder, false);
    }
    ~RectWidget() override {
        if (mDeletedFlag) *mDeletedFlag = true;
    }

    RecordingListener mRecorder;
    RecordingHitListener mHit;
    bool* mDeletedFlag = nullptr;
};

// A frame whose root rectangle and widget listener record, with activation notices.
class RecordingFrame : public widget::Frame {
public:
    RecordingFrame(const std::string& name, Journal* journal)
        : mRecorder(name, journal), mHit(this, &mRecorder) {
        SetListener(&mRecorder, false);
        GetRootRect()->SetListener(&mHit);
    }
    ~RecordingFrame() override {
        if (mDeletedFlag) *mDeletedFlag = true;
    }
    ZMResultEnum OnActivate() override { return mRecorder.Note("activate"); }
    ZMResultEnum OnDeactivate() override { return mRecorder.Note("deactivate"); }

    RecordingListener mRecorder;
    RecordingHitListener mHit;
    bool* mDeletedFlag = nullptr;
};

// Frames of a manager, bottom to top, as their recorder names.
inline std::vector<std::string> StackNames(const widget::FrameManager& manager) {
    std::vector<std::string> names;
    for (const auto& entry : manager.GetStack()) {
        names.push_back(static_cast<RecordingFrame*>(entry.frame)->mRecorder.mName);
    }
    return names;
}

}  // namespace widgettest
