#pragma once
// A row of tabs, one per caption, with exactly one selected (the first after
// construction, even a disabled one). Disabled tabs ignore the pointer and
// take no room: the next tab stands on them. Not a widget: the owner feeds it
// pointer points of the design area, updates its tabs every frame and draws
// its root layer.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/String.h"
#include "Core/Layer/Layer.h"
#include "Source/TD/HUDTab.h"

namespace file {
class ImageContainer;
}
namespace render {
class Graphics;
}

class HUDTabBar {
public:
    static constexpr float kFirstX = 216.0f;
    static constexpr float kSpacing = 290.0f;

    // One tab per caption key, enabled by the flag of the same index (a
    // missing flag enables), along the bottom of the folder's tab image.
    HUDTabBar(file::ImageContainer* folder, const std::vector<base::WString>& captionKeys,
              const std::vector<bool>& enabled);
    HUDTabBar(const HUDTabBar&) = delete;
    HUDTabBar& operator=(const HUDTabBar&) = delete;
    ~HUDTabBar();

    // Unselected enabled tabs are hovered while the point is on them.
    void onMouseMove(int x, int y);
    // The first enabled tab holding the point becomes the selected one: its
    // index, or -1 for none.
    int click(int x, int y);
    // An index outside the tabs changes nothing.
    void select(int index);
    // Every tab's animation.
    void update(float dt);
    void draw(render::Graphics* graphics);
    void clearTabs();

    std::vector<std::unique_ptr<HUDTab>> mTabs;
    std::unique_ptr<layer::Layer> mRoot;
};
