#pragma once
// The labelled two-image button of the menus and message windows. A layout
// describes one per sub-folder of "button": the sub-folder "<stem>_<name>"
// holds the button's place ("pos") and, optionally, its label's place
// ("label"); the images "button/<stem>_normal" and "button/<stem>_over" beside
// the sub-folders may serve several buttons. The over image shows from a
// press on the button until the release, wherever the pointer goes between.
//
// Hover buttons are drawn and hit-tested in design coordinates: the window's
// offset, scale and view centre do not move them.
#include <memory>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/HUDButton.h"

namespace file {
class ImageContainer;
}

class TDFrameEntry;

class HUDButtonOver : public HUDButton {
public:
    // The button of the layout's sub-folder "button/<folder>". Without its
    // "pos" layer the button is hidden (and logged); without its images it
    // draws nothing but still answers.
    HUDButtonOver(file::ImageContainer* layout, const base::WString& folder);
    ~HUDButtonOver() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    // Bounds included, on the unscaled rectangle; never while hidden.
    bool contains(int x, int y) override;
    void onMouseDown(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseMove(int x, int y) override;

    // The image drawn now: the over frame while pressed.
    const TDFrameEntry& currentFrame() const;

    std::unique_ptr<TDFrameEntry> mNormal;
    std::unique_ptr<TDFrameEntry> mOver;
    std::uint8_t mHasLabel = 0;
};

using HUDButtonOverList = std::vector<std::unique_ptr<HUDButtonOver>>;

// What the screens with hover buttons do with theirs.
// Every button is pressed when it contains the point.
void pressHoverButtons(HUDButtonOverList& buttons, int x, int y);
// Every button is released, wherever the point is.
void releaseHoverButtons(HUDButtonOverList& buttons, int x, int y);
// Every button's hover follows the point.
void moveHoverButtons(HUDButtonOverList& buttons, int x, int y);
void updateHoverButtons(HUDButtonOverList& buttons, float dt);
void drawHoverButtons(HUDButtonOverList& buttons, render::Graphics* graphics);
// The name of the first button, in list order, that contains the point, with
// the click sound; empty (and silent) when none does. No press is needed.
base::WString clickHoverButtons(HUDButtonOverList& buttons, int x, int y);
