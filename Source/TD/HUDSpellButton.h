#pragma once
// One spell's icon on the HUD. Ready, it shows the spell and answers a click;
// after a cast the level controller starts its cooldown, which runs with the
// game speed and shows as a dimmed cover shrinking from the bottom with the
// whole seconds left; with the "spell_reload" feature a click on a cooling
// button ends the cooldown at once for its reload price in crystals (free
// while the tutorial says so), and a short glint plays when a cooldown ends.
//
// The button's row in the spell table gives its icons, its ammunition
// prototype (whose cooldown it runs) and its reload price. A spell whose
// prototype is missing has no cooldown: it is ready again at the next update.
#include <cstdint>
#include <memory>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/HUDButton.h"

class TDMap;
class TDProto;
struct TDSpellInfo;

class HUDSpellButton : public HUDButton {
public:
    HUDSpellButton(TDMap& map, std::int32_t spellId);
    ~HUDSpellButton() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    // Whether the click uses the spell: false while hidden, beside the icon,
    // for the fifth spell without a tower, and while cooling down (a click then
    // may end the cooldown for crystals, but is no use of the spell).
    bool onClick(int x, int y) override;
    // Over the first icon's size about the centre, bounds included, hidden or not.
    bool contains(int x, int y) override;
    void onMouseMove(int x, int y) override;

    // The tutorial's switch of the spells 0 to 4; any other spell is enabled.
    bool isEnabled() const;
    // The cooldown of the ammunition after the bought upgrades.
    void startCooldown();
    // Ready again, with the glint.
    void finishCooldown();
    // The crystals that end the cooldown: the row's price, halved once the
    // reload upgrade is bought, none while the tutorial makes it free.
    std::int32_t reloadPrice() const;
    // The row, and its ammunition prototype as loaded; null when missing.
    const TDSpellInfo* row() const;
    const TDProto* ammunition() const;

    std::unique_ptr<render::ParticleEmitter> mGlint;
    std::int32_t mSpellId = 0;

private:
    // The icon drawn while ready.
    const render::ImageHandle* readyIcon() const;
    void drawCooldown(render::Graphics* graphics, const TDSpellInfo& spell);

    TDMap& mMap;
};
