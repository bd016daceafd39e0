/*
 * Shows the levels of the map's current episode and lets the player point at them and switch
 * difficulty. The constructor loads the layout first, because the title's place, the buttons, the
 * tab bar and the plates all depend on it, and then builds one HUDLevelPlate per level. The map's
 * mDifficulty is the state they share: it picks the level list, the title and the buttons, and
 * choosing a tab changes it and rebuilds the plates. Drawing, updates and pointer moves go to the
 * base window, the plates and the tab bar.
 */
#include "Source/TD/HUDLevelSelect.h"

#include <algorithm>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/ValueFormatter.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDMap.h"

namespace {

// The profile's one-shot event of the hardcore mode's description.
constexpr int kHardcoreDescriptionEvent = 0;

base::WString decimal(std::int32_t value) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(value);
    return text.GetText();
}

base::WString localized(const base::WString& key) { return LocalStrings::GetInstance()->get(key); }

// Anchored at its centre on both axes, so callers position it by the middle of the place it should
// fill.
std::unique_ptr<layer::TextLayer> centredText(const HUDServices::FontRef& font, const base::WString& text,
                                              float width) {
    auto layer =
        std::make_unique<layer::TextLayer>(font, text, width, 0.0f, render::TextLayout::ALIGN_CENTER, true);
    layer->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
    layer->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
    layer->InvalidateLocalBounds();
    return layer;
}

}  // namespace

void HUD::showLevelSelect() {
    mMap.mState = STATE_LEVEL_SELECT;
    openWindow(std::make_unique<HUDLevelSelect>(mMap));
}

HUDLevelSelect::HUDLevelSelect(TDMap& map) : mMap(map) {
    loadLayout(kLayout);
    if (tq::SoundTags* tags = tq::SoundTags::GetInstance()) tags->PlayMusic(u"td/data/music/main_menu.ogg");
    const HUDServices& services = hudServices();
    mFont = services.fontMain42_3;
    mMap.mProfileReturn = u"levels";
    const std::int32_t episode = mMap.mEpisode;
    const bool hardcore = mMap.mDifficulty == DIFFICULTY_HARDCORE;

    mTitle = centredText(hardcore ? services.fontMain42_3 : services.fontMain80,
                         localized((hardcore ? u"episodeHardcore" : u"episode") + decimal(episode)), 1024.0f);
    // Without this layer in the layout the title keeps its default position.
    if (const base::ImageInfo* place = mLayout != nullptr ? mLayout->FindLayer(u"text/episode") : nullptr) {
        mTitle->SetPosition(
            math::Point3{place->x + place->width / 2.0f, place->y + place->height / 2.0f, 0.0f});
    }
    placeHardcoreButtons();
    if (!hardcore) setFrameVisible(u"skulls", false);
    setText(u"gems", decimal(mMap.mProgress->getGems()));

    const std::int32_t levels = std::max(mMap.mEpisodes.getLevelCount(episode), 0);
    const std::int32_t hardcoreLevels = std::max(mMap.mEpisodes.getHardcoreLevelCount(episode), 0);
    if (gFeatureFlags.autoDifficult) {
        // The total is 3 stars for each level of both lists: 12 ordinary and 4 hardcore levels
        // give 48.
        setText(u"stars",
                decimal(mMap.mProgress->getStars(episode)) + u"/" + decimal(3 * (levels + hardcoreLevels)));
    } else {
        std::vector<base::WString> keys;
        // Hardcore has no difficulty tabs, so its bar gets an empty list.
        if (!hardcore) keys = {u"level_tab_0", u"level_tab_1", u"level_tab_2"};
        mTabs = std::make_unique<HUDTabBar>(mLayout.get(), keys, std::vector<bool>(keys.size(), true));
        mTabs->select(mMap.mDifficulty);
    }
    rebuildPlates();
    // Must come after the plates are built: they compare their index with the earlier count to
    // decide on the "new" badge, and recording this visit first would hide the badges.
    mMap.mProgress->setEpisodeVisits(episode, mMap.mDifficulty, levelCount());
}

HUDLevelSelect::~HUDLevelSelect() { clearPlates(); }

std::int32_t HUDLevelSelect::levelCount() const {
    const std::int32_t count = mMap.mDifficulty == DIFFICULTY_HARDCORE
                                   ? mMap.mEpisodes.getHardcoreLevelCount(mMap.mEpisode)
                                   : mMap.mEpisodes.getLevelCount(mMap.mEpisode);
    return std::max(count, 0);
}

void HUDLevelSelect::placeHardcoreButtons() {
    TDButtonFrame* locked = findButton(u"locked_d");
    TDButtonFrame* unlocked = findButton(u"unlocked_d");
    auto show = [](TDButtonFrame* button, bool visible) {
        if (button != nullptr) button->mVisible = visible;
    };
    const std::int32_t episode = mMap.mEpisode;
    const std::int32_t hardcoreLevels = mMap.mEpisodes.getHardcoreLevelCount(episode);
    // Inside hardcore both of its entry buttons go, and the upgrade button with them.
    if (mMap.mDifficulty == DIFFICULTY_HARDCORE) {
        show(locked, false);
        show(unlocked, false);
        show(findButton(u"upgrade"), false);
        return;
    }
    if (hardcoreLevels < 1) {
        show(locked, false);
        show(unlocked, false);
        return;
    }
    // Hardcore opens at three stars per level: an episode of 10 levels needs 30.
    const bool open = mMap.mProgress->getStars(episode) >= 3 * mMap.mEpisodes.getLevelCount(episode);
    show(unlocked, open);
    show(locked, !open);
    // Both take the same spot, as just one of them is visible.
    for (TDButtonFrame* button : {locked, unlocked}) {
        if (button == nullptr) continue;
        button->mRect.x = kHardcoreX;
        button->mRect.y = kHardcoreY;
    }
    // A recorded count below the number of hardcore levels brings up the badge, whether the mode
    // is open or still locked.
    if (mMap.mProgress->getEpisodeVisits(episode, DIFFICULTY_HARDCORE) >= hardcoreLevels) return;
    mHardcoreBadge = std::make_unique<layer::ImageLayer>();
    setupImageLayer(mHardcoreBadge.get(), mLayout.get(), 0.0f, 0.0f, u"plate/new");
    mHardcoreBadge->SetPosition(math::Point3{kHardcoreX + 50.0f, kHardcoreY - 20.0f, -1.0f});
    mHardcoreBadgeText = centredText(hudServices().fontMain42_3, localized(u"episodeSelectNew"), 80.0f);
    const render::ImageHandle* image = mHardcoreBadge->GetImage();
    const std::int32_t width = image != nullptr ? image->GetWidth() : 0;
    const std::int32_t height = image != nullptr ? image->GetHeight() : 0;
    // The text is not a child of the badge, so it repeats the badge's offset and adds half the
    // picture's size, rounded down; a missing picture counts as 0.
    mHardcoreBadgeText->SetPosition(math::Point3{kHardcoreX + 50.0f + static_cast<float>(width / 2),
                                                 kHardcoreY - 20.0f + static_cast<float>(height / 2), 0.0f});
}

void HUDLevelSelect::clearPlates() {
    while (!mPlates.empty()) mPlates.erase(mPlates.begin());
}

void HUDLevelSelect::rebuildPlates() {
    clearPlates();
    // A plate's position in mPlates is its level's index, which hitTest relies on; no levels leave
    // the list empty.
    const std::int32_t count = levelCount();
    for (std::int32_t i = 0; i < count; ++i)
        mPlates.push_back(std::make_unique<HUDLevelPlate>(mMap, mMap.mEpisode, i, mLayout.get()));
}

void HUDLevelSelect::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    HUDWindow::draw(graphics);
    for (const auto& plate : mPlates) plate->mRoot->Draw(graphics);
    if (mTabs != nullptr) mTabs->draw(graphics);
    if (mTitle != nullptr) mTitle->Draw(graphics);
    // Drawn after the window so that the badge lies over the hardcore button, and its text after
    // the badge.
    if (mHardcoreBadge != nullptr) mHardcoreBadge->Draw(graphics);
    if (mHardcoreBadgeText != nullptr) mHardcoreBadgeText->Draw(graphics);
    graphics->mColor = render::Color();
}

void HUDLevelSelect::update(float dt) {
    HUDWindow::update(dt);
    for (const auto& plate : mPlates) plate->update(dt);
    if (mTabs != nullptr) mTabs->update(dt);
    if (mMap.mDifficulty == DIFFICULTY_HARDCORE && !mMap.mProgress->isEventDone(kHardcoreDescriptionEvent)) {
        // Marked as done before the message opens, so the next update does not open it again.
        mMap.mProgress->setEventDone(kHardcoreDescriptionEvent);
        mMap.mHud->showModalMessage(mMap.mState, localized(u"HardcoreTitle"),
                                    localized(u"HardcoreDescMessage"));
    }
}

void HUDLevelSelect::onMouseMove(int x, int y) {
    HUDWindow::onMouseMove(x, y);
    for (const auto& plate : mPlates) {
        // Locked plates are skipped, so their mHover stays 0 and they do not grow.
        if (plate->mOpen != 0) plate->mHover = plate->contains(x, y) ? 1 : 0;
    }
    if (mTabs != nullptr) mTabs->onMouseMove(x, y);
}

void HUDLevelSelect::onMouseDown(int x, int y) {
    if (gFeatureFlags.autoDifficult || mTabs == nullptr) return;
    const int tab = mTabs->click(x, y);
    if (tab < 0 || mMap.mDifficulty == DIFFICULTY_HARDCORE) return;
    // The tab's number is used directly as the difficulty, so the order of the keys in the
    // constructor must match TDDifficulty.
    mMap.mDifficulty = static_cast<TDDifficulty>(tab);
    mMap.mProgress->setMode(tab);
    hudServices().play(u"simple");
    // Comes after mDifficulty is set, because levelCount and the new plates read it.
    rebuildPlates();
}

int HUDLevelSelect::hitTest(int x, int y) {
    // Locked plates answer too, so an index returned here does not mean that the level can be
    // played.
    for (std::size_t i = 0; i < mPlates.size(); ++i) {
        if (mPlates[i]->contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}
