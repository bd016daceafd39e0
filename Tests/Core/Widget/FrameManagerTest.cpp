// The frame manager headless: stack order by mode, modal blocking, the
// double-buffered queues, capture, hover and key focus, deferred deletion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "Tests/Core/Widget/WidgetFixture.h"

namespace {

using testing::ElementsAre;
using widget::FrameManager;
using widgettest::Journal;
using widgettest::RecordingFrame;
using widgettest::RectWidget;
using widgettest::StackNames;

// Removes every frame still in the stack (without deleting) so tests own their frames.
struct Detach {
    FrameManager& m;
    ~Detach() {
        while (!m.GetStack().empty()) m.RemoveFrame(m.GetStack().back().frame, false, false);
    }
};

TEST(FrameManager, StackIsOrderedByMode) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j), b("B", &j), c("C", &j), d("D", &j), e("E", &j), f("F", &j);
    Detach detach{m};  // before the frames die
    ASSERT_EQ(m.AddFrame(&a, false, false, false), RESULT_OK);
    ASSERT_EQ(m.AddFrame(&b, true, false, false), RESULT_OK);
    m.QueueAddFrame(&c, widget::FRAME_MODAL, false);
    ASSERT_EQ(m.Update(0.0f), RESULT_OK);
    EXPECT_THAT(StackNames(m), ElementsAre("A", "B", "C"));
    EXPECT_EQ(m.GetActiveFrame(), &c);  // a modal add activates whatever it was queued with

    ASSERT_EQ(m.AddFrame(&d, false, false, false), RESULT_OK);
    ASSERT_EQ(m.AddFrame(&e, true, false, false), RESULT_OK);
    EXPECT_THAT(StackNames(m), ElementsAre("A", "D", "B", "E", "C"));

    // Deferred adds wait for the update; a top frame still stays under the modal one.
    ASSERT_EQ(m.AddFrame(&f, true, true, true), RESULT_OK);
    EXPECT_EQ(m.FindEntry(&f), nullptr);
    ASSERT_EQ(m.Update(0.0f), RESULT_OK);
    EXPECT_THAT(StackNames(m), ElementsAre("A", "D", "B", "E", "F", "C"));
    EXPECT_EQ(a.GetManager(), &m);
}

TEST(FrameManager, AModalFrameBlocksInputBelowIt) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j), b("B", &j), c("C", &j);
    Detach detach{m};  // before the frames die
    a.SetRect(0, 0, 100, 100);
    b.SetRect(0, 0, 100, 100);
    c.SetRect(40, 40, 20, 20);
    m.AddFrame(&a, false, false, false);
    m.AddFrame(&b, true, false, false);
    m.QueueAddFrame(&c, widget::FRAME_MODAL, true);
    ASSERT_EQ(m.Update(0.0f), RESULT_OK);
    j.clear();

    ASSERT_EQ(m.OnMouseDown(50, 50, 1), RESULT_OK);  // inside C
    ASSERT_EQ(m.OnMouseDown(10, 10, 1), RESULT_OK);  // outside every layer of C
    EXPECT_THAT(j, ElementsAre("C:down"));
    EXPECT_EQ(m.GetActiveFrame(), &c);
    EXPECT_EQ(c.mActive, 1);

    // Once C leaves, the full-size top frame takes every press.
    ASSERT_EQ(m.RemoveFrame(&c, false, false), RESULT_OK);
    j.clear();
    ASSERT_EQ(m.OnMouseDown(10, 10, 1), RESULT_OK);
    EXPECT_THAT(j, ElementsAre("B:activate", "B:down"));
}

TEST(FrameManager, AnUnhandledPressDeactivatesAndAWidgetPressActivatesAgain) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j);
    RectWidget w("w", &j, 10, 10, 10, 10);
    Detach detach{m};  // before the frames die
    ASSERT_EQ(a.AddChild(&w, nullptr), RESULT_OK);
    ASSERT_EQ(m.AddFrame(&a, false, true, false), RESULT_OK);
    EXPECT_EQ(m.GetActiveFrame(), &a);
    ASSERT_EQ(m.OnMouseDown(50, 50, 1), RESULT_OK);
    EXPECT_EQ(m.GetActiveFrame(), nullptr);
    EXPECT_EQ(a.mActive, 0);
    ASSERT_EQ(m.OnMouseDown(15, 15, 1), RESULT_OK);
    EXPECT_EQ(m.GetActiveFrame(), &a);
    EXPECT_THAT(j, ElementsAre("w:attach-frame", "A:attach-manager", "w:attach-manager", "A:activate",
                               "A:deactivate", "A:activate", "w:down"));
    a.RemoveChild(&w, true);
}

TEST(FrameManager, QueuesAppliedInTheUpdateAndQueuedAgainFromListeners) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j), b("B", &j), c("C", &j);
    // A's update queues B; B's attachment (applied in the same pass) queues C:
    // C waits for the next turn of the same loop, still inside this update.
    struct Queuer : widgettest::RecordingListener {
        using RecordingListener::RecordingListener;
        FrameManager* m = nullptr;
        widget::Frame* next = nullptr;
        widget::FrameMode mode = widget::FRAME_NORMAL;
        ZMResultEnum Update(float) override {
            if (next) m->QueueAddFrame(next, mode, false), next = nullptr;
            return RESULT_OK;
        }
        ZMResultEnum OnAttachManager() override {
            if (next) m->QueueAddFrame(next, mode, false), next = nullptr;
            return Note("attach-manager");
        }
    };
    Queuer qa("A", &j), qb("B", &j);
    Detach detach{m};  // before the frames and their listeners die
    qa.m = qb.m = &m;
    qb.mode = widget::FRAME_MODAL;
    a.SetListener(&qa, false);
    b.SetListener(&qb, false);
    m.AddFrame(&a, false, false, false);
    qa.next = &b;
    qb.next = &c;
    ASSERT_EQ(m.Update(0.0f), RESULT_OK);
    EXPECT_THAT(StackNames(m), ElementsAre("A", "B", "C"));
    EXPECT_EQ(m.GetActiveFrame(), &c);
    EXPECT_TRUE(m.GetPendingAdds().empty());
}

TEST(FrameManager, ARemovalQueuedTwiceDeletesOnceAndTheUpdateGoesOn) {
    Journal j;
    FrameManager m;
    bool deleted = false, laterDeleted = false, widgetDeleted = false;
    auto* a = new RecordingFrame("A", &j);
    a->mDeletedFlag = &deleted;
    auto* later = new RecordingFrame("L", &j);
    later->mDeletedFlag = &laterDeleted;
    m.AddFrame(a, false, false, false);
    m.AddFrame(later, false, false, false);
    m.QueueRemoveFrame(a, true);
    m.QueueRemoveFrame(a, true);
    m.QueueRemoveFrame(later, true);
    auto* w = new RectWidget("w", &j, 0, 0, 1, 1);
    w->mDeletedFlag = &widgetDeleted;
    m.QueueDelete(w);
    EXPECT_EQ(m.Update(0.0f), RESULT_OK);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(laterDeleted);   // not skipped by the repeated entry
    EXPECT_TRUE(widgetDeleted);  // nor the deferred deletions
    EXPECT_TRUE(m.GetStack().empty());

    // Removing at once a frame that is not there still reports it.
    RecordingFrame stranger("S", &j);
    Detach detach{m};  // before the frames die
    EXPECT_EQ(m.RemoveFrame(&stranger, false, false), RESULT_FAIL);
}

TEST(FrameManager, WidgetsRemovedDuringAnUpdateAreDeletedAfterIt) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j);
    bool deleted = false;
    auto* w = new RectWidget("w", &j, 0, 0, 10, 10);
    w->mDeletedFlag = &deleted;
    a.AddChild(w, nullptr);
    struct Remover : widgettest::RecordingListener {
        using RecordingListener::RecordingListener;
        widget::Frame* frame = nullptr;
        widget::Widget* victim = nullptr;
        bool* deleted = nullptr;
        bool deletedDuringUpdate = false;
        ZMResultEnum Update(float) override {
            if (victim) {
                frame->RemoveChild(victim, true);
                frame->GetManager()->QueueDelete(victim);
                victim = nullptr;
            }
            deletedDuringUpdate = *deleted;
            return RESULT_OK;
        }
    } remover("A", &j);
    Detach detach{m};  // before the frame and its listener die
    remover.frame = &a;
    remover.victim = w;
    remover.deleted = &deleted;
    a.SetListener(&remover, false);
    m.AddFrame(&a, false, false, false);
    ASSERT_EQ(m.Update(0.0f), RESULT_OK);
    EXPECT_FALSE(remover.deletedDuringUpdate);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(a.GetChildren().empty());
}

TEST(FrameManager, CaptureTakesEveryEventAndItsReleaseRedispatchesTheMove) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j);
    RectWidget w("w", &j, 10, 10, 10, 10), v("v", &j, 30, 10, 10, 10);
    Detach detach{m};  // before the frames die
    w.mCaptureOnPress = 1;
    a.AddChild(&w, nullptr);
    a.AddChild(&v, nullptr);
    m.AddFrame(&a, false, false, false);
    j.clear();
    ASSERT_EQ(m.OnMouseDown(15, 15, 1), RESULT_OK);
    EXPECT_EQ(m.GetCapture().widget, &w);
    EXPECT_EQ(w.mCaptured, 1);
    ASSERT_EQ(m.OnMouseMove(35, 15), RESULT_OK);  // over v, but w holds the capture
    ASSERT_EQ(m.OnMouseDown(35, 15, 1), RESULT_OK);
    ASSERT_EQ(m.OnMouseUp(35, 15, 1), RESULT_OK);
    EXPECT_EQ(m.GetCapture().widget, nullptr);
    EXPECT_EQ(w.mCaptured, 0);
    // The release re-dispatches a move at the cursor: v gets the hover.
    EXPECT_THAT(j, ElementsAre("A:activate", "w:down", "w:captured-move", "w:captured-down", "w:captured-up",
                               "v:focus", "A:child-focus", "v:move"));
    EXPECT_EQ(a.GetHoverWidget(), &v);
    EXPECT_EQ(m.GetFocusFrame(), &a);
    a.RemoveChild(&w, true);
    a.RemoveChild(&v, true);
}

TEST(FrameManager, HoverNoticesBetweenSiblingsAndOffEverything) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j);
    RectWidget panel("panel", &j, 0, 0, 0, 0);
    RectWidget b1("b1", &j, 10, 10, 10, 10), b2("b2", &j, 30, 10, 10, 10);
    a.AddChild(&panel, nullptr);
    panel.AddChild(&b1, nullptr);
    panel.AddChild(&b2, nullptr);
    m.AddFrame(&a, false, false, false);
    j.clear();
    m.OnMouseMove(15, 15);
    m.OnMouseMove(35, 15);
    m.OnMouseMove(80, 80);
    EXPECT_THAT(j, ElementsAre("b1:focus", "panel:child-focus", "A:child-focus", "b1:move",  // into the panel
                               "b1:unfocus", "b2:focus", "b2:move",  // a sibling: no notice to the panel
                               "b2:unfocus", "panel:child-unfocus", "A:child-unfocus"));  // off everything
    EXPECT_EQ(a.GetHoverWidget(), nullptr);
    EXPECT_EQ(m.GetFocusFrame(), nullptr);
    EXPECT_EQ(panel.mChildHover, 0);

    // The hover moving to another frame clears it in the first one.
    RecordingFrame other("O", &j);
    RectWidget x("x", &j, 60, 60, 10, 10);
    Detach detach{m};  // before the frames die
    other.AddChild(&x, nullptr);
    m.AddFrame(&other, true, false, false);
    m.OnMouseMove(15, 15);
    j.clear();
    m.OnMouseMove(65, 65);
    EXPECT_THAT(j, ElementsAre("b1:unfocus", "panel:child-unfocus", "A:child-unfocus", "x:focus",
                               "O:child-focus", "x:move"));
    EXPECT_EQ(m.GetFocusFrame(), &other);
    other.RemoveChild(&x, true);
    panel.RemoveChild(&b1, true);
    panel.RemoveChild(&b2, true);
    a.RemoveChild(&panel, true);
}

TEST(FrameManager, KeyFocusIsTheFrameUntilItsWidgetIsRemoved) {
    Journal j;
    RecordingFrame a("A", &j);
    EXPECT_EQ(a.GetKeyFocus(), &a);
    RectWidget w("w", &j, 0, 0, 1, 1);
    a.AddChild(&w, nullptr);
    a.SetKeyFocus(&w);
    ASSERT_EQ(a.RemoveChild(&w, true), RESULT_OK);
    EXPECT_EQ(a.GetKeyFocus(), nullptr);
}

TEST(FrameManager, RemovingTheFrameOfACapturingWidgetReleasesTheCapture) {
    Journal j;
    FrameManager m;
    Detach detach{m};  // before the frames die
    // A dialog that deletes its widgets with itself, as the game's do.
    struct Owner : RecordingFrame {
        using RecordingFrame::RecordingFrame;
        ~Owner() override { ClearChildren(true, true, false); }
    };
    auto* a = new Owner("A", &j);
    auto* w = new RectWidget("w", &j, 10, 10, 10, 10);
    w->mCaptureOnPress = 1;
    a->AddChild(w, nullptr);
    m.AddFrame(a, false, false, false);
    ASSERT_EQ(m.OnMouseDown(15, 15, 1), RESULT_OK);
    ASSERT_EQ(m.GetCapture().widget, w);
    // The dialog goes while the button is held.
    m.QueueRemoveFrame(a, true);
    ASSERT_EQ(m.Update(0.0f), RESULT_OK);
    EXPECT_EQ(m.GetCapture().widget, nullptr);
    // Under the sanitizer a call into the deleted widget would be caught here.
    EXPECT_EQ(m.OnMouseMove(16, 16), RESULT_OK);
    EXPECT_EQ(m.OnMouseUp(16, 16, 1), RESULT_OK);
}

TEST(FrameManager, DestroyingChildrenClearsTheHoverPointer) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j);
    Detach detach{m};  // before the frames die
    auto* w = new RectWidget("w", &j, 10, 10, 10, 10);
    a.AddChild(w, nullptr);
    m.AddFrame(&a, false, false, false);
    m.OnMouseMove(15, 15);
    ASSERT_EQ(a.GetHoverWidget(), w);
    ASSERT_EQ(a.ClearChildren(true, false, false), RESULT_OK);
    EXPECT_EQ(a.GetHoverWidget(), nullptr);
    EXPECT_EQ(m.OnMouseMove(80, 80), RESULT_OK);  // no notice to the deleted widget
}

TEST(FrameManager, AListenerFailureEndsTheUpdateAndIsHandedUp) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j), b("B", &j);
    Detach detach{m};  // before the frames die
    a.mRecorder.mFailOn = "update";
    m.AddFrame(&a, false, false, false);
    m.QueueAddFrame(&b, widget::FRAME_NORMAL, false);
    EXPECT_EQ(m.Update(0.0f), RESULT_FAIL);
    EXPECT_EQ(m.FindEntry(&b), nullptr);  // the queue waits for a pass that gets there
    a.mRecorder.mFailOn.clear();
    EXPECT_EQ(m.Update(0.0f), RESULT_OK);
    EXPECT_NE(m.FindEntry(&b), nullptr);
}

}  // namespace

namespace {

TEST(FrameManager, KeysGoToTheActiveFramesKeyFocusOrNowhere) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j), b("B", &j);
    RectWidget field("field", &j, 0, 0, 10, 10);
    a.AddChild(&field, nullptr);
    Detach detach{m};
    EXPECT_EQ(m.GetKeyFocusListener(), nullptr);  // no active frame: dropped
    m.AddFrame(&a, false, true, false);
    m.AddFrame(&b, false, false, false);
    EXPECT_EQ(m.GetKeyFocusListener(), &a.mRecorder);  // the frame itself by default
    a.SetKeyFocus(&field);
    EXPECT_EQ(m.GetKeyFocusListener(), &field.mRecorder);
    m.ActivateFrame(&b);
    EXPECT_EQ(m.GetKeyFocusListener(), &b.mRecorder);
    b.SetKeyFocus(nullptr);
    EXPECT_EQ(m.GetKeyFocusListener(), nullptr);
    a.RemoveChild(&field, true);
}

TEST(FrameManager, DrawsTheFramesBottomToTopAndStopsAtAFailure) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j), b("B", &j), c("C", &j);
    struct Drawer : widgettest::RecordingListener {
        using RecordingListener::RecordingListener;
        ZMResultEnum OnPreDraw(render::Graphics*, layer::Layer*) override { return Note("pre"); }
        ZMResultEnum OnPostDraw(render::Graphics*, layer::Layer*) override { return Note("post"); }
    } da("A", &j), db("B", &j), dc("C", &j);
    a.SetListener(&da, true);
    b.SetListener(&db, true);
    c.SetListener(&dc, true);
    Detach detach{m};
    m.AddFrame(&c, true, false, false);
    m.AddFrame(&b, false, false, false);
    m.AddFrame(&a, false, false, false);
    j.clear();
    ASSERT_EQ(m.Draw(nullptr), RESULT_OK);
    EXPECT_THAT(j, ElementsAre("B:pre", "B:post", "A:pre", "A:post", "C:pre", "C:post"));
    j.clear();
    da.mFailOn = "pre";
    EXPECT_EQ(m.Draw(nullptr), RESULT_FAIL);
    EXPECT_THAT(j, ElementsAre("B:pre", "B:post", "A:pre"));
}

TEST(FrameManager, DestroyAllFramesDetachesAndDeletesEveryFrame) {
    Journal j;
    FrameManager m;
    bool deletedA = false, deletedB = false;
    auto* a = new RecordingFrame("A", &j);
    auto* b = new RecordingFrame("B", &j);
    a->mDeletedFlag = &deletedA;
    b->mDeletedFlag = &deletedB;
    RectWidget w("w", &j, 0, 0, 1, 1);
    b->AddChild(&w, nullptr);
    m.AddFrame(a, false, true, false);
    m.AddFrame(b, true, false, false);
    j.clear();
    ASSERT_EQ(m.DestroyAllFrames(), RESULT_OK);
    EXPECT_THAT(j, ElementsAre("A:detach-manager", "B:detach-manager", "w:detach-manager"));
    EXPECT_TRUE(deletedA);
    EXPECT_TRUE(deletedB);
    EXPECT_TRUE(m.GetStack().empty());
    EXPECT_EQ(m.GetActiveFrame(), nullptr);
}

}  // namespace

namespace {

TEST(FrameManager, AChildRemovedWithoutFocusClearingStillTakesItsHoverAlong) {
    Journal j;
    FrameManager m;
    RecordingFrame a("A", &j);
    RectWidget stays("stays", &j, 30, 10, 10, 10);
    a.AddChild(&stays, nullptr);
    Detach detach{m};
    auto* w = new RectWidget("w", &j, 10, 10, 10, 10);
    a.AddChild(w, nullptr);
    a.SetKeyFocus(w);
    m.AddFrame(&a, false, false, false);
    m.OnMouseMove(15, 15);
    ASSERT_EQ(a.GetHoverWidget(), w);
    j.clear();
    ASSERT_EQ(a.RemoveChild(w, false), RESULT_OK);
    EXPECT_EQ(a.GetHoverWidget(), nullptr);
    EXPECT_EQ(a.GetKeyFocus(), nullptr);
    m.QueueDelete(w);
    ASSERT_EQ(m.Update(0.0f), RESULT_OK);
    EXPECT_EQ(m.OnMouseMove(35, 15), RESULT_OK);  // no notice to the deleted widget
    EXPECT_EQ(a.GetHoverWidget(), &stays);
    a.RemoveChild(&stays, true);
}

}  // namespace
