#pragma once
// The per-class caches of resources by name (exact, case-sensitive), handing
// out counted handles. The manager creates resources but never loads them:
//
//   base::SharedRef<ResourceSound> sound = manager->Get<ResourceSound>(name);
//   if (sound.Get() == nullptr) fail;
//   if (!sound->IsLoaded() && sound->Load() != RESULT_OK) { sound.Reset(); fail; }
//
// Dropping the last handle unloads, destroys and forgets the resource. Each
// cache is owned by its destroyer, which the manager frees at teardown; all
// handles must be gone by then (singletons holding some depend on the manager).
// Main thread only.
#include <new>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/SharedRef.h"
#include "Core/Base/Singletone.h"
#include "Core/Resource/MapDestroyer.h"
#include "Core/Resource/Resource.h"

namespace resource {

class ResourceManager : public base::Singletone<ResourceManager> {
public:
    ResourceManager() = default;
    // Frees every cache, first registered first, without touching what is still cached.
    ~ResourceManager() override;

    // The cached resource of that name, or a new, unloaded one; an empty handle
    // when it cannot be made.
    template <typename T>
    base::SharedRef<T> Get(const base::WString& name);

    // Unloads (when loaded), destroys and forgets a cached resource. Only the
    // resource's own Release calls it, when the last handle goes. An object not
    // in the cache is left alone (0). A failed unload is returned, and the
    // resource stays cached and loaded with no handle out.
    template <typename T>
    ZMResultEnum Release(T* object);

    // The cache of T, made and registered on first use.
    template <typename T>
    CacheMap<T>& GetMap();

private:
    template <typename T>
    static MapDestroyer<T>*& Slot() {
        static MapDestroyer<T>* slot = nullptr;
        return slot;
    }

    std::vector<Destroyer*> mDestroyers;
};

template <typename T>
CacheMap<T>& ResourceManager::GetMap() {
    MapDestroyer<T>*& slot = Slot<T>();
    if (slot == nullptr) {
        slot = new MapDestroyer<T>(&slot);
        mDestroyers.push_back(slot);
    }
    return slot->GetMap();
}

template <typename T>
base::SharedRef<T> ResourceManager::Get(const base::WString& name) {
    CacheMap<T>& map = GetMap<T>();
    auto found = map.find(name);
    if (found != map.end()) return base::SharedRef<T>(found->second.object, found->second.count);
    T* object = new (std::nothrow) T();
    if (object == nullptr) return base::SharedRef<T>();
    static_cast<Resource*>(object)->mName = name;
    if (object->Create() != RESULT_OK) {
        delete object;
        return base::SharedRef<T>();
    }
    auto* count = new (std::nothrow) std::int32_t(0);
    if (count == nullptr) {
        delete object;
        return base::SharedRef<T>();
    }
    map.emplace(name, CacheEntry<T>{object, count});
    return base::SharedRef<T>(object, count);  // the count becomes 1
}

template <typename T>
ZMResultEnum ResourceManager::Release(T* object) {
    CacheMap<T>& map = GetMap<T>();
    auto byObject = [&map, object]() {
        auto it = map.begin();
        while (it != map.end() && it->second.object != object) ++it;
        return it;
    };
    auto found = byObject();
    if (found == map.end()) return RESULT_OK;
    if (object->IsLoaded()) {
        const ZMResultEnum result = object->UnLoad();
        if (result != RESULT_OK) return result;
        found = byObject();  // unloading may have released other resources of this class
        if (found == map.end()) return RESULT_OK;
    }
    std::int32_t* count = found->second.count;
    // Forgotten before it is destroyed: a texture's destructor drops its atlas
    // parent, which may come back here for the same cache.
    map.erase(found);
    delete object;
    delete count;
    return RESULT_OK;
}

}  // namespace resource
