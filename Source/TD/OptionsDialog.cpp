/*
 * Builds the options screen from its layout and turns clicks and slider moves into volume and
 * screen-mode changes. Init creates the widgets, then loads the saved volumes into the sound
 * system and the sliders. The volume buttons go through stepVolume to the slider's listener, so
 * OnSliderChanged is the one place where a new volume reaches the sound system and the saved
 * progress. The two screen-mode switches are set from the application's real state after each
 * change.
 */
#include "Source/TD/OptionsDialog.h"

#include <algorithm>
#include <memory>

#include "Core/Layer/TextLayer.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"
#include "Source/TD/AudioLayer.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/QuenbyButton.h"
#include "Source/TD/QuenbySlider.h"
#include "Source/TD/QuenbySwitchButton.h"
#include "Source/TD/Sound.h"
#include "Source/TD/SoundSystem.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TMessageBox.h"

namespace {

// Shared by all buttons made with addButton, whatever folder their own pictures come from.
constexpr const char16_t* kDecoration = u"buttons/menu/menu_sh";

// Counts as windowed without an application; while the application has no window yet, the mode
// requested for it is the answer.
bool isWindowed() {
    framework::GameApplication* application = framework::GameApplication::GetInstance();
    if (application == nullptr) return true;
    framework::GameWindow* window = application->GetWindow();
    return window != nullptr ? window->IsWindowed() : application->IsWindowedRequested();
}

// Every sound still sounding takes the new volume at once.
void applySoundVolume(float volume) {
    SoundSystem* system = SoundSystem::PeekInstance();
    tq::SoundTags* tags = tq::SoundTags::PeekInstance();
    AudioLayer* audio = system != nullptr ? system->getAudioLayer() : nullptr;
    // With no audio layer or no tags nothing can be sounding, so the new volume only matters for
    // later sounds.
    if (audio == nullptr || tags == nullptr) return;
    for (const auto& tag : tags->getTags()) {
        // A tag without a sound is treated as channel 0, which is skipped like a stopped channel.
        const std::uint32_t channel = tag->sound != nullptr ? tag->sound->getChannel() : 0;
        if (channel != 0 && audio->ChannelIsActive(channel) != AudioLayer::kActiveStopped)
            audio->ChannelSetAttribute(channel, AudioLayer::kAttribVolume, volume);
    }
}

std::unique_ptr<layer::TextLayer> topCentredText(const base::WString& key) {
    auto text =
        std::make_unique<layer::TextLayer>(hudServices().fontMain42_3, LocalStrings::GetInstance()->get(key));
    text->mLayout.alignment = render::TextLayout::ALIGN_CENTER;
    text->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
    text->mAnchorY = layer::TextLayer::ANCHOR_TOP;
    // The alignment and anchors are written straight into the fields, so the bounds have to be
    // invalidated by hand.
    text->InvalidateLocalBounds();
    return text;
}

}  // namespace

OptionsDialog::OptionsDialog(TDMap& map) : mMap(map) { SetName("Options"); }

OptionsDialog::~OptionsDialog() = default;

// If create fails, the button is freed here and *out keeps its old value. The caller's pointer
// does not own the button, which is handed to AddChild.
ZMResultEnum OptionsDialog::addButton(QuenbyButton** out, const base::WString& folder,
                                      const base::WString& normal, const base::WString& over) {
    auto button = std::make_unique<QuenbyButton>();
    const ZMResultEnum result = button->create(mContainer, folder + normal, folder + over, kDecoration);
    if (result != RESULT_OK) return result;
    button->SetButtonListener(this);
    *out = button.get();
    return AddChild(button.release(), nullptr);
}

ZMResultEnum OptionsDialog::addSlider(QuenbySlider** out, const base::WString& name) {
    // The name serves as both folder and file prefix: "sound" gives main_options/sound/sound_bar,
    // sound_begunok and sound_back.
    const base::WString folder = u"main_options/" + name + u"/" + name;
    auto slider = std::make_unique<QuenbySlider>();
    ZMResultEnum result = slider->create(mContainer, folder + u"_bar", folder + u"_begunok");
    if (result != RESULT_OK) return result;
    result = slider->AddImage(folder + u"_back", gui::GameControlHelper::MODE_TRAP);
    if (result != RESULT_OK) return result;
    slider->SetSliderListener(this);
    *out = slider.get();
    return AddChild(slider.release(), nullptr);
}

ZMResultEnum OptionsDialog::addSwitch(QuenbySwitchButton** out, const base::WString& name,
                                      const base::WString& selected, const base::WString& decoration) {
    // For "window" the unselected and active pictures are main_options/window/window_nonselected
    // and window_ac; the other two names are passed in whole, as they don't follow the prefix for
    // "fullscreen".
    const base::WString folder = u"main_options/" + name + u"/";
    auto button = std::make_unique<QuenbySwitchButton>();
    const ZMResultEnum result =
        button->create(mContainer, folder + name + u"_nonselected", folder + name + u"_ac", folder + selected,
                       folder + decoration);
    if (result != RESULT_OK) return result;
    button->SetButtonListener(this);
    *out = button.get();
    return AddChild(button.release(), nullptr);
}

// Stops at the first step that fails and returns its result, leaving the later widgets unbuilt.
// The layout is opened first because the widgets take their pictures from it.
ZMResultEnum OptionsDialog::Init() {
    const HUDServices& fonts = hudServices();
    ZMResultEnum result = OpenLayout(kLayout, this, static_cast<widget::WidgetHitTestListener*>(this));
    if (result != RESULT_OK) return result;
    if ((result = AddStaticImage(u"title")) != RESULT_OK) return result;
    const struct {
        const char16_t* layer;
        const char16_t* key;
        const HUDServices::FontRef& font;
    } texts[] = {
        {u"main_options/options_title", u"options_OptionsTitle", fonts.fontMain80},
        {u"main_options/sounds_and_music", u"options_OptionsSounds", fonts.fontMain42_2},
        {u"main_options/game_type", u"options_OptionsGameType", fonts.fontMain42_2},
        {u"main_options/window_type", u"options_OptionsWindowType", fonts.fontMain42_2},
    };
    for (const auto& text : texts) {
        if ((result = addLocalizedText(text.layer, text.key, text.font, nullptr)) != RESULT_OK) return result;
    }
    if ((result = addButton(&mMenuButton, u"buttons/menu/", u"menu_in", u"menu_ac")) != RESULT_OK)
        return result;
    if ((result = addButton(&mOkButton, u"buttons/close/", u"ok_in", u"ok_ac")) != RESULT_OK) return result;
    if ((result = addButton(&mCheatButton, u"buttons/cheat/", u"cheat_in", u"cheat_ac")) != RESULT_OK)
        return result;
    result =
        addLocalizedText(u"buttons/close/close_caption", u"options_OptionsOk", fonts.fontMain80, nullptr);
    if (result != RESULT_OK) return result;
    if ((result = addSlider(&mSoundSlider, u"sound")) != RESULT_OK) return result;
    if ((result = addSlider(&mMusicSlider, u"music")) != RESULT_OK) return result;
    if ((result = addButton(&mMusicDec, u"buttons/music_dec/", u"b_in", u"b_ac")) != RESULT_OK) return result;
    if ((result = addButton(&mMusicInc, u"buttons/music_inc/", u"b_in", u"b_ac")) != RESULT_OK) return result;
    if ((result = addButton(&mSoundDec, u"buttons/sound_dec/", u"b_in", u"b_ac")) != RESULT_OK) return result;
    if ((result = addButton(&mSoundInc, u"buttons/sound_inc/", u"b_in", u"b_ac")) != RESULT_OK) return result;

    if ((result = addSwitch(&mWindowSwitch, u"window", u"window_in", u"window_sh")) != RESULT_OK)
        return result;
    std::unique_ptr<layer::TextLayer> caption = topCentredText(u"options_caption");
    std::unique_ptr<layer::TextLayer> windowAdd = topCentredText(u"options_window_add");
    const render::BMFont* font = fonts.fontMain42_3.Get();
    // Moves the caption by half a line, less one pixel: a line spacing of 42 gives a Y of -20. A
    // missing font counts as spacing 0 and gives 1.
    caption->SetY(-0.5f * ((font != nullptr ? font->GetLineSpacing() : 0.0f) - 2.0f));
    // The list holds addresses because unique_ptrs can't be copied into it; release then hands
    // each text to the switch.
    for (std::unique_ptr<layer::TextLayer>* text : {&caption, &windowAdd}) {
        (*text)->SnapToPixel();
        if ((result = mWindowSwitch->AddStaticLayer(text->release())) != RESULT_OK) return result;
    }
    if ((result = addSwitch(&mFullscreenSwitch, u"fullscreen", u"main_menu_in", u"main_menu_sh")) !=
        RESULT_OK)
        return result;
    result = mFullscreenSwitch->AddTextLayer(fonts.fontMain42_3,
                                             LocalStrings::GetInstance()->get(u"options_fs"), nullptr);
    if (result != RESULT_OK) return result;

    SoundSystem* sound = SoundSystem::GetInstance();
    ProfileProgress* progress = mMap.mProgress.get();
    // Without saved progress both volumes start at full.
    sound->setMusicVolume(progress != nullptr ? progress->getMusicVolume() : 1.0f);
    sound->setSoundVolume(progress != nullptr ? progress->getSoundVolume() : 1.0f);
    // The value is read back from the sound system, so the slider shows the volume in force.
    // Writing mValue alone does not tell the slider, hence the call after it.
    mSoundSlider->mValue = sound->getSoundVolume();
    mSoundSlider->OnValueChanged();
    mMusicSlider->mValue = sound->getMusicVolume();
    mMusicSlider->OnValueChanged();
    // Comes last because both switches have to exist before they can be marked.
    showScreenMode();
    return RESULT_OK;
}

// The mode is read once, so exactly one of the two switches ends up checked.
void OptionsDialog::showScreenMode() {
    const bool windowed = isWindowed();
    if (mFullscreenSwitch != nullptr) mFullscreenSwitch->setChecked(!windowed);
    if (mWindowSwitch != nullptr) mWindowSwitch->setChecked(windowed);
}

void OptionsDialog::switchScreenMode() {
    if (framework::GameApplication* application = framework::GameApplication::GetInstance())
        application->SwitchScreenMode();
    // The mode is asked for again instead of assumed, so the marks stay right even if the
    // application did not switch.
    showScreenMode();
}

// Does for a button what a drag does: the listener hears of the new value first, and the slider
// moves only if it agrees.
void OptionsDialog::stepVolume(QuenbySlider* slider, float volume) {
    // A step past an end stops there: 1.05 becomes 1 and -0.05 becomes 0.
    const float value = std::clamp(volume, 0.0f, 1.0f);
    widget::SliderListener* listener = slider->GetSliderListener();
    if (listener != nullptr && listener->OnSliderChanged(slider, value) != RESULT_OK) return;
    slider->mValue = value;
    slider->OnValueChanged();
}

// The click sound plays for any button, before the button is identified.
ZMResultEnum OptionsDialog::OnClick(widget::Button* button) {
    hudServices().play(u"simple");
    // Both sides are compared as widget::Button pointers, since a derived pointer may hold another
    // address than its base. The switches are of another type and are cast separately below.
    auto is = [button](QuenbyButton* candidate) { return button == static_cast<widget::Button*>(candidate); };
    SoundSystem* sound = SoundSystem::GetInstance();
    // Returns at once, so nothing here touches the dialog after it has been told to close.
    if (is(mMenuButton) || is(mOkButton)) return Close(true);
    if (button == static_cast<widget::Button*>(mFullscreenSwitch)) {
        switchScreenMode();
    } else if (button == static_cast<widget::Button*>(mWindowSwitch)) {
        framework::GameApplication* application = framework::GameApplication::GetInstance();
        // A window too large for the screen is refused with a message, and the mode and the marks
        // stay as they are.
        if (application != nullptr && application->IsWindowTooLarge()) {
            auto* box = new TMessageBox(u"IllegalResolutionMessage", base::WString(), &mMap);
            box->Init();
            // The manager takes over the box when it is queued; with no manager nobody would own
            // it, so it is deleted here.
            if (widget::FrameManager* manager = GetManagerOrPending()) {
                manager->QueueAddFrame(box, widget::FRAME_MODAL, true);
            } else {
                delete box;
            }
        } else {
            switchScreenMode();
        }
    } else if (is(mCheatButton)) {
        // Cheats are only turned on here; a second click changes nothing.
        mMap.mCheats = true;
    } else if (is(mMusicDec) || is(mMusicInc)) {
        // The step starts from the sound system's volume and not from the slider's value.
        stepVolume(mMusicSlider, sound->getMusicVolume() + (is(mMusicDec) ? -kVolumeStep : kVolumeStep));
    } else if (is(mSoundDec) || is(mSoundInc)) {
        stepVolume(mSoundSlider, sound->getSoundVolume() + (is(mSoundDec) ? -kVolumeStep : kVolumeStep));
    }
    return RESULT_OK;
}

// Reached both by dragging and through stepVolume. It answers RESULT_OK even for a slider it does
// not know, so stepVolume goes on to move the slider.
ZMResultEnum OptionsDialog::OnSliderChanged(widget::Slider* slider, float value) {
    SoundSystem* sound = SoundSystem::GetInstance();
    ProfileProgress* progress = mMap.mProgress.get();
    if (slider == static_cast<widget::Slider*>(mMusicSlider)) {
        sound->setMusicVolume(value);
        // Without progress the volume still takes effect but is not recorded.
        if (progress != nullptr) progress->setMusicVolume(value);
    } else if (slider == static_cast<widget::Slider*>(mSoundSlider)) {
        sound->setSoundVolume(value);
        // Setting the system's volume is not relied on for sounds already playing, so their
        // channels are changed one by one.
        applySoundVolume(value);
        if (progress != nullptr) progress->setSoundVolume(value);
    }
    return RESULT_OK;
}
