// The level controller's drawing: the world as one painter's list, then what
// is drawn in every state (sprites, drops, effects, the context menu, the HUD
// and the stacked screens), and the path overlay texture.
#include <algorithm>
#include <cmath>
#include <string>

#include "Core/Base/Log.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/ShaderScalarVariable.h"
#include "Core/Render/Transform3D.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDCurveSample.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDParticle.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaveHint.h"
#include "Source/TD/TDWaves.h"
#include "Source/TD/TMobShader.h"

namespace {

// The range circle image is drawn at this many units across for a scale of 1.
constexpr float kRangeImageSize = 336.0f;

// The states in which the level stays in view, either played or behind a result, pause or dialog.
// Both the world and the speed button's emitter depend on this, so a new state that should show
// the level has to be listed, or it falls to the default and shows neither.
bool worldVisible(TDGameState state) {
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

// Runs the body with the view transform over the context's own: a map point
// p lands at p * view scale + view offset. The context's transform is put back.
template <class Body>
void withCamera(render::Graphics& graphics, const TDMap& map, Body&& body) {
    // Scaling comes first so that the offset is not scaled: map x 200 at scale 2 and offset 100
    // lands at 500, where the other order would give 600. The context holds just a pointer to this
    // local, which is why it has to be put back before returning.
    math::Transform3D camera;
    camera.Scale(map.mViewScale, map.mViewScale, 1.0f);
    camera.Translate(math::Point3{map.mViewOffset.x, map.mViewOffset.y, 0.0f});
    math::Transform3D* const own = graphics.mTransform;
    graphics.mTransform = &camera;
    body();
    graphics.mTransform = own;
}

// The mode is written straight into the state block, so the dirty mark has to be set by hand along
// with it.
void setBlend(render::Graphics& graphics, std::int32_t mode) {
    graphics.mState.blendMode = mode;
    graphics.mStateDirty = 1;
}

void drawEmitter(render::Graphics& graphics, render::ParticleEmitter* emitter) {
    if (emitter != nullptr) graphics.DrawParticles(emitter);
}

bool startsWith(const base::WString& name, char16_t mark) { return !name.empty() && name.front() == mark; }

// A copy for this frame's drawing only: it borrows the image and stands at `at`.
void copyPlaced(TDFrameEntry& copy, const TDFrameEntry& frame, float atX, float atY) {
    // The frame's own transform is discarded, not added to. The point given becomes the picture's
    // centre, because drawCombinedFrame anchors images at their centre.
    copy = frame;
    copy.setImage(frame.getImage());
    copy.mTransform = math::Transform2D();
    copy.mTransform.Translate(atX, atY);
}

// The whole seconds of a time, 0 for anything not a positive finite number
// of seconds that fits.
int wholeSeconds(float seconds) {
    // Written as a negated comparison so that NaN also gives 0. A time of 0.9 gives 0 and 7.8
    // gives 7. From 1e9 up, infinity included, the result is capped, because converting a float
    // that does not fit an int is undefined.
    if (!(seconds >= 1.0f)) return 0;
    return seconds < 1e9f ? static_cast<int>(seconds) : 1000000000;
}

// Draws one entry of the combined list. An emitter wins over an image, and an entry with neither
// is skipped. Each branch leaves alpha blending behind, which the next entry counts on.
void drawCombinedFrame(render::Graphics& graphics, const TDFrameEntry& frame) {
    if (frame.mEmitter != nullptr) {
        // In white with the plain shader: what the frame before left (a unit
        // fading in, its fill colour in the mob shader) would tint or hide the effect.
        graphics.mColor = render::Color();
        graphics.SetShaderMode(render::Graphics::SHADER_MULTIPLY);
        graphics.DrawParticles(frame.mEmitter);
        // The particles may have left a blend mode of their own.
        setBlend(graphics, render::BLEND_ALPHA);
        return;
    }
    if (frame.getImage() == nullptr) return;
    graphics.mColor = frame.mColor;
    if (frame.mShader != nullptr) {
        // Setting the shader directly bypasses SetShaderMode, so the mode is marked as NONE.
        // drawCombinedFrames looks at that mark after the last entry to see whether the plain
        // shader must be put back.
        graphics.mShader = frame.mShader;
        graphics.mShaderMode = render::Graphics::SHADER_NONE;
        if (auto* mob = dynamic_cast<TMobShader*>(frame.mShader);
            mob != nullptr && mob->GetColor2() != nullptr)
            mob->GetColor2()->Set(frame.mShaderColor);  // marks the variable only when it changes
    } else {
        graphics.SetShaderMode(render::Graphics::SHADER_MULTIPLY);
    }
    // Additive blending is switched on for this one image and off again after it, so it cannot
    // spread to later entries.
    if (frame.mAdditive) setBlend(graphics, render::BLEND_ADDITIVE);
    graphics.DrawImage(frame.getImage())
        .Transform(frame.mTransform)
        ->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER)
        .SetFlip(frame.mFlipX, false);
    if (frame.mAdditive) setBlend(graphics, render::BLEND_ALPHA);
}

}  // namespace

// --- The world's painter's list ----------------------------------------------------

namespace {

// Every visible scene frame, copied to the list its name puts it on.
void queueSceneFrames(TDMap& map) {
    // The list is chosen by the name's first character, except for "##", which must match as a
    // whole: a spot such as "#3" stays with the unmarked layers. Hidden frames are left out, and
    // an empty name counts as unmarked.
    if (map.mScene == nullptr) return;
    for (const std::unique_ptr<TDFrameEntry>& frame : map.mScene->getFrames()) {
        if (!frame->mVisible) continue;
        const base::WString& name = frame->mName;
        std::vector<TDFrameEntry*>* list = &map.mDrawScene;
        if (startsWith(name, u'^') || startsWith(name, u'$') || name == u"##") {
            list = &map.mDrawSceneOverlay;
        } else if (startsWith(name, u'%')) {
            list = &map.mDrawSceneTop;
        }
        const math::Rect& r = frame->mRect;
        // Scene rectangles are kept by their top-left corner, so half the size is added to get the
        // centre: x 100 with width 60 is placed at 130.
        copyPlaced(*map.queueFrame(*list), *frame, r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    // The unmarked layers go from the last to the first.
    std::reverse(map.mDrawScene.begin(), map.mDrawScene.end());
}

// The dotted paths, pulsing, on the ground: after the unmarked layers (the
// ground is one of them and opaque, so dots beneath it would never show) and
// before the towers and units. It covers the game area its texture was
// rendered from.
void queuePathOverlay(TDMap& map) {
    // The paths show only while a spell is selected, and not at all if renderPathOverlay could not
    // make the texture.
    if (map.mPathOverlay == nullptr || map.mSelectedSpell == nullptr) return;
    // mQueuedFrames owns the entry and mDrawCombined merely points to it. The pointer stays good
    // when the vector grows, since the entry itself lives on the heap.
    map.mQueuedFrames.push_back(std::make_unique<TDFrameEntry>());
    TDFrameEntry& frame = *map.mQueuedFrames.back();
    frame.setImage(map.mPathOverlay.get());
    frame.mTransform.Translate(map.mGameArea.x + static_cast<float>(map.mPathOverlay->GetWidth()) * 0.5f,
                               map.mGameArea.y + static_cast<float>(map.mPathOverlay->GetHeight()) * 0.5f);
    frame.mAdditive = true;
    // The sine is brought from -1..1 to 0..1, then to an alpha between 0.2 and 0.4, with 0.3 at
    // the midpoint. One pulse takes 2 * pi / 5, about 1.26 units of game time.
    const float alpha = (std::sin(map.mGameTime * 5.0f) + 1.0f) * 0.5f * 0.2f + 0.2f;
    frame.mColor = render::Color(0.804f, 0.75f, 0.171f, alpha);
    // mDrawScene forms the front of the combined list, so its size is the index just behind the
    // ground: with 12 unmarked frames the overlay goes in at index 12. This holds only if the
    // scene list was joined first and nothing has been put before it.
    const auto afterGround = map.mDrawCombined.begin() + static_cast<std::ptrdiff_t>(map.mDrawScene.size());
    map.mDrawCombined.insert(afterGround, &frame);
}

// Builds the list that drawCombinedFrames paints from front to back, so a later entry covers an
// earlier one. Units and towers have their turn before the lists are sorted and joined, since
// anything queued after that would be missed.
void gatherWorldFrames(TDMap& map, render::Graphics& graphics) {
    for (const std::unique_ptr<TDUnit>& unit : map.mWaves->mUnits) unit->draw(&graphics);
    for (const std::unique_ptr<TDTower>& tower : map.mTowers) tower->draw(&graphics);
    queueSceneFrames(map);
    // Towers and units are put in depth order, each within its own list. The sort is stable, so
    // entries with equal keys keep the order they were queued in and do not swap places from frame
    // to frame. Scene layers and shadows keep their queued order.
    for (std::vector<TDFrameEntry*>* list : {&map.mDrawTowers, &map.mDrawLowerUnits, &map.mDrawUpperUnits})
        std::stable_sort(list->begin(), list->end(), compareFrameSortKey);
    std::vector<TDFrameEntry*>& combined = map.mDrawCombined;
    for (const std::vector<TDFrameEntry*>* list :
         {&map.mDrawScene, &map.mDrawTowers, &map.mDrawLowerShadows, &map.mDrawLowerUnits,
          &map.mDrawSceneOverlay, &map.mDrawUpperShadows, &map.mDrawUpperUnits})
        combined.insert(combined.end(), list->begin(), list->end());
    // The entry borrows the effect's emitter, so the effect must stay alive until the list has
    // been painted.
    for (const std::unique_ptr<TDEffect>& effect : map.mLevelEffects) {
        if (effect->mEmitter == nullptr) continue;
        map.queueFrame(combined)->mEmitter = effect->mEmitter.get();
    }
    queuePathOverlay(map);
    combined.insert(combined.end(), map.mDrawSceneTop.begin(), map.mDrawSceneTop.end());
    // The icons go last, above even the top scene layer. Their rectangle's x and y are used as the
    // centre directly, unlike those of the scene frames.
    if (map.mWaveHint != nullptr) {
        for (const std::unique_ptr<TDFrameEntry>& icon : map.mWaveHint->mIcons)
            copyPlaced(*map.queueFrame(combined), *icon, icon->mRect.x, icon->mRect.y);
    }
}

void drawCombinedFrames(TDMap& map, render::Graphics& graphics) {
    withCamera(graphics, map, [&] {
        for (const TDFrameEntry* frame : map.mDrawCombined) drawCombinedFrame(graphics, *frame);
    });
    // If the last entry used a shader of its own, its mode is still set. What is drawn directly
    // after the list expects the plain one.
    if (graphics.mShaderMode != render::Graphics::SHADER_MULTIPLY)
        graphics.SetShaderMode(render::Graphics::SHADER_MULTIPLY);
}

void drawEnemyMarker(TDMap& map, render::Graphics& graphics) {
    if (map.mSelectedUnit == nullptr || map.mEnemyMarker == nullptr) return;
    const TDUnit& unit = *map.mSelectedUnit;
    // The marker is placed relative to the top of the first frame's rectangle. If the prototype,
    // its graphic or the frames are missing, this stays 0 and the marker stands at the unit's own
    // point.
    float top = 0.0f;
    if (const TDProto* proto = unit.currentProto(); proto != nullptr && proto->graphic != nullptr) {
        const TDFrameList* frames = proto->graphic->findAnimation("");
        if (frames != nullptr && !frames->empty()) top = frames->front()->mRect.y;
    }
    withCamera(graphics, map, [&] { map.mEnemyMarker->draw(0.0f, &graphics, unit.mX, unit.mY - top); });
}

// Writes the whole seconds left on each hint icon: 3.9 shows 3, and below 1 nothing is shown.
void drawWaveCountdowns(TDMap& map, render::Graphics& graphics) {
    if (map.mWaveHint == nullptr || map.mWaves == nullptr) return;
    const int seconds = wholeSeconds(map.mWaveHint->mTime - map.mWaves->mClock);
    render::Font* font = hudServices().fontMain42_3.Get();
    if (seconds <= 0 || font == nullptr) return;
    const base::WString text = base::ToWide(base::ENCODING_UTF8, std::to_string(seconds));
    graphics.mFont = font;
    graphics.mColor = render::Color();
    for (const std::unique_ptr<TDFrameEntry>& icon : map.mWaveHint->mIcons) {
        auto pending = graphics.DrawText(text);
        pending->SetAnchor(render::DrawTextParam::ANCHOR_CENTER, render::DrawTextParam::ANCHOR_CENTER);
        // The camera is worked out by hand for the position alone, so the digits keep their size
        // at any zoom while the icons under them scale.
        pending.Translate({icon->mRect.x * map.mViewScale + map.mViewOffset.x,
                           icon->mRect.y * map.mViewScale + map.mViewOffset.y});
    }
}

// The range circle image scaled to `size` across, centred on (x, y).
void drawRangeCircle(render::Graphics& graphics, const render::ImageHandle* image, float x, float y,
                     float size) {
    // A size of 168 gives a scale of 0.5. Scaling before moving keeps the position itself
    // unscaled.
    math::Transform2D t;
    t.Scale(size / kRangeImageSize, size / kRangeImageSize);
    t.Translate(x, y);
    graphics.DrawImage(image).Transform(t)->SetAnchor(render::DrawImageParam::ANCHOR_CENTER,
                                                      render::DrawImageParam::ANCHOR_CENTER);
}

// What the map modifiers cover, in red (the area-damage marker fading out),
// and the towers' reach in white with their prototype ids.
void drawRangeOverlay(TDMap& map, render::Graphics& graphics) {
    const render::ImageHandle* circle = map.mRadiusImage;
    if (circle == nullptr) return;
    for (const std::unique_ptr<TDModifier>& modifier : map.mMapModifiers) {
        // Half transparent unless it is an area-damage marker, which fades with its age: 1 elapsed
        // of 4 leaves 0.75. A duration of 0 keeps the 0.5 and so avoids dividing by zero.
        float alpha = 0.5f;
        if (modifier->mKind == TDModifier::kAreaDamageKind && modifier->mDuration != 0.0f)
            alpha = 1.0f - modifier->mElapsed / modifier->mDuration;
        graphics.mColor = render::Color(1.0f, 0.0f, 0.0f, alpha);
        drawRangeCircle(graphics, circle, modifier->mX, modifier->mY, modifier->mSize);
    }
    graphics.mColor = render::Color();
    render::Font* font = hudServices().fontMain32_2.Get();
    for (const std::unique_ptr<TDTower>& tower : map.mTowers) {
        const TDProto* tier = tower->currentProto();
        if (tier == nullptr) continue;
        drawRangeCircle(graphics, circle, tower->mX, tower->mY, tier->r);
        // A missing font costs only the ids; the circles are still drawn.
        if (font == nullptr) continue;
        graphics.mFont = font;
        const base::WString id = base::ToWide(base::ENCODING_UTF8, std::to_string(tier->id));
        auto pending = graphics.DrawText(id);
        pending->SetAnchor(render::DrawTextParam::ANCHOR_LEFT, render::DrawTextParam::ANCHOR_BASELINE);
        pending.Translate({tower->mX, tower->mY});
    }
}

// Paints the level from the ground up: the combined list, then health bars, tower overlays, the
// marker and countdowns, and the bullets over everything. It uses mWaves unchecked, so the caller
// has to test it, as TDMap::draw does.
void drawWorld(TDMap& map, render::Graphics& graphics) {
    setBlend(graphics, render::BLEND_ALPHA);
    gatherWorldFrames(map, graphics);
    drawCombinedFrames(map, graphics);
    for (const std::unique_ptr<TDUnit>& unit : map.mWaves->mUnits) unit->drawHealthBar(&graphics);
    // The health bars may have left their own colour, which would tint the tower overlays.
    graphics.mColor = render::Color();
    for (const std::unique_ptr<TDTower>& tower : map.mTowers) tower->drawOverlay(&graphics);
    drawEnemyMarker(map, graphics);
    drawWaveCountdowns(map, graphics);
    if (map.mDevOverlay[2]) drawRangeOverlay(map, graphics);
    // gatherWorldFrames only appends, so without this the next frame would paint the old entries
    // again. It has to wait until the combined list has been drawn, since that list points to the
    // queued entries.
    map.clearDrawLists();
    if (map.mBullets != nullptr) {
        graphics.mColor = render::Color();
        withCamera(graphics, map, [&] { map.mBullets->draw(&graphics); });
    }
}

// --- What every state draws ---------------------------------------------------------

void drawLevelExtras(TDMap& map, render::Graphics& graphics) {
    // Runs in every state once resources are ready, so labels, sprites, drops and effects also
    // show where the world does not. The order is again back to front.
    withCamera(graphics, map, [&] {
        if (render::Font* font = hudServices().fontMain42_3.Get()) graphics.mFont = font;
        if (map.mLabels != nullptr) map.mLabels->draw(&graphics);
        for (const std::unique_ptr<TDSprite>& sprite : map.mSprites) sprite->draw(&graphics);
        for (const std::unique_ptr<TDTowerSpecial>& drop : map.mDrops) drop->draw(&graphics);
        for (const std::unique_ptr<TDParticle>& particle : map.mParticles) particle->draw(&graphics);
        // The sprites, drops and particles before this may have changed the blend mode.
        setBlend(graphics, render::BLEND_ALPHA);
        for (const std::unique_ptr<TDEffect>& effect : map.mScreenEffects)
            drawEmitter(graphics, effect->mEmitter.get());
    });
}

void drawContextMenu(TDMap& map, render::Graphics& graphics) {
    if (map.mContextMenu == nullptr) return;
    // A menu that has closed goes; closing it once more would sound again.
    if (!map.mContextMenu->mOpen) {
        // The click code closes a menu but leaves the object in place; here it is destroyed. Until
        // then onPlayClick finds it and will not open a new one.
        map.mContextMenu.reset();
        return;
    }
    withCamera(graphics, map, [&] { map.mContextMenu->draw(&graphics); });
}

// TDMap::draw asks for layers 0 and 1, with the emitters drawn in between: a window on layer 0
// lies under them and one on layer 1 above. A window with another layer number would not be drawn
// by these passes.
void drawWindowsOfLayer(const HUD& hud, render::Graphics& graphics, std::int32_t layer) {
    for (HUDWindow* window : hud.stackedWindows()) {
        if (window->mDrawLayer == layer) window->draw(&graphics);
    }
}

}  // namespace

// Draws nothing until the resources are ready. The order decides what covers what: world, extras,
// context menu, HUD, lower windows, emitters, upper windows, debug text.
void TDMap::draw(render::Graphics* graphics) {
    if (!mResourcesReady || graphics == nullptr) return;
    render::Graphics& g = *graphics;
    if (worldVisible(mState) && mWaves != nullptr) drawWorld(*this, g);
    drawLevelExtras(*this, g);
    drawContextMenu(*this, g);
    if (mHud != nullptr) {
        mHud->draw(graphics);
        drawWindowsOfLayer(*mHud, g, 0);
    }
    // These emitters stand at map points and need the camera. The two after them are drawn without
    // it; the spell cursor's is placed at a HUD button's centre, which is a screen position.
    withCamera(g, *this, [&] {
        for (const std::unique_ptr<render::ParticleEmitter>& emitter : mEmitters)
            drawEmitter(g, emitter.get());
    });
    if (mSelectedSpell != nullptr) drawEmitter(g, mSpellCursorEmitter.get());
    if (worldVisible(mState)) drawEmitter(g, mSpeedButtonEmitter.get());
    if (mHud != nullptr) drawWindowsOfLayer(*mHud, g, 1);
    if (mDevOverlay[0] && mWaves != nullptr) drawWaveDebugText(graphics, *mWaves);
    // White again, so that whatever draws next with this context is not tinted.
    g.mColor = render::Color();
}

// --- The path overlay -----------------------------------------------------------------

void TDMap::renderPathOverlay() {
    // The old texture goes first, so each early return leaves none and queuePathOverlay skips the
    // paths instead of showing outdated ones.
    mPathOverlay.reset();
    // The area is stored because queuePathOverlay places the texture by it. If it changes without
    // a new render, the dots no longer lie on the paths. Without an application the former area is
    // kept.
    if (const framework::GameApplication* application = Game::instance())
        mGameArea = application->GetGameArea();
    render::Render* render = TDResources::getRender();
    // A texture has whole texels, so 1136.5 becomes 1136 and 0.7 becomes 0, which is refused. The
    // negated test also turns away NaN, and it stands before the casts to unsigned, where a
    // negative or huge value would be undefined.
    const float width = std::trunc(mGameArea.width);
    const float height = std::trunc(mGameArea.height);
    if (render == nullptr || !(width >= 1.0f && height >= 1.0f && width <= 16384.0f && height <= 16384.0f))
        return;
    render::RenderTarget* target = nullptr;
    if (render->CreateRenderTarget(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                   &target,
                                   /*ortho=*/true) != RESULT_OK ||
        target == nullptr) {
        ZM_LOG(u"no path overlay: a render target of %d x %d could not be made", static_cast<int>(width),
               static_cast<int>(height));
        return;
    }
    // The map owns the target from here on, so it is freed with the map or by the next call.
    mPathOverlay.reset(target);
    // Closing the context plays what it recorded, so the texture is whole before the next frame.
    render::Graphics g(static_cast<render::DrawTarget*>(target));
    // Cleared to fully transparent, so that the additive drawing of the overlay brightens the
    // ground only where there are dots.
    g.Clear(render::Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    // The texture's top-left texel is the game area's top-left corner, where the world draws it back.
    math::Transform3D placement;
    // With the area starting at x -200, a path point at 50 goes to texel 250. queuePathOverlay
    // adds the same corner back when it draws.
    placement.Translate(math::Point3{-mGameArea.x, -mGameArea.y, 0.0f});
    g.mTransform = &placement;
    drawAllLinkDots(&g, mBrushIcon);
    // Locals are destroyed in reverse order, so the placement goes before the context, which must
    // not be left pointing to it when it closes.
    g.mTransform = nullptr;
}

void TDMap::drawAllLinkDots(render::Graphics* graphics, render::ImageHandle* image) {
    if (graphics == nullptr) return;
    for (const std::unique_ptr<TDLink>& link : mGraph.mLinks) drawLinkDots(*link, graphics, image);
    if (graphics->mOwnsScene) graphics->mRender->FlushCommands();
}

// A link stores its end points by id. If either id has no point in the graph, or there is no brush
// image, the link is left without dots.
void TDMap::drawLinkDots(const TDLink& link, render::Graphics* graphics, render::ImageHandle* image) {
    const TDMapPoint* start = mGraph.findPointById(link.mSid);
    const TDMapPoint* end = mGraph.findPointById(link.mEid);
    if (graphics == nullptr || image == nullptr || start == nullptr || end == nullptr) return;
    // Every step moves t on by at least a thousandth, so this ends.
    float t = 0.0f;
    // The first dot sits at t = 0 even if a single step reaches the end. The loop stops once t is
    // 1 or more, so this link puts no dot on its end point.
    do {
        const math::Point2 p = bezierPoint(t, {start->mX, start->mY}, link.anchor(), {end->mX, end->mY});
        graphics->DrawImage(image).Translate(p)->SetAnchor(render::DrawImageParam::ANCHOR_CENTER,
                                                           render::DrawImageParam::ANCHOR_CENTER);
        t = stepAlongLink(mGraph, t, 25.0f, link, 0.0f);
    } while (t < 1.0f);
}

// Writes one line per wave, with each entry as its id and the seconds until it is due, such as
// "12(7), ".
void TDMap::drawWaveDebugText(render::Graphics* graphics, const TDWaveManager& waves) {
    if (graphics == nullptr) return;
    for (std::size_t i = 0; i < waves.mWaves.size(); ++i) {
        const TDWaveProto& wave = *waves.mWaves[i];
        std::string line;
        for (const std::unique_ptr<TDWaveSpawn>& entry : wave.mEntries) {
            // Wave 2 with a waves timeout of 30, its own timeout of 5, an entry at mX 90 and the
            // clock at 60 gives 60 + 5 + 2 - 60 + 0.5 = 7.5, shown as 7. The added half makes the
            // later truncation round a positive time to the nearest second.
            const float due = waves.mWavesTimeout * static_cast<float>(i) +
                              static_cast<float>(wave.mTimeout) + entry->mX / 45.0f - waves.mClock + 0.5f;
            // A value that is not finite shows as 0, and the clamp keeps the others within what an
            // int can hold, so the cast is defined.
            const float whole = std::isfinite(due) ? std::clamp(std::trunc(due), -1e9f, 1e9f) : 0.0f;
            line += std::to_string(entry->mId) + "(" + std::to_string(static_cast<int>(whole)) + "), ";
        }
        const base::WString text = base::ToWide(base::ENCODING_UTF8, line);
        // Lines are 20 apart by wave index, so wave 3 stands at y 60, and a wave without entries
        // leaves a gap.
        graphics->DrawText(text).Translate({0.0f, static_cast<float>(i) * 20.0f});
    }
}
