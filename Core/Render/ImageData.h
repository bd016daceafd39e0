#pragma once
// A decoder of one image: Open reads what the texture needs to be created (size,
// kind, levels); once the texture exists and its top level is locked, Decode
// writes the pixels (32-bit 0xAARRGGBB words, rows from the top, or DXT blocks
// as stored) and the hit mask. Made by ImageLoader, decoded once, destroyed by
// the caller. The stream stays the caller's and must live until Decode has run.
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"
#include "Core/Base/String.h"

class HitMask;

namespace render {

class ImageData {
public:
    enum Kind : std::int32_t { KIND_ARGB = 0, KIND_DXT1 = 1, KIND_DXT3 = 2, KIND_DXT5 = 3 };

    // Larger images are refused by every decoder before anything is allocated
    // for them: no device takes more, and a forged header must not steer a
    // multi-gigabyte allocation.
    static constexpr std::int32_t kMaxDimension = 16384;
    // The most pixels an image through DevIL may decode to (a 4096 x 4096
    // atlas, or any shape of that area), besides what its own bytes can
    // describe; see ImageFileCheck. DDS data and raw layers are stored whole,
    // so their files bound them.
    static constexpr std::int64_t kMaxPixels = 4096 * 4096;

    ImageData() = default;
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;
    virtual ~ImageData() = default;

    virtual ZMResultEnum Open(base::Stream* stream, const base::WString& extension) = 0;
    // pitch: bytes from one row of the locked top level to the next (for DXT
    // kinds, from one row of 4x4 blocks to the next). Nothing is written past
    // the rows of the level. The mask, when given, has been resized to
    // width * height; pixels the decoder does not reach keep their clear bits.
    virtual ZMResultEnum Decode(std::int32_t pitch, void* bits, HitMask* mask) = 0;
    virtual std::uint32_t GetByteSize() const;

    // Level 1 and beyond of a decoder that holds them (GetLevelCount > 1), in the
    // top level's layout, without a mask. 1 for any other level.
    virtual ZMResultEnum DecodeLevel(std::int32_t level, std::int32_t pitch, void* bits);

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::int32_t GetBytesPerPixel() const { return mBytesPerPixel; }
    // The levels the decoder can fill: 1, or the mip levels a DDS file holds whole.
    std::int32_t GetLevelCount() const { return mLevelCount; }
    std::int32_t GetKind() const { return mKind; }

protected:
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mBytesPerPixel = 0;
    std::int32_t mLevelCount = 1;
    std::int32_t mKind = KIND_ARGB;
};

}  // namespace render
