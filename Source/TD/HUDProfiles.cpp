/*
 * Lists the profiles, marks the current one and lets a press make another one current. The saved
 * progress is the source: refresh copies its names into the rows, the markers and the "confirm"
 * button, and has to run again after a profile change. Row numbers start at 1 in the layout's
 * names but at 0 in rowAt and in the list of names. Deletion is handed to a confirmation service,
 * which receives a newly built dialog.
 */
#include "Source/TD/HUDProfiles.h"

#include "Core/Base/ValueFormatter.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDConfirmProfileDeletionDialog.h"
#include "Source/TD/HUDMainMenu.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDMap.h"

namespace {

// Joins stem and number without padding: "profile" and 2 give "profile2".
base::WString numbered(const char16_t* stem, std::int32_t i) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(i);
    return stem + text.GetText();
}

}  // namespace

void HUD::showProfiles() {
    openWindow(std::make_unique<HUDProfiles>(mMap));
    mMap.mState = STATE_PROFILES;
    // An empty mark makes the name input come back to this screen after OK, instead of going to
    // the episode select or the shop.
    mMap.mProfileReturn.clear();
}

HUDProfiles::HUDProfiles(TDMap& map) : mMap(map) {
    loadHoverLayout(kLayout, {}, hoverLabelFont, &mHoverButtons);
    LocalStrings* strings = LocalStrings::GetInstance();
    setText(u"caption", strings->get(u"profiles_caption"));
    refresh();
    mFont = hudServices().fontMain32_2;
    setText(u"select", strings->get(u"profiles_select"));
}

HUDProfiles::~HUDProfiles() = default;

HUDButtonOver* HUDProfiles::findHoverButton(const base::WString& name) const {
    return hoverButtonNamed(mHoverButtons, name);
}

void HUDProfiles::refresh() {
    // Static, so that the reference below binds to a list that outlives this statement when there
    // is no progress object.
    static const std::vector<base::WString> kNone;
    const std::vector<base::WString>& names =
        mMap.mProgress != nullptr ? mMap.mProgress->getOtherNames() : kNone;
    const base::WString current = mMap.mProgress != nullptr ? mMap.mProgress->getName() : base::WString();
    const base::WString empty = LocalStrings::GetInstance()->get(u"empty_profile");
    for (std::int32_t i = 1; i <= kRows; ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        // With two names, rows 1 and 2 show them and rows 3 to 5 show the empty text. Names past
        // the fifth get no row.
        const base::WString& shown = index < names.size() ? names[index] : empty;
        setText(numbered(u"profile", i), shown);
        if (HUDButtonOver* marker = findHoverButton(numbered(u"p", i))) {
            marker->mLabel = shown;
            marker->mFont = hudServices().fontMain42_3;
            // The marker is chosen by comparing the shown text with the current name; an empty
            // current name marks no row.
            marker->mVisible = !current.empty() && marker->mLabel == current ? 1 : 0;
        }
    }
    if (HUDButtonOver* confirm = findHoverButton(u"confirm")) confirm->mVisible = names.empty() ? 0 : 1;
}

std::int32_t HUDProfiles::rowAt(int x, int y) const {
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    for (std::int32_t i = 1; i <= kRows; ++i) {
        const auto found = mTextSlots.find(numbered(u"profile", i));
        // A row without a slot is passed over, and the rows after it keep their own numbers.
        if (found == mTextSlots.end()) continue;
        const math::Rect& r = found->second->mRect;
        // The edges do not count: a slot at x 100 with width 200 holds x 101 to 299, but neither
        // 100 nor 300.
        if (px > r.x && px < r.x + r.width && py > r.y && py < r.y + r.height) return i - 1;
    }
    return -1;
}

void HUDProfiles::onMouseDown(int x, int y) {
    pressHoverButtons(mHoverButtons, x, y);
    if (mMap.mProgress == nullptr) return;
    const std::int32_t row = rowAt(x, y);
    const std::vector<base::WString>& names = mMap.mProgress->getOtherNames();
    // A press outside the rows or on an empty row ends here: with two names, row index 2 is
    // already past the list.
    if (row < 0 || static_cast<std::size_t>(row) >= names.size()) return;
    // A copy: switching rebuilds the list the name is in.
    const base::WString name = names[static_cast<std::size_t>(row)];
    mMap.mProgress->switchProfile(name);
    // The markers still show the former profile until this call.
    refresh();
}

base::WString HUDProfiles::onClick(int x, int y) {
    const base::WString answer = clickHoverButtons(mHoverButtons, x, y);
    // Without progress or with an unnamed current profile no question is opened, yet "delete" is
    // still answered to the caller.
    if (answer == u"delete" && mMap.mProgress != nullptr && !mMap.mProgress->getName().empty()) {
        const HUDServices& services = hudServices();
        if (services.openConfirmationDialog)
            services.openConfirmationDialog(std::make_unique<HUDConfirmProfileDeletionDialog>(mMap));
    }
    return answer;
}

void HUDProfiles::draw(render::Graphics* graphics) {
    HUDWindow::draw(graphics);
    drawHoverButtons(mHoverButtons, graphics);
}

void HUDProfiles::update(float dt) { updateHoverScreen(*this, mHoverButtons, dt); }

void HUDProfiles::onMouseMove(int x, int y) { moveHoverButtons(mHoverButtons, x, y); }

void HUDProfiles::onMouseUp(int x, int y) { releaseHoverButtons(mHoverButtons, x, y); }
