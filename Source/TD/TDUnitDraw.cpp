// How a unit is drawn: its frame queued on the level's draw lists, and its health bar.
#include <algorithm>

#include "Core/Base/RandomFloat.h"
#include "Core/Base/ValueFormatter.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Texture.h"
#include "Source/TD/Game.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnit.h"

namespace {

math::Point4 Unpack(std::uint32_t argb) {
    const render::Color c = render::Color::FromARGB(argb);
    return math::Point4{c.r, c.g, c.b, c.a};
}

// Null while there is no Game instance; the queued frame then gets no shader.
render::Shader* MobShader() {
    Game* game = Game::instance();
    return game != nullptr ? game->getMobShader().Get() : nullptr;
}

base::WString NumberText(float value) {
    base::ValueFormatter<char16_t> text;
    text.WriteFloat(value);
    return text.GetText();
}

float TextureWidth(const render::ImageHandle* image) {
    return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
}

}  // namespace

// Picks an animation by state and a frame by animation time, then fills one queued entry for the
// picture and one for the shadow. mWalkingUp counts only when the graphic has walk_up frames. A
// held unit whose prototype is ice or stone keeps its walking frames instead of the death ones.
void TDUnit::draw(render::Graphics* graphics) {
    const TDProto* p = currentProto();
    if (p == nullptr || p->graphic == nullptr) return;
    const bool frozen = p->ice || p->stone;
    const char* name = "walk";
    if (isDying() || (mState == STATE_HELD && !frozen)) {
        name = "death";
    } else if (mState == STATE_SPECIAL) {
        name = "special";
    } else if (mWalkingUp && p->graphic->frameCount("walk_up") > 0) {
        name = "walk_up";
    }
    const TDFrameList* frames = p->graphic->findAnimation(name);
    if (frames == nullptr || frames->empty()) {
        // No frames: the graphic's own picture, at half size.
        if (graphics != nullptr && p->graphic->getImage() != nullptr) {
            graphics->DrawImage(p->graphic->getImage())
                .Transform([&] {
                    math::Transform2D t;
                    t.Scale(0.5f, 0.5f);
                    t.Translate(mX, mY);
                    return t;
                }())
                ->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
        }
        return;
    }
    std::size_t index = 0;
    if (mState == STATE_HELD && !frozen) {
        // A held unit flickers between two of its death frames.
        index = static_cast<std::size_t>(math::RandomFloat() + 0.5f) + 1;
        // The clock stays at zero during the hold, so frames picked by time afterwards start from
        // the beginning.
        mAnimTime = 0.0f;
    } else {
        // 0.5 s at 12 fps gives frame 6. The cap keeps the float within what the integer
        // conversion can take; zero, negative or NaN time gives frame 0.
        const float played = mAnimTime * p->fps;
        index = played > 0.0f ? static_cast<std::size_t>(std::min(played, 1e6f)) : 0;
    }
    // A clip that has run out stays on its last frame, nothing loops here. The list is not empty
    // at this point, so size() - 1 cannot wrap.
    index = std::min(index, frames->size() - 1);
    TDFrameEntry* f = (*frames)[index].get();
    mFrame = f;
    if (f == nullptr) return;

    const TDFrameList* unnamed = p->graphic->findAnimation("");
    const math::Rect g = unnamed != nullptr && !unnamed->empty() ? unnamed->front()->mRect : math::Rect();
    const float s = mFacingLeft ? 1.0f : -1.0f;  // the art faces left
    const bool upper = mUpper != 0.0f;
    TDFrameEntry* entry = mMap.queueFrame(upper ? mMap.mDrawUpperUnits : mMap.mDrawLowerUnits);
    entry->setImage(f->getImage());
    entry->mRect = f->mRect;
    // Rotating before the translations keeps the offsets themselves unturned. The halves of mWidth
    // and mHeight cancel out, which leaves x = mX + s * (g.x - rect.x - rect.width / 2) and y = mY
    // + mFall + rect.height / 2 + rect.y - g.y. With mX 100, g.x 0, rect.x 10 and width 40, x is
    // 70 facing left and 130 facing right.
    entry->mTransform.Rotate(mSpin * s);
    entry->mTransform.Translate(f->mRect.width * s * -0.5f, f->mRect.height * 0.5f);
    entry->mTransform.Translate(-f->mRect.x * s, f->mRect.y);
    entry->mTransform.Translate(mWidth / 2.0f * s, -mHeight / 2.0f);
    entry->mTransform.Translate(mX - (mWidth / 2.0f - g.x) * s, mHeight / 2.0f - g.y + mY + mFall);
    entry->mFlipX = !mFacingLeft;
    entry->mColor = render::Color(1.0f, 1.0f, 1.0f, mAlpha * mFade);
    entry->mShader = MobShader();
    entry->mShaderColor = Unpack(p->fillColor);
    entry->mSortKey = mY;
    entry->mDepth = static_cast<std::int32_t>(mY);

    // The width check also keeps the divisor of the scale below from being zero.
    if (mShadow != nullptr && mShadow->GetWidth() > 0) {
        TDFrameEntry* shadow = mMap.queueFrame(upper ? mMap.mDrawUpperShadows : mMap.mDrawLowerShadows);
        shadow->setImage(mShadow.get());
        // Fits the shadow picture to the frame's width: a frame 64 wide over a shadow 32 wide
        // gives 2.
        const float scale = TextureWidth(f->getImage()) / TextureWidth(mShadow.get());
        shadow->mTransform.Scale(scale, scale);
        // mFall is left out, so the shadow keeps its place while the unit's picture is shifted by
        // it.
        shadow->mTransform.Translate(mX + 5.0f, mY + 5.0f);
        shadow->mFlipX = entry->mFlipX;
        shadow->mColor = entry->mColor;
        shadow->mSortKey = mY;
    }
}

// Raises negative health to 0 before the early returns, so the call can change the unit even when
// nothing is drawn.
void TDUnit::drawHealthBar(render::Graphics* graphics) {
    if (mHealth < 0.0f) mHealth = 0.0f;
    const float max = maxHealth();
    if (graphics == nullptr || mHitTimer <= 0.0f || mHealth == max || mHealth == 0.0f || isDying()) return;
    const render::ImageHandle* bar = mMap.mHealthBarImage;
    if (bar == nullptr) return;
    // Fades the bar out over the last half second: 0.25 s left gives alpha 0.5.
    const float a = mHitTimer < 0.5f ? mHitTimer * 2.0f : 1.0f;
    const float width = static_cast<float>(bar->GetWidth());
    // From map to screen: mX 100, scale 2, offset 10 and a bar 40 wide give 190. The bar's own
    // size does not follow the view scale.
    const float left = mX * mMap.mViewScale + mMap.mViewOffset.x - width / 2.0f;
    const float top = (mY - 0.75f * mHeight) * mMap.mViewScale + mMap.mViewOffset.y;
    graphics->mColor = render::Color(1.0f, 0.0f, 0.0f, a);
    graphics->DrawImage(bar).Translate({left, top});
    graphics->mColor = render::Color(0.0f, 1.0f, 0.0f, a);
    math::Transform2D green;
    // The green copy shrinks towards its left edge over the red one: 30 of 120 health covers a
    // quarter. The clamp keeps health above the maximum from stretching it past the red bar.
    green.Scale(std::clamp(mHealth / max, 0.0f, 1.0f), 1.0f);
    green.Translate(left, top);
    graphics->DrawImage(bar).Transform(green);
    // Back to the default colour, or the developer's text and lines below would be tinted green.
    graphics->mColor = render::Color();
    if (!mMap.mDevOverlay[2]) return;
    // The developer's view: the health numbers over the bar and the click rectangle.
    if (graphics->mFont != nullptr) {
        graphics->DrawText(NumberText(mHealth) + u"/" + NumberText(max)).Translate({left, top - 20.0f});
    }
    const math::Rect r = hitRect();
    const float x0 = r.x * mMap.mViewScale + mMap.mViewOffset.x;
    const float y0 = r.y * mMap.mViewScale + mMap.mViewOffset.y;
    const float x1 = x0 + r.width * mMap.mViewScale;
    const float y1 = y0 + r.height * mMap.mViewScale;
    graphics->DrawLine({x0, y0}, {x1, y0});
    graphics->DrawLine({x1, y0}, {x1, y1});
    graphics->DrawLine({x1, y1}, {x0, y1});
    graphics->DrawLine({x0, y1}, {x0, y0});
}
