/*
 * Frees the caches that GetMap registered, through their destroyers.
 */
#include "Core/Resource/ResourceManager.h"

namespace resource {

ResourceManager::~ResourceManager() {
    std::vector<Destroyer*> destroyers;
    // Looping over a local list keeps the iterators valid if mDestroyers changes meanwhile.
    destroyers.swap(mDestroyers);
    for (Destroyer* destroyer : destroyers) delete destroyer;
}

}  // namespace resource
