/*
 * Turns presses, drags and timed glides into a knob position, and that position into the slider's
 * value. create() measures the track between mKnobMinX and mKnobMaxX, which the later conversions
 * and clamps rely on. GetCaptureInfo starts a hold or a glide, the drag and release handlers move
 * a held knob, and Update advances a glide. User movement goes through setKnobPosition for the
 * picture and report for the listener and mValue. A value set from elsewhere takes the opposite
 * way, through OnValueChanged. mGlideDuration above zero means that a glide owns the knob, and the
 * mouse handlers then leave its position alone.
 */
#include "Source/TD/QuenbySlider.h"

#include <algorithm>
#include <cmath>

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/CaptureInfo.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Source/TD/QuenbyAnimation.h"
#include "Source/TD/TDFrameEntry.h"

namespace {

// Units per second on a 0..1 value, so the knob shrinks fully in a tenth of a second.
constexpr float kPressSpeed = 10.0f;

// The casts drop fractions: a layer at x 10.8 gives a rectangle at 10.
math::IntRect rectOf(const base::ImageInfo& layer) {
    return math::IntRect{static_cast<std::int32_t>(layer.x), static_cast<std::int32_t>(layer.y),
                         static_cast<std::int32_t>(layer.width), static_cast<std::int32_t>(layer.height)};
}

}  // namespace

QuenbySlider::QuenbySlider() {
    mStateLayers = mStates;
    mStateCount = 2;
}

// The knob image goes first: the knob holder that it hangs in is deleted
// with the states.
QuenbySlider::~QuenbySlider() { mKnob.reset(); }

const widget::WidgetTypeId& QuenbySlider::GetTypeId() {
    // A derived id counts itself in its base's id, a static the engine hands out as const.
    static widget::WidgetTypeId id(const_cast<widget::WidgetTypeId&>(widget::Slider::GetTypeId()));
    return id;
}

// The value range and the slider listener must be in place before this call, since it ends by
// reporting mMaximum to that listener.
ZMResultEnum QuenbySlider::create(file::ImageContainer* container, const base::WString& barName,
                                  const base::WString& knobName) {
    widget::Widget::SetRootLayer(static_cast<layer::Layer*>(this), false);
    widget::Widget::SetListener(static_cast<widget::WidgetListener*>(this), false);
    widget::WidgetHitTestListener* hits = static_cast<widget::WidgetHitTestListener*>(this);
    hits->SetWidget(this);
    mContainer = container;
    mOwnsContainer = 0;
    mOwnerWidget = this;
    gui::GameControlHelper::mRootLayer = this;
    gui::GameControlHelper::mListener = hits;
    layer::Layer::SetListener(hits);

    // The first rectangle replaces mControlRect instead of joining it, so an unset rectangle does
    // not stretch the control's area.
    auto unite = [this](const math::IntRect& r) {
        mControlRect = mRectSet ? mControlRect.Union(r) : r;
        mRectSet = 1;
    };
    if (!barName.empty()) {
        const base::ImageInfo* layout = container != nullptr ? container->FindLayer(barName) : nullptr;
        std::unique_ptr<render::ImageHandle> image = loadLayerTexture(barName, container);
        if (layout == nullptr || image == nullptr) return RESULT_FAIL;
        auto* bar = new SliderLayer();
        bar->setImage(image.release());
        bar->SetPosition(math::Point3{layout->x, layout->y, 0.0f});
        bar->SetListener(hits);
        mStates[IMAGE_BAR] = bar;
        unite(rectOf(*layout));
    }
    if (!knobName.empty()) {
        const base::ImageInfo* layout = container != nullptr ? container->FindLayer(knobName) : nullptr;
        std::unique_ptr<render::ImageHandle> image = loadLayerTexture(knobName, container);
        if (layout == nullptr || image == nullptr) return RESULT_FAIL;
        const float width = static_cast<float>(image->GetWidth());
        const float height = static_cast<float>(image->GetHeight());
        mKnob = std::make_unique<layer::ImageLayer>();
        mKnob->SetImage(image.release(), true);
        // The knob image is shifted so that its centre lies 2 pixels right of the holder's origin,
        // and the holder is placed to make up for it. With layout x 100 and width 40 the holder is
        // at 118 and the image at -18, which puts its left edge back at 100. Scaling the holder
        // therefore shrinks the knob about its middle, not its corner.
        mKnob->SetPosition(math::Point3{2.0f - width * 0.5f, -height * 0.5f, 0.0f});
        mKnob->SetListener(hits);
        auto* holder = new layer::Layer();
        holder->SetPosition(math::Point3{layout->x + width * 0.5f - 2.0f, layout->y + height * 0.5f, 0.0f});
        holder->AddChild(mKnob.get());
        mStates[IMAGE_KNOB] = holder;
        unite(rectOf(*layout));
    }
    ArrangeStates();

    // The track is measured before OnValueChanged below first changes the bar's source width.
    const float barX = bar() != nullptr ? bar()->GetPosition().x : 0.0f;
    const float barWidth = bar() != nullptr ? bar()->mSource.width : 0.0f;
    const std::int32_t knobWidth =
        mKnob != nullptr && mKnob->GetImage() != nullptr ? mKnob->GetImage()->GetWidth() : 0;
    // Whole-pixel division: a knob 41 pixels wide gives 20.
    mHalfKnob = static_cast<float>(knobWidth / 2);
    // The track holds positions of the knob's centre. A bar at 10, 200 wide, with a knob of 40
    // gives a start of 10 + 20 = 30 and an end of 10 + 20 + 200 - 40 - 2 = 188.
    mKnobMinX = barX + mHalfKnob;
    // A bar no wider than the knob and its margin leaves the knob nowhere to
    // go: it stays at the start and every position means the minimum.
    mKnobMaxX = std::max(barX + mHalfKnob + barWidth - static_cast<float>(knobWidth) - 2.0f, mKnobMinX);

    // The glint is optional: without the particle system or its emitter mGlint stays null, and the
    // slider works without it.
    render::ParticleSystem* particles = render::ParticleSystem::PeekInstance();
    if (render::ParticleEmitter* emitter =
            particles != nullptr ? particles->CreateEmitter("blik_1") : nullptr) {
        emitter->SetLoopMode(1);
        mGlint = new layer::ParticlesLayer(emitter, true);
        const ZMResultEnum added = AddStaticLayer(mGlint);
        if (added != RESULT_OK) return added;
    }

    // The listener hears the starting value before it is stored; a refusal ends create() with
    // mValue unchanged.
    const ZMResultEnum result = GetSliderListener()->OnSliderChanged(this, mMaximum);
    if (result != RESULT_OK) return result;
    mValue = mMaximum;
    return OnValueChanged();
}

// An empty value range maps to the start of the track instead of dividing by zero. With values
// 0..1 and a track of 30..188, the value 0.5 gives 109.
float QuenbySlider::positionOf(float value) const {
    const float range = mMaximum - mMinimum;
    const float fraction = range != 0.0f ? (value - mMinimum) / range : 0.0f;
    return mKnobMinX + (mKnobMaxX - mKnobMinX) * fraction;
}

float QuenbySlider::valueAt(float x) const {
    const float track = mKnobMaxX - mKnobMinX;
    // Covers a track of no length, and written as a negation it also catches NaN. x is not clamped
    // here, so callers keep it on the track.
    if (!(track > 0.0f)) return mMinimum;
    return (mMaximum - mMinimum) * (x - mKnobMinX) / track + mMinimum;
}

// Moves the picture alone: neither mValue nor the listener is touched. The bar's width counts from
// its own left edge, so with the bar at 10 and x at 109 it is drawn 99 wide.
void QuenbySlider::setKnobPosition(float x) {
    if (knobHolder() != nullptr) knobHolder()->SetX(x);
    if (bar() != nullptr) bar()->setSourceWidth(x - bar()->GetPosition().x);
    if (mGlint != nullptr) {
        if (auto* emitter = static_cast<render::ParticleEmitter*>(mGlint->GetEmitter()))
            emitter->SetPosition(math::Point2{x, 0.0f}, 0);
    }
}

ZMResultEnum QuenbySlider::OnValueChanged() {
    setKnobPosition(positionOf(mValue));
    return RESULT_OK;
}

// The listener is asked first and mValue follows only on its consent. Without a listener the value
// is simply stored.
ZMResultEnum QuenbySlider::report(float x, bool changed) {
    const float value = valueAt(x);
    widget::SliderListener* listener = GetSliderListener();
    const ZMResultEnum result = listener == nullptr ? RESULT_OK
                                                    : (changed ? listener->OnSliderChanged(this, value)
                                                               : listener->OnSliderMoved(this, value));
    if (result == RESULT_OK) mValue = value;
    return result;
}

math::Point3 QuenbySlider::toControl(const math::Point3& point) const {
    math::Point3 local = point;
    WorldToLocal(point, &local);
    return local;
}

// Besides filling the capture, this decides from mHitLayer what the press starts. A press that hit
// neither the bar nor the knob starts nothing.
ZMResultEnum QuenbySlider::GetCaptureInfo(const math::Point3& point, widget::CaptureInfo* out) {
    // The point of the design area where the press is, in the control's space.
    widget::Frame* frame = widget::Widget::GetFrame();
    widget::FrameManager* manager = frame != nullptr ? frame->GetManager() : nullptr;
    const math::Point3 press =
        manager != nullptr ? toControl(math::Point3{manager->GetCursorX(), manager->GetCursorY(), 0.0f})
                           : point;
    const layer::Layer* hit = mHitLayer;
    out->widget = this;
    out->layer = this;
    out->point = press;
    out->toParent = 0;
    if (hit != nullptr && hit == bar()) {
        // A bar press counts as holding the knob, with no offset, so its centre heads for the
        // pointer. From 188 to a press at 88 the glide lasts 100 / 200 = 0.5 seconds. A press
        // exactly at the knob's position gives a duration of 0, which is no glide, and drags then
        // move the knob directly.
        mKnobHeld = 1;
        mGrabOffset = 0.0f;
        mGlideStart = knobHolder() != nullptr ? knobHolder()->GetPosition().x : mKnobMinX;
        mGlideTarget = std::clamp(press.x, mKnobMinX, mKnobMaxX);
        mGlideDuration = std::fabs(mGlideTarget - mGlideStart) / kGlideSpeed;
        mGlideElapsed = 0.0f;
    } else if (hit != nullptr && hit == mKnob.get()) {
        // Taking the knob cancels a running glide. The offset keeps the knob from jumping under
        // the pointer: centre 100 and press 106 give 6, so a drag to 116 puts the centre at 110.
        mKnobHeld = 1;
        mGlideDuration = 0.0f;
        mGlideElapsed = 0.0f;
        mGrabOffset = press.x - (knobHolder() != nullptr ? knobHolder()->GetPosition().x : 0.0f);
    }
    return RESULT_OK;
}

ZMResultEnum QuenbySlider::OnCapturedMouseDrag(const widget::CaptureInfo& capture,
                                               const math::Point3& point) {
    ZMResultEnum result = widget::WidgetListener::OnCapturedMouseDrag(capture, point);
    if (result != RESULT_OK || mKnobHeld == 0) return result;
    const float x = std::clamp(point.x - mGrabOffset, mKnobMinX, mKnobMaxX);
    // The start and duration stay as they are, so a new goal changes the speed of the glide and
    // not the moment it ends.
    if (isGliding()) {
        mGlideTarget = x;
        return RESULT_OK;
    }
    setKnobPosition(x);
    report(x, false);
    return RESULT_OK;
}

ZMResultEnum QuenbySlider::OnCapturedMouseUp(const widget::CaptureInfo& capture, const math::Point3& point,
                                             std::int32_t button) {
    const ZMResultEnum result = widget::WidgetListener::OnCapturedMouseUp(capture, point, button);
    // A release during a glide lets it run on. Clearing mKnobHeld below makes Update report the
    // arrival as the settled change.
    if (mKnobHeld != 0 && !isGliding()) {
        const float x = std::clamp(point.x - mGrabOffset, mKnobMinX, mKnobMaxX);
        setKnobPosition(x);
        report(x, true);
    }
    mKnobHeld = 0;
    return result;
}

ZMResultEnum QuenbySlider::Update(float dt) {
    auto* emitter = mGlint != nullptr ? static_cast<render::ParticleEmitter*>(mGlint->GetEmitter()) : nullptr;
    if (emitter != nullptr) emitter->Update(dt);
    // The glint also stays on through a glide that outlasts the press. Comparing with mGlintOn
    // limits Play and Stop to the moments when this changes.
    const std::uint8_t glint = mHover != 0 || mCaptured != 0 || isGliding() ? 1 : 0;
    if (glint != mGlintOn) {
        mGlintOn = glint;
        if (emitter != nullptr) {
            if (glint != 0) {
                emitter->Play();
            } else {
                emitter->Stop();
            }
        }
    }
    // A knob still gliding to the pointer is not drawn as pressed; it shrinks once it has arrived.
    mPress = quenby::approach(mPress, mKnobHeld != 0 && !isGliding() ? 1.0f : 0.0f, kPressSpeed, dt);
    if (knobHolder() != nullptr) quenby::setScale(*knobHolder(), 1.0f - 0.05f * mPress);
    if (isGliding()) {
        // At speed 1 the elapsed time is a clock in seconds that stops at the duration. Halfway
        // through a glide from 188 to 88, ease gives 0.5 and the knob is at 138.
        mGlideElapsed = quenby::approach(mGlideElapsed, mGlideDuration, 1.0f, dt);
        if (mGlideElapsed < mGlideDuration) {
            const float x =
                mGlideStart + (mGlideTarget - mGlideStart) * quenby::ease(mGlideElapsed / mGlideDuration);
            setKnobPosition(x);
            report(x, false);
        } else {
            // Ends the glide, so a button still held goes on as a plain drag. The arrival is then
            // reported as moved, and the release reports the change.
            mGlideDuration = 0.0f;
            mGlideElapsed = 0.0f;
            setKnobPosition(mGlideTarget);
            report(mGlideTarget, mKnobHeld == 0);
        }
    }
    return RESULT_OK;
}
