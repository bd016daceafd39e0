// Any bytes as the tutorial script "td/tutorial.xml": reading never crashes,
// keeps at most the step limit, and playing every event the script names (and
// clicks through the messages) ends, each step only ever moving forward.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/Layer.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDTutorial.h"

namespace {

// A level controller that takes every command and saves nothing.
class Host : public TDTutorialHost {
public:
    std::int32_t episode() const override { return 0; }
    std::int32_t level() const override { return 0; }
    ProfileProgress* progress() override { return nullptr; }
    layer::Layer* boardLayer() override { return &board; }
    void resetView() override {}
    void setSpeed(float) override {}
    void updateSpeedButtons() override {}
    void setBlockUi(std::int32_t) override {}
    void addGems(std::int32_t) override {}
    void addMoney(std::int32_t) override {}
    void setNeedSpell(std::int32_t) override {}
    void setNeedSpot(std::int32_t) override {}
    // Flag indexes taken from the script must arrive here within 0 to 13.
    void setUiFlag(std::int32_t index, bool) override {
        if (index < 0 || index >= 14) std::abort();
    }
    void setSpellReloadFree(bool) override {}
    void resetSpellCooldowns() override {}
    // Spot numbers must lie within 0 to 99.
    void setSpotBlocked(std::int32_t spot, bool) override {
        if (spot < 0 || spot >= 100) std::abort();
    }
    void resetSwitches() override {}
    void openCancelDialog() override {}

    layer::Layer board;
};

}  // namespace

// One tutorial and its host serve all inputs, so each run replaces the steps and reloads their
// states before playing. The event names come from the script itself, so its steps can really be
// activated and completed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TDTutorial* tutorial = [] {
        LocalStrings::GetInstance()->setAppendPath(u"/nonexistent/strings_en.csv");
        auto* t = TDTutorial::GetInstance();
        t->attach(std::make_unique<Host>());
        return t;
    }();
    // Hides a step left on show by an earlier run before the list holding it is replaced.
    tutorial->hideStep();
    tutorial->mSteps = TDTutorial::readScript(std::string(reinterpret_cast<const char*>(data), size));
    if (tutorial->mSteps.size() > TDTutorial::kMaxSteps) std::abort();
    tutorial->reloadStates();
    tutorial->mAvailable = true;
    std::vector<base::WString> events;
    for (const auto& step : tutorial->mSteps) {
        events.push_back(step->mActivate);
        events.push_back(step->mComplete);
    }
    // Two steps give five events: activate and complete of the first, the same for the second,
    // then SKIP.
    events.push_back(u"SKIP");
    std::vector<std::int32_t> before;
    for (const base::WString& event : events) {
        // States are noted before the event and compared by index afterwards, so the update and
        // the click are covered too. This needs the step list to keep its size and order while
        // playing.
        for (const auto& step : tutorial->mSteps) before.push_back(step->mState);
        tutorial->onEvent(event);
        tutorial->update(1.0f);
        tutorial->onClick(0, 0);
        for (std::size_t i = 0; i < tutorial->mSteps.size(); ++i) {
            if (tutorial->mSteps[i]->mState < before[i]) std::abort();
        }
        // Without clearing, the next event's states would be appended and the comparison would
        // keep using the oldest ones.
        before.clear();
    }
    tutorial->hideStep();
    return 0;
}
