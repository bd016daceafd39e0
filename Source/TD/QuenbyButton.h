#pragma once
// A skinned push button of the game's dialogs: a normal and an over image of
// the dialog's layout, centred on the control, with a decoration on top. The
// over image fades in with the hover (in a third of a second) and the normal
// one fades out in the last tenth of it; a press shrinks the button to 0.95.
// The engine's button behaviour (press, hover, click) is its own embedded
// mediator; clicks reach the button listener.
#include <cstdint>

#include "Core/Gui/GameControl.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/ButtonMediator.h"

namespace file {
class ImageContainer;
}

class QuenbyButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator {
public:
    enum : std::int32_t { IMAGE_NORMAL = 0, IMAGE_OVER = 1 };

    QuenbyButton();
    ~QuenbyButton() override;

    // The images of the layout (not owned, it stays the dialog's); the first
    // failing step's result, the button then partly built.
    ZMResultEnum create(file::ImageContainer* container, const base::WString& normal,
                        const base::WString& over, const base::WString& decoration);

    const widget::WidgetTypeId& GetTypeId() override;
    // The hover and press animations.
    ZMResultEnum Update(float dt) override;
    // The image under the pointer's state takes the hits.
    ZMResultEnum OnStateChanged(std::int32_t state) override;

    layer::Layer* image(std::int32_t index) const { return mStates[index]; }

    float mHover = 0.0f;
    float mPress = 0.0f;

private:
    layer::Layer* mStates[2] = {nullptr, nullptr};
};
