/*
 * Opens and reads files through the FileManager, and creates folders on disk. Both readers build
 * on OpenFileStream and return an empty string on any failure, so a caller cannot tell a missing
 * file from an empty one; OpenFileStream itself reports the reason. Folder creation works from the
 * outermost missing parent inwards.
 */
#include "Core/File/FileFunctions.h"

#include <cstring>
#include <memory>
#include <new>

#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"
#include "Platform/Win32/Files.h"

namespace file {

namespace {

// A buffer of size + 1 bytes (counted in 64 bits, so a 4 GiB size cannot wrap
// to nothing); null when the memory is not there.
std::unique_ptr<char[]> Buffer(std::uint32_t size) {
    const std::size_t bytes = static_cast<std::size_t>(size) + 1;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[bytes]);
    // The string constructors in the readers get only a pointer and find the end by this zero.
    if (buffer) buffer[size] = 0;
    return buffer;
}

}  // namespace

std::unique_ptr<base::Stream> OpenFileStream(const base::WString& path, OpenResult* result) {
    OpenResult ignored;
    OpenResult& out = result != nullptr ? *result : ignored;
    FileManager* manager = FileManager::GetInstance();
    if (manager == nullptr) {
        out = OPEN_NO_MANAGER;
        return nullptr;
    }
    std::unique_ptr<FileInfo> info(manager->GetFileInfo(path));
    if (!info) {
        out = OPEN_NOT_FOUND;
        return nullptr;
    }
    std::unique_ptr<base::Stream> stream(info->GetOwner() ? info->GetOwner()->OpenStream(info->GetPath())
                                                          : nullptr);
    // OPEN_FAILED covers both a file without an owner and an owner that returned no stream.
    out = stream ? OPEN_OK : OPEN_FAILED;
    return stream;
}

base::String ReadFile(const base::WString& path) {
    std::unique_ptr<base::Stream> stream = OpenFileStream(path);
    if (!stream) return base::String();
    const std::uint32_t size = stream->GetSize();
    std::unique_ptr<char[]> buffer = Buffer(size);
    if (!buffer || stream->Read(buffer.get(), size) != size) return base::String();
    return base::String(buffer.get());
}

base::String ReadTextFile(const base::WString& path) {
    std::unique_ptr<base::Stream> stream = OpenFileStream(path);
    if (!stream) return base::String();
    const std::uint32_t size = stream->GetSize();
    std::unique_ptr<char[]> buffer = Buffer(size);
    if (!buffer) return base::String();
    // A shorter file cannot hold the three-byte UTF-8 mark and is read in one go.
    if (size > 2) {
        if (stream->Read(buffer.get(), 3) != 3) return base::String();
        const bool mark = std::memcmp(buffer.get(), "\xEF\xBB\xBF", 3) == 0;
        // With a mark, the rest is read over it; without one, it continues after the three bytes.
        // For a marked file of 10 bytes, 7 land at 0 to 6 and the zero goes to index 7, because
        // bytes 7 to 9 were never filled and Buffer's zero is at 10.
        char* rest = mark ? buffer.get() : buffer.get() + 3;
        if (stream->Read(rest, size - 3) != size - 3) return base::String();
        if (mark) rest[size - 3] = 0;
    } else if (stream->Read(buffer.get(), size) != size) {
        return base::String();
    }
    return base::String(buffer.get());
}

ZMResultEnum CreateFolder(const base::WString& path) {
    FileManager* manager = FileManager::GetInstance();
    if (manager != nullptr && manager->FolderExists(path)) return RESULT_OK;
    const base::WString parent = TrimTrailingSlashes(GetFolder(path));
    // CreateDirectoryW makes only the last level, so "a/b/c" needs "a" and then "a/b" first. An
    // empty or unchanged parent ends the recursion.
    if (!parent.empty() && parent != path) {
        const ZMResultEnum result = CreateFolder(parent);
        if (result != RESULT_OK) return result;
    }
    return CreateDirectoryW(path.c_str(), nullptr) ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum CreateFolders(const base::WString& path) {
    // Normalising turns "a\b" into "a/b/", and trimming then gives "a/b".
    return CreateFolder(TrimTrailingSlashes(NormalizeFolder(path)));
}

}  // namespace file
