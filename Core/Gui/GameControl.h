#pragma once
// A layer that shows one of several per-state images (normal, hover, ...)
// centred on itself. The derived control supplies the state array, then sets
// each state's image, arranges them, and adds further pictures through the
// helper. Switching between the images is the derived control's business.
#include <cstdint>

#include "Core/Gui/GameControlHelper.h"
#include "Core/Layer/Layer.h"
#include "Core/Render/IntRect.h"

namespace gui {

class GameControl : public layer::Layer, public GameControlHelper {
public:
    GameControl() = default;
    // Unlinks and deletes every state layer.
    ~GameControl() override;

    // An empty name changes nothing. Otherwise the named layer becomes state
    // layer index (1 when that lies outside the state array) and its
    // rectangle, truncated to whole numbers, joins the control rectangle.
    ZMResultEnum SetStateImage(std::int32_t index, const base::WString& name, layer::Layer** out);
    // Puts the control at the centre of its rectangle and the state layers
    // under it, keeping their places on screen, so scaling and rotating the
    // control act about its centre.
    void ArrangeStates();

    const math::IntRect& GetControlRect() const { return mControlRect; }
    bool IsRectSet() const { return mRectSet != 0; }

protected:
    math::IntRect mControlRect;
    std::uint8_t mRectSet = 0;
    layer::Layer** mStateLayers = nullptr;
    std::int32_t mStateCount = 0;
};

}  // namespace gui
