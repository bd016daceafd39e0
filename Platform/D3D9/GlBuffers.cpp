/*
 * Ties vertex and index buffer objects to the device's lifetime and leaves their contents to
 * GlBufferStorage. Each constructor registers with the device, which takes a device reference, and
 * each destructor gives it back.
 */
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlIndexBuffer.h"
#include "Platform/D3D9/GlVertexBuffer.h"

namespace d3d9gl {
GlVertexBuffer::GlVertexBuffer(GlDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : mDevice(device),
      mStorage(std::make_unique<GlBufferStorage>(device, length, usage)),
      mFvf(fvf),
      mPool(pool) {
    device->ResourceCreated(pool);
}

GlVertexBuffer::~GlVertexBuffer() {
    // The storage goes first because its destructor still calls the device, and ResourceDestroyed
    // may release the last reference and delete the device.
    mStorage.reset();
    mDevice->ResourceDestroyed(this, mPool);
}

ULONG GlVertexBuffer::Release() {
    // The count is kept in a local because the object no longer exists after the delete.
    ULONG left = --mRefs;
    if (left == 0) delete this;
    return left;
}

HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, mStorage->Usage(), mPool, mStorage->Length(), mFvf};
    return D3D_OK;
}

GlIndexBuffer::GlIndexBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : mDevice(device),
      mStorage(std::make_unique<GlBufferStorage>(device, length, usage)),
      mFormat(format),
      mPool(pool) {
    device->ResourceCreated(pool);
}

GlIndexBuffer::~GlIndexBuffer() {
    // Same order as for vertex buffers: the device may be gone once ResourceDestroyed returns.
    mStorage.reset();
    mDevice->ResourceDestroyed(this, mPool);
}

ULONG GlIndexBuffer::Release() {
    ULONG left = --mRefs;
    if (left == 0) delete this;
    return left;
}

HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {mFormat, D3DRTYPE_INDEXBUFFER, mStorage->Usage(), mPool, mStorage->Length()};
    return D3D_OK;
}
}  // namespace d3d9gl
