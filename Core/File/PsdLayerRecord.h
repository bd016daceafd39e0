#pragma once
// One layer of a parsed Photoshop file, in file order (bottom-most first).
// Plain data: the record owns its arrays, released by PsdFreeLayerRecord.
#include <cstdint>

namespace file {

struct PsdChannelInfo {
    std::int16_t id;          // 0, 1, 2 ... colour; -1 transparency; -2 user mask; -3 real mask
    std::int32_t length;      // bytes of its data, the 2-byte compression field included
    std::uint8_t restricted;  // set by a "brst" block
};

// Most info entries a record keeps (adjustment, fill, type and effect blocks).
constexpr int kPsdMaxLayerInfo = 20;

struct PsdLayerRecord {
    std::int32_t kind;  // 0 plain layer, 1 section end, 2 group start, 3.. adjustment/fill
    std::int32_t top, left, bottom, right;
    std::int32_t width, height;

    std::int16_t channelCount;
    PsdChannelInfo* channelInfo;

    std::int32_t blendMode;
    std::uint8_t opacity;
    std::uint8_t clipping;
    std::uint8_t transparencyProtected;
    std::uint8_t visible;
    std::uint8_t obsoleteFlag;
    std::uint8_t pixelDataIrrelevant;

    // The user mask: the rectangle channel -2 was written for, and its pixels.
    std::int32_t maskTop, maskLeft, maskBottom, maskRight, maskWidth, maskHeight;
    std::uint8_t maskDefaultColor;
    std::uint8_t maskRelative, maskDisabled, maskInverted;
    std::uint8_t* maskPixels;  // maskWidth x maskHeight
    // The "real" mask of a mask block of 36 bytes or more (the user and vector
    // masks combined): its own flags, background and rectangle, channel -3's.
    std::int32_t realMaskTop, realMaskLeft, realMaskBottom, realMaskRight, realMaskWidth, realMaskHeight;
    std::uint8_t realMaskFlags;
    std::uint8_t realMaskDefaultColor;

    std::int16_t grayBlendRange[4];
    std::int32_t channelRangeCount;
    std::int16_t* channelRangeSourceBlack;
    std::int16_t* channelRangeSourceWhite;
    std::int16_t* channelRangeDestBlack;
    std::int16_t* channelRangeDestWhite;

    char name[264];         // the stored name bytes, zero-terminated
    std::uint32_t* pixels;  // width x height ARGB, rows from the top

    std::int32_t infoCount;
    std::int32_t infoTypes[kPsdMaxLayerInfo];
    void* infoData[kPsdMaxLayerInfo];
    std::uint8_t isAdjustment;
    std::uint8_t fillOpacity;

    std::int32_t unicodeNameLength;  // UTF-16 code units
    std::uint8_t* unicodeName;       // the units as stored (big-endian)
    std::int32_t nameSourceKey;
    std::int32_t layerId;
    std::int32_t layerVersion;
    std::uint8_t blendClipped;
    std::uint8_t blendInterior;
    std::uint8_t knockout;
    std::uint8_t protectTransparency, protectComposite, protectPosition;
    std::uint32_t sheetColor;
    std::int32_t referencePointX, referencePointY;
    std::uint8_t transparencyShapes;
    std::uint8_t layerMaskHidesEffects;
    std::uint8_t vectorMaskHidesEffects;
    std::int32_t sectionType;  // 0 other, 1 open folder, 2 closed folder, 3 section end
    std::int32_t sectionBlendMode;
    PsdLayerRecord* parent;  // the group a plain layer belongs to
};

}  // namespace file
