#pragma once
// A layer of a layered image whose pixels are stored raw: 32-bit little-endian
// 0xAARRGGBB words, rows from the top, width x height of the layer's rectangle.
#include <cstdint>

#include "Core/Base/ImageInfo.h"
#include "Core/Render/ImageData.h"

namespace render {

class ImageDataRaw : public ImageData {
public:
    explicit ImageDataRaw(const base::ImageInfo& info) : mInfo(info) {}

    // Reads nothing: the size is the description's rectangle, truncated.
    ZMResultEnum Open(base::Stream* stream, const base::WString& extension) override;
    ZMResultEnum Decode(std::int32_t pitch, void* bits, HitMask* mask) override;

    const base::ImageInfo& GetInfo() const { return mInfo; }

private:
    base::ImageInfo mInfo;
    base::Stream* mStream = nullptr;
};

}  // namespace render
