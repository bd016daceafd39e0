/*
 * Fills a layer's description from its parsed record, letting markers in the name turn it into a
 * bare rectangle or a point.
 */
#include "Core/File/PsdFileLayer.h"

namespace file {

namespace {

bool Holds(const base::WString& name, const char16_t* marker) {
    return name.find(marker) != base::WString::npos;
}

}  // namespace

PsdFileLayer::PsdFileLayer(const PsdLayerRecord* record, const base::WString& name, std::int32_t index,
                           float scale)
    : mRecord(record) {
    std::int32_t x = record->left;
    std::int32_t y = record->top;
    std::int32_t width = record->width;
    std::int32_t height = record->height;
    bool hasImage = true;
    // The name includes the group path, so a marker on a group affects every layer inside it.
    // "|box" wins when both are present.
    if (Holds(name, u"|box")) {
        hasImage = false;
    } else if (Holds(name, u"|center")) {
        // left + width / 2 never passes right, which is itself an int32
        x += width / 2;
        // Halves round down: top 20 with height 7 gives 23.
        y += height / 2;
        width = 0;
        height = 0;
        hasImage = false;
    }
    static_cast<base::ImageInfo&>(*this) =
        base::ImageInfo(name, x, y, width, height, record->opacity, index, hasImage, true, scale);
}

}  // namespace file
