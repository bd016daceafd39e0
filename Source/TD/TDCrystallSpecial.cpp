#include "Source/TD/TDCrystallSpecial.h"

#include <algorithm>
#include <utility>

#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGeometry.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDSpriteAnimation.h"

TDCrystallSpecial::TDCrystallSpecial(float x, float y, EventSink tutorial) : mTutorial(std::move(tutorial)) {
    // Without the shadow frame or the crystal's graphic the drop simply draws
    // no shadow or no crystal; it is still collected as any other.
    if (TDResources* cache = TDResources::GetInstance()) {
        if (const TDFrameEntry* shadow = cache->getFrame(u"td/shadows", u"shadows/money_shadow", ""))
            mShadow = shadow->getImage();
    }
    mAnimation = std::make_unique<TDSpriteAnimation>(u"td/crystall", "");
    mAnimation->mFps = 8.0f;
    mStartX = x;
    mStartY = y;
    const math::Point2 end = randomPointInRing(x, y, 100.0f, 50.0f);
    mEndX = end.x;
    mEndY = end.y;
    mControlX = mStartX + (mEndX - mStartX) * 0.5f;
    mControlY = std::min(mStartY, mEndY) - 25.0f;
}

void TDCrystallSpecial::setState(std::int32_t state) {
    TDGoldSpecial::setState(state);
    if (state == DROP_COLLECTED && mTutorial) mTutorial("gem_collected");
}
