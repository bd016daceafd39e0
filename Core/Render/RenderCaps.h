#pragma once
#include <cstdint>

namespace render {

// What the device can do, filled by the backend when it creates the device.
struct RenderCaps {
    std::uint32_t maxPrimitiveCount = 0;
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    std::uint32_t maxVertexIndex = 0;
    std::uint8_t textureBlendStages3 = 0;  // at least 3 texture blend stages
    std::uint8_t vertexShader10 = 0;
    std::uint8_t vertexShader20 = 0;
    std::uint8_t pixelShader10 = 0;
    std::uint8_t pixelShader20 = 0;
    std::uint8_t dxt1 = 0;
    std::uint8_t dxt2 = 0;
    std::uint8_t dxt3 = 0;
    std::uint8_t dxt4 = 0;
    std::uint8_t dxt5 = 0;
    std::uint8_t scissorTest = 0;
    std::uint8_t anisotropicMin = 0;
    std::uint8_t anisotropicMag = 0;
    std::uint8_t indices32 = 1;  // no backend changes it
};

}  // namespace render
