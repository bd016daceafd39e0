#pragma once
// A pointer that may or may not own what it points at, decided when it is set:
// an owned object is deleted when the holder is reset to another object or
// goes; a borrowed one never is. Replaces a raw pointer with an "owns" flag
// beside it.
//
//   base::MaybeOwned<Stream> mInner;
//   mInner.Reset(stream, /*owns=*/true);
//   mInner->Read(...);
#include <utility>

namespace base {

template <class T>
class MaybeOwned {
public:
    MaybeOwned() = default;
    MaybeOwned(T* object, bool owns) : mObject(object), mOwns(owns && object != nullptr) {}
    ~MaybeOwned() { Reset(); }
    MaybeOwned(const MaybeOwned&) = delete;
    MaybeOwned& operator=(const MaybeOwned&) = delete;
    MaybeOwned(MaybeOwned&& other) noexcept
        : mObject(std::exchange(other.mObject, nullptr)), mOwns(std::exchange(other.mOwns, false)) {}
    MaybeOwned& operator=(MaybeOwned&& other) noexcept {
        if (this != &other) {
            Reset();
            mObject = std::exchange(other.mObject, nullptr);
            mOwns = std::exchange(other.mOwns, false);
        }
        return *this;
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    bool Owns() const { return mOwns; }

    // Holds `object` from now on. The object held before is deleted when it
    // was owned and is not the same object: setting the same pointer again
    // only changes whether it is owned.
    void Reset(T* object = nullptr, bool owns = false) {
        T* old = std::exchange(mObject, object);
        const bool ownedOld = std::exchange(mOwns, owns && object != nullptr);
        if (ownedOld && old != object) delete old;
    }
    // Gives up the object without deleting it.
    T* Release() {
        mOwns = false;
        return std::exchange(mObject, nullptr);
    }

private:
    T* mObject = nullptr;
    bool mOwns = false;
};

}  // namespace base
