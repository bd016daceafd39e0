#pragma once
// Readers of the adjustment, fill, type and effect blocks of a layer record
// and of the patterns after the records. Not for other callers.
//
// A block reader fills the zero-filled record `data` (already attached to its
// layer) from a cursor bounded by the block. It returns 0, a negative status
// that ends the document, or PSD_STOP when the rest of the block is left
// unread without failing.
#include <cstdint>

#include "Core/File/PsdDescriptor.h"

namespace file {

using PsdBlockReader = std::int32_t (*)(PsdCursor& c, void* data);

std::int32_t PsdReadLevels(PsdCursor& c, void* data);
std::int32_t PsdReadCurves(PsdCursor& c, void* data);
std::int32_t PsdReadBrightness(PsdCursor& c, void* data);
std::int32_t PsdReadColorBalance(PsdCursor& c, void* data);
std::int32_t PsdReadHueSaturation(PsdCursor& c, void* data);
std::int32_t PsdReadSelectiveColor(PsdCursor& c, void* data);
std::int32_t PsdReadThreshold(PsdCursor& c, void* data);
std::int32_t PsdReadInvert(PsdCursor& c, void* data);
std::int32_t PsdReadPosterize(PsdCursor& c, void* data);
std::int32_t PsdReadChannelMixer(PsdCursor& c, void* data);
std::int32_t PsdReadGradientMap(PsdCursor& c, void* data);
std::int32_t PsdReadPhotoFilter(PsdCursor& c, void* data);
std::int32_t PsdReadTypeTool(PsdCursor& c, void* data);
std::int32_t PsdReadSolidColor(PsdCursor& c, void* data);
std::int32_t PsdReadGradientFill(PsdCursor& c, void* data);
std::int32_t PsdReadPatternFill(PsdCursor& c, void* data);
std::int32_t PsdReadEffects(PsdCursor& c, void* data);   // "lrFX"
std::int32_t PsdReadEffects2(PsdCursor& c, void* data);  // "lfx2"

// Releases what an effects record owns (not the record).
void PsdFreeEffects(void* data);
void PsdFreeTypeTool(void* data);

// One pattern of a "Patt"/"Pat2" block ending at `end`, appended to `patterns`.
std::int32_t PsdReadPattern(PsdDocument* doc, std::int64_t end);

}  // namespace file
