#pragma once
// The singleton holder: T derives Singletone<T>; GetInstance creates the one T
// on first access. The instance pointer is cleared when the T is destroyed, so
// an access after teardown creates a fresh object (destroyed in its turn)
// instead of touching a dead one. No lock: first access happens on one thread.
#include <new>
#include <type_traits>

#include "Core/Base/SingletoneBase.h"

namespace base {

template <typename T>
class Singletone : public SingletoneBase {
public:
    using Factory = T* (*)();

    // Null when the allocation failed; tried again on the next call. With a
    // factory set, the factory makes the object (how an engine singleton gets
    // a game's subclass); an abstract T can only be made that way.
    static T* GetInstance() {
        if (sInstance == nullptr) {
            if (sFactory != nullptr) {
                sInstance = sFactory();
            } else if constexpr (!std::is_abstract_v<T>) {
                sInstance = new (std::nothrow) T;
            }
        }
        return sInstance;
    }
    static void SetFactory(Factory factory) { sFactory = factory; }
    // The instance when it exists, without creating it.
    static T* PeekInstance() { return sInstance; }

protected:
    Singletone() = default;
    ~Singletone() override {
        if (sInstance != nullptr && static_cast<SingletoneBase*>(sInstance) == this) sInstance = nullptr;
    }

private:
    static inline T* sInstance = nullptr;
    static inline Factory sFactory = nullptr;
};

}  // namespace base
