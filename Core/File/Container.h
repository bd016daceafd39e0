#pragma once
// Anything that answers a path with file information, a stream or a stream
// creator: a loose folder, the per-user folder, a mounted pack, a layered image
// seen as a folder. What a container returns is new and owned by the caller;
// "not found" is null, never an error, and is not logged. Paths use "/" and
// compare exactly (case-sensitive).
#include <cstdint>

#include "Core/Base/Stream.h"
#include "Core/Base/StreamCreator.h"
#include "Core/Base/String.h"

namespace file {

class FileInfo;

class Container {
public:
    Container() = default;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    virtual ~Container() = default;
    // With an extension list, the first extension (in list order) that names
    // a file wins; its index is stored through outExtensionIndex when given.
    virtual FileInfo* GetFileInfo(const base::WString& path, const char16_t* const* extensions,
                                  std::uint32_t extensionCount, std::uint32_t* outExtensionIndex) = 0;
    virtual base::Stream* OpenStream(const base::WString& path) = 0;
    virtual base::StreamCreator* CreateStreamCreator(const base::WString& path) = 0;
    // The prefix that turns a path inside this container into one usable from
    // the current folder.
    virtual base::WString GetRealPath() = 0;

    FileInfo* GetFileInfo(const base::WString& path) { return GetFileInfo(path, nullptr, 0, nullptr); }
};

}  // namespace file
