#pragma once
// The episode selection's row of plates, one per episode, centred on the
// current one. The pointer drags it sideways; on release a drag past a quarter
// of the spacing, or a short quick flick, moves to the neighbouring plate and
// the row glides (800 pixels a second) until the new middle plate rests at the
// centre; otherwise it glides back. Plates shrink with their distance from the
// middle.
//
// The offset is the row's displacement from rest: positive moves the plates to
// the left (toward the next episode).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/TDFrameEntry.h"

namespace render {
class Graphics;
}

struct EpisodePlate {
    // "plates/chapter_0" followed by the episode's 1-based number.
    std::unique_ptr<TDFrameEntry> image;
    // The lock of a locked episode (not owned).
    TDFrameEntry* overlay = nullptr;
    // The badge of an open episode with levels not seen yet (not owned).
    TDFrameEntry* newImage = nullptr;
    base::WString text;
};

class EpisodeCarousel {
public:
    enum : std::int32_t {
        STATE_IDLE = 0,
        STATE_DRAGGING = 1,
        // Gliding toward rest from a positive offset, and from a negative one.
        STATE_SLIDING_POSITIVE = 2,
        STATE_SLIDING_NEGATIVE = 3,
    };
    static constexpr float kSlideSpeed = 800.0f;
    // A release sooner than this after the drag began is a flick.
    static constexpr float kFlickTime = 0.3f;

    EpisodeCarousel() = default;

    // The drag time grows; a glide moves the offset toward 0 and, once there,
    // the carousel rests.
    void update(float dt);
    // While dragging: the row follows the pointer, never past the first or the
    // last plate.
    void drag(int x, int y);
    // The end of a drag: a neighbouring plate becomes the middle one, or the
    // row glides back.
    void release();
    // The plates about the middle plate at (512, 404), in the context's font.
    void draw(render::Graphics* graphics);

    // The index within the plates: 0 without plates.
    void clampIndex();
    std::int32_t plateCount() const { return static_cast<std::int32_t>(mPlates.size()); }
    bool isIdle() const { return mState == STATE_IDLE; }

    std::vector<EpisodePlate> mPlates;
    float mLastX = 0.0f;
    float mLastY = 0.0f;
    std::int32_t mIndex = 0;
    float mShrink = 0.45f;
    float mOffset = 0.0f;
    float mDragTime = 0.0f;
    float mSpacing = 320.0f;
    std::int32_t mState = STATE_IDLE;
    // With the new middle index.
    std::function<void(std::int32_t)> mOnIndexChanged;
    // A drag or an arrow move begins.
    std::function<void()> mOnSlideStart;
    // The row comes to rest.
    std::function<void()> mOnStop;
    // The "new" badge's text, drawn on every badge.
    base::WString mNewText;

private:
    // One plate on (or off) the middle: a step of the index when it stays
    // within the plates, with the glide that brings the new plate in.
    void stepToNext();
    void stepToPrevious();
    void indexChanged();
    void stopped();
};
