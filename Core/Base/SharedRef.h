#pragma once
// A counted handle to a shared resource. The last counted handle does not delete
// the object: it calls the object's Release(), which hands it back to its owner
// (the resource manager), who unloads and deletes it and frees the count. Any T
// with a public `void Release()` that disposes of the object and its count works.
//
// A handle may also refer to an object without a count: it owns no reference,
// its copies own none either, and resetting it only clears it.
//
// Main thread only: the count is a plain integer.
#include <cstdint>
#include <type_traits>

namespace base {

template <typename T>
class SharedRef {
public:
    SharedRef() = default;
    // An uncounted handle.
    explicit SharedRef(T* object) : mObject(object) {}
    // Joins an existing count, adding one reference. The owner of the objects
    // makes the first handle of a new object with a fresh count of 0 this way.
    // A null object gives an empty handle; a null count an uncounted one.
    SharedRef(T* object, std::int32_t* count) : mObject(object), mCount(object != nullptr ? count : nullptr) {
        if (mCount != nullptr) ++*mCount;
    }
    SharedRef(const SharedRef& other) : SharedRef(other.mObject, other.mCount) {}
    ~SharedRef() { Reset(); }

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<T*, U*>>>
    operator SharedRef<U>() const {
        return SharedRef<U>(mObject, mCount);
    }

    SharedRef& operator=(const SharedRef& other) {
        T* object = other.mObject;
        std::int32_t* count = other.mCount;
        if (count != nullptr) ++*count;  // first, so that self-assignment keeps the object
        Reset();
        mObject = object;
        mCount = count;
        return *this;
    }

    void Reset() {
        T* object = mObject;
        std::int32_t* count = mCount;
        mObject = nullptr;
        mCount = nullptr;
        if (count != nullptr && --*count <= 0) object->Release();
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    std::int32_t* GetCount() const { return mCount; }

private:
    T* mObject = nullptr;
    std::int32_t* mCount = nullptr;
};

}  // namespace base
