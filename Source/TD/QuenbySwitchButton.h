#pragma once
// One of a pair of skinned buttons that make a two-way choice: the selected
// one shows its selected image and ignores the pointer; the other shows its
// normal image, fades to its over image under the pointer and grows to 1.1
// times its size. The owner selects one and unselects the other.
#include <cstdint>

#include "Core/Gui/GameControl.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/ButtonMediator.h"

namespace file {
class ImageContainer;
}

class QuenbySwitchButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator {
public:
    enum : std::int32_t { IMAGE_SELECTED = 0, IMAGE_NORMAL = 1, IMAGE_OVER = 2 };

    QuenbySwitchButton();
    ~QuenbySwitchButton() override;

    // The first failing step's result, the switch then partly built.
    ZMResultEnum create(file::ImageContainer* container, const base::WString& normal,
                        const base::WString& over, const base::WString& selected,
                        const base::WString& decoration);
    // Selected, the switch takes no pointer events.
    void setChecked(bool checked);

    const widget::WidgetTypeId& GetTypeId() override;
    ZMResultEnum Update(float dt) override;
    ZMResultEnum OnStateChanged(std::int32_t state) override;

    layer::Layer* image(std::int32_t index) const { return mStates[index]; }

    std::uint8_t mSelected = 0;
    float mHover = 0.0f;
    float mSelectedValue = 0.0f;

private:
    layer::Layer* mStates[3] = {nullptr, nullptr, nullptr};
};
