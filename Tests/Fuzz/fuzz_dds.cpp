// DDS files from outside: whatever the header claims, the open refuses it or
// the decode stays inside a destination of the size the decoder reported.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/MemoryStream.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Bytes per row and rows of a level, as a texture would lock it.
void LevelSize(const render::ImageData& data, std::int32_t level, std::uint32_t* rowBytes,
               std::uint32_t* rows) {
    std::uint32_t width = static_cast<std::uint32_t>(data.GetWidth()) >> level;
    std::uint32_t height = static_cast<std::uint32_t>(data.GetHeight()) >> level;
    width = width == 0 ? 1 : width;
    height = height == 0 ? 1 : height;
    if (data.GetKind() == render::ImageData::KIND_ARGB) {
        *rowBytes = width * 4;
        *rows = height;
    } else {
        *rowBytes = (width + 3) / 4 * (data.GetKind() == render::ImageData::KIND_DXT1 ? 8 : 16);
        *rows = (height + 3) / 4;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > 0x1000000) return 0;
    base::MemoryStream stream(bytes, static_cast<std::uint32_t>(size));
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::GetInstance()->CreateImageData(&stream, u".dds", nullptr));
    if (data == nullptr) return 0;
    Check(data->GetWidth() >= 1 && data->GetWidth() <= render::ImageData::kMaxDimension);
    Check(data->GetHeight() >= 1 && data->GetHeight() <= render::ImageData::kMaxDimension);
    Check(data->GetLevelCount() >= 1 && data->GetKind() >= 0 && data->GetKind() <= 3);

    std::uint32_t rowBytes = 0, rows = 0;
    LevelSize(*data, 0, &rowBytes, &rows);
    // What the file must hold for the open to succeed.
    Check(static_cast<std::uint64_t>(rowBytes) * rows <= size);
    // A wider locked row than the image, as a device may give.
    const std::uint32_t pitch = rowBytes + 4 * (size & 3);
    std::vector<std::uint8_t> level(static_cast<std::size_t>(pitch) * rows);
    HitMask mask;
    Check(mask.Resize(static_cast<std::uint32_t>(data->GetWidth() * data->GetHeight())) == RESULT_OK);
    Check(data->Decode(static_cast<std::int32_t>(pitch), level.data(), &mask) == RESULT_OK);
    for (std::int32_t i = 1; i < data->GetLevelCount(); ++i) {
        LevelSize(*data, i, &rowBytes, &rows);
        std::vector<std::uint8_t> more(static_cast<std::size_t>(rowBytes) * rows);
        Check(data->DecodeLevel(i, static_cast<std::int32_t>(rowBytes), more.data()) == RESULT_OK);
    }
    return 0;
}
