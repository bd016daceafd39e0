/*
 * Runs the scripted tutorial on top of a level. The constructor reads the steps once; attach()
 * then binds them to a level's host, loads the pictures and takes the step states from the
 * player's progress. Events are offered to the steps in script order, and each step gets this
 * object to work with, so messages are shown and commands run through it. A command can raise
 * another event, which re-enters onEvent(). Nearly everything needs the host, and mShowing decides
 * whether clicks and frame updates count.
 */
#include "Source/TD/TDTutorial.h"

#include <tinyxml2.h>

#include <algorithm>
#include <iterator>

#include "Core/App/Application.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/ParseNumber.h"
#include "Core/File/FileFunctions.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDConfig.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TutorialButton.h"

namespace {

// Steps that are finished or repeated together. If 105 is not completed, 101 to 105 all go back to
// waiting at the next attach, even when 101 to 104 were done; once 105 is completed the group is
// left alone.
struct StepGroup {
    std::vector<std::int32_t> ids;  // the last one closes the group
};

// clang-format off
const StepGroup kGroups[] = {
    {{101, 102, 103, 104, 105}},
    {{201, 202, 203}},
    {{301, 302, 303, 304}},
    {{401, 402, 403}},
    {{601, 602, 603}},
    {{901}},
    {{1101}},
    {{1401}},
    {{2001}},
    {{8257, 8258, 8259}},
    {{8705, 8706, 8707}},
    {{9217, 9218}},
    {{12353, 12354}},
    {{12865, 12866}},
    {{13313, 13314}},
};

// The switch commands, in the order of the host's switch indices.
const char16_t* const kUiFlags[] = {
    u"build_menu_sell",
    u"build_menu_build_1", u"build_menu_build_2", u"build_menu_build_3", u"build_menu_build_4",
    u"build_menu_improve_level_2", u"build_menu_improve_level_3",
    u"build_menu_upgrade_2", u"build_menu_upgrade_3",
    u"spell_0", u"spell_1", u"spell_2", u"spell_3", u"spell_4",
};
// clang-format on

constexpr std::int32_t kSpots = 100;

// Availability: on without a "tutorial" element; else its "avail".
bool availableIn(ProfileProgress* progress) {
    if (progress == nullptr || progress->getProfile() == nullptr) return false;
    const tinyxml2::XMLElement* tutorial = progress->getProfile()->FirstChildElement("tutorial");
    return tutorial == nullptr || td::ParseXmlBool(tutorial->Attribute("avail"));
}

math::Rect rectOf(const base::ImageInfo& layer) {
    return math::Rect(layer.x, layer.y, layer.width, layer.height);
}

}  // namespace

TDTutorial::TDTutorial() {
    // With an empty or unparsable script the list is simply empty, and events then find no step to
    // answer.
    mSteps = readScript(file::ReadTextFile(kScript));
    mImageHolder = std::make_unique<layer::Layer>();
    mTextHolder = std::make_unique<layer::Layer>();
}

TDTutorial::~TDTutorial() { detach(); }

std::vector<base::SingletoneBase*> TDTutorial::GetDependencies() {
    std::vector<base::SingletoneBase*> out;
    if (resource::ResourceManager* manager = resource::ResourceManager::PeekInstance())
        out.push_back(manager);
    if (file::FileManager* files = file::FileManager::PeekInstance()) out.push_back(files);
    if (app::Application* application = app::Application::PeekInstance()) out.push_back(application);
    if (LocalStrings* strings = LocalStrings::PeekInstance()) out.push_back(strings);
    return out;
}

// The document is destroyed on return, so a step must copy what it needs from its element and keep
// no pointer into it.
std::vector<std::unique_ptr<TutorialStep>> TDTutorial::readScript(const std::string& text) {
    std::vector<std::unique_ptr<TutorialStep>> steps;
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        if (!text.empty()) ZM_LOG(u"The tutorial script cannot be parsed: no tutorial\n");
        return steps;
    }
    const tinyxml2::XMLElement* script = document.FirstChildElement("tutorial");
    if (script == nullptr) return steps;
    for (const tinyxml2::XMLElement* step = script->FirstChildElement("step"); step != nullptr;
         step = step->NextSiblingElement("step")) {
        // Tested before adding, so exactly kMaxSteps steps are kept and the log appears only when
        // there is one more.
        if (steps.size() == kMaxSteps) {
            ZM_LOG(u"The tutorial script has more than %d steps: the rest are left out\n",
                   static_cast<int>(kMaxSteps));
            break;
        }
        steps.push_back(std::make_unique<TutorialStep>(*step));
        if (!steps.back()->mHasCondition)
            ZM_LOG(u"The tutorial step %d has no condition: it never shows\n", steps.back()->mId);
    }
    return steps;
}

// The old host is let go before the new one is stored. reloadStates() has to run here because it
// sets mAvailable, without which no event is handled; resetUnfinishedSteps() then reopens the
// incomplete groups. A null host leaves the tutorial detached.
void TDTutorial::attach(std::unique_ptr<TDTutorialHost> host) {
    detach();
    mHost = std::move(host);
    if (mHost == nullptr) return;
    mShowing = false;
    mSkipRequested = false;
    mClickDelay = 0.0f;
    mSkipButtonShown = true;
    loadPictures();
    reloadStates();
    resetUnfinishedSteps();
}

// The order matters: hideStep() takes the layers off the host's board, so it comes before the host
// is dropped and before the skip button is deleted.
void TDTutorial::detach() {
    hideStep();
    mHost.reset();
    mAvailable = false;
    releasePictures();
}

void TDTutorial::loadPictures() {
    file::FileManager* files = file::FileManager::GetInstance();
    // The opened container is owned here. Without it a step can still be shown, but with no
    // pictures or texts.
    mFolder.reset(files != nullptr ? files->OpenImageContainer(kFolder) : nullptr);
    std::unique_ptr<file::ImageContainer> skip(files != nullptr ? files->OpenImageContainer(kSkipLayout)
                                                                : nullptr);
    if (skip == nullptr) {
        ZM_LOG(u"The tutorial's skip button '%s' cannot be opened\n", kSkipLayout);
        return;
    }
    mSkipOver = createFrameEntry(u"button/b4_over", skip.get());
    mSkipNormal = createFrameEntry(u"button/b4_normal", skip.get());
    // The button receives bare pointers to both frame entries, so they have to outlive it.
    mSkipButton = std::make_unique<TutorialButton>(*this, mSkipNormal.get(), mSkipOver.get(),
                                                   LocalStrings::GetInstance()->get(u"tutorial_skip_label"));
    const math::Rect& over = mSkipOver->mRect;
    // Positioned by the centre of the over picture: x 600 with width 80 gives 640.
    mSkipButton->SetPosition(math::Point3{over.x + over.width / 2.0f, over.y + over.height / 2.0f, 0.0f});
}

void TDTutorial::releasePictures() {
    // The button goes first because it was given pointers to the two entries released after it.
    mSkipButton.reset();
    mSkipNormal.reset();
    mSkipOver.reset();
    mFolder.reset();
}

// Returns the answer of the last step asked, which is STOP when a step ended the round early. The
// result is 0 when the tutorial is unavailable, has no steps, or the event is dropped for nesting
// too deep.
std::int32_t TDTutorial::onEvent(const base::WString& event) {
    if (!mAvailable || mHost == nullptr) return 0;
    if (mEventDepth >= kMaxEventDepth) {
        ZM_LOG(u"The tutorial's events nest too deep: '%s' is dropped\n", event);
        return 0;
    }
    // Counts the rounds now running inside one another through the activateStep command. Leave the
    // loop only by break, so that the count is always taken back.
    ++mEventDepth;
    std::int32_t answer = 0;
    for (const auto& step : mSteps) {
        answer = step->handleEvent(event, *this);
        if (answer == TutorialStep::STOP) break;
    }
    --mEventDepth;
    return answer;
}

// Only switches visibility; the layers stay linked to the board, so a hidden message can return
// without being rebuilt.
void TDTutorial::setMessageVisible(bool visible) {
    const std::uint8_t shown = visible ? 1 : 0;
    mImageHolder->mVisible = shown;
    mTextHolder->mVisible = shown;
    if (mSkipButton != nullptr) mSkipButton->mVisible = shown;
}

void TDTutorial::showStep(const TutorialStep& step) {
    hideStep();
    if (mHost == nullptr) return;
    mHost->resetView();
    if (layer::Layer* board = mHost->boardLayer()) {
        board->AddChild(mImageHolder.get());
        board->AddChild(mTextHolder.get());
    }
    // Only steps that are neither a message nor an action offer the skip button.
    mSkipButtonShown = !step.mIsMessage && !step.mIsAction;
    if (mSkipButtonShown && mSkipButton != nullptr && mHost->boardLayer() != nullptr)
        mHost->boardLayer()->AddChild(mSkipButton.get());
    setMessageVisible(true);
    mShowing = true;
    // Until this delay has run out in update(), a click does not raise SKIP, so the click that led
    // to this step cannot also dismiss it.
    mClickDelay = kClickDelay;
    // The step already counts as shown here, so one without a folder still reacts to clicks.
    if (step.mShowFolder.empty() || mFolder == nullptr) return;
    std::vector<base::WString> names;
    mFolder->ListFiles(step.mShowFolder, false, &names, false);
    for (const base::WString& name : names) {
        const base::ImageInfo* layerInfo = mFolder->FindLayer(name);
        if (layerInfo == nullptr) continue;
        const math::Rect rect = rectOf(*layerInfo);
        if (std::unique_ptr<render::ImageHandle> texture = loadLayerTexture(name, mFolder.get())) {
            auto image = std::make_unique<layer::ImageLayer>();
            // release() gives the texture up, so the image layer has to take charge of it.
            image->SetImage(texture.release(), true);
            image->SetPosition(math::Point3{rect.x, rect.y, 0.0f});
            mImageHolder->AddChild(image.get());
            // The holder was given just a bare pointer; this list owns the layer and keeps it
            // alive until hideStep().
            mShownImages.push_back(std::move(image));
            continue;
        }
        // A layer without a picture is where a text goes.
        const auto found = step.mTexts.find(name);
        // The layer's name is the key of the step's text, and a missing key gives an empty text.
        // The text wraps to the rectangle's width and is centred on it: x 100 with width 300 puts
        // the anchor at 250.
        auto text = std::make_unique<layer::TextLayer>(
            hudServices().fontMain32_2, found != step.mTexts.end() ? found->second : base::WString(),
            rect.width, 0.0f, render::TextLayout::ALIGN_CENTER, true);
        text->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
        text->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
        // The anchors are written directly as fields, so the bounds have to be marked stale by
        // hand.
        text->InvalidateLocalBounds();
        text->SetPosition(math::Point3{rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, 0.0f});
        mTextHolder->AddChild(text.get());
        mShownTexts.push_back(std::move(text));
    }
}

void TDTutorial::hideStep() {
    // Each shown layer unlinks itself from its holder as it goes.
    mShownTexts.clear();
    mShownImages.clear();
    // The holders and the button are only unlinked, ready for the next step. The parent test makes
    // this harmless when nothing is shown. The cast gives the list a single element type.
    for (layer::Layer* shown :
         {mImageHolder.get(), mTextHolder.get(), static_cast<layer::Layer*>(mSkipButton.get())}) {
        if (shown != nullptr && shown->GetParent() != nullptr) shown->GetParent()->RemoveChild(shown);
    }
    mShowing = false;
}

// Without progress the tutorial becomes unavailable and the steps keep the states they had.
void TDTutorial::reloadStates() {
    ProfileProgress* progress = mHost != nullptr ? mHost->progress() : nullptr;
    mAvailable = mHost != nullptr && availableIn(progress);
    if (progress == nullptr) return;
    for (const auto& step : mSteps) step->mState = progress->getTutorialStepState(step->mId);
}

void TDTutorial::resetUnfinishedSteps() {
    if (mHost == nullptr) return;
    if (ProfileProgress* progress = mHost->progress()) {
        for (const StepGroup& group : kGroups) {
            if (progress->getTutorialStepState(group.ids.back()) == TUTORIAL_COMPLETED) continue;
            for (std::int32_t id : group.ids) {
                // Only a change is saved.
                if (progress->getTutorialStepState(id) != TUTORIAL_WAITING)
                    progress->setTutorialStepState(id, TUTORIAL_WAITING);
            }
        }
        // The steps hold copies of the saved states, so they are read again after the resets
        // above. Steps outside the groups keep what was saved.
        for (const auto& step : mSteps) step->mState = progress->getTutorialStepState(step->mId);
    }
    // Outside the progress test, so a level starts with fresh switches even without saved
    // progress.
    mHost->resetSwitches();
}

// Completes every step of the host's current episode and level, shown or not. The switches are
// reset because commands already run may have left parts of the interface blocked.
void TDTutorial::skipLevelSteps() {
    if (mHost == nullptr) return;
    ProfileProgress* progress = mHost->progress();
    for (const auto& step : mSteps) {
        if (!step->onLevel(mHost->episode(), mHost->level())) continue;
        step->mState = TUTORIAL_COMPLETED;
        if (progress != nullptr && progress->getTutorialStepState(step->mId) != TUTORIAL_COMPLETED)
            progress->setTutorialStepState(step->mId, TUTORIAL_COMPLETED);
    }
    hideStep();
    mHost->resetSwitches();
}

void TDTutorial::runCommand(const TutorialCommand& command) {
    if (mHost == nullptr) return;
    const base::WString& name = command.name;
    const std::int32_t number = base::ParseInt(command.value);
    const bool on = number > 0;
    if (name == u"pause") {
        // 0 resumes at normal speed and 1 stops the game; another number only refreshes the
        // buttons.
        if (number == 0) mHost->setSpeed(1.0f);
        if (number == 1) mHost->setSpeed(0.0f);
        mHost->updateSpeedButtons();
    } else if (name == u"block_ui") {
        mHost->setBlockUi(number);
    } else if (name == u"addGems") {
        mHost->addGems(number);
    } else if (name == u"addMoney") {
        mHost->addMoney(number);
    } else if (name == u"need_spell") {
        mHost->setNeedSpell(number);
    } else if (name == u"need_spot") {
        mHost->setNeedSpot(number);
    } else if (name == u"spell_reload_free") {
        mHost->setSpellReloadFree(on);
    } else if (name == u"resetSpell") {
        mHost->resetSpellCooldowns();
    } else if (name == u"spot_block_on" || name == u"spot_block_off") {
        // Spots 0 to 99 are accepted; other numbers are ignored.
        if (number >= 0 && number < kSpots) mHost->setSpotBlocked(number, name == u"spot_block_on");
    } else if (name == u"completeStep") {
        if (ProfileProgress* progress = mHost->progress())
            progress->setTutorialStepState(number, TUTORIAL_COMPLETED);
    } else if (name == u"activateStep") {
        // Here the value is an event's name, not a number. The event runs to its end before this
        // command returns, and its answer is not passed on, so a STOP inside ends only the inner
        // round.
        onEvent(command.value);
    } else {
        // The position in the table is the host's switch index, so reordering it would flip the
        // wrong switches: spell_0 is 9. Unknown commands do nothing.
        const auto flag = std::find(std::begin(kUiFlags), std::end(kUiFlags), name);
        if (flag != std::end(kUiFlags))
            mHost->setUiFlag(static_cast<std::int32_t>(flag - std::begin(kUiFlags)), on);
    }
}

void TDTutorial::update(float dt) {
    if (!mAvailable || !mShowing) return;
    if (mSkipButtonShown && mSkipButton != nullptr) mSkipButton->update(dt);
    // Counts down only while a message is showing, so a paused message keeps the rest of its
    // delay.
    if (mClickDelay > 0.0f) mClickDelay -= dt;
}

void TDTutorial::onPointer(int x, int y) {
    if (mAvailable && mShowing && mSkipButtonShown && mSkipButton != nullptr) mSkipButton->updateHover(x, y);
}

void TDTutorial::onClick(int x, int y) {
    if (!mAvailable || !mShowing) return;
    if (mSkipButtonShown && mSkipButton != nullptr) mSkipButton->onClick(x, y);
    // The delay holds back only the SKIP event; the skip button gets its click at once.
    if (mClickDelay <= 0.0f) onEvent(u"SKIP");
}

// Clearing mShowing stops clicks and frame updates for the message, while onEvent() keeps working.
// Pair each call with resumeMessage(), as only one earlier value is remembered.
void TDTutorial::pauseMessage() {
    mWasShowing = mShowing;
    mShowing = false;
    setMessageVisible(false);
}

void TDTutorial::resumeMessage() {
    if (mWasShowing) mShowing = true;
    // Done even if nothing was showing: hideStep() has then unlinked the layers, so nothing
    // appears, and the next step finds them visible.
    setMessageVisible(true);
}

void TDTutorial::confirmSkip() {
    mSkipRequested = false;
    skipLevelSteps();
    // skipLevelSteps() returns early without a host, so the message is taken down here in that
    // case too.
    hideStep();
}

void TDTutorial::cancelSkip() {
    mSkipRequested = false;
    // The layers are not rebuilt; clicks and updates simply count again.
    mShowing = true;
}
