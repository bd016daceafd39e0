/*
 * Creates a device vertex buffer for a given format and vertex count. Create stores the layout
 * first because CreateDeviceBuffer takes no arguments and reads the FVF code from the object, so
 * it needs no format when called again.
 */
#include "Core/Render/DX9/VertexBufferImplDX9.h"

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/VertexFormat.h"

namespace render {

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
    UINT length = 0;
    if (!device || !DeviceLength(&length)) {
        return RESULT_FAIL;
    }
    if (FAILED(device->CreateVertexBuffer(length, DeviceUsage(), mFvf, DevicePool(), &mBuffer, nullptr))) {
        // Create refuses while a buffer exists, so a null pointer here allows another try.
        mBuffer = nullptr;
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

}  // namespace render
