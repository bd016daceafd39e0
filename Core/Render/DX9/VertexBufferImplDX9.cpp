#include "Core/Render/DX9/VertexBufferImplDX9.h"

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/VertexFormat.h"

namespace render {

VertexBufferImplDX9::VertexBufferImplDX9(RenderDX9* render) : VertexBufferImpl(render), mRenderDX9(render) {}

VertexBufferImplDX9::~VertexBufferImplDX9() {
    if (mBuffer) {
        mBuffer->Release();
    }
}

ZMResultEnum VertexBufferImplDX9::Create(const VertexFormat& format, std::uint32_t count, bool dynamic) {
    if (mBuffer || count == 0) {
        return RESULT_FAIL;
    }
    mElementSize = format.stride;
    mFormatIndex = format.index;
    mFvf = format.fvf;
    mCapacity = count;
    mDynamic = dynamic ? 1 : 0;
    return CreateDeviceBuffer();
}

ZMResultEnum VertexBufferImplDX9::CreateDeviceBuffer() {
    IDirect3DDevice9* device = mRenderDX9->GetDevice();
    const std::uint64_t bytes = static_cast<std::uint64_t>(mCapacity) * mElementSize;
    if (!device || bytes == 0 || bytes > 0xFFFFFFFFu) {
        return RESULT_FAIL;
    }
    const UINT length = static_cast<UINT>(bytes);
    const DWORD usage = mDynamic ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY;
    const D3DPOOL pool = mDynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    if (FAILED(device->CreateVertexBuffer(length, usage, mFvf, pool, &mBuffer, nullptr))) {
        mBuffer = nullptr;
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

ZMResultEnum VertexBufferImplDX9::Lock() {
    if (!mBuffer || mLocked) {
        return RESULT_FAIL;
    }
    void* data = nullptr;
    if (FAILED(mBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
        return RESULT_FAIL;
    }
    mLockedData = static_cast<std::uint8_t*>(data);
    mLocked = 1;
    mUsed = 0;
    return RESULT_OK;
}

ZMResultEnum VertexBufferImplDX9::Unlock() {
    if (!mBuffer || !mLocked) {
        return RESULT_FAIL;
    }
    const HRESULT hr = mBuffer->Unlock();
    mLocked = 0;
    mUsed = 0;
    mLockedData = nullptr;
    return SUCCEEDED(hr) ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum VertexBufferImplDX9::OnLostDevice() {
    if (mDynamic && mBuffer) {
        mBuffer->Release();
        mBuffer = nullptr;
        // A lock does not survive its buffer.
        mLocked = 0;
        mUsed = 0;
        mLockedData = nullptr;
    }
    return RESULT_OK;
}

ZMResultEnum VertexBufferImplDX9::OnResetDevice() {
    if (!mDynamic || mBuffer) {
        return RESULT_OK;
    }
    return CreateDeviceBuffer();
}

ZMResultEnum VertexBufferImplDX9::CheckLocked() { return mBuffer && mLocked ? RESULT_OK : RESULT_FAIL; }

}  // namespace render
