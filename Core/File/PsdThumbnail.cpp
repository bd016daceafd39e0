// The JPEG thumbnail of image resources 1033/1036, decoded through libjpeg in
// buffered-image mode from 4096-byte chunks through a fixed 32 KiB buffer, so
// the stream is never held whole.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

// Bytes read from the file for each Feed call; the last read may be shorter.
constexpr std::int32_t kChunkSize = 4096;
// Room for eight chunks, since libjpeg may leave bytes unread from one chunk to the next.
constexpr std::size_t kSourceSize = 32768;
// Progressive streams may carry any number of scans; a thumbnail needs few.
constexpr int kMaxScans = 256;
// Rounds in a row without new input or decoder progress after which FeedBody stops trying.
constexpr int kIdleAttempts = 3;

// base has to stay the first member: libjpeg hands back a pointer to it, and ErrorExit casts that
// to ErrorManager.
struct ErrorManager {
    jpeg_error_mgr base;
    // Armed by CreateLibjpeg and Feed, and valid only while one of them is running, so libjpeg
    // calls that can fail belong beneath those two.
    std::jmp_buf jump;
};

// A source that suspends libjpeg whenever its buffer runs dry; the decoder
// refills it from the next chunk.
struct ChunkSource {
    // First member for the same reason as in ErrorManager: the callbacks cast cinfo->src back to
    // ChunkSource.
    jpeg_source_mgr base;
    std::uint8_t* buffer;
    std::size_t pendingSkip;  // bytes libjpeg skipped past what was buffered
};

// Plain C state only: an error leaves through longjmp.
struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    ChunkSource source;
    jpeg_progress_mgr progress;
    int stage;  // 0 header, 1 start, 2 output passes, 3 finish, 4 done
    bool headerAttempted;
    // Keeps a resumed Advance from starting the same output pass twice.
    bool passStarted;
    // Null until the header is accepted and decompression has started; released by Destroy.
    std::uint8_t* image;  // width x height x stored bytes
    int stored;           // 4 with four output components, else 3
    std::int64_t width, height;
    PsdDocument* doc;
    std::int32_t failure;  // status when the decoder gave up for a reason of its own
};

// libjpeg requires that error_exit never returns. The jump runs no destructors, so functions
// between setjmp and here must hold only plain locals.
void ErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
void OutputMessage(j_common_ptr) {}
// Warnings are dropped, so damaged data that libjpeg can patch over does not fail the thumbnail.
void EmitMessage(j_common_ptr, int) {}

// libjpeg calls this while it works. Scan 256 is still accepted, scan 257 ends the decode as an
// error.
void Progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) ErrorExit(cinfo);
}

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<ChunkSource*>(cinfo->src)->pendingSkip = 0; }
// FALSE means no more data for now: libjpeg backs up to its last restart point and the running
// call reports suspension, which Advance answers by returning.
boolean FillInputBuffer(j_decompress_ptr) { return FALSE; }
// A skip may reach beyond the buffer. With 1000 bytes buffered and 3000 to skip, the buffer is
// emptied and pendingSkip becomes 2000, which FeedBody takes off the following chunks.
void SkipInputData(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<ChunkSource*>(cinfo->src);
    if (count <= 0) return;
    const std::size_t n = std::size_t(count);
    if (n <= src->base.bytes_in_buffer) {
        src->base.next_input_byte += n;
        src->base.bytes_in_buffer -= n;
    } else {
        src->pendingSkip += n - src->base.bytes_in_buffer;
        src->base.next_input_byte += src->base.bytes_in_buffer;
        src->base.bytes_in_buffer = 0;
    }
}
void TermSource(j_decompress_ptr) {}

void CheckScanningState(Decoder* d) {
    if (d->cinfo.global_state < 200 || d->cinfo.global_state > 210) {
        d->cinfo.err->msg_code = JERR_BAD_STATE;
        ErrorExit(reinterpret_cast<j_common_ptr>(&d->cinfo));
    }
}

// Turns freshly decoded rows into their stored form in place, so a row must pass through here
// exactly once per output pass.
void ConvertRows(Decoder* d, std::uint8_t* first, int count) {
    const std::int64_t w = d->width;
    for (int r = 0; r < count; ++r) {
        std::uint8_t* row = first + std::int64_t(r) * w * d->stored;
        switch (d->cinfo.out_color_space) {
            case JCS_GRAYSCALE:
                // Right to left, because the grey bytes sit at the start of the row they expand
                // into. Pixel 2 writes bytes 6 to 8 while bytes 0 and 1 still hold pixels 0 and 1;
                // the other direction would overwrite them unread.
                for (std::int64_t x = w - 1; x >= 0; --x)
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = row[x];
                break;
            case JCS_RGB:
                break;
            case JCS_CMYK:
                for (std::int64_t x = 0; x < w; ++x) {
                    std::uint8_t* p = row + 4 * x;
                    const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
                    // With the Adobe marker the inks are taken as inverted, 255 meaning none: c
                    // 200 and k 255 give red 200. Without it 0 means none: c 55 and k 0 give 200 *
                    // 255 / 255, again 200.
                    if (d->cinfo.saw_Adobe_marker) {
                        p[0] = std::uint8_t(c * k / 255);
                        p[1] = std::uint8_t(m * k / 255);
                        p[2] = std::uint8_t(y * k / 255);
                    } else {
                        p[0] = std::uint8_t((255 - c) * (255 - k) / 255);
                        p[1] = std::uint8_t((255 - m) * (255 - k) / 255);
                        p[2] = std::uint8_t((255 - y) * (255 - k) / 255);
                    }
                    // The black byte has been used up and becomes an opaque alpha, which
                    // PsdReadThumbnail reads back.
                    p[3] = 255;
                }
                break;
            default:
                ErrorExit(reinterpret_cast<j_common_ptr>(&d->cinfo));
        }
    }
}

// Moves the decoder on as far as the buffered bytes allow.
void Advance(Decoder* d) {
    // Each early return is a suspension that leaves stage and passStarted as they are, so the next
    // call repeats the libjpeg call that ran dry.
    jpeg_decompress_struct& cinfo = d->cinfo;
    if (d->stage == 0) {
        d->headerAttempted = true;
        const int r = jpeg_read_header(&cinfo, TRUE);
        if (r == JPEG_SUSPENDED) return;
        if (r != JPEG_HEADER_OK) ErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
        // The limit counts 8 bytes a pixel: up to 4 for the image here and 4 for the packed pixels
        // made at the end. 160 x 120 needs 153600. JPEG sides fit 16 bits, so the 64-bit product
        // cannot overflow.
        d->width = cinfo.image_width;
        d->height = cinfo.image_height;
        // Checked before libjpeg allocates anything for the image.
        if (d->width * d->height * 8 > d->doc->decodedLimit - d->doc->decodedBytes) {
            d->failure = PsdFail(d->doc, PSD_ERR_TOO_LARGE, "thumbnail larger than the file can carry");
            ErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
        }
        // Has to be set after the header is read and before jpeg_start_decompress, which picks the
        // decoding mode from it.
        cinfo.buffered_image = TRUE;
        d->stage = 1;
    }
    if (d->stage == 1) {
        if (!jpeg_start_decompress(&cinfo)) return;
        const int components = cinfo.output_components;
        if (components < 1 || components > 4 ||
            (cinfo.out_color_space != JCS_GRAYSCALE && cinfo.out_color_space != JCS_RGB &&
             cinfo.out_color_space != JCS_CMYK))
            ErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
        // Grey gets three bytes as well, which gives ConvertRows the room to expand its rows in
        // place.
        d->stored = components == 4 ? 4 : 3;
        std::int32_t status = PSD_OK;
        d->image =
            static_cast<std::uint8_t*>(PsdAllocDecoded(d->doc, d->width * d->height * d->stored, &status));
        // The status is kept in failure because the jump discards this frame; PsdReadThumbnail
        // returns it in place of the general thumbnail error.
        if (!d->image) {
            d->failure = status;
            ErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
        }
        d->stage = 2;
    }
    // Each pass redraws the whole image from the scans received so far, so a later pass overwrites
    // the coarser result of an earlier one.
    while (d->stage == 2) {
        if (!d->passStarted) {
            CheckScanningState(d);
            if (!jpeg_start_output(&cinfo, cinfo.input_scan_number)) return;
            d->passStarted = true;
        }
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[16];
            const int want = cinfo.rec_outbuf_height > 16 ? 16 : cinfo.rec_outbuf_height;
            // Taken before the read, since jpeg_read_scanlines moves output_scanline on.
            std::uint8_t* first = d->image + std::int64_t(cinfo.output_scanline) * d->width * d->stored;
            int count = 0;
            for (; count < want && cinfo.output_scanline + JDIMENSION(count) < cinfo.output_height; ++count)
                rows[count] = first + std::int64_t(count) * d->width * d->stored;
            const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, JDIMENSION(count));
            // No rows means suspension. When fewer rows come than were asked for, only those are
            // converted and the rest are requested again.
            if (got == 0) return;
            ConvertRows(d, first, int(got));
        }
        CheckScanningState(d);
        // If this suspends, passStarted stays true and output_scanline stays at the end, so the
        // next call skips the rows and comes straight back here.
        if (!jpeg_finish_output(&cinfo)) return;
        d->passStarted = false;
        // The image is final only when the input has ended and the pass just shown was for the
        // last scan; otherwise another pass follows.
        if (jpeg_input_complete(&cinfo) && cinfo.input_scan_number == cinfo.output_scan_number) d->stage = 3;
    }
    if (d->stage == 3) {
        if (!jpeg_finish_decompress(&cinfo)) return;
        d->stage = 4;
    }
}

// A fingerprint of the decoder's progress, to tell a stalled decoder.
std::uint64_t Mark(const Decoder* d) {
    // The fields do not overlap: buffered bytes reach 32768 at most, the scanline fits the 16 bits
    // from 24, and the scan number stays below bit 55.
    return (std::uint64_t(d->stage) << 56) ^ (std::uint64_t(d->passStarted) << 55) ^
           (std::uint64_t(d->cinfo.output_scanline) << 24) ^
           (std::uint64_t(d->cinfo.input_scan_number) << 40) ^ std::uint64_t(d->source.base.bytes_in_buffer);
}

void FeedBody(Decoder* d, const std::uint8_t* chunk, std::size_t length) {
    ChunkSource& src = d->source;
    // Drops the part of the chunk that libjpeg has already asked to skip; a skip longer than the
    // chunk carries over to the next.
    if (d->headerAttempted && src.pendingSkip > 0) {
        const std::size_t skip = src.pendingSkip < length ? src.pendingSkip : length;
        chunk += skip;
        length -= skip;
        src.pendingSkip -= skip;
    }
    int idle = 0;
    while (d->stage != 4) {
        // A suspended libjpeg expects its unread bytes again, so they move to the front and new
        // ones follow. The regions may overlap, hence memmove.
        if (src.base.bytes_in_buffer > 0 && src.base.next_input_byte != src.buffer)
            std::memmove(src.buffer, src.base.next_input_byte, src.base.bytes_in_buffer);
        src.base.next_input_byte = src.buffer;
        // With 30000 bytes unread there is room for 2768, so 1328 of a 4096-byte chunk wait for a
        // later round.
        const std::size_t room = kSourceSize - src.base.bytes_in_buffer;
        const std::size_t take = length < room ? length : room;
        std::memcpy(src.buffer + src.base.bytes_in_buffer, chunk, take);
        src.base.bytes_in_buffer += take;
        chunk += take;
        length -= take;
        // Taken after the refill, so a difference comes from libjpeg's work and not from the added
        // bytes.
        const std::uint64_t before = Mark(d);
        Advance(d);
        if (Mark(d) != before || take > 0) {
            idle = 0;
            continue;
        }
        if (++idle < kIdleAttempts) continue;
        // A full buffer that libjpeg cannot move on from (a marker longer than
        // the buffer) would never take the rest of the chunk.
        if (length > 0) ErrorExit(reinterpret_cast<j_common_ptr>(&d->cinfo));
        break;
    }
}

// Feeds one chunk; false when libjpeg rejects the stream.
bool Feed(Decoder* d, const std::uint8_t* chunk, std::size_t length) {
    // The work sits in FeedBody so that no local changed after setjmp is read here once the jump
    // has landed.
    if (setjmp(d->err.jump)) return false;
    FeedBody(d, chunk, length);
    return true;
}

bool CreateLibjpeg(Decoder* d) {
    if (setjmp(d->err.jump)) return false;
    // Clears cinfo except for the error manager, so err is set before this call and progress and
    // src after it.
    jpeg_create_decompress(&d->cinfo);
    return true;
}

// Works at whatever stage decoding stopped; libjpeg goes first because its state lies inside d.
void Destroy(Decoder* d) {
    jpeg_destroy_decompress(&d->cinfo);
    std::free(d->image);
    std::free(d->source.buffer);
    std::free(d);
}

Decoder* Create(PsdDocument* doc) {
    // Zeroed memory is the starting state: stage 0, no image, no failure.
    auto* d = static_cast<Decoder*>(std::calloc(1, sizeof(Decoder)));
    if (!d) return nullptr;
    d->source.buffer = static_cast<std::uint8_t*>(std::malloc(kSourceSize));
    if (!d->source.buffer) {
        std::free(d);
        return nullptr;
    }
    d->doc = doc;
    d->cinfo.err = jpeg_std_error(&d->err.base);
    d->err.base.error_exit = ErrorExit;
    d->err.base.output_message = OutputMessage;
    d->err.base.emit_message = EmitMessage;
    if (!CreateLibjpeg(d)) {
        std::free(d->source.buffer);
        std::free(d);
        return nullptr;
    }
    d->progress.progress_monitor = Progress;
    d->cinfo.progress = &d->progress;
    // libjpeg's own working memory (whole-image coefficients in buffered mode)
    // is bounded like every decoded block.
    const std::int64_t left = doc->decodedLimit - doc->decodedBytes;
    d->cinfo.mem->max_memory_to_use = long(left > 0 ? left : 1);
    d->source.base.init_source = InitSource;
    d->source.base.fill_input_buffer = FillInputBuffer;
    d->source.base.skip_input_data = SkipInputData;
    d->source.base.resync_to_restart = jpeg_resync_to_restart;
    d->source.base.term_source = TermSource;
    d->source.base.next_input_byte = d->source.buffer;
    d->source.base.bytes_in_buffer = 0;
    d->cinfo.src = &d->source.base;
    return d;
}

}  // namespace

// On failure outPixels stays null. A length of zero or less reads nothing and ends as incomplete.
std::int32_t PsdReadThumbnail(std::uint32_t** outPixels, std::int32_t compressedLength, PsdDocument* doc) {
    *outPixels = nullptr;
    auto* chunk = static_cast<std::uint8_t*>(std::malloc(kChunkSize));
    Decoder* d = chunk ? Create(doc) : nullptr;
    if (!d) {
        std::free(chunk);
        return PSD_ERR_ALLOC;
    }
    std::int32_t status = PSD_OK;
    // Reading goes on after the decoder is done, so a good stream is consumed to its full length;
    // Feed ignores the extra bytes.
    for (std::int32_t left = compressedLength; left > 0 && status == PSD_OK;) {
        const std::int32_t want = left < kChunkSize ? left : kChunkSize;
        const std::int32_t got = PsdReadBytes(doc, chunk, want);
        if (got <= 0)
            status = PsdFail(doc, PSD_ERR_THUMBNAIL, "thumbnail bytes missing");
        else if (!Feed(d, chunk, std::size_t(got)))
            status = d->failure ? d->failure : PsdFail(doc, PSD_ERR_THUMBNAIL, "thumbnail JPEG rejected");
        left -= got > 0 ? got : left;
    }
    // A stream that never reached its end is as unusable as a rejected one.
    if (status == PSD_OK && d->stage != 4)
        status = PsdFail(doc, PSD_ERR_THUMBNAIL, "thumbnail JPEG incomplete");
    if (status == PSD_OK) {
        const std::int64_t count = d->width * d->height;
        auto* pixels = static_cast<std::uint32_t*>(PsdAllocDecoded(doc, count * 4, &status));
        if (pixels) {
            for (std::int64_t i = 0; i < count; ++i) {
                const std::uint8_t* p = d->image + i * d->stored;
                const std::uint32_t a = d->stored == 4 ? p[3] : 255u;
                // Packs alpha, red, green and blue from the top byte down: 10, 20, 30 without
                // stored alpha becomes 0xFF0A141E.
                pixels[i] = (a << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
            }
            doc->thumbnailPixelWidth = std::int32_t(d->width);
            doc->thumbnailPixelHeight = std::int32_t(d->height);
            *outPixels = pixels;
        }
    }
    Destroy(d);
    std::free(chunk);
    return status;
}

}  // namespace file
