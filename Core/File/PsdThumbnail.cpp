// The JPEG thumbnail of image resources 1033/1036, decoded through libjpeg.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

// Progressive streams may carry any number of scans; a thumbnail needs few.
constexpr int kMaxScans = 256;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
void OutputMessage(j_common_ptr) {}

// A stream that ends early is a failure, not an image padded with grey.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
}

void Progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) ErrorExit(cinfo);
}

// Decodes the JPEG in `data` into ARGB pixels; all state lives in plain C
// objects because an error leaves through longjmp.
std::int32_t Decode(PsdDocument* doc, const std::uint8_t* data, std::uint32_t size, std::uint32_t** out) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    std::uint8_t* volatile image = nullptr;
    std::uint32_t* volatile pixels = nullptr;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = ErrorExit;
    err.base.output_message = OutputMessage;
    err.base.emit_message = EmitMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(image);
        std::free(pixels);
        return PsdFail(doc, PSD_ERR_THUMBNAIL, "thumbnail JPEG rejected");
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = Progress;
    cinfo.progress = &progress;
    // libjpeg's own working memory is bounded like every decoded block.
    cinfo.mem->max_memory_to_use = long(doc->decodedLimit - doc->decodedBytes > 0 ? doc->decodedLimit - doc->decodedBytes : 0);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    const std::int64_t w = cinfo.image_width, h = cinfo.image_height;
    std::int32_t status = PSD_OK;
    // Checked before libjpeg allocates anything for the image.
    std::int64_t bytes = w * h * 4;
    if (bytes > doc->decodedLimit - doc->decodedBytes) {
        jpeg_destroy_decompress(&cinfo);
        return PsdFail(doc, PSD_ERR_TOO_LARGE, "thumbnail larger than the file can carry");
    }
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    const J_COLOR_SPACE space = cinfo.out_color_space;
    if ((space != JCS_GRAYSCALE && space != JCS_RGB && space != JCS_CMYK) || components < 1 || components > 4)
        ErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    const int stored = components == 4 ? 4 : 3;
    image = static_cast<std::uint8_t*>(PsdAllocDecoded(doc, w * h * stored, &status));
    if (!image) {
        jpeg_destroy_decompress(&cinfo);
        return status;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* row = image + std::int64_t(cinfo.output_scanline) * w * stored;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        if (space == JCS_GRAYSCALE) {
            for (std::int64_t x = w - 1; x >= 0; --x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = row[x];
        } else if (space == JCS_CMYK) {
            for (std::int64_t x = 0; x < w; ++x) {
                std::uint8_t* p = row + 4 * x;
                unsigned c = p[0], m = p[1], y = p[2], k = p[3];
                if (cinfo.saw_Adobe_marker) {
                    p[0] = std::uint8_t(c * k / 255);
                    p[1] = std::uint8_t(m * k / 255);
                    p[2] = std::uint8_t(y * k / 255);
                } else {
                    p[0] = std::uint8_t((255 - c) * (255 - k) / 255);
                    p[1] = std::uint8_t((255 - m) * (255 - k) / 255);
                    p[2] = std::uint8_t((255 - y) * (255 - k) / 255);
                }
                p[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    pixels = static_cast<std::uint32_t*>(PsdAllocDecoded(doc, w * h * 4, &status));
    if (!pixels) {
        std::free(image);
        return status;
    }
    for (std::int64_t i = 0; i < w * h; ++i) {
        const std::uint8_t* p = image + i * stored;
        const std::uint32_t a = stored == 4 ? p[3] : 255u;
        pixels[i] = (a << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    std::free(image);
    doc->thumbnailPixelWidth = std::int32_t(w);
    doc->thumbnailPixelHeight = std::int32_t(h);
    *out = pixels;
    return PSD_OK;
}

}  // namespace

// The compressed bytes are read whole (the caller has checked them against
// their resource) and decoded from memory.
std::int32_t PsdReadThumbnail(std::uint32_t** outPixels, std::int32_t compressedLength, PsdDocument* doc) {
    *outPixels = nullptr;
    if (compressedLength <= 0) return PsdFail(doc, PSD_ERR_THUMBNAIL, "empty thumbnail");
    auto* data = static_cast<std::uint8_t*>(std::malloc(std::size_t(compressedLength)));
    if (!data) return PSD_ERR_ALLOC;
    if (PsdReadBytes(doc, data, compressedLength) < compressedLength) {
        std::free(data);
        return PsdFail(doc, PSD_ERR_THUMBNAIL, "thumbnail bytes missing");
    }
    std::int32_t status = Decode(doc, data, std::uint32_t(compressedLength), outPixels);
    std::free(data);
    return status;
}

}  // namespace file
