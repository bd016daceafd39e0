/*
 * The HUD reads its layout once into pictures, buttons, spell places and text slots, and
 * afterwards refreshes the counters when told to. Screens pass through three lists: opened windows
 * wait in one, the stack holds the running ones, and those taken off the top wait in another to be
 * deleted. Moving windows between the lists mostly in update lets them open and close screens from
 * inside their own calls. Clicks go to the top window and reach the spell and layout buttons only
 * when the stack is empty.
 */
#include "Source/TD/HUD.h"

#include <algorithm>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/ValueFormatter.h"
#include "Core/File/Path.h"
#include "Core/Render/Graphics.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDSpellInfo.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDUnlockTable.h"

namespace {

base::WString numberText(float value) {
    base::ValueFormatter<char16_t> text;
    text.WriteFloat(value);
    return text.GetText();
}

base::WString intText(std::int32_t value) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(value);
    return text.GetText();
}

math::Rect rectOf(const base::ImageInfo& layer) {
    return math::Rect(layer.x, layer.y, layer.width, layer.height);
}

// The layers directly inside the folder, in the layout's order.
template <class F>
void forEachLayer(file::ImageContainer* layout, const base::WString& folder, F&& visit) {
    std::vector<base::WString> names;
    layout->ListFiles(folder, false, &names, false);
    for (const base::WString& name : names) {
        // A listed name for which the layout finds no layer is skipped.
        if (const base::ImageInfo* layer = layout->FindLayer(name)) visit(name, *layer);
    }
}

// Independent of the side pictures below: in the upgrade shop both tests hold and both are drawn,
// in the main menu neither.
bool drawsOwnPicture(TDGameState state) {
    return state != STATE_EPISODE_SELECT && state != STATE_LEVEL_SELECT && state != STATE_MAIN_MENU &&
           state != STATE_SPLASH;
}

bool drawsSidePictures(TDGameState state) {
    switch (state) {
        case STATE_EPISODE_SELECT:
        case STATE_LEVEL_SELECT:
        case STATE_UPGRADE_SHOP:
        case STATE_PROFILES:
        case STATE_PROFILE_CREATE:
        case STATE_PROFILE_RENAME:
        case STATE_MODAL_MESSAGE:
        case STATE_RESET_UPGRADES_DIALOG:
            return true;
        default:
            return false;
    }
}

}  // namespace

HUD::HUD(TDMap& map) : mMap(map) {
    // If the layout does not open, the HUD has no pictures, buttons or spell places, and
    // addSpellButton then refuses each spell for want of a place.
    if (openLayout(kLayout)) readHudLayout(mLayout.get(), this, &mSpellIcons);
    // The layout is needed only for the reading, so it is released as soon as the frames are
    // filled.
    mLayout.reset();
    mCastAnimation = std::make_unique<TDSpriteAnimation>(u"td/spell_cast", "");
}

HUD::~HUD() = default;

void HUD::readHudLayout(file::ImageContainer* layout, HUDWindow* window, TDFrameList* spellPlaces) {
    if (layout == nullptr || window == nullptr || spellPlaces == nullptr) return;
    // The empty folder name selects the layers at the top level of the layout. They are stored in
    // layout order.
    forEachLayer(layout, base::WString(), [&](const base::WString& name, const base::ImageInfo& layer) {
        auto frame = std::make_unique<TDFrameEntry>();
        frame->mRect = rectOf(layer);
        frame->setOwnedImage(loadLayerTexture(name, layout));
        window->mFrames.push_back(std::move(frame));
    });
    forEachLayer(layout, u"button", [&](const base::WString& name, const base::ImageInfo& layer) {
        auto button = std::make_unique<TDButtonFrame>();
        button->mRect = rectOf(layer);
        button->mName = file::GetNameWithoutExtension(name);
        button->setOwnedImage(loadLayerTexture(name, layout));
        window->mButtons.push_back(std::move(button));
    });
    // A spell place supplies only a rectangle and a name; addSpellButton takes the button's centre
    // and name from it.
    forEachLayer(layout, u"spell", [&](const base::WString& name, const base::ImageInfo& layer) {
        auto place = std::make_unique<TDFrameEntry>();
        place->mRect = rectOf(layer);
        place->mName = file::GetNameWithoutExtension(name);
        spellPlaces->push_back(std::move(place));
    });
    forEachLayer(layout, u"text", [&](const base::WString& name, const base::ImageInfo& layer) {
        auto slot = std::make_unique<TDFrameEntry>();
        slot->mRect = rectOf(layer);
        // The folder stays in the name because the counters look their slots up by it, as in
        // "text/mana". A second layer of the same name would replace the first slot.
        slot->mName = name;
        window->mTextSlots[name] = std::move(slot);
    });
}

void HUD::updateManaText() {
    // The slot named mana shows the lives.
    setText(u"text/mana", numberText(mMap.mLives) + u"/" + numberText(mMap.mMaxLives));
}

void HUD::updateWavesText(std::int32_t waveIndex, std::int32_t waveCount) {
    // The index counts from zero and is capped once it passes the last wave: of 10 waves, index 0
    // shows 1/10, and index 10 shows 10/10 rather than 11/10.
    const std::int32_t shown = std::min(waveIndex + 1, waveCount);
    setText(u"text/waves", LocalStrings::GetInstance()->get(u"game_wave") + u" " +
                               numberText(static_cast<float>(shown)) + u"/" + intText(waveCount));
}

void HUD::updateCoinsText(std::int32_t gold) { setText(u"text/coins", intText(gold)); }

void HUD::updateCrystalsText(std::int32_t crystals) { setText(u"text/crystals", intText(crystals)); }

void HUD::addSpellButton(std::int32_t spellId) {
    const TDSpellInfo* spell = mMap.mSpells != nullptr ? mMap.mSpells->findSpell(spellId) : nullptr;
    if (spell == nullptr) return;
    if (mMap.mUnlocks == nullptr ||
        !mMap.mUnlocks->isTowerAvailable(spell->ammoId, mMap.mEpisode, mMap.mLevel))
        return;
    // The number of buttons so far is the index of the next place, so spells fill the places in
    // the order they are added and a refused spell leaves no gap.
    const std::size_t n = mSpellButtons.size();
    if (n >= mSpellIcons.size()) {
        ZM_LOG(u"The HUD has no place left for the spell %d\n", spellId);
        return;
    }
    const TDFrameEntry& place = *mSpellIcons[n];
    auto button = std::make_unique<HUDSpellButton>(mMap, spellId);
    // The button is positioned by its centre, the place by its corner: x = 100 and width = 60 give
    // 130.
    button->mCenterX = place.mRect.x + place.mRect.width / 2.0f;
    button->mCenterY = place.mRect.y + place.mRect.height / 2.0f;
    button->mIndex = static_cast<std::int32_t>(n);
    button->mName = place.mName;
    mSpellButtons.push_back(std::move(button));
}

void HUD::clearSpellButtons() {
    for (const auto& button : mSpellButtons) {
        // The selected spell is a plain pointer to one of these buttons and must be cleared before
        // they are deleted, or it would point at freed memory.
        if (mMap.mSelectedSpell == button.get()) mMap.mSelectedSpell = nullptr;
    }
    mSpellButtons.clear();
}

void HUD::resetSpellCooldowns() {
    for (const auto& button : mSpellButtons) {
        button->mPressed = 0;
        button->mTime = 0.0f;
    }
}

void HUD::openWindow(std::unique_ptr<HUDWindow> window) {
    // The window waits outside the stack, so topWindow does not return it before the next update
    // has ended. Null is ignored.
    if (window != nullptr) mOpened.push_back(std::move(window));
}

void HUD::closeTopWindow() {
    if (mStack.empty()) return;
    mClosing.push_back(std::move(mStack.back()));
    mStack.pop_back();
}

HUDWindow* HUD::topWindow() const { return mStack.empty() ? nullptr : mStack.back().get(); }

std::vector<HUDWindow*> HUD::stackedWindows() const {
    // The list stays as it is when the stack changes. Its pointers outlive a closeTopWindow call,
    // since that window is kept until the next update begins.
    std::vector<HUDWindow*> windows;
    windows.reserve(mStack.size());
    for (const auto& window : mStack) windows.push_back(window.get());
    return windows;
}

void HUD::update(float dt) {
    // Windows taken off since the last update may still have been running a
    // call of their own then; now nothing is inside them.
    mClosing.clear();
    HUDWindow::update(dt);
    if (mCastAnimation != nullptr) mCastAnimation->update(dt);
    for (const auto& button : mSpellButtons) button->update(dt);

    // The stack may change under a window's own calls: walk copies of it.
    for (HUDWindow* window : stackedWindows()) window->update(dt);
    // Closing takes three passes: find the closed windows, call onClosed on them while they all
    // still exist, then delete them.
    std::vector<HUDWindow*> closed;
    for (HUDWindow* window : stackedWindows()) {
        if (window->mOpen == 0) closed.push_back(window);
    }
    for (HUDWindow* window : closed) window->onClosed();
    for (HUDWindow* window : closed) {
        // An onClosed call may itself have taken a window off the stack, so each one is looked up
        // again by address and skipped if it is gone.
        const auto found =
            std::find_if(mStack.begin(), mStack.end(),
                         [window](const std::unique_ptr<HUDWindow>& w) { return w.get() == window; });
        if (found != mStack.end()) mStack.erase(found);
    }
    // The new windows join last, in the order they were opened, so one opened from an onClosed
    // call above is stacked in this same update. Its own first update comes with the next frame.
    for (auto& window : mOpened) mStack.push_back(std::move(window));
    mOpened.clear();
}

void HUD::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    const HUDServices& services = hudServices();
    if (drawsOwnPicture(mMap.mState)) {
        if (mMap.mSelectedSpell != nullptr && mCastAnimation != nullptr) {
            // The board's pointer position is preferred; the HUD's own one serves when the
            // services offer none.
            const float x = static_cast<float>(services.pointerX != nullptr ? *services.pointerX : mPointerX);
            const float y = static_cast<float>(services.pointerY != nullptr ? *services.pointerY : mPointerY);
            mCastAnimation->draw(0.0f, graphics, x, y);
        }
        for (const auto& button : mSpellButtons) button->draw(graphics);
        // The layout's pictures are drawn after the spell buttons and so lie over them.
        HUDWindow::draw(graphics);
    }
    if (drawsSidePictures(mMap.mState) && services.drawSidePictures) services.drawSidePictures(graphics);
    // Blend mode and colour are put back for whatever is drawn next, whichever branches ran above.
    graphics->mState.blendMode = render::BLEND_ALPHA;
    graphics->mStateDirty = 1;
    graphics->mColor = render::Color();
}

int HUD::hitTest(int x, int y) {
    for (auto it = mStack.rbegin(); it != mStack.rend(); ++it) {
        const int hit = (*it)->hitTest(x, y);
        if (hit != -1) return hit;
    }
    // While a window is open, a point that misses it must not reach the buttons underneath.
    if (!mStack.empty()) return -1;
    const int button = frameHit(mButtons, x, y, false);
    if (button >= 0) return button;
    for (const auto& spell : mSpellButtons) {
        // The usable case has to be tested first: a usable button also contains the point and
        // would otherwise be reported as -2.
        if (spell->onClick(x, y)) return spell->mIndex;
        if (spell->contains(x, y)) return -2;
    }
    return -1;
}

base::WString HUD::onClick(int x, int y) {
    // The top window's answer is final even when it names no button, so a click does not fall
    // through to the HUD below.
    if (HUDWindow* top = topWindow()) return top->onClick(x, y);
    for (const auto& spell : mSpellButtons) {
        if (spell->onClick(x, y)) return spell->mName;
    }
    return HUDWindow::onClick(x, y);
}

void HUD::onMouseMove(int x, int y) {
    // Moves also reach the HUD's own buttons and the spell buttons while a window is open, unlike
    // clicks.
    HUDWindow::onMouseMove(x, y);
    if (HUDWindow* top = topWindow()) top->onMouseMove(x, y);
    for (const auto& spell : mSpellButtons) spell->onMouseMove(x, y);
}

void HUD::onMouseDown(int x, int y) {
    if (HUDWindow* top = topWindow()) top->onMouseDown(x, y);
}

void HUD::onMouseUp(int x, int y) {
    if (HUDWindow* top = topWindow()) top->onMouseUp(x, y);
}

void HUD::onMouseWheel(int delta) {
    for (HUDWindow* window : stackedWindows()) window->onMouseWheel(delta);
}

void HUD::startNextLevel() {
    // The level counts from zero and is raised before the test: in an episode of 10 levels, going
    // on from 8 opens 9, while going on from 9 gives 10 and leads to the episode selection.
    mMap.mLevel += 1;
    if (mMap.mDifficulty == DIFFICULTY_HARDCORE) {
        if (mMap.mLevel >= mMap.mEpisodes.getHardcoreLevelCount(mMap.mEpisode)) {
            // A finished hardcore run returns to the difficulty stored in the profile before the
            // selection opens; without a profile the difficulty stays as it is.
            if (mMap.mProgress != nullptr)
                mMap.mDifficulty = static_cast<TDDifficulty>(mMap.mProgress->getMode());
            showEpisodeSelect();
            return;
        }
    } else if (mMap.mLevel >= mMap.mEpisodes.getLevelCount(mMap.mEpisode)) {
        showEpisodeSelect();
        return;
    }
    const HUDServices& services = hudServices();
    if (services.openLevel) services.openLevel();
}
