#include "Platform/D3D9/GlBufferStorage.h"

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlDevice.h"

namespace d3d9gl {
GlBufferStorage::GlBufferStorage(GlDevice* device, UINT length, DWORD usage)
    : mDevice(device), mLength(length), mUsage(usage) {
    glGenBuffers(1, &mId);
    device->BindCopyBuffer(mId);
    glBufferData(GL_COPY_WRITE_BUFFER, length, nullptr,
                 (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

GlBufferStorage::~GlBufferStorage() {
    if (mLocked) {
        mDevice->BindCopyBuffer(mId);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    }
    glDeleteBuffers(1, &mId);
    mDevice->ForgetBuffer(mId);
}

HRESULT GlBufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (mLocked) {
        LogError("Lock: the buffer is already locked");
        return D3DERR_INVALIDCALL;
    }
    if (size == 0) size = mLength - std::min(offset, mLength);
    if (offset > mLength || size > mLength - offset || size == 0) {
        LogError("Lock: range %u+%u outside a buffer of %u bytes", offset, size, mLength);
        return D3DERR_INVALIDCALL;
    }
    GLbitfield access = GL_MAP_WRITE_BIT;
    if (flags & D3DLOCK_DISCARD)
        access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    else if (flags & D3DLOCK_NOOVERWRITE)
        access |= GL_MAP_UNSYNCHRONIZED_BIT;
    else if (!(mUsage & D3DUSAGE_WRITEONLY))
        access |= GL_MAP_READ_BIT;
    mDevice->BindCopyBuffer(mId);
    void* mapped = glMapBufferRange(GL_COPY_WRITE_BUFFER, offset, size, access);
    if (!mapped) {
        LogError("Lock: glMapBufferRange failed (0x%x)", glGetError());
        return D3DERR_INVALIDCALL;
    }
    *data = mapped;
    mLocked = true;
    return D3D_OK;
}

HRESULT GlBufferStorage::Unlock() {
    if (!mLocked) return D3DERR_INVALIDCALL;
    mLocked = false;
    mDevice->BindCopyBuffer(mId);
    if (glUnmapBuffer(GL_COPY_WRITE_BUFFER) != GL_TRUE) {
        LogError("Unlock: the buffer's contents were lost");
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}
}  // namespace d3d9gl
