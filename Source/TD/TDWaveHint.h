#pragma once
// The icons at the edge of the view that announce where the next waves enter,
// with the wave clock at which they start. The wave manager adds icons when a
// group of waves starts and clears them once its clock reaches that time.
#include "Source/TD/TDFrameEntry.h"

namespace render {
class ImageHandle;
}
class TDMapPoint;

class TDWaveHint {
public:
    // The icon image (may be null: icons of no size).
    explicit TDWaveHint(render::ImageHandle* image);

    // An icon at the point, kept inside the view.
    void addAt(const TDMapPoint& p);
    // An icon where the way from p toward q first enters the play area.
    void addToward(const TDMapPoint& p, const TDMapPoint& q);
    // Strictly inside one of the icons.
    bool hitTest(int x, int y) const;
    void clear() { mIcons.clear(); }
    bool empty() const { return mIcons.empty(); }

    render::ImageHandle* mImage = nullptr;
    // The frame's rectangle x, y is the icon's centre, its size the image's.
    TDFrameList mIcons;
    float mTime = 0.0f;

private:
    void addIcon(float x, float y);
    float width() const;
    float height() const;
};
