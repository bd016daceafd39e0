#pragma once
// One playable channel of a sound sample, made by SoundSystem::createSound and
// owned by its sound tag. A sample that failed to load gives channel 0, which
// plays nothing.
#include <cstdint>

#include "Core/Base/SharedRef.h"
#include "Core/Resource/ResourceSound.h"

class AudioLayer;

class Sound {
public:
    Sound(AudioLayer* layer, base::SharedRef<resource::ResourceSound> sample, std::uint32_t channel);
    // Stops the channel; the sample goes with its last reference.
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Sets the channel's volume and starts it from its beginning (a sound still
    // playing starts again); false for channel 0.
    bool play(float volume);

    std::uint32_t getChannel() const { return mChannel; }
    const base::SharedRef<resource::ResourceSound>& getSample() const { return mSample; }

private:
    AudioLayer* mLayer;
    base::SharedRef<resource::ResourceSound> mSample;
    std::uint32_t mChannel;
};
