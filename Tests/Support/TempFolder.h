#pragma once
// A temporary folder that removes itself, and the file helpers tests use
// around it.
//
// Usage:
//   #include "Tests/Support/TempFolder.h"
//   testsupport::TempFolder temp("psd");       // <tmp>/zm-psd-XXXXXX, made now
//   temp.Put("td/a.txt", "bytes");             // parent folders made as needed
//   EXPECT_EQ(temp.Read("td/a.txt"), "bytes");
//   OpenSomething((temp / "td/a.txt").string());
//   testsupport::ScopedCurrentFolder cwd(temp.Path());  // for code that reads relative paths
//
// The folder and everything below it go when the object does (also when the
// test failed, and when it took the permissions away from something inside),
// through std::filesystem::remove_all. With ZM_KEEP_TEMP set in
// the environment the folders are kept and their paths printed, for looking
// at what a failed test left. <tmp> is $TMPDIR, else /tmp.
//
// A process-wide folder (a per-user folder shared by a suite) is a function's
// static TempFolder: it goes at exit. Only the process that made a folder
// removes it, so a forked child never takes its parent's. A death-test child or a forked child
// that ends with _Exit runs no destructors; make such folders in the parent,
// or point TMPDIR at a folder the parent owns (see ScopedEnv).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempFolder {
public:
    // `name` becomes part of the folder's name, to tell whose it is.
    explicit TempFolder(const std::string& name = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // The path as text, without a trailing separator.
    std::string String() const { return mPath.string(); }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return mPath / relative; }

    // Writes a file below the folder (parents made as needed); returns its path.
    std::filesystem::path Put(const std::filesystem::path& relative, std::string_view bytes) const;
    std::filesystem::path Put(const std::filesystem::path& relative,
                              const std::vector<std::uint8_t>& bytes) const;
    // Makes a folder below this one (parents too); returns its path.
    std::filesystem::path MakeFolder(const std::filesystem::path& relative) const;
    // The file's bytes; empty when it cannot be read.
    std::string Read(const std::filesystem::path& relative) const;
    bool Exists(const std::filesystem::path& relative) const;

private:
    std::filesystem::path mPath;
    int mOwner = 0;  // the process that made it; only that one removes it
};

// Whole-file helpers. WriteFile makes the parent folders; both report failure.
std::string ReadFile(const std::filesystem::path& path);
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
bool WriteFile(const std::filesystem::path& path, std::string_view bytes);
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Makes `folder` the current folder until the end of the scope.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::filesystem::path& folder);
    ~ScopedCurrentFolder();
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path mOld;
};

// Sets (or, with no value, unsets) an environment variable until the end of
// the scope, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

}  // namespace testsupport
