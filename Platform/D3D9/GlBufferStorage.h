#pragma once
// The GL buffer behind a vertex or index buffer. A lock maps the buffer
// directly and nothing is copied on unlock.
//
// A dynamic buffer locked with D3DLOCK_DISCARD moves on to another GL buffer of
// a small ring, one the driver has finished reading (a fence says so), and maps
// it unsynchronized: the frame never waits for the draws still reading the last
// contents, and the storage is reused from frame to frame. Invalidating a
// buffer instead makes some drivers (llvmpipe) allocate fresh storage at every
// discard, and every page of it faults when it is first written.
#include <epoxy/gl.h>

#include <vector>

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
    // The GL buffer draws read now; a discarding lock may change it.
    GLuint Id() const { return mSlots[mCurrent].id; }
    UINT Length() const { return mLength; }
    DWORD Usage() const { return mUsage; }
    // GL buffers in the ring (1 for a buffer never discarded).
    std::size_t RingSize() const { return mSlots.size(); }

private:
    struct Slot {
        GLuint id = 0;
        GLsync readsDone = nullptr;  // set when the ring moved on from this buffer
    };

    GLuint MakeBuffer() const;
    // Moves on to a ring buffer no draw reads any more.
    void Discard();

    GlDevice* mDevice;
    std::vector<Slot> mSlots;
    std::size_t mCurrent = 0;
    UINT mLength;
    DWORD mUsage;
    bool mLocked = false;
};
}  // namespace d3d9gl
