#pragma once
// The tutorial: the script "td/tutorial.xml" of steps that teach the first
// levels. Game code reports what happens as named events; a step waiting for
// its activating event on its own level shows its message (pictures and
// localized texts laid out from a sub-folder of "td/data/tutorial"), runs its
// commands on the level controller, and waits for its completing event, after
// which it runs its completing commands and hides. The steps' states are
// saved in the profile, so a finished step never returns; groups of steps
// left half done start again at the next level. A skip button, on steps that
// are neither messages nor actions, offers to skip the tutorial of the level.
//
// The level controller's side is a host (TDTutorialHost) that the root board
// attaches once the level controller exists and detaches before it goes; the
// host's teardown must only ever peek at the tutorial (PeekInstance), never
// create it. The pictures are loaded at the attachment and let go at the
// detachment, while the renderer exists.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Base/String.h"
#include "Source/TD/TDTutorialHost.h"
#include "Source/TD/TutorialStep.h"

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class Layer;
class TextLayer;
}  // namespace layer

class TDFrameEntry;
class TutorialButton;

class TDTutorial : public base::Singletone<TDTutorial> {
public:
    static constexpr const char16_t* kScript = u"td/tutorial.xml";
    static constexpr const char16_t* kFolder = u"td/data/tutorial";
    static constexpr const char16_t* kSkipLayout = u"td/data/tutorial/skip";
    // A script of more steps is cut there (logged): every event visits every step.
    static constexpr std::size_t kMaxSteps = 1000;
    // Events that commands raise inside events nest at most this deep (logged).
    static constexpr std::int32_t kMaxEventDepth = 16;
    static constexpr float kClickDelay = 0.5f;

    // Reads the script; nothing is available until a host is attached.
    TDTutorial();
    ~TDTutorial() override;
    // Its pictures belong to the resource manager and the renderer.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // The steps of a script's text, in order; none when it does not parse.
    static std::vector<std::unique_ptr<TutorialStep>> readScript(const std::string& text);

    // The level controller's side: the availability and every step's state
    // from its profile, the unfinished groups reset, the message pictures and
    // the skip button loaded.
    void attach(std::unique_ptr<TDTutorialHost> host);
    // The message hidden, the host forgotten, every picture let go.
    void detach();
    TDTutorialHost* host() const { return mHost.get(); }

    // Feeds the event to every step in order while the tutorial is
    // available, until one answers STOP; the last answer (0 when not available).
    std::int32_t onEvent(const base::WString& event);
    void showStep(const TutorialStep& step);
    void hideStep();
    // The availability and every step's state from the current profile.
    void reloadStates();
    // Groups of steps whose last step is not completed start again, and the
    // level controller's switches are reset.
    void resetUnfinishedSteps();
    // Every step of the level played is completed, the message hidden, the switches reset.
    void skipLevelSteps();
    void runCommand(const TutorialCommand& command);

    // What the level controller forwards while a message shows.
    // The skip button's hover animation and the message's click delay.
    void update(float dt);
    // The skip button's hover.
    void onPointer(int x, int y);
    // The skip button's click, then "SKIP" once the click delay has run out.
    void onClick(int x, int y);
    // The pause menu opens: whether a message showed is kept, and it is hidden.
    void pauseMessage();
    // The pause menu closes: the message shows again if it did.
    void resumeMessage();

    // The skip button's question is answered.
    void confirmSkip();
    void cancelSkip();

    std::vector<std::unique_ptr<TutorialStep>> mSteps;
    bool mWasShowing = false;
    bool mAvailable = false;
    bool mShowing = false;
    bool mSkipRequested = false;
    bool mSkipButtonShown = true;
    float mClickDelay = 0.0f;
    std::unique_ptr<file::ImageContainer> mFolder;
    std::vector<std::unique_ptr<layer::ImageLayer>> mShownImages;
    std::vector<std::unique_ptr<layer::TextLayer>> mShownTexts;
    std::unique_ptr<layer::Layer> mImageHolder;
    std::unique_ptr<layer::Layer> mTextHolder;
    // The skip button borrows the images of these two frames.
    std::unique_ptr<TDFrameEntry> mSkipNormal;
    std::unique_ptr<TDFrameEntry> mSkipOver;
    std::unique_ptr<TutorialButton> mSkipButton;

private:
    void loadPictures();
    void releasePictures();
    void setMessageVisible(bool visible);

    std::unique_ptr<TDTutorialHost> mHost;
    std::int32_t mEventDepth = 0;
};
