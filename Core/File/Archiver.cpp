/*
 * Serves files out of a pack: the constructor reads the directory into a sorted map, and lookups
 * and listings then work from that map alone. Opening an entry opens the pack again and wraps it
 * in a frame limited to the entry's offset and size. The directory reader, the writer, the size
 * calculation and the smallest entry size all encode the same layout, so they must change
 * together.
 */
#include "Core/File/Archiver.h"

#include <set>

#include "Core/Base/FileStream.h"
#include "Core/Base/FileStreamCreator.h"
#include "Core/Base/FrameStream.h"
#include "Core/Base/FrameStreamCreator.h"
#include "Core/Base/Log.h"

namespace file {

namespace {

const char kMagic[] = "zmpack";
// Leaves out the literal's terminating zero. It is also the length written in front of the magic.
constexpr std::uint32_t kMagicSize = 6;
// The smallest directory entry: an empty name and the fixed fields.
constexpr std::uint32_t kMinEntrySize = 4 + 4 + 4 + 1 + 4;

// Joins the bytes by shifts, so the result does not depend on the host's byte order: 01 02 00 00
// gives 513. A short read leaves value untouched.
bool ReadU32(base::Stream* stream, std::uint32_t* value) {
    unsigned char b[4];
    if (stream->Read(b, 4) != 4) return false;
    *value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
             (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

ZMResultEnum Refuse(base::WString* why, const char16_t* reason) {
    if (why != nullptr) *why = reason;
    return RESULT_FAIL;
}

bool StartsWith(const base::WString& s, const base::WString& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Fills a local entry first, so a short read leaves the caller's entry as it was.
ZMResultEnum ReadPackEntry(base::Stream* stream, PackEntry* entry) {
    PackEntry e;
    if (!ReadU32(stream, &e.size) || !ReadU32(stream, &e.offset)) return RESULT_FAIL;
    if (stream->Read(&e.flag, 1) != 1) return RESULT_FAIL;
    if (!ReadU32(stream, &e.reserved)) return RESULT_FAIL;
    *entry = e;
    return RESULT_OK;
}

ZMResultEnum WritePackEntry(base::Stream* stream, const PackEntry& entry) {
    if (stream->WriteValue(entry.size) != RESULT_OK || stream->WriteValue(entry.offset) != RESULT_OK) {
        return RESULT_FAIL;
    }
    if (stream->Write(&entry.flag, 1) != 1) return RESULT_FAIL;
    return stream->WriteValue(entry.reserved);
}

ZMResultEnum Archiver::ReadDirectory(base::Stream* stream, PackDirectory& directory, base::WString* why) {
    if (stream == nullptr) return Refuse(why, u"no stream");
    const std::uint64_t fileSize = stream->GetSize();
    base::String magic;
    if (base::ReadString(stream, magic) != RESULT_OK || magic.size() != kMagicSize ||
        magic.compare(0, kMagicSize, kMagic, kMagicSize) != 0) {
        return Refuse(why, u"wrong magic");
    }
    std::uint32_t count = 0;
    if (!ReadU32(stream, &count)) return Refuse(why, u"truncated entry count");
    // Bounds the loop before it starts. The product is taken in 64 bits so it cannot wrap: with
    // 100 bytes remaining, a count of 6 needs at least 102 and is refused.
    if (static_cast<std::uint64_t>(count) * kMinEntrySize > stream->GetRemaining()) {
        return Refuse(why, u"entry count larger than the file");
    }
    PackDirectory read;
    for (std::uint32_t i = 0; i < count; ++i) {
        base::WString name;
        PackEntry entry;
        if (base::ReadWString(stream, name) != RESULT_OK || ReadPackEntry(stream, &entry) != RESULT_OK) {
            return Refuse(why, u"truncated directory entry");
        }
        // The sum needs 64 bits: offset 0xFFFFFFFF with size 2 would wrap to 1 in 32 bits and
        // pass.
        if (static_cast<std::uint64_t>(entry.offset) + entry.size > fileSize) {
            return Refuse(why, u"entry bytes past the end of the file");
        }
        if (!read.emplace(std::move(name), entry).second) return Refuse(why, u"entry name given twice");
    }
    // Reached only when every entry was accepted, so a refusal above never leaves the caller with
    // half a directory.
    directory.swap(read);
    return RESULT_OK;
}

ZMResultEnum Archiver::WriteDirectory(base::Stream* stream, const PackDirectory& directory) {
    if (stream->WriteValue(kMagicSize) != RESULT_OK || stream->Write(kMagic, kMagicSize) != kMagicSize) {
        return RESULT_FAIL;
    }
    if (stream->WriteValue(static_cast<std::uint32_t>(directory.size())) != RESULT_OK) return RESULT_FAIL;
    for (const auto& [name, entry] : directory) {
        if (base::WriteWString(stream, name) != RESULT_OK || WritePackEntry(stream, entry) != RESULT_OK) {
            return RESULT_FAIL;
        }
    }
    return RESULT_OK;
}

// Counts 6 magic bytes and two u32 (magic length, entry count), then for each entry a u32 name
// length, 2 bytes per UTF-16 unit and 13 fixed bytes. A single entry named "a.png" gives 14 + 14 +
// 13 = 41. A total that does not fit 32 bits is capped at 0xFFFFFFFF instead of wrapping.
std::uint32_t Archiver::GetDirectorySize(const PackDirectory& directory) {
    std::uint64_t size = 6 + 8;
    for (const auto& [name, entry] : directory) size += 2 * name.size() + 4;
    size += 13 * static_cast<std::uint64_t>(directory.size());
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

Archiver::Archiver(const base::WString& prefix, const base::WString& packPath, Container* parent)
    : FileContainer(FLAGS_PACK), mParent(parent), mPrefix(prefix), mPackPath(packPath) {
    base::FileStream stream;
    // Preset for a failed open, where ReadDirectory never runs to give a reason of its own.
    base::WString why = u"cannot be opened";
    if (stream.Open(packPath, 0, 2) == RESULT_OK && ReadDirectory(&stream, mDirectory, &why) == RESULT_OK)
        return;
    mDirectory.clear();
    ZM_LOG(u"Pack file %s refused (%s): nothing under %s is served from it\n", packPath, why, prefix);
}

base::Stream* Archiver::OpenStream(const base::WString& name) {
    const auto it = mDirectory.find(name);
    if (it == mDirectory.end()) return nullptr;
    // Each stream has its own file object, so reading one entry does not move the position of
    // another. The frame owns it, and the caller owns the frame.
    auto* file = new base::FileStream;
    file->Open(mPackPath, 0, 2);  // a failed open reads 0 bytes; the caller's size check sees it
    return new base::FrameStream(file, /*ownsInner=*/true, it->second.offset, it->second.size);
}

base::StreamCreator* Archiver::CreateStreamCreator(const base::WString& name) {
    const auto it = mDirectory.find(name);
    if (it == mDirectory.end()) return nullptr;
    return new base::FrameStreamCreator(new base::FileStreamCreator(mPackPath), /*ownsInner=*/true,
                                        it->second.offset, it->second.size);
}

base::WString Archiver::GetRealPath() {
    return (mParent != nullptr ? mParent->GetRealPath() : u"") + mPrefix;
}

// Names that start with p lie side by side in the sorted map, so the scan begins at lower_bound
// and stops at the first name without that prefix. With p "a/", the names "a/b.png" and
// "a/c/d.png" give "b.png", and "c/d.png" only when recursive. base is put in front of the results
// and plays no part in the search.
ZMResultEnum Archiver::DoListFiles(const base::WString& base, const base::WString& folder,
                                   const base::WString& subPath, bool recursive,
                                   std::vector<base::WString>* out, bool namesOnly) {
    const base::WString p = folder + subPath;
    for (auto it = mDirectory.lower_bound(p); it != mDirectory.end() && StartsWith(it->first, p); ++it) {
        const base::WString rest = it->first.substr(p.size());
        if (!recursive && rest.find(u'/') != base::WString::npos) continue;
        out->push_back(namesOnly ? rest : base + rest);
    }
    return RESULT_OK;
}

// The pack stores no folders, so they are derived from the names that have a slash after p. With p
// "a/", both "a/c/1" and "a/c/2" yield "c", which the set keeps once.
ZMResultEnum Archiver::DoListFolders(const base::WString& base, const base::WString& folder,
                                     const base::WString& subPath, std::vector<base::WString>* out,
                                     bool namesOnly) {
    const base::WString p = folder + subPath;
    std::set<base::WString> folders;
    for (auto it = mDirectory.lower_bound(p); it != mDirectory.end() && StartsWith(it->first, p); ++it) {
        const std::size_t slash = it->first.find(u'/', p.size());
        if (slash != base::WString::npos) folders.insert(it->first.substr(p.size(), slash - p.size()));
    }
    for (const base::WString& name : folders) out->push_back(namesOnly ? name : base + name);
    return RESULT_OK;
}

// Extensions are tried in list order, so the earlier one wins when several files exist. The index
// is written only on a match from the list.
bool Archiver::DoExists(const base::WString& name, const char16_t* const* extensions,
                        std::uint32_t extensionCount, std::uint32_t* outExtensionIndex) {
    if (extensions == nullptr || extensionCount == 0) return mDirectory.count(name) != 0;
    for (std::uint32_t i = 0; i < extensionCount; ++i) {
        if (mDirectory.count(name + extensions[i]) != 0) {
            if (outExtensionIndex != nullptr) *outExtensionIndex = i;
            return true;
        }
    }
    return false;
}

bool Archiver::DoFolderExists(const base::WString& path) {
    // The added slash keeps a file "ab/x" from making "a" look like a folder. The path must come
    // without a trailing slash, since "a/" would search for "a//".
    const base::WString p = path + u"/";
    const auto it = mDirectory.lower_bound(p);
    return it != mDirectory.end() && StartsWith(it->first, p);
}

}  // namespace file
