// The level controller's click dispatch: the tutorial's turn, then the state's
// handler (the screens' states in TDMapStates.cpp, play here), then the
// release for a click nothing took.
//
// In play a click is tried, in this order, as: an early call of the announced
// waves, a choice in the open context menu, a HUD button, a spell (selected,
// dropped or cast), a building spot, a tower (whose menu opens; the click
// goes on to what stands there), a unit, a crystal drop.
#include <cmath>
#include <string>

#include "Core/Base/Log.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDSpellButton.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapScreens.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDSpell.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaveHint.h"
#include "Source/TD/TDWaves.h"

namespace {

// The tutorial's locks on play (mBlockUi): 0 lets everything through; each
// other value lets one kind of action through besides what always works.
constexpr int kUnlocked = 0;
// With this lock onHudButton still lets play_btn through, but pause_btn and speed_btn ask for
// kUnlocked and stay dead.
constexpr int kLetPlayButton = 2;
constexpr int kLetWaveCall = 3;
constexpr int kLetMenus = 4;
constexpr int kLetSpells = 5;

constexpr std::int32_t kCrystalsPerPick = 5;

// True when there is no lock or when the lock in force is the one named. With mBlockUi at 3 a wave
// call passes (3 == 3), while a menu, which asks for 4, does not.
bool allows(int blockUi, int lock) { return blockUi == kUnlocked || blockUi == lock; }

base::WString Decimal(int n) { return base::ToWide(base::ENCODING_UTF8, std::to_string(n)); }

int Truncated(float value) { return truncToInt32(value); }

enum ClickResult { CLICK_ENDS, CLICK_GOES_ON };

// While mNeedSpot is set, only that spot's frame passes: 7 admits "#7" and nothing else, and
// mSpotBlocked is not consulted. Otherwise the name is matched against "#0" up to kMaxSpots - 1. A
// name outside that range passes, as does the empty name onPlayClick hands over for a tower
// without a spot.
bool spotMayOpen(const TDMap& map, const base::WString& frameName) {
    if (map.mNeedSpot != -1) return frameName == u"#" + Decimal(map.mNeedSpot);
    for (std::size_t n = 0; n < TDMap::kMaxSpots; ++n) {
        if (frameName == u"#" + Decimal(static_cast<int>(n))) return !map.mSpotBlocked[n];
    }
    return true;
}

// Pays two gold for each unit of clock time skipped, fractions dropped: due at 30 with the clock
// at 22.75 gives 7.25 * 2 = 14.5, so 14 gold.
void callWavesEarly(TDMap& map, int x, int y) {
    map.tutorialEvent("wave_forced");
    map.playSound("simple");
    const float due = map.mWaveHint->mTime;
    // The hint goes once the waves are due, so the time left is never below 0.
    const std::int32_t bonus = std::max(0, Truncated((due - map.mWaves->mClock) * 2.0f));
    map.mWallet->addGold(bonus);
    // The bonus is worked out from the old clock, so the jump has to come after it. The active
    // waves carry clocks of their own and are moved to the same moment, or they would lag behind
    // the manager.
    map.mWaves->mClock = due;
    for (TDWaveProto* wave : map.mWaves->mActive) wave->mClock = due;
    if (map.mLabels != nullptr) {
        TDFloatingLabel& label =
            map.mLabels->add(TDFloatingLabel::MONEY, static_cast<float>(x), static_cast<float>(y));
        label.mText = u"+ " + Decimal(bonus);
    }
    map.mWaveHint->clear();
}

void improveTower(TDMap& map, TDTower& tower) {
    // Improvements are paid in gold at the price the menu shows: the gold at
    // hand is the budget the improvement is taken from.
    map.mImprovementPoints = map.mWallet->mGold;
    // The price is whatever improve() takes out of the budget: with 120 gold at hand and 90 points
    // left afterwards, 30 is spent. If nothing was taken, the wallet is not touched.
    tower.improve();
    const std::int32_t spent = map.mWallet->mGold - map.mImprovementPoints;
    map.mImprovementPoints = 0;
    if (spent > 0) map.mWallet->spendGold(spent);
}

// Spends without checking, so the caller must have made sure that frame.mSpot is set and that both
// prices can be paid, as chooseMenuItem does.
void buySpot(TDMap& map, TDFrameEntry& frame) {
    TDBuildSpot& spot = *frame.mSpot;
    map.tutorialEvent("buildspot_bought");
    // The old size is read before setImage replaces the picture, because the new one is centred on
    // the same point. A frame at x 100 with an old width of 60 has its centre at 130, and a new
    // width of 81 puts it at trunc(89.5) = 89.
    const render::ImageHandle* old = frame.getImage();
    const float oldWidth = old != nullptr ? static_cast<float>(old->GetWidth()) : frame.mRect.width;
    const float oldHeight = old != nullptr ? static_cast<float>(old->GetHeight()) : frame.mRect.height;
    const float cx = std::trunc(frame.mRect.x + oldWidth * 0.5f);
    const float cy = std::trunc(frame.mRect.y + oldHeight * 0.5f);
    map.mWallet->spendGold(spot.mCostGold);
    map.mWallet->spendCrystals(spot.mCostReal);
    render::ImageHandle* owned = map.mScene != nullptr ? map.mScene->getSpotImage(0) : nullptr;
    frame.setImage(owned);
    // From here on openContextMenu offers the build menu for this spot instead of the purchase.
    spot.mOpen = true;
    const float width = owned != nullptr ? static_cast<float>(owned->GetWidth()) : 0.0f;
    const float height = owned != nullptr ? static_cast<float>(owned->GetHeight()) : 0.0f;
    frame.mRect = math::Rect(std::trunc(cx - width * 0.5f), std::trunc(cy - height * 0.5f), width, height);
    map.mProgress->addOwnedSpot(map.mEpisode, map.mLevel, frame.mName);
    map.playSound("buySpot");
}

// Settles an open menu with one click. Positive item ids are choices, kSell is handled apart, and
// anything else changes nothing; in each case the menu is closed at the end.
void chooseMenuItem(TDMap& map, int mx, int my) {
    TDContextMenu& menu = *map.mContextMenu;
    const int item = menu.hitTest(mx, my);
    switch (menu.mKind) {
        case MENU_TOWER:
        case MENU_IMPROVE:
            if (TDTower* tower = menu.mTower; tower != nullptr && item > 0) {
                const TDProto* base = tower->baseProto();
                // A tier is improved step by step before it can be upgraded: with tierUpdates at
                // 3, counts 0 to 2 improve the tower and a count of 3 goes on to the upgrade. A
                // tower without a base prototype goes straight to the upgrade.
                if (base != nullptr && base->tierUpdates > tower->mImprovementCount) {
                    improveTower(map, *tower);
                } else {
                    // The count starts again from 0 for the next tier. The price is taken from the
                    // menu item, or is 0 if the item cannot be found.
                    tower->mImprovementCount = 0;
                    const TDContextMenuItem* chosen = menu.findItem(item);
                    tower->upgrade(item, chosen != nullptr ? chosen->mPrice : 0.0f);
                }
            } else if (tower != nullptr && item == TDContextMenuItem::kSell) {
                // The spot is reached through the tower, so it is shown again before the sale,
                // after which the tower pointer may be dead.
                if (tower->mSpot != nullptr) tower->mSpot->mVisible = true;
                map.sellTower(tower);
                map.tutorialEvent("tower_sell");
            }
            break;
        case MENU_BUILD:
            // In the build menu the item id is itself the prototype id. The tutorial hears of the
            // tower only when buildTower returns one.
            if (item > 0 && menu.mSpot != nullptr && map.mProtos != nullptr) {
                if (map.buildTower(map.mProtos->findProto(item), menu.mSpot) != nullptr)
                    map.tutorialEvent("tower_built");
            }
            break;
        case MENU_SPOT_PURCHASE:
            if (item > 0 && menu.mSpot != nullptr && menu.mSpot->mSpot != nullptr) {
                const TDBuildSpot& spot = *menu.mSpot->mSpot;
                if (map.mWallet->mGold >= spot.mCostGold && map.mWallet->mCrystals >= spot.mCostReal)
                    buySpot(map, *menu.mSpot);
            }
            break;
        default:
            break;
    }
    // A sale may have deleted the menu's tower (and an upgrade left play): the menu closes either way.
    if (map.mContextMenu != nullptr) map.mContextMenu->close();
}

// Returns true when the click is used up, which includes a button the tutorial has locked: a
// refused press must not fall through to the map behind it.
bool onHudButton(TDMap& map, const base::WString& name) {
    if (name == u"ok") {
        map.mScreens->closeTop();
        return true;
    }
    if (name == u"options_btn") {
        map.openPauseMenu();
        return true;
    }
    if (name == u"pause_btn" || name == u"speed_btn") {
        if (map.mBlockUi != kUnlocked) return true;
        map.mSpeed = name == u"pause_btn" ? 0.0f : 2.0f;
        map.updateSpeedButtons();
        return true;
    }
    if (name == u"play_btn") {
        if (!allows(map.mBlockUi, kLetPlayButton)) return true;
        map.mSpeed = 1.0f;
        map.updateSpeedButtons();
        map.tutorialEvent("game_play");
        return true;
    }
    // These four names do nothing but still take the click. A name not known here returns false,
    // and onPlayClick goes on to the spells.
    return name == u"pause_btn_ac" || name == u"play_btn_ac" || name == u"options_btn_ac" ||
           name == u"speed_btn_ac";
}

// Needs a selected spell. The selection is dropped first, so it is gone on both ways out, and the
// cooldown starts only if the spell was really cast.
void castSelectedSpell(TDMap& map, float mapX, float mapY) {
    HUDSpellButton* button = map.mSelectedSpell;
    map.mSelectedSpell = nullptr;
    const std::int32_t id = button->mSpellId;
    map.tutorialEvent("spell_casting_start_" + std::to_string(id));
    const TDSpellInfo* row = map.mSpells != nullptr ? map.mSpells->findSpell(id) : nullptr;
    // A button whose spell has no row in the sheet casts nothing.
    if (row == nullptr) {
        ZM_LOG(u"no spell %d in the spell sheet; nothing cast", id);
        return;
    }
    TDSpell::castAt(map, *row, mapX, mapY);
    button->startCooldown();
}

// The index comes from the screen point, and -1 stands for a click on the map. With a spell
// selected, its own button drops it, the map casts it, and another button takes over the
// selection. Without one, a map click passes on.
ClickResult onSpellClick(TDMap& map, int x, int y, float mapX, float mapY) {
    const int i = map.mScreens->indexAt(x, y);
    if (map.mSelectedSpell != nullptr) {
        if (i == map.mSelectedSpell->mIndex) {
            map.mSelectedSpell = nullptr;
            return CLICK_ENDS;
        }
        if (i == -1) {
            castSelectedSpell(map, mapX, mapY);
            return CLICK_ENDS;
        }
    } else if (i == -1) {
        return CLICK_GOES_ON;
    }
    // Without a HUD the count is 0, so no index gets through. An index beyond the spell buttons
    // ends the click and leaves the selection as it was.
    const std::size_t count = map.mHud != nullptr ? map.mHud->mSpellButtons.size() : 0;
    if (!allows(map.mBlockUi, kLetSpells) || i < 0 || static_cast<std::size_t>(i) >= count) return CLICK_ENDS;
    // No spell can be picked while the game stands still, except under the tutorial's spell lock.
    if (map.mSpeed == 0.0f && map.mBlockUi != kLetSpells) return CLICK_ENDS;
    HUDSpellButton* button = map.mHud->mSpellButtons[static_cast<std::size_t>(i)].get();
    const std::string selected = "spell_selected_" + std::to_string(button->mSpellId);
    // This borrows a button the HUD owns, so it must not outlive the HUD's list.
    map.mSelectedSpell = button;
    map.tutorialEvent(selected);
    map.playSound("simple");
    if (map.mSpellCursorEmitter != nullptr)
        map.mSpellCursorEmitter->SetPosition(math::Point2{button->mCenterX, button->mCenterY}, 1);
    // Picking one of the buttons 0 to 3 does not end the click: onPlayClick still tries spots,
    // towers, units and drops at this point.
    if (i != 4) return CLICK_GOES_ON;
    // The fifth spell is cast at once; a spell the tutorial does not ask for is
    // not kept selected either (the next click would cast it).
    if (map.mNeedSpell != -1 && map.mNeedSpell != button->mSpellId) {
        // A mNeedSpell of -1 asks for no particular spell. If 3 is asked for and the button holds
        // 5, the selection made above is undone.
        map.mSelectedSpell = nullptr;
        return CLICK_ENDS;
    }
    map.tutorialEvent(selected);
    castSelectedSpell(map, mapX, mapY);
    return CLICK_ENDS;
}

// Takes either a tower or a spot. The spot is used unchecked when the tower is null, so one of
// them must be given. The centre is set before the menu is opened.
void openContextMenu(TDMap& map, TDFrameEntry* spot, TDTower* tower) {
    map.mContextMenu = std::make_unique<TDContextMenu>(map);
    if (tower != nullptr) {
        map.mContextMenu->mCenterX = tower->mAnchorX;
        map.mContextMenu->mCenterY = tower->mAnchorY;
        map.mContextMenu->openForTower(tower);
        return;
    }
    map.mContextMenu->mCenterX = spot->mRect.x + spot->mRect.width * 0.5f;
    map.mContextMenu->mCenterY = spot->mRect.y + spot->mRect.height * 0.5f;
    // A frame without spot data counts as already bought; the purchase is offered only where mOpen
    // is false.
    if (spot->mSpot == nullptr || spot->mSpot->mOpen) {
        map.mContextMenu->openForSpot(spot);
    } else {
        map.mContextMenu->openSpotPurchase(spot);
    }
}

}  // namespace

// Buttons and spells are looked up by screen point, the world by map point. The conversion undoes
// the camera used for drawing: screen x 500 with offset 100 and scale 2 is map x 200. The state is
// read after the tutorial's turn, so a change made there decides which handler runs.
void TDMap::onClick(int x, int y) {
    mScreens->tutorialClick(x, y);
    const float mapX = (static_cast<float>(x) - mViewOffset.x) / mViewScale;
    const float mapY = (static_cast<float>(y) - mViewOffset.y) / mViewScale;
    const bool ends = mState == STATE_PLAY ? onPlayClick(x, y, mapX, mapY) : onScreenClick(x, y);
    if (!ends) mScreens->release(x, y);
}

// True means the click is used up; false makes onClick call release. The truncated coordinates
// serve the integer hit tests, while spells and units get the exact ones.
bool TDMap::onPlayClick(int x, int y, float mapX, float mapY) {
    const int mx = Truncated(mapX);
    const int my = Truncated(mapY);

    if (mWaveHint != nullptr && mWaveHint->hitTest(mx, my)) {
        if (allows(mBlockUi, kLetWaveCall)) callWavesEarly(*this, x, y);
        return true;
    }

    // An open menu takes a click anywhere, even beside it, so nothing behind it can be hit by the
    // click that closes it.
    if (mContextMenu != nullptr && mContextMenu->mOpen) {
        chooseMenuItem(*this, mx, my);
        return true;
    }

    if (const base::WString name = mScreens->buttonAt(x, y); !name.empty()) {
        playSound("simple");
        if (onHudButton(*this, name)) return true;
    }

    if (onSpellClick(*this, x, y, mapX, mapY) == CLICK_ENDS) return true;

    if (TDFrameEntry* spot = mScene != nullptr ? mScene->pickSpot(mx, my) : nullptr) {
        if (!allows(mBlockUi, kLetMenus)) return true;
        // An open menu took the click further up, so one found here has closed and waits for
        // drawContextMenu to drop it. The click ends here without opening another.
        if (mContextMenu != nullptr) {
            if (mContextMenu->mSpot == spot) {
                mContextMenu->close();
            } else {
                mContextMenu.reset();
            }
            return true;
        }
        if (spotMayOpen(*this, spot->mName)) openContextMenu(*this, spot, nullptr);
        return true;
    }

    if (TDTower* tower = pickTower(mx, my)) {
        if (!allows(mBlockUi, kLetMenus)) return true;
        if (mContextMenu != nullptr) {
            if (mContextMenu->mTower == tower) {
                mContextMenu->close();
            } else {
                mContextMenu.reset();
            }
            return true;
        }
        if (!spotMayOpen(*this, tower->mSpot != nullptr ? tower->mSpot->mName : base::WString())) return true;
        // The menu opens, and the click also reaches a unit or a drop under the tower.
        openContextMenu(*this, nullptr, tower);
    }

    if (TDUnit* unit = mWaves->unitAt(mapX, mapY)) {
        // A raw pointer to a unit mWaves owns; drawEnemyMarker follows it while drawing, so it has
        // to be cleared before the unit goes. Under a lock the click is taken but the selection
        // stays.
        if (mBlockUi == kUnlocked) mSelectedUnit = unit;
        return true;
    }

    if (TDTowerSpecial* drop = pickDrop(mDrops, mx, my)) {
        // Under a lock the drop still takes the click but stays uncollected and pays nothing.
        if (mBlockUi == kUnlocked) {
            mWallet->addCrystals(kCrystalsPerPick);
            drop->setState(DROP_COLLECTED);
        }
        return true;
    }
    return false;
}
