#pragma once
// BMP, GIF, JPEG, PNG and TGA files through DevIL, loaded whole from memory and
// converted to 8-bit RGBA. The library is initialised at Open and shut down
// once the image is decoded or the decoder is destroyed, so no library state
// outlives one image; one DevIL decoder is open at a time (main thread only).
// The library allocates through us: what its error paths lose (the row table
// of a PNG that libpng gives up on) is freed once it has shut down.
#include <cstdint>

#include "Core/Render/ImageData.h"

namespace render {

class ImageDataDevil : public ImageData {
public:
    ImageDataDevil() = default;
    ~ImageDataDevil() override;

    ZMResultEnum Open(base::Stream* stream, const base::WString& extension) override;
    ZMResultEnum Decode(std::int32_t pitch, void* bits, HitMask* mask) override;

    bool IsFlipped() const { return mFlipped; }

private:
    void Close();

    base::Stream* mStream = nullptr;
    base::WString mExtension;
    // The library's image has its origin at the lower left: rows bottom-up.
    bool mFlipped = false;
    // The library's converted pixels, valid between Open and Decode.
    const std::uint8_t* mPixels = nullptr;
    std::uint32_t mImageName = 0;
    bool mLibraryLive = false;
};

}  // namespace render
