/*
 * Lays the tabs out from left to right and passes the pointer on to them. The selection is kept
 * only in the tabs' own mSelected, so changes should go through select(), which marks one tab and
 * resets the others. The tabs it resets shrink back only as update() runs.
 */
#include "Source/TD/HUDTabBar.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"

HUDTabBar::HUDTabBar(file::ImageContainer* folder, const std::vector<base::WString>& captionKeys,
                     const std::vector<bool>& enabled)
    : mRoot(std::make_unique<layer::Layer>()) {
    const base::ImageInfo* tab = folder != nullptr ? folder->FindLayer(u"tabs/up_button_ac") : nullptr;
    // The bottom edge of the tab image in the layout, or 0 without it: y 600 and height 80 give
    // 680.
    const float baseline = tab != nullptr ? tab->y + tab->height : 0.0f;
    // Three tabs with the second disabled stand at 216, 506 and 506.
    float x = kFirstX;
    for (std::size_t i = 0; i < captionKeys.size(); ++i) {
        auto added = std::make_unique<HUDTab>(folder, captionKeys[i]);
        added->mRoot->SetPosition(math::Point3{x, baseline, 0.0f});
        added->mEnabled = i < enabled.size() && !enabled[i] ? 0 : 1;
        mRoot->AddChild(added->mRoot.get());
        // A disabled tab leaves its place to the next one, which covers it.
        if (added->mEnabled != 0) x += kSpacing;
        mTabs.push_back(std::move(added));
    }
    select(0);
}

// The tabs go first, while mRoot is still alive to unlink from; left to the members' own order,
// mRoot would be destroyed before them.
HUDTabBar::~HUDTabBar() { clearTabs(); }

void HUDTabBar::clearTabs() {
    while (!mTabs.empty()) mTabs.erase(mTabs.begin());
}

// Disabled tabs are accepted here; only click() filters them. mTabs keeps its order, so indices
// stay valid.
void HUDTabBar::select(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mTabs.size()) return;
    // Drawn last, over its neighbours.
    mRoot->AddChild(mTabs[static_cast<std::size_t>(index)]->mRoot.get());
    for (std::size_t i = 0; i < mTabs.size(); ++i) {
        if (i == static_cast<std::size_t>(index)) {
            mTabs[i]->select();
        } else {
            mTabs[i]->deselect();
        }
    }
}

void HUDTabBar::onMouseMove(int x, int y) {
    for (const auto& tab : mTabs) {
        if (tab->mSelected == 0) tab->mHovered = tab->mEnabled != 0 && tab->contains(x, y) ? 1 : 0;
    }
}

int HUDTabBar::click(int x, int y) {
    for (std::size_t i = 0; i < mTabs.size(); ++i) {
        // Skipping disabled tabs lets the click reach the tab standing on the same place.
        if (mTabs[i]->mEnabled == 0 || !mTabs[i]->contains(x, y)) continue;
        select(static_cast<int>(i));
        return static_cast<int>(i);
    }
    return -1;
}

void HUDTabBar::update(float dt) {
    for (const auto& tab : mTabs) tab->update(dt);
}

void HUDTabBar::draw(render::Graphics* graphics) {
    if (graphics != nullptr) mRoot->Draw(graphics);
}
