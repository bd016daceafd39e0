/*
 * Declares a file container that resolves relative paths against one root string. SetRoot has to
 * run before the first path is used, because the overrides read mRoot on each call and do not
 * check it.
 */
#pragma once
// The per-user folder (profiles, the log): every path is taken below mRoot.
#include "Core/File/FileContainer.h"

namespace file {

class UserDataFileContainerWin32 : public FileContainer {
public:
    UserDataFileContainerWin32() : FileContainer(FLAGS_NONE) {}

    // The folder, ending in "/" (set by the application at start-up).
    void SetRoot(const base::WString& root) { mRoot = root; }
    // A reference to the live member: a later SetRoot changes what the holder sees.
    const base::WString& GetRoot() const { return mRoot; }

    base::WString GetRealPath() override { return mRoot; }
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

protected:
    // Joined to paths by plain concatenation, so the closing slash matters: "data" and "log.txt"
    // would give "datalog.txt".
    base::WString mRoot;
};

}  // namespace file
