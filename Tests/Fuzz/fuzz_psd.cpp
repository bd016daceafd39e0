// The whole Photoshop reader over arbitrary bytes: every input is read or
// refused, never crashes, hangs or allocates past the bound tied to its size.
#include <cstddef>
#include <cstdint>

#include "Core/Base/MemoryStream.h"
#include "Core/File/PsdAdjustments.h"
#include "Core/File/PsdFills.h"
#include "Core/File/PsdReader.h"

// Opens the input as a document and, if it is accepted, reads the far ends of its layer pixels,
// pattern pixels and names, adjustment data and merged image before freeing it. Each read relies
// on the sizes stored beside the array, so a size larger than its buffer shows up as a bad access.
// The values go into one sum, and the return value depends on it, which keeps the reads from being
// optimized away.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    base::MemoryStream stream(data, std::uint32_t(size));
    file::PsdDocument* doc = nullptr;
    if (file::PsdOpenStream(&doc, &stream) != file::PSD_OK) return 0;
    // Touch what a caller reads, so that a wrong size shows up here.
    std::uint32_t sum = 0;
    for (int i = 0; i < doc->layerCount; ++i) {
        const file::PsdLayerRecord& r = doc->layers[i];
        // The first and last pixels stand for the whole: a 4 by 3 layer reads indexes 0 and 11.
        // Widening before multiplying avoids int overflow.
        if (r.pixels && r.width > 0 && r.height > 0)
            sum += r.pixels[0] + r.pixels[std::size_t(r.width) * std::size_t(r.height) - 1];
    }
    for (int i = 0; i < doc->patternCount; ++i) {
        const file::PsdPattern& p = doc->patterns[i];
        if (p.patternPixels)
            sum += p.patternPixels[std::size_t(p.patternWidth) * std::size_t(p.patternHeight) - 1];
        // The name takes two elements per unit of length, so length 3 ends at index 5.
        if (p.nameLength > 0) sum += p.patternName[2 * std::size_t(p.nameLength) - 1];
    }
    for (int i = 0; i < doc->layerCount; ++i) {
        const file::PsdLayerRecord& r = doc->layers[i];
        for (int k = 0; k < r.infoCount; ++k) {
            // The entry in infoTypes tells which struct the untyped infoData pointer at the same
            // index holds.
            if (r.infoTypes[k] == file::PSD_INFO_LEVELS) {
                auto* l = static_cast<const file::PsdLevels*>(r.infoData[k]);
                if (l->extraCount > 0) sum += std::uint32_t(l->extraLevels[l->extraCount - 1].inputBlack);
            } else if (r.infoTypes[k] == file::PSD_INFO_GRADIENT_FILL) {
                auto* g = static_cast<const file::PsdGradientFill*>(r.infoData[k]);
                if (g->gradient.colorStopCount > 0)
                    sum += g->gradient.colorStops[g->gradient.colorStopCount - 1].color;
            }
        }
    }
    if (doc->mergedPixels) sum += doc->mergedPixels[std::size_t(doc->width) * std::size_t(doc->height) - 1];
    file::PsdFree(doc);
    return sum == 0x12345678u ? 1 : 0;
}
