// The skinned widgets over the real frame manager: the push button's hover and
// press animations and clicks, the switch button's selection, the slider's
// value and knob position, its glide, drag and release reports, and the
// dialog base's showing, closing and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/SliderListener.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/QuenbyButton.h"
#include "Source/TD/QuenbyDialog.h"
#include "Source/TD/QuenbySlider.h"
#include "Source/TD/QuenbySwitchButton.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;

// Counts the clicks a button reports, so a test can tell one click from none or two.
struct Clicks : widget::ButtonListener {
    ZMResultEnum OnClick(widget::Button*) override {
        ++count;
        return RESULT_OK;
    }
    int count = 0;
};

// Every report as "moved 0.5" or "changed 1"; refuses values while refuse is set.
struct Reports : widget::SliderListener {
    ZMResultEnum OnSliderChanged(widget::Slider*, float value) override { return note("changed", value); }
    ZMResultEnum OnSliderMoved(widget::Slider*, float value) override { return note("moved", value); }
    // Values are logged in rounded thousandths, which keeps float noise out of the comparisons:
    // 0.5 is logged as "moved 500" and 1 as "changed 1000". The line is logged before the answer
    // is given, so a refused value is on record too.
    ZMResultEnum note(const char* what, float value) {
        lines.push_back(std::string(what) + " " + std::to_string(std::lround(value * 1000.0f)));
        return refuse ? RESULT_FAIL : RESULT_OK;
    }
    // Hands over the reports and leaves the list empty, so each check sees just what came since
    // the last one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    std::vector<std::string> lines;
    bool refuse = false;
};

// Puts real widgets on a board inside the game's own frame manager, so mouse events take the same
// road as in the game. Tests send events through manager() and pass time with update(), which
// makes the animations exact.
class Widgets : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        // The expected numbers in the tests come from these rectangles. The normal image spans 100
        // to 140 by 50 to 70 and the over image is 2 pixels larger on each side, so both are
        // centred on (120, 60).
        tdtest::writeLayerFolder("td/widgets",
                                 {
                                     {.name = "normal", .x = 100, .y = 50, .width = 40, .height = 20},
                                     {.name = "over", .x = 98, .y = 48, .width = 44, .height = 24},
                                     {.name = "selected", .x = 98, .y = 48, .width = 44, .height = 24},
                                     {.name = "deco", .x = 0, .y = 0, .width = 4, .height = 4},
                                     {.name = "bar", .x = 392, .y = 280, .width = 300, .height = 28},
                                     {.name = "knob", .x = 392, .y = 274, .width = 40, .height = 40},
                                     {.name = "bar_narrow", .x = 392, .y = 280, .width = 42, .height = 28},
                                     {.name = "bar_tiny", .x = 392, .y = 280, .width = 30, .height = 28},
                                     {.name = "text/place", .x = 200, .y = 100, .width = 300, .height = 51},
                                 });
        // Set before the layout is opened and the widgets load their pictures.
        render.hitMasks = true;
        game();  // controls load their pictures through the application's renderer
        layout.reset(file::FileManager::GetInstance()->OpenImageContainer(u"td/widgets"));
        ASSERT_NE(layout, nullptr);
        board.SetRect(0, 0, 1024, 768);
        manager().AddFrame(&board, false, true, false);
    }
    void TearDown() override {
        // Two passes: the widgets all leave the board before the first is deleted, so the board
        // never holds a dead child.
        for (widget::Widget* child : added) board.RemoveChild(child, true);
        for (widget::Widget* child : added) delete child;
        // The board is a member and outlives this method, but the manager belongs to the game, so
        // the two are parted here.
        manager().RemoveFrame(&board, false, false);
        // Tests that made no particle system find null here. Where there is one, it goes after the
        // widgets, whose glint uses its emitters, and before the base class tears down.
        if (render::ParticleSystem* particles = render::ParticleSystem::PeekInstance()) {
            particles->ReleaseAtlases();
            delete particles;
        }
        layout.reset();
        tdtest::ScreenTest::TearDown();
    }
    widget::FrameManager& manager() { return *game().GetFrameManager(); }
    // The board's widgets, as the frame manager updates them each frame.
    void update(float dt) { static_cast<widget::Widget&>(board).Update(dt); }
    template <class W>
    W* add(std::unique_ptr<W> widget) {
        // The fixture takes over ownership through the added list. The returned pointer stays good
        // until TearDown, and the caller must not delete it.
        W* raw = widget.release();
        board.AddChild(raw, nullptr);
        added.push_back(raw);
        return raw;
    }
    std::unique_ptr<QuenbyButton> button() {
        auto b = std::make_unique<QuenbyButton>();
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in
        // a function that returns one.
        EXPECT_EQ(b->create(layout.get(), u"normal", u"over", u"deco"), RESULT_OK);
        return b;
    }
    std::unique_ptr<QuenbySlider> slider(const char16_t* bar = u"bar") {
        auto s = std::make_unique<QuenbySlider>();
        EXPECT_EQ(s->create(layout.get(), bar, u"knob"), RESULT_OK);
        return s;
    }

    std::unique_ptr<file::ImageContainer> layout;
    widget::BaseBoard board;
    std::vector<widget::Widget*> added;
};

// One button is taken through hover, press, click and leaving. The checks build on each other:
// each stage starts from the values the one before it left behind.
TEST_F(Widgets, APushButtonFadesToItsOverImageAndShrinksWhilePressed) {
    QuenbyButton* b = add(button());
    Clicks clicks;
    b->SetButtonListener(&clicks);
    // Centred on the united rectangle of its images.
    EXPECT_FLOAT_EQ(b->GetPosition().x, 120.0f);
    EXPECT_FLOAT_EQ(b->GetPosition().y, 60.0f);
    // Images are placed relative to the button's centre: the over image starts at 98, and 98 - 120
    // = -22.
    EXPECT_FLOAT_EQ(b->image(QuenbyButton::IMAGE_OVER)->GetPosition().x, -22.0f);
    // The button has a type of its own, yet still answers as a kind of widget::Button.
    EXPECT_TRUE(b->GetTypeId().IsA(widget::Button().GetTypeId()));
    EXPECT_FALSE(b->GetTypeId() == widget::Button().GetTypeId());
    // One image at a time takes the pointer. On hover the role passes to the over image, so the
    // area that reacts is the one being shown.
    EXPECT_EQ(b->image(QuenbyButton::IMAGE_NORMAL)->mHitTestable, 1u);
    EXPECT_EQ(b->image(QuenbyButton::IMAGE_OVER)->mHitTestable, 0u);

    manager().OnMouseMove(120, 60);
    EXPECT_EQ(b->GetState(), widget::Button::STATE_HOVER);
    EXPECT_EQ(b->image(QuenbyButton::IMAGE_NORMAL)->mHitTestable, 0u);
    EXPECT_EQ(b->image(QuenbyButton::IMAGE_OVER)->mHitTestable, 1u);
    struct Step {
        float dt;
        float hover;
        float normalAlpha;
    };
    // Full hover in a third of a second; the normal image fades in the last tenth.
    const Step steps[] = {
        {0.1f, 0.3f, 1.0f}, {0.2f, 0.9f, 1.0f}, {1.0f / 60.0f, 0.95f, 0.5f}, {1.0f, 1.0f, 0.0f}};
    // The steps add up. Hover grows by 3 a second: 0.3, then 0.9, then 0.05 more in a sixtieth of
    // a second. At 0.95 half of the last tenth is left, so the normal image stands at 0.5. The
    // last step overshoots and is held at 1.
    for (const Step& s : steps) {
        update(s.dt);
        EXPECT_NEAR(b->mHover, s.hover, 1e-4f);
        EXPECT_NEAR(b->image(QuenbyButton::IMAGE_OVER)->mAlpha, s.hover, 1e-4f);
        EXPECT_NEAR(b->image(QuenbyButton::IMAGE_NORMAL)->mAlpha, s.normalAlpha, 1e-3f);
    }
    // Fully pressed in 0.2 s: 0.95 of its size.
    manager().OnMouseDown(120, 60, 1);
    EXPECT_EQ(b->GetState(), widget::Button::STATE_PRESSED);
    update(0.1f);
    // Press grows by 5 a second, so 0.1 s gives 0.5, and half of the 0.05 shrink leaves a scale of
    // 0.975.
    EXPECT_NEAR(b->mPress, 0.5f, 1e-5f);
    EXPECT_NEAR(b->GetScale().x, 0.975f, 1e-5f);
    update(0.1f);
    EXPECT_NEAR(b->GetScale().x, 0.95f, 1e-5f);
    EXPECT_FLOAT_EQ(b->GetScale().z, 0.0f);
    manager().OnMouseUp(120, 60, 1);
    EXPECT_EQ(clicks.count, 1);
    // The press runs back at the same pace, so 0.2 s brings the full size back.
    update(0.2f);
    EXPECT_NEAR(b->GetScale().x, 1.0f, 1e-5f);
    // Leaving: the hover fades back.
    manager().OnMouseMove(500, 500);
    // From full hover, 0.1 s at 3 a second takes off 0.3.
    update(0.1f);
    EXPECT_NEAR(b->mHover, 0.7f, 1e-4f);
    // A press beside it and a release over it is no click.
    manager().OnMouseDown(500, 500, 1);
    manager().OnMouseUp(120, 60, 1);
    EXPECT_EQ(clicks.count, 1);
}

// While checked, the switch takes no hover, press or click from the pointer; once unchecked, it
// behaves as a button again.
TEST_F(Widgets, ASelectedSwitchIgnoresThePointer) {
    auto made = std::make_unique<QuenbySwitchButton>();
    // Created before it is added, so that a failed create ends the test with the widget still
    // owned by its unique_ptr.
    ASSERT_EQ(made->create(layout.get(), u"normal", u"over", u"selected", u"deco"), RESULT_OK);
    QuenbySwitchButton* s = add(std::move(made));
    Clicks clicks;
    s->SetButtonListener(&clicks);
    EXPECT_FLOAT_EQ(s->image(QuenbySwitchButton::IMAGE_SELECTED)->mAlpha, 0.0f);
    EXPECT_FLOAT_EQ(s->image(QuenbySwitchButton::IMAGE_NORMAL)->mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(s->image(QuenbySwitchButton::IMAGE_OVER)->mAlpha, 0.0f);

    s->setChecked(true);
    // A complete click on the switch's centre, which would count if the switch were not checked.
    manager().OnMouseMove(120, 60);
    manager().OnMouseDown(120, 60, 1);
    manager().OnMouseUp(120, 60, 1);
    EXPECT_EQ(clicks.count, 0);
    EXPECT_EQ(s->GetState(), widget::Button::STATE_NORMAL);
    // The selected value grows by 5 a second, so 0.1 s gives 0.5. Ten times that is held at 1 for
    // the selected image, while the normal image keeps the remaining 0.5.
    update(0.1f);
    // The selected image comes in ten times as fast over its first tenth.
    EXPECT_NEAR(s->mSelectedValue, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(s->image(QuenbySwitchButton::IMAGE_SELECTED)->mAlpha, 1.0f);
    EXPECT_NEAR(s->image(QuenbySwitchButton::IMAGE_NORMAL)->mAlpha, 0.5f, 1e-5f);
    // At that pace the value goes to 0.6 and would then pass 1, so the normal image ends at
    // exactly 0.
    update(0.02f);
    update(0.1f);
    EXPECT_NEAR(s->image(QuenbySwitchButton::IMAGE_NORMAL)->mAlpha, 0.0f, 1e-5f);

    s->setChecked(false);
    // The pointer already rests on the switch, so it is moved off and back to make it enter anew.
    manager().OnMouseMove(500, 500);
    manager().OnMouseMove(120, 60);
    EXPECT_EQ(s->GetState(), widget::Button::STATE_HOVER);
    // A whole second is long enough for the selection to fade and the hover to fill, so the end
    // state is what gets checked.
    update(1.0f);
    // Hovered, it grows to 1.1 and shows its over image.
    EXPECT_NEAR(s->GetScale().x, 1.1f, 1e-5f);
    EXPECT_NEAR(s->image(QuenbySwitchButton::IMAGE_OVER)->mAlpha, 1.0f, 1e-5f);
    EXPECT_NEAR(s->image(QuenbySwitchButton::IMAGE_NORMAL)->mAlpha, 0.0f, 1e-5f);
    manager().OnMouseDown(120, 60, 1);
    manager().OnMouseUp(120, 60, 1);
    EXPECT_EQ(clicks.count, 1);
}

// Checks both directions, value to position and position to value, including ranges and bars with
// no room, where a plain division would be by zero.
TEST_F(Widgets, TheKnobFollowsTheValueAndTheValueTheKnob) {
    struct Case {
        const char* name;
        const char16_t* bar;
        float minimum;
        float maximum;
        // The left end is half the knob inside the bar: -150 + 20 = -130. The right end keeps 2
        // pixels more: 150 - 20 - 2 = 128. A 42 wide bar gives -21 + 20 = -1 and 21 - 20 - 2 = -1,
        // so the two ends meet.
        float knobMin;  // in the control's space
        float knobMax;
    };
    // The bar spans 392..692 and the knob is 40 wide: the control's centre is
    // (542, 294), so the knob's centre runs from -130 to 128.
    const Case cases[] = {
        {"0 to 1", u"bar", 0.0f, 1.0f, -130.0f, 128.0f},
        {"10 to 20", u"bar", 10.0f, 20.0f, -130.0f, 128.0f},
        {"no range", u"bar", 5.0f, 5.0f, -130.0f, 128.0f},
        // No wider than the knob and its margin: the knob cannot move.
        {"bar of knob + 2", u"bar_narrow", 0.0f, 1.0f, -1.0f, -1.0f},
        {"bar narrower than the knob", u"bar_tiny", 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This slider is not put on the board; the unique_ptr frees it at the end of each case.
        std::unique_ptr<QuenbySlider> s = slider(c.bar);
        EXPECT_FLOAT_EQ(s->mKnobMinX, c.knobMin);
        EXPECT_FLOAT_EQ(s->mKnobMaxX, c.knobMax);
        // Fresh: the maximum of 0..1, the knob at its end.
        EXPECT_FLOAT_EQ(s->mValue, 1.0f);
        EXPECT_FLOAT_EQ(s->knobHolder()->GetPosition().x, c.knobMax);
        s->mMinimum = c.minimum;
        s->mMaximum = c.maximum;
        for (float t : {0.0f, 0.25f, 1.0f}) {
            const float value = c.minimum + (c.maximum - c.minimum) * t;
            s->mValue = value;
            // Writing mValue alone moves nothing. This call brings the knob and the drawn part of
            // the bar into line with it.
            s->OnValueChanged();
            const float x = s->knobHolder()->GetPosition().x;
            // For 10 to 20 at t = 0.25 the value is 12.5 and the knob stands at -130 + 258 * 0.25
            // = -65.5. With an empty range there is no fraction to work out, and the knob goes to
            // its left end.
            const float expected =
                c.maximum == c.minimum ? c.knobMin : c.knobMin + (c.knobMax - c.knobMin) * t;
            EXPECT_FLOAT_EQ(x, expected);
            // The bar is drawn from its left edge to the knob's centre.
            EXPECT_FLOAT_EQ(s->bar()->mSource.width,
                            std::clamp(x - s->bar()->GetPosition().x, 0.0f,
                                       static_cast<float>(s->bar()->GetImage()->GetWidth())));
            const float back = s->valueAt(x);
            // An empty range or a knob without travel would give 0 / 0 if the ends were not
            // handled apart.
            EXPECT_FALSE(std::isnan(back));
            if (c.knobMax > c.knobMin) {
                EXPECT_NEAR(back, c.maximum == c.minimum ? c.minimum : value, 1e-4f);
            } else {
                // With no travel a position says nothing about the value, so the answer is the
                // minimum, even where the value set was the maximum.
                EXPECT_FLOAT_EQ(back, c.minimum);
            }
        }
    }
}

// A press away from the knob starts a glide instead of a jump. Reports are "moved" on the way and
// while the button is held; the one "changed" comes when the glide is over and the button is up,
// whichever happens last.
TEST_F(Widgets, APressOnTheBarGlidesTheKnobThereAndReportsOnTheWay) {
    QuenbySlider* s = add(slider());
    Reports reports;
    s->SetSliderListener(&reports);
    // Starts the knob at its left end, since a fresh slider stands at its maximum.
    s->mValue = 0.0f;
    s->OnValueChanged();
    // 100 pixels right of the knob (at -130 + 542 = 412): 0.5 s at 200 a second.
    manager().OnMouseDown(512, 294, 1);
    EXPECT_TRUE(s->isGliding());
    EXPECT_FLOAT_EQ(s->mGlideDuration, 0.5f);
    update(0.25f);
    // Half way in time, half way on the cosine ease.
    EXPECT_NEAR(s->knobHolder()->GetPosition().x, -80.0f, 1e-3f);
    // The knob has covered 50 of its 258 pixels, so the report reads "moved 194".
    EXPECT_EQ(reports.take(),
              (std::vector<std::string>{"moved " + std::to_string(std::lround(50.0f / 258.0f * 1000))}));
    // The knob does not shrink while it glides.
    EXPECT_FLOAT_EQ(s->knobHolder()->GetScale().x, 1.0f);
    // A drag meanwhile only moves the goal; the release reports nothing yet.
    manager().OnMouseDrag(562, 294);
    // 562 - 542 = 20 in the control's space, where the press had set -30. The duration stays as it
    // was, so the next quarter second still ends the glide.
    EXPECT_FLOAT_EQ(s->mGlideTarget, 20.0f);
    EXPECT_TRUE(reports.take().empty());
    manager().OnMouseUp(562, 294, 1);
    EXPECT_TRUE(reports.take().empty());
    // The button is already up on arrival, so the glide itself sends the final "changed".
    update(0.25f);
    EXPECT_FALSE(s->isGliding());
    EXPECT_FLOAT_EQ(s->knobHolder()->GetPosition().x, 20.0f);
    // From -130 to 20 is 150 of 258 pixels, which is 581 thousandths.
    const std::string settled = std::to_string(std::lround(150.0f / 258.0f * 1000));
    EXPECT_EQ(reports.take(), (std::vector<std::string>{"changed " + settled}));
    EXPECT_NEAR(s->mValue, 150.0f / 258.0f, 1e-5f);

    // Held to the end: the last report is a move, the release settles it.
    manager().OnMouseDown(412, 294, 1);
    // The knob has 150 pixels to go back, 0.75 s at 200 a second, so one second surely ends the
    // glide while the button is still down.
    update(1.0f);
    EXPECT_EQ(reports.take().back().substr(0, 5), "moved");
    manager().OnMouseUp(412, 294, 1);
    EXPECT_EQ(reports.take(), (std::vector<std::string>{"changed 0"}));
}

// A press on the knob itself drags it at once, without a glide. The listener's answer decides
// whether the value offered is stored.
TEST_F(Widgets, TheKnobIsDraggedShrunkAndARefusedValueIsNotStored) {
    QuenbySlider* s = add(slider());
    Reports reports;
    s->SetSliderListener(&reports);
    s->mValue = 0.5f;
    s->OnValueChanged();
    // Half of the travel is -130 + 129 = -1, which is 541 on the screen. The press 5 pixels to the
    // right is well inside the 40 wide knob.
    const float knob = s->knobHolder()->GetPosition().x + 542.0f;
    // Grabbed 5 pixels right of its centre; the grab keeps that distance.
    manager().OnMouseDown(knob + 5.0f, 294, 1);
    EXPECT_FALSE(s->isGliding());
    EXPECT_EQ(s->mKnobHeld, 1u);
    // The knob shrinks twice as fast as a push button: half of the way in 0.05 s, and all of it in
    // 0.1 s.
    update(0.05f);
    EXPECT_NEAR(s->knobHolder()->GetScale().x, 0.975f, 1e-5f);
    update(0.1f);
    EXPECT_NEAR(s->knobHolder()->GetScale().x, 0.95f, 1e-5f);
    // 25.8 of 258 pixels is a tenth of the range, so 0.5 becomes 0.6. The 5 pixels of the grab
    // cancel out.
    manager().OnMouseDrag(knob + 5.0f + 25.8f, 294);
    EXPECT_NEAR(s->mValue, 0.6f, 1e-4f);
    EXPECT_EQ(reports.take().size(), 1u);
    // Past the end: clamped to the maximum.
    manager().OnMouseDrag(1000, 294);
    EXPECT_NEAR(s->mValue, 1.0f, 1e-5f);
    reports.take();
    reports.refuse = true;
    // The release is worked out from where the pointer is now, back at the grab point, so 0.5 is
    // offered. The listener refuses it and the stored value stays at 1.
    manager().OnMouseUp(knob + 5.0f, 294, 1);
    EXPECT_EQ(reports.take(), (std::vector<std::string>{"changed 500"}));
    EXPECT_NEAR(s->mValue, 1.0f, 1e-5f);  // refused: kept
    // A refusal holds back the value, not the release: the knob is let go and grows again.
    EXPECT_EQ(s->mKnobHeld, 0u);
    update(0.2f);
    EXPECT_NEAR(s->knobHolder()->GetScale().x, 1.0f, 1e-5f);
}

// The glint's emitter is followed through pointing at the slider and leaving it.
TEST_F(Widgets, TheGlintShowsWhileTheSliderIsPointedAtOrGliding) {
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    // The emitter is written and loaded before the slider is created, and the slider must then
    // come with a glint.
    ASSERT_TRUE(testsupport::WriteFile("td/fx/glint.ptc",
                                       "ptc 1\natlas \"glint.png\" 8 8\nemitter \"blik_1\"\n  particles\n"
                                       "    frame 0 0 8 8\n    burst 0 1\n    life 500\n  end\nend\n"));
    particles->SetFolder("td/fx/");
    ASSERT_EQ(particles->LoadFile("glint.ptc", &render), RESULT_OK);
    QuenbySlider* s = add(slider());
    ASSERT_NE(s->mGlint, nullptr);
    auto* emitter = static_cast<render::ParticleEmitter*>(s->mGlint->GetEmitter());
    update(0.1f);
    EXPECT_EQ(emitter->GetPlayState(), render::ParticleEmitter::STATE_STOPPED);
    // On the bar but off the knob, which stands at its right end from 650 to 690, so the whole
    // control counts as pointed at.
    manager().OnMouseMove(600, 294);
    update(0.1f);
    EXPECT_EQ(s->mGlintOn, 1u);
    EXPECT_EQ(emitter->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
    manager().OnMouseMove(600, 600);
    update(0.1f);
    EXPECT_EQ(s->mGlintOn, 0u);
    // Asks just that it no longer plays, not that it is already stopped.
    EXPECT_NE(emitter->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
}

// A dialog over the test's layout with one text.
class TextDialog : public QuenbyDialog {
public:
    // The text pointer is filled last, so it stays null if the layout cannot be opened.
    ZMResultEnum Init() override {
        const ZMResultEnum result =
            OpenLayout(u"td/widgets", this, static_cast<widget::WidgetHitTestListener*>(this));
        if (result != RESULT_OK) return result;
        return addLocalizedText(u"text/place", u"greeting", hudServices().fontMain42_3, &text);
    }
    layer::TextLayer* text = nullptr;
};

// Follows a dialog from creation to deletion: hidden at first, shown when the manager takes it in,
// hidden again by Close and gone after the next update.
TEST_F(Widgets, ADialogIsHiddenUntilShownAndPlacesItsTexts) {
    // Loaded before Init, which looks up the text of the key.
    LocalStrings::GetInstance()->loadText("greeting;Hello\n");
    auto* dialog = new TextDialog();
    EXPECT_EQ(dialog->mHidden, 1u);
    ASSERT_EQ(dialog->Init(), RESULT_OK);
    ASSERT_NE(dialog->text, nullptr);
    EXPECT_EQ(N(dialog->text->mText), "Hello");
    EXPECT_EQ(dialog->text->mLayout.alignment, render::TextLayout::ALIGN_CENTER);
    // Centred on the layer (350, 125.5), snapped to whole pixels: 50 x 20 from (325, 115).
    EXPECT_FLOAT_EQ(dialog->text->GetPosition().x, 350.0f);
    // The layer's middle is 100 + 51 / 2 = 125.5, and the half pixel is dropped.
    EXPECT_FLOAT_EQ(dialog->text->GetPosition().y, 125.0f);
    layer::TextLayer* none = nullptr;
    // A layer that is not in the layout fails the call and leaves the caller's pointer as it was.
    EXPECT_EQ(dialog->addLocalizedText(u"text/missing", u"greeting", hudServices().fontMain42_3, &none),
              RESULT_FAIL);
    EXPECT_EQ(none, nullptr);

    bool deleted = false;
    // Reports its own destruction through a flag, since the dialog cannot be asked once it has
    // been deleted.
    struct Watch : widget::Widget {
        explicit Watch(bool* flag) : flag(flag) {}
        ~Watch() override { *flag = true; }
        bool* flag;
    };
    auto* watch = new Watch(&deleted);
    watch->SetRootLayer(new layer::Layer(), true);
    dialog->AddChild(watch, nullptr);
    // The child was never hidden itself; it takes this from the dialog, and loses it when the
    // dialog is shown.
    EXPECT_EQ(watch->mEffectiveHidden, 1u);
    manager().QueueAddFrame(dialog, widget::FRAME_MODAL, true);
    // Frames are queued, so nothing shows until an update. No time has to pass for it.
    manager().Update(0.0f);
    EXPECT_EQ(dialog->mHidden, 0u);
    EXPECT_EQ(watch->mEffectiveHidden, 0u);
    EXPECT_EQ(manager().GetActiveFrame(), dialog);
    // Close hides the dialog at once, but its deletion waits for the next update. After that the
    // pointer must not be followed.
    EXPECT_EQ(dialog->Close(true), RESULT_OK);
    EXPECT_EQ(dialog->mHidden, 1u);
    manager().Update(0.0f);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(manager().FindEntry(dialog), nullptr);
}

}  // namespace
