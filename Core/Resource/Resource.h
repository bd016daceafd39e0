#pragma once
// A named, counted asset loaded from the data folder and shared through the
// resource manager: a texture, a sound sample, a font, a shader. The manager
// creates it unloaded; whoever gets the first handle loads it; the last handle
// gives it back to the manager, which unloads and destroys it.
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace resource {

class ResourceManager;

class Resource {
public:
    Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource() = default;

    // Gives the object back to the manager's cache of its class. Called by the
    // counted handle when its last reference goes; never by users.
    virtual ZMResultEnum Release() = 0;
    // Runs right after construction and naming; 0 keeps the object.
    virtual ZMResultEnum Create();
    virtual ZMResultEnum DoLoad() = 0;
    virtual ZMResultEnum DoUnLoad() = 0;

    // DoLoad unless loaded (then logged, and 0); the flag is set only on success.
    ZMResultEnum Load();
    // DoUnLoad when loaded; unloading an unloaded resource is logged, and 0.
    ZMResultEnum UnLoad();

    // The cache key, which the classes also use as the path to load from.
    const base::WString& GetName() const { return mName; }
    bool IsLoaded() const { return mLoaded != 0; }

private:
    friend class ResourceManager;

    base::WString mName;
    std::uint8_t mLoaded = 0;
};

}  // namespace resource
