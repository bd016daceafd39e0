#pragma once
// The options, from the layout "td/options": the sound and music volumes
// (sliders with minus and plus buttons, saved in the profile at every
// change), the window or full-screen mode (a pair of switches, the one of the
// mode in force selected), a close and an OK button, and the developer button
// that allows the developer keys for the rest of the run. The caller
// initialises the dialog and queues it as a modal, activated frame; it
// deletes itself when it closes.
#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/SliderListener.h"
#include "Source/TD/QuenbyDialog.h"

class QuenbyButton;
class QuenbySlider;
class QuenbySwitchButton;
class TDMap;

class OptionsDialog : public QuenbyDialog, public widget::ButtonListener, public widget::SliderListener {
public:
    static constexpr const char16_t* kLayout = u"td/options";
    static constexpr float kVolumeStep = 0.25f;

    // No widget exists before Init.
    explicit OptionsDialog(TDMap& map);
    ~OptionsDialog() override;

    ZMResultEnum Init() override;
    ZMResultEnum OnClick(widget::Button* button) override;
    // A settled volume: the sound system, the playing sounds and the profile take it. Always 0.
    ZMResultEnum OnSliderChanged(widget::Slider* slider, float value) override;

    // The switches show the mode in force.
    void showScreenMode();

    // Child widgets, deleted with the dialog.
    QuenbyButton* mMusicDec = nullptr;
    QuenbyButton* mMusicInc = nullptr;
    QuenbyButton* mSoundDec = nullptr;
    QuenbyButton* mSoundInc = nullptr;
    QuenbyButton* mMenuButton = nullptr;
    QuenbyButton* mOkButton = nullptr;
    QuenbyButton* mCheatButton = nullptr;
    QuenbySlider* mSoundSlider = nullptr;
    QuenbySlider* mMusicSlider = nullptr;
    QuenbySwitchButton* mWindowSwitch = nullptr;
    QuenbySwitchButton* mFullscreenSwitch = nullptr;

private:
    ZMResultEnum addButton(QuenbyButton** out, const base::WString& folder, const base::WString& normal,
                           const base::WString& over);
    ZMResultEnum addSlider(QuenbySlider** out, const base::WString& name);
    ZMResultEnum addSwitch(QuenbySwitchButton** out, const base::WString& name, const base::WString& selected,
                           const base::WString& decoration);
    // The volume one step down or up, through the slider's listener.
    void stepVolume(QuenbySlider* slider, float volume);
    void switchScreenMode();

    TDMap& mMap;
};
