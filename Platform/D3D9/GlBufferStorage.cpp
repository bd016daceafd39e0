/*
 * Maps GL buffers for locking and rotates dynamic ones through a ring of up to three. Lock checks
 * the range, lets Discard pick an idle ring buffer when asked to, then maps the current slot;
 * Unlock unmaps that same slot, so one lock at a time is allowed. Fences in the slots tell which
 * buffers the GPU may still read.
 */
#include "Platform/D3D9/GlBufferStorage.h"

#include <algorithm>

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlDevice.h"

namespace d3d9gl {
namespace {
// Up to two frames' draws may still read the older contents.
constexpr std::size_t kRingLimit = 3;

bool ReadsDone(GLsync fence) {
    if (!fence) return true;
    // A timeout of zero makes this a poll: it returns at once, and a fence still pending counts as
    // busy.
    const GLenum state = glClientWaitSync(fence, 0, 0);
    return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

void WaitForReads(GLsync fence) {
    for (;;) {
        // The flush bit sends the fence to the GPU; without it the wait could go on forever. Each
        // round lasts at most 100 ms, and only a timeout repeats it.
        const GLenum state = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 100000000u);
        if (state != GL_TIMEOUT_EXPIRED) {
            if (state == GL_WAIT_FAILED)
                LogError("Lock: waiting for the buffer's draws failed (0x%x)", glGetError());
            return;
        }
    }
}
}  // namespace

GlBufferStorage::GlBufferStorage(GlDevice* device, UINT length, DWORD usage)
    : mDevice(device), mLength(length), mUsage(usage) {
    mSlots.push_back({MakeBuffer(), nullptr});
}

GlBufferStorage::~GlBufferStorage() {
    if (mLocked) {
        mDevice->BindCopyBuffer(Id());
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    }
    for (Slot& slot : mSlots) {
        if (slot.readsDone) glDeleteSync(slot.readsDone);
        glDeleteBuffers(1, &slot.id);
        // The name must leave the device's cache, since GL may hand it out again and a later bind
        // would then be skipped.
        mDevice->ForgetBuffer(slot.id);
    }
}

GLuint GlBufferStorage::MakeBuffer() const {
    GLuint id = 0;
    glGenBuffers(1, &id);
    mDevice->BindCopyBuffer(id);
    glBufferData(GL_COPY_WRITE_BUFFER, mLength, nullptr,
                 (mUsage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    return id;
}

void GlBufferStorage::Discard() {
    // Every draw that reads the current contents has been issued: the fence
    // passes once they are done.
    Slot& current = mSlots[mCurrent];
    if (current.readsDone) glDeleteSync(current.readsDone);
    current.readsDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The slot after the current one is the oldest.
    std::size_t next = (mCurrent + 1) % mSlots.size();
    if (!ReadsDone(mSlots[next].readsDone)) {
        if (mSlots.size() < kRingLimit) {
            next = mCurrent + 1;
            // Inserting right after the current slot keeps the ring in age order. With slots A
            // (current) and B (busy), the result is A, new, B, so B is still the oldest when the
            // new one is discarded.
            mSlots.insert(mSlots.begin() + static_cast<std::ptrdiff_t>(next), {MakeBuffer(), nullptr});
        } else {
            WaitForReads(mSlots[next].readsDone);
        }
    }
    if (next != mCurrent) {
        // The buffer object stays, its GL buffer changes: draws must bind the new one.
        mDevice->ForgetBuffer(mSlots[mCurrent].id);
        mCurrent = next;
    }
    Slot& chosen = mSlots[mCurrent];
    if (chosen.readsDone) {
        glDeleteSync(chosen.readsDone);
        chosen.readsDone = nullptr;
    }
}

HRESULT GlBufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (mLocked) {
        LogError("Lock: the buffer is already locked");
        return D3DERR_INVALIDCALL;
    }
    if (size == 0) size = mLength - std::min(offset, mLength);
    // Comparing size with the bytes left avoids the overflow that offset + size could have. With
    // 100 bytes, offset 40 and size 0 give 60 bytes; offset 100 leaves none and is refused.
    if (offset > mLength || size > mLength - offset || size == 0) {
        LogError("Lock: range %u+%u outside a buffer of %u bytes", offset, size, mLength);
        return D3DERR_INVALIDCALL;
    }
    GLbitfield access = GL_MAP_WRITE_BIT;
    if ((flags & D3DLOCK_DISCARD) && (mUsage & D3DUSAGE_DYNAMIC)) {
        Discard();
        access |= GL_MAP_UNSYNCHRONIZED_BIT;
    } else if (flags & D3DLOCK_DISCARD) {
        access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    } else if (flags & D3DLOCK_NOOVERWRITE) {
        access |= GL_MAP_UNSYNCHRONIZED_BIT;
    } else if (!(mUsage & D3DUSAGE_WRITEONLY)) {
        // Reading is requested only here because GL rejects a map that combines it with
        // invalidation or unsynchronized access.
        access |= GL_MAP_READ_BIT;
    }
    mDevice->BindCopyBuffer(Id());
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
    mDevice->BindCopyBuffer(Id());
    if (glUnmapBuffer(GL_COPY_WRITE_BUFFER) != GL_TRUE) {
        LogError("Unlock: the buffer's contents were lost");
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}
}  // namespace d3d9gl
