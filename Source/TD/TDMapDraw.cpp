// The level controller's drawing of the world.
#include <algorithm>

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/HUD.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDParticle.h"
#include "Source/TD/TDTowerSpecial.h"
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

void DrawEmitter(render::Graphics& graphics, render::ParticleEmitter* emitter) {
    if (emitter != nullptr) graphics.DrawParticles(emitter);
}

void DrawWindows(render::Graphics& graphics, const HUD* hud, std::int32_t layer) {
    if (hud == nullptr) return;
    for (HUDWindow* window : hud->stackedWindows()) {
        if (window != nullptr && window->mDrawLayer == layer) window->draw(&graphics);
    }
}

}  // namespace

void TDMap::draw(render::Graphics* graphics) {
    if (!mResourcesReady || graphics == nullptr) return;
    const bool world = WorldVisible(mState);
    if (world) {
        graphics->mState.blendMode = render::BLEND_ALPHA;
        for (const std::unique_ptr<TDUnit>& unit : mWaves->mUnits) unit->draw(graphics);
        std::stable_sort(mDrawLowerUnits.begin(), mDrawLowerUnits.end(), compareFrameSortKey);
        std::stable_sort(mDrawUpperUnits.begin(), mDrawUpperUnits.end(), compareFrameSortKey);
        for (auto* list : {&mDrawLowerShadows, &mDrawLowerUnits, &mDrawUpperShadows, &mDrawUpperUnits})
            mDrawCombined.insert(mDrawCombined.end(), list->begin(), list->end());
        for (TDFrameEntry* frame : mDrawCombined) DrawFrame(*graphics, *frame);
        graphics->mColor = render::Color();
        for (const std::unique_ptr<TDEffect>& effect : mLevelEffects)
            DrawEmitter(*graphics, effect->mEmitter.get());
        for (const std::unique_ptr<TDUnit>& unit : mWaves->mUnits) unit->drawHealthBar(graphics);
        clearDrawLists();
    }
    // Every state.
    for (const std::unique_ptr<TDSprite>& sprite : mSprites) sprite->draw(graphics);
    for (const std::unique_ptr<TDTowerSpecial>& drop : mDrops) drop->draw(graphics);
    for (const std::unique_ptr<TDParticle>& particle : mParticles) particle->draw(graphics);
    graphics->mState.blendMode = render::BLEND_ALPHA;
    for (const std::unique_ptr<TDEffect>& effect : mScreenEffects)
        DrawEmitter(*graphics, effect->mEmitter.get());
    if (mContextMenu != nullptr && !mContextMenu->mActive) mContextMenu.reset();
    if (mHud != nullptr) mHud->draw(graphics);
    DrawWindows(*graphics, mHud.get(), 0);
    for (const std::unique_ptr<render::ParticleEmitter>& emitter : mEmitters)
        DrawEmitter(*graphics, emitter.get());
    if (mSelectedSpell != nullptr) DrawEmitter(*graphics, mSpellCursorEmitter.get());
    if (world) DrawEmitter(*graphics, mSpeedButtonEmitter.get());
    DrawWindows(*graphics, mHud.get(), 1);
    graphics->mColor = render::Color();
}
