/*
 * Turns text into a null-terminated buffer that starts with one reference, and destroys a buffer
 * when its count reaches zero.
 */
#include "Platform/D3D9/D3DXBufferImpl.h"

#include <string>

namespace d3d9gl {
D3DXBufferImpl* D3DXBufferImpl::FromText(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return new D3DXBufferImpl(std::move(bytes));
}

ULONG D3DXBufferImpl::Release() {
    ULONG left = --mRefs;
    if (left == 0) delete this;
    return left;
}
}  // namespace d3d9gl
