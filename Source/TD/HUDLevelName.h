#pragma once
// The banner naming the episode and the level as play begins: it fades in
// over 0.5 s, stands 2 s and fades out over 0.5 s, then closes itself. It
// lives in the root board's banner slot, drawn above everything.
#include <cstdint>

#include "Core/Base/String.h"
#include "Source/TD/HUDWindow.h"

class TDMap;

class HUDLevelName : public HUDWindow {
public:
    enum : std::int32_t { FADING_IN = 0, SHOWING = 1, FADING_OUT = 2 };

    // The level controller's episode, level and difficulty.
    explicit HUDLevelName(const TDMap& map);
    ~HUDLevelName() override;

    // The episode in main_80 above the level in main_42_3, both centred on the view.
    void draw(render::Graphics* graphics) override;
    void update(float dt) override;

    // How opaque the texts are now.
    float alpha() const;

    base::WString mEpisodeText;
    base::WString mLevelText;
    float mTimer = 0.5f;
};

// A banner for the level controller's level, given to the root board's banner slot.
void openLevelBanner(const TDMap& map);
