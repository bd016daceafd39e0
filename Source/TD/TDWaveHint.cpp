/*
 * Places icons that announce a wave's entry and tests whether a point hits one. An icon is put
 * either at a map point pushed inside the play area, or at the first fitting place on the line
 * between two points. Both ways end in one list of rectangles stored by their centre, which the
 * hit test relies on.
 */
#include "Source/TD/TDWaveHint.h"

#include <algorithm>
#include <cmath>

#include "Core/Render/ImageHandle.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapPoint.h"

namespace {

// The play area lies below the HUD's top bar and above its bottom bar.
constexpr float kTop = 100.0f;
constexpr float kBottomBar = 100.0f;

}  // namespace

TDWaveHint::TDWaveHint(render::ImageHandle* image) : mImage(image) {}

float TDWaveHint::width() const { return mImage != nullptr ? static_cast<float>(mImage->GetWidth()) : 0.0f; }

float TDWaveHint::height() const {
    return mImage != nullptr ? static_cast<float>(mImage->GetHeight()) : 0.0f;
}

void TDWaveHint::addIcon(float x, float y) {
    auto icon = std::make_unique<TDFrameEntry>();
    icon->setImage(mImage);
    icon->mRect = math::Rect(x, y, width(), height());
    mIcons.push_back(std::move(icon));
}

void TDWaveHint::addAt(const TDMapPoint& p) {
    const float w = width();
    const float h = height();
    const float viewWidth = TDMap::viewWidth();
    const float viewHeight = TDMap::kViewHeight;
    const float bottom = viewHeight - kBottomBar;
    // Clamped before the truncation: a point far outside stays a number in range.
    float x = std::trunc(std::min(std::trunc(std::max(p.mX, 0.0f)), viewWidth));
    float y = std::trunc(std::min(std::trunc(std::max(p.mY, 0.0f)), viewHeight));
    // Infinities were already clamped above, but NaN passes through min and max unchanged; it
    // becomes 0 and is then moved inside the view.
    if (!std::isfinite(x)) x = 0.0f;
    if (!std::isfinite(y)) y = 0.0f;
    // Half the image is kept free on each side, as x is the centre: with a 40 wide image, x = 0
    // becomes 20.
    if (x < w / 2.0f) {
        x = w / 2.0f;
    } else if (x > viewWidth - w / 2.0f) {
        x = viewWidth - w / 2.0f;
    }
    if (y < h / 2.0f + kTop) {
        y = h / 2.0f + kTop;
    } else if (y > bottom - h / 2.0f) {
        y = bottom - h / 2.0f;
    }
    addIcon(x, y);
}

void TDWaveHint::addToward(const TDMapPoint& p, const TDMapPoint& q) {
    const float w = width();
    const float h = height();
    const float viewWidth = TDMap::viewWidth();
    const float bottom = TDMap::kViewHeight - kBottomBar;
    float ux = q.mX - p.mX;
    float uy = q.mY - p.mY;
    const float length = std::hypot(ux, uy);
    // Two points at the same place give no direction; every step below then stays on p.
    if (length > 0.0f) {
        ux /= length;
        uy /= length;
    }
    float x = p.mX;
    float y = p.mY;
    // Walks in steps of one unit and keeps the last place, 299 units out, when none fits.
    for (int i = 1; i <= 299; ++i) {
        x = p.mX + static_cast<float>(i) * ux;
        y = p.mY + static_cast<float>(i) * uy;
        // With a 40 wide image x must reach 30, so going right from x = -50 stops at step 80 if y
        // fits.
        if (x >= w / 2.0f + 10.0f && x <= viewWidth - w / 2.0f - 10.0f && y >= h / 2.0f + kTop &&
            y <= bottom - h / 2.0f)
            break;
    }
    addIcon(x, y);
}

bool TDWaveHint::hitTest(int x, int y) const {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    for (const std::unique_ptr<TDFrameEntry>& icon : mIcons) {
        const math::Rect& r = icon->mRect;
        // The bounds are strict, so icons of no size are never hit.
        if (fx > r.x - r.width / 2.0f && fx < r.x + r.width / 2.0f && fy > r.y - r.height / 2.0f &&
            fy < r.y + r.height / 2.0f)
            return true;
    }
    return false;
}
