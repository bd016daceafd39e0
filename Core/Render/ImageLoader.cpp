/*
 * Chooses a decoder, opens it on the caller's stream and hands it over only if the open succeeds.
 * A raw layer description takes precedence over the extension. An unknown extension and a failed
 * allocation both end as null before Open is tried.
 */
#include "Core/Render/ImageLoader.h"

#include <new>

#include "Core/Base/ImageInfo.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageDataDDS.h"
#include "Core/Render/ImageDataDevil.h"
#include "Core/Render/ImageDataRaw.h"

namespace render {

ImageData* ImageLoader::CreateImageData(base::Stream* stream, const base::WString& extension,
                                        const base::ImageInfo* info) {
    ImageData* data = nullptr;
    if (info != nullptr && info->raw) {
        data = new (std::nothrow) ImageDataRaw(*info);
    } else {
        const base::WString head = extension.substr(0, 4);
        if (head == u".dds") {
            data = new (std::nothrow) ImageDataDDS;
        } else if (head == u".bmp" || head == u".gif" || head == u".jpg" || head == u".png" ||
                   head == u".tga") {
            data = new (std::nothrow) ImageDataDevil;
        }
    }
    if (data == nullptr) return nullptr;
    if (data->Open(stream, extension) != RESULT_OK) {
        // The decoder is still owned here, so a failed open must free it.
        delete data;
        return nullptr;
    }
    return data;
}

}  // namespace render
