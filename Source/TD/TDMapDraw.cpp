// The level controller's drawing of the world.
#include <algorithm>

#include "Core/Render/Graphics.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

namespace {

bool WorldVisible(TDGameState state) {
    switch (state) {
        case STATE_PLAY:
        case STATE_RESULT_WIN:
        case STATE_RESULT_LOSE:
        case STATE_PAUSE:
        case STATE_UNLOCK_MESSAGE:
        case STATE_CONVERT_CRYSTALS_DIALOG:
            return true;
        default:
            return false;
    }
}

void DrawFrame(render::Graphics& graphics, TDFrameEntry& frame) {
    if (frame.getImage() == nullptr) return;
    graphics.mColor = frame.mColor;
    graphics.DrawImage(frame.getImage())
        .Transform(frame.mTransform)
        ->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER)
        .SetFlip(frame.mFlipX, false);
}

}  // namespace

void TDMap::draw(render::Graphics* graphics) {
    if (!mResourcesReady || graphics == nullptr) return;
    if (WorldVisible(mState)) {
        graphics->mState.blendMode = render::BLEND_ALPHA;
        for (const std::unique_ptr<TDUnit>& unit : mWaves->mUnits) unit->draw(graphics);
        std::stable_sort(mDrawLowerUnits.begin(), mDrawLowerUnits.end(), compareFrameSortKey);
        std::stable_sort(mDrawUpperUnits.begin(), mDrawUpperUnits.end(), compareFrameSortKey);
        for (auto* list : {&mDrawLowerShadows, &mDrawLowerUnits, &mDrawUpperShadows, &mDrawUpperUnits})
            mDrawCombined.insert(mDrawCombined.end(), list->begin(), list->end());
        for (TDFrameEntry* frame : mDrawCombined) DrawFrame(*graphics, *frame);
        graphics->mColor = render::Color();
        for (const std::unique_ptr<TDUnit>& unit : mWaves->mUnits) unit->drawHealthBar(graphics);
        clearDrawLists();
    }
    for (const std::unique_ptr<TDSprite>& sprite : mSprites) sprite->draw(graphics);
}
