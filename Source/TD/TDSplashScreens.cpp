/*
 * Plays the start-up logos in a window: parseList() turns the list file into paths, the
 * constructor makes one Logo per path, update() advances the current one and draw() shows it under
 * a black cover. mCurrent is the shared cursor, moved on by both update() and onClick(). When time
 * runs out, update() only clears mOpen and the menu is left to onClosed(); a click past the last
 * logo closes the window and opens the menu itself.
 */
#include "Source/TD/TDSplashScreens.h"

#include "Core/Base/Log.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/Trim.h"
#include "Core/File/FileFunctions.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Framework/GameApplication.h"
#include "Source/TD/HUD.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDResources.h"

namespace {

// The visible part of the design area, as the application fitted it; the
// whole 1024 x 768 area before there is one.
math::Point2 visibleCentre() {
    math::Rect area(0.0f, 0.0f, 1024.0f, 768.0f);
    if (framework::GameApplication* application = framework::GameApplication::GetInstance()) {
        // A width of 0 counts as not fitted yet and keeps the default area, whose centre is (512,
        // 384).
        if (application->GetGameArea().width > 0.0f) area = application->GetGameArea();
    }
    return math::Point2{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
}

// Wider and taller than either design width, so the fade leaves no edge.
const math::Rect kFadeRect(-512.0f, -512.0f, 2048.0f, 2048.0f);

}  // namespace

void HUD::showSplashScreens() {
    openWindow(std::make_unique<TDSplashScreens>(*this));
    mMap.mState = STATE_SPLASH;
}

void TDSplashScreens::Logo::step(float dt) {
    time += dt;
    const float lengths[] = {0.5f, 1.5f, 0.5f};
    // At most one phase passes per call and the surplus time is dropped: a step of 3 s while
    // fading in leads only to the start of standing. The phase test also keeps DONE from indexing
    // past the three lengths.
    if (phase >= FADING_IN && phase < DONE && time > lengths[phase]) {
        phase += 1;
        time = 0.0f;
    }
}

// The factor 2 matches the 0.5 s fades: 0.1 s into the fade-in the cover is 0.8, and 0.4 s into
// the fade-out it is 0.8 again. A changed fade length needs a changed factor.
float TDSplashScreens::Logo::coverAlpha() const {
    if (phase == FADING_IN) return 1.0f - 2.0f * time;
    if (phase == FADING_OUT) return 2.0f * time;
    return 0.0f;
}

std::vector<base::WString> TDSplashScreens::parseList(const std::string& text) {
    std::vector<base::WString> paths;
    base::StringTokenizer<char> lines(text, '\n', true);
    std::string line;
    while (lines.GetNext(&line)) {
        base::StringTokenizer<char> fields(base::RemoveSpaces(line), ';', false);
        std::string names;
        // The first field is read only to get past it: "x;a,b" gives "logo/a" and "logo/b", and a
        // line without a second field gives nothing.
        if (!fields.GetNext(nullptr) || !fields.GetNext(&names)) continue;
        base::StringTokenizer<char> tokens(names, ',', false);
        std::string name;
        while (tokens.GetNext(&name)) {
            if (!name.empty() && name.back() == '\r') name.pop_back();
            base::WString wide;
            if (base::ToWide(base::ENCODING_UTF8, name, wide) != RESULT_OK) {
                ZM_LOG(u"The splash list names a logo that is not UTF-8: left out\n");
                continue;
            }
            // Tested before the push, so exactly 64 names log nothing and the 65th ends the parse,
            // later lines included. Names left out above do not count.
            if (paths.size() == kMaxLogos) {
                ZM_LOG(u"The splash list names more than %d logos: the rest are left out\n",
                       static_cast<int>(kMaxLogos));
                return paths;
            }
            paths.push_back(u"logo/" + wide);
        }
    }
    return paths;
}

TDSplashScreens::TDSplashScreens(HUD& hud) : mHud(hud) {
    render::Render* render = TDResources::getRender();
    for (const base::WString& path : parseList(file::ReadTextFile(kListFile))) {
        auto logo = std::make_unique<Logo>();
        render::ImageHandle* image = nullptr;
        if (render != nullptr && render->LoadImage(path, nullptr, &image, nullptr) == RESULT_OK)
            logo->image.reset(image);
        mLogos.push_back(std::move(logo));
    }
    mCurrent = 0;
}

TDSplashScreens::~TDSplashScreens() = default;

void TDSplashScreens::update(float dt) {
    if (mOpen == 0) return;
    const auto count = static_cast<std::int32_t>(mLogos.size());
    if (mCurrent >= 0 && mCurrent < count) {
        Logo& logo = *mLogos[static_cast<std::size_t>(mCurrent)];
        logo.step(dt);
        if (logo.phase == Logo::DONE) mCurrent += 1;
    }
    // Tested in the same call that moves the cursor, so the screen closes as soon as the last logo
    // is done. With an empty list 0 >= 0 holds and the first update closes it.
    if (mCurrent >= count) mOpen = 0;
}

void TDSplashScreens::draw(render::Graphics* graphics) {
    if (graphics == nullptr || mCurrent < 0 || mCurrent >= static_cast<std::int32_t>(mLogos.size())) return;
    const Logo& logo = *mLogos[static_cast<std::size_t>(mCurrent)];
    if (logo.image != nullptr) {
        graphics->DrawImage(logo.image.get())
            .Translate(visibleCentre())
            ->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
    }
    // Drawn after the image, since the cover has to lie on top of it.
    if (logo.phase == Logo::FADING_IN || logo.phase == Logo::FADING_OUT) {
        graphics->mColor = render::Color(0.0f, 0.0f, 0.0f, logo.coverAlpha());
        graphics->FillRect(kFadeRect);
    }
    // Back to the default colour, so that the black of the fade does not carry over into later
    // drawing.
    graphics->mColor = render::Color();
}

base::WString TDSplashScreens::onClick(int, int) {
    // The next logo starts from the beginning of its fade-in, because only the current logo is
    // ever stepped. The click's position does not matter.
    mCurrent += 1;
    if (mCurrent >= static_cast<std::int32_t>(mLogos.size())) {
        // This window is the top one; the HUD deletes it at its next update.
        mHud.closeTopWindow();
        mHud.showMainMenu();
    }
    return base::WString();
}

void TDSplashScreens::onClosed() { mHud.showMainMenu(); }
