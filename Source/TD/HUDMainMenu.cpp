/*
 * Builds and runs the title screen, and holds the helpers that other hover-button screens borrow:
 * label fonts, lookup by name, the frame update and the queueing of modal dialogs. Opening the
 * menu sets the game state, pushes the window and then reports a damaged profiles file, since that
 * report may open another window above it. Pointer events go to the shared hover-button functions,
 * and a click comes back as a name for the caller to act on. The single-profile flag drops the
 * greeting text and its click band and moves the last glint.
 */
#include "Source/TD/HUDMainMenu.h"

#include "Core/Base/Log.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"

namespace {

struct GlintPlace {
    const char* name;
    float x;
    float y;
};

// clang-format off
constexpr GlintPlace kGlints[] = {
    {"blik_1", 306.0f, 370.0f},
    {"blik_2", 426.0f, 306.0f},
    {"blik_3", 485.0f, 206.0f},
    {"blik_4", 436.0f, 594.0f},
};
// clang-format on
// Where the fourth glint sits when the greeting band is not shown.
constexpr float kSingleProfileGlintY = 640.0f;

}  // namespace

void HUD::showMainMenu() {
    mMap.mState = STATE_MAIN_MENU;
    auto menu = std::make_unique<HUDMainMenu>(mMap);
    // The raw pointer is taken before the move, because openWindow takes over the ownership and
    // the menu is still needed for the notice.
    HUDMainMenu* opened = menu.get();
    openWindow(std::move(menu));
    opened->tellCorruptProfiles();
}

HUDWindow::FontRef hoverLabelFont(const base::WString& folder) {
    const HUDServices& services = hudServices();
    return folder == u"b2_play" ? services.fontMain80 : services.fontMain42_3;
}

// The comparison is exact. The list keeps the ownership, so the pointer is good only as long as
// the button stays in the list.
HUDButtonOver* hoverButtonNamed(const HUDButtonOverList& buttons, const base::WString& name) {
    for (const auto& button : buttons) {
        if (button->mName == name) return button.get();
    }
    return nullptr;
}

void updateHoverScreen(HUDWindow& window, HUDButtonOverList& buttons, float dt) {
    // The qualified name forces the base update. The screens call this helper from their own
    // update overrides, so a virtual call here would recurse without end.
    window.HUDWindow::update(dt);
    const HUDServices& services = hudServices();
    // Both coordinates are taken or neither; with one missing the window keeps the pointer
    // position it had.
    if (services.pointerX != nullptr && services.pointerY != nullptr) {
        window.mPointerX = *services.pointerX;
        window.mPointerY = *services.pointerY;
    }
    updateHoverButtons(buttons, dt);
}

// The dialog is owned here until the release in the last step, so each earlier return deletes it
// and answers false. Init has to succeed before the frame manager sees the dialog.
bool queueModalDialog(std::unique_ptr<widget::Dialog> dialog) {
    if (dialog == nullptr) return false;
    framework::GameApplication* application = framework::GameApplication::GetInstance();
    widget::FrameManager* frames = application != nullptr ? application->GetFrameManager() : nullptr;
    if (frames == nullptr) {
        ZM_LOG(u"A dialog cannot be shown without the frame manager\n");
        return false;
    }
    if (dialog->Init() != RESULT_OK) {
        ZM_LOG(u"A dialog could not be built and is not shown\n");
        return false;
    }
    frames->QueueAddFrame(dialog.release(), widget::FRAME_MODAL, true);
    return true;
}

HUDMainMenu::HUDMainMenu(TDMap& map) : mMap(map) {
    if (tq::SoundTags* tags = tq::SoundTags::GetInstance()) tags->PlayMusic(kMusic);
    loadHoverLayout(kLayout, {}, hoverLabelFont, &mHoverButtons);
    // The name input reads this mark after OK: "mmenu" makes it close one more window and open the
    // episode select. HUD::showProfiles clears the mark, so from there the input returns to the
    // profiles list.
    mMap.mProfileReturn = u"mmenu";
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    for (const GlintPlace& place : kGlints) {
        std::unique_ptr<render::ParticleEmitter> glint(
            particles != nullptr ? particles->CreateEmitter(place.name) : nullptr);
        if (glint == nullptr) {
            ZM_LOG(u"The particle file has no glint '%s'\n", base::ToWide(base::ENCODING_UTF8, place.name));
            // Skipping keeps null out of mGlints, which draw and update rely on; the list may
            // therefore hold fewer than four glints.
            continue;
        }
        // The last place is recognised by its address in the table, so a glint missing earlier
        // does not disturb the test. This needs the loop to take the places by reference. With a
        // single profile that glint sits at y 640 instead of 594.
        const bool last = &place == &kGlints[3];
        const float y = last && gFeatureFlags.singleProfile ? kSingleProfileGlintY : place.y;
        glint->SetPosition(math::Point2{place.x, y}, 1);
        glint->SetLoopMode(1);
        glint->Play();
        mGlints.push_back(std::move(glint));
    }
    mFont = hudServices().fontMain42_3;
    refresh();
    const bool russian = mMap.mLanguage == u"ru";
    setFrameVisible(u"ru", russian);
    setFrameVisible(u"en", !russian);
}

HUDMainMenu::~HUDMainMenu() = default;

// The flag is shared by all main menus and is cleared only at the end, so an early return keeps
// the notice for a later menu. The modal message is used only when no box was made, not when a box
// failed to show.
void HUDMainMenu::tellCorruptProfiles() {
    if (!file::profilesFileCorrupt) return;
    const HUDServices& services = hudServices();
    std::unique_ptr<widget::Dialog> box =
        services.makeMessageBox ? services.makeMessageBox(u"profile_corrupt", base::WString()) : nullptr;
    if (box != nullptr) {
        // A box that could not be shown leaves the notice to the next main menu.
        if (!queueModalDialog(std::move(box))) return;
    } else if (mMap.mHud != nullptr) {
        LocalStrings* strings = LocalStrings::GetInstance();
        mMap.mHud->showModalMessage(STATE_MAIN_MENU, strings->get(u"profiles_error"),
                                    strings->get(u"profile_corrupt"));
    } else {
        return;
    }
    file::profilesFileCorrupt = false;
}

void HUDMainMenu::refresh() {
    if (gFeatureFlags.singleProfile) return;
    LocalStrings* strings = LocalStrings::GetInstance();
    base::WString name = mMap.mProgress != nullptr ? mMap.mProgress->getName() : base::WString();
    // A missing progress object and an empty name end in the same fallback. The three parts are
    // joined without a separator, so any space around the name has to come from the localized
    // texts.
    if (name.empty()) name = strings->get(u"unnamed_player");
    setText(u"greet", strings->get(u"greet_1") + name + strings->get(u"greet_2"));
}

void HUDMainMenu::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    HUDWindow::draw(graphics);
    drawHoverButtons(mHoverButtons, graphics);
    for (const auto& glint : mGlints) graphics->DrawParticles(glint.get());
}

void HUDMainMenu::update(float dt) {
    updateHoverScreen(*this, mHoverButtons, dt);
    for (const auto& glint : mGlints) glint->Update(dt);
}

void HUDMainMenu::onMouseMove(int x, int y) { moveHoverButtons(mHoverButtons, x, y); }

void HUDMainMenu::onMouseUp(int x, int y) { releaseHoverButtons(mHoverButtons, x, y); }

void HUDMainMenu::onMouseDown(int x, int y) { pressHoverButtons(mHoverButtons, x, y); }

base::WString HUDMainMenu::onClick(int x, int y) {
    // The band is tested before the buttons and ignores x, so it spans the whole width: y 721 and
    // y 1023 both answer "profile", while y 720 goes on to the buttons.
    if (!gFeatureFlags.singleProfile && y >= kProfileBandTop && y <= kProfileBandBottom) return u"profile";
    return clickHoverButtons(mHoverButtons, x, y);
}
