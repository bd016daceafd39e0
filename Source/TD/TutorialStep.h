#pragma once
// One step of the tutorial script: the event that activates it and the one
// that completes it, on one level of one episode; what it shows; the commands
// it runs at each end. Its state (0 waiting, 1 active, 2 completed) lives in
// the profile and is read again at every event.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Core/Base/String.h"

namespace tinyxml2 {
class XMLElement;
}

class TDTutorial;

enum TutorialStepState : std::int32_t {
    TUTORIAL_WAITING = 0,
    TUTORIAL_ACTIVE = 1,
    TUTORIAL_COMPLETED = 2,
};

struct TutorialCommand {
    base::WString name;
    base::WString value;
};

using TutorialCommandList = std::vector<TutorialCommand>;

class TutorialStep {
public:
    // What handleEvent answers.
    enum : std::int32_t { UNCHANGED = 0, CHANGED = 1, STOP = -1 };

    // Reads a "step" element; texts are localized here.
    explicit TutorialStep(const tinyxml2::XMLElement& element);

    // The step's part of an event: activation or completion on its level, or,
    // for an active message on its level, "SKIP" completing it (STOP: the
    // later steps are not asked).
    std::int32_t handleEvent(const base::WString& event, TDTutorial& tutorial);
    // Whether the level played is the step's.
    bool onLevel(std::int32_t episode, std::int32_t level) const;

    std::int32_t mId = 0;
    std::int32_t mState = TUTORIAL_WAITING;
    base::WString mActivate;
    base::WString mComplete;
    bool mIsMessage = false;
    bool mIsAction = false;
    // A step without a condition belongs to no level: it never reacts.
    bool mHasCondition = false;
    std::int32_t mConditionLevel = 0;
    std::int32_t mConditionEpisode = 0;
    // Absent when the script has no such element.
    std::unique_ptr<TutorialCommandList> mOnActivate;
    std::unique_ptr<TutorialCommandList> mOnComplete;
    base::WString mShowFolder;
    // Layer name of the folder -> the text shown there.
    std::map<base::WString, base::WString> mTexts;
};
