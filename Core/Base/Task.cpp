#include "Core/Base/Task.h"

#include <algorithm>

// The lock class is header-only (over the Win32 layer), so the base library
// uses it without depending on the application library.
#include "Core/App/Win32/CriticalSection.h"

namespace base {

Task::Task(bool deleteWhenFinished, bool autoFinish, bool blocksParent, bool withLock)
    : mAutoFinish(autoFinish), mDeleteWhenFinished(deleteWhenFinished), mBlocksParent(blocksParent) {
    if (withLock) mLock = new app::CriticalSection;
}

Task::~Task() { delete mLock; }

bool Task::IsFinished() {
    if (!mFinished || !mChildren.empty()) return false;
    app::ScopedLock guard(mLock);
    return mPending.empty();
}

ZMResultEnum Task::Process(float dt) {
    if (IsFinished()) return RESULT_OK;
    if (!mStarted) {
        mStarted = true;
        const ZMResultEnum started = OnStart();
        if (started != RESULT_OK) return started;
    }
    const ZMResultEnum children = UpdateChildren(dt);
    if (children != RESULT_OK) return children;
    const ZMResultEnum own = OnUpdate(dt);
    if (own != RESULT_OK) return own;

    app::ScopedLock guard(mLock);
    if (!mFinishing && mPending.empty() && mAutoFinish &&
        std::none_of(mChildren.begin(), mChildren.end(), [](Task* c) { return c->mBlocksParent; })) {
        Finish();
    }
    return RESULT_OK;
}

bool Task::AddChild(Task* child) {
    app::ScopedLock guard(mLock);
    mPending.push_back(child);
    return true;
}

void Task::SplicePending() {
    app::ScopedLock guard(mLock);
    mChildren.splice(mChildren.end(), mPending);
}

ZMResultEnum Task::UpdateChildren(float dt) {
    ZMResultEnum result = RESULT_OK;
    for (Task* child : mChildren) {
        result = child->Process(dt);
        if (result != RESULT_OK) break;
    }
    // A failing child stops the updates of this pass, but never the splice and
    // clean-up: its siblings would otherwise wait (or leak) for as long as it fails.
    SplicePending();
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        Task* child = *it;
        if (child->IsFinished()) {
            it = mChildren.erase(it);
            if (child->mDeleteWhenFinished) delete child;
        } else {
            ++it;
        }
    }
    return result;
}

void Task::Finish() {
    for (Task* child : mChildren) child->Finish();
    mFinishing = true;
    OnFinish();
}

}  // namespace base
