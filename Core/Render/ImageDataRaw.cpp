#include "Core/Render/ImageDataRaw.h"

#include <cstring>

#include "Core/Render/HitMask.h"
#include "Core/Render/ImageDecodeLog.h"

namespace render {

namespace {

// Words at or above this (alpha 10 and more) are solid.
constexpr std::uint32_t kSolidWord = 0x0A000000u;

// Truncated toward zero; false for sizes no texture can take (NaN included),
// which must not reach the float-to-integer conversion.
bool SizeOf(float value, std::int32_t* out) {
    if (!(value >= 1.0f && value < static_cast<float>(ImageData::kMaxDimension + 1))) return false;
    *out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

ZMResultEnum ImageDataRaw::Open(base::Stream* stream, const base::WString& /*extension*/) {
    mStream = stream;
    if (!SizeOf(mInfo.width, &mWidth) || !SizeOf(mInfo.height, &mHeight)) {
        LogImageError(u"Raw image: layer size out of range");
        mWidth = 0;
        mHeight = 0;
        return RESULT_FAIL;
    }
    mBytesPerPixel = 4;
    mKind = KIND_ARGB;
    mLevelCount = 1;
    if (mStream == nullptr) return RESULT_FAIL;
    // The rectangle comes from the container's description; a stream without
    // that many pixels fails before a texture of that size is made.
    const std::uint64_t need = static_cast<std::uint64_t>(mWidth) * static_cast<std::uint64_t>(mHeight) * 4u;
    if (mStream->GetRemaining() < need) {
        LogImageError(u"Raw image: the pixels are cut short");
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

ZMResultEnum ImageDataRaw::Decode(std::int32_t pitch, void* bits, HitMask* mask) {
    if (mStream == nullptr || bits == nullptr || pitch < 0 || pitch / 4 < mWidth) return RESULT_FAIL;
    const std::uint32_t width = static_cast<std::uint32_t>(mWidth);
    const std::uint32_t height = static_cast<std::uint32_t>(mHeight);
    std::uint8_t* out = static_cast<std::uint8_t*>(bits);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t bytes[4];
            if (mStream->Read(bytes, 4) != 4) {
                LogImageError(u"Raw image: the pixels are cut short");
                return RESULT_FAIL;
            }
            const std::uint32_t word =
                static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
            std::memcpy(out + 4 * static_cast<std::size_t>(x), &word, 4);
            if (mask != nullptr) mask->Set(word >= kSolidWord, x + y * width);
        }
        out += pitch;
    }
    return RESULT_OK;
}

}  // namespace render
