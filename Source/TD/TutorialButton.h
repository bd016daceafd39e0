#pragma once
// The tutorial's skip button: a layer button whose click, strictly inside its
// picture while it shows, stops the message's clicks and asks whether to skip
// the tutorial of the level.
#include "Source/TD/HUDLayerButton.h"

class TDTutorial;

class TutorialButton : public HUDLayerButton {
public:
    // The frames' images are borrowed (they must outlive the button).
    TutorialButton(TDTutorial& tutorial, const TDFrameEntry* normal, const TDFrameEntry* over,
                   const base::WString& label);
    ~TutorialButton() override;

    void onClick(int x, int y) override;

    // Visible and the point strictly inside the normal picture.
    bool holds(int x, int y) const;

private:
    TDTutorial& mTutorial;
};
