#pragma once
#include "Core/Render/VertexBufferImpl.h"
#include "Platform/D3D9/D3D9.h"

namespace render {

class RenderDX9;

// A device vertex buffer: dynamic ones live in the default pool and are released
// and recreated around a lost device; static ones are managed and survive it.
class VertexBufferImplDX9 : public VertexBufferImpl {
public:
    explicit VertexBufferImplDX9(RenderDX9* render);
    ~VertexBufferImplDX9() override;

    ZMResultEnum Create(const VertexFormat& format, std::uint32_t count, bool dynamic) override;
    ZMResultEnum Lock() override;
    ZMResultEnum Unlock() override;
    ZMResultEnum OnResetDevice() override;
    ZMResultEnum OnLostDevice() override;
    ZMResultEnum CheckLocked() override;

    IDirect3DVertexBuffer9* GetDeviceBuffer() const { return mBuffer; }
    bool IsDynamic() const { return mDynamic != 0; }

private:
    ZMResultEnum CreateDeviceBuffer();

    RenderDX9* mRenderDX9;
    IDirect3DVertexBuffer9* mBuffer = nullptr;
    std::uint8_t mDynamic = 0;
    std::uint32_t mFvf = 0;
};

}  // namespace render
