/*
 * Tests a click against the normal picture and, on a hit, changes the tutorial's flags before
 * asking the host for the cancel dialog. Without a host the flags still change, but no dialog
 * opens.
 */
#include "Source/TD/TutorialButton.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/TDTutorial.h"

TutorialButton::TutorialButton(TDTutorial& tutorial, const TDFrameEntry* normal, const TDFrameEntry* over,
                               const base::WString& label)
    : HUDLayerButton(normal, over, label), mTutorial(tutorial) {}

TutorialButton::~TutorialButton() = default;

bool TutorialButton::holds(int x, int y) const {
    if (mVisible == 0 || mNormalImage == nullptr) return false;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    // The layer's position is relative to the button's, so the two are added.
    const float left = GetPosition().x + mNormalLayer->GetPosition().x;
    const float top = GetPosition().y + mNormalLayer->GetPosition().y;
    const auto width = static_cast<float>(mNormalImage->GetWidth());
    const auto height = static_cast<float>(mNormalImage->GetHeight());
    // Both edges are excluded: with left 100 and width 50, whole x values from 101 to 149 hit.
    return px > left && px < left + width && py > top && py < top + height;
}

void TutorialButton::onClick(int x, int y) {
    if (!holds(x, y)) return;
    mTutorial.mShowing = false;
    mTutorial.mSkipRequested = true;
    if (TDTutorialHost* host = mTutorial.host()) host->openCancelDialog();
}
