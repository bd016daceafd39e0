/*
 * Fixes the index size, capacity and usage once, then makes the Direct3D 9 buffer from those
 * fields alone, so CreateDeviceBuffer needs no arguments.
 */
#include "Core/Render/DX9/IndexBufferImplDX9.h"

#include "Core/Render/DX9/RenderDX9.h"

namespace render {

ZMResultEnum IndexBufferImplDX9::Create(std::uint32_t indexSize, std::uint32_t count, bool dynamic) {
    if (mBuffer || count == 0) {
        return RESULT_FAIL;
    }
    // Any size other than 4 becomes 2, so a request for 1 or 8 still gives 16-bit indices.
    mElementSize = indexSize == 4 ? 4 : 2;
    mCapacity = count;
    mDynamic = dynamic ? 1 : 0;
    return CreateDeviceBuffer();
}

ZMResultEnum IndexBufferImplDX9::CreateDeviceBuffer() {
    IDirect3DDevice9* device = mRenderDX9->GetDevice();
    UINT length = 0;
    if (!device || !DeviceLength(&length)) {
        return RESULT_FAIL;
    }
    if (FAILED(device->CreateIndexBuffer(length, DeviceUsage(),
                                         mElementSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, DevicePool(),
                                         &mBuffer, nullptr))) {
        mBuffer = nullptr;
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

}  // namespace render
