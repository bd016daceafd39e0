#pragma once
#include "Core/Render/DX9/DeviceBufferDX9.h"
#include "Core/Render/IndexBufferImpl.h"

namespace render {

// A device index buffer of 16- or 32-bit indices.
class IndexBufferImplDX9 : public DeviceBufferDX9<IndexBufferImpl, IDirect3DIndexBuffer9> {
public:
    using DeviceBufferDX9::DeviceBufferDX9;

    ZMResultEnum Create(std::uint32_t indexSize, std::uint32_t count, bool dynamic) override;

private:
    ZMResultEnum CreateDeviceBuffer() override;
};

}  // namespace render
