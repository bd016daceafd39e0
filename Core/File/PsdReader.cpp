// Entry of the Photoshop parser: opening, the section loop, the header, the
// colour-mode data, the reading primitives and the shared helpers.
#include "Core/File/PsdReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/String.h"
#include "Core/File/PsdColor.h"
#include "Core/File/PsdInternal.h"

namespace file {

namespace {

// Refills fetch up to this many bytes at a time. PsdReadBytes sends anything larger straight to
// the caller's memory instead.
constexpr std::int32_t kReadBufferSize = 4096;
// Decoded data a file may produce: a fixed allowance plus a multiple of its
// size generous enough for zip's best ratio with one plane widened to ARGB.
constexpr std::int64_t kDecodedFloor = 32ll << 20;
constexpr std::int64_t kDecodedPerFileByte = 4096;

base::Stream* OpenFileStream(const char* path) {
    auto* stream = new base::FileStream();
    if (stream->Open(base::ToWide(base::ENCODING_ANSI, path), file::FileHandleWin32::ACCESS_READ,
                     file::FileHandleWin32::OPEN_EXISTING_CODE) != RESULT_OK) {
        delete stream;
        return nullptr;
    }
    return stream;
}

std::int32_t ParseInto(PsdDocument* doc) {
    // The size is tested while still unsigned, because fileSize, position and the seek offsets are
    // signed 32-bit values and would turn negative from 2 GiB on.
    std::uint32_t size = doc->file->GetSize();
    if (size > 0x7FFFFFFFu) return PsdFail(doc, PSD_ERR_TOO_LARGE, "file of 2 GiB or more");
    // A caller's stream may arrive at any offset, while the zeroed document starts at position 0,
    // so the two are brought into line here.
    doc->file->Seek(0, 0);
    doc->fileSize = std::int32_t(size);
    // A 1000-byte file, for example, may decode to 33,554,432 + 4,096,000 = 37,650,432 bytes.
    // PsdAllocDecoded enforces the limit.
    doc->decodedLimit = kDecodedFloor + kDecodedPerFileByte * std::int64_t(size);
    doc->stage = 0;
    return PsdParseSections(doc);
}

std::int32_t Open(PsdDocument** out, base::Stream* stream, bool owns, const char* path) {
    // Zeroed memory leaves every pointer null and every count 0, which PsdFree relies on when a
    // section fails halfway.
    auto* doc = static_cast<PsdDocument*>(std::calloc(1, sizeof(PsdDocument)));
    if (!doc) {
        // An owned stream must be released on every failing exit. Here no document exists yet
        // through which PsdCloseFile could do it.
        if (owns) delete stream;
        return PSD_ERR_ALLOC;
    }
    doc->path = path;
    doc->file = stream;
    doc->ownsFile = owns ? 1 : 0;
    // 0 would name the first palette entry, so -1 stands for no transparent index until resource
    // 1047 supplies one.
    doc->transparentIndex = -1;
    std::int32_t status = ParseInto(doc);
    if (status != PSD_OK) {
        char message[320];
        std::snprintf(message, sizeof message, "psd: cannot read %s: status %d", path ? path : "(stream)",
                      int(status));
        PsdLogError(message);
        PsdFree(doc);
        return status;
    }
    // Parsing is complete, so the stream and read buffer go before the document is handed out. A
    // caller's stream is only forgotten, not deleted.
    PsdCloseFile(doc);
    // The path is borrowed from the caller and may not outlive the call, so the finished document
    // must not keep it.
    doc->path = nullptr;
    *out = doc;
    return PSD_OK;
}

}  // namespace

void PsdLogError(const char* message) { ZM_LOG(u"%s\n", base::ToWide(base::ENCODING_UTF8, message)); }

// Returns the code it was given, so a caller can log and leave in one statement. The offset is the
// read position, which usually lies just after the offending field.
std::int32_t PsdFail(const PsdDocument* doc, std::int32_t code, const char* what) {
    char message[320];
    std::snprintf(message, sizeof message, "psd: %s at offset %d (status %d)", what,
                  doc ? int(doc->position) : 0, int(code));
    PsdLogError(message);
    return code;
}

// The limit applies to the running total, not to one block: with a limit of 37,650,432, a first
// block of 30,000,000 is granted and a second of 10,000,000 is refused. The range tests come first
// and keep the sum from overflowing. A request for 0 bytes still gets a one-byte block, so null
// always means failure, with the reason in *status.
void* PsdAllocDecoded(PsdDocument* doc, std::int64_t bytes, std::int32_t* status) {
    if (bytes < 0 || bytes > 0x7FFFFFFFll || doc->decodedBytes + bytes > doc->decodedLimit) {
        *status = PsdFail(doc, PSD_ERR_TOO_LARGE, "decoded data larger than the file can carry");
        return nullptr;
    }
    void* block = std::calloc(1, bytes > 0 ? std::size_t(bytes) : 1);
    if (!block) {
        *status = PSD_ERR_ALLOC;
        return nullptr;
    }
    doc->decodedBytes += bytes;
    *status = PSD_OK;
    return block;
}

void* PsdAllocTable(std::int64_t count, std::size_t elementSize) {
    // Dividing the limit avoids a product that could overflow: with 4-byte elements the largest
    // accepted count is 536,870,911.
    if (count < 0 || std::uint64_t(count) > 0x7FFFFFFFull / (elementSize ? elementSize : 1)) return nullptr;
    // A count of 0 still yields one element, so callers can treat null as failure without a
    // special case.
    return std::calloc(count > 0 ? std::size_t(count) : 1, elementSize);
}

// Never negative, and cut to the file: at position 900 of a 1000-byte file, an end of 1200 leaves
// 100 bytes and an end of 800 leaves 0.
std::int64_t PsdRemaining(const PsdDocument* doc, std::int64_t end) {
    if (end > doc->fileSize) end = doc->fileSize;
    return end > doc->position ? end - doc->position : 0;
}

void PsdSeekTo(PsdDocument* doc, std::int64_t offset) {
    if (offset < 0) offset = 0;
    if (offset > doc->fileSize) offset = doc->fileSize;
    if (offset == doc->position) return;
    std::int64_t ahead = offset - doc->position;
    // A short step forward stays inside the bytes already held and only moves the buffer index:
    // with 4096 bytes filled and 100 used, a seek 200 ahead sets the index to 300 without touching
    // the stream.
    if (ahead > 0 && ahead <= doc->readBufferFill - doc->readBufferPos) {
        doc->readBufferPos += std::int32_t(ahead);
        doc->position = std::int32_t(offset);
        return;
    }
    // Any other move, including every backward one, makes the held bytes belong to the wrong
    // offset, so they are dropped before the stream seeks.
    doc->readBufferFill = doc->readBufferPos = 0;
    std::uint32_t reached = doc->file ? doc->file->Seek(std::int32_t(offset), 0) : 0;
    // The position follows what the stream reports rather than what was asked, capped at the file
    // size.
    doc->position = std::int32_t(reached > std::uint32_t(doc->fileSize) ? doc->fileSize : reached);
}

std::int32_t PsdOpen(PsdDocument** out, const char* path) {
    if (!out) return PSD_ERR_NULL;
    *out = nullptr;
    if (!path) return PSD_ERR_OPEN;
    base::Stream* stream = OpenFileStream(path);
    if (!stream) return PSD_ERR_OPEN;
    return Open(out, stream, true, path);
}

std::int32_t PsdOpenStream(PsdDocument** out, base::Stream* stream) {
    if (!out) return PSD_ERR_NULL;
    *out = nullptr;
    if (!stream) return PSD_ERR_OPEN;
    return Open(out, stream, false, nullptr);
}

std::int32_t PsdFree(PsdDocument* doc) {
    if (!doc) return PSD_ERR_NULL;
    std::free(doc->palette);
    PsdFreeImageResources(doc);
    PsdFreeLayers(doc);
    std::free(doc->mergedPixels);
    std::free(doc->channelBuffer);
    // After a successful open this has already run once. It does nothing harmful again, because it
    // leaves null pointers and a cleared ownership flag behind.
    PsdCloseFile(doc);
    std::free(doc);
    return PSD_OK;
}

void PsdCloseFile(PsdDocument* doc) {
    std::free(doc->readBuffer);
    doc->readBuffer = nullptr;
    doc->readBufferFill = doc->readBufferPos = 0;
    if (doc->ownsFile) delete doc->file;
    doc->file = nullptr;
    doc->ownsFile = 0;
}

std::int32_t PsdParseSections(PsdDocument* doc) {
    if (doc->fileSize <= 0) return PsdFail(doc, PSD_ERR_SHORT, "empty file");
    while (doc->fileSize > 0) {
        std::int32_t status = PSD_OK;
        // The sections have no directory and are found only by following one another, so each
        // reader must leave the position at the start of the next. Stage 5 reaches the default
        // case, which is the normal way out.
        switch (doc->stage) {
            case 0:
                status = PsdReadHeader(doc);
                break;
            case 1:
                status = PsdReadColorModeData(doc);
                break;
            case 2:
                status = PsdReadImageResources(doc);
                break;
            case 3:
                status = PsdReadLayerAndMask(doc);
                break;
            case 4:
                status = PsdReadImageData(doc);
                break;
            default:
                return PSD_OK;
        }
        if (status != PSD_OK) return status;
        // Advanced only after success, so a failed document still names the section that stopped
        // it.
        ++doc->stage;
    }
    return PSD_OK;
}

std::int32_t PsdReadHeader(PsdDocument* doc) {
    std::uint8_t h[26];
    if (PsdReadBytes(doc, h, 26) < 26) return PsdFail(doc, PSD_ERR_SHORT, "header shorter than 26 bytes");
    // Numbers in the file are big-endian and are assembled byte by byte, independent of the host's
    // order. The argument is an offset into the header; bytes 6 to 11 are not examined.
    auto u16 = [&](int at) { return std::uint16_t((h[at] << 8) | h[at + 1]); };
    auto u32 = [&](int at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) |
               (std::uint32_t(h[at + 2]) << 8) | h[at + 3];
    };
    if (std::memcmp(h, "8BPS", 4) != 0) return PsdFail(doc, PSD_ERR_SIGNATURE, "not a Photoshop file");
    if (u16(4) != 1) return PsdFail(doc, PSD_ERR_VERSION, "unsupported version");
    doc->channels = u16(12);
    // All channels count as colour until SetUpAlphaTable moves some of them to the alpha table.
    doc->colorChannelCount = std::int16_t(doc->channels);
    // A side of 2^31 or more turns negative in the cast and is refused by the range test below.
    doc->height = std::int32_t(u32(14));
    doc->width = std::int32_t(u32(18));
    doc->depth = u16(22);
    std::uint16_t mode = u16(24);
    if (doc->depth != 1 && doc->depth != 8 && doc->depth != 16)
        return PsdFail(doc, PSD_ERR_DEPTH, "unsupported depth");
    if (mode > 9 || mode == 5 || mode == 6)
        return PsdFail(doc, PSD_ERR_COLOR_MODE, "unsupported colour mode");
    doc->colorMode = mode;
    if (doc->width < 1 || doc->width > kPsdMaxSide || doc->height < 1 || doc->height > kPsdMaxSide)
        return PsdFail(doc, PSD_ERR_SIZE, "image size out of range");
    if (doc->channels < 1 || doc->channels > kPsdMaxChannels)
        return PsdFail(doc, PSD_ERR_CHANNELS, "channel count out of range");
    return PSD_OK;
}

std::int32_t PsdReadColorModeData(PsdDocument* doc) {
    std::int32_t length = std::int32_t(PsdReadU32(doc));
    if (length <= 0) return PSD_OK;
    if (length > PsdRemaining(doc, doc->fileSize))
        return PsdFail(doc, PSD_ERR_OVERRUN, "colour-mode data runs past the file");
    // The end is fixed before reading, so bytes beyond whole triples are passed over: a length of
    // 770 gives 256 entries from 768 bytes, and the last 2 are skipped.
    std::int64_t end = std::int64_t(doc->position) + length;
    std::int32_t count = length / 3;
    auto* planes = static_cast<std::uint8_t*>(PsdAllocTable(std::int64_t(count) * 3, 1));
    doc->palette = static_cast<std::uint32_t*>(PsdAllocTable(count, sizeof(std::uint32_t)));
    // Either allocation may be the one that succeeded, so both are freed. The palette is nulled
    // because PsdFree will free it again.
    if (!planes || !doc->palette) {
        std::free(planes);
        std::free(doc->palette);
        doc->palette = nullptr;
        return PSD_ERR_ALLOC;
    }
    PsdReadBytes(doc, planes, count * 3);
    // The table is planar, with all reds first, then greens, then blues. With 256 entries, entry 1
    // takes bytes 1, 257 and 513 and becomes opaque ARGB.
    for (std::int32_t i = 0; i < count; ++i)
        doc->palette[i] = 0xFF000000u | (std::uint32_t(planes[i]) << 16) |
                          (std::uint32_t(planes[count + i]) << 8) | planes[2 * count + i];
    doc->paletteCount = count;
    std::free(planes);
    PsdSeekTo(doc, end);
    return PSD_OK;
}

// Returns the number of bytes delivered, which may be less than asked, so callers needing all of
// them must compare. Held bytes go first, then a small remainder comes through a refill and a
// large one directly. With 100 held, a request for 300 takes those and 200 from a new fill; a
// request for 5000 takes them and reads 4900 directly.
std::int32_t PsdReadBytes(PsdDocument* doc, void* destination, std::int32_t count) {
    if (!destination || count <= 0 || !doc->file) return 0;
    std::int64_t left = std::int64_t(doc->fileSize) - doc->position;
    if (count > left) count = std::int32_t(left > 0 ? left : 0);
    if (count == 0) return 0;
    if (!doc->readBuffer) {
        doc->readBuffer = static_cast<std::uint8_t*>(std::malloc(kReadBufferSize));
        if (!doc->readBuffer) return 0;
        doc->readBufferFill = doc->readBufferPos = 0;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    std::int32_t delivered = 0;
    std::int32_t held = doc->readBufferFill - doc->readBufferPos;
    if (held > 0 && count >= held) {
        std::memcpy(out, doc->readBuffer + doc->readBufferPos, std::size_t(held));
        doc->readBufferPos = doc->readBufferFill;
        delivered = held;
        count -= held;
        held = 0;
    }
    if (count <= kReadBufferSize) {
        // Bytes are still held only when the request was smaller than the holding, so the buffer
        // alone satisfies it.
        if (held > 0) {
            std::memcpy(out + delivered, doc->readBuffer + doc->readBufferPos, std::size_t(count));
            doc->readBufferPos += count;
            delivered += count;
        } else if (count > 0) {
            std::uint32_t got = doc->file->Read(doc->readBuffer, kReadBufferSize);
            // A result larger than the request is taken as a failed read, which keeps the fill
            // count within the buffer.
            if (got > std::uint32_t(kReadBufferSize)) got = 0;
            doc->readBufferFill = std::int32_t(got);
            std::int32_t take = count < doc->readBufferFill ? count : doc->readBufferFill;
            std::memcpy(out + delivered, doc->readBuffer, std::size_t(take));
            doc->readBufferPos = take;
            delivered += take;
        }
    } else {
        std::uint32_t got = doc->file->Read(out + delivered, std::uint32_t(count));
        if (got > std::uint32_t(count)) got = 0;
        delivered += std::int32_t(got);
        doc->readBufferFill = doc->readBufferPos = 0;
    }
    // Counts bytes handed to callers, not bytes fetched: after a refill the stream itself may
    // stand up to a buffer further on.
    doc->position += delivered;
    return delivered;
}

// Returns the distance really moved, which is shorter than asked at the end of the file.
std::int32_t PsdSkip(PsdDocument* doc, std::int32_t count) {
    if (count < 1) return 0;
    std::int32_t from = doc->position;
    PsdSeekTo(doc, std::int64_t(from) + count);
    return doc->position - from;
}

std::uint8_t PsdReadBool(PsdDocument* doc) { return PsdReadByte(doc) != 0 ? 1 : 0; }

std::uint8_t PsdReadByte(PsdDocument* doc) {
    std::uint8_t b = 0;
    return PsdReadBytes(doc, &b, 1) == 1 ? b : 0;
}

std::uint16_t PsdReadU16(PsdDocument* doc) {
    std::uint8_t b[2];
    if (PsdReadBytes(doc, b, 2) < 2) return 0;
    return std::uint16_t((b[0] << 8) | b[1]);
}

std::uint32_t PsdReadU32(PsdDocument* doc) {
    std::uint8_t b[4];
    if (PsdReadBytes(doc, b, 4) < 4) return 0;
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

double PsdReadDouble(PsdDocument* doc) {
    std::uint8_t b[8];
    if (PsdReadBytes(doc, b, 8) < 8) return 0.0;
    std::uint64_t bits = 0;
    // The first byte ends up highest, so 3F F0 followed by six zero bytes gives 1.0 once the bits
    // are copied into the double.
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t PsdReadColor(PsdDocument* doc) {
    std::int16_t space = std::int16_t(PsdReadU16(doc));
    std::int16_t c[4];
    // Only the high byte of each 16-bit component is kept, as a signed value: 0x7F00 becomes 127
    // and 0xFF00 becomes -1.
    for (auto& v : c) v = std::int16_t(std::int8_t(PsdReadU16(doc) >> 8));
    // Tested after the components are read, so ten bytes are consumed whatever the space. The
    // fallback is white with zero alpha.
    if (std::uint16_t(space) > 7) return 0x00FFFFFFu;
    std::uint32_t argb = 0;
    if (PsdColorToArgb(space, c, &argb) != PSD_OK) return 0x00FFFFFFu;
    return argb;
}

std::int32_t PsdReadBlendMode(PsdDocument* doc) { return PsdBlendModeFromKey(PsdReadU32(doc)); }

}  // namespace file
