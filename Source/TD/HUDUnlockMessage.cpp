/*
 * Pages through a list of items in one window. The constructor fills mItems and mIcons in step
 * with all icons hidden, showItem() reveals the matching icon with its text, and onClick()
 * advances mCurrent until the items run out. The icons are owned by mFrames, so mIcons is valid
 * only as long as those frames are.
 */
#include "Source/TD/HUDUnlockMessage.h"

#include "Core/Base/ValueFormatter.h"
#include "Core/Render/Graphics.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDMap.h"

namespace {

base::WString decimal(std::int32_t value) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(value);
    return text.GetText();
}

base::WString iconName(std::int32_t itemId) { return u"icons/id" + decimal(itemId); }

}  // namespace

void HUD::showUnlockMessage(const std::vector<std::int32_t>& itemIds) {
    openWindow(std::make_unique<HUDUnlockMessage>(itemIds));
    mMap.mState = STATE_UNLOCK_MESSAGE;
    // Whatever scales its time by mSpeed stands still from here, spell cooldowns included.
    mMap.mSpeed = 0.0f;
}

HUDUnlockMessage::HUDUnlockMessage(const std::vector<std::int32_t>& itemIds) {
    // Loaded here and not through the base's path constructor, which would close the layout before
    // the icons are read from it.
    loadLayout(kLayout);
    std::vector<base::WString> names;
    if (mLayout != nullptr) mLayout->ListFiles(u"icons", false, &names, false);
    for (std::int32_t id : itemIds) {
        const base::WString wanted = iconName(id);
        // Item 7 looks for "icons/id7". An id given twice gets two frames and two steps.
        for (const base::WString& name : names) {
            if (name != wanted) continue;
            std::unique_ptr<TDFrameEntry> icon = createFrameEntry(name, mLayout.get());
            icon->mVisible = false;
            // The plain pointer is taken before the move; neither the move nor the later sorting
            // changes the frame's address.
            mIcons.push_back(icon.get());
            mFrames.push_back(std::move(icon));
            mItems.push_back(id);
        }
    }
    // The icons were appended after loadLayout() had sorted, so the depth order has to be
    // restored.
    sortFrames();
    mFont = hudServices().fontMain32_2;
    LocalStrings* strings = LocalStrings::GetInstance();
    setText(u"caption", strings->get(u"unlock_caption"));
    setText(u"button", strings->get(u"unlock_button"));
    mCurrent = 0;
    if (!mItems.empty()) showItem(mItems[0]);
}

HUDUnlockMessage::~HUDUnlockMessage() = default;

void HUDUnlockMessage::showItem(std::int32_t itemId) {
    const base::WString wanted = iconName(itemId);
    for (TDFrameEntry* icon : mIcons) {
        icon->mVisible = icon->mName == wanted;
        if (icon->mVisible)
            setText(u"message", LocalStrings::GetInstance()->get(u"unlock_" + decimal(itemId)));
    }
}

int HUDUnlockMessage::hitTest(int, int) { return -1; }

base::WString HUDUnlockMessage::onClick(int x, int y) {
    if (HUDWindow::onClick(x, y) != u"ok") return base::WString();
    mCurrent += 1;
    // With two items the first "ok" shows the second item, and the next makes mCurrent 2, above 1,
    // and is answered. The size is cast to signed so that an empty list compares 1 with -1 and
    // answers at the first "ok".
    if (mCurrent > static_cast<std::int32_t>(mItems.size()) - 1) return u"ok";
    showItem(mItems[static_cast<std::size_t>(mCurrent)]);
    return base::WString();
}

void HUDUnlockMessage::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    drawFrames(graphics);
    for (const auto& button : mButtons) {
        if (button->mVisible) button->draw(graphics, mScale);
    }
    graphics->mColor = render::Color();
    const HUDServices& services = hudServices();
    for (const auto& [slot, text] : mTexts) {
        // drawText() takes its font from mFont, so it has to be set before each call.
        mFont = slot == u"button" ? services.fontMain42_2 : services.fontMain32_2;
        drawText(graphics, slot, text);
    }
    mFont = services.fontMain32_2;
}
