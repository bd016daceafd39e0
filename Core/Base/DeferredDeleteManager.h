#pragma once
// Objects dropped while an update walks the tree that holds them, deleted at a
// fixed point after that update so nothing is deleted under a running walk.
#include <utility>
#include <vector>

#include "Core/Base/DeferredDeletable.h"

namespace base {

class DeferredDeleteManager {
public:
    DeferredDeleteManager() = default;
    DeferredDeleteManager(const DeferredDeleteManager&) = delete;
    DeferredDeleteManager& operator=(const DeferredDeleteManager&) = delete;
    // What is still queued is deleted.
    virtual ~DeferredDeleteManager() { DeleteDeferred(); }

    // Owned from here on; null is ignored.
    void QueueDelete(DeferredDeletable* object) {
        if (object) mDeferredDeletes.push_back(object);
    }
    // In the order queued. A destructor that queues more objects gets them
    // deleted in the same call.
    void DeleteDeferred() {
        while (!mDeferredDeletes.empty()) {
            std::vector<DeferredDeletable*> batch;
            batch.swap(mDeferredDeletes);
            for (DeferredDeletable* object : batch) delete object;
        }
    }
    const std::vector<DeferredDeletable*>& GetDeferredDeletes() const { return mDeferredDeletes; }

private:
    std::vector<DeferredDeletable*> mDeferredDeletes;
};

}  // namespace base
