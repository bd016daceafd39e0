#pragma once
// The level controller's state machine under test: a recorder in place of the
// screens (what was closed, opened, queued and released, one line per call),
// whose answers to clicks may be scripted, and a level with towers, spells and
// a HUD layout to click on.
//
//   start({.spots = spotAt(300, 300)});
//   screens().name = u"restart";       // the top screen's answer
//   map->mState = STATE_RESULT_WIN;
//   map->onClick(10, 10);
//   EXPECT_EQ(screens().take(), (Calls{"tutorial reset", "banner", "release"}));
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/TDMapScreens.h"
#include "Tests/TD/TDCombatTestSupport.h"

namespace tdtest {

using Calls = std::vector<std::string>;

// Where the emitter emits (as the particle library has it).
math::Point2 emitterPosition(const render::ParticleEmitter& emitter);

class ScreensRecorder : public TDMapScreens {
public:
    explicit ScreensRecorder(TDMap& map) : TDMapScreens(map) {}

    // The scripted answer, else the HUD's.
    base::WString buttonAt(int x, int y) override;
    int indexAt(int x, int y) override;
    // "close" (the HUD's top window goes too), "refresh", "release".
    void closeTop() override;
    void refreshTop() override;
    void release(int x, int y) override;

    // Each sets the state its screen sets: "episodes", "levels", "mmenu",
    // "shop <origin>", "profiles", "name input", "message <state> <caption>",
    // "dialog <state> <caption> <text>", "unlock <ids>", "ingame menu",
    // "next level", "result", "banner", "box <text key> <action>", "options", "quit".
    void showEpisodeSelect() override;
    void showLevelSelect() override;
    void showMainMenu() override;
    void showShop(int origin) override;
    void showProfiles() override;
    void showNameInput() override;
    void showModalMessage(int returnState, const base::WString& caption,
                          const base::WString& message) override;
    void showModalDialog(int returnState, const base::WString& caption,
                         const base::WString& message) override;
    void showUnlockMessage(const std::vector<std::int32_t>& ids) override;
    void showIngameMenu() override;
    void startNextLevel() override;
    void showLevelResult() override;
    void showLevelBanner() override;
    void showMessageBox(const base::WString& textKey, const base::WString& action) override;
    void showOptions() override;
    void quit() override;
    // "tutorial click", "tutorial hide", "tutorial restore", "tutorial reset".
    void tutorialClick(int x, int y) override;
    void tutorialHide() override;
    void tutorialRestore() override;
    void tutorialResetUnfinishedSteps() override;

    // The calls so far, emptied.
    Calls take();

    std::optional<base::WString> name;
    std::optional<int> index;
    Calls calls;
};

// Towers 10000 (cost 100, tiers 1 (150, needs tier 0) and 2 (100, needs 1))
// and 20000 (cost 80, two improvements at 30 and 45 gold by tier), 30000 and
// 40000 (cost 60); every tower and spell available; five spells (ids 0 to 4,
// ammunition 3000 to 3004); a HUD layout with the speed, pause, play and
// options buttons along the top and five spell places along the bottom.
class FlowTest : public CombatTest {
protected:
    void SetUp() override;

    // The level controller with the recorder in place of its screens, then the level.
    void start(const LevelSpec& level);
    ScreensRecorder& screens() { return *mScreens; }
    // A spot element at (x, y) with the parameters given ("cost_gold", ...).
    static std::string spotAt(float x, float y, const std::string& params = "");

    ScreensRecorder* mScreens = nullptr;
};

}  // namespace tdtest
