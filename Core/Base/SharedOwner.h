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
    SharedOwner(const SharedOwner& other) : object_(other.object_), count_(other.count_) {
        if (count_ != nullptr) ++*count_;
    }
    ~SharedOwner() { Reset(); }

    SharedOwner& operator=(const SharedOwner& other) {
        T* object = other.object_;
        std::int32_t* count = other.count_;
        if (count != nullptr) ++*count;  // first, so that self-assignment keeps the object
        Reset();
        object_ = object;
        count_ = count;
        return *this;
    }

    // Lets go of the current object, then owns the new one with a count of 1;
    // null leaves the handle empty. Passing the object already held keeps it.
    void Reset(T* object) {
        if (object != nullptr && object == object_) return;
        Reset();
        if (object != nullptr) {
            object_ = object;
            count_ = new std::int32_t(1);
        }
    }

    void Reset() {
        T* object = object_;
        std::int32_t* count = count_;
        object_ = nullptr;
        count_ = nullptr;
        if (count != nullptr && --*count <= 0) {
            delete object;
            delete count;
        }
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }

private:
    T* object_ = nullptr;
    std::int32_t* count_ = nullptr;
};

}  // namespace base
