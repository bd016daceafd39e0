/*
 * Builds the banner's two texts once from the map, then lets a phase and a countdown decide what
 * is seen. update moves the phase on, alpha turns the phase and the time left into an opacity, and
 * draw gives both texts that opacity. openLevelBanner hands a new banner to the HUD services and
 * does nothing when no handler is set.
 */
#include "Source/TD/HUDLevelName.h"

#include "Core/Base/ValueFormatter.h"
#include "Core/Render/Graphics.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDMap.h"

namespace {

base::WString decimal(std::int32_t value) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(value);
    return text.GetText();
}

void drawCentred(render::Graphics* graphics, const HUDWindow::FontRef& font, const base::WString& text,
                 float x, float y) {
    // Without a font, the one already set on graphics stays in use.
    if (font.Get() != nullptr) graphics->mFont = font.Get();
    graphics->DrawTextWrapped(text, 0.0f, 0.0f, render::TextLayout::ALIGN_CENTER, false)
        .Translate(math::Point2{x, y})
        ->SetAnchor(render::DrawTextParam::ANCHOR_CENTER, render::DrawTextParam::ANCHOR_CENTER);
}

}  // namespace

void openLevelBanner(const TDMap& map) {
    const HUDServices& services = hudServices();
    if (services.openLevelBanner) services.openLevelBanner(std::make_unique<HUDLevelName>(map));
}

HUDLevelName::HUDLevelName(const TDMap& map) {
    LocalStrings* strings = LocalStrings::GetInstance();
    // Levels count from 0 but are shown from 1, so mLevel 4 reads as 5; the episode's number goes
    // into its key unchanged.
    mLevelText = strings->get(u"level_d") + u" " + decimal(map.mLevel + 1);
    const char16_t* key = map.mDifficulty == DIFFICULTY_HARDCORE ? u"episodeHardcore" : u"episode";
    mEpisodeText = strings->get(key + decimal(map.mEpisode));
    mTimer = 0.5f;
    mPhase = FADING_IN;
}

HUDLevelName::~HUDLevelName() = default;

void HUDLevelName::update(float dt) {
    mTimer -= dt;
    // Time past the end of a phase is dropped, as the next one starts at full length.
    if (mTimer >= 0.0f) return;
    if (mPhase == FADING_IN) {
        mPhase = SHOWING;
        mTimer = 2.0f;
    } else if (mPhase == SHOWING) {
        mPhase = FADING_OUT;
        mTimer = 0.5f;
    } else if (mPhase == FADING_OUT) {
        // mTimer stays below zero from here on, which keeps draw from using a negative opacity.
        mOpen = 0;
    }
}

float HUDLevelName::alpha() const {
    switch (mPhase) {
        case FADING_IN:
            // mTimer runs down: 0.5 left gives 0, 0.25 gives 0.5 and 0 gives 1.
            return 1.0f - 2.0f * mTimer;
        case SHOWING:
            return 1.0f;
        case FADING_OUT:
            return 2.0f * mTimer;
        default:
            return 0.0f;
    }
}

void HUDLevelName::draw(render::Graphics* graphics) {
    if (graphics == nullptr || mTimer < 0.0f) return;
    const HUDServices& services = hudServices();
    const math::Point2 centre = services.viewCentre();
    graphics->mColor = render::Color(1.0f, 1.0f, 1.0f, alpha());
    drawCentred(graphics, services.fontMain80, mEpisodeText, centre.x, centre.y - 25.0f);
    drawCentred(graphics, services.fontMain42_3, mLevelText, centre.x, centre.y + 25.0f);
    graphics->mColor = render::Color();
}
