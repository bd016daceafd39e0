#pragma once
// The cache of one resource class, owned by the one destroyer that frees it.
// Freeing the cache forgets its entries; it neither unloads nor destroys the
// resources still in it (their holders outlive the manager only by mistake).
#include <cstdint>
#include <map>

#include "Core/Base/String.h"
#include "Core/Resource/Destroyer.h"

namespace resource {

template <typename T>
struct CacheEntry {
    T* object;
    // The number of handles out; the entry itself holds none.
    std::int32_t* count;
};

template <typename T>
using CacheMap = std::map<base::WString, CacheEntry<T>>;

template <typename T>
class MapDestroyer : public Destroyer {
public:
    // slot: where the manager finds this cache; cleared when it is freed, so
    // that a later use makes a fresh cache instead of reaching a freed one.
    explicit MapDestroyer(MapDestroyer** slot) : mSlot(slot) {}
    ~MapDestroyer() override {
        if (*mSlot == this) *mSlot = nullptr;
    }

    CacheMap<T>& GetMap() { return mMap; }

private:
    MapDestroyer** mSlot;
    CacheMap<T> mMap;
};

}  // namespace resource
