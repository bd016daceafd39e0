#pragma once
// A parsed Photoshop file. Made only by PsdOpen / PsdOpenStream, which hand out
// a fully parsed document or nothing; released with PsdFree. Arrays are heap
// blocks owned by the document.
#include <cstdint>

#include "Core/File/PsdAlphaChannel.h"
#include "Core/File/PsdLayerRecord.h"
#include "Core/File/PsdPattern.h"

namespace base {
class Stream;
}

namespace file {

// Status codes of the parser: 0 success, negative failure.
enum PsdStatus : std::int32_t {
    PSD_OK = 0,
    PSD_ERR_NULL = -1,                    // null out argument / null document
    PSD_ERR_OPEN = -2,                    // null path, or the file cannot be opened
    PSD_ERR_ALLOC = -4,                   // a heap allocation failed
    PSD_ERR_SHORT = -5,                   // empty file, short header, channel data ends early
    PSD_ERR_TOO_LARGE = -6,               // decoded data beyond what a file of this size may carry
    PSD_ERR_OVERRUN = -7,                 // a length, count or offset runs past its section
    PSD_ERR_COLOR_SPACE = -15,            // colour record in space 3 to 6
    PSD_ERR_DEPTH = -18,                  // depth other than 1, 8, 16
    PSD_ERR_COLOR_MODE = -19,             // colour mode 5, 6 or above 9
    PSD_ERR_COMPRESSION = -20,            // compression other than 0 to 3
    PSD_ERR_BLEND_RANGES = -56,           // blending ranges shorter than their grey range
    PSD_ERR_INFLATE = -101,               // zip data that does not inflate
    PSD_ERR_SIGNATURE = -200,             // not "8BPS"
    PSD_ERR_VERSION = -201,               // version other than 1
    PSD_ERR_SIZE = -202,                  // width or height outside 1..30000
    PSD_ERR_CHANNELS = -203,              // channel count outside 1..56
    PSD_ERR_RESOURCE = -400,              // image resource block without "8BIM"
    PSD_ERR_THUMBNAIL = -401,             // thumbnail bytes missing or rejected by the decoder
    PSD_ERR_RECORD = -500,                // layer record without "8BIM" before its blend key
    PSD_ERR_LEVELS_VERSION = -503,        // "levl" version other than 2
    PSD_ERR_LEVELS_KEY = -505,            // "levl" extension without "Lvls"
    PSD_ERR_LEVELS_LENGTH = -506,         // "levl" records that do not fill their block
    PSD_ERR_LEVELS_EXTRA = -507,          // "Lvls" version other than 3
    PSD_ERR_CURVES_VERSION = -508,        // "curv" version other than 1 and 4
    PSD_ERR_CURVES_KEY = -509,            // "curv" extension without "Crv "
    PSD_ERR_CURVES_EXTRA = -510,          // "Crv " version other than 4
    PSD_ERR_HUE_VERSION = -511,           // "hue2" version other than 2
    PSD_ERR_SELECTIVE_VERSION = -512,     // "selc" version other than 1
    PSD_ERR_MIXER_VERSION = -513,         // "mixr" version other than 1
    PSD_ERR_PHOTO_FILTER_VERSION = -514,  // "phfl" version other than 2 and 3
    PSD_ERR_GRADIENT_MAP_VERSION = -515,  // "grdm" version other than 1 and 3
    PSD_ERR_EFFECTS_VERSION = -516,       // "lrFX" / "lfx2" versions
    PSD_ERR_EFFECT_SIGNATURE = -517,      // "lrFX" effect without "8BIM"
    PSD_ERR_EFFECT_KEY = -518,            // "lrFX" effect key missing or unknown
    PSD_ERR_COMMON_STATE = -519,          // "cmnS" version other than 0
    PSD_ERR_SHADOW_VERSION = -520,        // effect readers: these end one effect only
    PSD_ERR_OUTER_GLOW_VERSION = -521,
    PSD_ERR_INNER_GLOW_VERSION = -522,
    PSD_ERR_BEVEL_VERSION = -523,
    PSD_ERR_OVERLAY_VERSION = -524,
    PSD_ERR_SOLID_FILL_VERSION = -525,     // "SoCo" descriptor version other than 16
    PSD_ERR_GRADIENT_FILL_VERSION = -526,  // "GdFl" descriptor version other than 16
    PSD_ERR_TAGGED_BLOCK = -528,           // tagged block without "8BIM"
    PSD_ERR_SECTION_BLOCK = -529,          // "lsct" block of length 12 without "8BIM"
    PSD_ERR_PATTERN_FILL_VERSION = -530,   // "PtFl" descriptor version other than 16
    PSD_ERR_PATTERN_VERSION = -531,        // pattern version other than 1
    PSD_ERR_LAYER_RECT = -540,             // layer or mask rectangle of negative or excessive size
    PSD_ERR_LAYER_CHANNELS = -541,         // layer channel count outside 0..56
    PSD_ERR_LAYER_COUNT = -542,            // layer count that cannot be held (-32768)
    PSD_ERR_DESCRIPTOR_DEPTH = -543,       // descriptors nested deeper than any writer goes
};

// Limits of the format (a Photoshop file holds at most 30000 x 30000 pixels
// and 56 channels); layers may reach outside the canvas, so their own limit is wider.
constexpr std::int32_t kPsdMaxSide = 30000;
constexpr std::int32_t kPsdMaxChannels = 56;
constexpr std::int32_t kPsdMaxLayerSide = 300000;

struct PsdDocument {
    const char* path;          // as given to PsdOpen; not used after opening
    base::Stream* file;        // the stream being parsed; null after parsing
    std::uint8_t ownsFile;     // 1 when PsdOpen opened the stream itself
    std::uint8_t* readBuffer;  // 4096-byte read-ahead
    std::int32_t readBufferFill;
    std::int32_t readBufferPos;
    std::int32_t fileSize;
    std::int32_t position;  // logical offset: bytes read or skipped so far
    std::int32_t stage;     // 0 header .. 5 done

    // Bytes held in decoded blocks (pixels, planes, scratch) and the most they
    // may reach, set from the file's size at open.
    std::int64_t decodedBytes;
    std::int64_t decodedLimit;

    std::int32_t width, height;
    std::uint16_t channels;
    std::uint16_t depth;
    std::int32_t colorMode;  // 0 bitmap 1 grey 2 indexed 3 RGB 4 CMYK 7 multichannel 8 duotone 9 Lab
    std::int32_t paletteCount;
    std::uint32_t* palette;

    // Image resources.
    char caption[256];
    std::uint8_t hasResolution;
    float horizontalResolution, verticalResolution;
    std::int16_t horizontalResolutionUnit, widthUnit, verticalResolutionUnit, heightUnit;
    std::uint8_t hasDisplayInfo;
    std::uint32_t displayColor;
    std::int16_t displayOpacity;
    std::uint8_t displayKind;
    std::uint8_t hasAlphaChannelInfo;
    std::int16_t alphaChannelCount;
    std::int16_t colorChannelCount;
    PsdAlphaChannel* alphaChannels;
    std::int16_t targetLayer;
    std::uint8_t hasLayerGroups;
    std::int32_t layerGroupCount;
    std::int16_t* layerGroups;
    std::uint8_t hasThumbnail;
    std::uint32_t thumbnailFormat, thumbnailWidth, thumbnailHeight, thumbnailRowBytes, thumbnailTotalSize,
        thumbnailCompressedSize;
    std::int16_t thumbnailBitsPerPixel, thumbnailPlanes;
    std::uint32_t* thumbnailPixels;    // thumbnailPixelWidth x thumbnailPixelHeight
    std::int32_t thumbnailPixelWidth;  // the decoded JPEG's own size
    std::int32_t thumbnailPixelHeight;
    std::uint8_t hasVersionInfo;
    std::uint32_t version;
    std::uint8_t hasRealMergedData;
    std::int32_t writerNameLength;
    std::uint8_t* writerName;
    std::int32_t readerNameLength;
    std::uint8_t* readerName;
    std::uint32_t fileVersion;
    std::uint8_t rightsFlag;
    std::int32_t globalAngle;
    std::int32_t globalAltitude;
    std::uint8_t effectsVisible;
    std::int16_t indexedColorCount;  // valid palette entries; the palette's size without resource 1046
    std::int16_t transparentIndex;   // -1 without resource 1047

    // Layers.
    std::int16_t layerCount;
    PsdLayerRecord* layers;
    std::uint32_t globalMaskColor;
    std::int16_t globalMaskOpacity;
    std::uint8_t globalMaskKind;

    std::int32_t patternCapacity, patternCount;
    PsdPattern* patterns;

    std::uint32_t* mergedPixels;  // width x height ARGB

    // Decoding scratch.
    std::uint8_t* channelBuffer;
    std::int32_t channelBufferSize;
    std::uint8_t* packedBuffer;
    std::int32_t packedBufferSize;
    std::int32_t planeSize;
    std::int32_t planeStride;
    // End of the layer-information block being read: channel data may not reach past it.
    std::int32_t layerDataEnd;
};

}  // namespace file
