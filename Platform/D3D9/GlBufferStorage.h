#pragma once
// The GL buffer behind a vertex or index buffer. A lock maps the buffer
// directly: D3DLOCK_DISCARD maps with GL_MAP_INVALIDATE_BUFFER_BIT, so the
// driver hands out fresh storage instead of waiting for pending draws, and
// nothing is copied on unlock.
#include <epoxy/gl.h>

#include "Platform/D3D9/D3D9Types.h"

namespace d3d9gl {
class GlDevice;

class GlBufferStorage {
public:
    GlBufferStorage(GlDevice* device, UINT length, DWORD usage);
    ~GlBufferStorage();
    GlBufferStorage(const GlBufferStorage&) = delete;
    GlBufferStorage& operator=(const GlBufferStorage&) = delete;

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    GLuint Id() const { return mId; }
    UINT Length() const { return mLength; }
    DWORD Usage() const { return mUsage; }

private:
    GlDevice* mDevice;
    GLuint mId = 0;
    UINT mLength;
    DWORD mUsage;
    bool mLocked = false;
};
}  // namespace d3d9gl
