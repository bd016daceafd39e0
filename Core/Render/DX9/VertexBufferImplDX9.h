#pragma once
#include "Core/Render/DX9/DeviceBufferDX9.h"
#include "Core/Render/VertexBufferImpl.h"

namespace render {

// A device vertex buffer in one of the registered formats.
class VertexBufferImplDX9 : public DeviceBufferDX9<VertexBufferImpl, IDirect3DVertexBuffer9> {
public:
    using DeviceBufferDX9::DeviceBufferDX9;

    ZMResultEnum Create(const VertexFormat& format, std::uint32_t count, bool dynamic) override;

private:
    ZMResultEnum CreateDeviceBuffer() override;
    std::uint32_t mFvf = 0;
};

}  // namespace render
