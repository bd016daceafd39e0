#pragma once
// The container of the current folder (the data folder), over the Win32 file
// functions. Listings come in the order the system returns entries.
#include "Core/File/FileContainer.h"

namespace file {

class FileManagerWin32 : public FileContainer {
public:
    FileManagerWin32() : FileContainer(FLAGS_NONE) {}

    // A file stream opened for reading an existing file; null when that fails.
    base::Stream* OpenStream(const base::WString& path) override;
    base::StreamCreator* CreateStreamCreator(const base::WString& path) override;

    ZMResultEnum DoListFiles(const base::WString& base, const base::WString& folder,
                             const base::WString& subPath, bool recursive, std::vector<base::WString>* out,
                             bool namesOnly) override;
    ZMResultEnum DoListFolders(const base::WString& base, const base::WString& folder,
                               const base::WString& subPath, std::vector<base::WString>* out,
                               bool namesOnly) override;
    bool DoExists(const base::WString& path, const char16_t* const* extensions, std::uint32_t extensionCount,
                  std::uint32_t* outExtensionIndex) override;
    bool DoFolderExists(const base::WString& path) override;

private:
    ZMResultEnum ListLevel(const base::WString& base, const base::WString& folder,
                           const base::WString& subPath, bool recursive, bool folders,
                           std::vector<base::WString>* out, bool namesOnly, int depth);
};

}  // namespace file
