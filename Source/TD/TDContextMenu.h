#pragma once
// The ring of build, upgrade and sell items that opens around a building spot
// or a tower. The level controller owns the open one.
//
// For now it holds what the level controller calls every frame.
namespace render {
class Graphics;
}

class TDContextMenu {
public:
    TDContextMenu() = default;
    TDContextMenu(const TDContextMenu&) = delete;
    TDContextMenu& operator=(const TDContextMenu&) = delete;

    void update(float) {}
    // In map units (the level controller sets the view transform).
    void draw(render::Graphics*) {}
    // The id of the item under the point, -1 for none.
    int hitTest(int, int) { return -1; }

    // Cleared once the menu has closed; the level controller then deletes it.
    bool mActive = true;
};
