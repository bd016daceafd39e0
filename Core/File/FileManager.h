#pragma once
// The file-system singleton: the container of the current folder (the data
// folder) and the table of mounted packs. A path under a mounted prefix is
// served only by its pack while the pack file exists.
#include <map>

#include "Core/Base/Singletone.h"
#include "Core/File/FileManagerWin32.h"

namespace file {

class FileManager : public base::Singletone<FileManager>, public FileManagerWin32 {
public:
    FileManager() = default;

    base::WString GetRealPath() override { return base::WString(); }

    // Mounts the pack file at packPath under prefix (which ends in "/"),
    // replacing a mount of the same prefix. Nothing opens until it is used.
    void Mount(const base::WString& prefix, const base::WString& packPath) { mMounts[prefix] = packPath; }
    // Prefix to pack path, in prefix order.
    const std::map<base::WString, base::WString>& GetMounts() const { return mMounts; }

    float GetLayoutScale() const { return mLayoutScale; }
    float GetTextureScale() const { return mTextureScale; }

private:
    std::map<base::WString, base::WString> mMounts;
    float mLayoutScale = 1.0f;
    float mTextureScale = 1.0f;
};

}  // namespace file
