/*
 * Runs the upgrade shop as a list of plates that slides under a header and a footer. showSection
 * rebuilds the plates for a tab and returns to the top; from then on a scroll position from 0 to 1
 * ties the list and the knob together. A pointer gesture is tracked from press to release in
 * mPressed, mDrag and the bar's mGrab, and the first two decide whether the release may reach the
 * plates' buy buttons. Each update eases the button scales and rewrites the gem count, so a
 * changed balance appears without an event.
 */
#include "Source/TD/HUDShopWindow.h"

#include <algorithm>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/ValueFormatter.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"

namespace {

// The scroll column, and the band of the knob's drag.
constexpr int kColumnLeft = 865;
constexpr int kColumnRight = 909;
// Pointer heights, tied to the bar's constants: 320 less the 30 taken off in onMouseMove is
// kKnobTop (290), and the span of 230 is kKnobTravel. Change them together, or a dragged knob and
// one set by placeKnob will stand at different heights for the same position.
constexpr float kDragTop = 320.0f;
constexpr float kDragBottom = 550.0f;
// Scale change per unit of dt: growing from 1 to 1.1 takes 0.2 units, shrinking back takes 0.1.
constexpr float kGrowRate = 0.5f;
constexpr float kShrinkRate = 1.0f;
constexpr float kHoverScale = 1.1f;
constexpr float kScrollStep = 0.25f;

base::WString decimal(std::int32_t value) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(value);
    return text.GetText();
}

base::WString localized(const base::WString& key) { return LocalStrings::GetInstance()->get(key); }

std::unique_ptr<layer::TextLayer> centredText(file::ImageContainer* layout, const base::WString& place,
                                              const base::WString& text, float width) {
    auto layer = std::make_unique<layer::TextLayer>(hudServices().fontMain80, text, width, 0.0f,
                                                    render::TextLayout::ALIGN_CENTER, true);
    layer->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
    layer->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
    if (const base::ImageInfo* slot = layout != nullptr ? layout->FindLayer(place) : nullptr) {
        layer->SetPosition(math::Point3{slot->x + slot->width / 2.0f, slot->y + slot->height / 2.0f, 0.0f});
    }
    layer->InvalidateLocalBounds();
    return layer;
}

}  // namespace

base::WString shopReturnScreen;

void HUD::showShop(int origin) {
    mMap.mState = STATE_UPGRADE_SHOP;
    openWindow(std::make_unique<HUDShopWindow>(mMap, origin));
}

HUDShopWindow::HUDShopWindow(TDMap& map, std::int32_t origin) : mOrigin(origin), mMap(map) {
    loadLayout(kLayout);
    // Hides the button of the other origin, so a shop opened from the menus keeps "back_ac" and
    // one opened after a result keeps "return_ac".
    if (TDButtonFrame* back = findButton(mOrigin == ORIGIN_MENUS ? u"return_ac" : u"back_ac"))
        back->mVisible = false;
    mMap.mState = STATE_UPGRADE_SHOP;
    mFont = hudServices().fontMain80;
    setText(u"caption", localized(u"shop"));
    mSection = 0;
    mList = std::make_unique<layer::Layer>();
    std::vector<bool> enabled;
    for (std::int32_t s = 0; s < kSections; ++s) enabled.push_back(countListedUpgrades(s) != 0);
    mTabs = std::make_unique<HUDTabBar>(
        mLayout.get(), std::vector<base::WString>{u"shop_tab_0", u"shop_tab_1", u"shop_tab_2"}, enabled);
    mScroll = std::make_unique<HUDScrollBar>(mLayout.get());
    mHeader = std::make_unique<layer::ImageLayer>();
    setupImageLayer(mHeader.get(), mLayout.get(), 0.0f, 0.0f, u"back_header");
    mFooter = std::make_unique<layer::ImageLayer>();
    setupImageLayer(mFooter.get(), mLayout.get(), 0.0f, 0.0f, u"back_footer");
    mCaption = centredText(mLayout.get(), u"text/caption", localized(u"shop"), 429.0f);
    mGems = centredText(mLayout.get(), u"text/gems", base::WString(), 200.0f);
    setGemText();
    showSection(0);
    setGemText();
    if (TDButtonFrame* reset = findButton(u"reset_upgrades")) {
        reset->mVisible = gFeatureFlags.resetUpgrades && mMap.mUpgrades != nullptr &&
                          hasUpgrades(*mMap.mProgress, *mMap.mUpgrades);
    }
}

// Members are destroyed in reverse order of declaration, so mList would go before mPlates.
// Clearing the plates first lets their roots unlink from a list that still exists.
HUDShopWindow::~HUDShopWindow() { clearPlates(); }

bool HUDShopWindow::hasUpgrades(ProfileProgress& progress, const TDUpgradeList& upgrades) {
    for (const auto& upgrade : upgrades.getUpgrades()) {
        if (progress.getUpgradeLevel(upgrade->id) > -1) return true;
    }
    return false;
}

std::vector<const TDUpgrade*> HUDShopWindow::listedUpgrades(std::int32_t section) const {
    std::vector<const TDUpgrade*> all;
    if (mMap.mUpgrades != nullptr) mMap.mUpgrades->getBySection(section, all);
    if (mMap.mUnlocks == nullptr) return {};
    TDProgressUpgradeState state(*mMap.mProgress, *mMap.mUnlocks);
    std::vector<const TDUpgrade*> listed;
    for (const TDUpgrade* upgrade : all) {
        // One unlocked target is enough: targets {2, 5} are listed once tower 5 is unlocked. The
        // id -1 stands for all towers and needs no unlock, while an upgrade with no targets is
        // never listed.
        const bool any = std::any_of(upgrade->targets.begin(), upgrade->targets.end(),
                                     [&](std::int32_t id) { return id == -1 || state.isTowerUnlocked(id); });
        if (any) listed.push_back(upgrade);
    }
    return listed;
}

std::int32_t HUDShopWindow::countListedUpgrades(std::int32_t section) const {
    return static_cast<std::int32_t>(listedUpgrades(section).size());
}

void HUDShopWindow::clearPlates() {
    while (!mPlates.empty()) mPlates.erase(mPlates.begin());
}

// Moves the knob but not the list; applyScroll does the opposite. A caller that changes the
// position has to see to both.
void HUDShopWindow::placeKnobAt(float p) {
    mScroll->mPosition = p;
    mScroll->placeKnob();
}

void HUDShopWindow::showScrollControls(bool shown) {
    mScroll->mRoot->mVisible = shown ? 1 : 0;
    for (const char16_t* name : {u"down_in", u"up_in"}) {
        if (TDButtonFrame* button = findButton(name)) button->mVisible = shown;
    }
}

void HUDShopWindow::showSection(std::int32_t section) {
    clearPlates();
    placeKnobAt(0.0f);
    mList->SetPosition(math::Point3{0.0f, 0.0f, 0.0f});
    const base::ImageInfo* plate = mLayout != nullptr ? mLayout->FindLayer(u"item_plate/Layer_1") : nullptr;
    const float x = plate != nullptr ? plate->x : 0.0f;
    const float y = plate != nullptr ? plate->y : 0.0f;
    for (const TDUpgrade* upgrade : listedUpgrades(section)) {
        auto added = std::make_unique<HUDShopItemPlate>(mMap, mLayout.get(), *upgrade);
        // The count of plates so far is the new plate's index, so with the layout's plate at y =
        // 150 the plates go to 150, 249 and 348. Scrolling moves mList and leaves these places
        // alone.
        added->mRoot->SetPosition(
            math::Point3{x, y + kPlateSpacing * static_cast<float>(mPlates.size()), 0.0f});
        mList->AddChild(added->mRoot.get());
        mPlates.push_back(std::move(added));
    }
    showScrollControls(mPlates.size() > kVisiblePlates);
}

void HUDShopWindow::applyScroll(float p) {
    mScroll->mPosition = p;
    // Counts the plates that do not fit; the test keeps the unsigned subtraction from wrapping on
    // a short list. With five plates, two are beyond: position 0.5 moves the list to y = -105 and
    // position 1 to -210.
    const float beyond =
        static_cast<float>(mPlates.size() > kVisiblePlates ? mPlates.size() - kVisiblePlates : 0);
    mList->SetPosition(math::Point3{0.0f, -beyond * p * kScrollPerPlate, 0.0f});
}

// Plates also slide under the header and the footer, so a pointer there must not reach a button
// hidden beneath them.
bool HUDShopWindow::inListArea(int y) const {
    const float headerBottom =
        mHeader->GetPosition().y +
        (mHeader->GetImage() != nullptr ? static_cast<float>(mHeader->GetImage()->GetHeight()) : 0.0f);
    const float footerTop = mFooter->GetPosition().y;
    const float py = static_cast<float>(y);
    return py > headerBottom && py < footerTop;
}

void HUDShopWindow::setGemText() {
    mGems->mText = decimal(mMap.mWallet != nullptr ? mMap.mWallet->mCrystals : 0);
    mGems->InvalidateLocalBounds();
}

void HUDShopWindow::refresh() {
    for (const auto& plate : mPlates) plate->refresh();
    // Without the flag the button stays hidden, as the constructor left it.
    if (gFeatureFlags.resetUpgrades) {
        if (TDButtonFrame* reset = findButton(u"reset_upgrades"))
            reset->mVisible = mMap.mUpgrades != nullptr && hasUpgrades(*mMap.mProgress, *mMap.mUpgrades);
    }
}

void HUDShopWindow::update(float dt) {
    HUDWindow::update(dt);
    mTabs->update(dt);
    for (const auto& plate : mPlates) {
        // Steps toward the limit and stops there: at dt = 0.1 a hovered button goes 1.0, 1.05, 1.1
        // and then holds.
        plate->mBuyScale = plate->mHover == 1 ? std::min(plate->mBuyScale + kGrowRate * dt, kHoverScale)
                                              : std::max(plate->mBuyScale - kShrinkRate * dt, 1.0f);
        plate->mBuyContainer->SetScale(math::Point3{plate->mBuyScale, plate->mBuyScale, 0.0f});
    }
    setGemText();
}

void HUDShopWindow::onMouseMove(int x, int y) {
    const bool inList = inListArea(y);
    for (const auto& plate : mPlates) {
        if (inList) {
            plate->onMouseMove(x, y);
        } else {
            // A plate that no longer gets moves cannot clear its own hover, so its button would
            // stay grown after the pointer left the list.
            plate->mHover = 0;
            plate->mBuyOver->mVisible = 0;
        }
    }
    HUDWindow::onMouseMove(x, y);
    if (mPlates.size() > kVisiblePlates) {
        // Any move after a press in the column counts as scrolling, even if the knob was not
        // caught, and keeps the release from buying. A list that fits has nothing to scroll, so
        // there the release may still buy.
        if (mDrag == DRAG_PRESSED) mDrag = DRAG_MOVED;
        if (mScroll->mGrab == HUDScrollBar::GRAB_HELD) {
            // The clamp keeps the knob on its track and the position within 0 to 1 when the
            // pointer runs past either end. At y = 435 the knob goes to 405 and the position is
            // 115 / 230 = 0.5.
            const float held = std::clamp(static_cast<float>(y), kDragTop, kDragBottom);
            mScroll->mKnob->SetPosition(math::Point3{mScroll->mKnob->GetPosition().x, held - 30.0f, 0.0f});
            applyScroll((held - kDragTop) / (kDragBottom - kDragTop));
        }
    }
    mTabs->onMouseMove(x, y);
}

void HUDShopWindow::onMouseDown(int x, int y) {
    mPressed = true;
    if (x >= kColumnLeft && x <= kColumnRight) mDrag = DRAG_PRESSED;
    // The knob's own position is compared with the pointer directly; the place of mScroll->mRoot
    // is not added.
    const layer::ImageLayer& knob = *mScroll->mKnob;
    const math::Point3& corner = knob.GetPosition();
    const float width = knob.GetImage() != nullptr ? static_cast<float>(knob.GetImage()->GetWidth()) : 0.0f;
    const float height = knob.GetImage() != nullptr ? static_cast<float>(knob.GetImage()->GetHeight()) : 0.0f;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    if (px > corner.x && px < corner.x + width && py > corner.y && py < corner.y + height)
        mScroll->mGrab = HUDScrollBar::GRAB_HELD;
    // A negative answer leaves the section as it is. A switch rebuilds the plates here, so the
    // refresh below already walks the new ones.
    const int tab = mTabs->click(x, y);
    if (tab >= 0) {
        mSection = tab;
        hudServices().play(u"simple");
        showSection(mSection);
    }
    if (inListArea(y)) {
        for (const auto& plate : mPlates) plate->refresh();
    }
}

void HUDShopWindow::onMouseUp(int x, int y) {
    // A release whose press went to a window above the shop (its reset
    // dialog) ends there.
    if (mPressed && mDrag != DRAG_MOVED && inListArea(y)) {
        // A purchase refreshes this window, which may rebuild nothing but the
        // plates' contents; the list itself stays while it is walked.
        for (std::size_t i = 0; i < mPlates.size(); ++i) mPlates[i]->onMouseUp(x, y);
    }
    mScroll->mGrab = HUDScrollBar::GRAB_RELEASED;
    mDrag = DRAG_NONE;
    mPressed = false;
}

void HUDShopWindow::onMouseWheel(int delta) {
    if (mPlates.size() <= kVisiblePlates) return;
    // A positive delta scrolls toward the top: from 0.5, a delta of 256 gives 0.25 and one of -256
    // gives 0.75.
    const float p = std::clamp(mScroll->mPosition - static_cast<float>(delta) / 1024.0f, 0.0f, 1.0f);
    applyScroll(p);
    mScroll->placeKnob();
}

base::WString HUDShopWindow::onClick(int x, int y) {
    const base::WString name = HUDWindow::onClick(x, y);
    if (name == u"down_in" || name == u"up_in") {
        const float p = name == u"down_in" ? std::min(1.0f, mScroll->mPosition + kScrollStep)
                                           : std::max(0.0f, mScroll->mPosition - kScrollStep);
        applyScroll(p);
        mScroll->placeKnob();
        return base::WString();
    }
    // The name is returned even when the dialog opens here, so the caller still learns of the
    // click.
    if (name == u"reset_upgrades" && gFeatureFlags.resetUpgradesIsFree && mMap.mHud != nullptr) {
        mMap.mHud->showModalDialog(-1, localized(u"reset_upgrades_title"),
                                   localized(u"reset_upgrades_message"));
        mMap.mState = STATE_RESET_UPGRADES_DIALOG;
    }
    return name;
}

void HUDShopWindow::drawButtonsOverFooter(render::Graphics* graphics) {
    for (const auto& button : mButtons) {
        if (button->mVisible) button->draw(graphics, 1.0f);
    }
    graphics->mColor = render::Color();
}

void HUDShopWindow::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    HUDWindow::draw(graphics);
    // The order does the clipping: the header and the footer are drawn after the list and cover
    // the plates that have scrolled past its edges. The tabs must follow the header, and the
    // buttons the footer, to stay visible on top of them.
    mList->Draw(graphics);
    mHeader->Draw(graphics);
    mTabs->draw(graphics);
    mFooter->Draw(graphics);
    drawButtonsOverFooter(graphics);
    mScroll->mRoot->Draw(graphics);
    mCaption->Draw(graphics);
    mGems->Draw(graphics);
    graphics->mColor = render::Color();
}
