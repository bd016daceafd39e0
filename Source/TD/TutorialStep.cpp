/*
 * Reads a step from the script and moves it from waiting to active to completed as events arrive.
 * handleEvent takes the state from the profile, checks the level, then compares the event with the
 * one its current state waits for. Each change is stored first, and only then are the commands run
 * through the tutorial.
 */
#include "Source/TD/TutorialStep.h"

#include <tinyxml2.h>

#include "Core/Base/ParseNumber.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDConfig.h"
#include "Source/TD/TDTutorial.h"

namespace {

// A missing attribute and an empty one both come back as an empty string.
base::WString wideAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    if (text == nullptr) return base::WString();
    base::WString wide;
    // Text that is not UTF-8 reads as nothing.
    if (base::ToWide(base::ENCODING_UTF8, text, wide) != RESULT_OK) return base::WString();
    return wide;
}

std::int32_t intAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text != nullptr ? base::ParseInt(text) : 0;
}

// Null means the element is absent; an element without "cmd" children gives an empty list.
// runCommands does nothing for either.
std::unique_ptr<TutorialCommandList> readCommands(const tinyxml2::XMLElement* list) {
    if (list == nullptr) return nullptr;
    auto commands = std::make_unique<TutorialCommandList>();
    for (const tinyxml2::XMLElement* cmd = list->FirstChildElement("cmd"); cmd != nullptr;
         cmd = cmd->NextSiblingElement("cmd")) {
        commands->push_back(TutorialCommand{wideAttribute(*cmd, "name"), wideAttribute(*cmd, "value")});
    }
    return commands;
}

void runCommands(const TutorialCommandList* commands, TDTutorial& tutorial) {
    if (commands == nullptr) return;
    for (const TutorialCommand& command : *commands) tutorial.runCommand(command);
}

}  // namespace

TutorialStep::TutorialStep(const tinyxml2::XMLElement& element) {
    mId = intAttribute(element, "id");
    mActivate = wideAttribute(element, "activate");
    mComplete = wideAttribute(element, "complete");
    mIsMessage = td::ParseXmlBool(element.Attribute("is_message"));
    mIsAction = td::ParseXmlBool(element.Attribute("is_action"));
    if (const tinyxml2::XMLElement* condition = element.FirstChildElement("condition")) {
        // The element's presence alone sets this: a condition without attributes means level 0 of
        // episode 0, not any level.
        mHasCondition = true;
        mConditionLevel = intAttribute(*condition, "level");
        mConditionEpisode = intAttribute(*condition, "episode");
    }
    if (const tinyxml2::XMLElement* show = element.FirstChildElement("show")) {
        mShowFolder = wideAttribute(*show, "folder");
        LocalStrings* strings = LocalStrings::GetInstance();
        for (const tinyxml2::XMLElement* text = show->FirstChildElement("text"); text != nullptr;
             text = text->NextSiblingElement("text")) {
            // A later text for the same place replaces the earlier one.
            mTexts[wideAttribute(*text, "place")] = strings->get(wideAttribute(*text, "string"));
        }
    }
    mOnActivate = readCommands(element.FirstChildElement("onActivate"));
    mOnComplete = readCommands(element.FirstChildElement("onComplete"));
}

bool TutorialStep::onLevel(std::int32_t episode, std::int32_t level) const {
    return mHasCondition && mConditionEpisode == episode && mConditionLevel == level;
}

std::int32_t TutorialStep::handleEvent(const base::WString& event, TDTutorial& tutorial) {
    TDTutorialHost* host = tutorial.host();
    if (host == nullptr) return UNCHANGED;
    ProfileProgress* progress = host->progress();
    // Without a profile the step's own mState carries the state from one event to the next.
    if (progress != nullptr) mState = progress->getTutorialStepState(mId);
    if (mState == TUTORIAL_COMPLETED) return UNCHANGED;
    // A step of another level never reacts, not even to "SKIP".
    if (!onLevel(host->episode(), host->level())) return UNCHANGED;
    if (mState == TUTORIAL_WAITING) {
        if (event != mActivate) return UNCHANGED;
        mState = TUTORIAL_ACTIVE;
        // Stored before the commands run: should one of them lead back into handleEvent, the state
        // read there is already the new one.
        if (progress != nullptr) progress->setTutorialStepState(mId, mState);
        runCommands(mOnActivate.get(), tutorial);
        tutorial.showStep(*this);
        // Returning here keeps one event from both activating and completing a step; if mActivate
        // and mComplete are equal, it takes two such events.
        return CHANGED;
    }
    // A state the profile should not hold is left alone.
    if (mState != TUTORIAL_ACTIVE) return UNCHANGED;
    if (event == mComplete) {
        mState = TUTORIAL_COMPLETED;
        if (progress != nullptr) progress->setTutorialStepState(mId, mState);
        // Hidden before the commands run, so a step they activate keeps its message.
        tutorial.hideStep();
        runCommands(mOnComplete.get(), tutorial);
        return CHANGED;
    }
    if (mIsMessage && event == u"SKIP") {
        // Skipping sends the completing event through the tutorial instead of finishing here, so
        // it is handled as the real event would be. STOP then keeps "SKIP" itself from reaching
        // later steps, which that event may just have activated.
        tutorial.onEvent(mComplete);
        return STOP;
    }
    return UNCHANGED;
}
