#pragma once
// The base of every game screen: a plain object (not a widget) that its owner
// draws, updates and feeds with the pointer and keys, built from a layered
// layout: the images at the layout's root are its pictures, the images under
// "button" (at any depth) its named buttons, and the layers directly under
// "text" the named places where its texts are drawn. A screen never acts on
// its buttons: a click answers the name of the button hit and the level
// controller acts on it. A screen closes by clearing mOpen; its owner then
// calls onClosed and deletes it.
//
// Folder names are matched in lower case ("button", "text"); layer names keep
// their case, so a text slot may be called "killScore".
//
// Pictures and texts are moved by the window's offset; pictures, buttons and
// texts are scaled by the window's scale about the view centre (the centre of
// the level controller's game area).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/BMFont.h"
#include "Source/TD/HUDButtonOver.h"
#include "Source/TD/TDButtonFrame.h"
#include "Source/TD/TDFrameEntry.h"

namespace render {
class Graphics;
}

class HUDWindow {
public:
    using FontRef = base::SharedRef<render::BMFont>;
    // The label font a hover button gets, by its sub-folder's name.
    using LabelFont = std::function<FontRef(const base::WString& folder)>;

    // No layout; the font is the board's main_42_3.
    HUDWindow();
    // Reads the layout and closes it again.
    explicit HUDWindow(const base::WString& layoutPath);
    HUDWindow(const HUDWindow&) = delete;
    HUDWindow& operator=(const HUDWindow&) = delete;
    virtual ~HUDWindow();

    // The visible pictures, the visible buttons, then the texts.
    virtual void draw(render::Graphics* graphics);
    // Advances the time and the buttons.
    virtual void update(float dt);
    // Re-reads the data the screen shows.
    virtual void refresh();
    // The owner's last call before it deletes a closed window.
    virtual void onClosed();
    // Remembers the pointer; the buttons follow it.
    virtual void onMouseMove(int x, int y);
    virtual void onMouseUp(int x, int y);
    virtual void onMouseDown(int x, int y);
    virtual void onMouseWheel(int delta);
    virtual void onChar(int character);
    virtual void onKeyDown(int key);
    // The index of the first button holding the point, bounds included and
    // hidden buttons too; -1 for none.
    virtual int hitTest(int x, int y);
    // The name of the first visible button holding the point, with the click
    // sound; empty and silent for none.
    virtual base::WString onClick(int x, int y);

    // Reads the layout's pictures, buttons and text places into the window,
    // and keeps the layout open in mLayout. A layout that cannot be opened
    // leaves the window as it was (logged).
    void loadLayout(const base::WString& path);
    // The same from the layout already open in mLayout.
    void readLayout();
    // Reads a layout whose buttons are hover buttons, one per sub-folder of
    // "button", with their labels' texts and fonts; the pictures named in
    // `hidden` start hidden. The layout stays open.
    void loadHoverLayout(const base::WString& path, const std::vector<base::WString>& hidden,
                         const LabelFont& labelFont, HUDButtonOverList* out);
    void readHoverLayout(const std::vector<base::WString>& hidden, const LabelFont& labelFont,
                         HUDButtonOverList* out);
    // The hover buttons of the open layout, appended to `out` in the
    // layout's folder order.
    void readHoverButtons(const LabelFont& labelFont, HUDButtonOverList* out);

    // Replaces the text of the slot, or adds it after the others. A slot the
    // layout lacks keeps its text but never draws it.
    void setText(const base::WString& slot, const base::WString& text);
    // Every picture of exactly that name; buttons and slots are not touched.
    void setFrameVisible(const base::WString& name, bool visible);
    TDButtonFrame* findButton(const base::WString& name) const;

    void drawFrames(render::Graphics* graphics);
    void drawTexts(render::Graphics* graphics);
    // "caption" and "levelResult" are written in the board's main_80 font,
    // every other slot in the window's font; the text is wrapped to the
    // slot's width and centred on it.
    void drawText(render::Graphics* graphics, const base::WString& slot, const base::WString& text);
    // One picture as drawFrames places it, visible or not.
    void drawFrame(render::Graphics* graphics, const TDFrameEntry& frame);

    std::int32_t mDrawLayer = 0;
    // Open while the window reads it; screens that read more keep it.
    std::unique_ptr<file::ImageContainer> mLayout;
    std::vector<std::unique_ptr<TDButtonFrame>> mButtons;
    std::map<base::WString, std::unique_ptr<TDFrameEntry>> mTextSlots;
    TDFrameList mFrames;
    // Texts in the order their slots first got one.
    std::vector<std::pair<base::WString, base::WString>> mTexts;
    FontRef mFont;
    float mTime = 0.0f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    float mScale = 1.0f;
    std::int32_t mPointerX = 0;
    std::int32_t mPointerY = 0;
    std::uint8_t mOpen = 1;
    // Free for a screen's own animation phases.
    std::int32_t mPhase = 0;

protected:
    // Opens the layout into mLayout; false (logged) when it cannot be opened.
    bool openLayout(const base::WString& path);
    void readPictures(const std::vector<base::WString>& hidden);
    void readButtons();
    void readTextSlots();
    void sortFrames();
};

// The index of the first frame whose rectangle holds the point, bounds
// included; -1 for none.
template <class List>
int frameHit(const List& frames, int x, int y, bool visibleOnly) {
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const TDFrameEntry& f = *frames[i];
        if (visibleOnly && !f.mVisible) continue;
        if (px >= f.mRect.x && px <= f.mRect.x + f.mRect.width && py >= f.mRect.y &&
            py <= f.mRect.y + f.mRect.height)
            return static_cast<int>(i);
    }
    return -1;
}
