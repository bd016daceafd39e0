/*
 * Wraps a GlBufferStorage it owns as a reference-counted Direct3D index buffer, passing locks on
 * to it and translating the index format into GL terms.
 */
#pragma once
#include <atomic>
#include <memory>

#include "Platform/D3D9/GlBufferStorage.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"

namespace d3d9gl {
class GlIndexBuffer final : public IDirect3DIndexBuffer9 {
public:
    GlIndexBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return mStorage->Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return mStorage->Unlock(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    GLuint Id() const { return mStorage->Id(); }
    UINT Length() const { return mStorage->Length(); }
    // Formats other than INDEX32 count as 16-bit, and IndexSize must agree: index 6 starts at byte
    // 24 or 12.
    GLenum GlType() const { return mFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT; }
    UINT IndexSize() const { return mFormat == D3DFMT_INDEX32 ? 4 : 2; }

private:
    // Private, so outside code has to go through Release.
    ~GlIndexBuffer() override;

    GlDevice* mDevice;
    std::atomic<ULONG> mRefs{1};
    std::unique_ptr<GlBufferStorage> mStorage;
    D3DFORMAT mFormat;
    D3DPOOL mPool;
};
}  // namespace d3d9gl
