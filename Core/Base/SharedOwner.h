#pragma once
// A counted handle that owns its object outright and deletes it (through its
// virtual destructor) with the last handle. Main thread only.
#include <cstdint>

namespace base {

template <typename T>
class SharedOwner {
public:
    SharedOwner() = default;
    explicit SharedOwner(T* object) { Reset(object); }
    SharedOwner(const SharedOwner& other) : mObject(other.mObject), mCount(other.mCount) {
        if (mCount != nullptr) ++*mCount;
    }
    ~SharedOwner() { Reset(); }

    SharedOwner& operator=(const SharedOwner& other) {
        T* object = other.mObject;
        std::int32_t* count = other.mCount;
        if (count != nullptr) ++*count;  // first, so that self-assignment keeps the object
        Reset();
        mObject = object;
        mCount = count;
        return *this;
    }

    // Lets go of the current object, then owns the new one with a count of 1;
    // null leaves the handle empty. Passing the object already held keeps it.
    void Reset(T* object) {
        if (object != nullptr && object == mObject) return;
        Reset();
        if (object != nullptr) {
            mObject = object;
            mCount = new std::int32_t(1);
        }
    }

    void Reset() {
        T* object = mObject;
        std::int32_t* count = mCount;
        mObject = nullptr;
        mCount = nullptr;
        if (count != nullptr && --*count <= 0) {
            delete object;
            delete count;
        }
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }

private:
    T* mObject = nullptr;
    std::int32_t* mCount = nullptr;
};

}  // namespace base
