#pragma once
// A mounted pack file seen as a container. Pack file layout (little-endian,
// no gaps):
//   u32 6, "zmpack", u32 entry count N,
//   N entries of: u32 name length L (UTF-16 units), L units of UTF-16LE name,
//                 u32 size, u32 offset from the file's start, u8 flag, u32 reserved,
//   then the entries' bytes.
// The directory is read once, when the archiver is made. A damaged directory
// (wrong magic, a count or length past the file, an entry's bytes past the end,
// a name given twice) refuses the whole pack with a logged error: nothing of
// it is mounted, and paths under its prefix are absent while the file exists.
#include <cstdint>

#include "Core/File/FileContainer.h"
#include "Core/File/PackEntry.h"

namespace file {

class Archiver : public FileContainer {
public:
    // Reads the directory of the pack file at packPath (opened directly,
    // relative to the current folder, not through parent).
    Archiver(const base::WString& prefix, const base::WString& packPath, Container* parent);

    // Reads a whole directory from the stream's position. Every count, length,
    // size and offset is checked against the stream before use. On failure 1,
    // the directory left as it was, and the reason in why (when given).
    static ZMResultEnum ReadDirectory(base::Stream* stream, PackDirectory& directory,
                                      base::WString* why = nullptr);
    // Writes the directory in name order; 1 at the first short write.
    static ZMResultEnum WriteDirectory(base::Stream* stream, const PackDirectory& directory);
    // Bytes of the written directory: where the first body starts.
    static std::uint32_t GetDirectorySize(const PackDirectory& directory);

    base::Stream* OpenStream(const base::WString& name) override;
    base::StreamCreator* CreateStreamCreator(const base::WString& name) override;
    // The parent's real path followed by the prefix.
    base::WString GetRealPath() override;

    ZMResultEnum DoListFiles(const base::WString& base, const base::WString& folder,
                             const base::WString& subPath, bool recursive, std::vector<base::WString>* out,
                             bool namesOnly) override;
    ZMResultEnum DoListFolders(const base::WString& base, const base::WString& folder,
                               const base::WString& subPath, std::vector<base::WString>* out,
                               bool namesOnly) override;
    bool DoExists(const base::WString& name, const char16_t* const* extensions, std::uint32_t extensionCount,
                  std::uint32_t* outExtensionIndex) override;
    bool DoFolderExists(const base::WString& path) override;

    const PackDirectory& GetDirectory() const { return mDirectory; }
    const base::WString& GetPrefix() const { return mPrefix; }
    const base::WString& GetPackPath() const { return mPackPath; }

private:
    Container* mParent;
    base::WString mPrefix;
    base::WString mPackPath;
    PackDirectory mDirectory;
};

}  // namespace file
