// fuzz-deps: zm_render
// Images that go through DevIL (and raw layer pixels): the first byte picks
// the extension, the rest is the file. Whatever the library accepts must come
// out within the size limits and decode inside a destination of that size;
// nothing the library allocates on the way may be lost.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1 || size > 0x1000000) return 0;
    static const char16_t* const kExtensions[] = {u".bmp", u".gif", u".jpg", u".png", u".tga", u"raw"};
    const std::uint8_t pick = bytes[0] % 6;
    base::MemoryStream stream(bytes + 1, static_cast<std::uint32_t>(size - 1));
    base::ImageInfo layer;
    const base::ImageInfo* info = nullptr;
    if (pick == 5) {
        // The layer's size from the next two bytes, its pixels after them.
        layer.raw = true;
        layer.width = size > 1 ? static_cast<float>(bytes[1] % 64) + 0.5f : 0.0f;
        layer.height = size > 2 ? static_cast<float>(bytes[2] % 64) : 0.0f;
        info = &layer;
    }
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::GetInstance()->CreateImageData(&stream, kExtensions[pick], info));
    if (data == nullptr) return 0;
    Check(data->GetWidth() >= 1 && data->GetWidth() <= render::ImageData::kMaxDimension);
    Check(data->GetHeight() >= 1 && data->GetHeight() <= render::ImageData::kMaxDimension);
    Check(data->GetKind() == render::ImageData::KIND_ARGB && data->GetLevelCount() == 1);
    Check(std::int64_t(data->GetWidth()) * data->GetHeight() <= render::ImageData::kMaxPixels);
    const std::uint32_t pitch = static_cast<std::uint32_t>(data->GetWidth()) * 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) *
                                     static_cast<std::uint32_t>(data->GetHeight()));
    HitMask mask;
    Check(mask.Resize(static_cast<std::uint32_t>(data->GetWidth() * data->GetHeight())) == RESULT_OK);
    Check(data->Decode(static_cast<std::int32_t>(pitch), pixels.data(), &mask) == RESULT_OK);
    return 0;
}
