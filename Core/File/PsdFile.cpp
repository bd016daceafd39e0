/*
 * Parses a Photoshop file once and serves its layers by full name or by list position, with pixels
 * handed out as memory streams. The constructor does all the work: it takes a stream from the
 * owner, parses it and lets BuildLayers fill the map and the list, which the query methods then
 * only read. List entries point into the map, and map entries point into the parsed document, so
 * the document must live as long as any layer is in use.
 */
#include "Core/File/PsdFile.h"

#include <cstring>
#include <memory>

#include "Core/Base/Log.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/FileContainer.h"
#include "Core/File/Path.h"
#include "Core/File/PsdReader.h"

namespace file {

PsdFile::PsdFile(const base::WString& path, Container* owner) : ImageContainer(path, owner) {
    if (owner == nullptr) return;
    // The stream is destroyed when the constructor returns, so the document cannot go on reading
    // from it.
    std::unique_ptr<base::Stream> stream(owner->OpenStream(path));
    if (stream == nullptr) return;
    PsdDocument* document = nullptr;
    if (PsdOpenStream(&document, stream.get()) != PSD_OK || document == nullptr) return;
    mDocument = document;
    BuildLayers();
}

PsdFile::~PsdFile() {
    // From here the layers' record pointers dangle; the clears below only destroy the layers and
    // never follow them.
    if (mDocument != nullptr) PsdFree(mDocument);
    mList.clear();
    mLayers.clear();
}

ImageContainer* PsdFile::Open(const base::WString& path, FileContainer* owner) {
    auto* file = new (std::nothrow) PsdFile(path, owner);
    if (file != nullptr && file->IsOpen()) return file;
    ZM_LOG(u"Cannot read the Photoshop file '%s'.\n", path);
    delete file;
    return nullptr;
}

// With records 4 "menu" (kind 2), 3 "play", 2 (kind 1) and 1 "bg", the list becomes "menu/play"
// with index 3, then "bg" with index 1.
void PsdFile::BuildLayers() {
    const float scale = GetLayoutScale();
    const std::int32_t count = mDocument->layers != nullptr ? mDocument->layerCount : 0;
    std::vector<base::String> groups;
    // The bottom-most record (index 0) is the canvas backdrop of every layout
    // and never a layer.
    for (std::int32_t i = count - 1; i >= 1; --i) {
        const PsdLayerRecord& record = mDocument->layers[i];
        const base::String own(record.name, strnlen(record.name, sizeof(record.name)));
        if (record.kind == 2) {
            groups.push_back(own);
            continue;
        }
        if (record.kind == 1) {
            // A group end without an open group is ignored, since popping an empty vector is
            // undefined.
            if (!groups.empty()) groups.pop_back();
            continue;
        }
        base::String full;
        for (const base::String& group : groups) full += group + "/";
        full += own;
        const base::WString name = base::ToWide(base::ENCODING_ANSI, full);
        auto found = mLayers.find(name);
        if (found == mLayers.end())
            found = mLayers.emplace(name, PsdFileLayer(&record, name, i, scale)).first;
        // Map nodes never move on insertion, so this address stays valid. Two records named "bg"
        // give two list entries pointing at one layer.
        mList.push_back(&found->second);
    }
}

base::Stream* PsdFile::OpenStream(const base::WString& name) {
    auto found = mLayers.find(name);
    if (found == mLayers.end()) return nullptr;
    const PsdLayerRecord* record = found->second.GetRecord();
    // Widened before multiplying: 40000 x 40000 x 4 is 6,400,000,000, which 32 bits cannot hold
    // and the next check refuses. A layer without pixels asks for zero bytes instead of failing.
    const std::uint64_t bytes = record->pixels != nullptr && record->width > 0 && record->height > 0
                                    ? std::uint64_t(record->width) * std::uint64_t(record->height) * 4u
                                    : 0u;
    if (bytes > 0xFFFFFFFFu) return nullptr;
    auto* stream = new (std::nothrow) base::MemoryStream(record->pixels, static_cast<std::uint32_t>(bytes));
    if (stream != nullptr && stream->GetSize() != bytes) {
        delete stream;
        return nullptr;
    }
    return stream;
}

base::StreamCreator* PsdFile::CreateStreamCreator(const base::WString&) { return nullptr; }

ImageFileInfo* PsdFile::GetImageFileInfo(const base::WString& name, const char16_t* const* extensions,
                                         std::uint32_t count, std::uint32_t* outIndex) {
    auto found = mLayers.find(name);
    if (found == mLayers.end()) return nullptr;
    if (outIndex != nullptr && extensions != nullptr) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (extensions[i] != nullptr && extensions[i][0] == u'\0') *outIndex = i;
        }
    }
    // The index may already be stored when this allocation fails and null is returned.
    return new (std::nothrow) ImageFileInfo(GetNameWithoutExtension(name), name, this, 1, found->second);
}

const base::ImageInfo* PsdFile::FindLayer(const base::WString& name) {
    auto found = mLayers.find(name);
    return found != mLayers.end() ? &found->second : nullptr;
}

base::ImageInfo* PsdFile::GetLayer(std::int32_t index) {
    // A position in the list, not the record index kept in the layer.
    if (index < 0 || static_cast<std::size_t>(index) >= mList.size()) return nullptr;
    return mList[static_cast<std::size_t>(index)];
}

// The list's length, as for a layer-list folder: counting distinct names while
// GetLayer indexes a list that repeats them would hide the last entries.
std::int32_t PsdFile::GetLayerCount() { return static_cast<std::int32_t>(mList.size()); }

ZMResultEnum PsdFile::ListFiles(const base::WString&, bool, std::vector<base::WString>*, bool) {
    return RESULT_OK;
}

ZMResultEnum PsdFile::ListFolders(const base::WString&, std::vector<base::WString>*, bool) {
    return RESULT_OK;
}

bool PsdFile::HasLayer(const base::WString&) { return false; }

bool PsdFile::HasFile(const base::WString&) { return false; }

bool PsdFile::HasFolder(const base::WString&) { return false; }

}  // namespace file
