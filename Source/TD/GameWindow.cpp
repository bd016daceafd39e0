/*
 * Start-up fills the shared HUDServices with fonts, callbacks and pointers into this board, so
 * that screens can reach them without knowing the board. The level controller is created partway
 * through, because some of those services need its address, and the destructor withdraws the
 * services before deleting it. Each frame updates the two slot windows and then the level
 * controller; drawing puts the level controller first and the slot windows over it. Input is
 * truncated to whole coordinates and goes to the dialog or the level controller, while keys,
 * characters and the wheel go through the HUD.
 */
#include "Source/TD/GameWindow.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/GameApplication.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/HUDWindow.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDButtonFrame.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTutorial.h"
#include "Source/TD/TDTutorialMapHost.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TMessageBox.h"

namespace {

render::Render* RenderOfApplication() {
    framework::GameApplication* application = framework::GameApplication::GetInstance();
    return application != nullptr ? application->GetRender() : nullptr;
}

// A font that does not load stays unloaded: its text draws nothing.
base::SharedRef<render::BMFont> LoadFont(const char16_t* name) {
    const base::WString path = base::WString(u"td/data/fonts/") + name;
    base::SharedRef<render::BMFont> font =
        resource::ResourceManager::GetInstance()->Get<render::BMFont>(path);
    // An empty reference is handed back as it is, so users of the font must be ready for null.
    if (font.Get() == nullptr) return font;
    // The renderer is set before any loading starts, and a font that is already loaded is not
    // loaded a second time.
    font->SetRender(RenderOfApplication());
    if (!font->IsLoaded()) font->Load();  // the font logs why it refused
    return font;
}

// A slot's window goes once it has cleared its open flag.
void UpdateSlot(std::unique_ptr<HUDWindow>& slot, float dt) {
    // The flag is tested before the update, so a window that closes itself in its own update or in
    // an input handler lives on until the next frame's call. It is therefore not deleted by this
    // function while its own code is running.
    if (slot == nullptr) return;
    if (slot->mOpen != 0) {
        slot->update(dt);
    } else {
        slot.reset();
    }
}

// The cast drops the fraction towards zero: 10.9 becomes 10 and -0.5 becomes 0.
int Truncated(float value) { return static_cast<int>(value); }

}  // namespace

GameWindow::GameWindow() = default;

GameWindow::~GameWindow() {
    // The tutorial lets go of the level controller and of its pictures while both exist.
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->detach();
    // The screens' services point into this board and its level controller.
    hudServices() = HUDServices();
    // The button frames were given the address of the level controller's game area, so it has to
    // be withdrawn before the level controller is deleted.
    TDButtonFrame::setGameArea(nullptr);
    mMap.reset();
    // A dialog or banner still held is destroyed after this body, as a member, when the level
    // controller is already gone; its destructor must not reach for it.
    mFontMain32_1.Reset();
    mFontMain32_2.Reset();
    mFontMain42_2.Reset();
    mFontMain80.Reset();
    mFontMain42_3.Reset();
}

ZMResultEnum GameWindow::Init() {
    // Every pointer event anywhere reaches the board unless a higher frame takes it.
    SetRect(-10000.0f, -10000.0f, 20000.0f, 20000.0f);
    mPointerX = 0;
    mPointerY = 0;
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    // The folder has to be set first, since the load below names only the file.
    particles->SetFolder("td/fx/");
    particles->LoadFile("fx2.ptc", RenderOfApplication());
    mFontMain32_1 = LoadFont(u"main_32_1");
    mFontMain32_2 = LoadFont(u"main_32_2");
    mFontMain42_2 = LoadFont(u"main_42_2");
    mFontMain80 = LoadFont(u"main_80");
    mFontMain42_3 = LoadFont(u"main_42_3");
    HUDServices& services = hudServices();
    services.fontMain32_1 = mFontMain32_1;
    services.fontMain32_2 = mFontMain32_2;
    services.fontMain42_2 = mFontMain42_2;
    services.fontMain42_3 = mFontMain42_3;
    services.fontMain80 = mFontMain80;
    services.playSound = [](const base::WString& tag) { tq::SoundTags::GetInstance()->Play(tag); };
    services.drawSidePictures = [](render::Graphics* graphics) { drawSidePictures(graphics); };
    // The openers capture this board, so they may be called only while it lives; the destructor
    // replaces the services for that reason. Filling a slot deletes the window it held before.
    services.openConfirmationDialog = [this](std::unique_ptr<HUDWindow> dialog) {
        mModalDialog = std::move(dialog);
    };
    services.openLevelBanner = [this](std::unique_ptr<HUDWindow> banner) {
        mLevelBanner = std::move(banner);
    };
    services.boardLayer = GetRootLayer();
    // The services set so far are in place while the level controller is being built. The ones
    // below use its address, or read mMap when called, and so come after it.
    mMap = std::make_unique<TDMap>();
    services.makeMessageBox = [this](const base::WString& key, const base::WString& action) {
        return std::unique_ptr<widget::Dialog>(std::make_unique<TMessageBox>(key, action, mMap.get()));
    };
    // This address holds only for the present level controller. Code that replaces mMap must set
    // it again, here and in TDButtonFrame.
    services.gameArea = &mMap->mGameArea;
    services.pointerX = &mPointerX;
    services.pointerY = &mPointerY;
    TDButtonFrame::setGameArea(&mMap->mGameArea);
    // The profile's gems are the crystals of the run; the wallet saves them back.
    const int gems = mMap->mProgress->getGems();
    // Both totals grow by the same amount: with 250 gems, crystals held and crystals earned each
    // rise by 250. The fields are written directly, so crystalsChanged has to be called by hand,
    // once both are final.
    mMap->mWallet->mCrystals += gems;
    mMap->mWallet->mCrystalsEarned += gems;
    mMap->mWallet->crystalsChanged();
    mModalDialog.reset();
    mLevelBanner.reset();
    // An event that arrives while there is no tutorial is dropped.
    services.onTutorialEvent = [](const base::WString& event) {
        if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->onEvent(event);
    };
    // The host refers to the level controller itself, which is why the destructor detaches the
    // tutorial before deleting it.
    TDTutorial::GetInstance()->attach(std::make_unique<TDTutorialMapHost>(*mMap));
    mMap->mHud->showSplashScreens();
    return RESULT_OK;
}

// A window put in a slot during the level controller's update gets its own first update on the
// next frame.
ZMResultEnum GameWindow::Update(float dt) {
    UpdateSlot(mModalDialog, dt);
    UpdateSlot(mLevelBanner, dt);
    if (mMap) mMap->update(dt);
    return RESULT_OK;
}

ZMResultEnum GameWindow::OnPreDraw(render::Graphics* graphics, layer::Layer*) {
    graphics->mState.blendMode = render::BLEND_ALPHA;
    // The blend mode is written straight into the state, so the flag must be raised for the change
    // to be noticed.
    graphics->mStateDirty = 1;
    if (mMap) mMap->draw(graphics);
    return RESULT_OK;
}

ZMResultEnum GameWindow::OnPostDraw(render::Graphics* graphics, layer::Layer*) {
    if (mModalDialog) mModalDialog->draw(graphics);
    if (mLevelBanner) mLevelBanner->draw(graphics);
    return RESULT_OK;
}

std::vector<HUDWindow*> GameWindow::getStackedWindows() const {
    if (mMap == nullptr || mMap->mHud == nullptr) return {};
    return mMap->mHud->stackedWindows();
}

HUDWindow* GameWindow::getHudWindow() const { return mMap != nullptr ? mMap->mHud.get() : nullptr; }

// Only lower-case letters match: 'r' restarts, while 'R' gives None.
GameWindow::DeveloperKey GameWindow::developerKeyOf(std::int32_t key) {
    switch (key) {
        case 'r':
            return DeveloperKey::Restart;
        case 'w':
            return DeveloperKey::Win;
        case 'l':
            return DeveloperKey::Lose;
        case '1':
            return DeveloperKey::Overlay1;
        case '2':
            return DeveloperKey::Overlay2;
        case '3':
            return DeveloperKey::Overlay3;
        case '4':
            return DeveloperKey::ResetSpells;
        case 'm':
            return DeveloperKey::Gold;
        case 'c':
            return DeveloperKey::Crystals;
        case 'h':
            return DeveloperKey::Lives;
        default:
            return DeveloperKey::None;
    }
}

ZMResultEnum GameWindow::OnKeyDown(std::int32_t key) {
    // The list is a copy, so a window may close itself or another while handling the key. The
    // state is tested afterwards, so a key that makes a window leave play no longer acts as a
    // developer key.
    for (HUDWindow* window : getStackedWindows()) window->onKeyDown(key);
    if (mMap && mMap->mCheats && mMap->mState == STATE_PLAY) applyDeveloperKey(developerKeyOf(key));
    return RESULT_OK;
}

void GameWindow::applyDeveloperKey(DeveloperKey key) {
    switch (key) {
        case DeveloperKey::Restart:
            // The sheets are read again first, so that the restarted level begins with the new
            // values.
            mMap->loadSheets();
            mMap->startLevel();
            break;
        case DeveloperKey::Win:
            mMap->win();
            break;
        case DeveloperKey::Lose:
            mMap->lose();
            break;
        case DeveloperKey::Overlay1:
            mMap->mDevOverlay[0] = !mMap->mDevOverlay[0];
            break;
        case DeveloperKey::Overlay2:
            mMap->mDevOverlay[1] = !mMap->mDevOverlay[1];
            break;
        case DeveloperKey::Overlay3:
            mMap->mDevOverlay[2] = !mMap->mDevOverlay[2];
            break;
        case DeveloperKey::Lives:
            // The maximum rises along with the lives, so the count does not exceed it.
            mMap->mMaxLives = 100.0f;
            mMap->mLives = 100.0f;
            break;
        case DeveloperKey::Gold:
            // The gold is changed directly and needs the notification after it; crystals go
            // through the wallet's own method instead.
            mMap->mWallet->mGold += 1000;
            mMap->mWallet->coinsChanged();
            break;
        case DeveloperKey::Crystals:
            mMap->mWallet->addCrystals(100);
            break;
        case DeveloperKey::ResetSpells:
            mMap->mHud->resetSpellCooldowns();
            break;
        case DeveloperKey::None:
            break;
    }
}

ZMResultEnum GameWindow::OnChar(std::int32_t character) {
    for (HUDWindow* window : getStackedWindows()) window->onChar(character);
    return RESULT_OK;
}

ZMResultEnum GameWindow::OnWidgetMouseDown(const math::Point3& point, std::int32_t button) {
    if (button != 1) return RESULT_OK;
    const int x = Truncated(point.x), y = Truncated(point.y);
    if (mModalDialog) {
        mModalDialog->onMouseDown(x, y);
        // The move after the press tells the dialog where the pointer is even if no move came
        // before, as can happen with a touch.
        mModalDialog->onMouseMove(x, y);
    } else if (mMap) {
        mMap->onMouseDown(x, y);
    }
    return RESULT_OK;
}

ZMResultEnum GameWindow::OnWidgetMouseUp(const math::Point3& point, std::int32_t) {
    const int x = Truncated(point.x), y = Truncated(point.y);
    if (mModalDialog) {
        mModalDialog->onMouseUp(x, y);
    } else if (mMap) {
        // For the level controller a click happens on release, not on press.
        mMap->onClick(x, y);
    }
    return RESULT_OK;
}

ZMResultEnum GameWindow::OnWidgetMouseMove(const math::Point3& point) {
    // The position is stored before it is passed on, because screens read it through the pointers
    // in the services; the HUD draws the casting animation there.
    mPointerX = Truncated(point.x);
    mPointerY = Truncated(point.y);
    if (mModalDialog) {
        mModalDialog->onMouseMove(mPointerX, mPointerY);
    } else if (mMap) {
        mMap->onMouseMove(mPointerX, mPointerY);
    }
    return RESULT_OK;
}

ZMResultEnum GameWindow::OnWidgetMouseDrag(const math::Point3& point) {
    const int x = Truncated(point.x), y = Truncated(point.y);
    // Unlike a plain move, a drag reaches the level controller even while a dialog is open.
    if (mMap) mMap->onMouseMove(x, y);
    if (mModalDialog) mModalDialog->onMouseMove(x, y);
    return RESULT_OK;
}

ZMResultEnum GameWindow::OnWidgetMouseWheel(const math::Point3&, std::int32_t wheel) {
    // Only the low 16 bits are kept and read as signed, so a wheel value of 65416 arrives as -120.
    if (HUDWindow* hud = getHudWindow()) hud->onMouseWheel(static_cast<std::int16_t>(wheel));
    return RESULT_OK;
}
