/*
 * Decodes a complete image file through DevIL and hands the pixels out as 32-bit words. Open
 * starts the library, checks and loads the file, converts it and keeps a pointer into the
 * library's memory. Decode copies from that pointer and closes, so each successful Open serves one
 * Decode. Failures in either also end in Close. The library and the set of its blocks are shared
 * by the whole process, so a second decoder must not be opened while one is live.
 */
#include "Core/Render/ImageDataDevil.h"

#include <IL/il.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

#include "Core/Render/GifFirstFrame.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageDecodeLog.h"
#include "Core/Render/ImageFileCheck.h"

namespace render {

namespace {

// Alpha at or above this makes a pixel solid.
constexpr std::uint8_t kSolidAlpha = 50;

ILenum TypeOfExtension(const base::WString& extension) {
    // Only the first four characters count, dot included, so ".pngx" is still taken as PNG.
    const base::WString head = extension.substr(0, 4);
    if (head == u".bmp") return IL_BMP;
    if (head == u".dds") return IL_DDS;
    if (head == u".gif") return IL_GIF;
    if (head == u".jpg") return IL_JPG;
    if (head == u".png") return IL_PNG;
    if (head == u".tga") return IL_TGA;
    return IL_TYPE_UNKNOWN;
}

// Drains the library's error stack; true when anything was pending.
bool TakeErrors() {
    bool any = false;
    while (ilGetError() != IL_NO_ERROR) any = true;
    return any;
}

// DevIL converts colour-indexed pixels without checking the indices against
// the palette the file gave, and so reads past it: every index must name an entry.
bool PaletteIndicesFit() {
    if (ilGetInteger(IL_IMAGE_FORMAT) != IL_COLOUR_INDEX) return true;
    // The scan below treats each data byte as one index, so wider indices are refused.
    if (ilGetInteger(IL_PALETTE_TYPE) == IL_PAL_NONE || ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL) != 1)
        return false;
    const ILint colours = ilGetInteger(IL_PALETTE_NUM_COLS);
    const ILint size = ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
    const ILubyte* data = ilGetData();
    if (colours < 1 || size < 0 || data == nullptr) return false;
    // A byte cannot exceed 255, so a full palette needs no scan. With 16 colours, index 15 passes
    // and 16 fails.
    if (colours >= 256) return true;
    for (ILint i = 0; i < size; ++i) {
        if (data[i] >= colours) return false;
    }
    return true;
}

// Every block the library holds. It is initialised and shut down around each
// image, so what is still here after the shutdown was lost by the library.
std::unordered_set<void*>& LibraryBlocks() {
    static std::unordered_set<void*> blocks;
    return blocks;
}

void* ILAPIENTRY LibraryAlloc(const ILsizei size) {
    void* block = nullptr;
    // The library's own allocator aligns to 16 bytes; its converters may rely on it.
    if (posix_memalign(&block, 16, size > 0 ? static_cast<std::size_t>(size) : 1) != 0) return nullptr;
    LibraryBlocks().insert(block);
    return block;
}

void ILAPIENTRY LibraryFree(const void* CONST_RESTRICT block) {
    // A block that is not ours any more was released after a shutdown; it must not be freed twice.
    if (block == nullptr || LibraryBlocks().erase(const_cast<void*>(block)) == 0) return;
    std::free(const_cast<void*>(block));
}

void StartLibrary() {
    // The allocator is installed before the library starts, so blocks taken during initialisation
    // are tracked as well.
    ilSetMemory(&LibraryAlloc, &LibraryFree);
    ilInit();
}

void ShutDownLibrary() {
    // The library goes first, because it still uses and frees its own blocks while shutting down.
    // Only what remains in the set afterwards can be released here.
    ilShutDown();
    for (void* lost : LibraryBlocks()) std::free(lost);
    LibraryBlocks().clear();
}

}  // namespace

ImageDataDevil::~ImageDataDevil() { Close(); }

void ImageDataDevil::Close() {
    mPixels = nullptr;
    // Makes repeated calls harmless. Without this check, destroying a decoder that has already
    // closed would shut the library down under another one that is open.
    if (!mLibraryLive) return;
    if (mImageName != 0) {
        const ILuint name = mImageName;
        // The image has to be deleted while the library is still running.
        ilDeleteImages(1, &name);
        mImageName = 0;
    }
    ShutDownLibrary();
    mLibraryLive = false;
}

ZMResultEnum ImageDataDevil::Open(base::Stream* stream, const base::WString& extension) {
    // Releases whatever an earlier Open on the same object left behind.
    Close();
    StartLibrary();
    mLibraryLive = true;
    mStream = stream;
    mExtension = extension;
    ILuint name = 0;
    ilGenImages(1, &name);
    mImageName = name;
    ilBindImage(name);

    if (stream == nullptr) {
        Close();
        return RESULT_FAIL;
    }
    const std::uint32_t size = stream->GetSize();
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    // Reads from the very start, wherever the caller left the stream.
    if (buffer == nullptr || !stream->SeekTo(0) || stream->Read(buffer.get(), size) != size) {
        LogImageError(u"Image: the file cannot be read");
        Close();
        return RESULT_FAIL;
    }
    const ILenum type = TypeOfExtension(extension);
    // The raw bytes are checked before the library parses any of them.
    if (!CheckImageFile(type, buffer.get(), size)) {
        Close();
        return RESULT_FAIL;
    }
    std::vector<std::uint8_t> firstFrame;
    const void* file = buffer.get();
    ILuint fileSize = size;
    // A GIF is replaced by the bytes extracted for its first frame. The pointer leads into
    // firstFrame, which must stay unchanged until the load is over.
    if (type == IL_GIF) {
        if (!ExtractGifFirstFrame(buffer.get(), size, &firstFrame)) {
            LogImageError(u"Image: broken GIF frame");
            Close();
            return RESULT_FAIL;
        }
        file = firstFrame.data();
        fileSize = static_cast<ILuint>(firstFrame.size());
    }
    // Clears errors left from earlier calls, so the test after the load sees only what the load
    // reported.
    TakeErrors();
    const ILboolean loaded = ilLoadL(type, file, fileSize);
    // The load is done with the file's bytes, so this copy need not occupy memory during the
    // conversion.
    buffer.reset();
    firstFrame.clear();
    // TakeErrors stands first so that the error stack is emptied even when the load itself
    // returned false.
    if (TakeErrors() || loaded == IL_FALSE) {
        LogImageError(u"Image: the file cannot be decoded");
        Close();
        return RESULT_FAIL;
    }
    const ILint width = ilGetInteger(IL_IMAGE_WIDTH);
    const ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
    // Checked before the conversion, which allocates width * height * 4 bytes.
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension ||
        static_cast<std::int64_t>(width) * height > kMaxPixels) {
        LogImageError(u"Image: image size out of range");
        Close();
        return RESULT_FAIL;
    }
    // Must precede the conversion, which is the step that looks the indices up.
    if (!PaletteIndicesFit()) {
        LogImageError(u"Image: a colour index lies outside the palette");
        Close();
        return RESULT_FAIL;
    }
    if (ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) == IL_FALSE || TakeErrors()) {
        LogImageError(u"Image: the pixels cannot be converted");
        Close();
        return RESULT_FAIL;
    }
    mWidth = ilGetInteger(IL_IMAGE_WIDTH);
    mHeight = ilGetInteger(IL_IMAGE_HEIGHT);
    mBytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    mFlipped = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    mKind = KIND_ARGB;
    mLevelCount = 1;
    mPixels = ilGetData();
    // Decode walks mPixels without bounds checks of its own. The test below therefore insists on
    // an unchanged size, 3 or 4 bytes per pixel, and at least this many bytes of data.
    const std::int64_t need = static_cast<std::int64_t>(mWidth) * mHeight * mBytesPerPixel;
    if (TakeErrors() || mPixels == nullptr || mWidth != width || mHeight != height ||
        (mBytesPerPixel != 3 && mBytesPerPixel != 4) || ilGetInteger(IL_IMAGE_SIZE_OF_DATA) < need) {
        LogImageError(u"Image: the converted pixels are unusable");
        Close();
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

ZMResultEnum ImageDataDevil::Decode(std::int32_t pitch, void* bits, HitMask* mask) {
    // Dividing the pitch avoids overflow in width * 4: for width 10, a pitch of 40 passes and 39
    // gives 9 and fails. A refused call closes too, so a retry needs a new Open.
    if (mPixels == nullptr || bits == nullptr || pitch < 0 || pitch / 4 < mWidth) {
        Close();
        return RESULT_FAIL;
    }
    const std::uint32_t width = static_cast<std::uint32_t>(mWidth);
    const std::uint32_t height = static_cast<std::uint32_t>(mHeight);
    const std::size_t sourceStride =
        static_cast<std::size_t>(width) * static_cast<std::uint32_t>(mBytesPerPixel);
    std::uint8_t* out = static_cast<std::uint8_t*>(bits);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Bottom-up images are turned over while copying: with height 3, output row 0 comes from
        // source row 2.
        const std::uint32_t sourceRow = mFlipped ? height - 1 - y : y;
        const std::uint8_t* in = mPixels + sourceRow * sourceStride;
        for (std::uint32_t x = 0; x < width; ++x, in += mBytesPerPixel) {
            const std::uint32_t a = mBytesPerPixel == 4 ? in[3] : 255u;
            // Reorders red, green, blue, alpha bytes into one word: 11 22 33 FF in hex becomes
            // 0xFF112233. Three-byte pixels get full alpha and so are always solid.
            const std::uint32_t word = (a << 24) | (static_cast<std::uint32_t>(in[0]) << 16) |
                                       (static_cast<std::uint32_t>(in[1]) << 8) | in[2];
            std::memcpy(out + 4 * static_cast<std::size_t>(x), &word, 4);
            if (mask != nullptr) mask->Set(a >= kSolidAlpha, x + y * width);
        }
        out += pitch;
    }
    // The source pixels belong to the library, so it can be shut down only after the last row is
    // copied.
    Close();
    return RESULT_OK;
}

}  // namespace render
