/*
 * Lets the player type a profile name and, on OK, creates or renames the profile and moves on to
 * the next screen. The game state decides both the starting text and what OK does, so it must be
 * set before the window is built. Typing and backspace go through one setter that keeps the map's
 * typed name equal to the shown text, after which the visibility of OK is worked out again. The
 * click handler reads the map's copy and clears it once it is used.
 */
#include "Source/TD/HUDModalInput.h"

#include <algorithm>

#include "Core/Base/ValueFormatter.h"
#include "Core/Render/Graphics.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDMainMenu.h"
#include "Source/TD/HUDModalMessage.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDMap.h"

namespace {

// The names are fetched again at each call, so a check sees the current list. Without a profiles
// object the list is empty and any non-empty name counts as free.
std::vector<base::WString> profileNames() {
    file::Profiles* profiles = file::Profiles::GetInstance();
    return profiles != nullptr ? profiles->ListNames() : std::vector<base::WString>();
}

base::WString decimal(std::size_t value) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(static_cast<std::int32_t>(value));
    return text.GetText();
}

}  // namespace

void HUD::showNameInput() { openWindow(std::make_unique<HUDModalInput>(mMap)); }

HUDModalInput::HUDModalInput(TDMap& map) : mMap(map) {
    mDrawLayer = 1;
    loadModalLayout(*this, &mHoverButtons);
    const std::vector<base::WString> names = profileNames();
    if (mMap.mState == STATE_PROFILE_CREATE) {
        // With three names in the list the text is the default player text followed by "3". If
        // that name is already taken, OK stays hidden until the player edits it.
        mText = LocalStrings::GetInstance()->get(u"default_player") + decimal(names.size());
    } else if (mMap.mState == STATE_PROFILE_RENAME && mMap.mProgress != nullptr) {
        // The current name counts as taken while the profiles list holds it, so OK appears only
        // after the text has been changed to a free name.
        mText = mMap.mProgress->getName();
    }
    for (const auto& frame : mFrames) {
        // The pointer is borrowed from mFrames, which owns the entry. If several entries bear this
        // name, the last one is used.
        if (frame->mName == u"input") mInputFrame = frame.get();
    }
    mMap.mTypedText = mText;
    setText(u"caption", LocalStrings::GetInstance()->get(u"profile_edit_caption"));
    showOkWhenValid();
}

HUDModalInput::~HUDModalInput() = default;

bool HUDModalInput::isNameValid() const {
    if (mText.empty()) return false;
    const std::vector<base::WString> names = profileNames();
    return std::find(names.begin(), names.end(), mText) == names.end();
}

bool HUDModalInput::isNameCharacter(int c) {
    // The last range runs from capital A to small ya of the basic Russian alphabet in Unicode. The
    // letter yo lies outside it in both cases (0x0401 and 0x0451) and is not accepted.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0x0410 && c <= 0x044F);
}

void HUDModalInput::showOkWhenValid() {
    if (HUDButtonOver* ok = hoverButtonNamed(mHoverButtons, u"ok")) ok->mVisible = isNameValid() ? 1 : 0;
}

void HUDModalInput::setName(const base::WString& text) {
    mText = text;
    mMap.mTypedText = mText;
}

void HUDModalInput::onChar(int character) {
    if (mText.size() >= kMaxLength) return;
    // Values outside 16 bits are refused here, so the casts to char16_t below cannot turn one
    // character into another.
    if (character < 0 || character > 0xFFFF) return;
    // The name is drawn in main_42_3, so that is the font that must have the glyph.
    const render::BMFont* font = hudServices().fontMain42_3.Get();
    // Without a loaded font this test is skipped and only isNameCharacter decides.
    if (font != nullptr && !font->HasGlyph(static_cast<char16_t>(character))) return;
    if (character == u' ') return;
    if (isNameCharacter(character)) setName(mText + static_cast<char16_t>(character));
    showOkWhenValid();
}

void HUDModalInput::onKeyDown(int key) {
    if (key != kBackspace) return;
    if (!mText.empty()) setName(mText.substr(0, mText.size() - 1));
    showOkWhenValid();
}

void HUDModalInput::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    HUDWindow::draw(graphics);
    drawHoverButtons(mHoverButtons, graphics);
    if (mInputFrame == nullptr) return;
    const HUDServices& services = hudServices();
    if (services.fontMain42_3.Get() != nullptr) graphics->mFont = services.fontMain42_3.Get();
    const base::WString shown = mText + u"|";
    graphics->DrawText(shown)
        .Translate(math::Point2{mInputFrame->mRect.x + kTextIndent,
                                mInputFrame->mRect.y + mInputFrame->mRect.height / 2.0f})
        ->SetAnchor(render::DrawTextParam::ANCHOR_LEFT, render::DrawTextParam::ANCHOR_CENTER);
    graphics->mColor = render::Color();
}

void HUDModalInput::update(float dt) { updateHoverScreen(*this, mHoverButtons, dt); }

void HUDModalInput::onMouseMove(int x, int y) { moveHoverButtons(mHoverButtons, x, y); }

void HUDModalInput::onMouseUp(int x, int y) { releaseHoverButtons(mHoverButtons, x, y); }

void HUDModalInput::onMouseDown(int x, int y) { pressHoverButtons(mHoverButtons, x, y); }

base::WString HUDModalInput::onClick(int x, int y) {
    const base::WString answer = clickHoverButtons(mHoverButtons, x, y);
    HUD* hud = mMap.mHud != nullptr ? &*mMap.mHud : nullptr;
    // Without a HUD there is no window to close or open, so the name is answered and the profile
    // is left as it was.
    if (hud == nullptr) return answer;
    if (answer == u"cancel" && mMap.mState == STATE_PROFILE_RENAME) {
        mMap.mTypedText.clear();
        hud->closeTopWindow();
        mMap.mState = STATE_PROFILES;
    } else if (answer == u"ok") {
        if (mMap.mProgress != nullptr) {
            if (mMap.mState == STATE_PROFILE_CREATE) {
                mMap.mProgress->switchProfile(mMap.mTypedText);
                mMap.mProgress->ensureProfileStructure();
            } else if (mMap.mState == STATE_PROFILE_RENAME) {
                mMap.mProgress->renameProfile(mMap.mTypedText);
            }
        }
        // Taken off at once, deleted at the HUD's next update: this call may go on.
        hud->closeTopWindow();
        // This has to come after the create or rename above, which reads the typed name from the
        // map.
        mMap.mTypedText.clear();
        if (mMap.mProfileReturn == u"mmenu") {
            // The input is already off the stack, so this second call takes off the window that
            // was below it before the next screen opens.
            hud->closeTopWindow();
            hud->showEpisodeSelect();
        } else if (mMap.mProfileReturn == u"shop") {
            hud->closeTopWindow();
            hud->showShop(0);
            shopReturnScreen = u"mmenu";
        } else {
            mMap.mState = STATE_PROFILES;
        }
        // Whichever window is now on top rereads its data, so a profiles list below the input
        // shows the new or changed name.
        if (HUDWindow* top = hud->topWindow()) top->refresh();
    }
    return answer;
}
