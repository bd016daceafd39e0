/*
 * Runs a spell button's cycle around two shared values: mPressed decides what a click means, and
 * mTime decides what is drawn. startCooldown() sets mPressed and loads mTime, update() drains
 * mTime at game speed, and finishCooldown() clears both, either when the time runs out or when
 * onClick() takes payment. onClick() never starts a cooldown itself; it only answers whether the
 * spell may be used. The table row is looked up again on every use, so each user of row() has to
 * cope with null.
 */
#include "Source/TD/HUDSpellButton.h"

#include <algorithm>

#include "Core/Base/Log.h"
#include "Core/Base/TextFormat.h"
#include "Core/Base/ValueFormatter.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDSpellInfo.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"

namespace {

// The spell id that onClick() refuses and readyIcon() shows with its second image while
// levelHasTowers() is false.
constexpr std::int32_t kTowerlessSpell = 4;
constexpr std::int32_t kSpellSwitches = 5;
// mUiFlags: the nine menu switches, then spell_0 .. spell_4.
constexpr std::int32_t kFirstSpellSwitch = 9;

int widthOf(const render::ImageHandle* image) { return image != nullptr ? image->GetWidth() : 0; }
int heightOf(const render::ImageHandle* image) { return image != nullptr ? image->GetHeight() : 0; }

base::WString decimal(std::int32_t value) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(value);
    return text.GetText();
}

// The application's user-interface scale (1, or 0.5 in the HD edition).
float uiScale() { return file::ImageContainer::GetLayoutScale(); }

}  // namespace

HUDSpellButton::HUDSpellButton(TDMap& map, std::int32_t spellId) : mSpellId(spellId), mMap(map) {}

HUDSpellButton::~HUDSpellButton() = default;

const TDSpellInfo* HUDSpellButton::row() const {
    return mMap.mSpells != nullptr ? mMap.mSpells->findSpell(mSpellId) : nullptr;
}

const TDProto* HUDSpellButton::ammunition() const {
    const TDSpellInfo* spell = row();
    if (spell == nullptr || mMap.mProtos == nullptr) return nullptr;
    return mMap.mProtos->findProto(spell->ammoId);
}

bool HUDSpellButton::isEnabled() const {
    // The range test also guards the index: spell 4 reads mUiFlags[13], and an id outside 0 to 4
    // has no switch to read.
    if (mSpellId < 0 || mSpellId >= kSpellSwitches) return true;
    return mMap.mUiFlags[kFirstSpellSwitch + mSpellId];
}

const render::ImageHandle* HUDSpellButton::readyIcon() const {
    const TDSpellInfo* spell = row();
    if (spell == nullptr) return nullptr;
    if (mSpellId == kTowerlessSpell && !hudServices().levelHasTowers()) return spell->image2.get();
    return spell->image1.get();
}

bool HUDSpellButton::contains(int x, int y) {
    const TDSpellInfo* spell = row();
    // Halved as integers, so a 65 wide icon reaches 32 to each side. Without a row or an image
    // both halves are 0 and only the exact centre hits. mScale stays out of it, so growing under
    // the pointer does not change the hit area.
    const int halfWidth = widthOf(spell != nullptr ? spell->image1.get() : nullptr) / 2;
    const int halfHeight = heightOf(spell != nullptr ? spell->image1.get() : nullptr) / 2;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return px >= mCenterX - static_cast<float>(halfWidth) && px <= mCenterX + static_cast<float>(halfWidth) &&
           py >= mCenterY - static_cast<float>(halfHeight) && py <= mCenterY + static_cast<float>(halfHeight);
}

void HUDSpellButton::onMouseMove(int x, int y) { mHover = contains(x, y) ? 1 : 0; }

std::int32_t HUDSpellButton::reloadPrice() const {
    if (mMap.mSpellReloadFree) return 0;
    const TDSpellInfo* spell = row();
    if (spell == nullptr) return 0;
    // Without the upgrade list, the progress or the unlocks no reduction can be worked out, and
    // the row's price stands.
    if (mMap.mUpgrades == nullptr || mMap.mProgress == nullptr || mMap.mUnlocks == nullptr)
        return spell->reloadPrice;
    TDProgressUpgradeState bought(*mMap.mProgress, *mMap.mUnlocks);
    return mMap.mUpgrades->spellReloadPrice(spell->reloadPrice, bought);
}

bool HUDSpellButton::onClick(int x, int y) {
    if (!isEnabled() || !contains(x, y)) return false;
    const HUDServices& services = hudServices();
    // The ready case changes no state: the answer is all the caller gets, and mPressed stays 0
    // until startCooldown().
    if (mPressed == 0) return mSpellId != kTowerlessSpell || services.levelHasTowers();
    if (!gFeatureFlags.spellReload) return false;
    if (!mMap.mSpellReloadFree) {
        // Read once, so the amount compared is the amount spent. Having exactly the price is
        // enough: 5 crystals pay for a price of 5.
        const std::int32_t price = reloadPrice();
        if (mMap.mWallet == nullptr || mMap.mWallet->mCrystals < price) return false;
        mMap.mWallet->spendCrystals(price);
    }
    // The click is used up by the reload. With mPressed back at 0, the next click can use the
    // spell.
    finishCooldown();
    base::TextFormat<char16_t> event(u"spell_reloaded_%d");
    event % mSpellId;
    services.tutorialEvent(event.GetText());
    return false;
}

void HUDSpellButton::startCooldown() {
    // Set before the prototype is looked up: if that fails, the button stays pressed with mTime at
    // 0 until update() finishes it, glint included.
    mPressed = 1;
    mTime = 0.0f;
    const TDProto* proto = ammunition();
    if (proto == nullptr) {
        ZM_LOG(u"The spell %d has no ammunition prototype: no cooldown\n", mSpellId);
        return;
    }
    // The upgrades go into a copy. The library's prototype has to keep its loaded cooldown, which
    // drawCooldown() measures against, and upgrades written into it would pile up with each cast.
    TDProto copy;
    copy.copyFrom(*proto);
    if (mMap.mUpgrades != nullptr && mMap.mProgress != nullptr && mMap.mUnlocks != nullptr) {
        TDProgressUpgradeState bought(*mMap.mProgress, *mMap.mUnlocks);
        mMap.mUpgrades->applyToProto(copy, bought);
    }
    mTime = copy.cooldown;
}

void HUDSpellButton::finishCooldown() {
    // The state is cleared before the emitter is requested, so a missing effect costs only the
    // glint. An emitter left from an earlier cooldown is used again.
    mPressed = 0;
    mTime = 0.0f;
    if (mGlint == nullptr) mGlint.reset(render::ParticleSystem::GetInstance()->CreateEmitter("blik_6"));
    if (mGlint == nullptr) return;
    mGlint->SetPosition(math::Point2{mCenterX, mCenterY}, 1);
    mGlint->Play();
}

void HUDSpellButton::update(float dt) {
    if (mPressed != 0) {
        // At speed 2 a dt of 0.1 takes 0.2 off mTime; at speed 0 the cooldown stands still.
        mTime -= mMap.mSpeed * dt;
        if (mTime <= 0.0f) finishCooldown();
    }
    // Hovering uses the plain dt, so the icon still grows and shrinks while the game speed is 0.
    mScale = hoverScaleStep(mScale, mHover == 1, dt);
    if (mGlint == nullptr) return;
    mGlint->Update(dt);
    if (mGlint->GetPlayState() == render::ParticleEmitter::STATE_STOPPED) mGlint.reset();
}

void HUDSpellButton::drawCooldown(render::Graphics* graphics, const TDSpellInfo& spell) {
    const float s = uiScale();
    const render::ImageHandle* icon = spell.image1.get();
    const render::ImageHandle* dimmed = spell.image2.get();
    const float w1 = static_cast<float>(widthOf(icon));
    const float h1 = static_cast<float>(heightOf(icon));
    const float w2 = static_cast<float>(widthOf(dimmed));
    const float h2 = static_cast<float>(heightOf(dimmed));
    // The top left corner, because the rectangles below are not anchored at their centre. Halving
    // comes before scaling: width 65 at scale 0.5 gives 32 * 0.5 = 16.
    const float x0 = mCenterX - static_cast<float>(widthOf(icon) / 2) * s;
    const float y0 = mCenterY - static_cast<float>(heightOf(icon) / 2) * s;
    if (icon != nullptr)
        graphics->DrawImageRectToRect(icon, math::Rect(0.0f, 0.0f, w1, h1),
                                      math::Rect(x0, y0, w1 * s, h1 * s));

    // The cover measures the time left against the cooldown as loaded, so a
    // bought reduction starts it lower. Without a cooldown it covers the icon.
    const TDProto* proto = ammunition();
    const float total = proto != nullptr ? proto->cooldown : 0.0f;
    // With 20 loaded and 15 left this is 0.75. The clamp keeps the cover within the icon if an
    // upgrade makes mTime longer than the loaded cooldown.
    const float left = total > 0.0f ? std::clamp(mTime / total, 0.0f, 1.0f) : 1.0f;
    // Source and target are cut by the same fraction, so the cover is cropped from below and not
    // squeezed.
    if (dimmed != nullptr && left > 0.0f)
        graphics->DrawImageRectToRect(dimmed, math::Rect(0.0f, 0.0f, w2, h2 * left),
                                      math::Rect(x0, y0, w2 * s, h2 * left * s));

    const float middleX = static_cast<float>(widthOf(dimmed) / 2) * s + x0;
    const HUDServices& services = hudServices();
    if (services.fontMain42_3.Get() != nullptr) graphics->mFont = services.fontMain42_3.Get();
    // Adding 1 before the cut makes 2.3 show as 3 and 0.4 as 1. As draw() comes here only with
    // mTime above 0, the count never shows 0.
    const base::WString seconds = decimal(static_cast<std::int32_t>(mTime + 1.0f));
    {
        auto pending = graphics->DrawText(seconds);
        pending->SetAnchor(render::DrawTextParam::ANCHOR_CENTER, render::DrawTextParam::ANCHOR_CENTER);
        pending.Translate({middleX, static_cast<float>(heightOf(dimmed) / 2) * s + y0});
    }
    // The gem and the price belong to the paid reload, so they are shown only when a click could
    // buy it.
    if (!gFeatureFlags.spellReload) return;

    TDResources* cache = TDResources::GetInstance();
    // If the cache, the frame or its image is missing, only the gem is skipped; its half height of
    // 0 then puts the price 4 scaled units above the icon.
    const TDFrameEntry* gemFrame =
        cache != nullptr ? cache->getFrame(u"td/ui", u"ui/context_gem", "") : nullptr;
    const render::ImageHandle* gem = gemFrame != nullptr ? gemFrame->getImage() : nullptr;
    const int gemHalfHeight = heightOf(gem) / 2;
    if (gem != nullptr) {
        math::Transform2D placement;
        placement.Scale(s, s);
        // The gem ends 8 units left of the price: with a cover 64 wide, a gem 20 wide and scale 1,
        // its centre is at x0 + 14, its right edge at x0 + 24, and the price starts at x0 + 32.
        placement.Translate(
            static_cast<float>(widthOf(dimmed) / 2 - 8) * s + x0 - static_cast<float>(widthOf(gem) / 2) * s,
            y0 - static_cast<float>(gemHalfHeight + 2) * s);
        auto pending = graphics->DrawImage(gem);
        pending->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
        pending.Transform(placement);
    }
    const base::WString price = decimal(reloadPrice());
    auto pending = graphics->DrawText(price);
    pending->SetAnchor(render::DrawTextParam::ANCHOR_LEFT, render::DrawTextParam::ANCHOR_CENTER);
    pending.Translate({middleX, y0 - static_cast<float>(gemHalfHeight + 4) * s});
}

void HUDSpellButton::draw(render::Graphics* graphics) {
    if (graphics == nullptr || !isEnabled()) return;
    const TDSpellInfo* spell = row();
    // Tests mTime and not mPressed, so a pressed button without time left already shows its ready
    // icon. Without a row neither branch draws.
    if (spell != nullptr && mTime > 0.0f) {
        drawCooldown(graphics, *spell);
    } else if (const render::ImageHandle* icon = readyIcon()) {
        const float scale = mScale * uiScale();
        math::Transform2D placement;
        placement.Scale(scale, scale);
        placement.Translate(mCenterX, mCenterY);
        auto pending = graphics->DrawImage(icon);
        pending->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
        pending.Transform(placement);
    }
    // Drawn last, so the glint lies over the icon.
    if (mGlint != nullptr) graphics->DrawParticles(mGlint.get());
}
