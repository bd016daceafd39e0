#pragma once
// Holds one reference to an object of the Direct3D 9 layer (anything with
// AddRef and Release), so a test's failed assertion or early return still
// releases what it made.
//
// Usage:
//   #include "Tests/Support/ComRef.h"
//   testsupport::ComRef<IDirect3DTexture9> texture;
//   ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(), nullptr),
//             D3D_OK);
//   device->SetTexture(0, texture);       // converts to the raw pointer
//   EXPECT_EQ(texture.Reset(), 0u);       // release now; the count Release left
//
// Out() releases what the holder had before handing out the slot, so one
// holder serves a series of creations.
#include <cstdint>
#include <utility>

namespace testsupport {

template <class T>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller holds (no AddRef).
    explicit ComRef(T* adopted) : mObject(adopted) {}
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            mObject = std::exchange(other.mObject, nullptr);
        }
        return *this;
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    operator T*() const { return mObject; }

    // The slot for a function that hands out a new reference.
    T** Out() {
        Reset();
        return &mObject;
    }
    // Releases the reference held (if any) and takes `adopted`; returns the
    // count the release left, 0 when there was nothing to release.
    auto Reset(T* adopted = nullptr) {
        decltype(mObject->Release()) left = 0;
        if (mObject != nullptr) left = mObject->Release();
        mObject = adopted;
        return left;
    }
    // Gives the reference to the caller.
    T* Detach() { return std::exchange(mObject, nullptr); }

private:
    T* mObject = nullptr;
};

}  // namespace testsupport
