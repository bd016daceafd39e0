#pragma once
// The screen on which the player picks an episode, from the layout
// "td/episode_select": a carousel of episode plates dragged with the pointer
// or moved one plate at a time with the arrows; the middle plate is the
// current episode, chosen with the play button or a press on it when it is
// open. Locked plates carry the lock and the stars they need; open episodes
// with levels not seen yet carry a "new" badge. The screen shows the current
// episode's title, the caption and the player's stars against the most there
// are to win.
//
// The level controller asks onClick for the button ("back", "shop") and
// hitTest for the episode to open; the screen itself only moves the carousel.
// The layout stays open: the plates' images come from it.
#include <cstdint>
#include <memory>

#include "Source/TD/EpisodeCarousel.h"
#include "Source/TD/HUDWindow.h"

class TDMap;

class HUDEpisodeSelectIOS : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/episode_select";
    enum : std::int32_t { PLAY_SHOWN = 0, PLAY_FADING_OUT = 1, PLAY_HIDDEN = 2, PLAY_FADING_IN = 3 };

    explicit HUDEpisodeSelectIOS(TDMap& map);
    ~HUDEpisodeSelectIOS() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    // A press beside every button may become a drag.
    void onMouseDown(int x, int y) override;
    // The episode to open (0-based) or -1. "play", or a press on the middle
    // plate while the carousel rests, answers the current episode when it is
    // open; the arrows move the carousel while it rests.
    int hitTest(int x, int y) override;

    // The title of the episode: its hardcore title in the hardcore mode.
    void onEpisodeChanged(std::int32_t index);
    void onSlideStart();
    void onSlideStop();

    // The stars there are to win: three per level and mode, each of the
    // easy, normal and hard modes counting apart unless they share their
    // results (auto difficulty).
    static std::int32_t maxStars(const TDMap& map);

    std::unique_ptr<EpisodeCarousel> mCarousel;
    std::int32_t mPlayFade = PLAY_SHOWN;
    // A press began beside every button and may become a drag.
    bool mPressed = false;
    std::unique_ptr<TDFrameEntry> mLockImage;
    std::unique_ptr<TDFrameEntry> mNewImage;

private:
    // Plate n (1-based) for the episode n - 1.
    void addEpisodePlate(std::int32_t n);
    bool isEpisodeUnlocked(std::int32_t episode) const;
    // The name of the visible button holding the point, without the click sound.
    base::WString buttonAt(int x, int y) const;

    TDMap& mMap;
};
