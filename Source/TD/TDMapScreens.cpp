/*
 * Passes requests for windows, dialogs and tutorial steps on to the objects that carry them out.
 * Calls for windows go to the map's HUD, message boxes and options go to the modal dialog queue,
 * and tutorial calls go to the tutorial instance if there is one. No state is kept here besides
 * the reference to the map: mHud is read anew on each call, so a HUD set or replaced later is
 * picked up.
 */
#include "Source/TD/TDMapScreens.h"

#include <memory>

#include "Core/Base/Log.h"
#include "Core/Base/TextFormat.h"
#include "Core/Widget/Dialog.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDIngameMenu.h"
#include "Source/TD/HUDLevelName.h"
#include "Source/TD/HUDMainMenu.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/HUDWindow.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/OptionsDialog.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTutorial.h"

// Holds a plain reference, so the map must outlive this object.
TDMapScreens::TDMapScreens(TDMap& map) : mMap(map) {}

TDMapScreens::~TDMapScreens() = default;

// With no HUD the name is empty; indexAt answers -1 in the same case.
base::WString TDMapScreens::buttonAt(int x, int y) {
    return mMap.mHud != nullptr ? mMap.mHud->onClick(x, y) : base::WString();
}

int TDMapScreens::indexAt(int x, int y) { return mMap.mHud != nullptr ? mMap.mHud->hitTest(x, y) : -1; }

void TDMapScreens::closeTop() {
    if (mMap.mHud != nullptr) mMap.mHud->closeTopWindow();
}

void TDMapScreens::refreshTop() {
    // The pointer is null both without a HUD and with no window open, and either way there is
    // nothing to refresh.
    if (HUDWindow* top = mMap.mHud != nullptr ? mMap.mHud->topWindow() : nullptr) top->refresh();
}

void TDMapScreens::release(int x, int y) {
    if (mMap.mHud == nullptr) return;
    mMap.mHud->onMouseUp(x, y);
    // The release has to be handled at its real position first. The HUD is then told the pointer
    // is at (-1, -1), outside its top left corner, so the release point does not stay its last
    // known position.
    mMap.mHud->onMouseMove(-1, -1);
}

void TDMapScreens::showEpisodeSelect() {
    if (mMap.mHud != nullptr) mMap.mHud->showEpisodeSelect();
}

void TDMapScreens::showLevelSelect() {
    if (mMap.mHud != nullptr) mMap.mHud->showLevelSelect();
}

void TDMapScreens::showMainMenu() {
    if (mMap.mHud != nullptr) mMap.mHud->showMainMenu();
}

void TDMapScreens::showShop(int origin) {
    if (mMap.mHud != nullptr) mMap.mHud->showShop(origin);
}

void TDMapScreens::showProfiles() {
    if (mMap.mHud != nullptr) mMap.mHud->showProfiles();
}

void TDMapScreens::showNameInput() {
    if (mMap.mHud != nullptr) mMap.mHud->showNameInput();
}

void TDMapScreens::showModalMessage(int returnState, const base::WString& caption,
                                    const base::WString& message) {
    if (mMap.mHud != nullptr) mMap.mHud->showModalMessage(returnState, caption, message);
}

void TDMapScreens::showModalDialog(int returnState, const base::WString& caption,
                                   const base::WString& message) {
    if (mMap.mHud != nullptr) mMap.mHud->showModalDialog(returnState, caption, message);
}

void TDMapScreens::showUnlockMessage(const std::vector<std::int32_t>& ids) {
    if (mMap.mHud != nullptr) mMap.mHud->showUnlockMessage(ids);
}

void TDMapScreens::showCrystalDialog(std::int32_t crystals) {
    LocalStrings* strings = LocalStrings::GetInstance();
    // The localized string is the pattern, and the crystal count is filled into its placeholder
    // before the dialog gets the finished text.
    base::TextFormat<char16_t> text(strings->get(u"convertCristallToMoneyDialogText"));
    text % crystals;
    showModalDialog(-1, strings->get(u"convertCristallToMoneyDialogTitle"), text.GetText());
}

void TDMapScreens::showIngameMenu() {
    // Makes a new menu on each call and hands its ownership to the HUD. openPauseMenu stops the
    // game speed before it comes here.
    if (mMap.mHud != nullptr) mMap.mHud->openWindow(std::make_unique<HUDIngameMenu>());
}

void TDMapScreens::startNextLevel() {
    if (mMap.mHud != nullptr) mMap.mHud->startNextLevel();
}

void TDMapScreens::showLevelResult() {
    if (mMap.mHud != nullptr) mMap.mHud->showLevelResult();
}

void TDMapScreens::showLevelBanner() { openLevelBanner(mMap); }

void TDMapScreens::showMessageBox(const base::WString& textKey, const base::WString& action) {
    const HUDServices& services = hudServices();
    // makeMessageBox can be unset, and calling it then would fail. An unset maker and one that
    // returns null end the same way: a log line and no box.
    std::unique_ptr<widget::Dialog> box =
        services.makeMessageBox ? services.makeMessageBox(textKey, action) : nullptr;
    if (box == nullptr) {
        ZM_LOG(u"no message box for '%s' (action '%s')", textKey, action);
        return;
    }
    // The queue takes ownership, so box is null after this.
    queueModalDialog(std::move(box));
}

// Built here directly, so unlike a message box it needs no maker from the HUD services.
void TDMapScreens::showOptions() { queueModalDialog(std::make_unique<OptionsDialog>(mMap)); }

void TDMapScreens::quit() {
    // Asks the running game to finish, and does nothing when there is no game instance.
    if (Game* game = Game::instance()) game->Finish();
}

void TDMapScreens::tutorialClick(int x, int y) {
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->onClick(x, y);
}

// Pauses the tutorial's message without ending it, and tutorialRestore resumes it. openPauseMenu
// calls this just before it opens the in-game menu.
void TDMapScreens::tutorialHide() {
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->pauseMessage();
}

void TDMapScreens::tutorialRestore() {
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->resumeMessage();
}

// startLevel calls this after the level has loaded and its paths are built, so a restart resets
// the unfinished steps too, while a level that fails to load leaves them as they were.
void TDMapScreens::tutorialResetUnfinishedSteps() {
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->resetUnfinishedSteps();
}
