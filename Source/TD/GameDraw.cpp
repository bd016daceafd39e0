// What the application draws itself: the side pictures and the loading picture.
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Render.h"
#include "Core/Render/Transform2D.h"
#include "Source/TD/Game.h"
#include "Source/TD/TDMap.h"

namespace {

const render::Color kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};
const render::Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The image with the given corner at (x, y), scaled about that corner.
void DrawScaled(render::Graphics* graphics, const render::ImageHandle* image, std::int32_t anchorX,
                float scale, float x, float y) {
    // The scale goes in before the move, so x and y are used as given; in the other order the
    // position would be scaled along with the image.
    math::Transform2D placement;
    placement.Scale(scale, scale);
    placement.Translate(x, y);
    graphics->DrawImage(image).Transform(placement)->SetAnchor(anchorX, render::DrawImageParam::ANCHOR_TOP);
}

// Decides about the bars only. The HUD keeps its own, longer list of states for the same two
// pictures, so a new state may have to be added in both places.
bool DrawsSidePictures(int state) {
    return state == STATE_EPISODE_SELECT || state == STATE_LEVEL_SELECT || state == STATE_UPGRADE_SHOP ||
           state == STATE_MODAL_MESSAGE;
}

}  // namespace

ZMResultEnum Game::DrawBorders(render::Graphics* graphics) {
    const TDMap* map = getMap();
    if (map == nullptr || !DrawsSidePictures(map->mState)) return RESULT_OK;
    // Without both pictures the bars stay as the framework draws them.
    if (!AreSideBars() || mSideLeft == nullptr || mSideRight == nullptr || mSideLeft->GetHeight() <= 0)
        return GameApplication::DrawBorders(graphics);
    const math::Rect& left = GetBar1();
    const math::Rect& right = GetBar2();
    // The division relies on the height test above. The left picture's height sets the scale of
    // both: a bar 600 high and a picture 800 high give 0.75.
    const float scale = left.height / static_cast<float>(mSideLeft->GetHeight());
    graphics->mColor = kOpaqueWhite;
    // Each picture is pinned by its top corner to the inner edge of its bar, so any surplus width
    // runs outwards, away from the game.
    DrawScaled(graphics, mSideLeft.get(), render::DrawImageParam::ANCHOR_RIGHT, scale, left.x + left.width,
               left.y);
    DrawScaled(graphics, mSideRight.get(), render::DrawImageParam::ANCHOR_LEFT, scale, right.x, right.y);
    return RESULT_OK;
}

ZMResultEnum drawSidePictures(render::Graphics* graphics) {
    Game* game = Game::instance();
    if (game == nullptr || game->mSideLeft == nullptr || game->mSideRight == nullptr ||
        game->mSideLeft->GetHeight() <= 0)
        return RESULT_OK;
    const float scale =
        static_cast<float>(game->GetDesignHeight()) / static_cast<float>(game->mSideLeft->GetHeight());
    // These are design coordinates: the left picture ends at x = 1 and the right one begins at x =
    // 1023, leaving 1022 units free between them.
    DrawScaled(graphics, game->mSideLeft.get(), render::DrawImageParam::ANCHOR_RIGHT, scale, 1.0f, 0.0f);
    DrawScaled(graphics, game->mSideRight.get(), render::DrawImageParam::ANCHOR_LEFT, scale, 1023.0f, 0.0f);
    return RESULT_OK;
}

void Game::drawLoadingScreen() {
    if (mRender == nullptr) return;
    // A scene that fails to begin is still ended and flushed, but Present is skipped, so no
    // unfinished frame is shown.
    if (mRender->BeginScene() != RESULT_OK) {
        mRender->EndScene();
        mRender->FlushCommands();
        return;
    }
    {
        // The inner block destroys the Graphics object before EndScene is called.
        render::Graphics graphics(mRender.get());
        graphics.Clear(kOpaqueBlack, 1.0f);
        drawLoadingPicture(&graphics);
    }
    mRender->EndScene();
    mRender->Present();
    mRender->FlushCommands();
}

void Game::drawLoadingPicture(render::Graphics* graphics) {
    // With no picture loaded the screen keeps the black it was cleared to.
    if (mLoadingImage == nullptr) return;
    if (mRenderTarget == nullptr) {
        graphics->DrawImage(mLoadingImage.get()).Scale(GetLayoutScale());
        return;
    }
    // Where and how large the frame draws the picture through its target.
    const framework::ScreenFit& fit = GetScreenFit();
    math::Transform2D placement;
    placement.Scale(fit.targetDrawScaleX, fit.targetDrawScaleY);
    placement.Translate(fit.targetDrawCentreX, fit.targetDrawCentreY);
    graphics->DrawImage(mLoadingImage.get())
        .Transform(placement)
        ->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
}
