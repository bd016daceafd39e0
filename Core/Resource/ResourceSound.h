#pragma once
// A sound sample held by the audio library, loaded once by name (a path from
// the data folder, tried as it is, then with ".ogg", then ".wav") and shared
// through the resource manager. The game takes playback channels from its
// sample and must stop them before the last handle goes.
#include "Core/Resource/Resource.h"
#include "Platform/Bass/Bass.h"

namespace resource {

class ResourceSound : public Resource {
public:
    ResourceSound() = default;

    ZMResultEnum Release() override;
    // Reads the whole file and hands it to the audio library. A missing file, a
    // short read or data the library cannot decode fail the load (logged for
    // the last two), so a loaded sound always has a sample.
    ZMResultEnum DoLoad() override;
    ZMResultEnum DoUnLoad() override;

    HSAMPLE GetSample() const { return mSample; }

private:
    HSAMPLE mSample = 0;
};

// The sound file extensions in the order they are tried.
extern const char16_t* const kSoundExtensions[3];

}  // namespace resource
