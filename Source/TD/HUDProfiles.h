#pragma once
// The profiles screen, from "td/data/profiles": up to five named profiles in
// the text slots "profile1" to "profile5" (the others read "empty_profile"),
// the hover button "p<i>" over row i as the marker of the current profile,
// and the hover buttons "create", "rename", "delete", "confirm" and "back".
// A press on a row that shows a profile makes it current. Its click answers
// the name of the hover button hit and opens the deletion question itself
// for "delete"; the level controller acts on the other names.
//
// The default profile, first in the file, is never listed.
#include <cstdint>

#include "Core/Base/String.h"
#include "Source/TD/HUDButtonOver.h"
#include "Source/TD/HUDWindow.h"

class TDMap;

class HUDProfiles : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/data/profiles";
    static constexpr std::int32_t kRows = 5;

    explicit HUDProfiles(TDMap& map);
    ~HUDProfiles() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    // Rewrites the rows, the markers and "confirm" from the saved progress.
    void refresh() override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    // Presses the hover buttons; a press strictly inside a row showing a profile selects it.
    void onMouseDown(int x, int y) override;
    base::WString onClick(int x, int y) override;

    // The first hover button of that name; null when none.
    HUDButtonOver* findHoverButton(const base::WString& name) const;
    // The row (0 for "profile1") whose slot holds the point strictly; -1 for none.
    std::int32_t rowAt(int x, int y) const;

    HUDButtonOverList mHoverButtons;

private:
    TDMap& mMap;
};
