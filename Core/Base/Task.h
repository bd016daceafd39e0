#pragma once
// A node of the update tree that the main loop drives once per pass: started
// once, updates its children, then itself, takes in children added since the
// last update, drops finished childless children, and may finish itself when
// no blocking child remains. New children wait in a pending list (guarded by
// the optional lock, so AddChild may come from another thread) and join at the
// next update.
#include <list>

#include "Core/Base/Result.h"

namespace app {
class CriticalSection;
}

namespace base {

class Task {
public:
    Task(bool deleteWhenFinished, bool autoFinish, bool blocksParent, bool withLock);
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // Deletes the lock; the tasks in both lists are not deleted.
    virtual ~Task();
    virtual ZMResultEnum OnStart() { return RESULT_OK; }
    virtual ZMResultEnum OnUpdate(float /*dt*/) { return RESULT_OK; }
    // By default marks the task finished.
    virtual void OnFinish() { mFinished = true; }

    // The first failure of the subtree is returned unchanged; the pass stops there.
    ZMResultEnum Process(float dt);
    // Always true; the child joins at the next update.
    bool AddChild(Task* child);
    // Finishes the children (not the pending ones), then this task.
    void Finish();
    // Finished, with no children and none waiting to join: a task that was
    // given a child after it finished lives on until that child is done too.
    bool IsFinished();
    ZMResultEnum UpdateChildren(float dt);

    bool IsFinishing() const { return mFinishing; }
    bool IsStarted() const { return mStarted; }
    bool GetDeleteWhenFinished() const { return mDeleteWhenFinished; }
    bool GetBlocksParent() const { return mBlocksParent; }
    const std::list<Task*>& GetChildren() const { return mChildren; }

protected:
    bool mFinishing = false;
    bool mFinished = false;
    std::list<Task*> mChildren;
    std::list<Task*> mPending;
    bool mAutoFinish;
    bool mDeleteWhenFinished;
    bool mBlocksParent;
    bool mStarted = false;
    app::CriticalSection* mLock = nullptr;

private:
    void SplicePending();
};

}  // namespace base
