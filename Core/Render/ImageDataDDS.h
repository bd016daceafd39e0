#pragma once
// DDS files: 32-bit ARGB, or DXT1/DXT3/DXT5 blocks that go to the device as
// stored; the blocks are decoded only for the hit mask. Every header field is
// checked against the file before it sizes anything.
#include <cstdint>

#include "Core/Render/ImageData.h"

namespace render {

class ImageDataDDS : public ImageData {
public:
    ImageDataDDS() = default;

    ZMResultEnum Open(base::Stream* stream, const base::WString& extension) override;
    ZMResultEnum Decode(std::int32_t pitch, void* bits, HitMask* mask) override;
    ZMResultEnum DecodeLevel(std::int32_t level, std::int32_t pitch, void* bits) override;

    // Bytes of stored image data after the 128-byte header.
    std::uint32_t GetDataSize() const { return mDataSize; }

private:
    struct LevelLayout {
        std::uint32_t rowBytes;  // one row of pixels, or of 4x4 blocks
        std::uint32_t rows;
    };
    LevelLayout GetLevelLayout(std::int32_t level) const;
    ZMResultEnum ReadLevel(std::int32_t level, std::int32_t pitch, std::uint8_t* bits);
    void FillMask(std::int32_t pitch, const std::uint8_t* bits, HitMask* mask) const;

    base::Stream* mStream = nullptr;
    std::uint32_t mDataSize = 0;
    std::uint32_t mDataStart = 0;
};

}  // namespace render
