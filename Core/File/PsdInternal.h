#pragma once
// Helpers shared by the parser's source files; not for other callers.
#include <cstddef>
#include <cstdint>

#include "Core/File/PsdDocument.h"

namespace file {

constexpr std::uint32_t PsdKey(const char (&k)[5]) {
    return (std::uint32_t(std::uint8_t(k[0])) << 24) | (std::uint32_t(std::uint8_t(k[1])) << 16) |
           (std::uint32_t(std::uint8_t(k[2])) << 8) | std::uint32_t(std::uint8_t(k[3]));
}

// Logs why a file is refused and returns the code, so a failure site reads
// `return PsdFail(doc, PSD_ERR_OVERRUN, "...")`.
std::int32_t PsdFail(const PsdDocument* doc, std::int32_t code, const char* what);
void PsdLogError(const char* message);

// Zero-filled block for decoded data, counted against the document's bound:
// null with *status set (-6 over the bound, -4 when the heap refuses).
void* PsdAllocDecoded(PsdDocument* doc, std::int64_t bytes, std::int32_t* status);
// Zero-filled block for small tables whose size was already checked against
// the bytes of the file that describe them; null when the heap refuses.
void* PsdAllocTable(std::int64_t count, std::size_t elementSize);

// Bytes left between the current position and `end` (0 when past it).
std::int64_t PsdRemaining(const PsdDocument* doc, std::int64_t end);
// Moves the logical position to `offset` (clamped to the file), forward or back.
void PsdSeekTo(PsdDocument* doc, std::int64_t offset);

// Run-length decoding of `rows` rows of `rowBytes` bytes each from packed data
// that starts with one 16-bit byte count per row. Never writes past
// rows x rowBytes nor reads past packedLength; rows that decode short keep zeros.
// Returns 0, or -7 when the row counts do not fit the packed data.
std::int32_t PsdDecodeRle(const std::uint8_t* packed, std::int64_t packedLength, std::uint8_t* destination,
                          std::int64_t rows, std::int64_t rowBytes);
// Decodes one plane of `rows` rows of `rowWidth` samples (depth 1, 8, 16) by
// compression 0..3 into `destination` (exactly the plane's size).
std::int32_t PsdDecodePlane(PsdDocument* doc, std::int32_t compression, const std::uint8_t* packed,
                            std::int64_t packedLength, std::uint8_t* destination, std::int64_t rows,
                            std::int64_t rowWidth);
// Bytes of one plane of a rectangle at the document's depth.
std::int64_t PsdPlaneBytes(std::int32_t depth, std::int64_t width, std::int64_t height);

// Fills pixels (width x height) from the colour planes (null = absent) as a
// layer or the merged image: planes[0..4] colour/index planes, alpha (null = 255).
struct PsdPlanes {
    const std::uint8_t* colour[5];
    const std::uint8_t* alpha;
    // Indexed colours in place of the document's: 256 entries, none transparent.
    const std::uint32_t* palette;
};
// The planes of a merged image (or a pattern) of `mode` from its planes by
// position, `planeCount` of them: the colour planes first, then transparency
// when there is exactly one plane more than the mode's colours.
PsdPlanes PsdMergedPlanes(std::int32_t mode, std::int32_t planeCount,
                          const std::uint8_t* const byPosition[5]);
void PsdConvertPlanes(const PsdDocument* doc, const PsdPlanes& planes, std::int32_t width,
                      std::int32_t height, std::int32_t mode, std::uint32_t* pixels);

// Per-layer tagged blocks: reads the block of `key` whose data starts at the
// current position and ends at `end`. Unknown keys are left to the caller's skip.
std::int32_t PsdReadLayerBlock(PsdDocument* doc, PsdLayerRecord* record, std::uint32_t key, std::int64_t end);
// Releases one info entry of a record by its type.
void PsdFreeLayerInfo(std::int32_t type, void* data);

}  // namespace file
