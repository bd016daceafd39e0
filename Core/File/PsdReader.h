#pragma once
// The Photoshop (".psd") parser: procedural code over a PsdDocument, with
// integer status codes (PsdStatus: 0 success, negative failure). It throws
// nothing. The file is outside input: every length, count and offset read
// from it is checked against what remains of its section before use, and the
// decoded data a file may produce is bounded by the file's own size.
#include <cstdint>

#include "Core/File/PsdDocument.h"

namespace base {
class Stream;
}

namespace file {

// Opens the file at a narrow path, parses it whole and stores the document
// in *out (null on failure, with everything released).
std::int32_t PsdOpen(PsdDocument** out, const char* path);
// The same over a stream (a pack entry, a memory block), read from its start.
// The stream stays the caller's and is not used after the call.
std::int32_t PsdOpenStream(PsdDocument** out, base::Stream* stream);
// Releases the document and everything it owns; -1 for a null document.
std::int32_t PsdFree(PsdDocument* doc);

// Sections, run in order by PsdParseSections.
std::int32_t PsdParseSections(PsdDocument* doc);
std::int32_t PsdReadHeader(PsdDocument* doc);
std::int32_t PsdReadColorModeData(PsdDocument* doc);
std::int32_t PsdReadImageResources(PsdDocument* doc);
std::int32_t PsdReadLayerAndMask(PsdDocument* doc);
std::int32_t PsdReadImageData(PsdDocument* doc);
void PsdCloseFile(PsdDocument* doc);

// Reading primitives. All advance `position`; none delivers bytes past the
// end of the file. The value readers yield 0 for bytes that did not arrive.
std::int32_t PsdReadBytes(PsdDocument* doc, void* destination, std::int32_t count);
std::int32_t PsdSkip(PsdDocument* doc, std::int32_t count);
std::uint8_t PsdReadBool(PsdDocument* doc);
std::uint8_t PsdReadByte(PsdDocument* doc);
std::uint16_t PsdReadU16(PsdDocument* doc);
std::uint32_t PsdReadU32(PsdDocument* doc);
double PsdReadDouble(PsdDocument* doc);
std::uint32_t PsdReadColor(PsdDocument* doc);
std::int32_t PsdReadBlendMode(PsdDocument* doc);

// Image resources and thumbnail.
std::int32_t PsdReadThumbnail(std::uint32_t** outPixels, std::int32_t compressedLength, PsdDocument* doc);
void PsdFreeImageResources(PsdDocument* doc);

// Layers and channels.
std::int32_t PsdReadLayerRecords(PsdDocument* doc);
std::int32_t PsdReadGlobalLayerMask(PsdDocument* doc);
std::int32_t PsdReadLayerChannels(PsdDocument* doc, PsdLayerRecord* record);
// Inflate into exactly `capacity` bytes at most; 0 or -101.
std::int32_t PsdInflate(const std::uint8_t* packed, std::int32_t packedLength, std::uint8_t* destination,
                        std::int32_t capacity);
// Inflate, then undo the per-row delta prediction over whole rows of
// `rowWidth` samples of `depth` bits that lie inside the capacity.
std::int32_t PsdInflatePredicted(const std::uint8_t* packed, std::int32_t packedLength,
                                 std::uint8_t* destination, std::int32_t capacity, std::int32_t rowWidth,
                                 std::int32_t depth);
void PsdFreeLayerRecord(PsdLayerRecord* record);
void PsdFreeLayers(PsdDocument* doc);

}  // namespace file
