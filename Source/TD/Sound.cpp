/*
 * Wraps one audio channel for its lifetime; channel 0 or a null layer turns both playing and
 * stopping into no-ops.
 */
#include "Source/TD/Sound.h"

#include "Source/TD/AudioLayer.h"

Sound::Sound(AudioLayer* layer, base::SharedRef<resource::ResourceSound> sample, std::uint32_t channel)
    : mLayer(layer), mSample(std::move(sample)), mChannel(channel) {}

Sound::~Sound() {
    if (mChannel != 0 && mLayer != nullptr) mLayer->ChannelStop(mChannel);
}

bool Sound::play(float volume) {
    if (mChannel == 0 || mLayer == nullptr) return false;
    // Set before the start, so the sound does not begin at the volume of its previous play.
    mLayer->ChannelSetAttribute(mChannel, AudioLayer::kAttribVolume, volume);
    mLayer->ChannelPlay(mChannel, true);
    return true;
}
