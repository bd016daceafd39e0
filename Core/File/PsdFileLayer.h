#pragma once
// One layer of a Photoshop file as a container sees it: its description and
// the parser's record it came from (owned by the parsed document).
#include <cstdint>

#include "Core/Base/ImageInfo.h"
#include "Core/File/PsdLayerRecord.h"

namespace file {

class PsdFileLayer : public base::ImageInfo {
public:
    PsdFileLayer() = default;
    // The record's rectangle, opacity and the index, raw pixels, at the layout
    // scale. A name holding "|box" gives a rectangle without an image; one
    // holding "|center" gives the rectangle's centre point without an image.
    PsdFileLayer(const PsdLayerRecord* record, const base::WString& name, std::int32_t index, float scale);

    const PsdLayerRecord* GetRecord() const { return mRecord; }

private:
    const PsdLayerRecord* mRecord = nullptr;
};

}  // namespace file
