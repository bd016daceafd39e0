#pragma once
#include "Core/Render/IndexBufferImpl.h"
#include "Platform/D3D9/D3D9.h"

namespace render {

class RenderDX9;

// A device index buffer of 16- or 32-bit indices; pools as the vertex buffers.
class IndexBufferImplDX9 : public IndexBufferImpl {
public:
    explicit IndexBufferImplDX9(RenderDX9* render);
    ~IndexBufferImplDX9() override;

    ZMResultEnum Create(std::uint32_t indexSize, std::uint32_t count, bool dynamic) override;
    ZMResultEnum Lock() override;
    ZMResultEnum Unlock() override;
    ZMResultEnum OnResetDevice() override;
    ZMResultEnum OnLostDevice() override;
    ZMResultEnum CheckLocked() override;

    IDirect3DIndexBuffer9* GetDeviceBuffer() const { return mBuffer; }
    bool IsDynamic() const { return mDynamic != 0; }

private:
    ZMResultEnum CreateDeviceBuffer();

    RenderDX9* mRenderDX9;
    IDirect3DIndexBuffer9* mBuffer = nullptr;
    std::uint8_t mDynamic = 0;
};

}  // namespace render
