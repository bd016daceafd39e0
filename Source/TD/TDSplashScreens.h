#pragma once
// The start-up logos, one after another: each fades in from black over 0.5 s,
// stands 1.5 s and fades out to black over 0.5 s; a click skips to the next.
// After the last one the main menu opens. The root board opens the screen
// once at start-up.
//
// The list is the text file "logo/logo.ini": one entry per line, every blank
// of a line ignored, fields separated by ";"; the second field is a
// ","-separated list of image names below "logo/" without their extension,
// each of which becomes one logo, in order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/String.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUDWindow.h"

class HUD;

class TDSplashScreens : public HUDWindow {
public:
    static constexpr const char16_t* kListFile = u"logo/logo.ini";
    // A list naming more logos than this is cut there (logged): each logo
    // holds an image for the screen's lifetime.
    static constexpr std::size_t kMaxLogos = 64;

    struct Logo {
        enum : std::int32_t { FADING_IN = 0, STANDING = 1, FADING_OUT = 2, DONE = 3 };
        // Null when the image could not be loaded: the logo still takes its time.
        std::unique_ptr<render::ImageHandle> image;
        std::int32_t phase = FADING_IN;
        float time = 0.0f;

        // Seconds spent in the current phase grow by dt; the phase moves on
        // after 0.5, 1.5 and 0.5 s.
        void step(float dt);
        // How opaque the black over the logo is: lifting while it fades in,
        // darkening while it fades out; 0 (no cover) otherwise.
        float coverAlpha() const;
    };

    // Reads the list and loads the images.
    explicit TDSplashScreens(HUD& hud);
    ~TDSplashScreens() override;

    // The current logo at the centre of the visible design area, under its fade.
    void draw(render::Graphics* graphics) override;
    // The current logo's time runs; past the last logo the screen closes.
    void update(float dt) override;
    // Opens the main menu.
    void onClosed() override;
    // Skips the current logo; skipping the last one takes the screen off the
    // stack at once and opens the main menu. Answers nothing.
    base::WString onClick(int x, int y) override;

    // The image paths ("logo/<name>") a list names, in order, at most kMaxLogos.
    static std::vector<base::WString> parseList(const std::string& text);

    std::vector<std::unique_ptr<Logo>> mLogos;
    std::int32_t mCurrent = 0;

private:
    HUD& mHud;
};
