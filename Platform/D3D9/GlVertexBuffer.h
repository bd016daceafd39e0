/*
 * Presents one GlBufferStorage as a Direct3D 9 vertex buffer. Locking, the GL name and the sizes
 * come straight from the storage, while this class adds the reference count and keeps the FVF and
 * pool values.
 */
#pragma once
#include <atomic>
#include <memory>

#include "Platform/D3D9/GlBufferStorage.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"

namespace d3d9gl {
class GlVertexBuffer final : public IDirect3DVertexBuffer9 {
public:
    GlVertexBuffer(GlDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return mStorage->Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return mStorage->Unlock(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    GLuint Id() const { return mStorage->Id(); }
    UINT Length() const { return mStorage->Length(); }
    std::size_t RingSize() const { return mStorage->RingSize(); }

private:
    // Private, so that outside code ends its use through Release and cannot delete the buffer
    // directly.
    ~GlVertexBuffer() override;

    GlDevice* mDevice;
    std::atomic<ULONG> mRefs{1};
    std::unique_ptr<GlBufferStorage> mStorage;
    DWORD mFvf;
    D3DPOOL mPool;
};
}  // namespace d3d9gl
