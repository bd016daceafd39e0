/*
 * Runs a carousel of episode plates and a play button that fades with its movement. The
 * constructor loads the layout first, since the plates' images come from it, then fills the
 * carousel and connects its callbacks. Pointer moves start and feed a drag, and slide starts and
 * stops set mPlayFade, which update() turns into the play button's alpha and visibility. hitTest()
 * either answers an episode to open or starts a slide by one plate.
 */
#include "Source/TD/HUDEpisodeSelectIOS.h"

#include <algorithm>
#include <climits>

#include <tinyxml2.h>

#include "Core/Base/TextFormat.h"
#include "Core/Base/ValueFormatter.h"
#include "Core/Render/Graphics.h"
#include "Source/TD/HUD.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"

namespace {

// Presses between these heights may drag the carousel.
constexpr int kDragTop = 176;
constexpr int kDragBottom = 574;
// The middle plate, bounds included.
constexpr int kPlateLeft = 323;
constexpr int kPlateRight = 701;
constexpr int kPlateTop = 201;
constexpr int kPlateBottom = 569;
// Alpha per second, so a full fade takes a quarter of a second.
constexpr float kFadeRate = 4.0f;

base::WString decimal(std::int64_t value) {
    base::ValueFormatter<char16_t> text;
    // The formatter is given 32 bits, so a larger value is held at the limit instead of wrapping:
    // 3000000000 is written as 2147483647.
    text.WriteInt(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)));
    return text.GetText();
}

base::WString localized(const base::WString& key) { return LocalStrings::GetInstance()->get(key); }

}  // namespace

void HUD::showEpisodeSelect() {
    mMap.mState = STATE_EPISODE_SELECT;
    openWindow(std::make_unique<HUDEpisodeSelectIOS>(mMap));
}

HUDEpisodeSelectIOS::HUDEpisodeSelectIOS(TDMap& map) : mMap(map) {
    loadLayout(kLayout);
    mCarousel = std::make_unique<EpisodeCarousel>();
    const tinyxml2::XMLElement* profile = mMap.mProgress != nullptr ? mMap.mProgress->getProfile() : nullptr;
    // Without a profile or the attribute the first episode is chosen.
    mCarousel->mIndex = profile != nullptr ? profile->IntAttribute("lastEpisode", 0) : 0;
    mCarousel->mNewText = localized(u"episodeSelectNew");
    mLockImage = createFrameEntry(u"plates/lock", mLayout.get());
    mNewImage = createFrameEntry(u"plates/new", mLayout.get());
    // The plates go in before the index is clamped, because their number sets its range.
    for (std::int32_t n = 1; n <= mMap.mEpisodes.size(); ++n) addEpisodePlate(n);
    // The profile may name an episode the table no longer has.
    mCarousel->clampIndex();
    // The callbacks hold a bare this, which is sound as long as the window owns the carousel.
    mCarousel->mOnIndexChanged = [this](std::int32_t index) { onEpisodeChanged(index); };
    mCarousel->mOnSlideStart = [this] { onSlideStart(); };
    mCarousel->mOnStop = [this] { onSlideStop(); };
    onEpisodeChanged(mCarousel->mIndex);
    setText(u"caption", localized(u"episodes_caption"));
    const std::int32_t stars = mMap.mProgress != nullptr ? mMap.mProgress->getStars(-1) : 0;
    setText(u"stars", decimal(stars) + u"/" + decimal(maxStars(mMap)));
    mPressed = false;
    mPlayFade = PLAY_SHOWN;
}

HUDEpisodeSelectIOS::~HUDEpisodeSelectIOS() = default;

std::int32_t HUDEpisodeSelectIOS::maxStars(const TDMap& map) {
    // The levels counted as the episode table counts them: episodes 0, 1, ...
    // up to the first missing, those without levels adding nothing.
    const std::int64_t perLevel = gFeatureFlags.autoDifficult ? 3 : 9;
    // The sum is kept in 64 bits and cut to the 32-bit maximum at the end, so a large table cannot
    // overflow it.
    std::int64_t total = 0;
    for (std::int32_t episode = 0; episode < INT32_MAX; ++episode) {
        const std::int32_t levels = map.mEpisodes.getLevelCount(episode);
        if (levels < 0) break;
        if (levels == 0) continue;
        const std::int32_t hardcore = std::max(map.mEpisodes.getHardcoreLevelCount(episode), 0);
        // Ten levels with two hardcore levels give 9 * 10 + 3 * 2 = 96 stars, or 3 * 10 + 6 = 36
        // with auto difficulty.
        total += perLevel * levels + 3 * std::int64_t{hardcore};
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
}

bool HUDEpisodeSelectIOS::isEpisodeUnlocked(std::int32_t episode) const {
    return mMap.isEpisodeUnlocked(episode);
}

void HUDEpisodeSelectIOS::addEpisodePlate(std::int32_t n) {
    const std::int32_t i = n - 1;
    EpisodePlate plate;
    // The zero is a fixed part of the name: plate 3 uses "plates/chapter_03".
    plate.image = createFrameEntry(u"plates/chapter_0" + decimal(n), mLayout.get());
    const std::int32_t levels = mMap.mEpisodes.getLevelCount(i);
    const bool unlocked = isEpisodeUnlocked(i);
    if (!unlocked) {
        // Locked plates share this one image through bare pointers, so mLockImage must be loaded
        // before the plates are added and kept while they are drawn. The same holds for mNewImage
        // below.
        plate.overlay = mLockImage.get();
        // A locked episode with exactly 0 levels gets the lock but no text.
        if (levels > 0) {
            base::TextFormat<char16_t> text(localized(u"unlockEpisodeText"));
            text % mMap.mEpisodes.getStarsRequired(i);
            plate.text = text.GetText();
        } else if (levels == -1) {
            plate.text = localized(u"comingSoon");
        }
    }
    if (unlocked && mMap.mProgress != nullptr) {
        // Seven visits against ten levels earn the badge; ten against ten do not, unless the
        // hardcore count still falls short.
        const bool unseenNormal = mMap.mProgress->getEpisodeVisits(i, DIFFICULTY_EASY) < levels;
        const bool unseenHardcore = mMap.mProgress->getEpisodeVisits(i, DIFFICULTY_HARDCORE) <
                                    mMap.mEpisodes.getHardcoreLevelCount(i);
        if (unseenNormal || unseenHardcore) plate.newImage = mNewImage.get();
    }
    mCarousel->mPlates.push_back(std::move(plate));
}

void HUDEpisodeSelectIOS::onEpisodeChanged(std::int32_t index) {
    // The index is 0-based, so the third episode reads "episode2" or "episodeHardcore2".
    const base::WString key = mMap.mDifficulty == DIFFICULTY_HARDCORE ? u"episodeHardcore" : u"episode";
    setText(u"levelName", localized(key + decimal(index)));
}

void HUDEpisodeSelectIOS::onSlideStart() {
    // A fade-in under way turns round at its present alpha, so the button does not jump. A hidden
    // button has nothing left to fade.
    if (mPlayFade != PLAY_HIDDEN) mPlayFade = PLAY_FADING_OUT;
}

void HUDEpisodeSelectIOS::onSlideStop() { mPlayFade = PLAY_FADING_IN; }

void HUDEpisodeSelectIOS::update(float dt) {
    HUDWindow::update(dt);
    mCarousel->update(dt);
    // The arrows follow the index on each update and disappear at either end of the row.
    if (TDButtonFrame* left = findButton(u"arrow_left")) left->mVisible = mCarousel->mIndex > 0;
    if (TDButtonFrame* right = findButton(u"arrow_right"))
        right->mVisible = mCarousel->mIndex < mCarousel->plateCount() - 1;
    TDButtonFrame* play = findButton(u"play");
    if (play == nullptr) return;
    float& alpha = play->mColor.a;
    switch (mPlayFade) {
        case PLAY_SHOWN:
            play->mColor = render::Color();
            break;
        case PLAY_FADING_OUT:
            // With dt 0.1 alpha runs 1.0, 0.6, 0.2 and then below zero, where it is set to 0 and
            // the state becomes hidden.
            alpha -= kFadeRate * dt;
            if (alpha < 0.0f) {
                alpha = 0.0f;
                mPlayFade = PLAY_HIDDEN;
            }
            break;
        case PLAY_FADING_IN:
            alpha += kFadeRate * dt;
            if (alpha > 1.0f) {
                alpha = 1.0f;
                mPlayFade = PLAY_SHOWN;
            }
            break;
        default:
            break;
    }
    // The exact comparison works because the end of the fade-out stores 0.0f itself.
    play->mVisible = alpha != 0.0f;
}

void HUDEpisodeSelectIOS::onMouseDown(int x, int y) { mPressed = HUDWindow::onClick(x, y).empty(); }

void HUDEpisodeSelectIOS::onMouseMove(int x, int y) {
    HUDWindow::onMouseMove(x, y);
    if (!mPressed) return;
    if (!mCarousel->isIdle()) {
        mCarousel->drag(x, y);
    } else if (y >= kDragTop && y <= kDragBottom) {
        mCarousel->mState = EpisodeCarousel::STATE_DRAGGING;
        mCarousel->mDragTime = 0.0f;
        mCarousel->mLastX = static_cast<float>(x);
        mCarousel->mLastY = static_cast<float>(y);
        // The state was set by hand here, so the fade is started by hand as well.
        onSlideStart();
    }
}

void HUDEpisodeSelectIOS::onMouseUp(int, int) {
    // A press on a button leaves mPressed false, so its release does not reach the carousel.
    if (mPressed) mCarousel->release();
    mPressed = false;
}

base::WString HUDEpisodeSelectIOS::buttonAt(int x, int y) const {
    const int hit = frameHit(mButtons, x, y, true);
    return hit < 0 ? base::WString() : mButtons[static_cast<std::size_t>(hit)]->mName;
}

int HUDEpisodeSelectIOS::hitTest(int x, int y) {
    // The level controller has asked onClick first, which played the click.
    const base::WString name = buttonAt(x, y);
    EpisodeCarousel& carousel = *mCarousel;
    const bool onPlate = x >= kPlateLeft && x <= kPlateRight && y >= kPlateTop && y <= kPlateBottom;
    // "play" answers even while the carousel moves, whereas the plate needs it at rest. A locked
    // episode gives -1, the same as a miss.
    if (name == u"play" || (carousel.isIdle() && onPlate)) {
        return isEpisodeUnlocked(carousel.mIndex) ? carousel.mIndex : -1;
    }
    // An arrow pressed during a slide is ignored, so it cannot restart the movement midway.
    if (!carousel.isIdle()) return -1;
    if (name == u"arrow_left" && carousel.mIndex > 0) {
        onSlideStart();
        // The index and the title change as the slide begins, not when it ends.
        carousel.mIndex -= 1;
        carousel.mOffset = carousel.mSpacing;
        carousel.mState = EpisodeCarousel::STATE_SLIDING_POSITIVE;
        onEpisodeChanged(carousel.mIndex);
    } else if (name == u"arrow_right" && carousel.mIndex < carousel.plateCount() - 1) {
        onSlideStart();
        carousel.mIndex += 1;
        carousel.mOffset = -carousel.mSpacing;
        carousel.mState = EpisodeCarousel::STATE_SLIDING_NEGATIVE;
        onEpisodeChanged(carousel.mIndex);
    }
    return -1;
}

void HUDEpisodeSelectIOS::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    drawFrames(graphics);
    // Clips the plates to x 40 up to 980. The state is written directly, so the dirty flag has to
    // be set with it, both here and when the clip is lifted.
    graphics->mState.scissorEnable = 1;
    graphics->mState.scissorRect = math::Rect(40.0f, 0.0f, 940.0f, 768.0f);
    graphics->mStateDirty = 1;
    // The plates' texts in the window's own font.
    if (mFont.Get() != nullptr) graphics->mFont = mFont.Get();
    mCarousel->draw(graphics);
    // Lifted before the buttons and texts, which would otherwise be cut at the same edges.
    graphics->mState.scissorEnable = 0;
    graphics->mStateDirty = 1;
    for (const auto& button : mButtons) {
        if (button->mVisible) button->draw(graphics, mScale);
    }
    // Keeps a colour left by the plates or the fading play button out of the texts.
    graphics->mColor = render::Color();
    drawTexts(graphics);
}
