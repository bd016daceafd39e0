// Buttons' state sequences and clicks, sliders' reports, dialogs shown and
// closed without effects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/Base/MemberDelegate.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/ButtonMediator.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/Slider.h"
#include "Tests/Core/Widget/WidgetFixture.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using widget::FrameManager;
using widgettest::Journal;

class RecordingMediator : public widget::ButtonMediator {
public:
    ZMResultEnum OnStateChanged(std::int32_t state) override {
        // Recorded before the answer is given, so a state that is then refused appears in the list
        // too.
        states.push_back(state);
        return state == refuse ? RESULT_FAIL : RESULT_OK;
    }
    std::vector<std::int32_t> states;
    // No state has the value -1, so nothing is refused until a test sets this.
    std::int32_t refuse = -1;
};

struct Clicks : widget::ButtonListener {
    ZMResultEnum OnClick(widget::Button*) override {
        ++count;
        return RESULT_OK;
    }
    int count = 0;
};

// A board with one 20 x 20 button at (10, 10), in a manager.
class Buttons : public testing::Test {
protected:
    void SetUp() override {
        // The board is far larger than the button, so the pointer can leave the button and still
        // be over the board.
        board.SetRect(0, 0, 200, 200);
        auto* rect = widgettest::MakeRect(10, 10, 20, 20);
        button.SetRootLayer(rect, true);
        // The mediator is a member of the fixture, so it is attached with false: with true the
        // button would delete it.
        mediator.Attach(&button, false);
        // The cast selects the hit-test base of the mediator. Through it the presses on the
        // rectangle arrive at the mediator, and so at the button.
        rect->SetListener(static_cast<widget::WidgetHitTestListener*>(&mediator));
        button.SetButtonListener(&clicks);
        board.AddChild(&button, nullptr);
        manager.AddFrame(&board, false, true, false);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, the button before the board and the board before
        // the manager. Both links are undone here, while all of them still exist.
        board.RemoveChild(&button, true);
        manager.RemoveFrame(&board, false, false);
    }

    FrameManager manager;
    widget::BaseBoard board;
    widget::Button button;
    RecordingMediator mediator;
    Clicks clicks;
};

TEST_F(Buttons, PressAndReleaseSequences) {
    struct Step {
        char kind;  // d press, g drag, u release, m move
        // The y is fixed at 20. The button spans 10 to 30, so x 20 is on it and 100 is off it.
        float x;
    };
    // The states are those the mediator is told, in order: 0 normal, 1 hover, 2 pressed. In "off
    // and back" the move gives 1, the press 2, the drag off 0, the drag back 2 and the release 1,
    // with one click because the release is over the button.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::int32_t> states;
        int clicks;
    };
    const Case cases[] = {
        // The pointer comes over the button (hover) before each press.
        {"off and back", {{'m', 20}, {'d', 20}, {'g', 100}, {'g', 20}, {'u', 20}}, {1, 2, 0, 2, 1}, 1},
        {"off and released", {{'m', 20}, {'d', 20}, {'g', 100}, {'u', 100}}, {1, 2, 0}, 0},
        {"hover, press, click", {{'m', 20}, {'d', 20}, {'u', 20}}, {1, 2, 1}, 1},
        // A move off the button while it is held changes nothing; the release
        // over it still clicks.
        {"moved off while held", {{'m', 20}, {'d', 20}, {'m', 100}, {'u', 20}}, {1, 2, 1}, 1},
        {"hover, leave", {{'m', 20}, {'m', 100}}, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The move that ended the case before may have added a state, such as the 0 for leaving
        // hover, so the list is emptied first.
        mediator.states.clear();
        clicks.count = 0;
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case 'd':
                    ASSERT_EQ(manager.OnMouseDown(s.x, 20, 1), RESULT_OK);
                    break;
                case 'g':
                    ASSERT_EQ(manager.OnMouseDrag(s.x, 20), RESULT_OK);
                    break;
                case 'u':
                    ASSERT_EQ(manager.OnMouseUp(s.x, 20, 1), RESULT_OK);
                    break;
                default:
                    ASSERT_EQ(manager.OnMouseMove(s.x, 20), RESULT_OK);
                    break;
            }
        }
        EXPECT_THAT(mediator.states, ElementsAreArray(c.states));
        EXPECT_EQ(clicks.count, c.clicks);
        // A release must end the capture; otherwise the next case would still send its events to
        // this button.
        EXPECT_EQ(manager.GetCapture().widget, nullptr);
        manager.OnMouseMove(150, 150);  // back to normal for the next case
        EXPECT_EQ(button.GetState(), widget::Button::STATE_NORMAL);
    }
}

TEST_F(Buttons, HidingAHoveredButtonAndShowingItAgain) {
    manager.OnMouseMove(20, 20);
    ASSERT_EQ(button.GetState(), widget::Button::STATE_HOVER);
    board.mHidden = 1;
    // Setting mHidden changes nothing on the button by itself; this call carries it down to the
    // children.
    ASSERT_EQ(board.PropagateHidden(), RESULT_OK);
    EXPECT_EQ(button.GetState(), widget::Button::STATE_NORMAL);
    board.mHidden = 0;
    ASSERT_EQ(board.PropagateHidden(), RESULT_OK);
    // The pointer is still at (20, 20), so the button returns to hover without another move.
    EXPECT_EQ(button.GetState(), widget::Button::STATE_HOVER);
}

TEST_F(Buttons, ARefusedStateChangeKeepsTheOldState) {
    mediator.refuse = widget::Button::STATE_PRESSED;
    // The mediator's refusal comes back as the result of the mouse event. No move goes before it,
    // so the button would have gone from normal straight to pressed.
    EXPECT_EQ(manager.OnMouseDown(20, 20, 1), RESULT_FAIL);
    EXPECT_EQ(button.GetState(), widget::Button::STATE_NORMAL);
    // No release event follows the refused press, so the capture is dropped by hand before the
    // teardown.
    manager.ReleaseCapture();
}

TEST_F(Buttons, TheClickDelegateRunsBeforeTheListenerAndCanStopIt) {
    struct Target {
        ZMResultEnum Hit(widget::Button*) {
            ++hits;
            return answer;
        }
        int hits = 0;
        ZMResultEnum answer = RESULT_OK;
    } target;
    // The owner deletes the delegate, but the delegate only points to `target`, so clicks may
    // happen only while the test body runs.
    button.SetClickDelegate(base::SharedOwner<widget::Button::ClickDelegate>(
        new base::MemberDelegate1<Target, widget::Button*, ZMResultEnum>(&target, &Target::Hit)));
    EXPECT_EQ(button.Click(), RESULT_OK);
    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(clicks.count, 1);
    target.answer = RESULT_FAIL;
    // The delegate's failure becomes the result of Click, and the listener is not called: its
    // count stays at 1.
    EXPECT_EQ(button.Click(), RESULT_FAIL);
    EXPECT_EQ(clicks.count, 1);
}

TEST(Button, WithoutListenerOrDelegateStatesStillChange) {
    FrameManager manager;
    widget::BaseBoard board;
    widget::Button button;
    // Made with new because the button takes it over below, unlike the fixture's mediator.
    widget::ButtonMediator* mediator = new widget::ButtonMediator();
    auto* rect = widgettest::MakeRect(0, 0, 10, 10);
    button.SetRootLayer(rect, true);
    mediator->Attach(&button, true);  // deleted with the button
    rect->SetListener(static_cast<widget::WidgetHitTestListener*>(mediator));
    board.AddChild(&button, nullptr);
    manager.AddFrame(&board, false, false, false);
    // Pressed without a move before it, so the state goes from normal to pressed and skips hover.
    EXPECT_EQ(manager.OnMouseDown(5, 5, 1), RESULT_OK);
    EXPECT_EQ(button.GetState(), widget::Button::STATE_PRESSED);
    EXPECT_EQ(manager.OnMouseUp(5, 5, 1), RESULT_OK);
    // Released over the button, which therefore ends in hover rather than normal.
    EXPECT_EQ(button.GetState(), widget::Button::STATE_HOVER);
    EXPECT_EQ(button.Click(), RESULT_OK);
    // Nothing here has set this, so it is the default of a new button.
    EXPECT_TRUE(button.mCaptureOnPress);
    board.RemoveChild(&button, true);
    manager.RemoveFrame(&board, false, false);
}

// A slider whose track is 100 pixels wide at (0, 0): the value follows the
// pointer while dragging and the knob follows values set from outside.
class TrackSlider : public widget::Slider, public widget::WidgetHitTestListener {
public:
    TrackSlider() : WidgetHitTestListener(this) {
        track = widgettest::MakeRect(0, 0, 100, 10);
        // The slider is its own hit-test listener, and the cast picks that base out of its two.
        track->SetListener(static_cast<widget::WidgetHitTestListener*>(this));
        SetRootLayer(track, true);
        knob = widgettest::MakeRect(0, 0, 4, 10);
        // A press on the knob must fall through to the track beneath it, which turns the position
        // into a value.
        knob->mHitTestable = 0;
        track->AddChild(knob);
        // With a range of 10 to 20 on 100 pixels, each pixel is worth 0.1.
        mMinimum = 10;
        mMaximum = 20;
    }
    // Runs before the Slider base is destroyed, so the knob goes while the track it hangs on still
    // exists.
    ~TrackSlider() override { delete knob; }
    float ValueAt(float x) const {
        // Positions off the track are held at its ends: 25 gives 10 + 10 * 0.25 = 12.5, 150 gives
        // 20 and a negative x gives 10.
        return mMinimum + (mMaximum - mMinimum) * std::clamp(x / 100.0f, 0.0f, 1.0f);
    }
    ZMResultEnum OnWidgetMouseDown(const math::Point3& p, std::int32_t) override {
        // The value is stored before it is reported, so a listener that reads the slider sees the
        // new one. The knob does not move on the press, only with a drag or a call of
        // OnValueChanged.
        mValue = ValueAt(p.x);
        return GetSliderListener()->OnSliderMoved(this, mValue);
    }
    ZMResultEnum OnValueChanged() override {
        // The inverse of ValueAt: 12.5 puts the knob at 25. The two limits must differ, or this
        // divides by zero.
        knob->SetX((mValue - mMinimum) / (mMaximum - mMinimum) * 100.0f);
        return RESULT_OK;
    }
    layer::RectHitLayer* track;
    layer::RectHitLayer* knob;
};

// Drags and releases reach the slider through its capture.
class SliderCapture : public widget::WidgetListener {
public:
    explicit SliderCapture(TrackSlider* s) : slider(s) {}
    ZMResultEnum OnCapturedMouseDrag(const widget::CaptureInfo&, const math::Point3& p) override {
        // The value comes first, because the knob is placed from it and the report carries it.
        slider->mValue = slider->ValueAt(p.x);
        slider->OnValueChanged();
        return slider->GetSliderListener()->OnSliderMoved(slider, slider->mValue);
    }
    ZMResultEnum OnCapturedMouseUp(const widget::CaptureInfo& c, const math::Point3& p,
                                   std::int32_t b) override {
        // The default handling of the release goes first. If it fails, its result is returned and
        // no change is reported.
        const ZMResultEnum result = WidgetListener::OnCapturedMouseUp(c, p, b);
        return result != RESULT_OK ? result
                                   : slider->GetSliderListener()->OnSliderChanged(slider, slider->mValue);
    }
    TrackSlider* slider;
};

TEST(Slider, ReportsMovesWhileDraggingAndTheChangeOnRelease) {
    FrameManager manager;
    widget::BaseBoard board;
    TrackSlider slider;
    SliderCapture capture(&slider);
    slider.SetListener(&capture, false);
    struct Reports {
        ZMResultEnum Moved(widget::Slider*, float v) {
            // Tenths as a whole number keep the text exact: 12.5 is logged as 125.
            log.push_back("moved " + std::to_string(int(v * 10)));
            return RESULT_OK;
        }
        ZMResultEnum Changed(widget::Slider*, float v) {
            log.push_back("changed " + std::to_string(int(v * 10)));
            return RESULT_OK;
        }
        std::vector<std::string> log;
    } reports;
    using D = base::MemberDelegate2<Reports, widget::Slider*, float, ZMResultEnum>;
    slider.SetMovedDelegate(
        base::SharedOwner<widget::Slider::ValueDelegate>(new D(&reports, &Reports::Moved)));
    slider.SetChangedDelegate(
        base::SharedOwner<widget::Slider::ValueDelegate>(new D(&reports, &Reports::Changed)));
    board.SetRect(0, 0, 200, 200);
    board.AddChild(&slider, nullptr);
    manager.AddFrame(&board, false, false, false);

    // On the track 25 is 12.5, 50 is 15, and 150 is held at 20. That gives three "moved" entries
    // and, on the release, one "changed" entry.
    ASSERT_EQ(manager.OnMouseDown(25, 5, 1), RESULT_OK);
    ASSERT_EQ(manager.OnMouseDrag(50, 5), RESULT_OK);
    ASSERT_EQ(manager.OnMouseDrag(150, 5), RESULT_OK);  // past the end: the maximum
    ASSERT_EQ(manager.OnMouseUp(150, 5, 1), RESULT_OK);
    EXPECT_THAT(reports.log, ElementsAre("moved 125", "moved 150", "moved 200", "changed 200"));
    EXPECT_FLOAT_EQ(slider.knob->GetPosition().x, 100.0f);

    // Set from outside: the knob follows, nothing is reported.
    slider.mValue = 12.5f;
    ASSERT_EQ(slider.OnValueChanged(), RESULT_OK);
    EXPECT_FLOAT_EQ(slider.knob->GetPosition().x, 25.0f);
    // OnValueChanged only places the knob, so the log keeps the four entries from the dragging.
    EXPECT_EQ(reports.log.size(), 4u);
    EXPECT_EQ(slider.SetUp(0), RESULT_OK);
    // The slider is destroyed before the board and the manager, so it is taken out first.
    board.RemoveChild(&slider, true);
    manager.RemoveFrame(&board, false, false);
}

class RecordingDialog : public widget::Dialog {
public:
    // The flag may be null, as it is for a dialog that lives on the stack.
    explicit RecordingDialog(Journal* j, bool* deleted = nullptr) : journal(j), deletedFlag(deleted) {
        SetRect(40, 40, 20, 20);
    }
    ~RecordingDialog() override {
        // The dialog may be deleted by the manager, and this flag lets a test see that without
        // touching the freed object.
        if (deletedFlag) *deletedFlag = true;
    }
    ZMResultEnum OnShown() override {
        journal->push_back("shown");
        return RESULT_OK;
    }
    ZMResultEnum OnWidgetMouseDown(const math::Point3&, std::int32_t) override {
        journal->push_back("dialog down");
        return RESULT_OK;
    }
    Journal* journal;
    bool* deletedFlag;
};

TEST(Dialog, ShownWhenAttachedModalAndRemovedAtOnceWhenClosed) {
    // Neither an empty name nor an unknown one has an effect, so both must behave alike, with
    // nothing to wait for on showing or closing.
    for (const char* name : {"", "no_effect_registered"}) {
        SCOPED_TRACE(name);
        Journal j;
        FrameManager manager;
        widgettest::RecordingFrame below("below", &j);
        below.SetRect(0, 0, 200, 200);
        manager.AddFrame(&below, false, true, false);
        bool deleted = false;
        auto* dialog = new RecordingDialog(&j, &deleted);
        dialog->SetName(name);
        // Only queued here; the dialog joins the stack in the next Update.
        manager.QueueAddFrame(dialog, widget::FRAME_MODAL, false);
        ASSERT_EQ(manager.Update(0.0f), RESULT_OK);
        // The first two entries come from adding `below`. It is still updated as the active frame
        // before the queue is applied, and loses its activation only once the dialog has been
        // shown.
        EXPECT_THAT(j, ElementsAre("below:attach-manager", "below:activate", "below:update", "shown",
                                   "below:deactivate"));
        EXPECT_EQ(manager.GetActiveFrame(), dialog);
        EXPECT_EQ(dialog->GetEffect(), nullptr);

        j.clear();
        // The dialog covers 40 to 60 in both directions, so this press lands on it.
        manager.OnMouseDown(50, 50, 1);
        manager.OnMouseDown(5, 5, 1);  // outside the dialog: blocked, the dialog stays active
        EXPECT_THAT(j, ElementsAre("dialog down"));
        EXPECT_EQ(manager.GetActiveFrame(), dialog);

        // Closed twice: the second removal finds nothing and the update goes on.
        ASSERT_EQ(dialog->Close(true), RESULT_OK);
        ASSERT_EQ(dialog->Close(true), RESULT_OK);
        EXPECT_EQ(manager.GetPendingRemoves().size(), 2u);
        // Close only queues the removal, so the dialog can still be used until the next Update
        // deletes it.
        EXPECT_FALSE(deleted);
        EXPECT_EQ(manager.Update(0.0f), RESULT_OK);
        EXPECT_TRUE(deleted);
        // The dialog is gone by now, and its pointer serves only as an address to search for.
        EXPECT_EQ(manager.FindEntry(dialog), nullptr);
        // Removing the dialog does not make `below` active again.
        EXPECT_EQ(manager.GetActiveFrame(), nullptr);
        manager.RemoveFrame(&below, false, false);
    }
}

TEST(Dialog, ClosedBeforeItsAddWasAppliedItStillGoes) {
    Journal j;
    FrameManager manager;
    bool deleted = false;
    auto* dialog = new RecordingDialog(&j, &deleted);
    manager.QueueAddFrame(dialog, widget::FRAME_MODAL, true);
    // The dialog already knows its manager from being queued, which is why this succeeds where the
    // loose one below fails.
    ASSERT_EQ(dialog->Close(true), RESULT_OK);
    // A single Update applies the add and then the removal, so the dialog is gone at the end of
    // it.
    ASSERT_EQ(manager.Update(0.0f), RESULT_OK);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(manager.GetStack().empty());
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);

    // A dialog no manager ever saw cannot be removed, and says so.
    RecordingDialog loose(&j);
    // Closed with false because the dialog is on the stack and must not be deleted.
    EXPECT_EQ(loose.Close(false), RESULT_FAIL);
}

}  // namespace
