#pragma once
// Before a level starts, the towers it makes available, one at a time, from
// the layout "td/data/message": the item's icon ("icons/id<id>"), the caption
// "unlock_caption", the text "unlock_<id>" and an "ok" button labelled
// "unlock_button". "ok" steps to the next item; after the last one the
// window answers "ok" and the level controller closes it. Items without an
// icon are left out.
#include <cstdint>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/HUDWindow.h"

class HUDUnlockMessage : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/data/message";

    explicit HUDUnlockMessage(const std::vector<std::int32_t>& itemIds);
    ~HUDUnlockMessage() override;

    // The visible pictures (so the current icon only), the buttons, then the
    // texts: "button" in main_42_2, "caption" in main_80, the rest in main_32_2.
    void draw(render::Graphics* graphics) override;
    // Never a hit: the level controller only asks for the click's answer.
    int hitTest(int x, int y) override;
    // "ok" once the last item has been acknowledged; the empty string otherwise.
    base::WString onClick(int x, int y) override;

    // Shows that item's icon and text.
    void showItem(std::int32_t itemId);

    std::vector<std::int32_t> mItems;
    // The icon frames, in the order of the items (owned by the window's frames).
    std::vector<TDFrameEntry*> mIcons;
    std::int32_t mCurrent = 0;
};
