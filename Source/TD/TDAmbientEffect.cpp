/*
 * Places scenery effects at the "fx" layers of a level image and starts them on timers.
 * loadAmbientEffects creates the entries, and updateAmbientEffects drives each through its first
 * delay and, if it does not loop, through repeated intervals. Both phases share mTimer, which is
 * why it is zeroed after each start. Started particle effects pass to the TDEffectList given at
 * construction, which must outlive the entries.
 */
#include "Source/TD/TDAmbientEffect.h"

#include "Core/Base/Log.h"
#include "Core/Base/RandomFloat.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ParticleEmitter.h"

namespace {

struct EpisodeEffect {
    const char16_t* name;
    // 0: started once, looping.
    float repeatInterval;
};
// By episode index.
constexpr EpisodeEffect kEpisodeEffects[] = {
    {u"btfly", 0.0f}, {u"sh_snow", 0.0f}, {u"tr1", 30.0f},
    {u"bird", 30.0f}, {u"lava_3", 30.0f}, {u"fire_fly_2", 0.0f},
};

// Seconds between two starts of a repeating effect: 20 up to its interval.
float NextInterval(float repeatInterval) { return 20.0f + math::RandomFloat() * (repeatInterval - 20.0f); }

}  // namespace

TDAmbientEffect::TDAmbientEffect(float x, float y, int episode, TDEffectList* effects)
    : mX(x), mY(y), mEffects(effects) {
    // An episode outside the table keeps an empty name and a zero interval. It therefore counts as
    // looping, and its single start only sets mStarted.
    if (episode >= 0 && episode < static_cast<int>(std::size(kEpisodeEffects))) {
        mEffectName = kEpisodeEffects[episode].name;
        mRepeatInterval = kEpisodeEffects[episode].repeatInterval;
    }
    mLooping = mRepeatInterval == 0.0f;
    mFirstDelay = 3.0f + 5.0f * math::RandomFloat();
}

void TDAmbientEffect::start() {
    // Set before anything can fail, so a looping effect whose particles are missing is tried and
    // logged once, not on every update.
    mStarted = true;
    if (mEffectName.empty() || mEffects == nullptr) return;
    auto effect = std::make_unique<TDEffect>(base::ToNarrow(base::ENCODING_UTF8, mEffectName));
    // Without an emitter the new effect is discarded here and never reaches the list.
    if (effect->mEmitter == nullptr) {
        ZM_LOG(u"no particle effect '%s' for the scenery", mEffectName);
        return;
    }
    effect->mEmitter->SetPosition(math::Point2{mX, mY}, 1);
    effect->mEmitter->SetLoopMode(mLooping ? 1 : 0);
    effect->mEmitter->Play();
    // Taken before the move below, which empties the unique_ptr.
    mEffect = effect.get();
    mEffects->push_back(std::move(effect));
}

void loadAmbientEffects(TDAmbientEffectList& list, file::ImageContainer& image, int episode,
                        TDEffectList* effects) {
    std::vector<base::WString> names;
    image.ListFiles(u"fx", true, &names, false);
    for (const base::WString& name : names) {
        const base::ImageInfo* layer = image.FindLayer(name);
        // A listed name without layer information has no position, so it gets no effect.
        if (layer == nullptr) continue;
        list.push_back(std::make_unique<TDAmbientEffect>(layer->x, layer->y, episode, effects));
    }
}

void updateAmbientEffects(TDAmbientEffectList& effects, float dt) {
    for (const std::unique_ptr<TDAmbientEffect>& effect : effects) {
        if (!effect->mStarted) {
            effect->mTimer += dt;
            if (effect->mTimer > effect->mFirstDelay) {
                effect->start();
                // With a repeat interval of 30, a random value of 0.5 gives 20 + 0.5 * 10 = 25
                // seconds. A new wait is drawn after each start, so effects of one episode drift
                // apart.
                if (!effect->mLooping) effect->mNextInterval = NextInterval(effect->mRepeatInterval);
                effect->mTimer = 0.0f;
            }
        } else if (!effect->mLooping) {
            effect->mTimer += dt;
            // The timer restarts from zero rather than keeping the excess, so each wait runs over
            // by up to one update, and a long dt causes one start, not several.
            if (effect->mTimer > effect->mNextInterval) {
                effect->start();
                effect->mNextInterval = NextInterval(effect->mRepeatInterval);
                effect->mTimer = 0.0f;
            }
        }
    }
}
