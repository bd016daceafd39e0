#pragma once
// What a device vertex buffer and a device index buffer share: dynamic ones
// live in the default pool and are released and recreated around a lost
// device; static ones are managed and survive it. Locks always discard.
#include <cstdint>

#include "Core/Base/Result.h"
#include "Platform/D3D9/D3D9.h"

namespace render {

class RenderDX9;

template <typename Base, typename DeviceBuffer>
class DeviceBufferDX9 : public Base {
public:
    explicit DeviceBufferDX9(RenderDX9* render) : Base(render), mRenderDX9(render) {}
    ~DeviceBufferDX9() override {
        if (mBuffer) mBuffer->Release();
    }

    ZMResultEnum Lock() override {
        if (!mBuffer || this->mLocked) return RESULT_FAIL;
        void* data = nullptr;
        if (FAILED(mBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) return RESULT_FAIL;
        this->mLockedData = static_cast<std::uint8_t*>(data);
        this->mLocked = 1;
        this->mUsed = 0;
        return RESULT_OK;
    }

    ZMResultEnum Unlock() override {
        if (!mBuffer || !this->mLocked) return RESULT_FAIL;
        const HRESULT hr = mBuffer->Unlock();
        ForgetLock();
        return SUCCEEDED(hr) ? RESULT_OK : RESULT_FAIL;
    }

    ZMResultEnum OnLostDevice() override {
        if (mDynamic && mBuffer) {
            mBuffer->Release();
            mBuffer = nullptr;
            ForgetLock();  // a lock does not survive its buffer
        }
        return RESULT_OK;
    }

    ZMResultEnum OnResetDevice() override {
        if (!mDynamic || mBuffer) return RESULT_OK;
        return CreateDeviceBuffer();
    }

    ZMResultEnum CheckLocked() override { return mBuffer && this->mLocked ? RESULT_OK : RESULT_FAIL; }

    DeviceBuffer* GetDeviceBuffer() const { return mBuffer; }
    bool IsDynamic() const { return mDynamic != 0; }

protected:
    // Makes mBuffer for the current capacity and element size.
    virtual ZMResultEnum CreateDeviceBuffer() = 0;

    // The buffer's length in bytes, false when it is empty or past 32 bits.
    bool DeviceLength(UINT* length) const {
        const std::uint64_t bytes = static_cast<std::uint64_t>(this->mCapacity) * this->mElementSize;
        if (bytes == 0 || bytes > 0xFFFFFFFFu) return false;
        *length = static_cast<UINT>(bytes);
        return true;
    }
    DWORD DeviceUsage() const {
        return mDynamic ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY;
    }
    D3DPOOL DevicePool() const { return mDynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }

    RenderDX9* mRenderDX9;
    DeviceBuffer* mBuffer = nullptr;
    std::uint8_t mDynamic = 0;

private:
    void ForgetLock() {
        this->mLocked = 0;
        this->mUsed = 0;
        this->mLockedData = nullptr;
    }
};

}  // namespace render
