#pragma once
#include <atomic>
#include <vector>

#include "Platform/D3D9/ID3DXBuffer.h"

namespace d3d9gl {
class D3DXBufferImpl final : public ID3DXBuffer {
public:
    explicit D3DXBufferImpl(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}
    // A text buffer keeps its terminating null inside the size, as D3DX's do.
    static D3DXBufferImpl* FromText(const std::string& text);

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    void* GetBufferPointer() override { return mBytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(mBytes.size()); }

private:
    std::atomic<ULONG> mRefs{1};
    std::vector<std::uint8_t> mBytes;
};
}  // namespace d3d9gl
