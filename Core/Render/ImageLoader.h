#pragma once
// Picks the decoder for an image: raw pixels for a layer that says so, the own
// DDS reader for ".dds", DevIL for ".bmp", ".gif", ".jpg", ".png" and ".tga".
// The first four characters of the extension decide, case-sensitively, so
// ".PNG" and ".jpeg" have no decoder. No state of its own.
#include "Core/Base/Singletone.h"
#include "Core/Base/Stream.h"
#include "Core/Base/String.h"

namespace base {
class ImageInfo;
}

namespace render {

class ImageData;

class ImageLoader : public base::Singletone<ImageLoader> {
public:
    ImageLoader() = default;

    // A new, opened decoder owned by the caller, or null (no decoder for the
    // extension, or the open failed). The stream stays the caller's and must
    // live until the decoder has decoded. info: the layer's description when
    // the image comes from a layered-image container, else null.
    ImageData* CreateImageData(base::Stream* stream, const base::WString& extension,
                               const base::ImageInfo* info);
};

}  // namespace render
